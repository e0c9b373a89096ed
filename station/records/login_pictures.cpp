/*
 * Draws the login window's two 250 x 350 pictures from one rounded outline. The mask is magenta
 * outside the outline and white inside it. The background fills the outline with a two-tone
 * gradient, adds two inner border lines and puts three rounded plates behind the text buttons.
 * Both pictures use the same outline, so the mask cuts the window exactly along the painted edge.
 */
#include "station/records/login_pictures.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace station {
namespace {

constexpr int width = 250;
constexpr int height = 350;
constexpr qreal radius = 22;

// Shrinks the rectangle by `inset` on every side and shrinks the corner radius by the same amount,
// so the nested outlines stay parallel; inset 4 gives a 242 x 342 rectangle at (4, 4) with radius
// 18.
QPainterPath outline(qreal inset) {
    QPainterPath path;
    path.addRoundedRect(QRectF(inset, inset, width - 2 * inset, height - 2 * inset), radius - inset,
                        radius - inset);
    return path;
}

} // namespace

QImage loginMask() {
    QImage mask(width, height, QImage::Format_RGB32);
    mask.fill(QColor(255, 0, 255));
    QPainter p(&mask);
    // Without antialiasing every pixel is either pure white or the outside colour; a blended edge
    // pixel would differ from the outside colour and be counted as inside.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.fillPath(outline(0), Qt::white);
    return mask;
}

QImage loginBackground() {
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(QColor(0xC0, 0xC0, 0xC0));
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);

    QLinearGradient body(0, 0, 0, height);
    body.setColorAt(0, QColor(0x4A, 0x6C, 0x7C));
    // Stops 0.01 apart make an almost hard edge between the dark upper band and the light lower
    // part, at about 0.37 * 350 = 130 pixels down.
    body.setColorAt(0.37, QColor(0x2E, 0x4C, 0x5A));
    body.setColorAt(0.38, QColor(0xD4, 0xD4, 0xD4));
    body.setColorAt(1, QColor(0xA8, 0xA8, 0xA8));
    p.fillPath(outline(0), body);

    p.setPen(QPen(QColor(0xF0, 0xF0, 0xF0), 2));
    p.drawPath(outline(2));
    p.setPen(QPen(QColor(0x50, 0x50, 0x50), 1));
    p.drawPath(outline(4));

    // Three sunken plates behind the text buttons.
    p.setPen(QPen(QColor(0x80, 0x80, 0x80), 1));
    p.setBrush(QColor(0xE4, 0xE4, 0xE4));
    // Each plate is 6 pixels wider and 3 pixels taller on every side than its label; (120, 224,
    // 89, 25) becomes (114, 221, 101, 31).
    for (const QRectF& label : {QRectF(120, 224, 89, 25), QRectF(112, 264, 89, 25), QRectF(120, 304, 89, 25)})
        p.drawRoundedRect(label.adjusted(-6, -3, 6, 3), 8, 8);
    return picture;
}

} // namespace station
