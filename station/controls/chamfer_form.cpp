#include "station/controls/chamfer_form.h"

#include <QRegion>
#include <QWidget>

namespace station {

QPolygon chamferPolygon(int outerWidth, int clientWidth, int clientHeight) {
    constexpr int cut = 6;
    QPolygon poly;
    poly << QPoint(0, 0) << QPoint(outerWidth - cut, 0) << QPoint(clientWidth, cut)
         << QPoint(clientWidth, clientHeight) << QPoint(cut, clientHeight) << QPoint(0, clientHeight - cut);
    return poly;
}

void chamfer_form(QWidget& window) {
    const QPolygon poly = chamferPolygon(window.frameGeometry().width(), window.width(), window.height());
    window.setMask(QRegion(poly, Qt::OddEvenFill));
    window.repaint();
}

} // namespace station
