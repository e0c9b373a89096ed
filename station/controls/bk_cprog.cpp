/*
 * Draws a round gauge into an off-screen image and shows that image, with its properties kept in
 * one table that stores, reads and clamps them. Most setters store a field, call Repaint when the
 * change can show, and report the change by name. Repaint paints, in order, the back colour, the
 * picture, the circle or the rest of the scale, the value arc, the border, the ticks, the needle
 * and the value text into surface_. applyShape then cuts the widget's shape, and paintEvent copies
 * the image inside the contents rect. An accessibility factory, installed once, shows the gauge as
 * a read-only progress bar whose value is the shown text.
 */
#include "station/controls/bk_cprog.h"

#include "platform/controlhost/handle_table.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/number_format.h"
#include "platform/ui/accessibility.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QBitmap>
#include <QPainter>
#include <QResizeEvent>

#include <cmath>
#include <limits>
#include <mutex>

namespace station {

using platform::PropertyDef;
using platform::PropertyType;
using platform::StoredUnit;
using platform::toQColor;

namespace {

// A progress indicator that the user only reads: the value it shows as its text. Qt's bus
// offers Increase and Decrease on everything with a value interface, so it has none.
class GaugeAccessible : public QAccessibleWidget, public platform::ShownText {
  public:
    // The gauge is registered under the progress-bar role, and the widget pointer comes back
    // through gauge().
    explicit GaugeAccessible(bkCProg* gauge) : QAccessibleWidget(gauge, QAccessible::ProgressBar) {}

    // Only the text interface is added; every other kind is answered by QAccessibleWidget. The
    // number is read as text, not as a value that can be stepped.
    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        return QAccessibleWidget::interface_cast(t);
    }
    // The Value text is the same string valueText builds for drawing, so what is read matches what
    // is shown.
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value) return shownText();
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.readOnly = true;
        return s;
    }
    // The ShownText hook reads the text through the gauge at the time of the call, so it never
    // holds a stale copy.
    QString shownText() const override { return gauge()->valueText(); }

  private:
    // widget() is the bkCProg handed to the constructor, so the static cast holds.
    bkCProg* gauge() const { return static_cast<bkCProg*>(widget()); }
};

// The name must match the meta-object class name, namespace included. For any other object it
// returns null, which leaves that object to other factories or to Qt's default.
QAccessibleInterface* gaugeFactory(const QString& className, QObject* object) {
    if (className == QLatin1String("station::bkCProg") && object && object->isWidgetType())
        return new GaugeAccessible(static_cast<bkCProg*>(object));
    return nullptr;
}

// Bounds of the drawing loops, so that no stored value can hang the drawing: one
// line per degree over at most two turns, and at most 36000 ticks.
constexpr long kMaxDegreeLines = 720;
// Caps the list tickAngles builds, for example when TickFrequency is tiny compared with the range.
constexpr int kMaxTicks = 36000;
// Pens wider than this draw nothing more on any screen.
constexpr int kMaxPenWidth = 4096;

// C++ % keeps the sign of the left side, so negative angles are moved up by 360. For example, -30
// gives 330 and 725 gives 5.
long wrapOffsetAngle(long v) {
    long r = v % 360;
    return r < 0 ? r + 360 : r;
}

// Negative spans wrap into 0..359, and spans over 360 wrap too, with exact multiples kept as 360.
// Anything below 45 then becomes 45. Examples: -90 gives 270, 720 gives 360, 400 wraps to 40 and
// gives 45, and 0 gives 45.
long wrapSpan(long v) {
    if (v < 0) {
        v %= 360;
        if (v < 0) v += 360;
    } else if (v > 360) {
        v %= 360;
        if (v == 0) v = 360;
    }
    return v < 45 ? 45 : v;
}

// Truncates toward zero and raises runtime error 6 outside the qint32 range. NaN fails both
// comparisons, so it raises too.
qint32 toLong(double v) {
    const double t = std::trunc(v);
    if (!(t >= std::numeric_limits<qint32>::min() && t <= std::numeric_limits<qint32>::max()))
        platform::raise(6);
    return qint32(t);
}

// Halves to even, in single precision as the drawing rounds.
long nearest(float v) {
    // nearbyint follows the current rounding mode. With the default mode, 2.5 gives 2 and 3.5
    // gives 4.
    return long(std::nearbyint(v));
}

// x is the weight of a: 1 or more gives a, and 0 or less gives b. Only the three low bytes are
// blended, and the top byte of the result stays 0. Example: x 0.25, a channel 200, b channel 0
// gives 0.75*0 + 0.25*200 = 50.
OleColour blendColor(float x, OleColour a, OleColour b) {
    if (x >= 1.0f) return a;
    if (x <= 0.0f) return b;
    OleColour out = 0;
    for (int shift = 0; shift <= 16; shift += 8) {
        const float ca = float((a >> shift) & 0xFF), cb = float((b >> shift) & 0xFF);
        const long c = std::clamp<long>(nearest((1.0f - x) * cb + x * ca), 0, 255);
        out |= OleColour(c << shift);
    }
    return out;
}

// Widths of 0 or below draw with a 1-pixel pen.
int penWidth(long w) {
    return int(std::clamp<long>(w, 1, kMaxPenWidth));
}

// A 1-pixel pen gets square caps; wider pens get round caps, so radial lines of one sector join
// without notches at their ends.
QPen pen(const QColor& c, long width) {
    return QPen(c, penWidth(width), Qt::SolidLine, width > 1 ? Qt::RoundCap : Qt::SquareCap, Qt::RoundJoin);
}

// Angle of a point about a centre, counter-clockwise from 3 o'clock, in degrees.
double angleOf(QPointF centre, QPoint p) {
    // Screen y grows downward, so the y difference is taken as centre minus point. A point
    // straight above the centre gives 90, a point to the right gives 0, and the result lies in
    // (-180, 180].
    return std::atan2(centre.y() - p.y(), p.x() - centre.x()) * 180.0 / M_PI;
}

} // namespace

// The factory is installed once per process, whichever gauge is built first. The 1x1 surface in
// the back colour gives paintEvent something to copy before the first Repaint.
bkCProg::bkCProg(QWidget* parent) : UserControl(parent), font_(ambient().font) {
    static std::once_flag installed;
    std::call_once(installed, [] { QAccessible::installFactory(gaugeFactory); });
    surface_ = QImage(1, 1, QImage::Format_RGB32);
    surface_.fill(toQColor(backColor_));
}

