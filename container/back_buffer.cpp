#include "container/back_buffer.h"

#include "platform/runtime/conversions.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cstdlib>

namespace container {

void BackBuffer::setSize(int width, int height) {
    // However large the control is made, the buffer stays within these bounds;
    // what lies beyond them is not drawn.
    width = std::clamp(width, 0, kMaxSide);
    height = std::clamp(height, 0, kMaxSide);
    if (qint64(width) * height > kMaxPixels) height = int(kMaxPixels / width);
    image_ = QImage(width, height, QImage::Format_RGB32);
    image_.fill(Qt::white);
}

void BackBuffer::clear(QRgb colour) {
    image_.fill(colour);
}

void BackBuffer::plot(int x, int y, QRgb colour) {
    if (x < 0 || y < 0 || x >= image_.width() || y >= image_.height()) return;
    reinterpret_cast<QRgb*>(image_.scanLine(y))[x] = colour;
}

void BackBuffer::fill(int x1, int y1, int x2, int y2, QRgb colour) {
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    x1 = std::max(x1, 0);
    y1 = std::max(y1, 0);
    x2 = std::min(x2, image_.width() - 1);
    y2 = std::min(y2, image_.height() - 1);
    for (int y = y1; y <= y2; ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(image_.scanLine(y));
        std::fill(row + x1, row + x2 + 1, colour);
    }
}

void BackBuffer::line(int x1, int y1, int x2, int y2, QRgb colour) {
    // Bresenham from the first point; the end point itself is not drawn.
    const int dx = std::abs(x2 - x1), dy = -std::abs(y2 - y1);
    const int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;
    int err = dx + dy;
    int x = x1, y = y1;
    while (x != x2 || y != y2) {
        plot(x, y, colour);
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
    }
}

void BackBuffer::box(int x1, int y1, int x2, int y2, QRgb colour, int pen) {
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    pen = std::max(pen, 1);
    const int lo = pen / 2, hi = pen - 1 - lo;
    fill(x1 - lo, y1 - lo, x2 + hi, y1 + hi, colour);
    fill(x1 - lo, y2 - lo, x2 + hi, y2 + hi, colour);
    fill(x1 - lo, y1 - lo, x1 + hi, y2 + hi, colour);
    fill(x2 - lo, y1 - lo, x2 + hi, y2 + hi, colour);
}

void BackBuffer::filledBox(int x1, int y1, int x2, int y2, QRgb colour) {
    fill(x1, y1, x2, y2, colour);
}

void BackBuffer::filledBoxF(double x1, double y1, double x2, double y2, QRgb colour) {
    fill(platform::clng(x1), platform::clng(y1), platform::clng(x2), platform::clng(y2), colour);
}

int BackBuffer::textHeight(const QString&) const {
    return QFontMetrics(font_).height();
}

int BackBuffer::textWidth(const QString& text) const {
    return QFontMetrics(font_).horizontalAdvance(text);
}

void BackBuffer::drawText(const QString& text, int x, int y, int width, int height, QRgb colour) {
    if (width <= 0 || height <= 0 || image_.isNull()) return;
    QPainter p(&image_);
    p.setFont(font_);
    p.setPen(QColor::fromRgb(colour));
    const QRect area(x, y, width, height);
    p.setClipRect(area);
    p.drawText(area, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
}

void BackBuffer::drawImage(const QImage& picture, int x, int y, int w, int h) {
    if (picture.isNull() || image_.isNull()) return;
    QPainter p(&image_);
    if (w < 0 || h < 0)
        p.drawImage(QPoint(x, y), picture);
    else
        p.drawImage(QRect(x, y, w, h), picture);
}

} // namespace container
