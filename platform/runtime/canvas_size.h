#pragma once
// The bounds of every picture a control draws off-screen, whatever size its window or its
// stored properties ask for: what lies beyond them is cut off, so that no size can make a
// drawing run out of memory.
#include <QSize>
#include <QtGlobal>

#include <algorithm>

namespace platform {

constexpr int kMaxCanvasSide = 8192;
constexpr qint64 kMaxCanvasPixels = 8 * 1024 * 1024;

// The canvas for a wanted size: each side from least to the largest, and no more pixels than
// the largest count (the height gives way). A painter needs least 1; a buffer that may be
// empty takes 0.
inline QSize canvasSize(QSize wanted, int least) {
    const int w = std::clamp(wanted.width(), least, kMaxCanvasSide);
    int h = std::clamp(wanted.height(), least, kMaxCanvasSide);
    if (qint64(w) * h > kMaxCanvasPixels) h = int(std::max<qint64>(least, kMaxCanvasPixels / w));
    return QSize(w, h);
}

} // namespace platform
