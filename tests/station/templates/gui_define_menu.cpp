// End to end through the main window, as the master user works: "design report" > "New"
// opens the kind chooser, the designer takes items dragged onto cells and saves the
// template, "model of report" lists and renames it, and the "define" menu offers it.
#include "designer_driver.h"
#include "support/station_fixture.h"

#include "station/app/station_app.h"
#include "station/templates/frm_menu.h"
#include "station/templates/frm_type.h"
#include "station/templates/template_format.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

using namespace station;
using namespace testing_support;

namespace {

// Each test gets its own main window, database and folder. The folder's "mode" directory holds a
// copy of the blank template, and the user is logged in as master.
struct Station {
    ScriptedDialogs dialogs;
    MainWindowFixture main{WithDatabase | WithBooks, stationHooks()};
    Station() {
        QDir(main.folder.path()).mkdir(QStringLiteral("mode"));
        const QString blank = QString::fromUtf16(kBlankTemplateName);
        QFile::copy(QStringLiteral(STATION_DEFAULTS_DIR "/mode/") + blank,
                    main.folder.filePath("mode/" + blank));
        main.frm->Form_Load();
        LoginResult master;
        master.outcome = LoginOutcome::Master;
        master.accepted = true;
        master.master = true;
        master.user = QStringLiteral("mervash");
        master.user_rights = 1;
        applyLogin(*main.frm, master);
        // Clears the messages raised by loading and login, so the later checks see only those from
        // the test's own steps.
        dialogs.service.clear();
    }
    frm_main& frm() { return *main.frm; }
    // Reads the captions of the actions in the "define" menu, in their order.
    QStringList menuCaptions() {
        QStringList out;
        for (QAction* a : frm().izdy)
            out << a->text();
        return out;
    }
    // Returns null when no modal window is open, or when the open one is of another type.
    template <typename W> static W* modal() { return qobject_cast<W*>(QApplication::activeModalWidget()); }
};

} // namespace

class TestDefineMenu : public QObject {
    Q_OBJECT
  private slots:
    void designSaveListRenameAndChoose() {
        Station s;
        QVERIFY(s.frm().mnubb->menuAction()->isVisible());
        QVERIFY(s.frm().mnuzdy->menuAction()->isVisible());
        // With no saved templates, the menu offers only the "define 1" entry.
        QCOMPARE(s.menuCaptions(), QStringList{"define 1"});
        const QString path = s.main.folder.filePath("mode/monthly.vts");

        bool designed = false;
        // trigger() below runs the chooser modally and does not return until it closes, so the
        // chooser can only be driven from this timer, which fires inside its event loop.
        QTimer::singleShot(0, [&] {
            frm_type* chooser = Station::modal<frm_type>();
            QVERIFY(chooser);
            // Picks the second option; the saved settings sheet's cell (1, 1) reads "2" below.
            QTest::mouseClick(chooser->Option1[1], Qt::LeftButton);
            if (qEnvironmentVariableIsSet("TEMPLATE_SCREENSHOTS"))
                chooser->grab().save(qEnvironmentVariable("TEMPLATE_SCREENSHOTS") + "/chooser.png");
            // Queued before Command1 opens the designer, so it runs inside the designer's modal
            // loop.
            QTimer::singleShot(0, [&] {
                frm_design* designer = Station::modal<frm_design>();
                QVERIFY(designer);
                dragToCell(*designer, "tt1", 3, 2);
                dragToCell(*designer, "ff0", 11, 1); // refused: column 1 of the range
                // The accepted drop writes "A phase voltage" into report cell (12, 3), and
                // readEntries counts a single ff entry.
                dragToCell(*designer, "ff0", 12, 3);
                dragToCell(*designer, "pp5036", 4, 6);
                designer->Text1[StartRowBox]->setText(QStringLiteral("12"));
                // The save dialog will be answered with this path instead of asking the user.
                s.dialogs.service.queueSaveFile(path);
                QTest::mouseClick(designer->Toolbar1->findChild<QToolButton*>(QStringLiteral("Toolbar1(7)")),
                                  Qt::LeftButton);
                if (qEnvironmentVariableIsSet("TEMPLATE_SCREENSHOTS"))
                    designer->grab().save(qEnvironmentVariable("TEMPLATE_SCREENSHOTS") + "/designer.png");
                // Set before the closing click, because closing ends the modal loop, and the outer
                // checks run once trigger() returns.
                designed = true;
                QTest::mouseClick(designer->Toolbar1->findChild<QToolButton*>(QStringLiteral("Toolbar1(14)")),
                                  Qt::LeftButton);
            });
            QTest::mouseClick(chooser->Command1, Qt::LeftButton);
        });
        s.frm().mnubbadd->trigger();
        QVERIFY(designed);
        // Two messages: the refused drop on column 1, then the note that the template was saved.
        QCOMPARE(s.dialogs.service.messages(),
                 (QStringList{"在rounds test范围内,1、2列已m配给‘序号’、‘h间’!", "保存模板Success!"}));

        platform::Workbook saved;
        saved.readFile(path);
        // The start row typed in the designer lands in settings column 104.
        QCOMPARE(saved.textSRC(kSettingsSheet, 1, 1), QStringLiteral("2"));
        QCOMPARE(readEntries(saved, TemplateCategory::ff).size(), size_t(1));
        QCOMPARE(saved.textSRC(kReportSheet, 12, 3), QStringLiteral("A phase voltage"));
        QCOMPARE(saved.textSRC(kReportSheet, 4, 6), QStringLiteral("Hz100%"));
        QCOMPARE(saved.textSRC(kSettingsSheet, 1, 104), QStringLiteral("12"));
        // The designer's closing rebuilt the menu.
        QCOMPARE(s.menuCaptions(), QStringList{"monthly"});
        // Each menu action's data holds the template's path relative to the station folder.
        QCOMPARE(s.frm().izdy[0]->data().toString(), QStringLiteral("mode/monthly.vts"));

        // "model of report": rename it and leave by Exit.
        QTimer::singleShot(0, [&] {
            frm_menu* list = Station::modal<frm_menu>();
            QVERIFY(list);
            // The list opens on the one saved template and shows its path.
            QCOMPARE(list->Text2->text(), QStringLiteral("mode/monthly.vts"));
            list->Text1->setText(QStringLiteral("monthly report"));
            if (qEnvironmentVariableIsSet("TEMPLATE_SCREENSHOTS"))
                list->grab().save(qEnvironmentVariable("TEMPLATE_SCREENSHOTS") + "/list.png");
            QTest::mouseClick(list->Command2, Qt::LeftButton);
        });
        s.frm().mnubbgl->trigger();
        QCOMPARE(s.menuCaptions(), QStringList{"monthly report"});
        QCOMPARE(s.frm().izdy[0]->data().toString(), QStringLiteral("mode/monthly.vts"));
        // Renaming changes only the caption stored for the menu; the template file keeps its name.
        QVERIFY(QFile::exists(path)); // the file keeps its name
    }

