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

// A full record as the report window reads it: the record boxes, the static results and the
// transient results, with realistic values or with the larger ones of big sets and long record
// texts (30 characters, Chinese ones too).
void fillRecord(MainWindowFixture& main, bool larger) {
    main.state.report_title = larger ? QStringLiteral("Generator Test Station 7 - Bay 12")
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
    const std::pair<int, const char*> big[] = {{TypeBox, "GX-HC634K/15-1500KVA-400V-50Hz"},
                                               {NumberBox, "GX2026-12-15-0001/A7-1500-HC634"},
                                               {RatedVoltageBox, "13800"},
                                               {RatedFrequencyBox, "400"},
                                               {MotiveMotorBox, "WD615.50-M612-KTA50-G3-1500kVA"},
                                               {RegulatingMachineBox, "SX460-AVR/MX341-MX321-DVR2000"},
                                               {GeneratorBox, "TFW-1500-4F/HC634K-IP23-H-600"},
                                               {ExcitationWayBox, "无刷自励恒压式励磁系统(带PMG)"},
                                               {PfBox, "0.80"},
                                               {TemperatureBox, "-25.5"},
                                               {HumidityBox, "100.0"},
                                               {PressureBox, "100.99"},
                                               {TesterBox, "欧阳明远司马长风葛"},
                                               {CheckerBox, "诸葛孔明上官婉儿慕容"}};
    for (const auto& [box, text] : larger ? std::span(big) : std::span(realistic))
        main.frm->Text2[size_t(box)]->setText(QString::fromUtf8(text));
    // Results as wide as the readers write them, for the tables of the performance reports: a
    // 1500 kVA set at 400 V draws 2165 A, a 10.5 kV or 13.8 kV set, a 400 Hz one, a set that
    // takes power back.
    const char* larges[] = {"-12345.67", "2165.063", "13800.0", "1208.125",
                            "-9999.90",  "1000.00",  "9999.999"};
    platform::Workbook& statics = main.frm->book(3);
    for (int sheet = 1; sheet <= statics.sheetCount(); ++sheet)
        for (int row = 1; row <= 13; ++row)
            for (int column : {2, 4, 6})
                statics.setTextSRC(sheet, row, column,
                                   larger ? QString::fromLatin1(larges[(row + column / 2 + sheet) % 7])
                                          : QStringLiteral("577.35"));
    platform::Workbook& curves = main.frm->book(0);
    for (int sheet = 1; sheet <= std::min(6, curves.sheetCount()); ++sheet) {
        curves.setTextSRC(sheet, 13, 2,
                          larger ? QStringLiteral("δu%: -35.25  ") : QStringLiteral("δu%: -12.34"));
        curves.setTextSRC(sheet, 13, 8, larger ? QStringLiteral("12.25s") : QStringLiteral("1.25"));
    }
}

