/*
 * Tests the bkCProg gauge: its setters and how they clamp, angle normalisation, the rule keeping
 * the arc or the needle on, how it reads to accessibility, saving and loading its stored form, its
 * geometry helpers, and pixels of the drawn surface. Most slots build a bare bkCProg. The
 * stored-form tests use gaugeOnSite, which attaches a ControlSite with a display name and ambient
 * font and sizes the control before anything is loaded. Values loaded through ReadProperties skip
 * the setters' clamps, while each setter applies the same clamp the property table declares.
 */
#include "station/controls/bk_cprog.h"

#include "platform/runtime/errors.h"
#include "support/stored_form_check.h"

#include <QAccessible>
#include <QtTest>

using station::bkCProg;

namespace {

// Returned as a UserControl so it can serve as a factory for checkStoredForm and for property
// definitions that take the base type.
std::unique_ptr<platform::UserControl> gaugeOnSite() {
    auto g = std::make_unique<bkCProg>();
    platform::ControlSite* site = platform::ControlSite::attach(g.get());
    site->setDisplayName(QStringLiteral("bkCProg1"));
    site->setAmbientFont(QFont(QStringLiteral("Liberation Sans"), 9));
    g->resize(94, 90);
    g->Repaint(); // the host sizes the control before it reads its stored form
    return g;
}

// An 8 x 8 image of one colour, so pictures of different colours never compare equal.
QImage picture(QColor c) {
    QImage i(8, 8, QImage::Format_RGB32);
    i.fill(c);
    return i;
}

// The pop-up's gauge as its stored settings make it.
std::unique_ptr<bkCProg> popupGauge() {
    auto g = std::make_unique<bkCProg>();
    g->resize(94, 90);
    g->setMax(150);
    g->setValue(0);
    g->setGradient(false);
    g->setShowArc(false);
    g->setShowCircle(false);
    g->setShowBorder(false);
    // An offset of 228 starts the scale at the lower left. A span of 270 runs it clockwise to 228
    // + 270 - 360 = 138, at the lower right.
    g->setOffsetAngle(228);
    g->setSpan(270);
    g->setBorderWidth(2);
    return g;
}

} // namespace

class TestBkCProg : public QObject {
    Q_OBJECT
  private slots:
    void valueIsClampedWhenSet_data();
    void valueIsClampedWhenSet();
    void rangeChangesDoNotMoveValue();
    void angles_data();
    void angles();
    void arcAndNeedleNeverBothOff();
    void needleFollowsScale_data();
    void needleFollowsScale();
    void readsAsProgressBar();
    void storedForm();
    void everyKeySurvivesSaveAndLoad();
    void loadingChecksNothing();
    void borderWidthAndTableClamps_data();
    void borderWidthAndTableClamps();
    void percentTurnsValueOn();
    void circlePoint_data();
    void circlePoint();
    void strokeWidthGrowsWithRadius();
    void ticks_data();
    void ticks();
    void tickBox();
    void valueText_data();
    void valueText();
    void autoGeometry_data();
    void autoGeometry();
    void defaultGaugeDrawsAGradientSectorAndBorder();
    void popupNeedleSweepsTheScale();
    void autoMaskShapesTheControl();
    void storedValuesCannotHangOrCrashTheDrawing_data();
    void storedValuesCannotHangOrCrashTheDrawing();
    void zeroSpanFadesFromTheStart_data();
    void zeroSpanFadesFromTheStart();
};

// Value is clamped into Min..Max when set. With Min raised to 10, setting 3 stores 10.
void TestBkCProg::valueIsClampedWhenSet_data() {
    QTest::addColumn<long>("min");
    QTest::addColumn<long>("max");
    QTest::addColumn<long>("set");
    QTest::addColumn<long>("stored");
    QTest::newRow("above max") << 0L << 150L << 200L << 150L;
    QTest::newRow("one past max") << 0L << 150L << 151L << 150L;
    QTest::newRow("below min") << 0L << 150L << -5L << 0L;
    QTest::newRow("inside") << 0L << 150L << 75L << 75L;
    QTest::newRow("raised min") << 10L << 150L << 3L << 10L;
}

