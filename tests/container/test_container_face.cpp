// The container's face: metrics of the worked example, title-bar gradient,
// caption placement, control-box icon, caption buttons and their glyphs, the
// border rings and the picture's clipping.
#include "container/container_face.h"
#include "platform/runtime/errors.h"
#include "support/error_of.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QTest>

#include <cstdlib>
#include <functional>
#include <limits>

using namespace container;

namespace {

constexpr QRgb kBack = 0xFFC0C0C0, kHighlight = 0xFFFFFFFF, kShadow = 0xFF808080, kOutline = 0xFF000000,
               kGlyph = 0xFF000001;

// Plain RGB values stand for themselves; a few system colours the test uses.
QRgb testColour(quint32 ole) {
    if (!(ole & 0x80000000u)) return qRgb(ole & 0xFF, (ole >> 8) & 0xFF, (ole >> 16) & 0xFF);
    switch (ole & 0xFF) {
    case 0x0F:
        return kBack;
    case 0x14:
        return kHighlight;
    case 0x10:
        return kShadow;
    case 0x06:
        return kOutline;
    default:
        throw std::runtime_error("bad colour");
    }
}

FaceServices testServices(bool userMode = true) {
    FaceServices s;
    s.translateColor = testColour;
    s.borderMetric = [] { return 1.0; };
    s.userMode = [userMode] { return std::optional<bool>(userMode); };
    s.drawIcon = [](BackBuffer& b, const QImage& icon, QRgb, int x, int y) {
        b.drawImage(icon, x, y, 16, 16);
    };
    s.drawTextBox = [](BackBuffer& b, const QString& t, int x, int y, int w, int h, QRgb c) {
        b.drawText(t, x, y, w, h, c);
    };
    return s;
}

// A font whose text height on the back buffer is 13 pixels, as in the example.
QFont fontOfHeight13() {
    QStringList families{QStringLiteral("Liberation Sans"), QStringLiteral("DejaVu Sans")};
    families += QFontDatabase::families();
    for (const QString& family : families) {
        QFont f(family);
        for (int px = 8; px < 20; ++px) {
            f.setPixelSize(px);
            if (QFontMetrics(f).height() == 13) return f;
        }
    }
    return {};
}

// The virtual form of the worked example: form border, control box, all buttons.
ContainerProps exampleProps() {
    ContainerProps p;
    p.BorderStyle = zphBorderForm;
    p.TitleBar = zphTitleBarVirtualForm;
    p.ControlBox = p.CloseButton = p.MaxButton = p.MinButton = true;
    p.BackColor = ole::ButtonFace;
    p.ColorHighlight = ole::Highlight3D;
    p.ColorShadow = ole::ButtonShadow;
    p.ColorOutline = ole::WindowFrame;
    p.ColorCaptionButton = 0x010000; // kGlyph
    p.ColorActiveTitleBar1 = p.ColorInactiveTitleBar1 = 0xC00000;
    p.ColorActiveTitleBar2 = p.ColorInactiveTitleBar2 = 0x00C000;
    p.ColorActiveTitleBarText = p.ColorInactiveTitleBarText = 0x0000FF;
    p.HasVirtualFocus = true;
    return p;
}

// Pixels of a rectangle as characters: the test's colour legend.
QStringList charMap(const QImage& img, QRect r) {
    QStringList rows;
    for (int y = r.top(); y <= r.bottom(); ++y) {
        QString row;
        for (int x = r.left(); x <= r.right(); ++x) {
            switch (img.pixel(x, y)) {
            case kBack:
                row += '.';
                break;
            case kHighlight:
                row += 'H';
                break;
            case kShadow:
                row += 'S';
                break;
            case kOutline:
                row += 'O';
                break;
            case kGlyph:
                row += 'x';
                break;
            default:
                row += '?';
            }
        }
        rows << row;
    }
    return rows;
}

// Bounding box of the pixels in a rectangle that differ from a colour.
QRect inkBox(const QImage& img, QRect area, QRgb ground) {
    QRect box;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            if (img.pixel(x, y) != ground) box |= QRect(x, y, 1, 1);
    return box;
}

QRectF pixels(const CaptionButtonInfo& i) {
    return QRectF(QPointF(i.Left / 15, i.Top / 15), QPointF(i.Right / 15, i.Bottom / 15));
}

// Draws on a back buffer with every coordinate moved by (d, d).
using Drawing = std::function<void(BackBuffer&, int d)>;

} // namespace