    // Rows with ids 7, 2, 5 list in id order; deleting one and closing the list drops an entry;
    // deleting the last leaves "define 1" for the blank template.
    void menuFollowsTheList() {
        Station s;
        // The ids are inserted out of order, so the check below shows that the menu is sorted by
        // id.
        for (auto [id, name] :
             std::initializer_list<std::pair<int, const char*>>{{7, "seven"}, {2, "two"}, {5, "five"}})
            s.main.folder.exec(QStringLiteral("insert into menu(id, name, vts) values(?, ?, ?)"),
                               {id, QString::fromLatin1(name), QStringLiteral("/t/%1.vts").arg(name)});
        s.frm().menu_zdy();
        QCOMPARE(s.menuCaptions(), (QStringList{"two", "five", "seven"}));
        // Each deletion needs its confirmation answered with OK, so an answer is queued before
        // every Command1 click. Command2 then closes the list, which rebuilds the menu.
        auto deleteRows = [&](int count) {
            QTimer::singleShot(0, [&, count] {
                frm_menu* list = Station::modal<frm_menu>();
                QVERIFY(list);
                for (int i = 0; i < count; ++i) {
                    s.dialogs.service.queueAnswer(platform::MsgAnswer::OK);
                    QTest::mouseClick(list->Command1, Qt::LeftButton);
                }
                QTest::mouseClick(list->Command2, Qt::LeftButton);
            });
            s.frm().mnubbgl->trigger();
        };
        deleteRows(1);
        QCOMPARE(s.menuCaptions(), (QStringList{"five", "seven"}));
        deleteRows(2);
        QCOMPARE(s.menuCaptions(), QStringList{"define 1"});
        // Once the list is empty, the single entry points to the blank template through
        // kEmptyMenuTag, not a file path.
        QCOMPARE(s.frm().izdy[0]->data().toString(), QString::fromUtf16(kEmptyMenuTag));
    }
};

// The designer and menus are widgets, so this test needs a full GUI application.
QTEST_MAIN(TestDefineMenu)
#include "gui_define_menu.moc"
