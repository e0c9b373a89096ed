#pragma once
// Drawing of cells, shared by the view and the printer. Sizes are given in the painter's units;
// `unit` is the number of painter units per typographic point.
#include "platform/workbook/workbook_data.h"

#include <QFont>
#include <QRectF>

class QPainter;

namespace platform {

QFont cellFont(const CellStyle& style, double unit);
void paintCellFill(QPainter& painter, const CellStyle& style, const QRectF& cell);
// Text drawn in the cell, clipped to `clip` (wider than the cell where the text overflows).
void paintCellText(QPainter& painter, const CellStyle& style, const QString& text, const QRectF& cell,
                   const QRectF& clip, double unit);
void paintCellBorders(QPainter& painter, const CellStyle& style, const QRectF& cell, double unit);
// Numbers stand to the right, other texts to the left in cells of general alignment.
bool looksNumeric(const QString& text);

// A block of cells of one sheet: fills, optional grid, texts (left-aligned texts overflow into
// empty cells to their right), then borders.
class CellPainter {
public:
    CellPainter(const BookData& book, const Sheet& sheet, double unit, bool grid)
        : book_(book), sheet_(sheet), unit_(unit), grid_(grid) {}
    // xs and ys hold the left and top edges (relative to origin) of columns c1.. and rows r1..,
    // each with one more entry for the last right and bottom edge.
    void paint(QPainter& painter, int c1, int c2, int r1, int r2, const QPointF& origin,
               const std::vector<double>& xs, const std::vector<double>& ys) const;

private:
    const BookData& book_;
    const Sheet& sheet_;
    double unit_;
    bool grid_;
};

} // namespace platform
