// Caption geometry: stored angles, shadow passes and margins, the turned box and
// the ampersand rules.
#include "anilabel/label_layout.h"
#include "platform/runtime/errors.h"
#include "support/error_of.h"

#include <QTest>
#include <QTransform>

#include <cmath>
#include <limits>

using namespace anilabel;

class TestLabelLayout : public QObject {
    Q_OBJECT
  private slots:
    void angleIsReducedToWholeDegrees_data();
    void angleIsReducedToWholeDegrees();
    void geometryBeyondTheLongRangeOverflows_data();
    void geometryBeyondTheLongRangeOverflows();
    void shadowDepthAndMargin_data();
    void shadowDepthAndMargin();
    void passesInDrawingOrder_data();
    void passesInDrawingOrder();
    void quarterTurnRunsUpFromBottomLeft();
    void turnedCaptionStaysInsideItsBox_data();
    void turnedCaptionStaysInsideItsBox();
    void ampersands_data();
    void ampersands();
};

void TestLabelLayout::angleIsReducedToWholeDegrees_data() {
    QTest::addColumn<float>("value");
    QTest::addColumn<float>("stored");
    QTest::addColumn<bool>("turned");
    // Rounding is half to even: 45.5 gives 46 and 44.5 gives 44. Reduction past a turn keeps the
    // sign: 370 gives 10 and −370 gives −10. Only angles that reduce to 0, such as 720 or 0.4, are
    // not turned.
    QTest::newRow("half up to even") << 45.5f << 46.f << true;
    QTest::newRow("half down to even") << 44.5f << 44.f << true;
    QTest::newRow("past a full turn") << 370.f << 10.f << true;
    QTest::newRow("negative keeps sign") << -90.f << -90.f << true;
    QTest::newRow("two full turns") << 720.f << 0.f << false;
    QTest::newRow("negative past a turn") << -370.f << -10.f << true;
    QTest::newRow("just under a half") << 0.4f << 0.f << false;
}

void TestLabelLayout::angleIsReducedToWholeDegrees() {
    QFETCH(float, value);
    QFETCH(float, stored);
    QFETCH(bool, turned);
    QCOMPARE(reduceAngle(value), stored);
    QCOMPARE(isTurned(value), turned);
}

void TestLabelLayout::geometryBeyondTheLongRangeOverflows_data() {
    // Each case is one call: the angle's conversion, or the turned box of a caption.
    QTest::addColumn<float>("angle");
    QTest::addColumn<int>("w");
    QTest::addColumn<int>("h");
    const float nan = std::numeric_limits<float>::quiet_NaN(), inf = std::numeric_limits<float>::infinity();
    QTest::newRow("NaN") << nan << 0 << 0;
    QTest::newRow("infinity") << inf << 0 << 0;
    QTest::newRow("minus infinity") << -inf << 0 << 0;
    // ±3e9 lies outside the signed 32-bit range of ±2147483647.
    QTest::newRow("above a Long") << 3e9f << 0 << 0;
    QTest::newRow("below a Long") << -3e9f << 0 << 0;
    // Each corner fits a Long, the box's width does not.
    QTest::newRow("box wider than a Long") << 80.f << 1000000000 << 2100000000;
}

void TestLabelLayout::geometryBeyondTheLongRangeOverflows() {
    QFETCH(float, angle);
    QFETCH(int, w);
    QFETCH(int, h);
    // Rows with w = 0 test the angle alone, so reduceAngle and isTurned must also fail with error
    // 6. Every row expects error 6 from turnedBox.
    if (w == 0) {
        QCOMPARE(errorOf([&] { reduceAngle(angle); }), 6);
        QCOMPARE(errorOf([&] { isTurned(angle); }), 6);
    }
    QCOMPARE(errorOf([&] { turnedBox(angle, w, h); }), 6);
}

