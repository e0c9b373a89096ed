#include "station/controls/frame3d.h"

#include "station/controls/late_bound.h"

#include <QEvent>
#include <QPainter>
#include <QWidget>

#include <array>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace station {

namespace {
constexpr double kTwipsPerPixel = 15.0;

// The control's rectangle on the form's drawing surface: a control inside a panel
// has its position relative to the panel, and the rings go round where it shows.
QRect onForm(const QWidget& control, const QWidget& form) {
    if (!form.isAncestorOf(&control)) return control.geometry();
    return QRect(control.mapTo(&form, QPoint(0, 0)), control.size());
}

} // namespace

FormCanvas::FormCanvas(QWidget& form, Scale scale) : QObject(&form), form_(form), scale_(scale) {
    fitImage();
    form_.installEventFilter(this);
}

double FormCanvas::toUnits(int pixels) const {
    return scale_ == Scale::Twips ? pixels * kTwipsPerPixel : pixels;
}

int FormCanvas::toPixels(double units) const {
    return int(std::nearbyint(scale_ == Scale::Twips ? units / kTwipsPerPixel : units));
}

void FormCanvas::fitImage() {
    const QSize want = form_.size().expandedTo(image_.size()).expandedTo(QSize(1, 1));
    if (want == image_.size()) return;
    QImage grown(want, QImage::Format_ARGB32_Premultiplied);
    grown.fill(Qt::transparent);
    if (!image_.isNull()) {
        QPainter p(&grown);
        p.drawImage(0, 0, image_);
    }
    image_ = grown;
}

void FormCanvas::line(QPointF from, QPointF to, QColor colour) {
    // Bresenham between the pixel end points, leaving the last point out.
    int x0 = toPixels(from.x()), y0 = toPixels(from.y());
    const int x1 = toPixels(to.x()), y1 = toPixels(to.y());
    const int dx = std::abs(x1 - x0), dy = -std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1, sy = y0 < y1 ? 1 : -1;
    const QRgb c = colour.rgba();
    const QRect bounds = image_.rect();
    int err = dx + dy;
    bool drew = false;
    while (x0 != x1 || y0 != y1) {
        if (bounds.contains(x0, y0)) {
            image_.setPixel(x0, y0, c);
            drew = true;
        }
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += sy;
        }
    }
    if (drew) form_.update();
}

void FormCanvas::paintPicture(const QImage& picture, QRectF target, QRect source) {
    const QRect dest(toPixels(target.x()), toPixels(target.y()), toPixels(target.width()),
                     toPixels(target.height()));
    QPainter p(&image_);
    p.drawImage(dest, picture, source);
    form_.update();
}

void FormCanvas::cls() {
    image_.fill(Qt::transparent);
    form_.update();
}

bool FormCanvas::eventFilter(QObject* watched, QEvent* event) {
    if (watched == &form_) {
        if (event->type() == QEvent::Resize) {
            fitImage();
        } else if (event->type() == QEvent::Paint) {
            // Painted before the form's own painting, under its controls.
            QPainter p(&form_);
            p.drawImage(0, 0, image_);
        }
    }
    return QObject::eventFilter(watched, event);
}

void draw_frame3d(FormCanvas& form, QWidget* control, short& width, long style, long solid) {
    if (control) setLateBound(control, "Borderstyle", 0); // where the control has a border style
    if (style > 4) style = 3;

    // Grey levels: outer ring left/top, outer right/bottom, inner left/top, inner right/bottom.
    static constexpr std::array<std::array<int, 4>, 5> kLevels{{{240, 128, 240, 128},
                                                                {240, 128, 128, 240},
                                                                {128, 240, 240, 128},
                                                                {128, 240, 128, 240},
                                                                {192, 192, 192, 192}}};
    const std::array<int, 4> level = style < 0 ? std::array<int, 4>{0, 0, 0, 0} : kLevels[size_t(style)];
    const auto grey = [](int v) { return QColor(v, v, v); };

    // The 16-bit variable overflows at its top; that step then fails and is skipped.
    if (width < std::numeric_limits<short>::max()) ++width;

    // Without a control every line fails and is skipped; the counting still happens.
    const QRect g = control ? onForm(*control, form.form()) : QRect();
    const double L = form.toUnits(g.x()), T = form.toUnits(g.y());
    const double W = form.toUnits(g.width()), H = form.toUnits(g.height());

    const auto ring = [&](double n, QColor light, QColor dark, double bottomReach) {
        if (!control) return;
        form.line({L - n, T - n}, {L - n, T + H + n}, light);
        form.line({L - n, T - n}, {L + W + n, T - n}, light);
        form.line({L + W + n, T - n}, {L + W + n, T + H + n}, dark);
        // One unit further, so that the bottom line closes the corner.
        form.line({L - n, T + H + n}, {L + W + bottomReach, T + H + n}, dark);
    };

    if (solid == 0) {
        ring(width, grey(level[0]), grey(level[1]), width + 1);
    } else {
        // The caller's variable is the loop counter and ends at 0.
        for (; width >= 1; --width)
            ring(width, grey(level[0]), grey(level[1]), width + 1);
    }
    ring(1, grey(level[2]), grey(level[3]), 2);
}

} // namespace station