Q_DECLARE_METATYPE(Drawing)

class TestContainerFace : public QObject {
    Q_OBJECT

    ContainerFace makeFace(int w, int h, bool userMode = true) {
        ContainerFace face(testServices(userMode));
        face.buffer().setSize(w, h);
        face.buffer().setFont(font13_);
        return face;
    }
    QFont font13_;

  private slots:
    void initTestCase() {
        font13_ = fontOfHeight13();
        if (font13_.pixelSize() <= 0) QSKIP("no font with a text height of 13 pixels");
    }

    void workedExampleMetrics() {
        const int W = 300, H = 200;
        ContainerFace face = makeFace(W, H);
        face.compose(exampleProps());
        const FaceMetrics& m = face.metrics();
        QCOMPARE(m.TitleHeight, 14);
        QCOMPARE(m.BorderUnit, 2);
        QCOMPARE(m.TitleLeft, 4);
        QCOMPARE(m.TitleTop, 4);
        QCOMPARE(m.TitleRight, W - 5);
        QCOMPARE(m.TitleBottom, 18);
        QCOMPARE(m.MinHeight, 22);
        QCOMPARE(int(m.CaptionButtonSize), 10);
        QVERIFY(m.ControlBoxInfo.Shown);
        QCOMPARE(pixels(m.ControlBoxInfo), QRectF(QPointF(7, 5), QPointF(19, 17)));
        // Client area in twips.
        QCOMPARE(m.ClientLeft, 4 * 15.f);
        QCOMPARE(m.ClientTop, 20 * 15.f);
        QCOMPARE(m.ClientWidth, (W - 8) * 15.f);
        QCOMPARE(m.ClientHeight, (H - 24) * 15.f);
        // Caption buttons right to left; close and maximize 2 columns apart.
        QCOMPARE(pixels(m.CloseInfo), QRectF(QPointF(W - 18, 6), QPointF(W - 7, 16)));
        QCOMPARE(pixels(m.MaxInfo), QRectF(QPointF(W - 32, 6), QPointF(W - 21, 16)));
        QCOMPARE(pixels(m.MinInfo), QRectF(QPointF(W - 44, 6), QPointF(W - 33, 16)));
    }

    void workedExampleGradientAndCaption() {
        const int W = 300, H = 120;
        ContainerFace face = makeFace(W, H);
        ContainerProps p = exampleProps();
        p.ControlBox = false; // keep the icon out of the gradient's first columns
        face.compose(p);
        const QImage& img = face.buffer().image();
        const QRgb c1 = qRgb(0, 0, 0xC0), c2 = qRgb(0, 0xC0, 0);
        // Without the control box the gradient starts at TitleLeft.
        QCOMPARE(img.pixel(4, 10), c1);
        p.ControlBox = true;
        p.Caption.clear();
        face.compose(p);
        const QImage& img2 = face.buffer().image();
        // Plain c1 up to 23 (band 0 is c1 too), bands to W - 48, plain c2 after;
        // the last band paints the boundary column and is (c1 + 63 c2) / 64.
        QCOMPARE(img2.pixel(22, 4), c1);
        QCOMPARE(img2.pixel(23, 18), c1);
        QCOMPARE(img2.pixel(W - 49, 10), qRgb(0, 189, 3));
        QCOMPARE(img2.pixel(W - 48, 4), qRgb(0, 189, 3));
        QCOMPARE(img2.pixel(W - 47, 18), c2);
        // Halfway the channels are even mixes (band 32: 96, 96).
        const int mid = 23 + int((W - 48 - 23) * 32.5 / 64);
        QCOMPARE(img2.pixel(mid, 10), qRgb(0, 96, 96));
        // Rows of the title bar: TitleTop to TitleBottom inclusive.
        QCOMPARE(img2.pixel(100, 3), kBack);
        QCOMPARE(img2.pixel(100, 19), kBack);
    }