// The table is static and built on the first call, so the system colours in its defaults are read
// only then.
const platform::PropertyTable& bkCProg::properties() {
    using platform::constant;
    using platform::getterOf;
    using platform::setterOf;
    // Colours are shown as colours but stored as Long, under a key equal to the name.
    auto colour = [](const char* name, OleColour dflt, OleColour (bkCProg::*get)() const,
                     void (bkCProg::*set)(OleColour)) {
        return PropertyDef{.name = QString::fromLatin1(name),
                           .type = PropertyType::Colour,
                           .defaultValue = constant(int(dflt)),
                           .key = QString::fromLatin1(name),
                           .storedType = PropertyType::Long,
                           .get = getterOf<int>(get),
                           .set = setterOf<int>(set)};
    };
    // The key can differ from the name: ShowBorder is stored under "Border".
    auto boolean = [](const char* name, const char* key, bool dflt, bool (bkCProg::*get)() const,
                      void (bkCProg::*set)(bool)) {
        return PropertyDef{.name = QString::fromLatin1(name),
                           .type = PropertyType::Boolean,
                           .defaultValue = constant(dflt),
                           .key = QString::fromLatin1(key),
                           .storedType = PropertyType::Boolean,
                           .get = getterOf<bool>(get),
                           .set = setterOf<bool>(set)};
    };
    // The stored type equals the shown type. The clamp and the names of the enumeration's values
    // are optional.
    auto whole = [](const char* name, PropertyType type, long dflt, auto get, auto set,
                    PropertyDef::Clamp clamp = {}, QStringList enumeration = {}) {
        return PropertyDef{.name = QString::fromLatin1(name),
                           .type = type,
                           .defaultValue = constant(int(dflt)),
                           .key = QString::fromLatin1(name),
                           .storedType = type,
                           .clamp = std::move(clamp),
                           .enumeration = std::move(enumeration),
                           .get = getterOf<int>(get),
                           .set = setterOf<int>(set)};
    };
    // Shown in pixels and stored in twips of the given axis, with a stored type of its own, such
    // as Double or Single.
    auto pixels = [](const char* name, PropertyType type, StoredUnit unit, PropertyType stored, long dflt,
                     auto get, auto set) {
        return PropertyDef{.name = QString::fromLatin1(name),
                           .type = type,
                           .defaultValue = constant(int(dflt)),
                           .key = QString::fromLatin1(name),
                           .storedType = stored,
                           .unit = unit,
                           .get = getterOf<int>(get),
                           .set = setterOf<int>(set)};
    };
    // Turns a plain long-to-long rule into the table's clamp form. The object is ignored and the
    // value is read as int.
    auto clampWith = [](long (*f)(long)) {
        return [f](const QObject&, const QVariant& v) { return QVariant(int(f(v.toInt()))); };
    };
    const PropertyType Long = PropertyType::Long, Integer = PropertyType::Integer;
    const OleColour buttonFace = platform::systemColour(platform::SystemColour::ButtonFace);
    static const platform::PropertyTable table({
        whole("Min", Long, 0, &bkCProg::Min, &bkCProg::setMin,
              clampWith([](long v) { return v < 0 ? 0L : v; })),
        whole("Max", Long, 100, &bkCProg::Max, &bkCProg::setMax),
        whole("Value", Long, 50, &bkCProg::Value, &bkCProg::setValue,
              [](const QObject& o, const QVariant& v) {
                  // Value is clamped against the object's current Min and Max. With Min 0 and Max
                  // 100, 150 becomes 100 and -5 becomes 0.
                  const auto& g = static_cast<const bkCProg&>(o);
                  const long x = v.toInt();
                  return QVariant(int(x < g.Min() ? g.Min() : x > g.Max() ? g.Max() : x));
              }),
        colour("BackColor", buttonFace, &bkCProg::BackColor, &bkCProg::setBackColor),
        colour("StartColor", 0xC0, &bkCProg::StartColor, &bkCProg::setStartColor),
        colour("MidColor", 0xFFFF, &bkCProg::MidColor, &bkCProg::setMidColor),
        colour("EndColor", 0xC000, &bkCProg::EndColor, &bkCProg::setEndColor),
        colour("CircleColor", buttonFace, &bkCProg::CircleColor, &bkCProg::setCircleColor),
        colour("BorderColor", 0, &bkCProg::BorderColor, &bkCProg::setBorderColor),
        colour("TextColor", 0xFFFFFF, &bkCProg::TextColor, &bkCProg::setTextColor),
        colour("NeedleColor", platform::systemColour(platform::SystemColour::ButtonText),
               &bkCProg::NeedleColor, &bkCProg::setNeedleColor),
        colour("TextShadowColor", 0x808080, &bkCProg::TextShadowColor, &bkCProg::setTextShadowColor),
        colour("TickColor", 0, &bkCProg::TickColor, &bkCProg::setTickColor),
        colour("MaskColor", buttonFace, &bkCProg::MaskColor, &bkCProg::setMaskColor),
        boolean("Tricolor", "Tricolor", true, &bkCProg::Tricolor, &bkCProg::setTricolor),
        boolean("Fade", "Fade", false, &bkCProg::Fade, &bkCProg::setFade),
        boolean("ShowBorder", "Border", true, &bkCProg::ShowBorder, &bkCProg::setShowBorder),
        boolean("Clockwise", "Clockwise", true, &bkCProg::Clockwise, &bkCProg::setClockwise),
        boolean("ShowZeroLine", "ShowZeroLine", false, &bkCProg::ShowZeroLine, &bkCProg::setShowZeroLine),
        boolean("Gradient", "Gradient", true, &bkCProg::Gradient, &bkCProg::setGradient),
        boolean("ShowValue", "ShowValue", false, &bkCProg::ShowValue, &bkCProg::setShowValue),
        boolean("TextShadow", "TextShadow", false, &bkCProg::TextShadow, &bkCProg::setTextShadow),
        boolean("AutoSize", "AutoSize", true, &bkCProg::AutoSize, &bkCProg::setAutoSize),
        boolean("ShowNeedle", "ShowNeedle", false, &bkCProg::ShowNeedle, &bkCProg::setShowNeedle),
        boolean("ShowArc", "ShowArc", true, &bkCProg::ShowArc, &bkCProg::setShowArc),
        boolean("ShowCircle", "ShowCircle", true, &bkCProg::ShowCircle, &bkCProg::setShowCircle),
        boolean("ShowValueAsPercent", "ShowValueAsPercent", false, &bkCProg::ShowValueAsPercent,
                &bkCProg::setShowValueAsPercent),
        boolean("AutoMask", "AutoMask", false, &bkCProg::AutoMask, &bkCProg::setAutoMask),
        whole("OffsetAngle", Long, 0, &bkCProg::OffsetAngle, &bkCProg::setOffsetAngle,
              clampWith(&wrapOffsetAngle)),
        whole("Span", Long, 360, &bkCProg::Span, &bkCProg::setSpan, clampWith(&wrapSpan)),
        whole("BorderWidth", Integer, 1, &bkCProg::BorderWidth, &bkCProg::setBorderWidth,
              [](const QObject& o, const QVariant& v) {
                  // The same rule as setBorderWidth but without settling the size first. With
                  // Radius 25, 30 becomes 24 and 0 becomes 1.
                  const long r = static_cast<const bkCProg&>(o).Radius();
                  const long w = v.toInt();
                  return QVariant(int(w < 1 ? 1 : w >= r ? r - 1 : w));
              }),
        whole("TickSize", Integer, 4, &bkCProg::TickSize, &bkCProg::setTickSize),
        PropertyDef{.name = QStringLiteral("TickFrequency"),
                    .type = PropertyType::Single,
                    .defaultValue = constant(10.0f),
                    .key = QStringLiteral("TickFrequency"),
                    .storedType = PropertyType::Single,
                    .get = getterOf<float>(&bkCProg::TickFrequency),
                    .set = setterOf<float>(&bkCProg::setTickFrequency)},
        whole("TickWidth", Integer, 1, &bkCProg::TickWidth, &bkCProg::setTickWidth,
              clampWith([](long v) { return v < 1 ? 1L : v; })),
        pixels("XCenter", Long, StoredUnit::TwipsX, PropertyType::Double, 50, &bkCProg::XCenter,
               &bkCProg::setXCenter),
        pixels("YCenter", Long, StoredUnit::TwipsY, PropertyType::Double, 50, &bkCProg::YCenter,
               &bkCProg::setYCenter),
        pixels("Radius", Long, StoredUnit::TwipsX, PropertyType::Double, 25, &bkCProg::Radius,
               &bkCProg::setRadius),
        pixels("TextOffsetX", Long, StoredUnit::TwipsX, PropertyType::Double, 0, &bkCProg::TextOffsetX,
               &bkCProg::setTextOffsetX),
        pixels("TextOffsetY", Long, StoredUnit::TwipsY, PropertyType::Double, 0, &bkCProg::TextOffsetY,
               &bkCProg::setTextOffsetY),
        pixels("TextShadowXOffset", Integer, StoredUnit::TwipsX, PropertyType::Single, 1,
               &bkCProg::TextShadowXOffset, &bkCProg::setTextShadowXOffset),
        pixels("TextShadowYOffset", Integer, StoredUnit::TwipsY, PropertyType::Single, 1,
               &bkCProg::TextShadowYOffset, &bkCProg::setTextShadowYOffset),
        PropertyDef{.name = QStringLiteral("Font"),
                    .type = PropertyType::Font,
                    .defaultValue = [](const platform::AmbientProperties& a) { return QVariant(a.font); },
                    .key = QStringLiteral("Font"),
                    .storedType = PropertyType::Font,
                    .get = getterOf<QFont>(&bkCProg::Font),
                    .set = setterOf<QFont>(&bkCProg::setFont)},
        PropertyDef{.name = QStringLiteral("Picture"),
                    .type = PropertyType::Picture,
                    .defaultValue = constant(QImage()),
                    .key = QStringLiteral("Picture"),
                    .storedType = PropertyType::Picture,
                    .get = getterOf<QImage>(&bkCProg::Picture),
                    .set = setterOf<QImage>(&bkCProg::setPicture)},
        PropertyDef{.name = QStringLiteral("MaskPicture"),
                    .type = PropertyType::Picture,
                    .defaultValue = constant(QImage()),
                    .key = QStringLiteral("MaskPicture"),
                    .storedType = PropertyType::Picture,
                    .get = getterOf<QImage>(&bkCProg::MaskPicture),
                    .set = setterOf<QImage>(&bkCProg::setMaskPicture)},
        whole("TickStyle", Long, 0, &bkCProg::TickStyle, &bkCProg::setTickStyle, {},
              {QStringLiteral("none"), QStringLiteral("line"), QStringLiteral("filled circle"),
               QStringLiteral("hollow circle"), QStringLiteral("filled square"),
               QStringLiteral("hollow square")}),
        whole("TickPosition", Long, 0, &bkCProg::TickPosition, &bkCProg::setTickPosition, {},
              {QStringLiteral("inside"), QStringLiteral("outside"), QStringLiteral("across the rim")}),
        boolean("Inset", "Inset", false, &bkCProg::Inset, &bkCProg::setInset),
        boolean("UseMask", "UseMask", false, &bkCProg::UseMask, &bkCProg::setUseMask),
    });
    return table;
}

