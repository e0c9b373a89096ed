// The composed face: each shadow pass where and in what colour it belongs,
// transparency, image-filled letters, the turned caption, wrapping and the
// ampersand shown once. Fonts are drawn without smoothing so that every pixel
// belongs to exactly one pass.
#include "anilabel/label_face.h"

#include <QGuiApplication>
#include <QTest>

using namespace anilabel;

namespace {

// Colours keep red in the low byte, as rgbOf reads them. Each role in baseFace gets its own
// colour, so a pixel's colour shows which pass drew it.
constexpr OleColor kRed = 0x0000FF, kGreen = 0x00FF00, kBlue = 0xFF0000, kWhite = 0xFFFFFF, kBlack = 0,
                   kGrey = 0x808080, kYellow = 0x00FFFF;

// Colours pass through untouched, so system-colour translation plays no part in these images.
OleColor identity(OleColor c) {
    return c;
}

QRgb rgbOf(OleColor c) {
    return qRgb(int(c & 0xFF), int((c >> 8) & 0xFF), int((c >> 16) & 0xFF));
}

// Without smoothing, each pixel of a glyph is either fully inked or fully blank.
QFont sharpFont(int points = 20) {
    QFont f(QStringLiteral("Liberation Sans"), points, QFont::Bold);
    f.setStyleStrategy(QFont::NoAntialias);
    return f;
}

Face baseFace(const QString& caption, const QFont& font, qint32 shadow, int depth) {
    Face face;
    face.caption = caption;
    face.font = font;
    face.autoSize = true;
    face.textShadow = shadow;
    face.depth = depth;
    // The face is the measured caption plus 4 pixels in each direction, so passes with negative
    // offsets still land inside the image.
    face.size = captionSize(caption, font, shadow, depth) + QSize(4, 4);
    face.foreNow = kRed;
    face.backNow = kWhite;
    face.colorHighlight = kYellow;
    face.colorShadow = kGrey;
    face.shadowNow = kBlue;
    face.colorDisabled = kGreen;
    return face;
}

// Where the text pass alone puts ink, as a set of pixels.
QImage inkOf(Face face) {
    // Shadow, disabled colours, transparency and animation are all turned off. White text on black
    // then marks exactly the pixels the text pass inks.
    face.textShadow = zphNoShadow;
    face.enabled = true;
    face.foreNow = kWhite;
    face.backNow = kBlack;
    face.transparent = false;
    face.animate = false;
    FacePainter painter;
    // Converting to RGB32 lets pixels be compared directly with qRgb values.
    return painter.paint(face, identity).convertToFormat(QImage::Format_RGB32);
}

bool inked(const QImage& ink, int x, int y) {
    // Coordinates outside the image count as not inked. passColour depends on this when a shifted
    // lookup falls off an edge.
    return ink.rect().contains(x, y) && ink.pixel(x, y) == qRgb(255, 255, 255);
}

QRect inkBox(const QImage& image, QRgb background) {
    // The box is the union of every pixel that differs from the background. It stays empty when
    // there are none.
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != background) box |= QRect(x, y, 1, 1);
    return box;
}

// The colour the passes leave at a pixel: the last pass whose shifted ink covers it.
std::optional<OleColor> passColour(const Face& face, const QImage& ink, int x, int y, bool withText) {
    std::optional<OleColor> colour;
    // Passes come in drawing order, so a later pass overwrites an earlier one. A pass with offset
    // (3,3) colours pixel (13,13) when the text ink covers (10,10).
    for (const CaptionPass& pass : captionPasses(face.textShadow, face.depth)) {
        // Leaving out the text pass gives what shows beneath image-filled letters, which
        // lettersTakeTheImage needs.
        if (pass.kind == CaptionPass::Text && !withText) continue;
        if (!inked(ink, x - pass.offset.x(), y - pass.offset.y())) continue;
        switch (pass.colour) {
        case CaptionPass::TextColour:
            // A disabled face draws its text pass in colorDisabled instead of foreNow.
            colour = face.enabled ? face.foreNow : face.colorDisabled;
            break;
        case CaptionPass::HighlightColour:
            colour = face.colorHighlight;
            break;
        case CaptionPass::ShadowColour:
            colour = face.colorShadow;
            break;
        case CaptionPass::ShadowNowColour:
            colour = face.shadowNow;
            break;
        }
    }
    return colour;
}

} // namespace