    void equalGradientEndsGiveOneSolidBar() {
        ContainerFace face = makeFace(200, 80);
        ContainerProps p = exampleProps();
        p.ColorActiveTitleBar2 = p.ColorActiveTitleBar1;
        face.compose(p);
        const QImage& img = face.buffer().image();
        for (int x = 24; x < 200 - 48; ++x)
            QCOMPARE(img.pixel(x, 17), qRgb(0, 0, 0xC0));
    }

    void captionPlacement_data() {
        QTest::addColumn<int>("alignment");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("where");
        QTest::newRow("left") << int(AlignLeft) << "Ab"
                              << "left";
        QTest::newRow("centre") << int(AlignCenter) << "Ab"
                                << "centre";
        QTest::newRow("right") << int(AlignRight) << "Ab"
                               << "right";
        QTest::newRow("too wide, right") << int(AlignRight) << QString(60, 'W') << "clipped";
        QTest::newRow("too wide, centre") << int(AlignCenter) << QString(60, 'W') << "clipped";
    }
    void captionPlacement() {
        QFETCH(int, alignment);
        QFETCH(QString, caption);
        QFETCH(QString, where);
        const int W = 300;
        ContainerFace face = makeFace(W, 80);
        ContainerProps p = exampleProps();
        p.ColorActiveTitleBar2 = p.ColorActiveTitleBar1; // solid bar, so only text differs
        p.Alignment = alignment;
        p.Caption = caption;
        QImage barIcon(16, 16, QImage::Format_RGB32); // an icon that does not show on the bar
        barIcon.fill(qRgb(0, 0, 0xC0));
        p.Icon = barIcon;
        face.compose(p);
        const QImage& img = face.buffer().image();
        // Caption area: x 23 to W - 48 (width W - 71), from y 5.
        const QRect bar(QPoint(20, 4), QPoint(W - 45, 18)); // up to the buttons
        const QRect ink = inkBox(img, bar, qRgb(0, 0, 0xC0));
        QVERIFY(!ink.isEmpty());
        QVERIFY(ink.top() >= 5);
        const int textWidth = QFontMetrics(font13_).horizontalAdvance(caption);
        if (where == "left") {
            QVERIFY(ink.left() >= 23 && ink.left() <= 25);
        } else if (where == "centre") {
            const int x = 23 + (W - 71 - textWidth) / 2;
            QVERIFY(qAbs(ink.left() - x) <= 2);
        } else if (where == "right") {
            QVERIFY(ink.right() <= W - 49 && ink.right() >= W - 52);
        } else {
            QVERIFY(ink.left() >= 23 && ink.left() <= 25);
            QVERIFY(ink.right() <= W - 49);
        }
    }

    void controlBoxIconAndDefaultLogo() {
        ContainerFace face = makeFace(200, 80);
        ContainerProps p = exampleProps();
        QImage icon(16, 16, QImage::Format_ARGB32);
        icon.fill(qRgb(255, 0, 255));
        p.Icon = icon;
        face.compose(p);
        const QImage& img = face.buffer().image();
        QCOMPARE(img.pixel(7, 5), qRgb(255, 0, 255));
        QCOMPARE(img.pixel(22, 20), qRgb(255, 0, 255));
        QVERIFY(img.pixel(6, 5) != qRgb(255, 0, 255));
        QVERIFY(img.pixel(23, 5) != qRgb(255, 0, 255));
        // Without an icon the library's own logo is drawn there.
        p.Icon = QImage();
        face.compose(p);
        QCOMPARE(face.buffer().image().copy(7, 5, 16, 16).pixel(2, 2), qRgb(0, 0, 0));
    }