// Min and Max are set before Value, so the clamp applies to the final range.
void TestBkCProg::valueIsClampedWhenSet() {
    QFETCH(long, min);
    QFETCH(long, max);
    QFETCH(long, set);
    QFETCH(long, stored);
    bkCProg g;
    g.setMin(min);
    g.setMax(max);
    g.setValue(set);
    QCOMPARE(g.Value(), stored);
}

// Only setValue clamps against the range. Moving Max later never pulls Value back, and Max may end
// below Value or below Min. Min itself is kept at 0 or above, so -10 stores 0.
void TestBkCProg::rangeChangesDoNotMoveValue() {
    bkCProg g;
    g.setMax(150);
    g.setValue(200);
    QCOMPARE(g.Value(), 150L);
    g.setMax(300);
    QCOMPARE(g.Value(), 150L);
    g.setMax(20); // below the value: stored as given, value untouched
    QCOMPARE(g.Max(), 20L);
    QCOMPARE(g.Value(), 150L);
    g.setMin(-10);
    QCOMPARE(g.Min(), 0L);
    g.setMax(-3); // even below Min
    QCOMPARE(g.Max(), -3L);
}

// OffsetAngle is brought into 0..359: -90 gives 270, 725 gives 5, 360 gives 0. Span follows the
// rows as listed: -90 gives 270, 720 gives 360, while 0 and 400 both give 45.
void TestBkCProg::angles_data() {
    QTest::addColumn<long>("offsetIn");
    QTest::addColumn<long>("offsetOut");
    QTest::addColumn<long>("spanIn");
    QTest::addColumn<long>("spanOut");
    QTest::newRow("negative") << -90L << 270L << -90L << 270L;
    QTest::newRow("over a turn") << 725L << 5L << 720L << 360L;
    QTest::newRow("zero") << 0L << 0L << 0L << 45L;
    QTest::newRow("just over a turn") << 360L << 0L << 400L << 45L;
    QTest::newRow("the pop-up's") << 228L << 228L << 270L << 270L;
}

void TestBkCProg::angles() {
    QFETCH(long, offsetIn);
    QFETCH(long, offsetOut);
    QFETCH(long, spanIn);
    QFETCH(long, spanOut);
    bkCProg g;
    g.setOffsetAngle(offsetIn);
    g.setSpan(spanIn);
    QCOMPARE(g.OffsetAngle(), offsetOut);
    QCOMPARE(g.Span(), spanOut);
}

// Arc on and needle off by default. Turning either off turns the other on, and both on at once is
// allowed.
void TestBkCProg::arcAndNeedleNeverBothOff() {
    bkCProg g;
    QVERIFY(g.ShowArc());
    QVERIFY(!g.ShowNeedle());
    g.setShowArc(false);
    QVERIFY(g.ShowNeedle());
    g.setShowNeedle(false);
    QVERIFY(g.ShowArc());
    g.setShowNeedle(true);
    QVERIFY(g.ShowArc() && g.ShowNeedle());
}

// With Max 150, offset 228 and span 270, the angle is the value's share of the span: 75 of 150
// gives 135 and 150 gives 270.
void TestBkCProg::needleFollowsScale_data() {
    QTest::addColumn<long>("value");
    QTest::addColumn<int>("angle");
    QTest::addColumn<int>("side");   // -1 left of centre, +1 right
    QTest::addColumn<bool>("below"); // below the centre
    QTest::newRow("start lower left") << 0L << 0 << -1 << true;
    QTest::newRow("half way at the top") << 75L << 135 << 0 << false;
    QTest::newRow("end lower right") << 150L << 270 << 1 << true;
}

// A 94 x 90 control auto-centres at (47, 45) with radius 44. A tip more than 20 pixels off centre
// is clearly left or right, and within 3 pixels counts as straight up.
void TestBkCProg::needleFollowsScale() {
    QFETCH(long, value);
    QFETCH(int, angle);
    QFETCH(int, side);
    QFETCH(bool, below);
    bkCProg g;
    g.resize(94, 90);
    g.setMax(150);
    g.setOffsetAngle(228);
    g.setSpan(270);
    g.setValue(value);
    QCOMPARE(g.valueAngle(), angle);
    const QPoint tip = g.circlePoint(angle, 44);
    const QPoint c(47, 45);
    if (side < 0)
        QVERIFY(tip.x() < c.x() - 20);
    else if (side > 0)
        QVERIFY(tip.x() > c.x() + 20);
    else
        QVERIFY(qAbs(tip.x() - c.x()) < 3);
    QCOMPARE(tip.y() > c.y(), below);
}

