/*
 * Prepares a report for printing by building a print-area text that ends in a one-letter column,
 * and by scaling the column widths and row heights of the selected sheet by their factors, each
 * kept within 0 to 32767.
 */
#include "station/custom/custom_print.h"

#include "platform/runtime/conversions.h"
#include "platform/runtime/errors.h"
#include "platform/workbook/workbook.h"

#include <algorithm>

namespace station {

namespace {
constexpr int kLastLetterColumn = 26;
constexpr int kMaxSize = 32767;

int clampedSize(double size) {
    // Clamping before the conversion keeps an oversized product in range: width 20000 with factor
    // 2.0 gives 40000, which is stored as 32767.
    return platform::clng(std::clamp(size, 0.0, double(kMaxSize)));
}
} // namespace

QString printAreaText(int lastColumn, int lastRow) {
    if (lastColumn < 1 || lastColumn > kLastLetterColumn) platform::raise(5);
    return QStringLiteral("$a$1:$") + QChar(char16_t(96 + lastColumn)) + QLatin1Char('$') +
           QString::number(lastRow);
}

void scaleForPrint(platform::Workbook& book, int lastColumn, int lastRow, double columnFactor,
                   double rowFactor) {
    const auto scaled = [](int size, double factor) { return clampedSize(double(size) * factor); };
    for (int c = 1; c <= lastColumn; ++c)
        book.setColumnWidth(c, scaled(book.columnWidth(c), columnFactor));
    for (int r = 1; r <= lastRow; ++r)
        book.setRowHeight(r, scaled(book.rowHeight(r), rowFactor));
}

} // namespace station
