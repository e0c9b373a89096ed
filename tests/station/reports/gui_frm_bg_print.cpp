// The report window's button bar: print and preview with each kind's factors,
// borders and footer, the sizes given back on every way out, print set-up, the
// Excel export and saving the report as its template.
#include "../main/logo_wmf.h"
#include "support/page_pixels.h"
#include "support/station_fixture.h"
#include "support/tool_output.h"

#include "platform/runtime/errors.h"
#include "platform/workbook/workbook_printer.h"
#include "platform/workbook/workbook_view.h"
#include "station/reports/frm_bg.h"

#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPrinter>
#include <QTest>

using namespace station;
using namespace testing_support;

namespace {

// What the window hands to the printer: the sizes and the page set-up at that moment.
struct Seen {
    std::vector<int> widths;  // columns 1-19
    std::vector<int> heights; // rows 1-24
    platform::PageSetup setup;
    bool preview = false;
};

std::vector<int> widthsOf(platform::Workbook& b) {
    std::vector<int> w;
    for (int c = 1; c <= 19; ++c)
        w.push_back(b.columnWidth(c));
    return w;
}
std::vector<int> heightsOf(platform::Workbook& b) {
    std::vector<int> h;
    for (int r = 1; r <= 24; ++r)
        h.push_back(b.rowHeight(r));
    return h;
}

struct Station {
    ScriptedDialogs dialogs;
    MainWindowFixture main;
    std::unique_ptr<frm_bg> w;
    std::vector<Seen> seen;
    QString pdf; // when set, every print also goes to this file
    bool failPrint = false;

    explicit Station(int kind, qint16 phase3 = -1, bool withLogo = false) {
        main.state.report_title = QStringLiteral("Station 7");
        main.frm->Text2[NumberBox]->setText("A1001/7");
        main.frm->Text2[TesterBox]->setText("li");
        main.frm->Text2[CheckerBox]->setText("wang & co");
        if (withLogo) {
            QFile f(main.folder.filePath("logo.wmf"));
            if (f.open(QIODevice::WriteOnly)) f.write(logoWmf());
        }
        main.state.report_kind = kind;
        main.state.phase3 = phase3;
        w = std::make_unique<frm_bg>(*main.frm);
        w->setScreenTwips(1280 * 15, 1024 * 15);
        w->Form_Activate();
        frm_bg::PrintTarget target;
        auto record = [this](platform::Workbook& b, bool preview) {
            seen.push_back({widthsOf(b), heightsOf(b), b.pageSetup(), preview});
            if (failPrint) platform::raise(482, "Printer error");
            if (!pdf.isEmpty()) platform::WorkbookPrinter(b).printToPdf(pdf);
        };
        target.print = [record](platform::Workbook& b) { record(b, false); };
        target.preview = [record](platform::Workbook& b, QWidget*) { record(b, true); };
        w->setPrintTarget(target);
    }
    platform::Workbook& book() { return w->book(); }
};

} // namespace

