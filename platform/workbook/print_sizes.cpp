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
