#pragma once
// Gives a plain window a six-cornered outline: the top-right and bottom-left
// corners are cut off by 6-pixel triangles.
#include <QPolygon>

class QWidget;

namespace station {

// Vertices in pixels relative to the window's top-left corner. The top edge ends
// 6 pixels short of the outer width; the rest follow the client size, so on a
// window with a border the two cuts differ by the border's width.
QPolygon chamferPolygon(int outerWidth, int clientWidth, int clientHeight);

// Makes that polygon (alternate fill) the window's outline and redraws it at once.
void chamfer_form(QWidget& window);

} // namespace station
