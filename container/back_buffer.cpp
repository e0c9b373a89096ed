#include "container/back_buffer.h"

#include "platform/runtime/canvas_size.h"
#include "platform/runtime/conversions.h"

#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cstdlib>

namespace container {

void BackBuffer::setSize(int width, int height) {
    // However large the control is made, the buffer stays within the canvas bounds;
    // what lies beyond them is not drawn.
    image_ = QImage(platform::canvasSize(QSize(width, height), 0), QImage::Format_RGB32);
    image_.fill(Qt::white);
}

void BackBuffer::clear(QRgb colour) {
    image_.fill(colour);
}

void BackBuffer::plot(qint64 x, qint64 y, QRgb colour) {
    if (x < 0 || y < 0 || x >= image_.width() || y >= image_.height()) return;
    reinterpret_cast<QRgb*>(image_.scanLine(int(y)))[x] = colour;
}

void BackBuffer::fill(qint64 x1, qint64 y1, qint64 x2, qint64 y2, QRgb colour) {
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    x1 = std::max<qint64>(x1, 0);
    y1 = std::max<qint64>(y1, 0);
    x2 = std::min<qint64>(x2, image_.width() - 1);
    y2 = std::min<qint64>(y2, image_.height() - 1);
    // A rectangle wholly beside the buffer clamps to a reversed range: nothing to fill.
    if (x1 > x2 || y1 > y2) return;
    for (qint64 y = y1; y <= y2; ++y) {
        QRgb* row = reinterpret_cast<QRgb*>(image_.scanLine(int(y)));
        std::fill(row + x1, row + x2 + 1, colour);
    }
}

void BackBuffer::line(int x1, int y1, int x2, int y2, QRgb colour) {
    // Bresenham from the first point; the end point itself is not drawn. Wide
    // arithmetic, as the ends may lie anywhere in the int range.
    const qint64 dx = std::abs(qint64(x2) - x1), dy = -std::abs(qint64(y2) - y1);
    // A line whose bounding box misses the buffer touches none of it.
    if (std::max(x1, x2) < 0 || std::max(y1, y2) < 0 || std::min(x1, x2) >= image_.width() ||
        std::min(y1, y2) >= image_.height())
        return;
    const int sx = x1 < x2 ? 1 : -1, sy = y1 < y2 ? 1 : -1;

    // Every step moves along the longer axis; after n of them the shorter one has
    // moved n * shorter / longer, rounded with halves up. So the walk starts where
    // the line reaches the buffer, not up to four billion steps before it.
    const bool alongX = dx >= -dy;
    const quint64 longer = alongX ? dx : -dy, shorter = alongX ? -dy : dx;
    if (longer == 0) return;             // a single point: the end point, not drawn
    auto shorterSteps = [&](quint64 n) { // n * shorter < 2^64, as both are below 2^32
        const quint64 p = n * shorter;
        return p / longer + (2 * (p % longer) >= longer ? 1 : 0);
    };
    // Steps from a coordinate to the buffer's near edge in the direction of travel.
    auto stepsToEdge = [](qint64 from, int step, int size) -> quint64 {
        if (step > 0) return from < 0 ? quint64(-from) : 0;
        return from >= size ? quint64(from - (size - 1)) : 0;
    };
    const quint64 longerNeed =
        alongX ? stepsToEdge(x1, sx, image_.width()) : stepsToEdge(y1, sy, image_.height());
    const quint64 shorterNeed =
        alongX ? stepsToEdge(y1, sy, image_.height()) : stepsToEdge(x1, sx, image_.width());
    // The first step at which the shorter axis has moved far enough (it does by the end,
    // as the bounding box meets the buffer).
    quint64 lo = 0, hi = longer;
    while (lo < hi) {
        const quint64 mid = lo + (hi - lo) / 2;
        if (shorterSteps(mid) >= shorterNeed)
            hi = mid;
        else
            lo = mid + 1;
    }
    const quint64 n = std::max(longerNeed, lo);
    if (n >= longer) return;
    const quint64 m = shorterSteps(n);
    const quint64 rest = (n * shorter) % longer;
    // The error term there: dx + dy plus the steps taken times the other axis's length.
    const qint64 offset = 2 * rest >= longer ? qint64(longer - rest) : -qint64(rest);
    qint64 err = dx + dy + (alongX ? offset : -offset);
    qint64 x = x1 + sx * qint64(alongX ? n : m), y = y1 + sy * qint64(alongX ? m : n);
    while (x != x2 || y != y2) {
        plot(x, y, colour);
        const qint64 e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y += sy;
        }
        // Once past the buffer in the direction of travel, nothing more lands on it.
        if ((sx > 0 ? x >= image_.width() : x < 0) || (sy > 0 ? y >= image_.height() : y < 0)) return;
    }
}

void BackBuffer::box(int x1, int y1, int x2, int y2, QRgb colour, int pen) {
    if (x1 > x2) std::swap(x1, x2);
    if (y1 > y2) std::swap(y1, y2);
    pen = std::max(pen, 1);
    const qint64 lo = pen / 2, hi = pen - 1 - lo;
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