    // Frames and glyphs of the example's buttons, relative to each button's
    // top-left corner: H highlight, S shadow, O outline, x glyph, . face.
    void captionButtonGlyphs_data() {
        QTest::addColumn<int>("windowState");
        QTest::addColumn<int>("button"); // 0 close, 1 maximize, 2 minimize
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("close") << int(zphNormal) << 0
                               << QStringList{"HHHHHHHHHHHO", "H.........SO", "H.xx...xx.SO", "H..xx.xx..SO",
                                              "H...xxx...SO", "H...xxx...SO", "H..xx.xx..SO", "H.xx...xx.SO",
                                              "H.........SO", "HSSSSSSSSSSO", "OOOOOOOOOOOO"};
        QTest::newRow("maximize") << int(zphNormal) << 1
                                  << QStringList{"HHHHHHHHHHHO", "H.........SO", "H.xxxxxx..SO",
                                                 "H.xxxxxx..SO", "H.x....x..SO", "H.x....x..SO",
                                                 "H.x....x..SO", "H.xxxxxx..SO", "H.........SO",
                                                 "HSSSSSSSSSSO", "OOOOOOOOOOOO"};
        // The restore glyph is the same on either button.
        const QStringList restore{"HHHHHHHHHHHO", "H.........SO", "H...xxxx..SO", "H...xxxx..SO",
                                  "H...xxxx..SO", "H.xxxx....SO", "H.xxxx....SO", "H.xxxx....SO",
                                  "H.........SO", "HSSSSSSSSSSO", "OOOOOOOOOOOO"};
        QTest::newRow("restore on maximize") << int(zphMaximized) << 1 << restore;
        QTest::newRow("minimize") << int(zphNormal) << 2
                                  << QStringList{"HHHHHHHHHHHO", "H.........SO", "H.........SO",
                                                 "H.........SO", "H.........SO", "H.........SO",
                                                 "H.........SO", "H..xxxxx..SO", "H..xxxxx..SO",
                                                 "HSSSSSSSSSSO", "OOOOOOOOOOOO"};
        QTest::newRow("restore on minimize") << int(zphMinimized) << 2 << restore;
    }
    void captionButtonGlyphs() {
        QFETCH(int, windowState);
        QFETCH(int, button);
        QFETCH(QStringList, expected);
        const int W = 300;
        ContainerFace face = makeFace(W, 80);
        ContainerProps p = exampleProps();
        p.WindowState = windowState;
        face.compose(p);
        const int left[] = {W - 18, W - 32, W - 44};
        QCOMPARE(charMap(face.buffer().image(), QRect(left[button], 6, 12, 11)), expected);
    }

    // A pressed button: the frame dark at the top and left, the glyph one
    // pixel further right and down; the strip copied spans all buttons.
    void pressedButtonShiftsGlyph() {
        const int W = 300;
        ContainerFace face = makeFace(W, 80);
        ContainerProps p = exampleProps();
        face.compose(p);
        const QStringList up = charMap(face.buffer().image(), QRect(W - 18, 6, 12, 11));
        const QRect strip = face.drawCaptionButtons(p, true, false, false);
        QCOMPARE(strip, QRect(QPoint(W - 44, 6), QPoint(W - 7, 16)));
        const QStringList down = charMap(face.buffer().image(), QRect(W - 18, 6, 12, 11));
        QCOMPARE(down.first(), QString("OOOOOOOOOOOO"));
        QCOMPARE(down[1], QString("OSSSSSSSSSSH"));
        QCOMPARE(down.last(), QString("OHHHHHHHHHHH"));
        for (int y = 1; y < 10; ++y)
            for (int x = 1; x < 11; ++x)
                if (up[y][x] == 'x') QCOMPARE(down[y + 1][x + 1], QChar('x'));
        // The other buttons stay up.
        QCOMPARE(charMap(face.buffer().image(), QRect(W - 32, 6, 12, 11)).last(), QString("OOOOOOOOOOOO"));
    }