// Runs for a new control. It takes the ambient font; stretchPictures does nothing while both
// pictures are null.
void bkCProg::InitProperties() {
    font_ = ambient().font;
    stretchPictures();
}

void bkCProg::ReadProperties(const platform::PropertyBag& bag) {
    // Stored values go straight into the fields, without the setters' checks.
    const platform::PropertyValues v = platform::loadProperties(properties(), bag, ambient());
    // Whole numbers come back as int and are widened to long; flags come back as bool.
    auto l = [&](const char* name) { return long(v.value(QLatin1String(name)).toInt()); };
    auto b = [&](const char* name) { return v.value(QLatin1String(name)).toBool(); };
    max_ = l("Max");
    min_ = l("Min");
    value_ = l("Value");
    backColor_ = l("BackColor");
    startColor_ = l("StartColor");
    midColor_ = l("MidColor");
    endColor_ = l("EndColor");
    circleColor_ = l("CircleColor");
    borderColor_ = l("BorderColor");
    textColor_ = l("TextColor");
    needleColor_ = l("NeedleColor");
    textShadowColor_ = l("TextShadowColor");
    tickColor_ = l("TickColor");
    maskColor_ = l("MaskColor");
    // Refreshes the translated RGB copies that the drawing blends from, since the fields above
    // were set directly.
    RecheckColors();
    tricolor_ = b("Tricolor");
    fade_ = b("Fade");
    showBorder_ = b("ShowBorder");
    clockwise_ = b("Clockwise");
    showZeroLine_ = b("ShowZeroLine");
    gradient_ = b("Gradient");
    showValue_ = b("ShowValue");
    textShadow_ = b("TextShadow");
    autoSize_ = b("AutoSize");
    showNeedle_ = b("ShowNeedle");
    showArc_ = b("ShowArc");
    showCircle_ = b("ShowCircle");
    showValueAsPercent_ = b("ShowValueAsPercent");
    offsetAngle_ = l("OffsetAngle");
    span_ = l("Span");
    borderWidth_ = int(l("BorderWidth"));
    tickSize_ = int(l("TickSize"));
    tickFrequency_ = v.value(QStringLiteral("TickFrequency")).toFloat();
    tickWidth_ = int(l("TickWidth"));
    xCenter_ = l("XCenter");
    yCenter_ = l("YCenter");
    radius_ = l("Radius");
    textOffsetX_ = l("TextOffsetX");
    textOffsetY_ = l("TextOffsetY");
    textShadowXOffset_ = int(l("TextShadowXOffset"));
    textShadowYOffset_ = int(l("TextShadowYOffset"));
    tickStyle_ = l("TickStyle");
    tickPosition_ = l("TickPosition");
    font_ = v.value(QStringLiteral("Font")).value<QFont>();
    picBack_ = v.value(QStringLiteral("Picture")).value<QImage>();
    picMask_ = v.value(QStringLiteral("MaskPicture")).value<QImage>();
    // Scales the loaded pictures to the current inner size before anything is drawn.
    stretchPictures();
    // Goes through the setter so the 1-pixel margins follow the flag.
    setInset(b("Inset"));
    useMask_ = b("UseMask");
    // Loading ends with the AutoMask setter, which draws the gauge once; reading a
    // stored form skips a failing step.
    try {
        setAutoMask(b("AutoMask"));
    } catch (const platform::RuntimeError&) {
    }
    // Runs last, after the Inset and AutoMask setters have made their PropertyChanged reports.
    clearChanged();
}

