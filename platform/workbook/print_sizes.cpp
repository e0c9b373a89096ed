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

// A size the factor neither takes past the largest nor, when it had a width, down to none.
bool keeps(int size, double factor) {
    const double v = paperSize(size, factor);
    return v <= kMaxSize && (size == 0 || v >= 1);
}

// The factor a message states as the limit: six significant digits, as typed into a box, the
// largest (down) or smallest (up) that `accepts` takes once read back as `read` reads it.
// `bound` is where acceptance ends; the search starts a step past it on the refused side.
template <typename Accepts, typename Read>
double statedLimit(double bound, bool up, Accepts accepts, Read read) {
    const double unit = std::pow(10.0, std::floor(std::log10(bound)) - 5);
    const double step = up ? 1 : -1;
    double k = (up ? std::floor(bound / unit) : std::ceil(bound / unit)) - step;
    double stated = bound;
    for (int i = 0; i < 100; ++i, k += step) {
        stated = QString::number(k * unit, 'g', 6).toDouble();
        if (accepts(read(stated))) break;
    }
    return stated;
}

// The first of sizes 1..last (by sizeOf) that the factor takes past the largest or leaves with no
// width, and the limit of the factor that keeps them all; nullopt when all keep.
struct Refusal {
    int index;
    bool tooLarge;
    double limit;
};
template <typename SizeOf, typename Read>
std::optional<Refusal> refusalOf(int last, double factor, SizeOf sizeOf, Read read) {
    int first = 0;
    int biggest = 0;
    int least = 0; // the smallest that has a width
    for (int i = 1; i <= last; ++i) {
        const int size = sizeOf(i);
        biggest = std::max(biggest, size);
        if (size > 0 && (least == 0 || size < least)) least = size;
        if (first == 0 && !keeps(size, factor)) first = i;
    }
    if (first == 0) return std::nullopt;
    const auto all = [&](double f) { return keeps(biggest, f) && keeps(least, f); };
    // Rounded half to even, a size keeps below largest + 0.5 and above 0.5.
    if (!(paperSize(sizeOf(first), factor) <= kMaxSize))
        return Refusal{first, true, statedLimit((kMaxSize + 0.5) / biggest, false, all, read)};
    return Refusal{first, false, statedLimit(0.5 / least, true, all, read)};
}

QString refusalText(bool column, double factor, const Refusal& r) {
    const QString what = column ? QStringLiteral("column") : QStringLiteral("row");
    const QString limit = QString::number(r.limit);
    if (r.tooLarge)
        return QStringLiteral(
                   "The %1 print factor can be at most %2 here: %3 makes %1 %4 %5 than a sheet holds.")
            .arg(what, limit, QString::number(factor))
            .arg(r.index)
            .arg(column ? QStringLiteral("wider") : QStringLiteral("taller"));
    return QStringLiteral("The %1 print factor must be at least %2 here: %3 leaves %1 %4 with no %5.")
        .arg(what, limit, QString::number(factor))
        .arg(r.index)
        .arg(column ? QStringLiteral("width") : QStringLiteral("height"));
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
    if (const auto r = refusalOf(
            scale.lastColumn, scale.columnFactor, [&](int c) { return columnWidthOf(s, c); },
            [](double f) { return f; }))
        return refusalText(true, scale.columnFactor, *r);
    // The report reads its row factor in single precision: the limit is stated as it reads it.
    if (const auto r = refusalOf(
            scale.lastRow, scale.rowFactor, [&](int r) { return rowHeightOf(s, r); },
            [](double f) { return double(float(f)); }))
        return refusalText(false, scale.rowFactor, *r);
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