class TestLabelFace : public QObject {
    Q_OBJECT
  private slots:
    void passesLandWhereAndHowTheyShould_data();
    void passesLandWhereAndHowTheyShould();
    void lettersTakeTheImage_data();
    void lettersTakeTheImage();
    void quarterTurnSwapsTheInk();
    void ampersandIsDrawnOnceOnBothPaths();
    void wrappedTextFollowsAlignment_data();
    void wrappedTextFollowsAlignment();
    void measurementAddsMarginAndItalicBlank();
};

void TestLabelFace::passesLandWhereAndHowTheyShould_data() {
    QTest::addColumn<int>("shadow");
    QTest::addColumn<int>("depth");
    QTest::addColumn<bool>("transparent");
    QTest::addColumn<bool>("enabled");
    // The rows cover every shadow style, transparency with and without shadow passes, and a
    // disabled face.
    QTest::newRow("no shadow") << int(zphNoShadow) << 1 << false << true;
    QTest::newRow("shadow depth 4") << int(zphShadow) << 4 << false << true;
    QTest::newRow("engraved") << int(zphEngraved) << 2 << false << true;
    QTest::newRow("engraved heavy") << int(zphEngravedHeavy) << 1 << false << true;
    QTest::newRow("embossed") << int(zphEmbossed) << 1 << false << true;
    QTest::newRow("embossed heavy") << int(zphEmbossedHeavy) << 1 << false << true;
    QTest::newRow("embossed heavy, transparent") << int(zphEmbossedHeavy) << 1 << true << true;
    QTest::newRow("no shadow, transparent") << int(zphNoShadow) << 1 << true << true;
    QTest::newRow("shadow, disabled") << int(zphShadow) << 2 << false << false;
}

void TestLabelFace::passesLandWhereAndHowTheyShould() {
    QFETCH(int, shadow);
    QFETCH(int, depth);
    QFETCH(bool, transparent);
    QFETCH(bool, enabled);
    Face face = baseFace(QStringLiteral("Hg5W"), sharpFont(), shadow, depth);
    face.transparent = transparent;
    face.enabled = enabled;
    const QImage ink = inkOf(face);
    FacePainter painter;
    const QImage got = painter.paint(face, identity);
    // Every pixel is checked. Pixels covered by a pass must carry that pass's colour. Uncovered
    // pixels must be fully transparent, or else the white back colour.
    QCOMPARE(got.size(), face.size);
    int covered = 0;
    for (int y = 0; y < got.height(); ++y) {
        for (int x = 0; x < got.width(); ++x) {
            const std::optional<OleColor> want = passColour(face, ink, x, y, true);
            const QRgb px = got.pixel(x, y);
            if (want) {
                ++covered;
                QVERIFY2(px == rgbOf(*want), qPrintable(QStringLiteral("(%1,%2) %3 want %4")
                                                            .arg(x)
                                                            .arg(y)
                                                            .arg(px, 8, 16)
                                                            .arg(rgbOf(*want), 8, 16)));
            } else if (transparent) {
                QCOMPARE(qAlpha(px), 0);
            } else {
                QCOMPARE(px, rgbOf(kWhite));
            }
        }
    }
    // This makes sure the caption really drew ink. Otherwise an empty image would pass every
    // per-pixel check.
    QVERIFY(covered > 100);
}

void TestLabelFace::lettersTakeTheImage_data() {
    QTest::addColumn<bool>("stretch");
    QTest::newRow("stretched") << true;
    QTest::newRow("natural size") << false;
}