// Setters: store, redraw when it shows, report the change.

void bkCProg::setAutoMask(bool on) {
    // Turning AutoMask on takes the back colour as the mask colour and forces UseMask on. Turning
    // it off leaves UseMask as it was.
    autoMask_ = on;
    if (on) {
        maskColor_ = backColor_;
        useMask_ = true;
    }
    Repaint();
    PropertyChanged(QStringLiteral("AutoMask"));
}

// Only turning it on recomputes centre and radius; turning it off keeps the geometry it had.
void bkCProg::setAutoSize(bool on) {
    autoSize_ = on;
    if (on) {
        autoGeometry();
        Repaint();
    }
    PropertyChanged(QStringLiteral("AutoSize"));
}

void bkCProg::setBackColor(OleColour c) {
    backColor_ = c;
    // Under AutoMask the mask colour follows the back colour, so the cut-out stays the background.
    if (autoMask_) maskColor_ = c;
    Repaint();
    PropertyChanged(QStringLiteral("BackColor"));
}

void bkCProg::setBorderColor(OleColour c) {
    borderColor_ = c;
    if (showBorder_) Repaint();
    PropertyChanged(QStringLiteral("BorderColor"));
}

void bkCProg::setBorderWidth(int w) {
    // A pending resize must first set radius_ (through autoGeometry), or the width would be
    // checked against an old radius.
    settle(); // the radius the width is checked against
    if (w < 1)
        w = 1;
    else if (w >= radius_)
        w = int(radius_ - 1);
    borderWidth_ = w;
    // The border width feeds halfBorder in autoGeometry, so the radius shrinks or grows with it.
    if (autoSize_) autoGeometry();
    if (showBorder_) Repaint();
    PropertyChanged(QStringLiteral("BorderWidth"));
}

void bkCProg::setCircleColor(OleColour c) {
    circleColor_ = c;
    if (showCircle_) Repaint();
    PropertyChanged(QStringLiteral("CircleColor"));
}

void bkCProg::setClockwise(bool on) {
    clockwise_ = on;
    Repaint();
    PropertyChanged(QStringLiteral("Clockwise"));
}

void bkCProg::setEndColor(OleColour c) {
    endColor_ = c;
    endRgb_ = platform::translateColour(c);
    // Without Gradient or Fade the arc uses the start colour only, so the end colour cannot show.
    if (gradient_ || fade_) Repaint();
    PropertyChanged(QStringLiteral("EndColor"));
}

void bkCProg::setFade(bool on) {
    fade_ = on;
    Repaint();
    PropertyChanged(QStringLiteral("Fade"));
}

void bkCProg::setFont(const QFont& f) {
    font_ = f;
    Repaint();
    PropertyChanged(QStringLiteral("Font"));
}

void bkCProg::setGradient(bool on) {
    gradient_ = on;
    Repaint();
    PropertyChanged(QStringLiteral("Gradient"));
}

void bkCProg::setInset(bool on) {
    inset_ = on;
    // The 1-pixel margins leave room for the frame paintEvent draws, and they shrink the contents
    // rect the surface is sized to.
    setContentsMargins(on ? QMargins(1, 1, 1, 1) : QMargins());
    update();
    PropertyChanged(QStringLiteral("Inset"));
}

platform::WindowHandle bkCProg::hWnd() {
    return platform::handleOf(this);
}

void bkCProg::setMaskColor(OleColour c) {
    maskColor_ = c;
    // Only the shape is cut again; the image itself does not change.
    applyShape();
    PropertyChanged(QStringLiteral("MaskColor"));
}

