#pragma once
// What the chart and the graph share on top of QCustomPlot.
#include "platform/charts/axis_format.h"

#include <QBuffer>
#include <QImage>
#include <QSvgGenerator>
#include <qcustomplot.h>

#include <cmath>

namespace platform {

// The plot drawn at the given size as SVG bytes (vector, for workbook pictures).
inline QByteArray plotToSvg(QCustomPlot& plot, QSize size, const QString& title = {}) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    generator.setSize(size);
    generator.setViewBox(QRect(QPoint(0, 0), size));
    if (!title.isEmpty()) generator.setTitle(title);
    QCPPainter painter;
    if (painter.begin(&generator)) {
        plot.toPainter(&painter, size.width(), size.height());
        painter.end();
    }
    return bytes;
}

// Resolution of the SVG pictures: their fonts are laid out at it.
inline int svgDpi() {
    static const int dpi = QSvgGenerator().resolution();
    return dpi;
}

// The plot at the given size drawn straight into an image of imageSize pixels,
// laid out as its SVG picture is (same resolution, stretched the same way).
inline QImage plotToImage(QCustomPlot& plot, QSize size, QSize imageSize) {
    QImage image(imageSize.expandedTo(QSize(1, 1)), QImage::Format_ARGB32_Premultiplied);
    const int dotsPerMeter = int(svgDpi() / 0.0254 + 0.5);
    image.setDotsPerMeterX(dotsPerMeter);
    image.setDotsPerMeterY(dotsPerMeter);
    image.fill(Qt::transparent);
    QCPPainter painter;
    if (painter.begin(&image)) {
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.scale(double(image.width()) / size.width(), double(image.height()) / size.height());
        plot.toPainter(&painter, size.width(), size.height());
        painter.end();
    }
    return image;
}

// Axis ticks whose labels follow a tick-label pattern; Base decides where ticks go.
template <class Base> class PatternTicker : public Base {
  public:
    explicit PatternTicker(const AxisPattern& pattern) : pattern_(pattern) {}

  protected:
    QString getTickLabel(double tick, const QLocale&, QChar, int) override {
        // Ticks computed as sums of steps carry rounding noise near zero.
        if (std::fabs(tick) < 1e-9) tick = 0;
        return formatAxisValue(tick, pattern_);
    }

  private:
    AxisPattern pattern_;
};

} // namespace platform