void TestLabelFace::lettersTakeTheImage() {
    // Left half green, right half pure black: the black is left out of the
    // letters, which there show the shadow pass or the back colour.
    QFETCH(bool, stretch);
    Face face = baseFace(QStringLiteral("WWWW"), sharpFont(28), zphShadow, 2);
    face.animate = true;
    face.stretch = stretch;
    // The stretched picture is 8 × 4 and scaled over the whole face. The natural-size picture is
    // half the face, so some letters fall outside it.
    QImage image(stretch ? QSize(8, 4) : face.size / 2, QImage::Format_RGB32);
    image.fill(Qt::black);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width() / 2; ++x)
            image.setPixel(x, y, qRgb(0, 255, 0));
    face.image = image;
    face.imageSize = image.size();
    // This is where the picture lands on the face, which decides what the letters show.
    const QRectF drawn(QPointF(0, 0), stretch ? QSizeF(face.size) : QSizeF(image.size()));
    const QImage ink = inkOf(face);
    FacePainter painter;
    const QImage got = painter.paint(face, identity);
    int green = 0;
    for (int y = 0; y < got.height(); ++y) {
        for (int x = 0; x < got.width(); ++x) {
            // middle is the green/black boundary in face coordinates.
            const double middle = drawn.left() + drawn.width() / 2;
            if (std::abs(x + 0.5 - middle) < 2 || std::abs(y + 0.5 - drawn.bottom()) < 2 ||
                std::abs(x + 0.5 - drawn.right()) < 2)
                continue; // smoothing of the scaled picture at its edges
            // By default a pixel shows the last non-text pass under it, or else the white back
            // colour. Inked pixels are then corrected below.
            OleColor want = passColour(face, ink, x, y, false).value_or(kWhite);
            if (inked(ink, x, y)) {
                // Inked pixels outside the picture show the back colour. Inked pixels in the green
                // half show green. Inked pixels in the black half keep the pass colour or the back
                // colour.
                if (!drawn.contains(x + 0.5, y + 0.5))
                    want = kWhite; // the back colour behind a picture that ends here
                else if (x + 0.5 < middle)
                    want = kGreen;
            }
            if (want == kGreen) ++green;
            QVERIFY2(got.pixel(x, y) == rgbOf(want), qPrintable(QStringLiteral("(%1,%2) %3 want %4")
                                                                    .arg(x)
                                                                    .arg(y)
                                                                    .arg(got.pixel(x, y), 8, 16)
                                                                    .arg(rgbOf(want), 8, 16)));
        }
    }
    // Enough letter pixels must fall in the green half for the check to mean anything.
    QVERIFY(green > 20);
}

void TestLabelFace::quarterTurnSwapsTheInk() {
    Face flat = baseFace(QStringLiteral("Alternator"), sharpFont(), zphNoShadow, 1);
    const QSize caption = captionSize(flat.caption, flat.font, zphNoShadow, 1);
    // The flat face is sized exactly to the caption, so the ink boxes of both faces can be
    // compared with each other.
    flat.size = caption;
    Face turned = flat;
    turned.turned = true;
    turned.angle = 90;
    turned.box = turnedBox(90, caption.width(), caption.height());
    turned.size = QSize(turned.box.width, turned.box.height);
    // A quarter turn gives a box with width and height swapped, as turnedBox returns for 90.
    QCOMPARE(turned.size, caption.transposed());

    FacePainter p1, p2;
    const QRect a = inkBox(p1.paint(flat, identity), rgbOf(kWhite));
    const QRect b = inkBox(p2.paint(turned, identity), rgbOf(kWhite));
    QVERIFY(!a.isEmpty() && !b.isEmpty());
    // Ink width and height must swap between the two images, allowing 2 pixels for glyph
    // rasterisation.
    QVERIFY2(
        std::abs(a.width() - b.height()) <= 2 && std::abs(a.height() - b.width()) <= 2,
        qPrintable(
            QStringLiteral("%1x%2 vs %3x%4").arg(a.width()).arg(a.height()).arg(b.width()).arg(b.height())));
    // Read from the bottom up: the first letter sits at the bottom.
    QVERIFY(std::abs(b.left() - a.top()) <= 2);
    // The turned box is caption.width() tall. A distance from the left in the flat image becomes
    // the same distance up from the bottom, which is caption.width() − b.bottom().
    QVERIFY(std::abs((caption.width() - b.bottom()) - a.left()) <= 2);
}