void bkCProg::setMaskPicture(const QImage& picture) {
    picMask_ = picture;
    // A null picture drops the scaled mask, so applyShape clears the widget's mask.
    if (!picMask_.isNull())
        stretchPictures();
    else
        surfaceMask_ = QImage();
    Repaint();
    PropertyChanged(QStringLiteral("MaskPicture"));
}

void bkCProg::setMax(long v) {
    // Only Max changes here; value_ and min_ keep what they hold until their own setters run.
    max_ = v;
    Repaint();
    PropertyChanged(QStringLiteral("Max"));
}

void bkCProg::setMidColor(OleColour c) {
    midColor_ = c;
    midRgb_ = platform::translateColour(c);
    if (tricolor_ && (fade_ || gradient_)) Repaint();
    PropertyChanged(QStringLiteral("MidColor"));
}

void bkCProg::setMin(long v) {
    // Negative values become 0, the same rule the table's clamp keeps.
    min_ = v < 0 ? 0 : v;
    Repaint();
    PropertyChanged(QStringLiteral("Min"));
}

void bkCProg::setNeedleColor(OleColour c) {
    needleColor_ = c;
    if (showNeedle_) Repaint();
    PropertyChanged(QStringLiteral("NeedleColor"));
}

void bkCProg::setOffsetAngle(long degrees) {
    offsetAngle_ = wrapOffsetAngle(degrees);
    Repaint();
    PropertyChanged(QStringLiteral("OffsetAngle"));
}

void bkCProg::setPicture(const QImage& picture) {
    picBack_ = picture;
    // A null picture drops the scaled copy, so Repaint draws the back colour alone.
    if (!picBack_.isNull())
        stretchPictures();
    else
        surfacePicture_ = QImage();
    Repaint();
    PropertyChanged(QStringLiteral("Picture"));
}

void bkCProg::setRadius(long px) {
    radius_ = px;
    Repaint();
    PropertyChanged(QStringLiteral("Radius"));
}

// fadeColor and the plain arc colour read these RGB copies, not the stored colour fields.
void bkCProg::RecheckColors() {
    startRgb_ = platform::translateColour(startColor_);
    midRgb_ = platform::translateColour(midColor_);
    endRgb_ = platform::translateColour(endColor_);
}

void bkCProg::setShowArc(bool on) {
    showArc_ = on;
    // ShowArc and ShowNeedle cannot both be off through the setters: turning one off turns the
    // other on. The call ends there because the other setter is given true and only repaints.
    if (on)
        Repaint();
    else
        setShowNeedle(true);
    PropertyChanged(QStringLiteral("ShowArc"));
}

void bkCProg::setShowBorder(bool on) {
    showBorder_ = on;
    Repaint();
    // The change is reported under the stored key "Border", not the property name.
    PropertyChanged(QStringLiteral("Border"));
}

void bkCProg::setShowCircle(bool on) {
    showCircle_ = on;
    Repaint();
    PropertyChanged(QStringLiteral("ShowCircle"));
}

void bkCProg::setShowNeedle(bool on) {
    showNeedle_ = on;
    if (on)
        Repaint();
    else
        setShowArc(true);
    PropertyChanged(QStringLiteral("ShowNeedle"));
}

void bkCProg::setShowValue(bool on) {
    showValue_ = on;
    Repaint();
    PropertyChanged(QStringLiteral("ShowValue"));
}

void bkCProg::setShowValueAsPercent(bool on) {
    showValueAsPercent_ = on;
    // Turning percent on also turns ShowValue on. Turning it off leaves ShowValue as it is.
    if (on) showValue_ = true;
    if (showValue_) Repaint();
    PropertyChanged(QStringLiteral("ShowValueAsPercent"));
}

void bkCProg::setShowZeroLine(bool on) {
    showZeroLine_ = on;
    // Only at the minimum value does the zero line decide whether the arc is drawn, so only then
    // can this change show.
    if (value_ == min_) Repaint();
    PropertyChanged(QStringLiteral("ShowZeroLine"));
}

void bkCProg::setSpan(long degrees) {
    span_ = wrapSpan(degrees);
    Repaint();
    PropertyChanged(QStringLiteral("Span"));
}

void bkCProg::setStartColor(OleColour c) {
    startColor_ = c;
    startRgb_ = platform::translateColour(c);
    Repaint();
    PropertyChanged(QStringLiteral("StartColor"));
}

void bkCProg::setTextColor(OleColour c) {
    textColor_ = c;
    if (showValue_) Repaint();
    PropertyChanged(QStringLiteral("TextColor"));
}

void bkCProg::setTextOffsetX(long px) {
    textOffsetX_ = px;
    if (showValue_) Repaint();
    PropertyChanged(QStringLiteral("TextOffsetX"));
}

void bkCProg::setTextOffsetY(long px) {
    textOffsetY_ = px;
    if (showValue_) Repaint();
    PropertyChanged(QStringLiteral("TextOffsetY"));
}

void bkCProg::setTextShadow(bool on) {
    textShadow_ = on;
    if (showValue_) Repaint();
    PropertyChanged(QStringLiteral("TextShadow"));
}

void bkCProg::setTextShadowColor(OleColour c) {
    textShadowColor_ = c;
    if (showValue_ && textShadow_) Repaint();
    PropertyChanged(QStringLiteral("TextShadowColor"));
}

void bkCProg::setTextShadowXOffset(int px) {
    textShadowXOffset_ = px;
    if (showValue_ && textShadow_) Repaint();
    PropertyChanged(QStringLiteral("TextShadowXOffset"));
}

void bkCProg::setTextShadowYOffset(int px) {
    textShadowYOffset_ = px;
    if (showValue_ && textShadow_) Repaint();
    PropertyChanged(QStringLiteral("TextShadowYOffset"));
}

void bkCProg::setTickColor(OleColour c) {
    tickColor_ = c;
    // TickStyle 0 draws no ticks, so the tick settings cannot show while it is 0.
    if (tickStyle_ != 0) Repaint();
    PropertyChanged(QStringLiteral("TickColor"));
}

void bkCProg::setTickFrequency(float units) {
    tickFrequency_ = units;
    if (tickStyle_ != 0) Repaint();
    PropertyChanged(QStringLiteral("TickFrequency"));
}

