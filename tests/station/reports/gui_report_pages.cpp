// Every fixed report, as the default templates make it, prints on one page of its paper with
// every text of the page whole, and shows every text whole on screen. Texts are measured with
// the fonts the cells name, as the system resolves them.
#include "support/printed_lines.h"
#include "support/station_fixture.h"
#include "support/tool_output.h"

#include "platform/workbook/cell_paint.h"
#include "platform/workbook/workbook_printer.h"
#include "station/reports/frm_bg.h"

#include <QFontInfo>
#include <QLineEdit>
#include <QPaintEngine>
#include <QPainter>
#include <QRegularExpression>
#include <QTest>

#include <functional>
#include <memory>
#include <span>

using namespace station;
using namespace testing_support;

namespace {

// A paint device that keeps what is drawn as text: each line shown and its box.
class TextRecorder : public QPaintDevice {
  public:
    // The pieces drawn (a line comes in several where a font falls back for some letters).
    QString shown() const { return engine_.lines.join(QString()); }
    QRectF box() const { return engine_.box; }
    QPaintEngine* paintEngine() const override { return &engine_; }

  protected:
    int metric(PaintDeviceMetric m) const override {
        switch (m) {
        case PdmWidth:
        case PdmHeight:
            return 1 << 24;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return 96;
        case PdmDepth:
            return 32;
        case PdmDevicePixelRatioScaled:
            return int(devicePixelRatioFScale());
        default:
            return 1;
        }
    }

