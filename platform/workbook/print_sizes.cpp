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

} // namespace platform