void bkCProg::setTickPosition(long p) {
    tickPosition_ = p;
    // Outside and across-the-rim ticks shrink the radius in autoGeometry, so the position changes
    // the geometry.
    if (autoSize_) autoGeometry();
    if (tickStyle_ != 0) Repaint();
    PropertyChanged(QStringLiteral("TickPosition"));
}

void bkCProg::setTickSize(int px) {
    tickSize_ = px;
    if (autoSize_) autoGeometry();
    if (tickStyle_ != 0) Repaint();
    PropertyChanged(QStringLiteral("TickSize"));
}

void bkCProg::setTickStyle(long s) {
    tickStyle_ = s;
    if (autoSize_) autoGeometry();
    Repaint();
    PropertyChanged(QStringLiteral("TickStyle"));
}

void bkCProg::setTickWidth(int px) {
    tickWidth_ = px < 1 ? 1 : px;
    if (tickStyle_ != 0) Repaint();
    PropertyChanged(QStringLiteral("TickWidth"));
}

void bkCProg::setTricolor(bool on) {
    tricolor_ = on;
    if (fade_ || gradient_) Repaint();
    PropertyChanged(QStringLiteral("Tricolor"));
}

void bkCProg::setUseMask(bool on) {
    useMask_ = on || autoMask_;
    applyShape();
    PropertyChanged(QStringLiteral("UseMask"));
}

void bkCProg::setValue(long v) {
    // Min is checked first, so with Min above Max every value becomes Min. For example, Min 10,
    // Max 5 and value 7 give 10.
    if (v < min_)
        v = min_;
    else if (v > max_)
        v = max_;
    // The old text is taken before value_ changes, so the accessibility event carries both
    // strings. It is sent only when the shown text really changes, while valueChanged is emitted
    // on every call.
    const QString before = valueText();
    value_ = v;
    Repaint();
    PropertyChanged(QStringLiteral("Value"));
    if (valueText() != before) {
        QAccessibleTextUpdateEvent ev(this, 0, before, valueText());
        QAccessible::updateAccessibility(&ev);
    }
    emit valueChanged(value_);
}

void bkCProg::setXCenter(long px) {
    xCenter_ = px;
    Repaint();
    PropertyChanged(QStringLiteral("XCenter"));
}

void bkCProg::setYCenter(long px) {
    yCenter_ = px;
    Repaint();
    PropertyChanged(QStringLiteral("YCenter"));
}

// Geometry and drawing.

QSize bkCProg::innerSize() const {
    // At least 1x1, so the surface image is never empty.
    return contentsRect().size().expandedTo(QSize(1, 1));
}

void bkCProg::autoGeometry() {
    const QSize inner = contentsRect().size();
    yCenter_ = inner.height() / 2;
    xCenter_ = inner.width() / 2;
    // Example: a 200x100 contents rect with border width 1 gives centre (100, 50) and radius 50.
    // halfBorder is long(0.5 + 0.5) = 1, so the radius becomes 49. The side is chosen from the
    // whole widget's size, while the centre comes from the contents rect.
    radius_ = width() > height() ? yCenter_ : xCenter_;
    const long halfBorder = long(float(borderWidth_) / 2.0f + 0.5f);
    // Outside ticks take the larger of tick size and halfBorder, and across-the-rim ticks take the
    // larger of half the tick size and halfBorder. With tick size 4 and border 1, outside gives 50
    // - 4 = 46 and across gives 50 - 2 = 48.
    if (tickStyle_ != 0 && tickPosition_ == 1)
        radius_ -= tickSize_ > halfBorder ? tickSize_ : halfBorder;
    else if (tickStyle_ != 0 && tickPosition_ == 2)
        radius_ -=
            float(tickSize_) / 2.0f > float(halfBorder) ? nearest(float(tickSize_) / 2.0f) : halfBorder;
    else
        radius_ -= halfBorder;
}

