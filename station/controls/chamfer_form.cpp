#include "station/controls/chamfer_form.h"

#include <QRegion>
#include <QWidget>

namespace station {

namespace {
constexpr int kCut = 6;
}

QPolygon chamferPolygon(int outerWidth, int clientWidth, int clientHeight) {
    return QPolygon({{0, 0},
                     {outerWidth - kCut, 0},
                     {clientWidth, kCut},
                     {clientWidth, clientHeight},
                     {kCut, clientHeight},
                     {0, clientHeight - kCut}});
}

void chamfer_form(QWidget& window) {
    // The outer width is taken in real pixels, so the cut stays 6 pixels on any screen.
    window.setMask(QRegion(chamferPolygon(window.frameGeometry().width(), window.width(), window.height()),
                           Qt::OddEvenFill));
    window.repaint();
}

} // namespace station