void TestLabelFace::ampersandIsDrawnOnceOnBothPaths() {
    // Both size paths must draw a doubled ampersand exactly as the caption "R&D" is drawn, pixel
    // for pixel.
    for (bool autoSize : {true, false}) {
        Face doubled = baseFace(QStringLiteral("R&&D"), sharpFont(), zphEngraved, 1);
        doubled.autoSize = autoSize;
        Face single = doubled;
        single.caption = QStringLiteral("R&D");
        FacePainter p1, p2;
        QCOMPARE(p1.paint(doubled, identity), p2.paint(single, identity));
    }
    const QFont f = sharpFont();
    // With style 0 and depth 1, no margin is added here. Measuring "R&&D" therefore equals
    // measuring the shown text "R&D".
    QCOMPARE(captionSize(QStringLiteral("R&&D"), f, 0, 1), measureText(QStringLiteral("R&D"), f));
}

void TestLabelFace::wrappedTextFollowsAlignment_data() {
    QTest::addColumn<int>("alignment");
    // The rows use alignment 0 for left, 1 for right and 2 for centre, as their names say.
    QTest::newRow("left") << 0;
    QTest::newRow("right") << 1;
    QTest::newRow("centre") << 2;
}

void TestLabelFace::wrappedTextFollowsAlignment() {
    QFETCH(int, alignment);
    Face face = baseFace(QStringLiteral("MMMM MMMM"), sharpFont(), zphNoShadow, 1);
    face.autoSize = false;
    face.alignment = alignment;
    const QSize word = measureText(QStringLiteral("MMMM"), face.font);
    // The face is one word plus 40 pixels wide, so two words cannot share a line. Its height
    // leaves room for three lines.
    face.size = QSize(word.width() + 40, word.height() * 3);
    FacePainter painter;
    const QImage got = painter.paint(face, identity);
    const QRect box = inkBox(got, rgbOf(kWhite));
    // Two words that do not fit side by side make two lines.
    QVERIFY(box.height() > word.height());
    const int leftGap = box.left(), rightGap = face.size.width() - 1 - box.right();
    switch (alignment) {
    case 0:
        // The aligned side must leave under 5 of the 40 spare pixels, and the other side more than
        // 30.
        QVERIFY(leftGap < 5 && rightGap > 30);
        break;
    case 1:
        QVERIFY(rightGap < 5 && leftGap > 30);
        break;
    default:
        QVERIFY(std::abs(leftGap - rightGap) <= 3);
    }
}

void TestLabelFace::measurementAddsMarginAndItalicBlank() {
    QFont f = sharpFont(24);
    const QSize plain = measureText(QStringLiteral("5172F1"), f);
    // Heavy emboss at depth 1 adds a 2-pixel margin. Shadow at depth 3 adds 3 pixels, matching the
    // shadowMargin table in the layout tests.
    QCOMPARE(captionSize(QStringLiteral("5172F1"), f, zphEmbossedHeavy, 1), plain + QSize(2, 2));
    QCOMPARE(captionSize(QStringLiteral("5172F1"), f, zphShadow, 3), plain + QSize(3, 3));
    f.setItalic(true);
    // An italic caption is measured as if it had one trailing space.
    QCOMPARE(captionSize(QStringLiteral("5172F1"), f, zphNoShadow, 1),
             measureText(QStringLiteral("5172F1 "), f));
}

// Painting text needs a GUI application, so QTEST_MAIN creates one here, unlike the appless tests.
QTEST_MAIN(TestLabelFace)
#include "test_label_face.moc"