  private:
    struct Engine : QPaintEngine {
        Engine() : QPaintEngine(QPaintEngine::AllFeatures) {}
        bool begin(QPaintDevice*) override { return true; }
        bool end() override { return true; }
        void updateState(const QPaintEngineState&) override {}
        void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
        void drawTextItem(const QPointF& at, const QTextItem& item) override {
            lines << item.text();
            box |= QRectF(at.x(), at.y() - item.ascent(), item.width(), item.ascent() + item.descent());
        }
        Type type() const override { return User; }
        QStringList lines;
        QRectF box;
    };
    mutable Engine engine_;
};

struct Painted {
    QString shown; // what is drawn, every piece in order
    QRectF box;
};

// What the cell painter itself draws of a cell's text in the cell's box, nothing clipped.
Painted painted(const platform::CellStyle& style, const QString& text, const QRectF& cell, double unit) {
    TextRecorder device;
    QPainter p(&device);
    platform::paintCellText(p, style, text, cell, QRectF(-1e7, -1e7, 2e7, 2e7), unit);
    p.end();
    return {device.shown(), device.box()};
}

// Texts of the sheet that do not fit where the cell painter lets them run, or that run into
// each other: `unit` painter units per point, columnSize(c) the width of column c and rowSize(r)
// the height of row r in those units.
QStringList cutTexts(const platform::BookData& book, int sheetNo, int lastRow, int lastColumn, double unit,
                     const std::function<double(int)>& columnSize,
                     const std::function<double(int)>& rowSize) {
    const platform::Sheet& sheet = book.sheets.at(size_t(sheetNo - 1));
    std::vector<double> xs{0};
    for (int c = 1; c <= lastColumn; ++c)
        xs.push_back(xs.back() + columnSize(c));
    QStringList cut;
    QMap<int, QList<std::tuple<double, double, QString>>> boxes; // per row: left, right, text
    for (const auto& [key, cell] : sheet.cells) {
        const int r = platform::keyRow(key), c = platform::keyColumn(key);
        if (cell.text.isEmpty() || r > lastRow || c > lastColumn) continue;
        const platform::CellStyle& style = book.styles.at(cell.style);
        const auto empty = [&](int column) {
            const auto it = sheet.cells.find(platform::cellKey(r, column));
            return it == sheet.cells.end() || it->second.text.isEmpty();
        };
        const auto [left, right] = platform::textExtent(
            style, cell.text, unit, c, 1, lastColumn, empty, [&](int k) { return xs[size_t(k - 1)]; },
            [&](int k) { return xs[size_t(k)]; });
        // Where the painter puts the text; a number it marks "###" is not shown whole.
        const QRectF cellBox(xs[size_t(c - 1)], 0, xs[size_t(c)] - xs[size_t(c - 1)], rowSize(r));
        const Painted drawn = painted(style, cell.text, cellBox, unit);
        const QRectF box = drawn.box;
        const auto letters = [](QString t) { return t.remove(QRegularExpression(QStringLiteral("\\s"))); };
        const bool whole = letters(drawn.shown) == letters(cell.text);
        const bool fitsAcross = box.left() >= left - 0.01 && box.right() <= right + 0.01;
        const bool fitsDown = box.top() >= -0.01 && box.bottom() <= rowSize(r) + 0.01;
        if (!whole || !fitsAcross || !fitsDown)
            cut << QStringLiteral("(%1,%2) \"%3\"").arg(r).arg(c).arg(cell.text);
        boxes[r].append({box.left(), box.right(), cell.text});
    }
    for (auto& row : boxes) {
        std::sort(row.begin(), row.end());
        for (qsizetype i = 1; i < row.size(); ++i)
            if (std::get<0>(row[i]) < std::get<1>(row[i - 1]) - 0.01)
                cut << QStringLiteral("\"%1\" runs into \"%2\"")
                           .arg(std::get<2>(row[i - 1]), std::get<2>(row[i]));
    }
    return cut;
}

// The texts of a paper that are cut or run into each other there; the printed range's last row
// and column come back too.
QStringList cutOnPaper(const platform::Workbook& b, int& lastRow, int& lastColumn) {
    const platform::Sheet& sheet = b.data().sheets.at(size_t(b.sheet() - 1));
    const auto area = platform::parseRangeText(b.pageSetup().print_area);
    lastRow = area ? area->row2 : sheet.lastRow > 0 ? sheet.lastRow : platform::usedLastRow(sheet);
    lastColumn = area                   ? area->column2
                 : sheet.lastColumn > 0 ? sheet.lastColumn
                                        : platform::usedLastColumn(sheet);
    const double scale =
        b.pageSetup().page_measure > 0 && b.pageSetup().page_measure < 1 ? b.pageSetup().page_measure : 1.0;
    return cutTexts(
        b.data(), b.sheet(), lastRow, lastColumn, scale,
        [&](int c) { return platform::columnWidthPixels(platform::columnWidthOf(sheet, c)) * 0.75 * scale; },
        [&](int r) { return platform::rowHeightOf(sheet, r) / 20.0 * scale; });
}

// A full record as the report window reads it: the record boxes, the static results and the
// transient results, with realistic values or the longest ones a station writes.
void fillRecord(MainWindowFixture& main, bool longest) {
    main.state.report_title = longest ? QStringLiteral("Generator Test Station 7 - Bay 12")
                                      : QStringLiteral("Generator Test Station 7");
    const std::pair<int, const char*> realistic[] = {{TypeBox, "TFW-400-4"},
                                                     {NumberBox, "A1001/7"},
                                                     {RatedVoltageBox, "400"},
                                                     {RatedFrequencyBox, "50"},
                                                     {MotiveMotorBox, "WD615.50"},
                                                     {RegulatingMachineBox, "SX460"},
                                                     {GeneratorBox, "MP-400"},
                                                     {ExcitationWayBox, "brushless"},
                                                     {PfBox, "0.8"},
                                                     {TemperatureBox, "25.5"},
                                                     {HumidityBox, "65"},
                                                     {PressureBox, "101.3"},
                                                     {TesterBox, "li ming"},
                                                     {CheckerBox, "wang fang"}};
    const std::pair<int, const char*> widest[] = {{TypeBox, "GF-500-4F"},
                                                  {NumberBox, "M-6120/26"},
                                                  {RatedVoltageBox, "10500"},
                                                  {RatedFrequencyBox, "400"},
                                                  {MotiveMotorBox, "WD615.50-M612"},
                                                  {RegulatingMachineBox, "SX460-AVR"},
                                                  {GeneratorBox, "TFW-400-1F"},
                                                  {ExcitationWayBox, "brushless"},
                                                  {PfBox, "0.80"},
                                                  {TemperatureBox, "-25.5"},
                                                  {HumidityBox, "100.0"},
                                                  {PressureBox, "100.99"},
                                                  {TesterBox, "Ouyang Ming"},
                                                  {CheckerBox, "Zhuge Liang"}};
    for (const auto& [box, text] : longest ? std::span(widest) : std::span(realistic))
        main.frm->Text2[size_t(box)]->setText(QString::fromLatin1(text));
    // Results as wide as the readers write them, for the tables of the performance reports.
    platform::Workbook& statics = main.frm->book(3);
    for (int sheet = 1; sheet <= statics.sheetCount(); ++sheet)
        for (int row = 1; row <= 13; ++row)
            for (int column : {2, 4, 6})
                statics.setTextSRC(sheet, row, column, QStringLiteral("577.35"));
    platform::Workbook& curves = main.frm->book(0);
    for (int sheet = 1; sheet <= std::min(6, curves.sheetCount()); ++sheet) {
        curves.setTextSRC(sheet, 13, 2,
                          longest ? QStringLiteral("δu%: -35.25  ") : QStringLiteral("δu%: -12.34"));
        curves.setTextSRC(sheet, 13, 8, longest ? QStringLiteral("12.25s") : QStringLiteral("1.25"));
    }
}

// A rounds row and a factory row as wide as their calls write them for a 500 kW set.
void fillRows(frm_bg& w, int kind) {
    platform::Workbook& b = w.book();
    if (kind == RoundsTestReport) {
        w.bg_result(QStringLiteral(",Timeout!"));
        w.bg_result(QStringLiteral(",Failed!"));
        const char* values[] = {"23:59:59", "577.35",  "577.35",  "577.35", "577.35", "721.688",
                                "721.688",  "721.688", "721.688", "500.00", "0.800",  "50.00"};
        for (int k = 0; k < 12; ++k)
            b.setText(12, 2 + k, QString::fromLatin1(values[k]));
    }
    if (kind == FactoryRecordReport) {
        b.setText(12, 1, QStringLiteral("23:59:59"));
        for (int c : {3, 5, 7, 16})
            b.setText(12, c, QStringLiteral("577.35"));
        for (int c : {9, 11, 13})
            b.setText(12, c, QStringLiteral("721.688"));
        b.setText(12, 15, QStringLiteral("1250.00"));
    }
}

// The report window of a kind and phase, opened on a record that `fill` writes first.
struct OpenReport {
    ScriptedDialogs dialogs;
    MainWindowFixture main;
    std::unique_ptr<frm_bg> w;
    OpenReport(int kind, qint16 phase3, const std::function<void(MainWindowFixture&)>& fill) {
        fill(main);
        main.state.report_kind = kind;
        main.state.phase3 = phase3;
        w = std::make_unique<frm_bg>(*main.frm);
        w->setScreenTwips(1280 * 15, 1024 * 15);
        w->Form_Activate();
    }
};

} // namespace

