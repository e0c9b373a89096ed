/*
 * Turns link replies and typed box texts into the fixed report window's cell values, page rules
 * and print settings. roundsValues and factoryValues walk their column tables, read each reply
 * value by its ordinal, divide and format it, and hand back every string at once. The rounds-test
 * helpers share the page constants of the header: roundsRowsPerPage yields the page size that
 * roundsPageFull and roundsPrintArea then combine with the next free row. printRule and
 * roundsTable give per-kind print factors and lined tables for the window to apply.
 */
#include "station/reports/report_rules.h"

#include "platform/runtime/conversions.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/number_format.h"
#include "station/link/frame_conv.h"
#include "station/main/frm_main_ids.h"

#include <cmath>

namespace station {

namespace {

using SV = frames::StaticValue;
using FV = frames::ShortStaticValue;

// kVolts gives two decimals and is used for voltages, power and frequency; kAmps gives one to
// three decimals and is used for currents and power factors.
const char* const kVolts = "######0.00";
const char* const kAmps = "######0.0##";

// A reply value as every reader takes it: its seven-digit text, read as a number.
double replyValue(const LinkBuffers& link, const frames::Field& field, int index) {
    // Takes frame_single's text for the field's index-th entry and converts it with val, so a
    // short reply or a non-number leaves by the conversion's exception.
    return platform::val(frame_single(link, 0, field.at(index)));
}

// Whole number of a double, halves to even, within int.
int roundEven(double v) {
    // std::nearbyint in the default rounding mode rounds halves to even: 2.5 gives 2, 3.5 gives 4;
    // callers keep the value within int.
    return int(std::nearbyint(v));
}

} // namespace

// Only power factor and frequency change ordinal with the phase mode; power alone is divided by
// 1000.
const std::array<RoundsColumn, 11> kRoundsColumnsTable{{
    {3, SV::VoltageA, SV::VoltageA, 1, kVolts},
    {4, SV::VoltageB, SV::VoltageB, 1, kVolts},
    {5, SV::VoltageC, SV::VoltageC, 1, kVolts},
    {6, SV(3), SV(3), 1, kVolts}, // total voltage
    {7, SV::CurrentA, SV::CurrentA, 1, kAmps},
    {8, SV::CurrentB, SV::CurrentB, 1, kAmps},
    {9, SV::CurrentC, SV::CurrentC, 1, kAmps},
    {10, SV(7), SV(7), 1, kAmps}, // total current
    {11, SV::PowerThreePhase, SV::PowerThreePhase, 1000, kVolts},
    {12, SV::PowerFactorThreePhase, SV::PowerFactorOnePhase, 1, kAmps},
    {13, SV::FrequencyThreePhase, SV::FrequencyOnePhase, 1, kVolts},
}};

std::array<QString, 11> roundsValues(const LinkBuffers& link, bool threePhase) {
    std::array<QString, 11> out;
    for (std::size_t k = 0; k < out.size(); ++k) {
        const RoundsColumn& c = kRoundsColumnsTable[k];
        const double v =
            replyValue(link, frames::static_data::kValues, int(threePhase ? c.threePhase : c.onePhase));
        // A power reading of 12345 becomes 12.345 before it is formatted with the two-decimal
        // pattern.
        out[k] = platform::formatNumber(v / c.divisor, QString::fromLatin1(c.pattern));
    }
    return out;
}

bool roundsTickDue(int ticks, const QString& intervalText) {
    double n = 0;
    try {
        n = platform::val(intervalText);
    } catch (const platform::RuntimeError&) {
        n = 0;
    }
    // Interval "5" makes a tick due once ticks reaches 4; a non-number gives 0, so every tick from
    // -1 on is due.
    return !(ticks < n - 1);
}

int roundsRowsPerPage(const QString& text) {
    double n = 0;
    try {
        n = platform::val(text);
    } catch (const platform::RuntimeError&) {
        n = 0;
    }
    // Fractions count as their whole number; nothing below one row makes a page.
    if (!(n >= 0.5) || n > 1e6) return kRoundsDefaultRowsPerPage;
    // 2.5 rounds to 2 rows; 0.6 to 1; 0.5 rounds to 0 and falls back to 40.
    const int rows = roundEven(n);
    return rows < 1 ? kRoundsDefaultRowsPerPage : rows;
}

bool roundsPageFull(int curRow, int rowsPerPage) {
    if (curRow == kRoundsFirstPageEnd) return true;
    // With 40 rows per page, rows 40, 80, 120 end pages; rowsPerPage is at least 1 whenever it
    // comes from roundsRowsPerPage.
    return curRow > kRoundsFirstPageEnd && (curRow - kRoundsFirstPageEnd) % rowsPerPage == 0;
}

QString roundsPrintArea(int curRow, int rowsPerPage) {
    if (curRow == kRoundsFirstPageEnd) return QStringLiteral("$A$1:$r$39");
    // curRow 120 with 40 rows gives p = 2 and the area $A$80:$r$119.
    const int p = (curRow - kRoundsFirstPageEnd) / rowsPerPage;
    return QStringLiteral("$A$%1:$r$%2").arg(40 + (p - 1) * rowsPerPage).arg(39 + p * rowsPerPage);
}

QString pageTextLiteral(const QString& text) {
    QString out = text;
    // A doubled ampersand prints as one ampersand in page header and footer text instead of
    // starting a code.
    out.replace(QLatin1Char('&'), QStringLiteral("&&"));
    return out;
}

QString roundsFooter(const std::array<QString, 4>& captions, const std::array<QString, 4>& boxes) {
    QString line;
    for (std::size_t k = 0; k < captions.size(); ++k) {
        // Fourteen blanks go between pairs, none before the first.
        if (k > 0) line += QString(14, QLatin1Char(' '));
        line += pageTextLiteral(captions[k]) + pageTextLiteral(boxes[k]);
    }
    return line;
}

const std::array<FactoryColumn, 8> kFactoryColumnsTable{{
    {3, FV::VoltageA, 1, kVolts},
    {5, FV::VoltageB, 1, kVolts},
    {7, FV::VoltageC, 1, kVolts},
    {9, FV::CurrentA, 1, kAmps},
    {11, FV::CurrentB, 1, kAmps},
    {13, FV::CurrentC, 1, kAmps},
    {15, FV::Power, 1000, kVolts},
    {16, FV::Frequency, 1, kVolts},
}};

std::array<QString, 8> factoryValues(const LinkBuffers& link) {
    std::array<QString, 8> out;
    for (std::size_t k = 0; k < out.size(); ++k) {
        const FactoryColumn& c = kFactoryColumnsTable[k];
        const double v = replyValue(link, frames::short_static::kValues, int(c.value));
        out[k] = platform::formatNumber(v / c.divisor, QString::fromLatin1(c.pattern));
    }
    return out;
}

namespace {
// Every column its own box.
std::vector<int> columns(int first, int last) {
    std::vector<int> boxes;
    // columns(1, 18) yields 1 to 19: eighteen one-column boxes and the end marker 19.
    for (int c = first; c <= last + 1; ++c)
        boxes.push_back(c);
    return boxes;
}

// Row 11 is the head row; lastRow 0 makes the table end at roundsEndRow, so it grows with the
// test.
const LinedTable kRoundsTable{11, 0, columns(1, kRoundsColumns)};

// The load-step tables, each column a box but for the narrow spacers (14 and 17 of the 97
// report), which belong to the box beside them; the transient tables, each value in the box of
// its column and the empty ones up to the next value.
const std::array<PrintRule, 4> kPrintRules{{
    {RoundsTestReport, 18, 1.0, 1.15, 0, 1.0, {kRoundsTable}, false},
    {Performance97Report,
     19,
     0.98,
     0.98,
     36,
     1.0,
     {{19, 28, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 15, 16, 17, 19, 20}},
      {33, 34, {2, 4, 6, 8, 11, 13, 15, 17, 20}}},
     true},
    {FactoryRecordReport, 19, 1.0, 1.35, 23, 1.4, {{11, 23, {1, 2, 3, 5, 7, 9, 11, 13, 15, 16, 17}}}, false},
    {Performance90Report,
     19,
     0.98,
     0.98,
     34,
     1.0,
     {{17, 26, columns(1, 18)}, {31, 32, {2, 4, 6, 8, 11, 13, 15, 17, 19}}},
     true},
}};
} // namespace

const LinedTable& roundsTable() {
    return kRoundsTable;
}

const PrintRule* printRule(int kind) {
    // Linear search over the four rules; a kind without a rule gives nullptr.
    for (const PrintRule& r : kPrintRules)
        if (r.kind == kind) return &r;
    return nullptr;
}

int roundsEndRow(int curRow) {
    // Below row 24 the template rows 12-23 are still the table; afterwards the last written row
    // ends it.
    return curRow < 24 ? kRoundsTemplateLast : curRow - 1;
}

QString printFooter(int kind, const QString& tester, const QString& checker) {
    // Only the rounds report gets a footer; the examiner and signature fields stay blank to be
    // signed by hand.
    if (kind != RoundsTestReport) return {};
    return QStringLiteral("test person:") + pageTextLiteral(tester) +
           QStringLiteral("              checker:") + pageTextLiteral(checker) +
           QStringLiteral("              examiner:") + QStringLiteral("                       signature:");
}

} // namespace station
