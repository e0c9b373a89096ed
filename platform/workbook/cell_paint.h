#pragma once
// Drawing of cells, shared by the view and the printer. Sizes are given in the painter's units;
// `unit` is the number of painter units per typographic point.
#include "platform/workbook/workbook_data.h"

#include <QFont>
#include <QFontMetricsF>
#include <QRectF>

#include <functional>
#include <utility>

class QPainter;

namespace platform {

QFont cellFont(const CellStyle& style, double unit);
void paintCellFill(QPainter& painter, const CellStyle& style, const QRectF& cell);
// Text drawn aligned in the cell and clipped to `clip` (wider than the cell where the text runs
// on over its neighbours, or a part of the run-on where only that part is painted).
void paintCellText(QPainter& painter, const CellStyle& style, const QString& text, const QRectF& cell,
                   const QRectF& clip, double unit);
void paintCellBorders(QPainter& painter, const CellStyle& style, const QRectF& cell, double unit);
// A number is shown whole or not at all: one wider than its room (less the padding on
// its near side) shows the overflow mark instead, as many "#" as fit, since a cut one
// would read as another number.
QString numberAsShown(const QString& number, const QFontMetricsF& fm, double room, double pad);
// Numbers stand to the right, other texts to the left in cells of general alignment.
bool looksNumeric(const QString& text);

// The horizontal extent (left and right edge) a cell's text may take: its cell, widened over empty
// neighbouring cells on the side its alignment spills to (right of left-aligned texts, left of
// right-aligned ones, both sides of centred ones) as far as the text needs. Wrapped texts and
// numbers of general alignment stay in their cell. Neighbours are looked at from `first` to `last`;
// empty(c) says column c of the row holds no text, left(c) and right(c) give its edges.
std::pair<double, double> textExtent(const CellStyle& style, const QString& text, double unit, int column,
                                     int first, int last, const std::function<bool(int)>& empty,
                                     const std::function<double(int)>& left,
                                     const std::function<double(int)>& right);

// A block of cells of one sheet: fills, optional grid, texts (running on over empty cells of the
// block as textExtent says), then borders.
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