// The gauge is a read-only progress bar whose name is the accessible name and whose value text
// equals valueText. Text from 0 to -1 asks the text interface for the whole string.
void TestBkCProg::readsAsProgressBar() {
    bkCProg g;
    g.setAccessibleName(QStringLiteral("remaining time"));
    g.setMax(150);
    g.setValue(42);
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&g);
    QVERIFY(iface);
    QCOMPARE(iface->role(), QAccessible::ProgressBar);
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("remaining time"));
    QVERIFY(iface->state().readOnly);
    // Read only: the bus offers Increase and Decrease on anything with a value interface.
    QVERIFY(!iface->valueInterface());
    QVERIFY(!iface->actionInterface() || iface->actionInterface()->actionNames().isEmpty());
    QCOMPARE(iface->text(QAccessible::Value), g.valueText());
    QVERIFY(iface->textInterface());
    QCOMPARE(iface->textInterface()->text(0, -1), g.valueText());
}

// Each entry gives a key, the value put in the bag and the value expected after loading. The
// centre, radius and offsets are stored in twips, so 47 * tpp loads as 47 pixels.
void TestBkCProg::storedForm() {
    const double tpp = platform::kTwipsPerPixel;
    testing_support::checkStoredForm(gaugeOnSite, {
                                                      {"Min", 5, 5},
                                                      {"Max", 150, 150},
                                                      {"Value", 200, 200}, // loaded as stored, above Max
                                                      {"BackColor", 0x123456, 0x123456},
                                                      {"StartColor", 1, 1},
                                                      {"MidColor", 2, 2},
                                                      {"EndColor", 3, 3},
                                                      {"CircleColor", 4, 4},
                                                      {"BorderColor", 5, 5},
                                                      {"TextColor", 0x800000, 0x800000},
                                                      {"NeedleColor", 6, 6},
                                                      {"TextShadowColor", 7, 7},
                                                      {"TickColor", 8, 8},
                                                      {"MaskColor", 0, 0},
                                                      {"Tricolor", false, false},
                                                      {"Fade", true, true},
                                                      {"Border", false, false},
                                                      {"Clockwise", false, false},
                                                      {"ShowZeroLine", true, true},
                                                      {"Gradient", false, false},
                                                      {"ShowValue", true, true},
                                                      {"TextShadow", true, true},
                                                      {"AutoSize", false, false},
                                                      {"ShowNeedle", true, true},
                                                      {"ShowArc", false, false},
                                                      {"ShowCircle", false, false},
                                                      {"ShowValueAsPercent", true, true},
                                                      {"AutoMask", true, true},
                                                      {"OffsetAngle", 228, 228},
                                                      {"Span", 270, 270},
                                                      {"BorderWidth", 2, 2},
                                                      {"TickSize", 2, 2},
                                                      {"TickFrequency", 12.0f, 12.0f},
                                                      {"TickWidth", 3, 3},
                                                      {"XCenter", 47 * tpp, 47},
                                                      {"YCenter", 45 * tpp, 45},
                                                      {"Radius", 44 * tpp, 44},
                                                      {"TextOffsetX", -1 * tpp, -1},
                                                      {"TextOffsetY", 30 * tpp, 30},
                                                      {"TextShadowXOffset", 2 * tpp, 2},
                                                      {"TextShadowYOffset", 3 * tpp, 3},
                                                      {"Font", QFont(QStringLiteral("Liberation Serif"), 14),
                                                       QFont(QStringLiteral("Liberation Serif"), 14)},
                                                      {"Picture", picture(Qt::red), picture(Qt::red)},
                                                      {"MaskPicture", picture(Qt::black), picture(Qt::black)},
                                                      {"TickStyle", 1, 1},
                                                      {"TickPosition", 2, 2},
                                                      {"Inset", true, true},
                                                      {"UseMask", true, true},
                                                  });
}

