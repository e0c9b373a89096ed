// The kind chooser's results and the template list: browsing, rename written when the row
// is left, delete by row, the empty list, and the menu rebuild on every way out.
#include "template_test_host.h"

#include "station/templates/frm_design.h"
#include "station/templates/frm_menu.h"
#include "station/templates/frm_type.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>

using namespace station;
using namespace testing_support;

namespace {

struct Templates {
    ScriptedDialogs dialogs;
    TemplateFolder folder;
    TestTemplateHost host{folder.folder.path()};
    void add(int id, const QString& name, const QString& vts) {
        folder.folder.exec(QStringLiteral("insert into menu(id, name, vts) values(?, ?, ?)"),
                           {id, name, vts});
    }
};

} // namespace

class TestTemplateMenus : public QObject {
    Q_OBJECT
  private slots:
    void chooserResults_data() {
        QTest::addColumn<int>("option");
        QTest::addColumn<int>("ticks"); // clicks on "单 phase"
        QTest::addColumn<int>("kind");
        QTest::newRow("normal") << 0 << 0 << 1;
        QTest::newRow("continuous one phase") << 1 << 1 << 5;
        QTest::newRow("ticked and cleared") << 1 << 2 << 2;
        QTest::newRow("rounds one phase") << 2 << 1 << 6;
        QTest::newRow("rounds") << 2 << 0 << 3;
    }
    void chooserResults() {
        QFETCH(int, option);
        QFETCH(int, ticks);
        QFETCH(int, kind);
        Templates t;
        quint8 template_kind = 0;
        frm_type w(t.host, template_kind);
        w.show();
        int seen = -1;
        w.showDesigner = [&] { seen = template_kind; };
        QVERIFY(w.Option1[0]->isChecked());
        QTest::mouseClick(w.Option1[size_t(option)], Qt::LeftButton);
        for (int i = 0; i < ticks; ++i)
            QTest::mouseClick(w.Check1, Qt::LeftButton);
        QTest::mouseClick(w.Command1, Qt::LeftButton);
        QCOMPARE(seen, kind);
        QCOMPARE(int(template_kind), kind);
        QCOMPARE(w.result(), int(QDialog::Accepted));
        QVERIFY(!w.isVisible());
    }

    void chooserCancel() {
        Templates t;
        quint8 template_kind = 5;
        frm_type w(t.host, template_kind);
        w.show();
        bool opened = false;
        w.showDesigner = [&] { opened = true; };
        QTest::mouseClick(w.Option1[2], Qt::LeftButton);
        QTest::mouseClick(w.Command2, Qt::LeftButton);
        QVERIFY(!opened);
        QCOMPARE(int(template_kind), 5);
        QVERIFY(!w.isVisible());
    }

    // OK shows the real designer modally for the chosen kind; the chooser closes after it.
    void chooserOpensTheDesigner() {
        Templates t;
        quint8 template_kind = 0;
        frm_type w(t.host, template_kind);
        w.show();
        QTest::mouseClick(w.Option1[1], Qt::LeftButton);
        int shownKind = -1;
        QTimer::singleShot(0, [&] {
            auto* designer = qobject_cast<frm_design*>(QApplication::activeModalWidget());
            QVERIFY(designer);
            shownKind = designer->book().textSRC(kSettingsSheet, 1, 1).toInt();
            designer->mnuexit_Click();
        });
        QTest::mouseClick(w.Command1, Qt::LeftButton);
        QCOMPARE(shownKind, 2);
        QCOMPARE(t.host.rebuilds, 1);
        QVERIFY(!w.isVisible());
    }

    void emptyList() {
        Templates t;
        frm_menu w(t.host);
        w.show();
        QCOMPARE(t.dialogs.service.messages(), QStringList{"模板库为空,可能尚未自定义模板!"});
        QCOMPARE(w.Text1->text(), QString());
        // Delete and browse on an empty list do nothing; the rebuild runs on Exit.
        t.dialogs.service.queueAnswer(platform::MsgAnswer::OK);
        w.Command1_Click();
        w.Data1_Move(BrowseNext);
        w.Command2_Click();
        QCOMPARE(t.host.rebuilds, 1);
        QCOMPARE(t.dialogs.service.messages().size(), 2);
    }

    void browseRenameAndDelete() {
        Templates t;
        t.add(7, "seven", "/t/7.vts");
        t.add(2, "two", "/t/2.vts");
        t.add(5, "five", "/t/5.vts");
        frm_menu w(t.host);
        w.show();
        QVERIFY(t.dialogs.service.log().isEmpty());
        QCOMPARE(w.Text1->text(), QStringLiteral("two"));
        QCOMPARE(w.Text2->text(), QStringLiteral("/t/2.vts"));
        QVERIFY(w.Text2->isReadOnly());
        QTest::mouseClick(w.browse[BrowseLast], Qt::LeftButton);
        QCOMPARE(w.Text1->text(), QStringLiteral("seven"));
        QTest::mouseClick(w.browse[BrowseNext], Qt::LeftButton); // stays on the last row
        QCOMPARE(w.Text1->text(), QStringLiteral("seven"));

        // An edit of the name is written when the list leaves the row.
        w.Text1->setText(QStringLiteral("seventh heaven"));
        QCOMPARE(t.folder.menuRows()[2][1], QStringLiteral("seven"));
        QTest::mouseClick(w.browse[BrowsePrevious], Qt::LeftButton);
        QCOMPARE(w.Text1->text(), QStringLiteral("five"));
        QCOMPARE(t.folder.menuRows()[2][1], QStringLiteral("seventh heaven"));

        // Delete asks with Cancel preselected; Cancel keeps the row, OK removes it by row.
        w.Command1_Click();
        QCOMPARE(t.dialogs.service.log().last().text, QStringLiteral("确定删除当前模扳吗?注意不可恢复"));
        QCOMPARE(t.dialogs.service.log().last().defaultButton, 1);
        QCOMPARE(t.folder.menuRows().size(), 3);
        t.dialogs.service.queueAnswer(platform::MsgAnswer::OK);
        QTest::mouseClick(w.Command1, Qt::LeftButton);
        const auto rows = t.folder.menuRows();
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[0][1], QStringLiteral("two"));
        QCOMPARE(rows[1][1], QStringLiteral("seventh heaven"));
        QCOMPARE(w.rowCount(), 2);
        QCOMPARE(w.Text1->text(), QStringLiteral("two")); // read again from the first row

        // A pending edit is written on Exit, then the menu is rebuilt.
        w.Text1->setText(QStringLiteral("O'two"));
        QTest::mouseClick(w.Command2, Qt::LeftButton);
        QCOMPARE(t.folder.menuRows()[0][1], QStringLiteral("O'two"));
        QCOMPARE(t.host.rebuilds, 1);
        QVERIFY(!w.isVisible());
    }

    // A row with empty fields shows empty boxes; Escape ends the list like Exit.
    void nullFieldsAndEscape() {
        Templates t;
        t.folder.folder.exec(QStringLiteral("insert into menu(id) values(1)"));
        frm_menu w(t.host);
        w.show();
        QCOMPARE(w.Text1->text(), QString());
        QCOMPARE(w.Text2->text(), QString());
        QTest::keyClick(&w, Qt::Key_Escape);
        QCOMPARE(t.host.rebuilds, 1);
        QVERIFY(t.folder.menuRows()[0][1].isEmpty());
    }
};

QTEST_MAIN(TestTemplateMenus)
#include "gui_template_menus.moc"