void bkCProg::stretchPictures() {
    const QSize size = innerSize();
    // The picture is scaled smoothly. The mask is scaled by nearest pixel, which adds no blended
    // colours, so its pixels still match the mask colour exactly.
    if (!picBack_.isNull())
        surfacePicture_ = picBack_.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    if (!picMask_.isNull())
        surfaceMask_ = picMask_.scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

QPoint bkCProg::circlePoint(long a, long r) const {
    const qint64 off = offsetAngle_;
    // a counts degrees from 12 o'clock, with the offset added; counter-clockwise takes the offset
    // the other way and mirrors x. The 64-bit sum keeps large stored offsets from overflowing.
    const qint64 phi = clockwise_ ? (off + a) % 360 : (360 - off + a) % 360;
    const float theta = float(phi) * (3.14159f / 180.0f);
    const float s = std::sin(theta), c = std::cos(theta);
    const double x =
        clockwise_ ? double(xCenter_) + double(s) * double(r) : double(xCenter_) - double(s) * double(r);
    // Example: clockwise, offset 0, a = 90, r = 10 and centre (50, 50) give sin ≈ 1 and cos ≈ 0,
    // so the point is (60, 50).
    const double y = double(yCenter_) - double(c) * double(r);
    return QPoint(toLong(x), toLong(y));
}

QColor bkCProg::fadeColor(double t) const {
    // A stored Span of 0 makes the share of the scale 0 / 0: such a scale has
    // all of its values at its start.
    const float f = std::isfinite(t) ? float(t) : 0.0f;
    // t is the position in the scale from 0 to 1. With Tricolor, the first half blends from start
    // to mid and the second half from mid to end. For example, t = 0.25 gives blendColor(0.5, mid,
    // start), halfway between start and mid.
    OleColour c;
    if (tricolor_)
        c = f < 0.5f ? blendColor(f * 100.0f / 50.0f, midRgb_, startRgb_)
                     : blendColor((f * 100.0f - 50.0f) / 50.0f, endRgb_, midRgb_);
    else
        c = blendColor(f, endRgb_, startRgb_);
    return toQColor(c);
}

int bkCProg::valueAngle() const {
    float fraction = 0;
    // A scale with Max not above Min has fraction 0, so the value sits at the start.
    if (max_ - min_ > 0) fraction = float(value_ - min_) / float(max_ - min_);
    if (span_ != 360) fraction = float(span_) / 360.0f * fraction;
    // Example: Min 0, Max 100, Value 50 and Span 270 give 0.5 * 270/360 = 0.375, which becomes 135
    // degrees.
    return int(std::clamp<long>(nearest(fraction * 360.0f), -kMaxDegreeLines, kMaxDegreeLines));
}

QString bkCProg::valueText() const {
    if (!showValueAsPercent_) return QString::number(value_);
    // Otherwise the share of the range is passed with the "0%" format to formatNumber.
    if (max_ == min_) return {}; // no percentage of an empty scale
    return platform::formatNumber(double(value_ - min_) / double(max_ - min_), QStringLiteral("0%"));
}

QList<long> bkCProg::tickAngles() const {
    QList<long> angles;
    if (max_ == min_) return angles;
    // The step is the tick frequency in value units turned into degrees of the scale. Frequency 10
    // over a range of 100 with Span 360 gives a step of 36. Max below Min gives a negative step,
    // so no ticks are drawn.
    const float step = float(tickFrequency_) / float(max_ - min_) * float(span_);
    if (!std::isfinite(step) || step <= 0.0f) return angles;
    // A full circle stops at 359 so no tick is drawn at 360 on top of the one at 0. Span 360 with
    // step 36 gives 10 ticks (0 to 324), and Span 270 with step 27 gives 11 ticks (0 to 270).
    const float limit = span_ == 360 ? 359.0f : float(span_);
    // The angle is accumulated by repeated addition, in single precision.
    int count = 0;
    for (float angle = 0; angle <= limit && count < kMaxTicks; angle += step, ++count)
        angles.append(long(angle + 0.5f));
    return angles;
}

QRect bkCProg::tickBox(QPoint p, int size) {
    // Example: size 4 at (10, 10) gives half 2. The corners are 8.5 and 12.5, which truncate to
    // the box (8, 8)-(12, 12).
    const float half = float(size) / 2.0f;
    QRect box;
    box.setCoords(toLong(float(p.x()) - half + 0.5f), toLong(float(p.y()) - half + 0.5f),
                  toLong(float(p.x()) + half + 0.5f), toLong(float(p.y()) + half + 0.5f));
    return box;
}

bool bkCProg::settle() {
    // A hidden widget hears of its new size only when shown; the geometry that
    // follows from the size is needed now.
    if (!testAttribute(Qt::WA_PendingResizeEvent)) return false;
    setAttribute(Qt::WA_PendingResizeEvent, false);
    QResizeEvent e(QWidget::size(), QSize());
    resizeEvent(&e);
    return true;
}

void bkCProg::Repaint() {
    if (settle()) return; // the resize has drawn it
    const QSize size = innerSize();
    // The surface is made again only when the inner size changes; otherwise it is reused and
    // refilled.
    if (surface_.size() != size) surface_ = QImage(size, QImage::Format_RGB32);
    // Under AutoMask the picture slot holds the last finished surface, so it is dropped here
    // rather than drawn under the new image.
    if (autoMask_) surfacePicture_ = QImage();
    surface_.fill(toQColor(backColor_));
    QPainter p(&surface_);
    if (!surfacePicture_.isNull()) p.drawImage(0, 0, surfacePicture_);

    float fraction = 0;
    if (max_ - min_ > 0) fraction = float(value_ - min_) / float(max_ - min_);
    const long stroke = strokeWidth(radius_);
    long innerRadius = radius_;
    QPen framePen;
    if (showBorder_) {
        framePen = pen(toQColor(borderColor_), borderWidth_);
        // Example: border width 3 brings the radius in by 2, so the arc and ticks end inside the
        // border's stroke.
        innerRadius = radius_ - (long(borderWidth_) + 1) / 2;
    } else {
        framePen = pen(toQColor(circleColor_), 1);
    }
    if (span_ != 360) fraction = float(span_) / 360.0f * fraction;
    // The same computation as valueAngle, kept local because fraction is also needed for the fade
    // colours.
    const long valueDegrees = std::clamp<long>(nearest(fraction * 360.0f), -kMaxDegreeLines, kMaxDegreeLines);
    // toLong can raise for a huge stored centre or radius; repaintQuietly catches that during
    // resizes.
    const QPoint centre(toLong(double(xCenter_)), toLong(double(yCenter_)));
    const QRect box(toLong(double(xCenter_) - radius_), toLong(double(yCenter_) - radius_),
                    toLong(2.0 * radius_), toLong(2.0 * radius_));
    auto radial = [&](long a, long r) { p.drawLine(centre, circlePoint(a, r)); };

    // Background circle, or a sector of radial lines over the rest of the scale.
    if (circleColor_ != backColor_ && showCircle_) {
        if (span_ == 360) {
            p.setPen(framePen);
            p.setBrush(toQColor(circleColor_));
            p.drawEllipse(box);
        } else {
            p.setPen(pen(toQColor(circleColor_), stroke));
            const long low = showArc_ ? valueDegrees : 0;
            for (long a = std::min(span_, low + kMaxDegreeLines); a >= low; --a)
                radial(a, innerRadius);
        }
    }

    // The arc: a sector from the start of the scale to the value.
    if (showArc_ && (value_ > min_ || showZeroLine_)) {
        // Fade colours the whole arc by the value's share of the range: 360/Span times the scaled
        // fraction undoes the Span scaling. A 50% value on Span 270 has fraction 0.375, which
        // gives 0.5.
        const QColor arcColour =
            fade_ ? fadeColor(360.0 / double(span_) * double(fraction)) : toQColor(startRgb_);
        p.setPen(pen(arcColour, stroke));
        // One radial line per degree from 0 to the value. With Gradient, each line takes its own
        // position in the scale, which overrides Fade. A negative value angle draws no lines.
        for (long a = 0; a <= valueDegrees; ++a) {
            if (gradient_) p.setPen(pen(fadeColor(double(float(a) / float(span_))), stroke));
            radial(a, innerRadius);
        }
    }

    if (showBorder_) {
        p.setPen(pen(toQColor(borderColor_), borderWidth_));
        p.setBrush(Qt::NoBrush);
        if (span_ == 360) {
            p.drawEllipse(box);
        } else {
            // The border follows the scale from angle 0 to Span.
            const QPoint from = circlePoint(clockwise_ ? span_ : 0, innerRadius);
            const QPoint to = circlePoint(clockwise_ ? 0 : span_, innerRadius);
            const QPointF mid = QRectF(box).center();
            const double start = angleOf(mid, from);
            double sweep = angleOf(mid, to) - start;
            while (sweep <= 0)
                sweep += 360.0;
            p.drawArc(box, int(std::lround(start * 16)), int(std::lround(sweep * 16)));
        }
    }

    if (tickStyle_ != 0) {
        p.setPen(pen(toQColor(tickColor_), tickWidth_));
        // Styles 2 and 4 are the filled markers and get a brush; every other style is drawn as an
        // outline.
        p.setBrush(tickStyle_ == 2 || tickStyle_ == 4 ? QBrush(toQColor(tickColor_)) : QBrush(Qt::NoBrush));
        const long R = innerRadius, T = tickSize_;
        // Example: R 40 and T 4 give halfT 2. An inside line runs 40 to 36, outside 40 to 44 and
        // across 38 to 42. Markers are centred at 38, 42 or 40.
        const long halfT = nearest(float(T) / 2.0f);
        long r1 = R, r2 = R;
        if (tickStyle_ == 1) {
            if (tickPosition_ == 0) {
                r2 = R - T;
            } else if (tickPosition_ == 1) {
                r2 = R + T;
            } else if (tickPosition_ == 2) {
                r1 = R - halfT;
                r2 = R + halfT;
            }
        } else {
            r1 = tickPosition_ == 0 ? R - halfT : tickPosition_ == 1 ? R + halfT : R;
        }
        for (const long a : tickAngles()) {
            const QPoint pt = circlePoint(a, r1);
            if (tickStyle_ == 1) {
                p.drawLine(pt, circlePoint(a, r2));
            } else if (tickStyle_ >= 2 && tickStyle_ <= 5) {
                const QRect b = tickBox(pt, tickSize_);
                // The width and height are one less than the box, so a size-4 box at (8, 8) draws
                // a 3x3 marker whose pen fills four pixels.
                const QRect tick(b.left(), b.top(), b.right() - b.left() - 1, b.bottom() - b.top() - 1);
                if (tickStyle_ <= 3)
                    p.drawEllipse(tick);
                else
                    p.drawRect(tick);
            }
        }
    }

    if (showNeedle_) {
        // With the arc hidden, Fade or Gradient colour the needle as the arc would be coloured;
        // otherwise it uses NeedleColor.
        const QColor c = !showArc_ && (fade_ || gradient_)
                             ? fadeColor(360.0 / double(span_) * double(fraction))
                             : toQColor(needleColor_);
        p.setPen(pen(c, stroke));
        radial(valueDegrees, innerRadius);
    }

    if (showValue_) {
        const QString text = valueText();
        p.setFont(font_);
        const QFontMetrics fm(font_);
        const long w = fm.horizontalAdvance(text), h = fm.height();
        // The text is centred on the centre plus the offsets. drawText takes a baseline, hence top
        // plus ascent. Example: width 20, height 14, centre (50, 50) and no offset give left 40
        // and top 43.
        const long left = xCenter_ + textOffsetX_ - w / 2;
        const long top = yCenter_ + textOffsetY_ - h / 2;
        if (textShadow_) {
            p.setPen(toQColor(textShadowColor_));
            p.drawText(QPoint(toLong(double(left) + textShadowXOffset_),
                              toLong(double(top) + textShadowYOffset_ + fm.ascent())),
                       text);
        }
        p.setPen(toQColor(textColor_));
        p.drawText(QPoint(toLong(double(left)), toLong(double(top) + fm.ascent())), text);
    }
    // The painter must end before the surface is copied into the mask and picture slots below.
    p.end();

    if (autoMask_) {
        // The finished surface becomes the mask, and with the mask colour equal to the back colour
        // the background is cut away.
        surfaceMask_ = surface_;
        surfacePicture_ = surface_;
    }
    // The shape is cut from the new mask before update() lets paintEvent copy the surface.
    applyShape();
    update();
}

void bkCProg::applyShape() {
    // A transparent back style with a mask picture: only pixels outside the mask
    // colour belong to the control.
    if (!useMask_ || surfaceMask_.isNull()) {
        // The mask is cleared only when one is set, so a gauge with no mask skips a needless
        // reset.
        if (!mask().isEmpty()) clearMask();
        return;
    }
    // Converting to RGB32 makes the pixels comparable with maskColor_'s rgb() whatever format the
    // picture had.
    const QImage m = surfaceMask_.convertToFormat(QImage::Format_RGB32);
    const QBitmap bits =
        QBitmap::fromImage(m.createMaskFromColor(toQColor(maskColor_).rgb(), Qt::MaskInColor));
    QRegion region(bits);
    // The surface is drawn at the contents rect's corner, one pixel in under Inset, so the region
    // is moved by the same amount.
    region.translate(contentsRect().topLeft());
    setMask(region);
}

void bkCProg::repaintQuietly() {
    try {
        // A runtime error raised while drawing, such as toLong's range error, ends that drawing.
        // update() then shows the surface as it was left.
        Repaint();
    } catch (const platform::RuntimeError&) {
        update(); // drawing skips a failing step
    }
}

void bkCProg::AutoSizeToPicture() {
    // The widget becomes the picture size plus 2 under Inset, so the contents rect matches the
    // picture exactly.
    if (picBack_.isNull()) return;
    const int extra = inset_ ? 2 : 0;
    resize(picBack_.width() + extra, picBack_.height() + extra);
}

void bkCProg::resizeEvent(QResizeEvent* event) {
    UserControl::resizeEvent(event);
    // The geometry must be set before the pictures are scaled and drawn, since both read the new
    // size.
    if (autoSize_) autoGeometry();
    if (!picMask_.isNull() || !picBack_.isNull()) stretchPictures();
    repaintQuietly();
}

void bkCProg::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // Only the surface is copied here. Under Inset, a black one-pixel frame is drawn in the margin
    // around it.
    p.drawImage(contentsRect().topLeft(), surface_);
    if (inset_) {
        p.setPen(Qt::black);
        p.drawRect(rect().adjusted(0, 0, -1, -1));
    }
}

} // namespace station
