#pragma once
// Drawing of workbook pictures and cells: shared by the view, the printer and the Excel export.
#include "platform/workbook/workbook_data.h"

#include <QImage>
#include <QRectF>

class QPainter;

namespace platform {

// Draws the picture stretched over the target rectangle.
void drawPicture(QPainter& painter, const Picture& picture, const QRectF& target);

// The same for a view on screen: a picture not yet drawn is drawn at the pixels it covers
// (looking as its SVG does) rather than through an SVG document.
void drawPictureOnScreen(QPainter& painter, const Picture& picture, const QRectF& target);

// The picture rendered at a size in pixels, on a transparent background.
QImage pictureImage(const Picture& picture, const QSize& size);

// Left edge of a fractional column position (0 = left of column 1) and top of a fractional
// row position, in pixels from the sheet's top-left corner (on screen unless other pixel sizes are given).
double columnPosition(const Sheet& sheet, double x, double (*pixels)(int) = columnWidthPixels);
double rowPosition(const Sheet& sheet, double y, double (*pixels)(int) = rowHeightPixels);

} // namespace platform
