#include "platform/workbook/print_sizes.h"

#include "platform/runtime/errors.h"
#include "platform/workbook/workbook.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

constexpr int kLastLetterColumn = 26;

// A size times the factor, rounded half to even; a hidden one (0) stays hidden whatever the factor.
double paperSize(int size, double factor) {
    return size == 0 ? 0 : std::nearbyint(size * factor);
}

bool fits(int size, double factor) {
    return paperSize(size, factor) <= kMaxSize;
}

// The first of sizes 1..last (by sizeOf) that the factor takes past the largest, and the
// largest factor that keeps them all, or nullopt when all fit.
struct Overflow {
    int index;
    double largestFactor;
};
template <typename SizeOf> std::optional<Overflow> overflowOf(int last, double factor, SizeOf sizeOf) {
    int first = 0;
    int biggest = 0;
    for (int i = 1; i <= last; ++i) {
        const int size = sizeOf(i);
        biggest = std::max(biggest, size);
        if (first == 0 && !fits(size, factor)) first = i;
    }
    if (first == 0) return std::nullopt;
    // Shown to six digits it still fits: their error is below half a unit of the largest size.
    return Overflow{first, double(kMaxSize) / biggest};
}

} // namespace

int scaledSize(int size, double factor) {
    const double v = paperSize(size, factor);
    if (!(v >= 0 && v <= kMaxSize)) raise(6);
    return int(v);
}

std::optional<QString> printScaleProblem(const Workbook& book, int sheet, const PrintScale& scale) {
    if (!(scale.columnFactor > 0) || !(scale.rowFactor > 0))
        return QStringLiteral("The print factors must be above 0.");
    if (sheet < 1 || sheet > book.sheetCount()) raise(9);
    const Sheet& s = book.data().sheets[std::size_t(sheet - 1)];
    if (const auto o =
            overflowOf(scale.lastColumn, scale.columnFactor, [&](int c) { return columnWidthOf(s, c); }))
        return QStringLiteral("The column print factor can be at most %1 here: %2 makes column %3 wider "
                              "than a sheet holds.")
            .arg(QString::number(o->largestFactor), QString::number(scale.columnFactor))
            .arg(o->index);
    if (const auto o = overflowOf(scale.lastRow, scale.rowFactor, [&](int r) { return rowHeightOf(s, r); }))
        return QStringLiteral("The row print factor can be at most %1 here: %2 makes row %3 taller than "
                              "a sheet holds.")
            .arg(QString::number(o->largestFactor), QString::number(scale.rowFactor))
            .arg(o->index);
    return std::nullopt;
}

void scaleForPrint(Workbook& paper, const PrintScale& scale) {
    if (const auto problem = printScaleProblem(paper, paper.sheet(), scale)) raise(6, *problem);
    for (int c = 1; c <= scale.lastColumn; ++c)
        paper.setColumnWidth(c, scaledSize(paper.columnWidth(c), scale.columnFactor));
    for (int r = 1; r <= scale.lastRow; ++r)
        paper.setRowHeight(r, scaledSize(paper.rowHeight(r), scale.rowFactor));
}

QString printAreaText(int lastColumn, int lastRow) {
    if (lastColumn < 1 || lastColumn > kLastLetterColumn) raise(5);
    return QStringLiteral("$a$1:$") + QChar(char16_t(u'a' + lastColumn - 1)) + QLatin1Char('$') +
           QString::number(lastRow);
}

std::unique_ptr<Workbook> paperCopy(const Workbook& shown) {
    auto paper = std::make_unique<Workbook>();
    paper->replaceData(shown.data());
    return paper;
}

void addMissingLines(Workbook& book, const CellRange& range, const CellFormat& lines) {
    const auto wanted = [&](int position) {
        return lines.borderFlag(position) && lines.borderStyle(position) > 0;
    };
    const auto styleAt = [&](int row, int column) -> const CellStyle& {
        static const CellStyle none;
        if (row < 1 || column < 1 || row > kMaxRows || column > kMaxColumns) return none;
        return book.cellStyle(row, column);
    };
    for (int r = range.row1; r <= range.row2; ++r) {
        for (int c = range.column1; c <= range.column2; ++c) {
            const CellStyle& own = book.cellStyle(r, c);
            // edge of a single cell, the position it has in the range, and whether it is bare
            const struct {
                int edge;
                int position;
                bool bare;
            } edges[] = {
                {kBorderLeft, c == range.column1 ? kBorderLeft : kBorderInsideVertical,
                 own.left.style == 0 && styleAt(r, c - 1).right.style == 0},
                {kBorderRight, c == range.column2 ? kBorderRight : kBorderInsideVertical,
                 own.right.style == 0 && styleAt(r, c + 1).left.style == 0},
                {kBorderTop, r == range.row1 ? kBorderTop : kBorderInsideHorizontal,
                 own.top.style == 0 && styleAt(r - 1, c).bottom.style == 0},
                {kBorderBottom, r == range.row2 ? kBorderBottom : kBorderInsideHorizontal,
                 own.bottom.style == 0 && styleAt(r + 1, c).top.style == 0},
            };
            CellFormat add;
            bool any = false;
            for (const auto& e : edges) {
                if (!e.bare || !wanted(e.position)) continue;
                add.setBorderFlag(e.edge, true);
                add.setBorderStyle(e.edge, lines.borderStyle(e.position));
                add.setBorderColour(e.edge, lines.borderColour(e.position));
                any = true;
            }
            if (!any) continue;
            book.selectRange(r, c, r, c);
            book.applyCellFormat(add);
        }
    }
}

} // namespace platform
