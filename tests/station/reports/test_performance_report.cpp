// The 97 and 90 fills over a small static and curve book, and the regulation and
// fluctuation helpers.
#include "platform/runtime/number_format.h"
#include "platform/workbook/workbook.h"
#include "station/reports/performance_report.h"

#include <QTest>

using namespace station;

namespace {

// A static book of nine load steps; step 5 (100 %) carries a full table, the others
// only what each test adds.
struct Books {
    // The static book holds the load-step sheets, the curve book holds the transient texts, and
    // the report is the workbook the fills and Cal_TiaoZhengLv read from and write to.
    platform::Workbook st, curve, report;
    // These rated values are handed to ReportSources as pointers, so the code under test can write
    // fallback values back into them; the tests check these fields afterwards.
    float rated_u = 220.0f, rated_f = 50.0f;

    // Extra sheets go into both books so the fills can reach the step and curve sheets numbered
    // past 1.
    Books() {
        st.insertSheets(2, 8);
        curve.insertSheets(2, 7);
    }
    // A phase3 of -1 makes regulation average the A, B and C columns, and 0 makes it read A alone
    // (see regulation_data).
    ReportSources sources(qint16 phase3 = -1) {
        ReportSources s;
        s.boxes[TypeBox] = QStringLiteral("GF-50");
        s.boxes[NumberBox] = QStringLiteral("A1001");
        s.boxes[RatedVoltageBox] = QStringLiteral("400");
        s.boxes[RatedFrequencyBox] = QStringLiteral("50");
        s.boxes[F2Box] = QStringLiteral("50");
        s.boxes[PfBox] = QStringLiteral("0.8");
        s.boxes[TemperatureBox] = QStringLiteral("21");
        s.boxes[HumidityBox] = QStringLiteral("60");
        s.boxes[PressureBox] = QStringLiteral("101");
        s.boxes[TesterBox] = QStringLiteral("li");
        s.boxes[CheckerBox] = QStringLiteral("wang");
        s.report_title = QStringLiteral("Station 7");
        s.static_book = &st;
        s.curve_book = &curve;
        s.rated_u = &rated_u;
        s.rated_f = &rated_f;
        s.phase3 = phase3;
        // A fixed time, so the date and time cells of both reports compare exactly.
        s.now = QDateTime(QDate(2026, 3, 4), QTime(9, 5, 7));
        return s;
    }
    // Writes text into one static sheet, given as (row, column, text) triples; cells that are not
    // listed stay empty.
    void step(int sheet, std::initializer_list<std::tuple<int, int, const char*>> cells) {
        for (const auto& [r, c, t] : cells)
            st.setTextSRC(sheet, r, c, QString::fromUtf8(t));
    }
};

} // namespace

// Each slot builds its own Books, so no state carries over from one case to the next.
class TestPerformanceReport : public QObject {
    Q_OBJECT
  private slots:
    void regulation_data();
    void regulation();
    void regulationFallsBackToRatedValuesOnlyWhenARowHasAValue();
    void fluctuation_data();
    void fluctuation();
    void report97();
    void report90();
    void transientTexts();
    void emptyRatedFrequencyLeavesDeviationEmpty();
};

// Each row is placed in report row 22 of a fresh book (see regulation), and the result is
// formatted with at most two decimals.
void TestPerformanceReport::regulation_data() {
    QTest::addColumn<int>("quantity");
    QTest::addColumn<qint16>("phase3");
    QTest::addColumn<QStringList>("row"); // columns 3, 4, 5, 10
    QTest::addColumn<float>("ratedU");
    QTest::addColumn<QString>("f2");
    QTest::addColumn<QString>("expected"); // "###0.0#"
    const float u = 220.0f;
    // (231 + 229 + 230) / 3 = 230, and (230 - 220) / 220 * 100 = 4.545…, which formats as "4.55".
    QTest::newRow("three-phase mean") << 1 << qint16(-1) << QStringList{"231", "229", "230", ""} << u << ""
                                      << "4.55";
    // With phase3 at 0, only 231 counts: (231 - 220) / 220 * 100 = 5.0. The 100s in B and C are
    // ignored.
    QTest::newRow("one phase reads A only")
        << 1 << qint16(0) << QStringList{"231", "100", "100", ""} << u << ""
        << "5.0";
    // Blank B and C are read as 0, so the mean is 660 / 3 = 220, giving 0 deviation.
    QTest::newRow("blank B and C count 0") << 1 << qint16(-1) << QStringList{"660", "", "", ""} << u << ""
                                           << "0.0";
    // A cell of blanks counts as present and reads as 0, so (0 - 220) / 220 * 100 = -100.
    QTest::newRow("blanks only in A is a value") << 1 << qint16(0) << QStringList{"  ", "", "", ""} << u << ""
                                                 << "-100.0";
    // Only an empty A cell marks the row as having no voltage, so the result is 0.0 even with B
    // and C filled.
    QTest::newRow("empty A is no value") << 1 << qint16(-1) << QStringList{"", "231", "231", ""} << u << ""
                                         << "0.0";
    // The frequency in column 10 is compared with the F2 box: (50.5 - 50) / 50 * 100 = 1.0.
    QTest::newRow("frequency against F2") << 2 << qint16(-1) << QStringList{"", "", "", "50.5"} << u << "50"
                                          << "1.0";
    QTest::newRow("empty frequency") << 2 << qint16(-1) << QStringList{"", "", "", ""} << u << "50"
                                     << "0.0";
    // Quantities other than 1 (voltage) and 2 (frequency) yield 0.0, whatever the row holds.
    QTest::newRow("other quantity") << 3 << qint16(-1) << QStringList{"231", "229", "230", "50"} << u << "50"
                                    << "0.0";
}

