// The template designer driven as a user drives it: items held on the tree and dragged onto
// report cells, the reserved columns, save as with its checks and its menu row, import of
// another kind, of a plain workbook and of files that cannot be read, clear-all, the layout
// boxes and printing with the print factors.
#include "designer_driver.h"
#include "template_test_host.h"

#include "platform/workbook/workbook_view.h"
#include "station/templates/data_items.h"
#include "station/templates/format_dialog.h"
#include "station/templates/frm_design.h"

#include <QAccessible>
#include <QDir>
#include <QDrag>
#include <QLineEdit>
#include <QMap>
#include <QMenuBar>
#include <QMimeData>
#include <QPointer>
#include <QPrinter>
#include <QTableView>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <new>
#include <stdexcept>

using namespace station;
using namespace testing_support;

namespace {

struct Designer {
    ScriptedDialogs dialogs;
    TemplateFolder folder;
    TestTemplateHost host{folder.folder.path()};
    quint8 kind;
    std::unique_ptr<frm_design> w;

    explicit Designer(quint8 k = kKindNormal) : kind(k) { open(); }
    void open() {
        w = std::make_unique<frm_design>(host, kind);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
    }
    platform::Workbook& book() { return w->book(); }
    QString settings(int row, int column) { return book().textSRC(kSettingsSheet, row, column); }
    QString report(int row, int column) { return book().textSRC(kReportSheet, row, column); }
    QTreeWidgetItem* item(const QString& key) { return treeItem(*w, key); }
    void drag(const QString& key, int row, int column) { dragToCell(*w, key, row, column); }
    void setBox(int index, const QString& text) { w->Text1[size_t(index)]->setText(text); }
    // Saves under a name in mode/ through the tool bar; the path.
    QString saveAs(const QString& name) {
        const QString path = folder.mode(name);
        dialogs.service.queueSaveFile(path);
        w->Toolbar1_ButtonClick(ToolSave);
        return path;
    }
};

// Answers as the scripted service does, and takes the focus meanwhile as a real modal
// message box does; the focus goes back when it closes.
struct ModalDialogs : platform::ScriptedDialogService {
    using ScriptedDialogService::message;
    platform::MsgAnswer message(const platform::MessageRequest& request) override {
        QPointer<QWidget> had = QApplication::focusWidget();
        if (had) had->clearFocus();
        const platform::MsgAnswer answer = ScriptedDialogService::message(request);
        if (had) had->setFocus(Qt::ActiveWindowFocusReason);
        return answer;
    }
};

} // namespace

