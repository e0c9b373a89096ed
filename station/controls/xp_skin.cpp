/*
 * Draws the frame's skin pieces in code rather than loading them, and hands them out by reference.
 * makeSkin builds one look from colour pairs: side columns and bottom rows are blended with mix,
 * and the title piece is a gradient-filled rounded path on magenta. xpSkin keeps the active and
 * inactive sets in function-local statics, and xpDefaultIcon does the same for the 16 x 16 icon,
 * so every caller shares one copy for the program's lifetime.
 */
#include "station/controls/xp_skin.h"

#include <QPainter>
#include <QPainterPath>

namespace station {

namespace {

const QColor kMagenta(255, 0, 255);

// Blends channel by channel and rounds half up, so t = 0 gives a and t = 1 gives b; for example,
// black to white at 0.5 gives 127.5 + 0.5, which truncates to 128. Alpha is not carried over.
QColor mix(QColor a, QColor b, double t) {
    return QColor(int(a.red() + (b.red() - a.red()) * t + 0.5),
                  int(a.green() + (b.green() - a.green()) * t + 0.5),
                  int(a.blue() + (b.blue() - a.blue()) * t + 0.5));
}

// A side piece: each column one colour, from the outer column to the inner one.
QImage sidePiece(QColor inner, QColor outer, bool outerAtLeft) {
    QImage img(5, 31, QImage::Format_RGB32);
    for (int c = 0; c < 5; ++c) {
        // With outerAtLeft, column 0 takes the outer colour and column 4 the inner one, so c = 2
        // gives t = 0.5; otherwise the order is mirrored.
        const double towardsInner = outerAtLeft ? c / 4.0 : (4 - c) / 4.0;
        const QRgb rgb = mix(outer, inner, towardsInner).rgb();
        for (int y = 0; y < 31; ++y)
            img.setPixel(c, y, rgb);
    }
    return img;
}

QImage titlePiece(QColor light, QColor body, QColor dark) {
    QImage img(66, 29, QImage::Format_RGB32);
    // Filled first so that every pixel the rounded path does not cover stays magenta.
    img.fill(kMagenta);
    QPainter p(&img);
    QPainterPath path;
    // The path is 36 pixels tall in a 29-pixel image, so its bottom corners fall outside and are
    // clipped.
    path.addRoundedRect(QRectF(0, 0, 66, 36), 7, 7); // only the top corners show rounded
    QLinearGradient g(0, 0, 0, 29);
    g.setColorAt(0, light);
    g.setColorAt(0.2, body);
    g.setColorAt(0.85, body);
    g.setColorAt(1, dark);
    // Aliased on purpose: a pixel is either skin or magenta.
    p.fillPath(path, g);
    return img;
}

QImage bottomPiece(QColor top, QColor bottom) {
    QImage img(49, 5, QImage::Format_RGB32);
    for (int y = 0; y < 5; ++y) {
        // y / 4 gives t = 0, 0.25, 0.5, 0.75 and 1, so the first row is exactly top and the last
        // exactly bottom.
        const QRgb rgb = mix(top, bottom, y / 4.0).rgb();
        for (int x = 0; x < 49; ++x)
            img.setPixel(x, y, rgb);
    }
    return img;
}

XpSkin makeSkin(bool active) {
    XpSkin s;
    if (active) {
        s.left = sidePiece(QColor(22, 106, 238), QColor(0, 25, 207), true);
        s.right = sidePiece(QColor(0, 72, 241), QColor(0, 19, 140), false);
        s.top = titlePiece(QColor(61, 149, 255), QColor(0, 84, 227), QColor(0, 61, 201));
        s.bottom = bottomPiece(QColor(22, 106, 238), QColor(0, 19, 140));
    } else {
        s.left = sidePiece(QColor(117, 140, 220), QColor(91, 104, 205), true);
        s.right = sidePiece(QColor(117, 140, 220), QColor(91, 104, 205), false);
        s.top = titlePiece(QColor(157, 185, 235), QColor(122, 150, 223), QColor(100, 120, 210));
        s.bottom = bottomPiece(QColor(117, 140, 220), QColor(91, 104, 205));
    }
    // The maximised title piece is the same image as the plain one.
    s.topMax = s.top;
    return s;
}

QImage makeIcon() {
    // A small test set: a blue screen over a grey stand.
    QImage img(16, 16, QImage::Format_ARGB32);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.fillRect(1, 2, 14, 10, QColor(40, 40, 40));
    p.fillRect(2, 3, 12, 8, QColor(58, 110, 225));
    p.fillRect(3, 6, 3, 3, QColor(255, 210, 60)); // a gauge needle's hub
    p.setPen(QColor(255, 210, 60));
    p.drawLine(4, 7, 11, 4);
    p.fillRect(6, 12, 4, 2, QColor(120, 120, 120));
    p.fillRect(4, 14, 8, 1, QColor(90, 90, 90));
    return img;
}

} // namespace

const XpSkin& xpSkin(bool active) {
    // Both sets are built on the first call, whichever look is asked for, and C++ guarantees each
    // static is initialised once.
    static const XpSkin activeSkin = makeSkin(true);
    static const XpSkin inactiveSkin = makeSkin(false);
    return active ? activeSkin : inactiveSkin;
}

const QImage& xpDefaultIcon() {
    static const QImage icon = makeIcon();
    return icon;
}

} // namespace station
