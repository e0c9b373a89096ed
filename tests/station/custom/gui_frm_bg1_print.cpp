// Printing and export of a custom report: the print area, the cell format's
// rows, widths and heights scaled for the print and back, preview and print,
// a failing printer, the print setup and the Excel file's dialog.
#include "custom_fixture.h"
#include "support/page_pixels.h"
#include "support/printed_lines.h"

#include "platform/runtime/errors.h"
#include "platform/ui/scripted_dialog_service.h"
#include "platform/workbook/workbook_printer.h"
#include "station/controls/xpcmdbutton.h"
#include "station/custom/frm_bg1.h"

#include <QFileInfo>
#include <QPrinter>
#include <QtTest>

using namespace station;
using testing_support::TemplateBuilder;
using testing_support::TestHost;
using namespace testing_support;

namespace {

// Records what the print action saw for one print: the page setup fields, the index passed, the
// widths of columns 1 to 3 and heights of rows 1 to 3, the selection and the whole book data.
struct Printed {
    QString area;
    QString header;
    double measure = 0;
    int index = -1;
    std::map<int, int> widths, heights;
    platform::CellRange selection;
    platform::BookData paper; // the book as it went to the printer
    // A cell's style on the paper.
    platform::CellStyle style(int row, int column) const {
        // The lookup is on the first sheet. A cell with no entry takes style 0, so an untouched
        // cell reads as having no borders.
        const auto& cells = paper.sheets[0].cells;
        const auto it = cells.find(platform::cellKey(row, column));
        return paper.styles[it == cells.end() ? 0 : it->second.style];
    }
};

// Fixture for a window whose print action is replaced by a recorder. Each prn call then pushes one
// Printed entry and reaches no printer, and tests that need real output replace the action again.
struct Window {
    platform::ScriptedDialogService dialogs;
    platform::ScopedDialogs installed{dialogs};
    TestHost host;
    CustomReportValues kept;
    std::unique_ptr<frm_bg1> w;
    std::vector<Printed> prints;

    // Form_Load has to succeed before the print action is replaced, and the template is always
    // saved as t.vts under the menu entry "report".
    void open(TemplateBuilder& t) {
        host.choose("report", t.save(host.path("t.vts")));
        w = std::make_unique<frm_bg1>(host, kept);
        QVERIFY(w->Form_Load());
        w->setPrintAction([this](platform::Workbook& b, int index) {
            Printed p;
            p.area = b.pageSetup().print_area;
            p.header = b.pageSetup().header;
            p.measure = b.pageSetup().page_measure;
            p.index = index;
            for (int c = 1; c <= 3; ++c)
                p.widths[c] = b.columnWidth(c);
            for (int r = 1; r <= 3; ++r)
                p.heights[r] = b.rowHeight(r);
            p.selection = b.selection();
            p.paper = b.data();
            prints.push_back(p);
        });
    }
    platform::Workbook& book() { return w->book(); }
};

// The designer's thick box round a selection.
platform::CellFormat thickBox() {
    // Sets all four outer sides to style 5. designersBordersStayAndPrint later reads that 5 back
    // from the sheet after printing.
    platform::CellFormat thick;
    for (int position :
         {platform::kBorderLeft, platform::kBorderRight, platform::kBorderTop, platform::kBorderBottom}) {
        thick.setBorderFlag(position, true);
        thick.setBorderStyle(position, 5);
    }
    return thick;
}

} // namespace

class GuiFrmBg1Print : public QObject {
    Q_OBJECT

