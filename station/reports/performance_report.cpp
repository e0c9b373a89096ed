/*
 * Fills the two performance report layouts, one laid out from row 20 and one from row 18, from the
 * static book's sheets 1-9 (one sheet per load step) and from the curve book's transient sheets.
 * Each fill writes header cells from the main window's boxes, copies one row per load step, tracks
 * column extremes into the summary rows below the steps, and ends with the transient row. The
 * row-18 layout also computes regulation and fluctuation rates from the cells it has just written.
 * A missing source book leaves its cells empty.
 */
#include "station/reports/performance_report.h"

#include "platform/runtime/conversions.h"
#include "platform/runtime/number_format.h"
#include "platform/workbook/workbook.h"

#include <cmath>
#include <limits>

namespace station {

namespace {

using platform::val;

// Static book sheets 1-9: load steps 0, 25, 50, 75, 100, 75, 50, 25, 0 %.
constexpr int kLoadSteps = 9;
// The nine load steps take rows 20-28 in fill97 and rows 18-26 in fill90; the summary rows and the
// transient row lie below them.
constexpr int kFirstRow97 = 20;
constexpr int kFirstRow90 = 18;
constexpr int kTransientRow97 = 34;
constexpr int kTransientRow90 = 32;

// Curve book sheets read for the transient results.
enum CurveSheet : int {
    IncreaseVoltage = 1,
    IncreaseFrequency = 2,
    DecreaseVoltage = 4,
    DecreaseFrequency = 5
};

// Maxima start at 0, so a column whose values are all below 0 reports 0; min11 starts at 10000 so
// that the first smaller value replaces it. max18 is a float because the value folded into it is
// one.
struct Extremes {
    double max11 = 0, min11 = 10000, max12 = 0, max17 = 0, max19 = 0;
    float max18 = 0;
};

void foldMax(double& m, double v) {
    if (v > m) m = v;
}
void foldMin(double& m, double v) {
    if (v < m) m = v;
}

// A number written into a cell: a divisor of 0 leaves the cell empty rather than
// writing an infinity or NaN.
QString patterned(double value, const QString& pattern) {
    if (!std::isfinite(value)) return {};
    return platform::formatNumber(value, pattern);
}

// Without a book the text is empty, so the report cell is cleared rather than left with an earlier
// value.
QString staticCell(const ReportSources& src, int sheet, int row, int column) {
    return src.static_book ? src.static_book->textSRC(sheet, row, column) : QString();
}

QString curveCell(const ReportSources& src, int sheet, int row, int column) {
    return src.curve_book ? src.curve_book->textSRC(sheet, row, column) : QString();
}

// Row 13 of the curve sheets: deviation in column 2, recovery time in column 8. The
// sudden increase drops the four-character prefix "δu%:" and keeps the blank after it.
void fillTransients(platform::Workbook& report, const ReportSources& src, int row) {
    const auto tail = [&](int sheet) { return curveCell(src, sheet, 13, 2).mid(4); };
    report.setText(row, 2, tail(IncreaseVoltage));
    report.setText(row, 4, curveCell(src, IncreaseVoltage, 13, 8));
    report.setText(row, 6, tail(IncreaseFrequency));
    report.setText(row, 8, curveCell(src, IncreaseFrequency, 13, 8));
    report.setText(row, 11, curveCell(src, DecreaseVoltage, 13, 2));
    report.setText(row, 13, curveCell(src, DecreaseVoltage, 13, 8));
    report.setText(row, 15, curveCell(src, DecreaseFrequency, 13, 2));
    report.setText(row, 17, curveCell(src, DecreaseFrequency, 13, 8));
}

// Columns 2-10 are the same in both reports.
void copyCommonColumns(platform::Workbook& report, const ReportSources& src, int row, int sheet) {
    report.setText(row, 2, staticCell(src, sheet, 3, 2));
    report.setText(row, 3, staticCell(src, sheet, 1, 2));
    report.setText(row, 4, staticCell(src, sheet, 1, 4));
    report.setText(row, 5, staticCell(src, sheet, 1, 6));
    report.setText(row, 6, staticCell(src, sheet, 2, 2));
    report.setText(row, 7, staticCell(src, sheet, 2, 4));
    report.setText(row, 8, staticCell(src, sheet, 2, 6));
    report.setText(row, 9, staticCell(src, sheet, 3, 4));
    report.setText(row, 10, staticCell(src, sheet, 3, 6));
}

QString dateText(const QDateTime& t) {
    return t.date().toString(QStringLiteral("yyyy-MM-dd"));
}
QString timeText(const QDateTime& t) {
    return t.time().toString(QStringLiteral("HH:mm:ss"));
}

// A rated value read through its seven-digit text, as the regulation divides by it.
double throughText(float value) {
    return val(platform::singleToText(value));
}

} // namespace

// The row is 18 + index and is read back from the report, so its cells must already be filled.
// Quantity 1: (mean voltage − rated) × 100 / rated, where the mean covers columns 3-5 in
// three-phase mode; for example, a mean of 231 at 220 rated gives 5.0. Quantity 2: (column 10 −
// the F2 box) × 100 / rated frequency; for example, 50.5 − 50 at 50 rated gives 1.0. An empty cell
// or any other quantity gives 0.
float Cal_TiaoZhengLv(const platform::Workbook& report, int quantity, int index, ReportSources& src) {
    const int row = kFirstRow90 + index;
    if (quantity == 1) {
        if (report.text(row, 3).isEmpty()) return 0.0f;
        // A rated value of 0 is written back through the pointer as 220 (and as 50 for frequency),
        // so later calls and other readers of src see the default.
        if (*src.rated_u == 0.0f) *src.rated_u = 220.0f;
        const double mean =
            src.phase3 == -1
                ? (val(report.text(row, 3)) + val(report.text(row, 4)) + val(report.text(row, 5))) / 3
                : val(report.text(row, 3));
        const double rated = throughText(*src.rated_u);
        // The difference is rounded to single precision before it is scaled.
        return float(double(float(mean - rated)) * 100 / rated);
    }
    if (quantity == 2) {
        if (report.text(row, 10).isEmpty()) return 0.0f;
        const float difference = float(val(report.text(row, 10)) - val(src.boxes[F2Box]));
        if (*src.rated_f == 0.0f) *src.rated_f = 50.0f;
        const double rated = throughText(*src.rated_f);
        return float(double(difference) * 100 / rated);
    }
    return 0.0f;
}

// The result is (max − min) × 100 / (max + min); for example, 231 and 229 give 200 / 460 ≈ 0.43.
// It is 0 unless max exceeds min. When min is the negative of max, the sum is 0 and the result is
// infinite, which the callers leave as an empty cell.
float bodonglv(float min, float max) {
    if (float(double(max) - double(min)) > 0.0f)
        return float((double(max) - double(min)) * 100 / (double(max) + min));
    return 0.0f;
}

// Every step copies its cells straight from its sheet; nothing is computed per row. Rows 29-30
// then hold the extremes of columns 11, 12 and 19, the frequency deviation and the THD, and row 34
// holds the transients.
void fill97(platform::Workbook& r, ReportSources& src) {
    const auto& b = src.boxes;
    r.setText(2, 1, src.report_title);
    r.setText(5, 3, b[TypeBox]);
    r.setText(5, 5, b[NumberBox]);
    r.setText(8, 3, b[TypeBox]);
    r.setText(8, 5, b[NumberBox]);
    r.setText(6, 3, b[RatedFrequencyBox]);
    r.setText(6, 5, b[RatedVoltageBox]);
    r.setText(5, 13, b[PfBox]);
    r.setText(10, 7, b[TemperatureBox] + QStringLiteral("℃"));
    r.setText(10, 3, b[HumidityBox] + QStringLiteral("%"));
    r.setText(10, 11, b[PressureBox] + QStringLiteral("kPa"));
    r.setText(3, 14, dateText(src.now));
    r.setText(3, 18, timeText(src.now));
    r.setText(36, 7, b[TesterBox]);
    r.setText(36, 11, b[CheckerBox]);

    Extremes e;
    for (int step = 0; step < kLoadSteps; ++step) {
        const int row = kFirstRow97 + step;
        const int sheet = step + 1;
        copyCommonColumns(r, src, row, sheet);
        r.setText(row, 11, staticCell(src, sheet, 5, 6));
        r.setText(row, 12, staticCell(src, sheet, 6, 6));
        r.setText(row, 13, staticCell(src, sheet, 8, 4));
        r.setText(row, 15, staticCell(src, sheet, 9, 4));
        r.setText(row, 16, staticCell(src, sheet, 10, 4));
        r.setText(row, 18, staticCell(src, sheet, 11, 4));
        r.setText(row, 19, staticCell(src, sheet, 13, 6));
        const double v11 = val(r.text(row, 11));
        foldMax(e.max11, v11);
        foldMin(e.min11, v11);
        foldMax(e.max12, val(r.text(row, 12)));
        foldMax(e.max19, val(r.text(row, 19)));
    }

    const QString two = QStringLiteral("######0.00");
    // The written text is "max/min" of column 11 over the nine steps, each part with two decimals.
    r.setText(29, 5, patterned(e.max11, two) + QStringLiteral("/") + patterned(e.min11, two));
    r.setText(30, 5, patterned(e.max19, two));
    r.setText(29, 11, patterned(e.max12, two));
    const double ratedF = val(b[RatedFrequencyBox]);
    // Only the first step's row (row 20) is compared with the rated frequency; for example, 50.6
    // at 50 rated gives 1.2. An empty or zero rated frequency yields a non-finite value, and the
    // cell is then left empty.
    const double deviation = (val(r.text(kFirstRow97, 10)) - ratedF) / ratedF * 100;
    r.setText(30, 11, std::isfinite(deviation) ? platform::formatSingle(float(deviation), two) : QString());
    r.setText(29, 17, platform::formatSingle(src.thd_u, QStringLiteral("##0.00")) + QStringLiteral("%"));
    fillTransients(r, src, kTransientRow97);
}

// The header includes the phase voltages Ua/Ub/Uc taken from sheet 1. Step rows 18-26 add
// regulation (columns 11-12) and fluctuation (columns 17-18) rates, and rows 27-28 collect their
// extremes.
void fill90(platform::Workbook& r, ReportSources& src) {
    const auto& b = src.boxes;
    r.setText(2, 1, src.report_title);
    r.setText(3, 3, b[TypeBox]);
    r.setText(4, 3, b[NumberBox]);
    r.setText(3, 7, b[MotiveMotorBox]);
    r.setText(4, 7, b[RegulatingMachineBox]);
    r.setText(7, 11, b[TemperatureBox] + QStringLiteral("℃"));
    r.setText(7, 5, b[HumidityBox] + QStringLiteral("%"));
    r.setText(7, 17, b[PressureBox] + QStringLiteral("kPa"));
    r.setText(34, 15, dateText(src.now));
    r.setText(34, 18, timeText(src.now));
    r.setText(3, 15, b[GeneratorBox]);
    r.setText(6, 15, b[ExcitationWayBox]);
    r.setText(6, 7, b[RatedVoltageBox]);
    r.setText(5, 11, b[RatedFrequencyBox]);
    r.setText(5, 7, b[PfBox]);
    r.setText(34, 7, b[TesterBox]);
    r.setText(34, 11, b[CheckerBox]);
    r.setText(14, 3, QStringLiteral("Ua:") + staticCell(src, 1, 1, 2));
    r.setText(14, 6, QStringLiteral("Ub:") + staticCell(src, 1, 1, 4));
    r.setText(14, 9, QStringLiteral("Uc:") + staticCell(src, 1, 1, 6));

    const QString reg = QStringLiteral("###0.0#");
    Extremes e;
    for (int step = 0; step < kLoadSteps; ++step) {
        const int row = kFirstRow90 + step;
        const int sheet = step + 1;
        copyCommonColumns(r, src, row, sheet);
        // This must follow copyCommonColumns, because Cal_TiaoZhengLv reads columns 3-5 and 10 of
        // this same row; step is passed as the index so that it lands on row 18 + step.
        r.setText(row, 11, platform::formatSingle(Cal_TiaoZhengLv(r, 1, step, src), reg));
        r.setText(row, 12, platform::formatSingle(Cal_TiaoZhengLv(r, 2, step, src), reg));
        r.setText(row, 13, staticCell(src, sheet, 5, 2));
        r.setText(row, 14, staticCell(src, sheet, 6, 2));
        r.setText(row, 15, staticCell(src, sheet, 5, 4));
        r.setText(row, 16, staticCell(src, sheet, 6, 4));
        // Column 14 is passed as the minimum and column 13 as the maximum; columns 16 and 15
        // follow the same pattern for frequency.
        const float uFluct = bodonglv(float(val(r.text(row, 14))), float(val(r.text(row, 13))));
        r.setText(row, 17, std::isfinite(uFluct) ? platform::formatSingle(uFluct, reg) : QString());
        const float fFluct = bodonglv(float(val(r.text(row, 16))), float(val(r.text(row, 15))));
        r.setText(row, 18, std::isfinite(fFluct) ? platform::formatSingle(fFluct, reg) : QString());
        const double v11 = val(r.text(row, 11));
        foldMax(e.max11, v11);
        foldMin(e.min11, v11);
        foldMax(e.max12, val(r.text(row, 12)));
        foldMax(e.max17, val(r.text(row, 17)));
        const float v18 = float(val(r.text(row, 18)));
        if (v18 > e.max18) e.max18 = v18;
    }

    const QString two = QStringLiteral("######0.00");
    r.setText(27, 7, patterned(e.max11, two) + QStringLiteral("/") + patterned(e.min11, two));
    r.setText(28, 7, patterned(e.max17, two));
    r.setText(27, 16, patterned(e.max12, two));
    r.setText(28, 16, platform::formatSingle(e.max18, two));
    fillTransients(r, src, kTransientRow90);
}

} // namespace station
