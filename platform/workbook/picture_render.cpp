/*
 * Draws workbook pictures: SVG pictures through QSvgRenderer, others by decoding their data as
 * PNG. drawPictureOnScreen draws a picture that has a source from an image the source renders at
 * the device's pixel size, rather than by either of those routes. Fractional column and row
 * positions are turned into pixel offsets by summing column widths and row heights from the
 * sheet's first column and row.
 */
#include "platform/workbook/picture_render.h"

#include <QPainter>
#include <QSvgRenderer>

#include <cmath>

namespace platform {

void drawPicture(QPainter& painter, const Picture& picture, const QRectF& target) {
    if (picture.kind == PictureKind::Svg) {
        QSvgRenderer renderer(picture.bytes());
        // An SVG that does not parse, like image data that does not decode as PNG below, draws
        // nothing.
        if (renderer.isValid()) renderer.render(&painter, target);
        return;
    }
    QImage image;
    if (image.loadFromData(picture.data, "PNG")) painter.drawImage(target, image);
}

void drawPictureOnScreen(QPainter& painter, const Picture& picture, const QRectF& target) {
    if (!picture.source) {
        drawPicture(painter, picture, target);
        return;
    }
    // Drawn straight at the pixels it covers; no SVG is written or read for the screen.
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QSize pixels = (target.size() * ratio).toSize().expandedTo(QSize(1, 1));
    QImage image = picture.source->image(pixels);
    image.setDevicePixelRatio(ratio);
    painter.drawImage(target, image);
}

QImage pictureImage(const Picture& picture, const QSize& size) {
    // Premultiplied ARGB filled with transparent, so uncovered parts of an SVG stay see-through.
    QImage image(size.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    drawPicture(painter, picture, QRectF(QPointF(0, 0), QSizeF(image.size())));
    return image;
}

double columnPosition(const Sheet& sheet, double x, double (*pixels)(int)) {
    // Whole columns are summed, then the fraction of the next one is added: x = 2.5 gives columns
    // 1 and 2 plus half of column 3, and x = 0 gives 0.
    const int whole = int(std::floor(x));
    double pos = 0;
    for (int c = 1; c <= whole; ++c)
        pos += pixels(columnWidthOf(sheet, c));
    return pos + (x - whole) * pixels(columnWidthOf(sheet, whole + 1));
}

double rowPosition(const Sheet& sheet, double y, double (*pixels)(int)) {
    // The same for rows: whole row heights are summed, then the fraction of the next row is added.
    const int whole = int(std::floor(y));
    double pos = 0;
    for (int r = 1; r <= whole; ++r)
        pos += pixels(rowHeightOf(sheet, r));
    return pos + (y - whole) * pixels(rowHeightOf(sheet, whole + 1));
}

} // namespace platform