class TestFrmDesign : public QObject {
    Q_OBJECT
  private slots:
    void opensTheBlankTemplateForTheKind_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("leaves");
        QTest::addColumn<bool>("start");
        QTest::addColumn<bool>("end");
        QTest::newRow("normal") << 1 << 285 << false << false;
        QTest::newRow("continuous") << 2 << 285 << true << true;
        QTest::newRow("rounds") << 3 << 285 << true << false;
        QTest::newRow("normal one phase") << 4 << 240 << false << false;
        QTest::newRow("continuous one phase") << 5 << 240 << true << true;
        QTest::newRow("rounds one phase") << 6 << 240 << true << false;
    }
    void opensTheBlankTemplateForTheKind() {
        QFETCH(int, kind);
        QFETCH(int, leaves);
        QFETCH(bool, start);
        QFETCH(bool, end);
        Designer d{quint8(kind)};
        int items = 0, nodes = 0;
        for (QTreeWidgetItemIterator it(d.w->Tree1); *it; ++it, ++nodes)
            if (isItemKey((*it)->data(0, Qt::UserRole).toString())) ++items;
        QCOMPARE(items, leaves);
        QCOMPARE(nodes, leaves + 17);
        QCOMPARE(d.w->Tree1->topLevelItemCount(), 5);
        QCOMPARE(d.w->Text1[StartRowBox]->isVisible(), start);
        QCOMPARE(d.w->Text1[StartCaptionBox]->isVisible(), start);
        QCOMPARE(d.w->Text1[EndRowBox]->isVisible(), end);
        QCOMPARE(d.w->Text1[EndCaptionBox]->isVisible(), end);
        // Only the kind is written; the boxes open with their texts.
        QCOMPARE(d.settings(1, 1), QString::number(kind));
        for (int c = 2; c <= 106; ++c)
            QCOMPARE(d.settings(1, c), QString());
        QCOMPARE(d.w->Text1[DisplayColumnsBox]->text(), QStringLiteral("12"));
        QCOMPARE(d.book().lastColumn(), 12);
        QCOMPARE(d.book().lastRow(), 40);
        QCOMPARE(d.w->windowTitle(), QStringLiteral("报表设计"));
    }

    // The drop table: three ff items, a tt item, two items on one cell.
    void dropsAppendEntries() {
        Designer d;
        d.drag("ff0", 5, 3);
        d.drag("ff27", 6, 3);
        d.drag("ff23", 5, 4);
        d.drag("tt18", 2, 7);
        QCOMPARE(d.settings(1, 2), QStringLiteral("3"));
        QCOMPARE((QStringList{d.settings(2, 1), d.settings(2, 2), d.settings(2, 3)}),
                 (QStringList{"0", "5", "3"}));
        QCOMPARE((QStringList{d.settings(3, 1), d.settings(3, 2), d.settings(3, 3)}),
                 (QStringList{"27", "6", "3"}));
        QCOMPARE((QStringList{d.settings(4, 1), d.settings(4, 2), d.settings(4, 3)}),
                 (QStringList{"23", "5", "4"}));
        QCOMPARE(d.settings(1, 5), QStringLiteral("1"));
        QCOMPARE((QStringList{d.settings(2, 10), d.settings(2, 11), d.settings(2, 12)}),
                 (QStringList{"18", "2", "7"}));
        QCOMPARE(d.report(5, 3), QStringLiteral("A phase voltage"));
        QCOMPARE(d.report(6, 3), QStringLiteral("ΣHz"));
        QCOMPARE(d.report(2, 7), QStringLiteral("h间"));
        QVERIFY(d.w->dragKey().isEmpty());

        // A second item on the same cell: a second entry, the cell shows the last drop.
        d.drag("pp5036", 5, 3);
        d.drag("pp5036", 5, 3);
        QCOMPARE(d.settings(1, 6), QStringLiteral("2"));
        QCOMPARE(d.settings(3, 13), QStringLiteral("5036"));
        QCOMPARE(d.report(5, 3), QStringLiteral("Hz100%"));
        QCOMPARE(d.w->counters()[size_t(TemplateCategory::ff)], 3);
        QCOMPARE(d.settings(2, 19), QString());
        QVERIFY(d.dialogs.service.log().isEmpty());
    }

    void heldItems() {
        Designer d;
        // A branch empties the held item, and pressing it starts no drag.
        d.w->Tree1_NodeClick(d.item("ff0"));
        QCOMPARE(d.w->dragKey(), QStringLiteral("ff0"));
        d.drag("5172r3", 3, 3);
        QVERIFY(d.w->dragKey().isEmpty());
        QCOMPARE(d.report(3, 3), QString());
        // A drop that nothing takes, or one on the workbook from elsewhere, only lets go.
        d.w->Tree1_NodeClick(d.item("xx52"));
        d.w->runDrag = [](QDrag&) { return Qt::IgnoreAction; };
        d.w->Tree1_MouseDown(Qt::LeftButton);
        QVERIFY(d.w->dragKey().isEmpty());
        d.w->Tree1_NodeClick(d.item("xx52"));
        d.w->Tree1_MouseDown(Qt::RightButton);
        QCOMPARE(d.w->dragKey(), QStringLiteral("xx52"));
        QMimeData foreign;
        foreign.setText(QStringLiteral("dropped from elsewhere"));
        dropOnCell(*d.w, &foreign, 4, 4);
        QVERIFY(d.w->dragKey().isEmpty());
        QCOMPARE(d.report(4, 4), QString());
        QCOMPARE(d.settings(1, 7), QString());
    }

    void reservedColumns_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<bool>("refused");
        QTest::newRow("continuous start row") << 2 << 10 << 1 << true;
        QTest::newRow("continuous end row col 2") << 2 << 20 << 2 << true;
        QTest::newRow("continuous below") << 2 << 21 << 1 << false;
        QTest::newRow("continuous col 3") << 2 << 15 << 3 << false;
        QTest::newRow("continuous one phase") << 5 << 12 << 2 << true;
        QTest::newRow("rounds start row") << 3 << 10 << 1 << true;
        QTest::newRow("rounds far below") << 3 << 40 << 2 << true;
        QTest::newRow("rounds above") << 3 << 9 << 1 << false;
        QTest::newRow("normal") << 1 << 12 << 1 << false;
    }
    void reservedColumns() {
        QFETCH(int, kind);
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(bool, refused);
        Designer d{quint8(kind)};
        d.drag("tt1", row, column);
        if (refused) {
            QCOMPARE(d.dialogs.service.messages(),
                     QStringList{"在rounds test范围内,1、2列已m配给‘序号’、‘h间’!"});
            QCOMPARE(d.w->dragKey(), QStringLiteral("tt1"));
            QCOMPARE(d.report(row, column), QString());
            QCOMPARE(d.settings(1, 5), QString());
        } else {
            QVERIFY(d.dialogs.service.messages().isEmpty());
            QCOMPARE(d.report(row, column), QStringLiteral("产品编号"));
            QCOMPARE(d.settings(1, 5), QStringLiteral("1"));
        }
    }

    // The range test takes the boxes as they stand at the drop.
    void rangeFollowsTheBoxes() {
        Designer d(kKindRounds);
        d.drag("qq1", 12, 1);
        QCOMPARE(d.dialogs.service.messages().size(), 1);
        d.setBox(StartRowBox, QStringLiteral("13"));
        d.drag("qq1", 12, 1);
        QCOMPARE(d.report(12, 1), QStringLiteral("Ubmax"));
        QCOMPARE(d.settings(2, 7), QStringLiteral("1"));
    }

    void saveAsChecks_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<QString>("message"); // empty: saved
        QTest::newRow("start above end") << 2 << "10"
                                         << "5"
                                         << "错误:通讯启始行大于终止行!";
        QTest::newRow("start 0") << 2 << "0"
                                 << "20"
                                 << "错误:通讯启始行或终止行参数不正确!";
        QTest::newRow("hidden end 0 counts for rounds") << 3 << "10"
                                                        << ""
                                                        << "错误:通讯启始行或终止行参数不正确!";
        QTest::newRow("rounds ignores the order") << 6 << "10"
                                                  << "5"
                                                  << "";
        QTest::newRow("normal start 0") << 1 << "0"
                                        << "0"
                                        << "";
        // The range lies on the sheet: 65536 rows.
        QTest::newRow("end row 2000000000") << 2 << "1"
                                            << "2000000000"
                                            << "错误:通讯启始行或终止行参数不正确!";
        QTest::newRow("end row 65537") << 5 << "1"
                                       << "65537"
                                       << "错误:通讯启始行或终止行参数不正确!";
        QTest::newRow("start row -5") << 2 << "-5"
                                      << "20"
                                      << "错误:通讯启始行或终止行参数不正确!";
        QTest::newRow("rounds start row 70000") << 3 << "70000"
                                                << "20"
                                                << "错误:通讯启始行或终止行参数不正确!";
        QTest::newRow("the whole sheet") << 2 << "1"
                                         << "65536"
                                         << "";
    }
    void saveAsChecks() {
        QFETCH(int, kind);
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(QString, message);
        Designer d{quint8(kind)};
        d.setBox(StartRowBox, start);
        d.setBox(EndRowBox, end);
        d.dialogs.service.queueSaveFile(d.folder.mode("t.vts"));
        d.w->Toolbar1_ButtonClick(ToolSave);
        if (message.isEmpty()) {
            QCOMPARE(d.dialogs.service.messages(), QStringList{"保存模板Success!"});
            QCOMPARE(d.folder.menuRows().size(), 1);
        } else {
            QCOMPARE(d.dialogs.service.messages(), QStringList{message});
            QCOMPARE(d.dialogs.service.pending(), 1); // no save dialog was shown
            QVERIFY(!QFile::exists(d.folder.mode("t.vts")));
            QVERIFY(d.folder.menuRows().isEmpty());
        }
    }

    // A layout the preview refuses is not saved either, and for the same reason.
    void saveRefusesWhatThePreviewRefuses_data() {
        QTest::addColumn<int>("box");
        QTest::addColumn<QString>("text");
        QTest::newRow("columns empty") << int(DisplayColumnsBox) << "";
        QTest::newRow("columns abc") << int(DisplayColumnsBox) << "abc";
        QTest::newRow("columns 0") << int(DisplayColumnsBox) << "0";
        QTest::newRow("columns 27") << int(DisplayColumnsBox) << "27";
        QTest::newRow("rows -5") << int(DisplayRowsBox) << "-5";
        QTest::newRow("rows 65537") << int(DisplayRowsBox) << "65537";
        QTest::newRow("rows 1e300") << int(DisplayRowsBox) << "1e300";
        QTest::newRow("column factor 0") << int(ColumnFactorBox) << "0";
    }
    void saveRefusesWhatThePreviewRefuses() {
        QFETCH(int, box);
        QFETCH(QString, text);
        Designer d;
        d.setBox(box, text);
        d.w->printBook = [](platform::Workbook&, bool) { QFAIL("previewed"); };
        d.w->Toolbar1_ButtonClick(ToolPreview);
        const QStringList refused = d.dialogs.service.messages();
        QCOMPARE(refused.size(), 1);

        d.dialogs.service.clear();
        d.dialogs.service.queueSaveFile(d.folder.mode("t.vts"));
        d.w->Toolbar1_ButtonClick(ToolSave);
        QCOMPARE(d.dialogs.service.messages(), refused);
        QCOMPARE(d.dialogs.service.pending(), 1); // no save dialog was shown
        QVERIFY(!QFile::exists(d.folder.mode("t.vts")));
        QVERIFY(d.folder.menuRows().isEmpty());
    }

    // Whatever a print fails with, the operator reads its text and nothing leaves the handler.
    void aFailingPrintShowsItsError_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("shown");
        QTest::newRow("numbered error") << 0 << "Printer not ready";
        QTest::newRow("out of memory") << 1 << "std::bad_alloc";
        QTest::newRow("logic error") << 2 << "page 0 of 0";
    }
    void aFailingPrintShowsItsError() {
        QFETCH(int, kind);
        QFETCH(QString, shown);
        Designer d;
        d.w->printBook = [kind](platform::Workbook&, bool) {
            if (kind == 0) platform::raise(482, QStringLiteral("Printer not ready"));
            if (kind == 1) throw std::bad_alloc();
            throw std::out_of_range("page 0 of 0");
        };
        d.w->Toolbar1_ButtonClick(ToolPreview);
        QCOMPARE(d.dialogs.service.messages(), QStringList{shown});
    }

    // The offered name, the layout cells, the file and the menu row; a second save under the
    // same name overwrites the file and lists it once more.
    void saveAsWritesTheFileAndTheRow() {
        Designer d(kKindContinuous);
        d.drag("ff4", 3, 3);
        d.setBox(ColumnFactorBox, QStringLiteral("1.5"));
        d.setBox(EndRowBox, QStringLiteral("25"));
        d.w->menuBar->findChild<QAction*>("mbout")->trigger();
        const auto& log = d.dialogs.service.log();
        QCOMPARE(log.size(), 1);
        QCOMPARE(log[0].kind, platform::ScriptedDialogService::Kind::SaveFile);
        QCOMPARE(log[0].file.fileName, QStringLiteral("260304090507"));
        QCOMPARE(log[0].file.defaultExt, QStringLiteral("vts"));
        QCOMPARE(QDir(log[0].file.initialDir), QDir(d.folder.mode()));
        QVERIFY(d.folder.menuRows().isEmpty()); // cancelled

        const QString path = d.saveAs("260304090507.vts");
        QCOMPARE(d.dialogs.service.messages().last(), QStringLiteral("保存模板Success!"));
        platform::Workbook saved;
        saved.readFile(path);
        const QStringList layout{"12", "40", "1.5", "1", "10", "25", "0"};
        for (int i = 0; i < layout.size(); ++i)
            QCOMPARE(saved.textSRC(kSettingsSheet, 1, 100 + i), layout[i]);
        QCOMPARE(saved.textSRC(kSettingsSheet, 1, 1), QStringLiteral("2"));
        QCOMPARE(saved.textSRC(kSettingsSheet, 2, 1), QStringLiteral("4"));
        QCOMPARE(saved.textSRC(kReportSheet, 3, 3), QStringLiteral("A phase current"));
        auto rows = d.folder.menuRows();
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0][1], QStringLiteral("260304090507"));
        // Kept relative to the program folder, so that the folder can move.
        QCOMPARE(rows[0][2], QStringLiteral("mode/260304090507.vts"));

        d.drag("ff5", 4, 3);
        d.saveAs("260304090507.vts");
        saved.readFile(path);
        QCOMPARE(saved.textSRC(kReportSheet, 4, 3), QStringLiteral("B phase电流"));
        rows = d.folder.menuRows();
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[1][2], QStringLiteral("mode/260304090507.vts"));
    }

    // Names are values of the statement, so a quote lists like any other name; a file that
    // cannot be written says so and lists nothing.
    void saveAsNamesAndFailures() {
        Designer d;
        const QString quoted = d.saveAs("O'Brien's; drop table menu.vts");
        QCOMPARE(d.dialogs.service.messages().last(), QStringLiteral("保存模板Success!"));
        QCOMPARE(d.folder.menuRows().size(), 1);
        QCOMPARE(d.folder.menuRows()[0][1], QStringLiteral("O'Brien's; drop table menu"));
        QCOMPARE(d.folder.menuRows()[0][2], "mode/" + QFileInfo(quoted).fileName());

        d.dialogs.service.clear();
        d.dialogs.service.queueSaveFile(d.folder.mode("no such folder/x.vts"));
        d.w->mbout_Click();
        QCOMPARE(d.dialogs.service.messages().size(), 1);
        QCOMPARE(d.dialogs.service.messages()[0],
                 QStringLiteral("The template cannot be saved as %1: No such file or directory")
                     .arg(d.folder.mode("no such folder/x.vts")));
        QCOMPARE(d.folder.menuRows().size(), 1);
    }

    // A template outside the program folder, where a crash during the save is not covered, is
    // saved only after a question that says so; Cancel writes and lists nothing.
    void saveOutsideTheProgramFolderAsksFirst() {
        Designer d;
        QTemporaryDir elsewhere;
        const QString path = elsewhere.filePath(QStringLiteral("t.vts"));
        d.dialogs.service.queueSaveFile(path);
        d.dialogs.service.queueAnswer(platform::MsgAnswer::Cancel);
        d.w->mbout_Click();
        QCOMPARE(d.dialogs.service.messages(), QStringList{frm_design::outsideFolderQuestion(path)});
        QVERIFY(!QFile::exists(path));
        QVERIFY(d.folder.menuRows().isEmpty());

        d.dialogs.service.clear();
        d.dialogs.service.queueSaveFile(path);
        d.dialogs.service.queueAnswer(platform::MsgAnswer::OK);
        d.w->mbout_Click();
        QCOMPARE(d.dialogs.service.messages(),
                 (QStringList{frm_design::outsideFolderQuestion(path), QStringLiteral("保存模板Success!")}));
        QVERIFY(QFile::exists(path));
        QCOMPARE(d.folder.menuRows().size(), 1);
        QCOMPARE(d.folder.menuRows()[0][2], path);
    }

    // A template that cannot be listed is not saved either: a new file does not appear, an
    // earlier one stays as it was, nothing is left beside them, and the failure is reported.
    void saveAsWithoutTheMenuTable() {
        Designer d;
        {
            QFile earlier(d.folder.mode("old.vts"));
            QVERIFY(earlier.open(QIODevice::WriteOnly));
            earlier.write("earlier");
        }
        const QStringList before = QDir(d.folder.mode()).entryList(QDir::Files);
        d.host.database().execute(QStringLiteral("drop table menu"));
        for (const char* name : {"new.vts", "old.vts"}) {
            d.dialogs.service.clear();
            d.saveAs(QString::fromLatin1(name));
            const QStringList shown = d.dialogs.service.messages();
            QCOMPARE(shown.size(), 1);
            QVERIFY2(shown[0].startsWith("The template cannot be saved as"), qPrintable(shown[0]));
        }
        QCOMPARE(QDir(d.folder.mode()).entryList(QDir::Files).join(" "), before.join(" "));
        QFile earlier(d.folder.mode("old.vts"));
        QVERIFY(earlier.open(QIODevice::ReadOnly));
        QCOMPARE(earlier.readAll(), QByteArray("earlier"));
    }

    // A continuous one-phase template imported into a continuous three-phase designer: the
    // kind, the tree and the boxes follow it and the counters go on from its count cells.
    void importAnotherKind() {
        Designer d(kKindContinuous);
        const QString path = d.folder.mode("one.vts");
        {
            Designer other{kKindContinuousOnePhase};
            for (int r = 3; r <= 5; ++r)
                other.drag("ff0", r, 4);
            other.dialogs.service.queueSaveFile(path);
            other.w->mbout_Click();
        }
        d.setBox(DisplayColumnsBox, QStringLiteral("20"));
        d.dialogs.service.queueAnswer(platform::MsgAnswer::OK);
        d.dialogs.service.queueOpenFile(path);
        d.w->Toolbar1_ButtonClick(ToolImport);
        QCOMPARE(d.dialogs.service.messages(),
                 (QStringList{"注意:确定要导入模扳,覆盖当前模扳吗?", "导入模板Success!"}));
        QCOMPARE(d.dialogs.service.log()[1].file.filter, QStringLiteral("摸扳(*.vts;*.xls)|*.vts;*.xls"));
        QCOMPARE(d.dialogs.service.log()[1].file.fileName, QStringLiteral("空模板"));
        QCOMPARE(d.kind, quint8(5));
        QVERIFY(d.item("ff24") && !d.item("ff1"));
        QVERIFY(d.w->Text1[StartRowBox]->isVisible() && d.w->Text1[EndRowBox]->isVisible());
        QCOMPARE(d.book().lastColumn(), 20); // the boxes, not the template's layout cells
        QCOMPARE(d.report(4, 4), QStringLiteral("电压"));
        d.drag("ff8", 7, 4);
        QCOMPARE(d.settings(1, 2), QStringLiteral("4"));
        QCOMPARE(d.settings(5, 1), QStringLiteral("8"));
        QCOMPARE(d.settings(5, 2), QStringLiteral("7"));
    }

    void importThatChangesNothing() {
        Designer d(kKindRounds);
        d.drag("tt0", 2, 3);
        // Cancel at the question, cancel in the dialog.
        d.dialogs.service.queueAnswer(platform::MsgAnswer::Cancel);
        d.w->mbin_Click();
        d.dialogs.service.queueAnswer(platform::MsgAnswer::OK);
        d.dialogs.service.queueOpenFile(std::nullopt);
        d.w->mbin_Click();
        QCOMPARE(d.dialogs.service.messages().size(), 2);
        // Files that cannot be read: a damaged workbook, a damaged and a missing .xls.
        for (const QString& bad : {QStringLiteral(TEST_DATA_DIR "/damaged/vts-huge-number.vts"),
                                   QStringLiteral(TEST_DATA_DIR "/damaged/xls-stack-overread.xls"),
                                   d.folder.mode("missing.vts")}) {
            d.dialogs.service.clear();
            d.dialogs.service.queueAnswer(platform::MsgAnswer::OK);
            d.dialogs.service.queueOpenFile(bad);
            d.w->mbin_Click();
            const QStringList shown = d.dialogs.service.messages();
            QCOMPARE(shown.size(), 2);
            QVERIFY2(shown[1].startsWith("The template " + bad + " cannot be imported: "),
                     qPrintable(shown[1]));
            QCOMPARE(d.dialogs.service.log().last().icon, platform::MsgIcon::Exclamation);
            QCOMPARE(shown[1].count(bad), 1);
            QCOMPARE(d.report(2, 3), QStringLiteral("产品型号"));
            QCOMPARE(d.settings(1, 5), QStringLiteral("1"));
            QCOMPARE(d.w->counters()[size_t(TemplateCategory::tt)], 1);
        }
    }

    // A workbook of one sheet gets a new settings sheet holding only the kind, and the
    // counters start again.
    void importAPlainWorkbook() {
        Designer d(kKindNormalOnePhase);
        d.drag("tt0", 2, 3);
        platform::Workbook plain;
        plain.setTextSRC(1, 1, 1, QStringLiteral("typed elsewhere"));
        const QString path = d.folder.mode("plain.vts");
        plain.writeFile(path, platform::kFileWorkbook);
        d.dialogs.service.queueAnswer(platform::MsgAnswer::OK);
        d.dialogs.service.queueOpenFile(path);
        d.w->mbin_Click();
        QCOMPARE(d.dialogs.service.messages().last(), QStringLiteral("导入模板Success!"));
        QCOMPARE(d.book().sheetCount(), 2);
        QCOMPARE(d.report(1, 1), QStringLiteral("typed elsewhere"));
        QCOMPARE(d.settings(1, 1), QStringLiteral("4"));
        for (int c = 2; c <= 8; ++c)
            QCOMPARE(d.settings(1, c), QString());
        QCOMPARE(d.w->counters(), (std::array<int, kCategoryCount>{}));
        QCOMPARE(d.book().sheet(), int(kReportSheet));
        d.drag("tt0", 30, 5);
        QCOMPARE(d.settings(1, 5), QStringLiteral("1"));
        QCOMPARE(d.settings(2, 11), QStringLiteral("30"));
    }

    // An .xls workbook is read by the separate reading program; its second sheet stands as the
    // settings sheet, whose empty kind cell reads 0.
    void importAnXlsWorkbook() {
        Designer d(kKindContinuous);
        d.dialogs.service.queueAnswer(platform::MsgAnswer::OK);
        d.dialogs.service.queueOpenFile(QStringLiteral(TEST_DATA_DIR "/workbook/values.xls"));
        d.w->mbin_Click();
        QCOMPARE(d.dialogs.service.messages().last(), QStringLiteral("导入模板Success!"));
        QCOMPARE(d.report(1, 1), QStringLiteral("Ua"));
        QCOMPARE(d.kind, quint8(0));
        QVERIFY(d.item("ff1")); // the three-phase tree
        QCOMPARE(d.w->counters(), (std::array<int, kCategoryCount>{}));
    }

    void clearAll() {
        Designer d;
        d.drag("ff0", 5, 3);
        d.drag("ff1", 6, 3);
        d.drag("ff2", 7, 3);
        d.drag("tt1", 2, 2);
        d.book().setTextSRC(kReportSheet, 1, 1, QStringLiteral("typed title"));
        // Cancel (the default button) changes nothing.
        d.w->Command1_Click();
        QCOMPARE(d.dialogs.service.log().last().defaultButton, 1);
        QCOMPARE(d.report(5, 3), QStringLiteral("A phase voltage"));
        QCOMPARE(d.w->counters()[0], 3);

        d.dialogs.service.queueAnswer(platform::MsgAnswer::OK);
        d.w->Command1_Click();
        for (auto [r, c] : std::initializer_list<std::pair<int, int>>{{5, 3}, {6, 3}, {7, 3}, {2, 2}})
            QCOMPARE(d.report(r, c), QString());
        QCOMPARE(d.report(1, 1), QStringLiteral("typed title"));
        for (int c = 2; c <= 8; ++c)
            QCOMPARE(d.settings(1, c), QString());
        QCOMPARE(d.w->counters(), (std::array<int, kCategoryCount>{}));
        // The next drop starts again at row 2; older rows stay and are ignored.
        d.drag("ff27", 9, 9);
        QCOMPARE(d.settings(1, 2), QStringLiteral("1"));
        QCOMPARE(d.settings(2, 1), QStringLiteral("27"));
        QCOMPARE(d.settings(3, 1), QStringLiteral("1"));
        QCOMPARE(readEntries(d.book(), TemplateCategory::ff).size(), size_t(1));
    }

    void layoutBoxes() {
        Designer d;
        d.setBox(DisplayColumnsBox, QStringLiteral("30"));
        d.w->Text1_Validate(DisplayColumnsBox);
        QCOMPARE(d.dialogs.service.messages(), QStringList{"最大显示26列!"});
        QCOMPARE(d.w->Text1[DisplayColumnsBox]->text(), QStringLiteral("26"));
        QCOMPARE(d.book().lastColumn(), 26);
        for (const char* bad : {"0", "-2", "", "x"}) {
            d.setBox(ColumnFactorBox, QString::fromLatin1(bad));
            d.w->Text1_Validate(ColumnFactorBox);
            QCOMPARE(d.w->Text1[ColumnFactorBox]->text(), QStringLiteral("1"));
        }
        d.setBox(RowFactorBox, QStringLiteral("0.5"));
        d.w->Text1_Validate(RowFactorBox);
        QCOMPARE(d.w->Text1[RowFactorBox]->text(), QStringLiteral("0.5"));
        d.setBox(DisplayRowsBox, QStringLiteral("55"));
        d.w->Text1_Validate(DisplayRowsBox);
        QCOMPARE(d.book().lastRow(), 55);
    }

    // During the print the widths grow by the factor, fills are off and the area is set;
    // afterwards every width, height and cell's own fill is back.
    void printWithFactors() {
        Designer d;
        platform::Workbook& b = d.book();
        b.setColumnWidth(2, 2000);
        b.setRowHeight(3, 333);
        b.selectRange(1, 1, 1, 1);
        platform::CellFormat solid;
        solid.setPrintValue(1);
        b.applyCellFormat(solid);
        b.selectRange(4, 5, 4, 5);
        platform::CellFormat hatch;
        hatch.setPrintValue(3);
        b.applyCellFormat(hatch);
        d.setBox(ColumnFactorBox, QStringLiteral("1.5"));
        d.setBox(RowFactorBox, QStringLiteral("2"));
        int seen = 0;
        d.w->printBook = [&](platform::Workbook& book, bool preview) {
            ++seen;
            QVERIFY(preview);
            QCOMPARE(book.columnWidth(2), 3000);
            QCOMPARE(book.rowHeight(3), 666);
            QCOMPARE(book.cellStyle(1, 1).pattern, 0);
            QCOMPARE(book.cellStyle(4, 5).pattern, 0);
            QCOMPARE(book.printArea(), QStringLiteral("$a$1:$l$40"));
        };
        d.w->Toolbar1_ButtonClick(ToolPreview);
        QCOMPARE(seen, 1);
        QCOMPARE(b.columnWidth(2), 2000);
        QCOMPARE(b.rowHeight(3), 333);
        QCOMPARE(b.cellStyle(1, 1).pattern, 1);
        QCOMPARE(b.cellStyle(4, 5).pattern, 3);
        QCOMPARE(b.printArea(), QString()); // the area went to the paper only

        // A factor that takes a width past the largest is refused before anything changes.
        d.setBox(ColumnFactorBox, QStringLiteral("100"));
        d.w->Toolbar1_ButtonClick(ToolPrint);
        QCOMPARE(seen, 1);
        QCOMPARE(b.columnWidth(2), 2000);
        QCOMPARE(b.rowHeight(3), 333);
        QCOMPARE(b.cellStyle(1, 1).pattern, 1);

        // No display columns: refused before anything changes.
        d.dialogs.service.clear();
        d.setBox(ColumnFactorBox, QStringLiteral("1"));
        d.setBox(DisplayColumnsBox, QStringLiteral("0"));
        d.w->Toolbar1_ButtonClick(ToolPrint);
        QCOMPARE(seen, 1);
        QCOMPARE(d.dialogs.service.messages().size(), 1);
        QVERIFY(d.dialogs.service.messages()[0].contains("between 1 and 26"));
    }

    // The print factors fit the sheet or are refused, by the preview and the save alike and with
    // one message that names the limit the check accepts. Column 2 is the widest (20000, fits
    // below 1.638375) and row 3 the tallest (300, below 109.225 as a double, up to 109.225 as the
    // single the row factor is read as); the narrowest column is 2304 wide (keeps a width above
    // 0.000217014) and the lowest row 255 high (above 0.00196079).
    void printFactorBounds_data() {
        QTest::addColumn<QString>("columnFactor");
        QTest::addColumn<QString>("rowFactor");
        QTest::addColumn<QString>("refusal"); // empty: previewed and saved
        QTest::addColumn<int>("printedWidth");
        QTest::addColumn<int>("printedHeight");
        const QString aboveZero = QStringLiteral("The print factors must be above 0.");
        // The message names the first column or row that the factor takes past the largest.
        const auto tooWide = [](const char* factor, int column) {
            return QStringLiteral(
                       "The column print factor can be at most 1.63837 here: %1 makes column %2 wider "
                       "than a sheet holds.")
                .arg(factor)
                .arg(column);
        };
        const auto tooTall = [](const char* factor, int row) {
            return QStringLiteral(
                       "The row print factor can be at most 109.225 here: %1 makes row %2 taller than "
                       "a sheet holds.")
                .arg(factor)
                .arg(row);
        };
        QTest::newRow("in range") << "1.5"
                                  << "0.8"
                                  << "" << 30000 << 240;
        QTest::newRow("column at the stated bound") << "1.63837"
                                                    << "1"
                                                    << "" << 32767 << 300;
        QTest::newRow("row at the stated bound") << "1"
                                                 << "109.225"
                                                 << "" << 20000 << 32767;
        QTest::newRow("small") << "0.001"
                               << "0.002"
                               << "" << 20 << 1;
        QTest::newRow("column past its bound") << "1.63838"
                                               << "1" << tooWide("1.63838", 2) << 0 << 0;
        QTest::newRow("row past its bound") << "1"
                                            << "109.226" << tooTall("109.226", 3) << 0 << 0;
        QTest::newRow("column 1e30") << "1e30"
                                     << "1" << tooWide("1e+30", 1) << 0 << 0;
        QTest::newRow("row 1e30") << "1"
                                  << "1e30" << tooTall("1e+30", 1) << 0 << 0;
        QTest::newRow("column 100000") << "100000"
                                       << "1" << tooWide("100000", 1) << 0 << 0;
        QTest::newRow("both 100000: columns first") << "100000"
                                                    << "100000" << tooWide("100000", 1) << 0 << 0;
        QTest::newRow("column 1e-300: no width left")
            << "1e-300"
            << "1"
            << "The column print factor must be at least 0.000217014 here: 1e-300 leaves column 1 with no "
               "width."
            << 0 << 0;
        QTest::newRow("row 0.001: no height left")
            << "1"
            << "0.001"
            << "The row print factor must be at least 0.00196079 here: 0.001 leaves row 1 with no height."
            << 0 << 0;
        QTest::newRow("negative") << "-2"
                                  << "1" << aboveZero << 0 << 0;
        QTest::newRow("row 0") << "1"
                               << "0" << aboveZero << 0 << 0;
        QTest::newRow("NaN typed") << "NaN"
                                   << "1" << aboveZero << 0 << 0;
        QTest::newRow("infinity typed") << "1"
                                        << "1e999" << aboveZero << 0 << 0;
    }
    void printFactorBounds() {
        QFETCH(QString, columnFactor);
        QFETCH(QString, rowFactor);
        QFETCH(QString, refusal);
        QFETCH(int, printedWidth);
        QFETCH(int, printedHeight);
        Designer d;
        d.book().setColumnWidth(2, 20000);
        d.book().setRowHeight(3, 300);
        d.setBox(ColumnFactorBox, columnFactor);
        d.setBox(RowFactorBox, rowFactor);
        int printed = 0;
        d.w->printBook = [&](platform::Workbook& paper, bool) {
            ++printed;
            QCOMPARE(paper.columnWidth(2), printedWidth);
            QCOMPARE(paper.rowHeight(3), printedHeight);
        };
        d.w->Toolbar1_ButtonClick(ToolPreview);
        const QStringList previewSaid = d.dialogs.service.messages();
        d.dialogs.service.clear();
        const QString path = d.saveAs(QStringLiteral("t.vts"));
        const QStringList saveSaid = d.dialogs.service.messages();
        if (refusal.isEmpty()) {
            QCOMPARE(printed, 1);
            QVERIFY2(previewSaid.isEmpty(), qPrintable(previewSaid.join('\n')));
            QCOMPARE(saveSaid, QStringList{"保存模板Success!"});
            QVERIFY(QFile::exists(path));
        } else {
            QCOMPARE(printed, 0);
            QCOMPARE(previewSaid, QStringList{refusal});
            QCOMPARE(saveSaid, QStringList{refusal});
            QVERIFY(!QFile::exists(path));
            QVERIFY(d.folder.menuRows().isEmpty());
        }
        QCOMPARE(d.book().columnWidth(2), 20000);
        QCOMPARE(d.book().rowHeight(3), 300);
    }

    void formatToolsActOnTheSelection() {
        Designer d;
        d.w->editFormat = [](FormatDialogKind kind,
                             const platform::CellFormat&) -> std::optional<platform::CellFormat> {
            platform::CellFormat f;
            if (kind == FormatDialogKind::Font) f.bold = true;
            if (kind == FormatDialogKind::NumberFormat) return std::nullopt; // cancelled
            return f;
        };
        d.book().selectRange(2, 2, 3, 3);
        d.w->Toolbar1_ButtonClick(ToolFont);
        d.w->Toolbar1_ButtonClick(ToolNumberFormat);
        QVERIFY(d.book().cellStyle(3, 3).bold);
        QVERIFY(!d.book().cellStyle(4, 4).bold);
    }

    void printSetupEmptiesThePageTexts() {
        Designer d;
        d.book().setPrintHeader(QStringLiteral("&P"));
        d.dialogs.service.queuePageSetup([](QPrinter& p) { p.setPageSize(QPageSize(QPageSize::A3)); });
        d.w->Toolbar1_ButtonClick(ToolPrintSetup);
        QCOMPARE(d.book().pageSetup().paper, 8);
        QCOMPARE(d.book().printHeader(), QString());
        QCOMPARE(d.w->pageSetup().paper, 8);
        // Another paper is the nearer of A3 and A4, as in every window: Tabloid stays A3.
        d.dialogs.service.queuePageSetup([](QPrinter& p) { p.setPageSize(QPageSize(QPageSize::Tabloid)); });
        d.w->Toolbar1_ButtonClick(ToolPrintSetup);
        QCOMPARE(d.w->pageSetup().paper, 8);
        d.dialogs.service.queuePageSetup([](QPrinter& p) { p.setPageSize(QPageSize(QPageSize::Letter)); });
        d.w->Toolbar1_ButtonClick(ToolPrintSetup);
        QCOMPARE(d.w->pageSetup().paper, 9);
    }

    // Exit from the menu or the tool bar rebuilds the menu once; a second opening starts
    // with the counters at 0.
    void everyExitRebuildsTheMenu() {
        Designer d;
        d.drag("ff0", 3, 3);
        d.w->menuBar->findChild<QAction*>("mnuexit")->trigger();
        QCOMPARE(d.host.rebuilds, 1);
        QVERIFY(!d.w->isVisible());
        d.open();
        QCOMPARE(d.w->counters()[0], 0);
        d.w->Toolbar1_ButtonClick(ToolExit);
        QCOMPARE(d.host.rebuilds, 2);
    }

    // Keys never throw a design away: Escape leaves the designer as it is, and Enter in a
    // layout box confirms that box instead of pressing clear-all.
    void keysKeepTheDesign() {
        Designer d;
        d.drag("ff0", 5, 3);
        d.w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(d.w.get()));
        QLineEdit* columns = d.w->Text1[DisplayColumnsBox];
        columns->setFocus();
        QTest::keyClick(columns, Qt::Key_Escape);
        QVERIFY(d.w->isVisible());
        QCOMPARE(d.host.rebuilds, 0);

        for (Qt::Key enter : {Qt::Key_Return, Qt::Key_Enter}) {
            // The message takes the focus from the box as a modal box does; it still shows once.
            ModalDialogs modal;
            platform::ScopedDialogs shown(modal);
            modal.queueAnswer(platform::MsgAnswer::OK); // would confirm clear-all
            columns->setText(QStringLiteral("30"));
            QTest::keyClick(columns, enter);
            QCOMPARE(modal.messages(), QStringList{"最大显示26列!"});
            QCOMPARE(columns->text(), QStringLiteral("26"));
            QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(columns));
        }
        QVERIFY(d.w->isVisible());
        QCOMPARE(d.report(5, 3), QStringLiteral("A phase voltage"));
        QCOMPARE(d.w->counters()[0], 1);
        // Exit stays within reach of the keyboard, through the menu bar.
        QTest::keyClick(columns, Qt::Key_F10);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(d.w->menuBar));
    }

    void closeAsksWhileTheDesignIsUnsaved_data() {
        QTest::addColumn<bool>("change");  // an item dropped on the report
        QTest::addColumn<bool>("save");    // saved after the change
        QTest::addColumn<bool>("viaExit"); // closed by Exit instead of the window manager
        QTest::addColumn<int>("answer");   // to the question, when it comes
        QTest::addColumn<bool>("asked");
        QTest::addColumn<bool>("closed");
        const int ok = int(platform::MsgAnswer::OK), cancel = int(platform::MsgAnswer::Cancel);
        QTest::newRow("unchanged closes at once") << false << false << false << ok << false << true;
        QTest::newRow("changed, Cancel keeps it") << true << false << false << cancel << true << false;
        QTest::newRow("changed, OK closes") << true << false << false << ok << true << true;
        QTest::newRow("saved closes at once") << true << true << false << ok << false << true;
        QTest::newRow("Exit closes at once") << true << false << true << ok << false << true;
    }
    // Alt+F4 or a close box of the window manager asks before an unsaved design is lost;
    // Exit is the designer's own way out and closes as it always did.
    void closeAsksWhileTheDesignIsUnsaved() {
        QFETCH(bool, change);
        QFETCH(bool, save);
        QFETCH(bool, viaExit);
        QFETCH(int, answer);
        QFETCH(bool, asked);
        QFETCH(bool, closed);
        Designer d;
        d.setBox(DisplayRowsBox, QStringLiteral("40")); // set in code: no change of the design
        if (change) d.drag("ff0", 5, 3);
        if (save) d.saveAs(QStringLiteral("kept"));
        d.dialogs.service.clear();
        d.dialogs.service.queueAnswer(platform::MsgAnswer(answer));
        if (viaExit)
            d.w->Toolbar1_ButtonClick(ToolExit);
        else
            d.w->close();
        const QStringList question{frm_design::unsavedQuestion()};
        QCOMPARE(d.dialogs.service.messages(), asked ? question : QStringList{});
        QCOMPARE(!d.w->isVisible(), closed);
        QCOMPARE(d.host.rebuilds, closed ? 1 : 0);
        if (!closed) QCOMPARE(d.report(5, 3), QStringLiteral("A phase voltage"));
    }

    // The locked caption boxes read as the captions they are, static and read-only; the one
    // box to type in under each caption is the box beside it.
    void captionBoxesReadAsCaptions() {
        Designer d(kKindRounds);
        QMap<QString, int> editable;
        std::function<void(QAccessibleInterface*)> visit = [&](QAccessibleInterface* node) {
            if (!node || node->state().invisible) return;
            if (node->role() == QAccessible::EditableText || node->state().editable)
                ++editable[node->text(QAccessible::Name)];
            for (int i = 0; i < node->childCount(); ++i)
                visit(node->child(i));
        };
        visit(QAccessible::queryAccessibleInterface(d.w.get()));
        for (int caption = 6; caption < kDesignBoxCount; ++caption) {
            QLineEdit* box = d.w->Text1[size_t(caption)];
            if (!box->isVisible()) continue;
            QAccessibleInterface* read = QAccessible::queryAccessibleInterface(box);
            QCOMPARE(read->role(), QAccessible::StaticText);
            QVERIFY(read->state().readOnly && !read->state().editable);
            QVERIFY(!read->editableTextInterface());
            QCOMPARE(read->text(QAccessible::Name), box->text().trimmed());
        }
        for (int i = 0; i <= EndRowBox; ++i) {
            QLineEdit* box = d.w->Text1[size_t(i)];
            if (!box->isVisible()) continue;
            const QString name = QAccessible::queryAccessibleInterface(box)->text(QAccessible::Name);
            QVERIFY2(editable.value(name) == 1, qPrintable(name));
        }
    }

    // Without the blank template the designer still opens and gives the book a settings sheet.
    void withoutTheBlankTemplate() {
        ScriptedDialogs dialogs;
        ProgramFolder folder(WithDatabase);
        TestTemplateHost host(folder.path());
        quint8 kind = kKindRounds;
        frm_design w(host, kind);
        QCOMPARE(w.book().textSRC(kSettingsSheet, 1, 1), QStringLiteral("3"));
        QVERIFY(dialogs.service.log().isEmpty());
    }
};

QTEST_MAIN(TestFrmDesign)
#include "gui_frm_design.moc"