void TestPerformanceReport::regulation() {
    QFETCH(int, quantity);
    QFETCH(qint16, phase3);
    QFETCH(QStringList, row);
    QFETCH(float, ratedU);
    QFETCH(QString, f2);
    QFETCH(QString, expected);
    Books b;
    b.rated_u = ratedU;
    ReportSources s = b.sources(phase3);
    s.boxes[F2Box] = f2;
    // Cal_TiaoZhengLv reads row 18 plus its index argument, so the index 4 used below maps to row
    // 22.
    const int r = 18 + 4;
    b.report.setText(r, 3, row[0]);
    b.report.setText(r, 4, row[1]);
    b.report.setText(r, 5, row[2]);
    b.report.setText(r, 10, row[3]);
    // "###0.0#" keeps one required and one optional decimal: 4.5454 becomes "4.55" and 5 becomes
    // "5.0".
    QCOMPARE(platform::formatSingle(Cal_TiaoZhengLv(b.report, quantity, 4, s), "###0.0#"), expected);
}

// With both rated values at 0, empty rows must return 0 and leave them untouched. Once row 18 has
// values, the fallback 220 V and 50 Hz are written back and used.
void TestPerformanceReport::regulationFallsBackToRatedValuesOnlyWhenARowHasAValue() {
    Books b;
    b.rated_u = 0.0f;
    b.rated_f = 0.0f;
    ReportSources s = b.sources();
    // Empty rows change nothing.
    QCOMPARE(Cal_TiaoZhengLv(b.report, 1, 0, s), 0.0f);
    QCOMPARE(Cal_TiaoZhengLv(b.report, 2, 0, s), 0.0f);
    QCOMPARE(b.rated_u, 0.0f);
    QCOMPARE(b.rated_f, 0.0f);
    b.report.setText(18, 3, "231");
    b.report.setText(18, 4, "229");
    b.report.setText(18, 5, "230");
    b.report.setText(18, 10, "51");
    // 230 against the fallback 220 gives 4.55; 51 against 50 gives 2.0 below.
    QCOMPARE(platform::formatSingle(Cal_TiaoZhengLv(b.report, 1, 0, s), "###0.0#"), QString("4.55"));
    QCOMPARE(platform::formatSingle(Cal_TiaoZhengLv(b.report, 2, 0, s), "###0.0#"), QString("2.0"));
    QCOMPARE(b.rated_u, 220.0f);
    QCOMPARE(b.rated_f, 50.0f);
}

void TestPerformanceReport::fluctuation_data() {
    QTest::addColumn<float>("min");
    QTest::addColumn<float>("max");
    QTest::addColumn<QString>("expected");
    // (405 - 395) / (405 + 395) * 100 = 10 / 800 * 100 = 1.25.
    QTest::newRow("405/395") << 395.0f << 405.0f << "1.25";
    QTest::newRow("equal") << 400.0f << 400.0f << "0.0";
    // A maximum below the minimum gives 0.0, like the equal and empty cases.
    QTest::newRow("max below min") << 405.0f << 395.0f << "0.0";
    QTest::newRow("empty step") << 0.0f << 0.0f << "0.0";
}