// Sets every property away from its default, so that WriteProperties stores all 48 keys in the
// table's order, ShowBorder under the name Border. A second gauge on its own site then loads the
// bag, and every property definition must read the same from both. Max is raised before Min and
// Value so that 75 is not clamped.
void TestBkCProg::everyKeySurvivesSaveAndLoad() {
    auto a = gaugeOnSite();
    auto* g = static_cast<bkCProg*>(a.get());
    g->setMax(150);
    g->setMin(3);
    g->setValue(75);
    g->setBackColor(0x10);
    g->setStartColor(0x11);
    g->setMidColor(0x12);
    g->setEndColor(0x13);
    g->setCircleColor(0x14);
    g->setBorderColor(0x15);
    g->setTextColor(0x16);
    g->setNeedleColor(0x17);
    g->setTextShadowColor(0x18);
    g->setTickColor(0x19);
    g->setTricolor(false);
    g->setFade(true);
    g->setShowBorder(false);
    g->setClockwise(false);
    g->setShowZeroLine(true);
    g->setGradient(false);
    g->setTextShadow(true);
    g->setShowNeedle(true);
    g->setShowCircle(false);
    g->setShowValueAsPercent(true);
    g->setOffsetAngle(228);
    g->setSpan(270);
    g->setBorderWidth(3);
    g->setTickSize(6);
    g->setTickFrequency(12.5f);
    g->setTickWidth(2);
    g->setTextOffsetX(-1);
    g->setTextOffsetY(30);
    g->setTextShadowXOffset(2);
    g->setTextShadowYOffset(-2);
    g->setFont(QFont(QStringLiteral("Liberation Mono"), 11));
    g->setPicture(picture(Qt::blue));
    g->setMaskPicture(picture(Qt::white));
    g->setTickStyle(4);
    g->setTickPosition(1);
    g->setInset(true);
    g->setAutoSize(false);
    g->setXCenter(40);
    g->setYCenter(41);
    g->setRadius(30);
    g->setAutoMask(true); // also sets MaskColor to BackColor and the transparent back style
    // ShowArc is turned off after ShowNeedle is on, so the arc and needle rule does not switch it
    // back.
    g->setShowArc(false);
    platform::PropertyBag bag;
    g->WriteProperties(bag);
    QCOMPARE(bag.entries().size(), 48);
    QStringList keys;
    for (const auto& e : bag.entries())
        keys << e.key;
    QCOMPARE(keys.mid(0, 4), (QStringList{"Min", "Max", "Value", "BackColor"}));
    QCOMPARE(keys.mid(44), (QStringList{"TickStyle", "TickPosition", "Inset", "UseMask"}));
    QCOMPARE(bag.read(QStringLiteral("Border"), {}), QVariant(false));

    auto b = gaugeOnSite();
    b->ReadProperties(bag);
    for (const platform::PropertyDef& def : bkCProg::properties().defs())
        QVERIFY2(platform::sameValue(def.get(*a), def.get(*b), def.type), qPrintable(def.name));
}

void TestBkCProg::loadingChecksNothing() {
    // Stored values bypass the setters: the border width is not cut to the radius
    // that is read after it, and Value is not clamped.
    platform::PropertyBag bag;
    // Radius 44 * 15 loads as 44 pixels and XCenter 705 as 47, while YCenter -15 gives -1. Span 0
    // is kept although the setter turns 0 into 45.
    bag.set(QStringLiteral("BorderWidth"), 60);
    bag.set(QStringLiteral("Radius"), 44 * 15.0);
    bag.set(QStringLiteral("AutoSize"), false);
    bag.set(QStringLiteral("Value"), -7);
    bag.set(QStringLiteral("Span"), 0);
    bag.set(QStringLiteral("XCenter"), 705.0);
    bag.set(QStringLiteral("YCenter"), -15.0);
    bag.set(QStringLiteral("ShowZeroLine"), true);
    bkCProg g;
    g.resize(94, 90);
    g.ReadProperties(bag);
    QCOMPARE(g.BorderWidth(), 60);
    QCOMPARE(g.Radius(), 44L);
    QCOMPARE(g.Value(), -7L);
    QCOMPARE(g.Span(), 0L);
    QCOMPARE(g.XCenter(), 47L);
    QCOMPARE(g.YCenter(), -1L);
    QVERIFY(g.ShowZeroLine());
    QVERIFY(g.changedProperties().isEmpty()); // loading is no change to save
}

