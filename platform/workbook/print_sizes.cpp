#include "platform/workbook/print_sizes.h"

#include "platform/runtime/errors.h"
#include "platform/workbook/workbook.h"

#include <cmath>

namespace platform {

namespace {
constexpr int kLargestSize = 32767;
} // namespace

int scaledSize(int size, double factor) {
    const double v = std::nearbyint(size * factor);
    if (!(v >= 0 && v <= kLargestSize)) raise(6);
    return int(v);
}

PrintSizes::PrintSizes(Workbook& book, int lastColumn, int lastRow) : book_(book) {
    for (int c = 1; c <= lastColumn; ++c)
        widths_.push_back(book.columnWidth(c));
    for (int r = 1; r <= lastRow; ++r)
        heights_.push_back(book.rowHeight(r));
}

PrintSizes::~PrintSizes() {
    restore();
}

void PrintSizes::scaleColumns(double factor) {
    for (std::size_t c = 0; c < widths_.size(); ++c)
        book_.setColumnWidth(int(c) + 1, scaledSize(widths_[c], factor));
}

void PrintSizes::scaleRows(double factor) {
    for (std::size_t r = 0; r < heights_.size(); ++r)
        book_.setRowHeight(int(r) + 1, scaledSize(heights_[r], factor));
}

void PrintSizes::restore() {
    for (std::size_t c = 0; c < widths_.size(); ++c)
        try {
            book_.setColumnWidth(int(c) + 1, widths_[c]);
        } catch (...) {
        }
    for (std::size_t r = 0; r < heights_.size(); ++r)
        try {
            book_.setRowHeight(int(r) + 1, heights_[r]);
        } catch (...) {
        }
}

} // namespace platform