    void buttonSlots_data() {
        QTest::addColumn<bool>("close");
        QTest::addColumn<bool>("max");
        QTest::addColumn<bool>("min");
        QTest::addColumn<int>("closeLeft");
        QTest::addColumn<int>("maxLeft");
        QTest::addColumn<int>("minLeft");
        QTest::addColumn<int>("captionEnd"); // gradient and caption area end, from W
        QTest::addColumn<int>("stripLeft");
        const int no = 0;
        QTest::newRow("only maximize") << false << true << false << no << 18 << no << 5 + 10 + 12 << 30;
        QTest::newRow("only close") << true << false << false << 18 << no << no << 5 + 10 + 7 << 32;
        QTest::newRow("close and minimize") << true << false << true << 18 << no << 32 << 48 - 13 << 32;
        QTest::newRow("none") << false << false << false << no << no << no << no << 18;
    }
    void buttonSlots() {
        QFETCH(bool, close);
        QFETCH(bool, max);
        QFETCH(bool, min);
        QFETCH(int, closeLeft);
        QFETCH(int, maxLeft);
        QFETCH(int, minLeft);
        QFETCH(int, captionEnd);
        QFETCH(int, stripLeft);
        const int W = 300;
        ContainerFace face = makeFace(W, 80);
        ContainerProps p = exampleProps();
        p.CloseButton = close;
        p.MaxButton = max;
        p.MinButton = min;
        face.compose(p);
        const FaceMetrics& m = face.metrics();
        auto check = [&](const CaptionButtonInfo& info, int left) {
            QCOMPARE(info.Shown, left != 0);
            if (left) QCOMPARE(pixels(info), QRectF(QPointF(W - left, 6), QPointF(W - left + 11, 16)));
        };
        check(m.CloseInfo, closeLeft);
        check(m.MaxInfo, maxLeft);
        check(m.MinInfo, minLeft);
        // The plain c2 area follows the gradient's last band.
        const QImage& img = face.buffer().image();
        if (captionEnd) {
            QCOMPARE(img.pixel(W - captionEnd, 4), qRgb(0, 189, 3));
            QCOMPARE(img.pixel(W - captionEnd + 1, 4), qRgb(0, 0xC0, 0));
        }
        QCOMPARE(face.drawCaptionButtons(p, false, false, false).left(), W - stripLeft);
    }

    void strokeGrowsWithButtonSize_data() {
        QTest::addColumn<int>("pixelSize");
        QTest::addColumn<int>("closeRowInk"); // glyph pixels in the close glyph's top row
        QTest::newRow("lowest title bar") << 4 << 2;
        QTest::newRow("example") << 0 << 4;
    }
    void strokeGrowsWithButtonSize() {
        QFETCH(int, pixelSize);
        QFETCH(int, closeRowInk);
        ContainerFace face = makeFace(200, 80);
        if (pixelSize) {
            QFont tiny = font13_;
            tiny.setPixelSize(pixelSize);
            face.buffer().setFont(tiny);
        }
        face.compose(exampleProps());
        const FaceMetrics& m = face.metrics();
        if (pixelSize) {
            QCOMPARE(m.TitleHeight, 10);
            QCOMPARE(int(m.CaptionButtonSize), 6);
        }
        // The close glyph's first row holds one pixel per stroke column and diagonal.
        const QRectF r = pixels(m.CloseInfo);
        const int b = m.CaptionButtonSize;
        const int y = int(r.top()) + (b / 4);
        int ink = 0;
        for (int x = int(r.left()); x <= int(r.right()); ++x)
            if (face.buffer().image().pixel(x, y) == kGlyph) ++ink;
        QCOMPARE(ink, closeRowInk);
    }

    void captionBarAndNoTitleBar() {
        ContainerFace face = makeFace(200, 80, /*userMode*/ false);
        ContainerProps p = exampleProps();
        p.TitleBar = zphTitleBarCaption;
        p.ColorActiveTitleBar1 = 0xFFFFFF; // active colours would show white
        face.compose(p);
        FaceMetrics m = face.metrics();
        QVERIFY(!m.ControlBoxInfo.Shown && !m.CloseInfo.Shown && !m.MaxInfo.Shown && !m.MinInfo.Shown);
        // Inactive pair even at design time; the gradient spans the whole bar.
        QCOMPARE(face.buffer().image().pixel(4, 10), qRgb(0, 0, 0xC0));
        QCOMPARE(face.buffer().image().pixel(195, 10), qRgb(0, 189, 3));

        // At design time a virtual form shows the active colours.
        p.TitleBar = zphTitleBarVirtualForm;
        p.ControlBox = false;
        p.HasVirtualFocus = false;
        face.compose(p);
        QCOMPARE(face.buffer().image().pixel(4, 10), qRgb(255, 255, 255));

        p.TitleBar = zphNoTitleBar;
        face.compose(p);
        m = face.metrics();
        QCOMPARE(m.TitleHeight, 0);
        QVERIFY(!m.ControlBoxInfo.Shown && !m.CloseInfo.Shown && !m.MaxInfo.Shown && !m.MinInfo.Shown);
        QCOMPARE(m.ClientLeft, 2 * 15.f);
        QCOMPARE(m.ClientWidth, (200 - 4) * 15.f);
    }