void TestPerformanceReport::fluctuation() {
    QFETCH(float, min);
    QFETCH(float, max);
    QFETCH(QString, expected);
    QCOMPARE(platform::formatSingle(bodonglv(min, max), "###0.0#"), expected);
}

// Static sheet 5 fills report row 24 and sheet 1 fills row 20. Rows 29 and 30 carry the extremes
// across all steps.
void TestPerformanceReport::report97() {
    Books b;
    // 100 % step full; 0 % step with a frequency of 50.50; step 2 with a bigger fluctuation.
    b.step(5, {{1, 2, "401"},
               {1, 4, "402"},
               {1, 6, "403"},
               {2, 2, "72.1"},
               {2, 4, "72.2"},
               {2, 6, "72.3"},
               {3, 2, "40.0"},
               {3, 4, "0.80"},
               {3, 6, "49.90"},
               {5, 6, "0.5"},
               {6, 6, "0.25"},
               {8, 4, "5.1"},
               {9, 4, "5.2"},
               {10, 4, "4.1"},
               {11, 4, "4.2"},
               {13, 6, "1.30"}});
    // Sheet 1 gives the 0 % row its frequency, a larger fluctuation of 0.7 and a cell-13 value of
    // 0.9. The summaries take 0.70 and 1.30 (from sheet 5) as their maxima.
    b.step(1, {{3, 6, "50.50"}, {5, 6, "0.7"}, {13, 6, "0.9"}});
    ReportSources s = b.sources();
    // With thd_u at 0, cell (29, 17) reads "0.00%".
    s.thd_u = 0.0f;
    b.report.setText(20, 12, "stale"); // overwritten by the empty static cell
    fill97(b.report, s);
    const auto& r = b.report;
    // Cells that are empty on the static sheet, such as (24, 14), (24, 17) and (20, 12), stay
    // empty in the report. (30, 11) is the 0 % step's 50.50 against the rated 50: (50.50 - 50) /
    // 50 * 100 = 1.00.
    const std::tuple<int, int, const char*> cells[] = {
        {2, 1, "Station 7"},
        {5, 3, "GF-50"},
        {5, 5, "A1001"},
        {8, 3, "GF-50"},
        {8, 5, "A1001"},
        {6, 3, "50"},
        {6, 5, "400"},
        {5, 13, "0.8"},
        {10, 7, "21℃"},
        {10, 3, "60%"},
        {10, 11, "101kPa"},
        {3, 14, "2026-03-04"},
        {3, 18, "09:05:07"},
        {36, 7, "li"},
        {36, 11, "wang"},
        {24, 2, "40.0"},
        {24, 3, "401"},
        {24, 5, "403"},
        {24, 8, "72.3"},
        {24, 9, "0.80"},
        {24, 10, "49.90"},
        {24, 11, "0.5"},
        {24, 12, "0.25"},
        {24, 13, "5.1"},
        {24, 14, ""},
        {24, 15, "5.2"},
        {24, 16, "4.1"},
        {24, 17, ""},
        {24, 18, "4.2"},
        {24, 19, "1.30"},
        {20, 10, "50.50"},
        {20, 12, ""},
        // Steps without a fluctuation count 0, so the minimum shows 0.00.
        {29, 5, "0.70/0.00"},
        {30, 5, "1.30"},
        {29, 11, "0.25"},
        {30, 11, "1.00"},
        {29, 17, "0.00%"},
    };
    // On a mismatch, the failure message names the cell and its actual text.
    for (const auto& [row, col, text] : cells)
        QVERIFY2(r.text(row, col) == QString::fromUtf8(text),
                 qPrintable(QString("(%1,%2) = '%3'").arg(row).arg(col).arg(r.text(row, col))));
}

