#pragma once
// The fixed report window's rules as data: the rounds-test row and the factory
// record row (which reply value goes to which column in which format), the
// rounds test's tick and page rules, and the print factors, borders and
// footers of each report kind. The window applies them; tests read them.
#include "platform/workbook/print_sizes.h"
#include "station/link/frames.h"
#include "station/link/link_buffers.h"

#include <QString>
#include <QTime>

#include <array>
#include <optional>
#include <vector>

namespace station {

// ---- rounds test ----

inline constexpr int kRoundsFirstRow = 12;     // row of table number 1
inline constexpr int kRoundsTemplateLast = 23; // rows 12-23 come with the template
inline constexpr int kRoundsFirstPageEnd = 40; // the first page holds rows 1-39
inline constexpr int kRoundsColumns = 18;      // A to R: copied, formatted and printed
inline constexpr int kRoundsDefaultRowsPerPage = 40;
inline constexpr int kRoundsReplyTimerMs = 2000;
inline constexpr int kRoundsTickMs = 1000;
inline constexpr float kAutosaveSeconds = 1800;
inline constexpr float kSecondsPerDay = 86400;

// One value column of a rounds row: the static block's ordinal in three- and
// one-phase mode, a divisor and the number pattern.
struct RoundsColumn {
    int column;
    frames::StaticValue threePhase;
    frames::StaticValue onePhase;
    double divisor;
    const char* pattern;
};
extern const std::array<RoundsColumn, 11> kRoundsColumnsTable;

// Columns 3-13 of a rounds row from a good 0x99 reply in rx_buf, decoded whole
// before anything is written. Raises the conversion's error for a short reply or
// a value that is not a number.
std::array<QString, 11> roundsValues(const LinkBuffers& link, bool threePhase);

// The tick's rule: with the interval text's number N (0 when it is not a number)
// a tick acquires once `ticks` reaches N - 1.
bool roundsTickDue(int ticks, const QString& intervalText);
// Rows per page from its box: its whole number, 40 for 0 or less.
int roundsRowsPerPage(const QString& text);
// Whether the row just written (cur_row is the next free row) filled a page.
bool roundsPageFull(int curRow, int rowsPerPage);
// The print area of that page: "$A$1:$r$39", then "$A$40:$r$79" and so on for 40 rows.
QString roundsPrintArea(int curRow, int rowsPerPage);
// The automatic print's footer: the four captions, each followed by its box,
// 14 blanks between them. Page-text codes in the boxes print as typed.
QString roundsFooter(const std::array<QString, 4>& captions, const std::array<QString, 4>& boxes);

// ---- factory record call ----

struct FactoryColumn {
    int column;
    frames::ShortStaticValue value;
    double divisor;
    const char* pattern;
};
extern const std::array<FactoryColumn, 8> kFactoryColumnsTable;
inline constexpr int kFactoryFirstRow = 12;
inline constexpr int kFactoryRows = 12;

// Columns 3, 5, ... 16 of a factory row from a good 0x34 reply in rx_buf,
// decoded whole before anything is written.
std::array<QString, 8> factoryValues(const LinkBuffers& link);

// ---- printing ----

// A value table of a printed report: the rows from firstRow to lastRow (0: to the rounds
// report's end_row) in boxes of columns, the columns of a box from its first one to the next
// box's first less one. The print lines each box where the report has no line; a box of several
// columns takes no line between them, so a text running on over them stands in one box. Only the
// value tables are lined: the header's labels and values run on over their neighbours.
struct LinedTable {
    int firstRow;
    int lastRow;
    std::vector<int> boxes; // first columns of the boxes, then the last column + 1
};

struct PrintRule {
    int kind;
    int lastColumn;          // columns 1 .. lastColumn are scaled
    double threePhaseFactor; // column factors
    double onePhaseFactor;
    int lastScaledRow; // rows 1 .. lastScaledRow are scaled; 0 none
    double rowFactor;
    std::vector<LinedTable> tables;
    bool presetB; // border preset B, else A
};
const PrintRule* printRule(int kind);
// The rounds report's table: the head row and the rows of the test.
const LinedTable& roundsTable();
// The rounds report's last bordered row: 23 while cur_row is below 24, else cur_row - 1.
int roundsEndRow(int curRow);
// The footer of a kind's print: the tester and checker line of the rounds report, else empty.
QString printFooter(int kind, const QString& tester, const QString& checker);
// A size scaled or restored: rounded to a whole number, halves to even.
using platform::scaledSize;

// Page-text codes ("&") in typed text print as typed.
QString pageTextLiteral(const QString& text);

} // namespace station