// With radius 44 the border width is held to 1..43, so 0 gives 1 and 60 gives 43. Under the
// default range, a value of 200 becomes 100.
void TestBkCProg::borderWidthAndTableClamps_data() {
    QTest::addColumn<QString>("property");
    QTest::addColumn<long>("radius");
    QTest::addColumn<int>("in");
    QTest::addColumn<int>("out");
    QTest::newRow("border width 0") << "BorderWidth" << 44L << 0 << 1;
    QTest::newRow("border width at radius") << "BorderWidth" << 44L << 60 << 43;
    QTest::newRow("border width inside") << "BorderWidth" << 44L << 2 << 2;
    QTest::newRow("tick width 0") << "TickWidth" << 44L << 0 << 1;
    QTest::newRow("min negative") << "Min" << 44L << -10 << 0;
    QTest::newRow("offset angle") << "OffsetAngle" << 44L << -90 << 270;
    QTest::newRow("span over a turn") << "Span" << 44L << 400 << 45;
    QTest::newRow("value above max") << "Value" << 44L << 200 << 100;
}
// Checks a property twice: the table's clamp function alone, then a set through the table. The set
// must store the clamped value and emit propertyChanged last with the property's own name.
void TestBkCProg::borderWidthAndTableClamps() {
    QFETCH(QString, property);
    QFETCH(long, radius);
    QFETCH(int, in);
    QFETCH(int, out);
    bkCProg g;
    g.setAutoSize(false);
    g.setRadius(radius);
    const platform::PropertyDef* def = bkCProg::properties().find(property);
    QVERIFY(def && def->clamp);
    // The clamp the table declares is the one the setter applies.
    QCOMPARE(def->clamp(g, in).toInt(), out);
    QSignalSpy changed(&g, &platform::UserControl::propertyChanged);
    def->set(g, in);
    QCOMPARE(def->get(g).toInt(), out);
    QCOMPARE(changed.last().value(0).toString(), property);
}

// Showing the value as a percent turns ShowValue on, and turning percent off leaves ShowValue on.
void TestBkCProg::percentTurnsValueOn() {
    bkCProg g;
    g.setShowValueAsPercent(true);
    QVERIFY(g.ShowValue());
    g.setShowValueAsPercent(false);
    QVERIFY(g.ShowValue());
    QSignalSpy changed(&g, &platform::UserControl::propertyChanged);
    g.setShowBorder(false);
    QCOMPARE(changed.last().value(0).toString(), QStringLiteral("Border")); // its stored name
}

// Angles are measured clockwise from 12 o'clock, offset added. At 228 degrees, 47 + 44·sin 228 ≈
// 14.3 and 45 − 44·cos 228 ≈ 74.4 give (14, 74). At 138 degrees, y is 45 + 32.7 = 77.7 and the row
// expects 77, so fractions are dropped.
void TestBkCProg::circlePoint_data() {
    QTest::addColumn<bool>("clockwise");
    QTest::addColumn<long>("angle");
    QTest::addColumn<QPoint>("point");
    // Centre (47, 45), radius 44, offset 228, span 270.
    QTest::newRow("start at 228, lower left") << true << 0L << QPoint(14, 74);
    QTest::newRow("end at 138, lower right") << true << 270L << QPoint(76, 77);
    QTest::newRow("top") << true << 132L << QPoint(47, 1);
    QTest::newRow("anticlockwise end at 318, upper left") << false << 270L << QPoint(17, 12);
}
// AutoSize is turned off before the centre is set, and the radius is passed in directly.
void TestBkCProg::circlePoint() {
    QFETCH(bool, clockwise);
    QFETCH(long, angle);
    QFETCH(QPoint, point);
    bkCProg g;
    g.setAutoSize(false);
    g.setXCenter(47);
    g.setYCenter(45);
    g.setOffsetAngle(228);
    g.setSpan(270);
    g.setClockwise(clockwise);
    QCOMPARE(g.circlePoint(angle, 44), point);
}

// The width steps from 1 to 2 between radius 16 and 17 and is 4 at radius 100.
void TestBkCProg::strokeWidthGrowsWithRadius() {
    QCOMPARE(bkCProg::strokeWidth(16), 1L);
    QCOMPARE(bkCProg::strokeWidth(17), 2L);
    QCOMPARE(bkCProg::strokeWidth(100), 4L);
}

