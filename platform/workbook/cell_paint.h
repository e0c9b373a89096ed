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
// Text drawn aligned in the cell and clipped to `clip`. `room` is where it may stand: its cell, or
// the extent textExtent gives it over empty neighbours. A text wider than its room is drawn
// smaller until it fits there, so it is never cut and never reaches into a neighbour's text;
// only a number that would have to shrink below half its size shows the overflow mark instead.
void paintCellText(QPainter& painter, const CellStyle& style, const QString& text, const QRectF& cell,
                   const QRectF& room, const QRectF& clip, double unit);
void paintCellBorders(QPainter& painter, const CellStyle& style, const QRectF& cell, double unit);
// A number is shown whole or not at all: one wider than its room (less the padding on
// its near side) shows the overflow mark instead, as many "#" as fit, since a cut one
// would read as another number.
QString numberAsShown(const QString& number, const QFontMetricsF& fm, double room, double pad);
// Numbers stand to the right, other texts to the left in cells of general alignment.
bool looksNumeric(const QString& text);

// A cell of a row as the texts beside it see it; no style where the row has no cell there.
struct RowCell {
    QString text;
    const CellStyle* style = nullptr;
};

// The horizontal extent (left and right edge) a cell's text may take: its cell, widened over empty
// neighbouring cells on the side its alignment spills to (right of left-aligned texts, left of
// right-aligned ones, both sides of centred ones) as far as the text needs. Wrapped texts and
// numbers of general or centred alignment (the values of a table) stay in their cell.
// Where two texts reach for the same empty cells, the text on the right keeps what it needs on
// its left (a label standing right of a value) and the one on the left stops short of it.
// Neighbours are looked at from `first` to `last`; cellAt(c) gives column c of the row, left(c)
// and right(c) its edges.
std::pair<double, double> textExtent(const CellStyle& style, const QString& text, double unit, int column,
                                     int first, int last, const std::function<RowCell(int)>& cellAt,
                                     const std::function<double(int)>& left,
                                     const std::function<double(int)>& right);

// A block of cells of one sheet: fills, texts (running on over empty cells of the block as
// textExtent says), then borders. No cell grid: paper shows the sheet's own lines only.
class CellPainter {
  public:
    CellPainter(const BookData& book, const Sheet& sheet, double unit)
        : book_(book), sheet_(sheet), unit_(unit) {}
    // xs and ys hold the left and top edges (relative to origin) of columns c1.. and rows r1..,
    // each with one more entry for the last right and bottom edge.
    void paint(QPainter& painter, int c1, int c2, int r1, int r2, const QPointF& origin,
               const std::vector<double>& xs, const std::vector<double>& ys) const;

  private:
    const BookData& book_;
    const Sheet& sheet_;
    double unit_;
};

} // namespace platform