void TestLabelLayout::shadowDepthAndMargin_data() {
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("depthSetting");
    QTest::addColumn<double>("points");
    QTest::addColumn<int>("depth");
    QTest::addColumn<int>("margin");
    // Automatic depth gives 3 at 24 pt and 1 at 8 pt, and 5 pt is raised to 1. A set depth
    // replaces the automatic one. A stored 30000 is drawn as 64, and −5 falls back to automatic.
    // The margin equals the depth for shadow. It is 1 for engraved and embossed, 2 for their heavy
    // forms, and 0 for none and unknown styles.
    QTest::newRow("shadow, automatic, 24 pt") << int(zphShadow) << 0 << 24.0 << 3 << 3;
    QTest::newRow("shadow, automatic, 8 pt") << int(zphShadow) << 0 << 8.0 << 1 << 1;
    QTest::newRow("shadow, automatic, 5 pt raised to 1") << int(zphShadow) << 0 << 5.0 << 1 << 1;
    QTest::newRow("shadow, set depth wins") << int(zphShadow) << 7 << 24.0 << 7 << 7;
    // Stored depths are kept as read; drawing takes what the setter would have kept.
    QTest::newRow("shadow, stored depth 30000") << int(zphShadow) << 30000 << 24.0 << 64 << 64;
    QTest::newRow("shadow, stored depth -5") << int(zphShadow) << -5 << 24.0 << 3 << 3;
    QTest::newRow("engraved") << int(zphEngraved) << 2 << 24.0 << 2 << 1;
    QTest::newRow("embossed") << int(zphEmbossed) << 0 << 8.0 << 1 << 1;
    QTest::newRow("engraved heavy") << int(zphEngravedHeavy) << 0 << 8.0 << 1 << 2;
    QTest::newRow("embossed heavy") << int(zphEmbossedHeavy) << 1 << 18.0 << 1 << 2;
    QTest::newRow("none") << int(zphNoShadow) << 0 << 8.0 << 1 << 0;
    QTest::newRow("unknown style") << 9 << 0 << 8.0 << 1 << 0;
}

void TestLabelLayout::shadowDepthAndMargin() {
    QFETCH(int, style);
    QFETCH(int, depthSetting);
    QFETCH(double, points);
    QFETCH(int, depth);
    QFETCH(int, margin);
    QCOMPARE(shadowDepth(depthSetting, points), depth);
    // The margin is checked for the depth actually drawn, not the setting.
    QCOMPARE(shadowMargin(style, shadowDepth(depthSetting, points)), margin);
}

void TestLabelLayout::passesInDrawingOrder_data() {
    // Each pass as kind letter (S shadow, H highlight, T text), colour letter and offset.
    QTest::addColumn<int>("style");
    QTest::addColumn<QString>("passes");
    // Depth 3 moves only the shadow-style pass to (3,3). The engraved and embossed passes keep
    // one-pixel offsets, and the heavy forms add an opposite shadow pass first.
    QTest::newRow("none") << int(zphNoShadow) << "Tt0,0";
    QTest::newRow("shadow") << int(zphShadow) << "Hn3,3 Tt0,0";
    QTest::newRow("engraved") << int(zphEngraved) << "Hh1,1 Tt0,0";
    QTest::newRow("engraved heavy") << int(zphEngravedHeavy) << "Ss-1,-1 Hh1,1 Tt0,0";
    QTest::newRow("embossed") << int(zphEmbossed) << "Hh-1,-1 Tt0,0";
    QTest::newRow("embossed heavy") << int(zphEmbossedHeavy) << "Ss1,1 Hh-1,-1 Tt0,0";
    QTest::newRow("unknown") << 6 << "Tt0,0";
}

void TestLabelLayout::passesInDrawingOrder() {
    QFETCH(int, style);
    QFETCH(QString, passes);
    QStringList got;
    for (const CaptionPass& p : captionPasses(style, 3)) {
        // The letters are looked up by the enum's numeric value. The expected strings match only
        // if kinds run text, highlight, shadow and colours run t, h, s, n.
        const char kind = "THS"[p.kind];
        const char colour = "thsn"[p.colour];
        got << QStringLiteral("%1%2%3,%4")
                   .arg(QChar(kind))
                   .arg(QChar(colour))
                   .arg(p.offset.x())
                   .arg(p.offset.y());
    }
    QCOMPARE(got.join(u' '), passes);
}