// The tick step is span × frequency / range. A full circle with frequency 10 over 100 steps by 36,
// giving 10 ticks ending at 324. Frequency 2 steps by 7.2, and the 50th tick at 352.8 becomes 353.
// Span 270 steps by 27 and includes 270 itself. A zero or negative frequency, or Max equal to Min,
// gives no ticks.
void TestBkCProg::ticks_data() {
    QTest::addColumn<long>("span");
    QTest::addColumn<long>("max");
    QTest::addColumn<float>("frequency");
    QTest::addColumn<int>("count");
    QTest::addColumn<long>("last");
    // A full circle stops below 359, so no tick doubles the one at 0.
    QTest::newRow("full circle") << 360L << 100L << 10.0f << 10 << 324L;
    QTest::newRow("full circle, step 7.2") << 360L << 100L << 2.0f << 50 << 353L;
    QTest::newRow("span 270, step 27") << 270L << 100L << 10.0f << 11 << 270L;
    QTest::newRow("frequency 0") << 360L << 100L << 0.0f << 0 << 0L;
    QTest::newRow("negative frequency") << 360L << 100L << -5.0f << 0 << 0L;
    QTest::newRow("max equal to min") << 360L << 0L << 10.0f << 0 << 0L;
}
void TestBkCProg::ticks() {
    QFETCH(long, span);
    QFETCH(long, max);
    QFETCH(float, frequency);
    QFETCH(int, count);
    QFETCH(long, last);
    bkCProg g;
    g.resize(101, 101);
    g.setSpan(span);
    g.setMax(max);
    g.setTickFrequency(frequency);
    g.setTickStyle(1); // draws them: an endless loop would hang here
    const QList<long> angles = g.tickAngles();
    QCOMPARE(angles.size(), count);
    if (count) {
        QCOMPARE(angles.first(), 0L);
        QCOMPARE(angles.last(), last);
    }
}

// The box runs half the size either side of the centre, 8 to 12. Because QRect corners are
// inclusive, it is 5 pixels across.
void TestBkCProg::tickBox() {
    QRect expected;
    expected.setCoords(8, 8, 12, 12);
    QCOMPARE(bkCProg::tickBox(QPoint(10, 10), 4), expected);
}

// The percent is (value − min) × 100 / (max − min): (75 − 50) × 100 / 100 = 25%. An empty scale
// gives no text rather than dividing by zero.
void TestBkCProg::valueText_data() {
    QTest::addColumn<bool>("percent");
    QTest::addColumn<long>("min");
    QTest::addColumn<long>("max");
    QTest::addColumn<long>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("percent") << true << 0L << 150L << 75L << "50%";
    QTest::newRow("plain") << false << 0L << 150L << 75L << "75";
    QTest::newRow("percent, empty scale") << true << 0L << 0L << 0L << "";
    QTest::newRow("percent, min raised") << true << 50L << 150L << 75L << "25%";
}
void TestBkCProg::valueText() {
    QFETCH(bool, percent);
    QFETCH(long, min);
    QFETCH(long, max);
    QFETCH(long, value);
    QFETCH(QString, text);
    bkCProg g;
    g.resize(101, 101);
    g.setMax(max);
    g.setMin(min);
    g.setValue(value);
    g.setShowValue(true);
    g.setShowValueAsPercent(percent);
    QCOMPARE(g.valueText(), text);
}

// The centre is half the width and height, so 94 x 90 gives (47, 45) and 90 x 94 gives (45, 47).
// Both keep radius 44. On 100 x 100, ticks outside or across the rim shrink the radius by amounts
// that depend on border width and tick size.
void TestBkCProg::autoGeometry_data() {
    QTest::addColumn<QSize>("size");
    QTest::addColumn<int>("borderWidth");
    QTest::addColumn<long>("tickStyle");
    QTest::addColumn<long>("tickPosition");
    QTest::addColumn<int>("tickSize");
    QTest::addColumn<QList<long>>("centreAndRadius");
    QTest::newRow("the pop-up's") << QSize(94, 90) << 2 << 0L << 1L << 2 << QList<long>{47, 45, 44};
    QTest::newRow("taller than wide") << QSize(90, 94) << 1 << 0L << 0L << 4 << QList<long>{45, 47, 44};
    QTest::newRow("ticks outside") << QSize(100, 100) << 1 << 1L << 1L << 4 << QList<long>{50, 50, 46};
    QTest::newRow("ticks across the rim") << QSize(100, 100) << 1 << 1L << 2L << 6 << QList<long>{50, 50, 47};
    QTest::newRow("small ticks across") << QSize(100, 100) << 3 << 1L << 2L << 2 << QList<long>{50, 50, 48};
}
void TestBkCProg::autoGeometry() {
    QFETCH(QSize, size);
    QFETCH(int, borderWidth);
    QFETCH(long, tickStyle);
    QFETCH(long, tickPosition);
    QFETCH(int, tickSize);
    QFETCH(QList<long>, centreAndRadius);
    bkCProg g;
    g.resize(size);
    g.setBorderWidth(borderWidth);
    g.setTickStyle(tickStyle);
    g.setTickPosition(tickPosition);
    g.setTickSize(tickSize);
    QCOMPARE((QList<long>{g.XCenter(), g.YCenter(), g.Radius()}), centreAndRadius);
}

