/*
 * Adds border lines to a range without replacing lines already there. addMissingLines works cell
 * by cell. It sets each edge that has no line on either side and for which the format has a line
 * at the edge's position in the range, outer or inside. addLinesBesideTexts first finds, per row,
 * which column edges a text runs across, using textExtent over column widths in points. It then
 * calls addMissingLines on each group of joined columns, so no line is drawn through a running
 * text. Each change selects a single cell before applying its format, which leaves the book's
 * selection on the last cell changed.
 */
#include "platform/workbook/print_lines.h"

#include "platform/workbook/cell_paint.h"
#include "platform/workbook/workbook.h"

#include <vector>

namespace platform {

void addMissingLines(Workbook& book, const CellRange& range, const CellFormat& lines) {
    const auto wanted = [&](int position) {
        // A position counts only when the format flags it and gives it a style above 0.
        return lines.borderFlag(position) && lines.borderStyle(position) > 0;
    };
    const auto styleAt = [&](int row, int column) -> const CellStyle& {
        // Outside the sheet's limits a default-constructed style stands in, so cells on the
        // sheet's edge can be checked without asking the book for row 0 or column 0.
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
            // Each cell is selected alone, so only its bare edges get lines; cells with nothing to
            // add are skipped before the selection changes.
            book.selectRange(r, c, r, c);
            book.applyCellFormat(add);
        }
    }
}

void addLinesBesideTexts(Workbook& book, const CellRange& range, const CellFormat& lines) {
    const int columns = range.columns();
    // Column edges in points, as the paper has them at 100 %.
    std::vector<double> edges{0};
    {
        // Pixels times 0.75 turns screen pixels into points (96 to 72), independent of zoom;
        // textExtent is then called with a unit of 1, so text widths are in points as well.
        const Sheet& sheet = book.data().sheets.at(std::size_t(book.sheet() - 1));
        for (int c = range.column1; c <= range.column2; ++c)
            edges.push_back(edges.back() + columnWidthPixels(columnWidthOf(sheet, c)) * 0.75);
    }
    const auto left = [&](int c) { return edges[std::size_t(c - range.column1)]; };
    const auto right = [&](int c) { return edges[std::size_t(c - range.column1 + 1)]; };
    // The format's line for an edge at a position of the range.
    const auto copy = [&](CellFormat& to, int edge, int position) {
        if (!lines.borderFlag(position)) return;
        to.setBorderFlag(edge, true);
        to.setBorderStyle(edge, lines.borderStyle(position));
        to.setBorderColour(edge, lines.borderColour(position));
    };
    for (int r = range.row1; r <= range.row2; ++r) {
        // joined[k]: a text runs on across the edge between columns column1 + k and column1 + k + 1.
        std::vector<bool> joined(std::size_t(columns), false);
        const auto text = [&](int c) { return book.text(r, c); };
        for (int c = range.column1; c <= range.column2; ++c) {
            const QString t = text(c);
            if (t.isEmpty()) continue;
            const auto [from, to] = textExtent(
                book.cellStyle(r, c), t, 1.0, c, range.column1, range.column2,
                [&](int k) {
                    return RowCell{text(k), &book.cellStyle(r, k)};
                },
                left, right);
            // Marks every edge the text's extent passes beyond, on both sides, with 0.01 allowed
            // for rounding. With columns 0..50 and 50..100, a text reaching 80 joins the first
            // edge only.
            for (int k = c; k < range.column2 && right(k) < to - 0.01; ++k)
                joined[std::size_t(k - range.column1)] = true;
            for (int k = c - 1; k >= range.column1 && left(k + 1) > from + 0.01; --k)
                joined[std::size_t(k - range.column1)] = true;
        }
        // Consecutive joined columns form one group from `first` to c: in a three-column range
        // where the first edge is joined, the groups are columns 1..2 and column 3.
        for (int first = range.column1, c = range.column1; c <= range.column2; ++c) {
            if (c < range.column2 && joined[std::size_t(c - range.column1)]) continue;
            CellFormat box;
            copy(box, kBorderLeft, first == range.column1 ? kBorderLeft : kBorderInsideVertical);
            copy(box, kBorderRight, c == range.column2 ? kBorderRight : kBorderInsideVertical);
            copy(box, kBorderTop, r == range.row1 ? kBorderTop : kBorderInsideHorizontal);
            copy(box, kBorderBottom, r == range.row2 ? kBorderBottom : kBorderInsideHorizontal);
            // The box sets no inside vertical line, so edges between columns of a group stay
            // without lines. Its top and bottom follow the row's position in the range.
            addMissingLines(book, {r, first, r, c}, box);
            first = c + 1;
        }
    }
}

} // namespace platform