// A rounds row and a factory row as wide as their calls write them, for a 500 kW set or for the
// larger ones.
void fillRows(frm_bg& w, int kind, bool larger) {
    platform::Workbook& b = w.book();
    if (kind == RoundsTestReport) {
        w.bg_result(QStringLiteral(",Timeout!"));
        w.bg_result(QStringLiteral(",Failed!"));
        const char* realistic[] = {"23:59:59", "577.35",  "577.35",  "577.35", "577.35", "721.688",
                                   "721.688",  "721.688", "721.688", "500.00", "0.800",  "50.00"};
        const char* big[] = {"23:59:59", "13800.0",  "10500.0",  "6300.00",   "13800.0", "2165.063",
                             "9999.999", "1208.125", "9999.999", "-12345.67", "-0.800",  "1000.00"};
        for (int k = 0; k < 12; ++k)
            b.setText(12, 2 + k, QString::fromLatin1(larger ? big[k] : realistic[k]));
        if (larger) {
            // The next row: a set that takes power back.
            b.setText(13, 2, QStringLiteral("00:00:01"));
            b.setText(13, 11, QStringLiteral("-668.20"));
        }
    }
    if (kind == FactoryRecordReport) {
        b.setText(12, 1, QStringLiteral("23:59:59"));
        for (int c : {3, 5, 7})
            b.setText(12, c, larger ? QStringLiteral("13800.0") : QStringLiteral("577.35"));
        b.setText(12, 16, larger ? QStringLiteral("1000.00") : QStringLiteral("50.00"));
        const char* currents[] = {"2165.063", "9999.999", "1208.125"};
        for (int k = 0; k < 3; ++k)
            b.setText(12, 9 + 2 * k, larger ? QString::fromLatin1(currents[k]) : QStringLiteral("721.688"));
        b.setText(12, 15, larger ? QStringLiteral("-12345.67") : QStringLiteral("1250.00"));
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
        const QStringList onScreen = cutCellTexts(
            w.book().data(), w.book().sheet(), lastRow, lastColumn, 96.0 / 72.0,
            [&](int c) { return platform::columnWidthPixels(platform::columnWidthOf(sheet, c)); },
            [&](int r) { return platform::rowHeightPixels(platform::rowHeightOf(sheet, r)); });
        if (!onScreen.isEmpty()) problems << "on screen: " + onScreen.join(", ");
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join("\n")));
    }

    // Printed twice in one opening of the window (print, then preview), from a full record with
    // realistic or larger values and texts, every report kind keeps on one page, with no line
    // through a text, every value and label whole in its own room, none over another and none
    // marked "###": the second print looks like the first.
    void printedPagesWholeOnEveryPrint_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<qint16>("phase3");
        QTest::addColumn<bool>("larger");
        for (const auto& [kind, name] : {std::pair{RoundsTestReport, "rounds"},
                                         {Performance97Report, "97"},
                                         {FactoryRecordReport, "factory"},
                                         {Performance90Report, "90"}})
            for (const bool larger : {false, true}) {
                const char* values = larger ? "larger" : "realistic";
                QTest::addRow("%s, three phase, %s", name, values) << int(kind) << qint16(-1) << larger;
                QTest::addRow("%s, one phase, %s", name, values) << int(kind) << qint16(0) << larger;
            }
    }
    void printedPagesWholeOnEveryPrint() {
        QFETCH(int, kind);
        QFETCH(qint16, phase3);
        QFETCH(bool, larger);
        OpenReport report(kind, phase3, [larger](MainWindowFixture& main) { fillRecord(main, larger); });
        frm_bg& w = *report.w;
        fillRows(w, kind, larger);
        QTemporaryDir dir;
        QStringList problems;
        int prints = 0;
        const auto check = [&](platform::Workbook& b) {
            const QString pass = QStringLiteral("print %1: ").arg(++prints);
            const PrintedLines printed = linesThroughTexts(b, dir.path());
            if (!printed.rendered) problems << pass + "not rendered";
            if (const int pages = platform::WorkbookPrinter(b).pageCount(); pages != 1)
                problems << pass + QStringLiteral("%1 pages").arg(pages);
            if (!printed.crossed.isEmpty()) problems << pass + printed.where();
            int lastRow = 0, lastColumn = 0;
            if (const QStringList cut = cutOnPaper(b, lastRow, lastColumn); !cut.isEmpty())
                problems << pass + "cut or covered: " + cut.join(", ");
            // The page itself holds every text of the printed rows that show.
            static const QRegularExpression blanks(QStringLiteral("\\s"));
            const QString text =
                toolOutput("pdftotext", {"-raw", "-l", "1", dir.filePath("page.pdf"), "-"}).remove(blanks);
            const platform::Sheet& sheet = b.data().sheets.at(size_t(b.sheet() - 1));
            for (const auto& [key, cell] : sheet.cells) {
                const int row = platform::keyRow(key);
                if (row <= lastRow && platform::keyColumn(key) <= lastColumn &&
                    platform::rowHeightOf(sheet, row) > 0 &&
                    !text.contains(QString(cell.text).remove(blanks)))
                    problems << pass + "not on the page: " + cell.text;
            }
        };
        frm_bg::PrintTarget target;
        target.print = check;
        target.preview = [&](platform::Workbook& b, QWidget*) { check(b); };
        w.setPrintTarget(target);
        w.xpcmdbutton1_Click(1);
        w.xpcmdbutton1_Click(0);
        QCOMPARE(prints, 2);
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join("\n")));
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