void TestBkCProg::defaultGaugeDrawsAGradientSectorAndBorder() {
    bkCProg g;
    // A default gauge at value 50 of 100, drawn once. Pixels outside the circle and in the
    // unfilled half keep the 240 grey back colour.
    g.resize(101, 101); // centre (50, 50), radius 49
    g.Repaint();
    const QImage s = g.surface();
    const QColor back(240, 240, 240);
    QCOMPARE(s.pixelColor(25, 50), back);             // left half: value 50 of 100 fills the right half only
    QCOMPARE(s.pixelColor(50, 1), QColor(Qt::black)); // the one-pixel border at the top
    QCOMPARE(s.pixelColor(1, 50), QColor(Qt::black));
    const QColor nearStart = s.pixelColor(53, 20); // just past 12 o'clock: StartColor
    QVERIFY2(nearStart.red() > 170 && nearStart.green() < 40 && nearStart.blue() == 0,
             qPrintable(nearStart.name()));
    const QColor nearEnd = s.pixelColor(53, 80); // just before 6 o'clock: MidColor, yellow
    QVERIFY2(nearEnd.red() > 240 && nearEnd.green() > 220 && nearEnd.blue() == 0, qPrintable(nearEnd.name()));
    const QColor quarter = s.pixelColor(80, 50); // 3 o'clock: half way from red to yellow
    QVERIFY2(quarter.red() > 200 && quarter.green() > 90 && quarter.green() < 160,
             qPrintable(quarter.name()));
    QCOMPARE(s.pixelColor(0, 0), back); // outside the circle
}

// After each setValue the surface is redrawn and probed on the needle's line. (31, 59) lies on the
// line from (47, 45) to (14, 74), and (63, 59) is its mirror. Value 75 is 228 + 135 = 363, that is
// 3 degrees past 12 o'clock, so the tip leans right to (49, 5) and not (45, 5).
void TestBkCProg::popupNeedleSweepsTheScale() {
    auto g = popupGauge();
    QCOMPARE((QList<long>{g->XCenter(), g->YCenter(), g->Radius()}), (QList<long>{47, 45, 44}));
    const QColor needle(Qt::black), back(240, 240, 240);
    // Value 0: the needle points at 228 degrees, lower left, towards (14, 74).
    QCOMPARE(g->surface().pixelColor(31, 59), needle);
    QCOMPARE(g->surface().pixelColor(63, 59), back);
    g->setValue(150); // towards (76, 77), lower right
    QCOMPARE(g->surface().pixelColor(31, 59), back);
    QCOMPARE(g->surface().pixelColor(61, 61), needle);
    g->setValue(75); // 135 of 270 degrees: 3 degrees right of 12 o'clock
    QCOMPARE(g->surface().pixelColor(47, 30), needle);
    QCOMPARE(g->surface().pixelColor(49, 5), needle);
    QCOMPARE(g->surface().pixelColor(45, 5), back);
}

// AutoMask turns UseMask on and MaskColor to BackColor, and the widget mask then leaves out what
// is drawn in that colour.
void TestBkCProg::autoMaskShapesTheControl() {
    bkCProg g;
    g.resize(101, 101);
    g.setAutoMask(true);
    QVERIFY(g.UseMask());
    QCOMPARE(g.MaskColor(), g.BackColor());
    const QRegion shape = g.mask();
    QVERIFY(!shape.isEmpty());
    QVERIFY(!shape.contains(QPoint(2, 2)));  // the corner left in BackColor shows what lies behind
    QVERIFY(shape.contains(QPoint(80, 50))); // the arc
    QVERIFY(shape.contains(QPoint(50, 1)));  // the border
    g.setAutoMask(false);                    // does not undo the shape
    QVERIFY(!g.mask().isEmpty());
}