void TestLabelLayout::quarterTurnRunsUpFromBottomLeft() {
    for (int w : {100, 101, 347}) {
        const TurnedBox box = turnedBox(90, w, 37);
        QCOMPARE(box.width, 37);
        QCOMPARE(box.height, w);
        QCOMPARE(box.originX, 0);
        // The origin sits at the bottom left, at twice the halved width. For w = 101 that is 2 ×
        // 50 = 100, so odd widths end one pixel short.
        QCOMPARE(box.originY, 2 * (w / 2));
    }
    // An unturned caption keeps its size and has its origin at 0,0.
    const TurnedBox none = turnedBox(0, 120, 30);
    QCOMPARE(QList<int>({none.width, none.height, none.originX, none.originY}), QList<int>({120, 30, 0, 0}));
}

void TestLabelLayout::turnedCaptionStaysInsideItsBox_data() {
    QTest::addColumn<float>("angle");
    for (float a : {30.f, 45.f, 90.f, 135.f, 180.f, 200.f, 270.f, 300.f, -45.f, -90.f, -135.f, -200.f})
        QTest::newRow(qPrintable(QString::number(a))) << a;
}

void TestLabelLayout::turnedCaptionStaysInsideItsBox() {
    // The caption is drawn from the origin, turned counter-clockwise on screen:
    // all four corners must land inside the box, and the box must be tight.
    QFETCH(float, angle);
    const int w = 300, h = 40;
    const TurnedBox box = turnedBox(angle, w, h);
    QTransform t;
    t.translate(box.originX, box.originY);
    // Qt rotates clockwise on screen for positive angles because y points down. Negating the angle
    // gives the counter-clockwise turn.
    t.rotate(-angle);
    QRectF ink = t.mapRect(QRectF(0, 0, w, h));
    // The 1.5-pixel slack covers the box's whole-pixel rounding.
    QVERIFY2(ink.left() >= -1.5 && ink.top() >= -1.5,
             qPrintable(QStringLiteral("%1,%2").arg(ink.left()).arg(ink.top())));
    QVERIFY2(ink.right() <= box.width + 1.5 && ink.bottom() <= box.height + 1.5,
             qPrintable(QStringLiteral("%1,%2 in %3x%4")
                            .arg(ink.right())
                            .arg(ink.bottom())
                            .arg(box.width)
                            .arg(box.height)));
    // The box must be tight, within 2 pixels of the turned caption's extent in each direction.
    QVERIFY(std::abs(ink.width() - box.width) <= 2);
    QVERIFY(std::abs(ink.height() - box.height) <= 2);
}

void TestLabelLayout::ampersands_data() {
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("place");
    QTest::addColumn<QString>("key");
    // shownText removes one character from each "&&" pair and keeps single ampersands. place is
    // one more than the zero-based index of the single ampersand, or 0 when there is none: "End&"
    // gives 4. key is the character after that ampersand, and is empty at the end of the text.
    QTest::newRow("no ampersand") << "5172F1"
                                  << "5172F1" << 0 << "";
    QTest::newRow("single before E, doubled elsewhere") << "Save && &Exit"
                                                        << "Save & &Exit" << 9 << "E";
    QTest::newRow("only doubled") << "A && B"
                                  << "A & B" << 0 << "";
    QTest::newRow("single at the end") << "End&"
                                       << "End&" << 4 << "";
    QTest::newRow("doubled then single") << "&&&x"
                                         << "&&x" << 3 << "x";
    QTest::newRow("two doubled") << "&&&&"
                                 << "&&" << 0 << "";
    QTest::newRow("empty") << ""
                           << "" << 0 << "";
}

void TestLabelLayout::ampersands() {
    QFETCH(QString, caption);
    QFETCH(QString, shown);
    QFETCH(int, place);
    QFETCH(QString, key);
    // All three readings must agree on the same caption.
    QCOMPARE(shownText(caption), shown);
    QCOMPARE(findUnescapedAmpersand(caption), place);
    QCOMPARE(accessKey(caption), key);
}

// Layout is pure arithmetic and string handling, so no application object is created.
QTEST_APPLESS_MAIN(TestLabelLayout)
#include "test_label_layout.moc"
