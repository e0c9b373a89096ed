// As the user does it: a designed rounds-test template registered in table
// menu, chosen from the main window's "define" menu, run against the simulator
// for a few rounds, then saved as an Excel file; and a damaged, oversized or unreadable
// template chosen from the menu gives its message and leaves the main window as it was.
#include "custom_fixture.h"
#include "support/sim_fixture.h"
#include "support/station_fixture.h"
#include "support/tool_output.h"

#include "station/controls/xpcmdbutton.h"
#include "station/custom/custom_report_main.h"
#include "station/custom/frm_bg1.h"

#include "platform/runtime/program_dir.h"
#include "platform/workbook/vts_format.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QTimer>
#include <QtTest>

#include <sys/stat.h>

using namespace station;
using testing_support::SimFixture;
using testing_support::TemplateBuilder;

namespace {

constexpr int kPort = 1;

frm_bg1* openReportWindow() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* report = qobject_cast<frm_bg1*>(w); report && report->isVisible()) return report;
    return nullptr;
}

} // namespace

class IntegrationCustomReportMenu : public QObject {
    Q_OBJECT
    SimFixture sim;

  private slots:
    void initTestCase() {
        if (!SimFixture::available()) QSKIP("sim5172 is not staged");
        QVERIFY(sim.start(kPort));
    }

    void designedRoundsTemplateFromTheMenu() {
        for (const char* line : {"fault none", "address 2", "clear", "static-value 0 228.25",
                                 "static-value 24 49.9", "fluctuation 401 399 50.5 49.75", "basic-phase 1"})
            QCOMPARE(sim.control(line), QString("ok"));
        testing_support::ScriptedDialogs dialogs;
        testing_support::MainWindowFixture w;
        frm_main& frm = *w.frm;
        installCustomReport(frm.hooks());
        frm.Form_Load();

        TemplateBuilder t("6"); // one-phase rounds test
        t.layout("8", "11", "1", "1", "10", "");
        t.cell(1, 3, "Rounds test").cell(9, 1, "No.").cell(9, 2, "Time");
        t.add(Category::tt, "1", 2, 3)
            .add(Category::ff, "0", 10, 3, "U")
            .add(Category::ff, "24", 10, 4, "Hz");
        t.add(Category::qq, "0", 10, 5, "phase");
        t.save(w.folder.filePath("rounds.vts"));
        // Listed relative to the program folder, as the designer lists it.
        w.state.main_db.execute(QStringLiteral("insert into menu (id, name, vts) values (?, ?, ?)"),
                                {1, QStringLiteral("rounds one phase"), QStringLiteral("rounds.vts")});
        frm.menu_zdy();
        QCOMPARE(frm.izdy[0]->text(), QString("rounds one phase"));

        frm.Combo1->setEditText("2");
        frm.Combo2->setEditText(QString::number(kPort));
        frm.Combo3->setEditText("57600");
        frm.Text2[1]->setText("GEN-42");
        const QString file = w.folder.filePath("GEN-42.xlsx");
        dialogs.service.queueSaveFile(file);

        QStringList seen;
        // Drives the report once it is on screen, inside its modal loop.
        QTimer driver;
        driver.setInterval(10);
        QObject::connect(&driver, &QTimer::timeout, &frm, [&] {
            frm_bg1* r = openReportWindow();
            if (!r) return;
            driver.stop();
            seen << r->windowTitle() << r->book().textSRC(1, 2, 3);
            r->Combo2->setEditText("1");
            r->xpcmdbutton5_Click();
            r->Timer2.setInterval(0); // the ticks come from here
            for (int tick = 0; tick < 3; ++tick)
                r->Timer2_Timer();
            r->xpcmdbutton5_Click();
            r->Timer2_Timer();
            seen << QString::number(r->book().lastRow());
            r->xpcmdbutton3_Click();
            r->close();
        });
        driver.start();
        frm.izdy[0]->trigger();

        QCOMPARE(seen, (QStringList{"rounds one phase", "GEN-42", "13"}));
        QCOMPARE(w.state.custom_report, 0);
        QVERIFY(dialogs.service.messages().isEmpty());
        QCOMPARE(sim.history().count("99"), 4);
        QCOMPARE(sim.history().count("61"), 4);
        const QString sheet = testing_support::toolOutput("unzip", {"-p", file, "xl/worksheets/sheet1.xml"});
        const QString strings = testing_support::toolOutput("unzip", {"-p", file, "xl/sharedStrings.xml"});
        QVERIFY(sheet.contains("<v>228.25</v>"));
        QVERIFY(sheet.contains("<v>49.9</v>"));
        QVERIFY(sheet.contains("r=\"A13\""));
        QVERIFY(strings.contains("B phase"));
        QVERIFY(strings.contains("GEN-42"));
    }

    // Menu rows as a hand-edited or copied database may hold them, chosen from the menu: a
    // damaged file gives the damaged-template message, a row that names no file to read, or one
    // too large to read, gives a message naming it once with the reason; no report window opens
    // and nothing hangs.
    void hostileMenuRows_data() {
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("reason"); // empty: damaged
        QTest::newRow("not a workbook") << "broken.vts"
                                        << "";
        QTest::newRow("climbing out to a system file") << "../../../../../../../../../../etc/passwd"
                                                       << "";
        QTest::newRow("larger than any template") << "huge.vts"
                                                  << "too large (more than 64 MiB)";
        QTest::newRow("endless device") << "/dev/zero"
                                        << "not a regular file";
        QTest::newRow("missing file") << "mode/gone.vts"
                                      << "File not found";
        QTest::newRow("folder") << "mode/"
                                << "not a regular file";
        QTest::newRow("pipe") << "pipe.vts"
                              << "not a regular file";
        QTest::newRow("no path") << ""
                                 << "";
    }
    void hostileMenuRows() {
        QFETCH(QString, row);
        QFETCH(QString, reason);
        testing_support::ScriptedDialogs dialogs;
        testing_support::MainWindowFixture w;
        frm_main& frm = *w.frm;
        installCustomReport(frm.hooks());
        frm.Form_Load();
        QDir(w.folder.path()).mkdir("mode");
        QFile broken(w.folder.filePath("broken.vts"));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        broken.write("not a workbook");
        broken.close();
        QFile huge(w.folder.filePath("huge.vts"));
        QVERIFY(huge.open(QIODevice::WriteOnly));
        QVERIFY(huge.resize(platform::kMaxVtsBytes + 1)); // sparse: never read
        huge.close();
        QCOMPARE(::mkfifo(QFile::encodeName(w.folder.filePath("pipe.vts")).constData(), 0600), 0);
        w.state.main_db.execute(QStringLiteral("insert into menu (id, name, vts) values (?, ?, ?)"),
                                {1, QStringLiteral("hostile"), row});
        frm.menu_zdy();
        dialogs.service.clear();
        frm.izdy[0]->trigger();
        QCOMPARE(dialogs.service.messages().size(), 1);
        const QString shown = dialogs.service.messages()[0];
        if (row.isEmpty())
            QCOMPARE(shown, QStringLiteral("The menu entry hostile names no template file."));
        else if (reason.isEmpty())
            QCOMPARE(shown, QString::fromUtf8("报表已损坏,将Exit!"));
        else
            QCOMPARE(shown, QStringLiteral("The template %1 cannot be read: %2")
                                .arg(platform::pathFromFolder(w.folder.path(), row), reason));
        QVERIFY(!openReportWindow());
    }
};

QTEST_MAIN(IntegrationCustomReportMenu)
#include "integration_custom_report_menu.moc"