    void borderRings() {
        const int W = 40, H = 30;
        ContainerFace face = makeFace(W, H);
        ContainerProps p = exampleProps();
        p.TitleBar = zphNoTitleBar;
        face.compose(p);
        const QImage& f = face.buffer().image();
        // Raised window edge: outer ring face colour with a dark bottom/right,
        // inner ring shadow with a light top/left.
        QCOMPARE(f.pixel(0, 0), kBack);
        QCOMPARE(f.pixel(W - 1, 5), kOutline);
        QCOMPARE(f.pixel(5, H - 1), kOutline);
        QCOMPARE(f.pixel(1, 5), kHighlight);
        QCOMPARE(f.pixel(5, 1), kHighlight);
        QCOMPARE(f.pixel(W - 2, 5), kShadow);
        QCOMPARE(f.pixel(5, H - 2), kShadow);
        QCOMPARE(f.pixel(5, 5), kBack);

        p.BorderStyle = zphBorderInset;
        face.compose(p);
        const QImage& s = face.buffer().image();
        QCOMPARE(s.pixel(0, 5), kShadow);
        QCOMPARE(s.pixel(5, 0), kShadow);
        QCOMPARE(s.pixel(W - 1, 5), kHighlight);
        QCOMPARE(s.pixel(5, H - 1), kHighlight);
        QCOMPARE(s.pixel(1, 5), kOutline);
        QCOMPARE(s.pixel(5, 1), kOutline);
        QCOMPARE(s.pixel(W - 2, 5), kBack);
    }

    void largePictureEndsAtClientArea() {
        const int W = 100, H = 80;
        QImage big(400, 400, QImage::Format_RGB32);
        big.fill(qRgb(255, 0, 0));
        ContainerFace face = makeFace(W, H);
        ContainerProps p = exampleProps();
        p.Picture = big;
        face.compose(p);
        const QImage& img = face.buffer().image();
        QCOMPARE(img.pixel(4, 20), qRgb(255, 0, 0));
        QCOMPARE(img.pixel(W - 5, H - 5), qRgb(255, 0, 0));
        QCOMPARE(img.pixel(W - 4, 40), kBack);
        QCOMPARE(img.pixel(40, H - 4), kBack);
        // Without a title bar it runs under the border up to the rings.
        p.TitleBar = zphNoTitleBar;
        face.compose(p);
        QCOMPARE(face.buffer().image().pixel(W - 3, H - 3), qRgb(255, 0, 0));
        QCOMPARE(face.buffer().image().pixel(W - 2, H - 3), kShadow);
    }

    void badColourSkipsOnlyItsStep() {
        ContainerFace face = makeFace(200, 80);
        ContainerProps p = exampleProps();
        p.ColorActiveTitleBarText = 0x800000FFu; // no such system colour
        p.Caption = QStringLiteral("Title");
        face.compose(p);
        // The caption step is skipped; the buttons and the border are still drawn.
        QVERIFY(face.metrics().CloseInfo.Shown);
        QCOMPARE(face.buffer().image().pixel(199, 40), kOutline);
    }