// Static sheet n fills report row 17 + n, so sheet 1 goes to row 18, sheet 2 to row 19 and sheet 5
// to row 22.
void TestPerformanceReport::report90() {
    Books b;
    b.rated_f = 0.0f; // never set by a record: the fill falls back to 50
    b.step(1, {{1, 2, "231"}, {1, 4, "229"}, {1, 6, "230"}});
    // Sheet 5 gives the mean 209, and (209 - 220) / 220 * 100 = -5.0. Its frequency 49.00 against
    // the fallback 50 gives -2.0. Voltage fluctuation (405 - 395) / 800 * 100 = 1.25; frequency
    // fluctuation (50.2 - 49.8) / 100 * 100 = 0.4.
    b.step(5, {{1, 2, "209"},
               {1, 4, "209"},
               {1, 6, "209"},
               {3, 6, "49.00"},
               {5, 2, "405"},
               {6, 2, "395"},
               {5, 4, "50.2"},
               {6, 4, "49.8"}});
    ReportSources s = b.sources();
    fill90(b.report, s);
    const auto& r = b.report;
    // Row 27, column 7 joins the largest and smallest voltage regulation, 4.55 and -5.00. Row 28
    // carries the largest fluctuations: 1.25 for voltage and 0.40 for frequency.
    const std::tuple<int, int, const char*> cells[] = {
        {2, 1, "Station 7"},
        {3, 3, "GF-50"},
        {4, 3, "A1001"},
        {6, 7, "400"},
        {5, 11, "50"},
        {5, 7, "0.8"},
        {7, 11, "21℃"},
        {7, 5, "60%"},
        {7, 17, "101kPa"},
        {34, 15, "2026-03-04"},
        {34, 18, "09:05:07"},
        {34, 7, "li"},
        {34, 11, "wang"},
        {14, 3, "Ua:231"},
        {14, 6, "Ub:229"},
        {14, 9, "Uc:230"},
        // Step 0: voltages only; step 4 (100 %): all below rated, frequency 2 % low.
        {18, 11, "4.55"},
        {18, 12, "0.0"},
        {22, 11, "-5.0"},
        {22, 12, "-2.0"},
        {22, 13, "405"},
        {22, 14, "395"},
        {22, 15, "50.2"},
        {22, 16, "49.8"},
        {22, 17, "1.25"},
        {22, 18, "0.4"},
        {19, 11, "0.0"},
        {19, 17, "0.0"},
        {27, 7, "4.55/-5.00"},
        {28, 7, "1.25"},
        {27, 16, "0.00"},
        {28, 16, "0.40"},
    };
    for (const auto& [row, col, text] : cells)
        QVERIFY2(r.text(row, col) == QString::fromUtf8(text),
                 qPrintable(QString("(%1,%2) = '%3'").arg(row).arg(col).arg(r.text(row, col))));
    // fill90 writes the frequency fallback back into the record, while the nonzero rated voltage
    // stays as it was.
    QCOMPARE(b.rated_f, 50.0f);
    QCOMPARE(b.rated_u, 220.0f);
}

// Both fills must copy the same curve cells, into row 34 for fill97 and row 32 for fill90.
void TestPerformanceReport::transientTexts() {
    Books b;
    // Column 2 takes this text minus its first four characters, " 2.5  ", with the spaces kept.
    b.curve.setTextSRC(1, 13, 2, QString::fromUtf8("δu%: 2.5  "));
    b.curve.setTextSRC(1, 13, 8, "1.2s");
    // A text this short leaves report column 6 empty rather than being cut.
    b.curve.setTextSRC(2, 13, 2, "δf"); // shorter than five characters
    // Sheet 4's text is copied whole into column 11, unlike sheet 1's.
    b.curve.setTextSRC(4, 13, 2, QString::fromUtf8("δu%: 2.5  "));
    b.curve.setTextSRC(5, 13, 8, "0.8s");
    for (int kind : {1, 7}) {
        ReportSources s = b.sources();
        platform::Workbook report;
        // The 1 selects fill97 and the 7 selects fill90; each fill writes into its own fresh
        // report.
        kind == 1 ? fill97(report, s) : fill90(report, s);
        const int row = kind == 1 ? 34 : 32;
        QCOMPARE(report.text(row, 2), QString(" 2.5  "));
        QCOMPARE(report.text(row, 4), QString("1.2s"));
        QCOMPARE(report.text(row, 6), QString());
        QCOMPARE(report.text(row, 11), QString::fromUtf8("δu%: 2.5  "));
        QCOMPARE(report.text(row, 17), QString("0.8s"));
    }
}

// Without a rated frequency, the deviation cell (30, 11) stays empty, but the fill still completes
// the other cells.
void TestPerformanceReport::emptyRatedFrequencyLeavesDeviationEmpty() {
    Books b;
    b.step(1, {{3, 6, "50"}});
    ReportSources s = b.sources();
    s.boxes[RatedFrequencyBox].clear();
    fill97(b.report, s);
    QCOMPARE(b.report.text(30, 11), QString());
    QCOMPARE(b.report.text(29, 17), QString("0.00%")); // the rest is filled
}

// The fills and helpers use no widgets, so no GUI application is created.
QTEST_GUILESS_MAIN(TestPerformanceReport)
#include "test_performance_report.moc"