// Values near the limits of int, float and double, loaded past the setters' clamps and drawn with
// ticks, percent text, needle, gradient and circle all on.
void TestBkCProg::storedValuesCannotHangOrCrashTheDrawing_data() {
    QTest::addColumn<QString>("key");
    QTest::addColumn<QVariant>("stored");
    QTest::newRow("huge value") << "Value" << QVariant(2000000000);
    QTest::newRow("huge span") << "Span" << QVariant(2000000000);
    QTest::newRow("negative span") << "Span" << QVariant(-2000000000);
    QTest::newRow("huge offset") << "OffsetAngle" << QVariant(2147483647);
    QTest::newRow("max equal to min") << "Max" << QVariant(0);
    QTest::newRow("zero frequency") << "TickFrequency" << QVariant(0.0f);
    QTest::newRow("tiny frequency") << "TickFrequency" << QVariant(1e-30f);
    QTest::newRow("huge radius") << "Radius" << QVariant(2.0e9);
    QTest::newRow("huge centre") << "XCenter" << QVariant(3.2e10);
    QTest::newRow("huge border width") << "BorderWidth" << QVariant(32767);
}
// Passes when loading, resizing and repainting all finish. Repaint may instead raise a
// RuntimeError, and then only its number is checked.
void TestBkCProg::storedValuesCannotHangOrCrashTheDrawing() {
    QFETCH(QString, key);
    QFETCH(QVariant, stored);
    platform::PropertyBag bag;
    bag.set(QStringLiteral("AutoSize"), false);
    bag.set(QStringLiteral("TickStyle"), 2);
    bag.set(QStringLiteral("ShowValue"), true);
    bag.set(QStringLiteral("ShowValueAsPercent"), true);
    bag.set(QStringLiteral("ShowNeedle"), true);
    bag.set(QStringLiteral("Gradient"), true);
    bag.set(QStringLiteral("ShowCircle"), true);
    bag.set(QStringLiteral("CircleColor"), 0xFF);
    bag.set(key, stored);
    bkCProg g;
    g.resize(101, 101);
    g.ReadProperties(bag); // draws once; a failing step is skipped
    g.resize(120, 120);    // and again through the resize
    try {
        g.Repaint();
    } catch (const platform::RuntimeError& e) {
        QCOMPARE(e.number(), 6); // a coordinate beyond a Long is an overflow
    }
}

void TestBkCProg::zeroSpanFadesFromTheStart_data() {
    // A stored Span of 0 puts every value at the start of the scale (12 o'clock),
    // so a faded needle or gradient arc takes StartColor there.
    QTest::addColumn<QString>("style");
    QTest::newRow("faded needle") << "Fade";
    QTest::newRow("gradient needle") << "Gradient";
    QTest::newRow("gradient arc") << "ShowArc";
}

// The style key is set last, so it ends true in every row. For ShowArc the needle is off and the
// gradient is on, so only the arc draws. (50, 20) lies 30 pixels straight above the centre, on the
// needle or arc at 12 o'clock.
void TestBkCProg::zeroSpanFadesFromTheStart() {
    QFETCH(QString, style);
    platform::PropertyBag bag;
    bag.set(QStringLiteral("Span"), 0);
    bag.set(QStringLiteral("ShowArc"), false);
    bag.set(QStringLiteral("ShowBorder"), false);
    bag.set(QStringLiteral("Fade"), style == QLatin1String("Fade"));
    bag.set(QStringLiteral("Gradient"), style != QLatin1String("Fade"));
    bag.set(QStringLiteral("ShowNeedle"), style != QLatin1String("ShowArc"));
    bag.set(style, true);
    bkCProg g;
    g.resize(101, 101); // centre (50, 50)
    g.ReadProperties(bag);
    g.Repaint();
    const QColor c = g.surface().pixelColor(50, 20);
    QVERIFY2(c == QColor(0xC0, 0, 0), qPrintable(c.name())); // StartColor &HC0
}

// Builds the application object and runs every slot of TestBkCProg.
QTEST_MAIN(TestBkCProg)
#include "test_bk_cprog.moc"