    // What a primitive draws on a small buffer is what it draws on a larger one
    // around it, cut to the small one's place: nothing beside the buffer lands in
    // it, wrapped into another row or past its end.
    void primitivesKeepToTheBuffer_data() {
        QTest::addColumn<Drawing>("draw");
        const QRgb c = kGlyph;
        const int W = 20, H = 10;
        auto filled = [c](int x1, int y1, int x2, int y2) {
            return Drawing([=](BackBuffer& b, int d) { b.filledBox(x1 + d, y1 + d, x2 + d, y2 + d, c); });
        };
        auto boxed = [c](int x1, int y1, int x2, int y2, int pen) {
            return Drawing([=](BackBuffer& b, int d) { b.box(x1 + d, y1 + d, x2 + d, y2 + d, c, pen); });
        };
        auto lined = [c](int x1, int y1, int x2, int y2) {
            return Drawing([=](BackBuffer& b, int d) { b.line(x1 + d, y1 + d, x2 + d, y2 + d, c); });
        };
        QTest::newRow("filled box left of it") << filled(-12, 2, -3, 5);
        QTest::newRow("filled box right of it") << filled(W + 3, 2, W + 12, 5);
        QTest::newRow("filled box above it") << filled(2, -9, 8, -2);
        QTest::newRow("filled box below it") << filled(2, H + 2, 8, H + 9);
        QTest::newRow("filled box beyond a corner") << filled(W + 1, H + 1, W + 5, H + 5);
        QTest::newRow("filled box across it") << filled(-5, -5, W + 5, H + 5);
        QTest::newRow("filled box over the right edge") << filled(W - 3, 3, W + 8, 6);
        QTest::newRow("box right of it") << boxed(W + 2, 1, W + 9, 8, 1);
        QTest::newRow("box left of it, wide pen reaching in") << boxed(-12, 1, -2, 8, 5);
        QTest::newRow("box around it, wide pen") << boxed(-1, -1, W, H, 4);
        QTest::newRow("box over the corner") << boxed(W - 4, H - 4, W + 6, H + 6, 3);
        QTest::newRow("line beside it") << lined(W + 2, -5, W + 8, H + 5);
        QTest::newRow("line across it") << lined(-7, -3, W + 9, H + 4);
        QTest::newRow("line into it from below") << lined(W / 2, H + 9, 3, 2);
        QTest::newRow("line out of it to the left") << lined(W - 2, 1, -30, H - 2);
        // Starts far enough away that the walk begins where the line reaches the buffer.
        QTest::newRow("shallow line from far up-left") << lined(-570, -130, 9, 4);
        QTest::newRow("steep line from far below") << lined(3, H + 560, 17, -2);
        QTest::newRow("line from far down-right through a corner") << lined(W + 590, H + 290, -1, -1);
        QTest::newRow("line of half slope entering at a half step") << lined(-581, -290, W + 579, H + 290);
        QTest::newRow("steep line from far up-right out to the left") << lined(W + 150, -575, -4, H + 3);
        QTest::newRow("gradient band beside it") << Drawing(
            [c](BackBuffer& b, int d) { b.filledBoxF(W + 0.6 + d, 1.5 + d, W + 7.5 + d, 3 + d, c); });
    }
    void primitivesKeepToTheBuffer() {
        QFETCH(Drawing, draw);
        const int W = 20, H = 10, margin = 600;
        BackBuffer small, large;
        small.setSize(W, H);
        large.setSize(W + 2 * margin, H + 2 * margin);
        draw(small, 0);
        draw(large, margin);
        QCOMPARE(small.image(), large.image().copy(margin, margin, W, H));
    }