  private slots:
    // The area ends at the column letter and the last row: 12 columns give $l and 26 give $z.
    // firstFormatted is row 1 for kind 1 and the start row, 10, for the rounds and continuous
    // kinds.
    void printArea_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("columns");
        QTest::addColumn<int>("growTo");
        QTest::addColumn<QString>("area");
        QTest::addColumn<int>("firstFormatted");
        QTest::newRow("12 columns, 40 rows") << "1"
                                             << "12" << 0 << "$a$1:$l$40" << 1;
        QTest::newRow("26 columns") << "1"
                                    << "26" << 0 << "$a$1:$z$40" << 1;
        // The last row is grown to 57 before printing, and the area follows it to $l$57.
        QTest::newRow("rounds rows grown to 57") << "3"
                                                 << "12" << 57 << "$a$1:$l$57" << 10;
        QTest::newRow("continuous from its start row") << "2"
                                                       << "12" << 0 << "$a$1:$l$40" << 10;
    }
    void printArea() {
        QFETCH(QString, kind);
        QFETCH(QString, columns);
        QFETCH(int, growTo);
        QFETCH(QString, area);
        QFETCH(int, firstFormatted);
        Window f;
        TemplateBuilder t(kind);
        t.layout(columns, "40", "1", "1", "10", "20");
        f.open(t);
        // Rows only grow when the data sets growTo; otherwise the template's 40 rows stand.
        if (growTo) f.book().setLastRow(growTo);
        // A header and measure left in the kept setup must not reach the paper: the print clears
        // the header and sets the measure to 1.0.
        f.kept.page_setup.header = "left over";
        f.kept.page_setup.page_measure = 0.5;
        f.w->prn(0);
        QCOMPARE(f.prints.size(), std::size_t(1));
        QCOMPARE(f.prints[0].area, area);
        QCOMPARE(f.prints[0].header, QString());
        QCOMPARE(f.prints[0].measure, 1.0);
        // At print time the selection is the single cell at row 1, column 1.
        QCOMPARE(f.prints[0].selection, (platform::CellRange{1, 1, 1, 1}));
        QCOMPARE(f.kept.page_setup.print_area, area);
        // The paper has lines on the rows from the first formatted one; the sheet has none.
        const int last = growTo ? growTo : 40;
        const int lastColumn = columns.toInt();
        const Printed& p = f.prints[0];
        QCOMPARE(p.style(firstFormatted, 1).left.style, 1);
        QCOMPARE(p.style(last, lastColumn).bottom.style, 1);
        QCOMPARE(p.style(last, lastColumn).right.colour, QColor(Qt::black));
        // When formatting starts at row 10, row 9 gets no line, and neither does the row after the
        // last.
        if (firstFormatted > 1) QCOMPARE(p.style(firstFormatted - 1, 1).left.style, 0);
        QCOMPARE(p.style(last + 1, 1).left.style, 0);
        // After prn returns, the sheet on screen shows none of the lines that were on the paper.
        QCOMPARE(f.book().cellStyleSRC(1, firstFormatted, 1).left.style, 0);
        QCOMPARE(f.book().cellStyleSRC(1, last, lastColumn).bottom.style, 0);
    }

    // The designer's borders print as they are, the lines the print adds fill the rest,
    // and both the borders and the sizes on screen stay as the designer left them.
    void designersBordersStayAndPrint() {
        Window f;
        TemplateBuilder t("1");
        // The 8 columns and 20 rows need at least 9 and 21 ruled lines on the PDF page, one for
        // each edge. The column factor of 1.2 has to be undone after each print.
        t.layout("8", "20", "1.2", "1");
        f.open(t);
        const platform::CellFormat thick = thickBox();
        f.book().selectRange(5, 2, 5, 2);
        f.book().applyCellFormat(thick);
        const platform::BookData before = f.book().data();
        QTemporaryDir dir;
        const QString pdf = dir.filePath("report.pdf");
        f.w->setPrintAction(
            [&](platform::Workbook& b, int) { platform::WorkbookPrinter(b).printToPdf(pdf); });
        // Printing twice checks that the second print starts from the same sheet as the first.
        for (int i = 0; i < 2; ++i) {
            f.w->prn(1);
            const QImage page = renderPage(pdf);
            QVERIFY(!page.isNull());
            QVERIFY2(ruledLines(page, true, 300) >= 21,
                     qPrintable(QString::number(ruledLines(page, true, 300))));
            QVERIFY2(ruledLines(page, false, 300) >= 9,
                     qPrintable(QString::number(ruledLines(page, false, 300))));
        }
        // Cell (5,2) keeps its style 5, and the row below does not take over the thick bottom edge
        // as its top.
        QCOMPARE(f.book().cellStyleSRC(1, 5, 2).left.style, 5);
        QCOMPARE(f.book().cellStyleSRC(1, 6, 2).top.style, 0);
        const platform::Sheet &was = before.sheets[0], &is = f.book().data().sheets[0];
        // The same cell count and column widths show that nothing added for the print stays on the
        // sheet.
        QCOMPARE(is.cells.size(), was.cells.size());
        QCOMPARE(is.columnWidths, was.columnWidths);
    }

    // A designed report with the designer's borders prints on one page with no line through a
    // text: a title, labels and a status that run on over their neighbours stand in one box. It
    // does so on every print of one opening, and with the values of a big set and a long model
    // text, each whole in its own cell or area, none over a label.
    void printedLinesKeepOffTexts_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<bool>("larger");
        for (const bool larger : {false, true}) {
            QTest::addRow("ordinary, %s", larger ? "larger" : "realistic") << "1" << larger;
            QTest::addRow("rounds, %s", larger ? "larger" : "realistic") << "3" << larger;
        }
    }
    void printedLinesKeepOffTexts() {
        QFETCH(QString, kind);
        QFETCH(bool, larger);
        Window f;
        TemplateBuilder t(kind);
        t.layout("8", "20", "1", "1", "10", "");
        // Long texts in row 1, rows 3 and 4, and the table head at row 9 make texts run over their
        // neighbours. The larger variant swaps in a long model text and wide values.
        t.cell(1, 2, "Rounds test of generator set TFW-400-4, station 7");
        t.cell(3, 1, "Temperature:").cell(3, 3, "25.5").cell(3, 4, "Rated freq.(Hz):").cell(3, 6, "50");
        t.cell(4, 1, "Type:").cell(4, 4, "NO.:").cell(4, 5, "A1001/7");
        t.cell(4, 2, larger ? QString::fromUtf8("GX-HC634K/15-无刷自励恒压式励磁系统(带PMG)") : "TFW-400-4");
        t.cell(9, 1, "No.").cell(9, 2, "time").cell(9, 3, "Ua(V)").cell(9, 4, "Ubmax(V)").cell(9, 5, "F(Hz)");
        t.cell(10, 1, "1").cell(10, 2, ",Timeout!,Timeout!");
        t.cell(11, 1, "2")
            .cell(11, 2, "09:30:00")
            .cell(11, 3, larger ? "-12345.67" : "230.5")
            .cell(11, 4, larger ? "13800.0" : "401.0")
            .cell(11, 5, larger ? "1000.00" : "50.0");
        f.open(t);
        // The designer's borders: a thick box round the table's head; the table's values centred.
        const platform::CellFormat thick = thickBox();
        f.book().selectRange(9, 1, 9, 5);
        f.book().applyCellFormat(thick);
        platform::CellFormat centred;
        centred.horizontalAlignment = 2;
        f.book().selectRange(9, 1, 11, 5);
        f.book().applyCellFormat(centred);
        QTemporaryDir dir;
        std::vector<PrintedLines> printed;
        QStringList problems;
        // Each print is checked for lines through texts, for one page, and for cells cut off on
        // the paper. Problems are gathered so that all of them are reported at once.
        f.w->setPrintAction([&](platform::Workbook& b, int) {
            printed.push_back(linesThroughTexts(b, dir.path()));
            if (const int pages = platform::WorkbookPrinter(b).pageCount(); pages != 1)
                problems << QStringLiteral("print %1: %2 pages").arg(printed.size()).arg(pages);
            int lastRow = 0, lastColumn = 0;
            if (const QStringList cut = cutOnPaper(b, lastRow, lastColumn); !cut.isEmpty())
                problems << QStringLiteral("print %1: ").arg(printed.size()) + cut.join(", ");
        });
        // Printing with index 1 and then 0 in one opening checks that the first print leaves
        // nothing behind for the second.
        f.w->prn(1);
        f.w->prn(0);
        QCOMPARE(printed.size(), std::size_t(2));
        for (const PrintedLines& page : printed) {
            QVERIFY(page.rendered);
            QVERIFY2(page.crossed.isEmpty(), qPrintable(page.where()));
            // The table keeps its lines: head, two rows.
            QVERIFY2(ruledLines(page.page, true, 250) >= 4,
                     qPrintable(QString::number(ruledLines(page.page, true, 250))));
        }
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join("\n")));
    }

    void sizesScaledAndBack_data() {
        QTest::addColumn<QString>("columnFactor");
        QTest::addColumn<QString>("rowFactor");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("printed");
        QTest::addColumn<int>("after");
        QTest::addColumn<int>("height");
        QTest::addColumn<int>("printedHeight");
        QTest::addColumn<int>("afterHeight");
        // 2560 × 1.15 = 2944 and 300 × 1.5 = 450, and both return to 2560 and 300 after the print.
        QTest::newRow("1.15") << "1.15"
                              << "1.5" << 2560 << 2944 << 2560 << 300 << 450 << 300;
        // 3 × 0.5 = 1.5 and 5 × 0.5 = 2.5 both round to 2, the even neighbour. The sizes after the
        // print are the stored 3 and 5, not 2 ÷ 0.5 = 4, so the originals are restored and not
        // divided back.
        QTest::newRow("0.5 rounds to even") << "0.5"
                                            << "0.5" << 3 << 2 << 3 << 5 << 2 << 5;
        QTest::newRow("both 1") << "1"
                                << "1" << 2560 << 2560 << 2560 << 255 << 255 << 255;
    }
    void sizesScaledAndBack() {
        QFETCH(QString, columnFactor);
        QFETCH(QString, rowFactor);
        QFETCH(int, width);
        QFETCH(int, printed);
        QFETCH(int, after);
        QFETCH(int, height);
        QFETCH(int, printedHeight);
        QFETCH(int, afterHeight);
        Window f;
        TemplateBuilder t("1");
        t.layout("12", "40", columnFactor, rowFactor);
        f.open(t);
        f.book().setColumnWidth(2, width);
        f.book().setRowHeight(3, height);
        f.w->prn(1);
        QCOMPARE(f.prints.at(0).index, 1);
        QCOMPARE(f.prints[0].widths[2], printed);
        QCOMPARE(f.prints[0].heights[3], printedHeight);
        QCOMPARE(f.book().columnWidth(2), after);
        QCOMPARE(f.book().rowHeight(3), afterHeight);
    }

    // A stored factor that is no number above 0, that takes a width or height past the largest a
    // sheet holds or that leaves one with none prints nothing and says so, as the designer's
    // preview of the template would.
    void factorPastTheLargestSize_data() {
        QTest::addColumn<QString>("columnFactor");
        QTest::addColumn<QString>("rowFactor");
        QTest::addColumn<QString>("message");
        const QString aboveZero = QStringLiteral("The print factors must be above 0.");
        QTest::newRow("column 4 over a width of 10000") << "4"
                                                        << "1"
                                                        << "The column print factor can be at most 3.27674 "
                                                           "here: 4 makes column 2 wider than a sheet holds.";
        // 1e39 is past a float's largest value, about 3.4e38, so the stored row factor reads as
        // inf, which the message names.
        QTest::newRow("row past single precision")
            << "1"
            << "1e39"
            << "The row print factor can be at most 128.499 here: inf makes row 1 taller than a sheet holds.";
        QTest::newRow("column 1e-300") << "1e-300"
                                       << "1"
                                       << "The column print factor must be at least 0.000217014 here: 1e-300 "
                                          "leaves column 1 with no width.";
        QTest::newRow("column 0") << "0"
                                  << "1" << aboveZero;
        QTest::newRow("row -1") << "1"
                                << "-1" << aboveZero;
        QTest::newRow("column NaN") << "NaN"
                                    << "1" << aboveZero;
        QTest::newRow("row inf") << "1"
                                 << "inf" << aboveZero;
    }
    void factorPastTheLargestSize() {
        QFETCH(QString, columnFactor);
        QFETCH(QString, rowFactor);
        QFETCH(QString, message);
        Window f;
        TemplateBuilder t("1");
        t.layout("12", "40", columnFactor, rowFactor);
        f.open(t);
        // Column 2 is made 10000 wide before printing, which is the width the column bound in the
        // message is given for.
        f.book().setColumnWidth(2, 10000);
        const platform::BookData before = f.book().data();
        f.w->prn(1);
        // A refused factor prints nothing, shows exactly one message and leaves every width and
        // height as it was.
        QVERIFY(f.prints.empty());
        QCOMPARE(f.dialogs.messages(), QStringList{message});
        QCOMPARE(f.book().data().sheets[0].columnWidths, before.sheets[0].columnWidths);
        QCOMPARE(f.book().data().sheets[0].rowHeights, before.sheets[0].rowHeights);
    }

    void buttonsPreviewAndPrint() {
        Window f;
        TemplateBuilder t("1");
        t.layout("12", "40");
        f.open(t);
        // The two picture buttons' Click signals reach prn with indexes 0 and 1, in the order they
        // are pressed.
        emit f.w->xpcmdbutton1[0]->Click();
        emit f.w->xpcmdbutton1[1]->Click();
        QCOMPARE(f.prints.size(), std::size_t(2));
        QCOMPARE(f.prints[0].index, 0);
        QCOMPARE(f.prints[1].index, 1);
    }

    void failingPrinterBringsTheSizesBack() {
        Window f;
        TemplateBuilder t("1");
        t.layout("12", "40", "2", "1");
        f.open(t);
        f.book().setColumnWidth(1, 1000);
        f.w->setPrintAction(
            [](platform::Workbook&, int) { platform::raise(482, "Printer error: no printer"); });
        f.w->prn(1);
        QCOMPARE(f.dialogs.messages(), QStringList{"Printer error: no printer"});
        QCOMPARE(f.book().columnWidth(1), 1000);
    }

    void printSetupKeepsTheChoice() {
        Window f;
        TemplateBuilder t("1");
        t.layout("12", "40", "1", "1", "", "", "0");
        f.open(t);
        // Cancelling the page setup keeps the paper that the template opening set.
        f.dialogs.queuePageSetupCancel();
        f.w->xpcmdbutton2_Click();
        QCOMPARE(f.kept.page_setup.paper, 9);
        f.dialogs.queuePageSetup([](QPrinter& p) { p.setPageSize(QPageSize(QPageSize::A3)); });
        f.w->xpcmdbutton2_Click();
        // Choosing A3 stores paper 8 and leaves the page switch off, as the template's "0" set it.
        QCOMPARE(f.kept.page_setup.paper, 8);
        QVERIFY(!f.kept.page_setup.page_flag);
        // The print still resets its own members only.
        f.w->prn(0);
        QCOMPARE(f.book().pageSetup().paper, 8);
        // Another paper is the nearer of A3 and A4, as in every window.
        f.dialogs.queuePageSetup([](QPrinter& p) { p.setPageSize(QPageSize(QPageSize::Letter)); });
        f.w->xpcmdbutton2_Click();
        QCOMPARE(f.kept.page_setup.paper, 9);
        f.dialogs.queuePageSetup([](QPrinter& p) { p.setPageSize(QPageSize(QPageSize::Tabloid)); });
        f.w->xpcmdbutton2_Click();
        QCOMPARE(f.kept.page_setup.paper, 8);
    }

    void excelDialog() {
        Window f;
        // Box 1's "A:7" becomes the suggested file name "A_7", with the colon replaced.
        f.host.boxes[1] = "A:7";
        TemplateBuilder t("1");
        t.layout("12", "40");
        f.open(t);
        const QString file = f.host.path("out.xlsx");
        // Cancelling the save dialog writes no file and shows no message.
        f.dialogs.queueSaveFile(std::nullopt);
        f.w->xpcmdbutton3_Click();
        const auto& request = f.dialogs.log().last().file;
        QCOMPARE(request.fileName, QString("A_7"));
        QCOMPARE(request.defaultExt, QString("xlsx"));
        QVERIFY(request.confirmOverwrite);
        QVERIFY(!QFileInfo::exists(file));
        QVERIFY(f.dialogs.messages().isEmpty());

        f.dialogs.queueSaveFile(file);
        f.w->xpcmdbutton3_Click();
        QVERIFY(QFileInfo(file).size() > 0);
        QVERIFY(f.dialogs.messages().isEmpty());

        // A file that cannot be written says so.
        f.dialogs.queueSaveFile(f.host.path("no/such/folder/out.xlsx"));
        f.w->xpcmdbutton3_Click();
        QCOMPARE(f.dialogs.messages().size(), 1);
    }

    // A look at the window for a rounds template (set CUSTOM_REPORT_SHOT to a PNG path).
    void screenshot() {
        const QString shot = qEnvironmentVariable("CUSTOM_REPORT_SHOT");
        // The test is skipped unless the variable names a file to save the grabbed window to.
        if (shot.isEmpty()) QSKIP("CUSTOM_REPORT_SHOT is not set");
        Window f;
        TemplateBuilder t("3");
        t.layout("8", "14", "1", "1", "10", "");
        t.cell(1, 3, "Rounds test report")
            .cell(9, 1, "No.")
            .cell(9, 2, "Time")
            .cell(9, 3, "Ua")
            .cell(9, 4, "Hz");
        // The ff entries at row 10 have their cells filled by hand below, so the picture shows a
        // filled rounds row.
        t.add(Category::ff, "0", 10, 3, "Ua").add(Category::ff, "27", 10, 4, "Hz");
        f.open(t);
        f.book().setTextSRC(1, 10, 1, "1");
        f.book().setTextSRC(1, 10, 2, "09:30:00");
        f.book().setTextSRC(1, 10, 3, "230.5");
        f.book().setTextSRC(1, 10, 4, "50.0");
        f.w->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.w.get()));
        QVERIFY(f.w->grab().save(shot));
    }
};

QTEST_MAIN(GuiFrmBg1Print)
#include "gui_frm_bg1_print.moc"