class GuiFrmBgPrint : public QObject {
    Q_OBJECT
  private slots:
    // Each kind and phase prints with its column and row factors and gets every width
    // and height back exactly, also where the rounded way back would miss (0.98).
    void factorsAndSizesComeBack_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<qint16>("phase3");
        QTest::addColumn<double>("columnFactor");
        QTest::addColumn<int>("lastColumn");
        QTest::addColumn<double>("rowFactor");
        QTest::addColumn<int>("lastRow");
        QTest::newRow("rounds, three") << 0 << qint16(-1) << 1.0 << 18 << 1.0 << 0;
        QTest::newRow("rounds, one") << 0 << qint16(0) << 1.15 << 18 << 1.0 << 0;
        QTest::newRow("97, three") << 1 << qint16(-1) << 0.98 << 19 << 1.0 << 24;
        QTest::newRow("97, one") << 1 << qint16(0) << 0.98 << 19 << 1.0 << 24;
        QTest::newRow("factory, three") << 2 << qint16(-1) << 1.0 << 19 << 1.4 << 23;
        QTest::newRow("factory, one") << 2 << qint16(0) << 1.35 << 19 << 1.4 << 23;
        QTest::newRow("90, three") << 7 << qint16(-1) << 0.98 << 19 << 1.0 << 24;
        QTest::newRow("90, one") << 7 << qint16(0) << 0.98 << 19 << 1.0 << 24;
    }
    void factorsAndSizesComeBack() {
        QFETCH(int, kind);
        QFETCH(qint16, phase3);
        QFETCH(double, columnFactor);
        QFETCH(int, lastColumn);
        QFETCH(double, rowFactor);
        QFETCH(int, lastRow);
        Station s(kind, phase3);
        // Widths whose product with 0.98 ends in a half: 25 and 75.
        s.book().setColumnWidth(1, 25);
        s.book().setColumnWidth(2, 75);
        s.book().setColumnWidth(3, 1401);
        s.book().setRowHeight(5, 333);
        const std::vector<int> widths = widthsOf(s.book()), heights = heightsOf(s.book());
        for (int index : {0, 1}) {
            s.seen.clear();
            s.w->xpcmdbutton1_Click(index);
            QCOMPARE(s.seen.size(), std::size_t(1));
            const Seen& p = s.seen[0];
            QCOMPARE(p.preview, index == 0);
            for (int c = 0; c < 19; ++c) {
                const double f = c < lastColumn ? columnFactor : 1.0;
                QCOMPARE(p.widths[std::size_t(c)], int(std::nearbyint(widths[std::size_t(c)] * f)));
            }
            for (int r = 0; r < 23; ++r) {
                const double f = r < lastRow ? rowFactor : 1.0;
                // The rounds report hides its next free row, 12, while printing.
                const int expected =
                    kind == 0 && r == 11 ? 0 : int(std::nearbyint(heights[std::size_t(r)] * f));
                QCOMPARE(p.heights[std::size_t(r)], expected);
            }
            QCOMPARE(widthsOf(s.book()), widths);
            QCOMPARE(heightsOf(s.book()), heights);
            QCOMPARE(p.setup.header, QString());
            QCOMPARE(p.setup.page_measure, 1.0);
            QCOMPARE(p.setup.footer,
                     kind == 0
                         ? QString("test person:li              checker:wang && co              examiner:"
                                   "                       signature:")
                         : QString());
            // The 97 and 90 reports print with switch c off; the record keeps it on after.
            QCOMPARE(p.setup.page_switch_c, !(kind == 1 || kind == 7) && index == 1);
            QVERIFY(s.w->pageSetup().page_switch_c);
        }
        QVERIFY(s.dialogs.service.messages().isEmpty());
    }

    // The first print after opening, of every kind, has its value tables' lines on paper, also
    // when the report lost its own lines (the print adds them there, and nowhere else), and
    // printing leaves every cell of the sheet as it was.
    void printedTableHasLines_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<bool>("bare");
        QTest::addColumn<int>("lines"); // ruled rows: the edges of the value tables' rows
        for (const bool bare : {false, true}) {
            const char* lines = bare ? ", without lines of its own" : "";
            // Row 12, hidden while printing, shares its edges with row 11.
            QTest::addRow("rounds%s", lines) << 0 << bare << 13;
            QTest::addRow("97%s", lines) << 1 << bare << 14;
            QTest::addRow("factory%s", lines) << 2 << bare << 14;
            QTest::addRow("90%s", lines) << 7 << bare << 14;
        }
    }
    void printedTableHasLines() {
        QFETCH(int, kind);
        QFETCH(bool, bare);
        QFETCH(int, lines);
        Station s(kind);
        if (bare) {
            platform::BookData data = s.book().data();
            for (platform::CellStyle& style : data.styles)
                style.left = style.right = style.top = style.bottom = platform::BorderLine{};
            s.book().replaceData(std::move(data));
        }
        QTemporaryDir dir;
        s.pdf = dir.filePath("report.pdf");
        const platform::BookData before = s.book().data();
        s.w->xpcmdbutton1_Click(1);
        const QImage page = renderPage(s.pdf);
        QVERIFY(!page.isNull());
        const int ruled = ruledLines(page, true, 250);
        QVERIFY2(ruled == lines, qPrintable(QString::number(ruled)));
        QVERIFY2(ruledLines(page, false, 150) >= 10,
                 qPrintable(QString::number(ruledLines(page, false, 150))));
        const platform::BookData& after = s.book().data();
        const platform::Sheet &was = before.sheets[0], &is = after.sheets[0];
        QCOMPARE(is.cells.size(), was.cells.size());
        for (const auto& [key, cell] : was.cells) {
            const auto it = is.cells.find(key);
            QVERIFY(it != is.cells.end());
            QCOMPARE(it->second.text, cell.text);
            QCOMPARE(after.styles[it->second.style], before.styles[cell.style]);
        }
        QCOMPARE(is.rowHeights, was.rowHeights);
    }

    // A print that fails says why and still gives the sizes back.
    void failedPrintRestoresAndSays() {
        Station s(FactoryRecordReport, 0);
        s.failPrint = true;
        const std::vector<int> widths = widthsOf(s.book()), heights = heightsOf(s.book());
        s.dialogs.service.queueAnswer(platform::MsgAnswer::OK);
        s.w->xpcmdbutton1_Click(1);
        QCOMPARE(s.dialogs.service.messages(), QStringList{"Printer error"});
        QCOMPARE(widthsOf(s.book()), widths);
        QCOMPARE(heightsOf(s.book()), heights);
    }

    // The printed page carries the rounds report's footer.
    void printedPageHasTheFooter() {
        Station s(RoundsTestReport);
        QTemporaryDir dir;
        s.pdf = dir.filePath("report.pdf");
        s.w->xpcmdbutton1_Click(1);
        const QString text = toolOutput("pdftotext", {"-layout", s.pdf, "-"});
        QVERIFY2(
            text.contains(QRegularExpression("test person:li +checker:wang & co +examiner: +signature:")),
            qPrintable(text));
        QVERIFY2(text.contains("Station 7"), qPrintable(text));
    }

    // Print set-up: the dialog's paper stays in the window's page set-up; Cancel is silent.
    void printSetupKeepsTheDialogsChoice() {
        Station s(Performance97Report);
        s.dialogs.service.queuePageSetupCancel();
        s.w->xpcmdbutton2_Click();
        QCOMPARE(s.w->pageSetup().paper, 9);
        s.dialogs.service.queuePageSetup([](QPrinter& p) { p.setPageSize(QPageSize(QPageSize::A3)); });
        s.w->xpcmdbutton2_Click();
        QCOMPARE(s.w->pageSetup().paper, 8);
        s.w->xpcmdbutton1_Click(1);
        QCOMPARE(s.seen.back().setup.paper, 8);
        // Another paper is the nearer of A3 and A4, as in every window: Letter leaves A3.
        s.dialogs.service.queuePageSetup([](QPrinter& p) { p.setPageSize(QPageSize(QPageSize::Letter)); });
        s.w->xpcmdbutton2_Click();
        QCOMPARE(s.w->pageSetup().paper, 9);
        s.dialogs.service.queuePageSetup([](QPrinter& p) { p.setPageSize(QPageSize(QPageSize::Tabloid)); });
        s.w->xpcmdbutton2_Click();
        QCOMPARE(s.w->pageSetup().paper, 8);
        QVERIFY(s.dialogs.service.messages().isEmpty());
    }

    // "Save as(EXCEL)": an .xlsx named after the generator with the report's cells; Cancel
    // writes nothing and says nothing; a write that fails is reported.
    void excelExport() {
        Station s(FactoryRecordReport);
        QTemporaryDir dir;
        s.book().setText(12, 3, "401.25");
        const QString path = dir.filePath("report.xlsx");
        s.dialogs.service.queueSaveFile(path);
        s.w->xpcmdbutton3_Click();
        const auto& asked = s.dialogs.service.log().back();
        QCOMPARE(asked.kind, platform::ScriptedDialogService::Kind::SaveFile);
        QCOMPARE(asked.file.fileName, QString("A1001_7"));
        QCOMPARE(asked.file.defaultExt, QString("xlsx"));
        QVERIFY(asked.file.confirmOverwrite);
        const QString strings = toolOutput("unzip", {"-p", path, "xl/sharedStrings.xml"});
        QVERIFY2(strings.contains("Station 7") && strings.contains("Ua(V)"), qPrintable(strings));
        const QString sheet = toolOutput("unzip", {"-p", path, "xl/worksheets/sheet1.xml"});
        QVERIFY2(sheet.contains("<c r=\"C12\"") && sheet.contains("401.25"), qPrintable(sheet));
        QVERIFY(s.dialogs.service.messages().isEmpty());

        s.dialogs.service.queueSaveFile(std::nullopt);
        s.w->xpcmdbutton3_Click();
        QVERIFY(s.dialogs.service.messages().isEmpty());

        s.dialogs.service.queueSaveFile(dir.filePath("missing/report.xlsx"));
        s.dialogs.service.queueAnswer(platform::MsgAnswer::OK);
        s.w->xpcmdbutton3_Click();
        QCOMPARE(s.dialogs.service.messages().size(), 1);
        QVERIFY2(s.dialogs.service.messages()[0].contains("was not written"),
                 qPrintable(s.dialogs.service.messages()[0]));
        QVERIFY(!QFileInfo::exists(dir.filePath("missing/report.xlsx")));
    }

    // "Save model": asks first; OK writes the report over the kind's template of the
    // phase, without the logo the window placed; Cancel writes nothing.
    void saveModel_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<qint16>("phase3");
        QTest::addColumn<QString>("file");
        QTest::newRow("rounds, one") << 0 << qint16(0) << "qxj1.vts";
        QTest::newRow("90, three") << 7 << qint16(-1) << "x.vts";
    }
    void saveModel() {
        QFETCH(int, kind);
        QFETCH(qint16, phase3);
        QFETCH(QString, file);
        Station s(kind, phase3, true);
        QVERIFY(s.w->logoId() > 0);
        const QString path = s.main.folder.filePath(file);
        s.book().setText(40, 2, "adjusted");
        s.dialogs.service.queueAnswer(platform::MsgAnswer::Cancel);
        s.w->xpcmdbutton9_Click();
        platform::Workbook stored;
        stored.readFile(path);
        QCOMPARE(stored.text(40, 2), QString());
        const auto& asked = s.dialogs.service.log().back();
        QCOMPARE(asked.text, QString("Are you sure to save this model?"));
        QCOMPARE(asked.title, QString("Prompt"));
        QCOMPARE(asked.buttons, platform::MsgButtons::OKCancel);

        s.dialogs.service.queueAnswer(platform::MsgAnswer::OK);
        s.w->xpcmdbutton9_Click();
        stored.readFile(path);
        QCOMPARE(stored.text(40, 2), QString("adjusted"));
        QCOMPARE(stored.pictures(stored.sheet()).size(), std::size_t(0));
        QCOMPARE(s.book().pictures(s.book().sheet()).size(), std::size_t(1)); // still on screen
        QCOMPARE(s.dialogs.service.messages().size(), 2);                     // the two questions only
    }
};

QTEST_MAIN(GuiFrmBgPrint)
#include "gui_frm_bg_print.moc"