    // Coordinates at the ends of the int range: the buffer gets what lies on it,
    // nothing overflows (the sanitizer build checks), a fraction past the Long
    // range is error 6.
    void primitivesAtTheEndsOfTheIntRange() {
        constexpr int lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
        const int W = 12, H = 7;
        BackBuffer b;
        b.setSize(W, H);
        QImage white = b.image().copy();
        auto count = [&](QRgb c) {
            int n = 0;
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x)
                    n += b.image().pixel(x, y) == c;
            return n;
        };
        b.filledBox(hi - 5, 0, hi, H, kGlyph);
        b.filledBox(lo, lo, lo + 5, hi, kGlyph);
        b.box(hi - 9, hi - 9, hi, hi, kGlyph, hi);
        b.line(W + 1, 0, hi, hi, kGlyph);
        QCOMPARE(b.image(), white);
        b.filledBox(lo, 2, hi, 2, kGlyph);
        QCOMPARE(count(kGlyph), W);
        b.box(lo, lo, hi, hi, kShadow, 3); // edges far outside
        QCOMPARE(count(kShadow), 0);
        b.box(-3, -3, W + 2, H + 2, kShadow, hi); // a pen that covers everything
        QCOMPARE(count(kShadow), W * H);
        b.line(3, 3, hi, 3, kGlyph); // from inside to far right: stops at the edge
        QCOMPARE(count(kGlyph), W - 3);
        QCOMPARE(errorOf([&] { b.filledBoxF(-1e30, 0, 1e30, 1, kGlyph); }), 6);
    }

    // A line from anywhere in the int range lands on the buffer as one from near it:
    // a line repeats its steps from each whole multiple of its reduced direction on,
    // so a start billions of such multiples away and one a few multiples away, both
    // on the same line through the buffer, draw the same pixels.
    void linesFromTheEndsOfTheIntRange_data() {
        QTest::addColumn<QPoint>("direction");
        QTest::newRow("right") << QPoint(1, 0);
        QTest::newRow("up") << QPoint(0, -1);
        QTest::newRow("diagonal down-right") << QPoint(1, 1);
        QTest::newRow("diagonal up-left") << QPoint(-1, -1);
        QTest::newRow("half slope, halves rounded") << QPoint(2, 1);
        QTest::newRow("shallow") << QPoint(3, 1);
        QTest::newRow("steep") << QPoint(-2, 5);
        QTest::newRow("shallow up-right") << QPoint(7, -4);
        QTest::newRow("shallow up-left") << QPoint(-9, -4);
        QTest::newRow("steep, halves rounded") << QPoint(-1, 2);
    }
    void linesFromTheEndsOfTheIntRange() {
        QFETCH(QPoint, direction);
        const int W = 11, H = 9, margin = 200;
        // Through (3, 3): the lines with halves reach the buffer at a half step.
        const QPoint through(3, 3), end = through + 20 * direction, near = through - 20 * direction;
        const qint64 far = (std::numeric_limits<int>::max() - 1000) /
                           std::max(std::abs(direction.x()), std::abs(direction.y()));
        BackBuffer fromFar, fromNear;
        fromFar.setSize(W, H);
        const QImage white = fromFar.image().copy();
        fromFar.line(int(through.x() - far * direction.x()), int(through.y() - far * direction.y()), end.x(),
                     end.y(), kGlyph);
        // The near one starts on its buffer, so it is stepped from its first point.
        fromNear.setSize(W + 2 * margin, H + 2 * margin);
        const QPoint shift(margin, margin);
        fromNear.line((near + shift).x(), (near + shift).y(), (end + shift).x(), (end + shift).y(), kGlyph);
        const QImage expected = fromNear.image().copy(margin, margin, W, H);
        QVERIFY(expected != white);
        QCOMPARE(fromFar.image(), expected);
    }

    // Caption buttons that would reach left of the title bar are left out, not
    // drawn over the border and the control-box corner.
    void captionButtonsThatDoNotFitAreLeftOut_data() {
        QTest::addColumn<int>("W");
        QTest::addColumn<int>("shown"); // buttons drawn, from the right
        QTest::newRow("all three just fit") << 48 << 3;
        QTest::newRow("one column short for minimize") << 47 << 2;
        QTest::newRow("maximize just fits") << 36 << 2;
        QTest::newRow("close only") << 35 << 1;
        QTest::newRow("close just fits") << 22 << 1;
        QTest::newRow("none fits") << 21 << 0;
        QTest::newRow("narrower than the margins") << 6 << 0;
    }
    void captionButtonsThatDoNotFitAreLeftOut() {
        QFETCH(int, W);
        QFETCH(int, shown);
        ContainerFace face = makeFace(W, 60);
        ContainerProps p = exampleProps();
        p.ControlBox = false;
        face.compose(p);
        const FaceMetrics& m = face.metrics();
        const CaptionButtonInfo* buttons[] = {&m.CloseInfo, &m.MaxInfo, &m.MinInfo};
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(buttons[i]->Shown, i < shown);
            if (buttons[i]->Shown) QVERIFY(pixels(*buttons[i]).left() >= m.TitleLeft);
        }
        // Between the border's rings and the title bar no button colour shows.
        const QImage& img = face.buffer().image();
        if (W > 2 * m.TitleLeft) {
            for (int y = 6; y <= 16; ++y)
                for (int x = 2; x < m.TitleLeft; ++x)
                    for (QRgb button : {kHighlight, kShadow, kOutline, kGlyph})
                        QVERIFY2(img.pixel(x, y) != button,
                                 qPrintable(QStringLiteral("%1, %2").arg(x).arg(y)));
        }
        const QRect strip = face.drawCaptionButtons(p, true, true, true);
        QVERIFY(img.rect().contains(strip) || strip.isEmpty());
    }

    void unreadableUserModeDrawsNoTitleBar() {
        ContainerFace face = makeFace(200, 80);
        face.services().userMode = [] { return std::optional<bool>(); };
        face.compose(exampleProps());
        QVERIFY(!face.metrics().CloseInfo.Shown);
        QCOMPARE(face.buffer().image().pixel(50, 10), kBack);
    }
};

QTEST_MAIN(TestContainerFace)
#include "test_container_face.moc"
