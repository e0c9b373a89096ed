#include "platform/workbook/picture_render.h"

#include <QPainter>
#include <QSvgRenderer>

#include <cmath>

namespace platform {

void drawPicture(QPainter& painter, const Picture& picture, const QRectF& target) {
    if (picture.kind == PictureKind::Svg) {
        QSvgRenderer renderer(picture.data);
        if (renderer.isValid()) renderer.render(&painter, target);
        return;
    }
    QImage image;
    if (image.loadFromData(picture.data, "PNG")) painter.drawImage(target, image);
}

QImage pictureImage(const Picture& picture, const QSize& size) {
    QImage image(size.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    drawPicture(painter, picture, QRectF(QPointF(0, 0), QSizeF(image.size())));
    return image;
}

double columnPosition(const Sheet& sheet, double x, double (*pixels)(int)) {
    const int whole = int(std::floor(x));
    double pos = 0;
    for (int c = 1; c <= whole; ++c)
        pos += pixels(columnWidthOf(sheet, c));
    return pos + (x - whole) * pixels(columnWidthOf(sheet, whole + 1));
}

double rowPosition(const Sheet& sheet, double y, double (*pixels)(int)) {
    const int whole = int(std::floor(y));
    double pos = 0;
    for (int r = 1; r <= whole; ++r)
        pos += pixels(rowHeightOf(sheet, r));
    return pos + (y - whole) * pixels(rowHeightOf(sheet, whole + 1));
}

} // namespace platform