class GuiReportPages : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() {
        // The cells name Arial: it must come out as a font of the same widths.
        QCOMPARE(QFontInfo(QFont(QStringLiteral("Arial"))).family(), QStringLiteral("Liberation Sans"));
    }

    void reportsFitOnePageWithEveryTextWhole_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<qint16>("phase3");
        for (const auto& [kind, name] : {std::pair{RoundsTestReport, "rounds"},
                                         {Performance97Report, "97"},
                                         {FactoryRecordReport, "factory"},
                                         {Performance90Report, "90"}}) {
            QTest::addRow("%s, three phase", name) << int(kind) << qint16(-1);
            QTest::addRow("%s, one phase", name) << int(kind) << qint16(0);
        }
    }
    void reportsFitOnePageWithEveryTextWhole() {
        QFETCH(int, kind);
        QFETCH(qint16, phase3);
        OpenReport report(kind, phase3, [](MainWindowFixture& main) { fillRecord(main, false); });
        frm_bg& w = *report.w;
        if (kind == RoundsTestReport) w.bg_result(QStringLiteral(",Timeout!"));
        QTemporaryDir dir;
        const QString pdf = dir.filePath("report.pdf");
        QStringList onPaper;
        int lastRow = 0, lastColumn = 0;
        frm_bg::PrintTarget target;
        target.print = [&](platform::Workbook& b) {
            platform::WorkbookPrinter(b).printToPdf(pdf);
            onPaper = cutOnPaper(b, lastRow, lastColumn);
        };
        w.setPrintTarget(target);
        w.xpcmdbutton1_Click(1);
        QVERIFY(QFile::exists(pdf));

        QStringList problems;
        const QString pages =
            toolOutput("pdfinfo", {pdf}).section(QRegularExpression("Pages:\\s+"), 1).section('\n', 0, 0);
        if (pages != QLatin1String("1")) problems << "pages: " + pages;
        if (!onPaper.isEmpty()) problems << "on paper: " + onPaper.join(", ");
        // What the page shows: every text of the sheet whole, none cut at the paper's edge.
        const QString text = toolOutput("pdftotext", {"-raw", "-l", "1", pdf, "-"});
        const platform::Sheet& sheet = w.book().data().sheets.at(size_t(w.book().sheet() - 1));
        for (const auto& [key, cell] : sheet.cells) {
            if (platform::keyRow(key) > lastRow || platform::keyColumn(key) > lastColumn) continue;
            // A text broken into lines comes back a line at a time.
            const bool wrapped = w.book().data().styles.at(cell.style).wrapText;
            const QStringList parts =
                wrapped ? cell.text.split(' ', Qt::SkipEmptyParts) : QStringList{cell.text.trimmed()};
            for (const QString& part : parts)
                if (!part.isEmpty() && !text.contains(part)) problems << "not on page 1: " + cell.text;
        }
        // On screen, at the widths the window shows.
        const QStringList onScreen = cutTexts(
            w.book().data(), w.book().sheet(), lastRow, lastColumn, 96.0 / 72.0,
            [&](int c) { return platform::columnWidthPixels(platform::columnWidthOf(sheet, c)); },
            [&](int r) { return platform::rowHeightPixels(platform::rowHeightOf(sheet, r)); });
        if (!onScreen.isEmpty()) problems << "on screen: " + onScreen.join(", ");
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join("\n")));
    }

    // Printed from a full record, every report kind keeps its lines off its texts, on one page:
    // the lines belong to the value tables, and a text that spans cells stands in one box.
    void printedLinesKeepOffTexts_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<qint16>("phase3");
        QTest::addColumn<bool>("longest");
        for (const auto& [kind, name] : {std::pair{RoundsTestReport, "rounds"},
                                         {Performance97Report, "97"},
                                         {FactoryRecordReport, "factory"},
                                         {Performance90Report, "90"}})
            for (const bool longest : {false, true}) {
                const char* values = longest ? "longest" : "realistic";
                QTest::addRow("%s, three phase, %s", name, values) << int(kind) << qint16(-1) << longest;
                QTest::addRow("%s, one phase, %s", name, values) << int(kind) << qint16(0) << longest;
            }
    }
    void printedLinesKeepOffTexts() {
        QFETCH(int, kind);
        QFETCH(qint16, phase3);
        QFETCH(bool, longest);
        OpenReport report(kind, phase3, [longest](MainWindowFixture& main) { fillRecord(main, longest); });
        frm_bg& w = *report.w;
        fillRows(w, kind);
        QTemporaryDir dir;
        PrintedLines printed;
        int pages = 0;
        frm_bg::PrintTarget target;
        QStringList cut;
        target.print = [&](platform::Workbook& b) {
            printed = linesThroughTexts(b, dir.path());
            pages = platform::WorkbookPrinter(b).pageCount();
            int lastRow = 0, lastColumn = 0;
            cut = cutOnPaper(b, lastRow, lastColumn);
        };
        w.setPrintTarget(target);
        w.xpcmdbutton1_Click(1);
        QVERIFY(printed.rendered);
        QCOMPARE(pages, 1);
        QVERIFY2(printed.crossed.isEmpty(), qPrintable(printed.where()));
        // Each label and its value read as one piece.
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(", ")));
    }

    // A value of the record carries one label in every report where it stands, beside it on
    // its left.
    void sameValueSameLabelInEveryReport() {
        QMap<int, QMap<QString, QStringList>> labels; // record box -> label -> where
        for (const int kind :
             {RoundsTestReport, Performance97Report, FactoryRecordReport, Performance90Report})
            for (const qint16 phase3 : {qint16(-1), qint16(0)}) {
                OpenReport report(kind, phase3, [](MainWindowFixture& main) {
                    for (int box = 0; box < 17; ++box)
                        main.frm->Text2[size_t(box)]->setText(QStringLiteral("box%1#").arg(box));
                });
                frm_bg& w = *report.w;
                const platform::Sheet& sheet = w.book().data().sheets.at(size_t(w.book().sheet() - 1));
                for (const auto& [key, cell] : sheet.cells) {
                    const QRegularExpressionMatch m = QRegularExpression("^box(\\d+)#").match(cell.text);
                    if (!m.hasMatch()) continue;
                    const int row = platform::keyRow(key);
                    QString label;
                    for (int c = platform::keyColumn(key) - 1; c >= 1 && label.isEmpty(); --c)
                        label = w.book().text(row, c).trimmed();
                    labels[m.captured(1).toInt()][label] << QStringLiteral("kind %1 phase %2 (%3,%4)")
                                                                .arg(kind)
                                                                .arg(phase3)
                                                                .arg(row)
                                                                .arg(platform::keyColumn(key));
                }
            }
        QVERIFY(labels.contains(RatedFrequencyBox) && labels.contains(ExcitationWayBox));
        QStringList differing;
        for (auto it = labels.cbegin(); it != labels.cend(); ++it)
            if (it->size() > 1) {
                QStringList wordings;
                for (auto l = it->cbegin(); l != it->cend(); ++l)
                    wordings << QStringLiteral("\"%1\" at %2").arg(l.key(), l->join(", "));
                differing << QStringLiteral("box %1: %2").arg(it.key()).arg(wordings.join("; "));
            }
        QVERIFY2(differing.isEmpty(), qPrintable(differing.join("\n")));
    }
};

QTEST_MAIN(GuiReportPages)
#include "gui_report_pages.moc"
