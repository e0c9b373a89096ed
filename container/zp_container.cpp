/*
 * Implements a container widget that draws its own face (border, optional title bar with caption
 * buttons, picture and caption) and keeps a set of host-visible properties. Each setter stores the
 * new value in `p_`, may resize children, then calls `RedrawContainer`. That redraw has `face_`
 * compose the whole face into its back buffer, snapshots the result into `picture_` and `shown_`,
 * and `paintEvent` copies `shown_` to the screen. The static `table()` lists every stored key in
 * write order, and `WriteProperties` walks it. `InitProperties` and `ReadProperties` set the same
 * members directly for a new or a loaded instance. While keys are being read, `readingProperties_`
 * holds back the resizing and redrawing that font changes would otherwise start.
 */
#include "container/zp_container.h"

#include "container/about_dialog.h"

#include "platform/controlhost/control_error.h"
#include "platform/controlhost/handle_table.h"
#include "platform/controlhost/message_service.h"
#include "platform/controlhost/ole_colour.h"
#include "platform/runtime/conversions.h"
#include "platform/runtime/error_trap.h"
#include "platform/runtime/timer.h"
#include "zglobals/zglobals.h"

#include <QApplication>
#include <QDrag>
#include <QDropEvent>
#include <QHideEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QStyleHints>
#include <cmath>

namespace container {

using platform::PropertyDef;
using platform::PropertyType;

namespace {

// Text key of the `QImage` under which `makePicture` records a picture type and from which
// `pictureType` reads it back.
const char* const kPictureTypeKey = "PictureType";
// Initial size in twips; the constructor divides both by `platform::kTwipsPerPixel`, and the
// `ScaleWidth`/`ScaleHeight` table defaults repeat the same two numbers.
constexpr int kDesignWidthTwips = 2790;
constexpr int kDesignHeightTwips = 2280;

// The Name the host gave the instance: its display name without an array index.
QString instanceName(const platform::AmbientProperties& a) {
    // Example: a display name "ZPContainer1(3)" has '(' at index 12 and ends with ')', so it
    // becomes "ZPContainer1". A name without the closing ')' keeps its full text, and so does one
    // whose '(' is at index 0.
    QString name = a.displayName;
    const int paren = name.indexOf(QLatin1Char('('));
    if (paren > 0 && name.endsWith(QLatin1Char(')'))) name.truncate(paren);
    return name;
}

// The colour is first translated (system colour values become real ones), then unpacked with red
// in the low byte: 0x00FF8040 gives red 0x40, green 0x80, blue 0xFF.
QRgb toRgb(quint32 ole) {
    const platform::OleColour c = zglobals::SystemInfo::TranslateColor(platform::OleColour(ole));
    return qRgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF);
}

// The font object's range of sizes, in points (and its pixels at 96 per inch).
constexpr double kMaxFontPoints = 2160;

// Holds a flag set for the length of a scope.
struct ScopedFlag {
    // Sets the flag true on entry and false on exit, even when an exception leaves the scope. It
    // does not restore an earlier value, so an inner scope on the same flag clears it for the
    // outer one too.
    bool& flag;
    explicit ScopedFlag(bool& f) : flag(f) { flag = true; }
    ~ScopedFlag() { flag = false; }
};

} // namespace

// Returns a tagged copy, leaving the caller's image untouched; `pictureType` and `setIcon` rely on
// this tag.
QImage makePicture(const QImage& image, int type) {
    QImage picture = image;
    picture.setText(QString::fromLatin1(kPictureTypeKey), QString::number(type));
    return picture;
}

// A null image gives 0. An image with no tag, or with a tag that is not a number, counts as a
// bitmap, so `setIcon` refuses it.
int pictureType(const QImage& picture) {
    if (picture.isNull()) return 0;
    bool ok = false;
    const int type = picture.text(QString::fromLatin1(kPictureTypeKey)).toInt(&ok);
    return ok ? type : kPictureTypeBitmap;
}

// The face draws only through the `FaceServices` callbacks filled in here (colour translation,
// border metric, user mode, icon and text drawing), so they must be set before the first compose
// in `buildDesignerSurface` or later.
ZPContainer::ZPContainer(QWidget* parent) : platform::UserControl(parent), face_(FaceServices{}) {
    FaceServices& s = face_.services();
    s.translateColor = toRgb;
    s.borderMetric = [] { return double(zglobals::DisplayTools::BorderMetric()); };
    // Captures this control; `face_` is a member, so the callback lives no longer than the control
    // it reads.
    s.userMode = [this] { return std::optional<bool>(InUserMode()); };
    s.drawIcon = [](BackBuffer& b, const QImage& icon, QRgb back, int x, int y) {
        // Clears the 16×16 cell (x to x+15 inclusive) with the back colour first, so transparent
        // parts of the icon show that colour rather than older drawing.
        b.filledBox(x, y, x + 15, y + 15, back);
        b.drawImage(icon, x, y, 16, 16);
    };
    // The caption keeps to one line within its box.
    s.drawTextBox = [](BackBuffer& b, const QString& text, int x, int y, int w, int h, QRgb colour) {
        b.drawText(text, x, y, w, h, colour);
    };
    // `paintEvent` covers the whole rectangle, either with `shown_` or with a solid fill, so Qt
    // need not erase the background first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::StrongFocus);
    // Mouse tracking lets move events arrive with no button held.
    setMouseTracking(true);
    buildDesignerSurface();
    resize(kDesignWidthTwips / platform::kTwipsPerPixel, kDesignHeightTwips / platform::kTwipsPerPixel);
    // The back buffer must match the widget's pixel size; `resizeHandler` keeps it in step after
    // this.
    face_.buffer().setSize(width(), height());
}

ZPContainer::~ZPContainer() {
    // `terminate` runs while the members it may use still exist.
    terminate();
}

bool ZPContainer::event(QEvent* event) {
    // The cursor confinement ends whenever the press can no longer end here.
    switch (event->type()) {
    // Both events mean a press that began here can no longer be released here. All events, these
    // included, still go on to the base class.
    case QEvent::WindowDeactivate:
    case QEvent::UngrabMouse:
        releaseCursorClip();
        break;
    default:
        break;
    }
    return platform::UserControl::event(event);
}

void ZPContainer::buildDesignerSurface() {
    // `hoverTest_` gets a 1 ms interval but is not started here. `queryControls_` starts at once
    // with 100 ms. `controlBoxCloseCancel_` is only created.
    hoverTest_ = new platform::Timer(this);
    hoverTest_->setInterval(1);
    queryControls_ = new platform::Timer(this);
    queryControls_->setInterval(100);
    queryControls_->setEnabled(true);
    controlBoxCloseCancel_ = new platform::Timer(this);
    // Each tick runs `onQueryControls` through `runSkippingError`, so an error raised in one tick
    // is skipped and the timer keeps running.
    connect(queryControls_, &platform::Timer::tick, this,
            [this] { platform::runSkippingError([this] { onQueryControls(); }); });

    // '&' marks each item's mnemonic letter; the separator keeps Close apart from the three size
    // items.
    mnuControlBox_ = new QMenu(QStringLiteral("&ControlBox"), this);
    mnuRestore_ = mnuControlBox_->addAction(QStringLiteral("&Restore"));
    mnuMinimize_ = mnuControlBox_->addAction(QStringLiteral("Mi&nimize"));
    mnuMaximize_ = mnuControlBox_->addAction(QStringLiteral("Ma&ximize"));
    mnuSeparator_ = mnuControlBox_->addSeparator();
    mnuClose_ = mnuControlBox_->addAction(QStringLiteral("&Close"));
    // Ctrl+Shift+F4 triggers Close while focus is in this control or any of its children.
    mnuClose_->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F4));
    mnuClose_->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // Runs last, once the timers and the control-box menu exist.
    buildCoordination();
}

platform::ControlSite* ZPContainer::extender() const {
    // `attach` takes a non-const widget, hence the `const_cast` in a const accessor.
    return platform::ControlSite::attach(const_cast<ZPContainer*>(this));
}

bool ZPContainer::InUserMode() const {
    // User mode and design mode both come from the same ambient flag and are always opposites.
    return ambient().userMode;
}

bool ZPContainer::InDesignMode() const {
    return !ambient().userMode;
}

// ---- Property table: the 49 stored keys in the order they are written. ----

const platform::PropertyTable& ZPContainer::table() {
    // Built once on the first call, as a function-local static, and shared by every instance.
    static const platform::PropertyTable t = [] {
        using platform::constant;
        // Wraps a typed getter so the table can call it on a plain `QObject`; the `static_cast`
        // makes these entries valid only for `ZPContainer` objects.
        auto get = [](auto f) {
            return
                [f](const QObject& o) { return QVariant::fromValue(f(static_cast<const ZPContainer&>(o))); };
        };
        auto set = [](auto f) {
            return [f](QObject& o, const QVariant& v) { f(static_cast<ZPContainer&>(o), v); };
        };
        // Colours are stored as `qint32`, and the getter and setter cast between `quint32` and
        // `qint32`. A colour with the top bit set goes out as a negative number and comes back as
        // the same `quint32`.
        auto colour = [&](const char* name, quint32 def, quint32 (ZPContainer::*g)() const,
                          void (ZPContainer::*s)(quint32)) {
            PropertyDef d;
            d.name = QString::fromLatin1(name);
            d.key = d.name;
            d.type = d.storedType = PropertyType::Colour;
            d.defaultValue = constant(qint32(def));
            d.get = get([g](const ZPContainer& c) { return qint32((c.*g)()); });
            d.set = set([s](ZPContainer& c, const QVariant& v) { (c.*s)(quint32(v.toInt())); });
            return d;
        };
        auto boolean = [&](const char* name, bool def, bool (ZPContainer::*g)() const,
                           void (ZPContainer::*s)(bool)) {
            PropertyDef d;
            d.name = QString::fromLatin1(name);
            d.key = d.name;
            d.type = d.storedType = PropertyType::Boolean;
            d.defaultValue = constant(def);
            d.get = get([g](const ZPContainer& c) { return (c.*g)(); });
            d.set = set([s](ZPContainer& c, const QVariant& v) { (c.*s)(v.toBool()); });
            return d;
        };
        // `names` becomes the property's enumeration, indexed by value: for `BorderStyle`, the
        // default 1 is the second name.
        auto longValue = [&](const char* name, qint32 def, qint32 (ZPContainer::*g)() const,
                             void (ZPContainer::*s)(qint32), QStringList names = {}) {
            PropertyDef d;
            d.name = QString::fromLatin1(name);
            d.key = d.name;
            d.type = d.storedType = PropertyType::Long;
            d.defaultValue = constant(def);
            d.enumeration = names;
            d.get = get([g](const ZPContainer& c) { return (c.*g)(); });
            d.set = set([s](ZPContainer& c, const QVariant& v) { (c.*s)(v.toInt()); });
            return d;
        };
        auto integer = [&](const char* name, qint16 def, qint16 (ZPContainer::*g)() const,
                           void (ZPContainer::*s)(qint16)) {
            PropertyDef d;
            d.name = QString::fromLatin1(name);
            d.key = d.name;
            d.type = d.storedType = PropertyType::Integer;
            d.defaultValue = constant(int(def));
            d.get = get([g](const ZPContainer& c) { return int((c.*g)()); });
            d.set = set([s](ZPContainer& c, const QVariant& v) { (c.*s)(qint16(v.toInt())); });
            return d;
        };
        auto single = [&](const char* name, float def, float (ZPContainer::*g)() const,
                          void (ZPContainer::*s)(float)) {
            PropertyDef d;
            d.name = QString::fromLatin1(name);
            d.key = d.name;
            d.type = d.storedType = PropertyType::Single;
            d.defaultValue = constant(def);
            d.get = get([g](const ZPContainer& c) { return (c.*g)(); });
            d.set = set([s](ZPContainer& c, const QVariant& v) { (c.*s)(v.toFloat()); });
            return d;
        };
        auto picture = [&](const char* name, QImage (ZPContainer::*g)() const,
                           void (ZPContainer::*s)(const QImage&)) {
            PropertyDef d;
            d.name = QString::fromLatin1(name);
            d.key = d.name;
            d.type = d.storedType = PropertyType::Picture;
            d.defaultValue = constant(QImage());
            d.get = get([g](const ZPContainer& c) { return (c.*g)(); });
            d.set = set([s](ZPContainer& c, const QVariant& v) { (c.*s)(v.value<QImage>()); });
            return d;
        };
        // A key stored without a property.
        auto hidden = [&](const char* name, PropertyType type, QVariant def, auto g) {
            PropertyDef d;
            d.name = QString::fromLatin1(name);
            d.key = d.name;
            d.type = d.storedType = type;
            d.defaultValue = constant(def);
            d.get = get(g);
            return d;
        };
        // Each list gives the display name of values 0, 1, 2 in turn for its property.
        const QStringList borderNames{"zphBorderNone", "zphBorderInset", "zphBorderForm"};
        const QStringList titleNames{"zphNoTitleBar", "zphTitleBarCaption", "zphTitleBarVirtualForm"};
        const QStringList stateNames{"zphNormal", "zphMinimized", "zphMaximized"};
        const QStringList autoSizeNames{"zphAutoSizeNone", "zphAutoSizeChildren"};

        // The order of appends below is the stored order, so inserting or removing an entry shifts
        // every key after it.
        QList<PropertyDef> defs;
        defs << longValue("BorderStyle", 1, &ZPContainer::BorderStyle, &ZPContainer::setBorderStyle,
                          borderNames);
        defs << boolean("TitleBarDrag", false, &ZPContainer::TitleBarDrag, &ZPContainer::setTitleBarDrag);
        defs << longValue("TitleBar", 0, &ZPContainer::TitleBar, &ZPContainer::setTitleBar, titleNames);
        defs << colour("BackColor", ole::ButtonFace, &ZPContainer::BackColor, &ZPContainer::setBackColor);
        defs << boolean("Enabled", true, &ZPContainer::Enabled, &ZPContainer::setEnabledProperty);
        {
            PropertyDef d;
            d.name = d.key = QStringLiteral("Font");
            d.type = d.storedType = PropertyType::Font;
            // Computed per instance from the host's ambient font rather than held as a constant.
            d.defaultValue = [](const platform::AmbientProperties& a) { return QVariant(a.font); };
            d.get = get([](const ZPContainer& c) { return c.Font(); });
            d.set = set([](ZPContainer& c, const QVariant& v) { c.setFontProperty(v.value<QFont>()); });
            defs << d;
        }
        defs << boolean("FontBold", false, &ZPContainer::FontBold, &ZPContainer::setFontBold);
        defs << boolean("FontItalic", false, &ZPContainer::FontItalic, &ZPContainer::setFontItalic);
        {
            PropertyDef d;
            d.name = d.key = QStringLiteral("FontName");
            d.type = d.storedType = PropertyType::String;
            d.defaultValue = constant(QStringLiteral("MS Sans Serif"));
            d.get = get([](const ZPContainer& c) { return c.FontName(); });
            d.set = set([](ZPContainer& c, const QVariant& v) { c.setFontName(v.toString()); });
            defs << d;
        }
        {
            // No font size equals the written default, so it is always stored.
            PropertyDef d = single("FontSize", 0.f, &ZPContainer::FontSize, &ZPContainer::setFontSize);
            // `readDefault` is separate from `defaultValue`: a bag with no `FontSize` key gives 8
            // points on reading, while writing compares against 0.
            d.readDefault = constant(8.f);
            defs << d;
        }
        defs << boolean("FontStrikethru", false, &ZPContainer::FontStrikethru,
                        &ZPContainer::setFontStrikethru);
        defs << boolean("FontUnderline", false, &ZPContainer::FontUnderline, &ZPContainer::setFontUnderline);
        defs << picture("MouseIcon", &ZPContainer::MouseIcon, &ZPContainer::setMouseIcon);
        defs << integer("MousePointer", 0, &ZPContainer::MousePointer, &ZPContainer::setMousePointer);
        defs << integer("OLEDropMode", 0, &ZPContainer::OLEDropMode, &ZPContainer::setOLEDropMode);
        defs << picture("Picture", &ZPContainer::Picture, &ZPContainer::setPicture);
        defs << boolean("RightToLeft", false, &ZPContainer::RightToLeft, &ZPContainer::setRightToLeft);
        // The scale keys carry the framework's values and are never read back;
        // their setters take any value at any time and drop it.
        defs << single("ScaleHeight", 2280.f, &ZPContainer::ScaleHeight, &ZPContainer::setScaleHeight);
        defs << single("ScaleLeft", 0.f, &ZPContainer::ScaleLeft, &ZPContainer::setScaleLeft);
        defs << integer("ScaleMode", 1, &ZPContainer::ScaleMode, &ZPContainer::setScaleMode);
        defs << single("ScaleTop", 0.f, &ZPContainer::ScaleTop, &ZPContainer::setScaleTop);
        defs << single("ScaleWidth", 2790.f, &ZPContainer::ScaleWidth, &ZPContainer::setScaleWidth);
        defs << boolean("CloseButton", false, &ZPContainer::CloseButton, &ZPContainer::setCloseButton);
        defs << boolean("MinButton", false, &ZPContainer::MinButton, &ZPContainer::setMinButton);
        defs << boolean("MaxButton", false, &ZPContainer::MaxButton, &ZPContainer::setMaxButton);
        defs << boolean("ControlBox", false, &ZPContainer::ControlBox, &ZPContainer::setControlBox);
        defs << longValue("AutoSize", 0, &ZPContainer::AutoSize, &ZPContainer::setAutoSize, autoSizeNames);
        defs << boolean("AlignFull", false, &ZPContainer::AlignFull, &ZPContainer::setAlignFull);
        defs << picture("Icon", &ZPContainer::Icon, &ZPContainer::setIcon);
        defs << colour("ColorActiveTitleBarText", ole::ActiveTitleText, &ZPContainer::ColorActiveTitleBarText,
                       &ZPContainer::setColorActiveTitleBarText);
        defs << colour("ColorActiveTitleBar2", ole::ActiveTitle, &ZPContainer::ColorActiveTitleBar2,
                       &ZPContainer::setColorActiveTitleBar2);
        defs << colour("ColorActiveTitleBar1", ole::ActiveTitle, &ZPContainer::ColorActiveTitleBar1,
                       &ZPContainer::setColorActiveTitleBar1);
        defs << colour("ColorHighlight", ole::Highlight3D, &ZPContainer::ColorHighlight,
                       &ZPContainer::setColorHighlight);
        defs << colour("ColorShadow", ole::ButtonShadow, &ZPContainer::ColorShadow,
                       &ZPContainer::setColorShadow);
        defs << colour("ColorOutline", ole::WindowFrame, &ZPContainer::ColorOutline,
                       &ZPContainer::setColorOutline);
        defs << colour("ColorInactiveTitleBar1", ole::InactiveTitle, &ZPContainer::ColorInactiveTitleBar1,
                       &ZPContainer::setColorInactiveTitleBar1);
        defs << colour("ColorInactiveTitleBar2", ole::InactiveTitle, &ZPContainer::ColorInactiveTitleBar2,
                       &ZPContainer::setColorInactiveTitleBar2);
        defs << colour("ColorCaptionButton", ole::WindowFrame, &ZPContainer::ColorCaptionButton,
                       &ZPContainer::setColorCaptionButton);
        defs << boolean("StretchPicture", false, &ZPContainer::StretchPicture,
                        &ZPContainer::setStretchPicture);
        defs << boolean("UserSizeable", false, &ZPContainer::UserSizeable, &ZPContainer::setUserSizeable);
        {
            PropertyDef d;
            d.name = d.key = QStringLiteral("Caption");
            d.type = d.storedType = PropertyType::String;
            d.defaultValue = [](const platform::AmbientProperties& a) { return QVariant(instanceName(a)); };
            d.get = get([](const ZPContainer& c) { return c.Caption(); });
            d.set = set([](ZPContainer& c, const QVariant& v) { c.setCaption(v.toString()); });
            defs << d;
        }
        defs << longValue("WindowState", 0, &ZPContainer::WindowState, &ZPContainer::setWindowState,
                          stateNames);
        defs << colour("ColorInactiveTitleBarText", ole::InactiveTitleText,
                       &ZPContainer::ColorInactiveTitleBarText, &ZPContainer::setColorInactiveTitleBarText);
        // These getters read the private fields directly, because the three keys have no property
        // accessor.
        defs << hidden("MinWinLeft", PropertyType::Single, 0.f,
                       [](const ZPContainer& c) { return c.minWinLeft_; });
        defs << hidden("MinWinTop", PropertyType::Single, 0.f,
                       [](const ZPContainer& c) { return c.minWinTop_; });
        defs << hidden("MinLocInit", PropertyType::Boolean, false,
                       [](const ZPContainer& c) { return c.minLocInit_; });
        // The list is passed inline; value 0, "Left Justify", is the default, matching `AlignLeft`
        // in `InitProperties`.
        defs << longValue("Alignment", 0, &ZPContainer::Alignment, &ZPContainer::setAlignment,
                          {"Left Justify", "Right Justify", "Center"});
        // `ClipControls` and `AutoRedraw` both default to true, the same as the reading defaults
        // in `ReadProperties`.
        defs << boolean("ClipControls", true, &ZPContainer::ClipControls, &ZPContainer::setClipControls);
        defs << boolean("AutoRedraw", true, &ZPContainer::AutoRedraw, &ZPContainer::setAutoRedraw);
        // What the property browser leaves out: the font's parts (the Font entry
        // edits them) and the keys stored without a property.
        for (const char* name : {"FontBold", "FontItalic", "FontName", "FontSize", "FontStrikethru",
                                 "FontUnderline", "MinWinLeft", "MinWinTop", "MinLocInit"})
            platform::defNamed(defs, QString::fromLatin1(name)).hidden = true;
        // The table holds the definitions in append order together with the control's description
        // string.
        return platform::PropertyTable(
            defs,
            QStringLiteral("ZephraStudio: ZephraContainer.  Flexible container control with Virtual Form "
                           "support."));
    }();
    return t;
}

// ---- New instance and stored form. ----

void ZPContainer::InitProperties() {
    // Constituent hooks are loaded first, as in `ReadProperties`. Each group below then runs in
    // its own `runSkippingError`, so a failure in one group still lets the later groups set their
    // values.
    loadConstituentHooks();
    // Taken once, so the font and caption defaults come from a single snapshot of the host's
    // properties.
    const platform::AmbientProperties a = ambient();
    platform::runSkippingError([&] {
        p_.BorderStyle = zphBorderInset;
        p_.TitleBarDrag = false;
        p_.TitleBar = zphNoTitleBar;
    });
    platform::runSkippingError([&] {
        setFontProperty(zglobals::DisplayTools::DefaultFont());
        applyFontToBuffer();
    });
    platform::runSkippingError([&] {
        p_.CloseButton = p_.MinButton = p_.MaxButton = p_.ControlBox = false;
        p_.AutoSize = zphAutoSizeNone;
        p_.AlignFull = false;
        p_.Icon = QImage();
    });
    platform::runSkippingError([&] {
        p_.ColorActiveTitleBarText = ole::ActiveTitleText;
        p_.ColorActiveTitleBar1 = ole::ActiveTitle;
        p_.ColorInactiveTitleBar1 = ole::InactiveTitle;
        p_.ColorCaptionButton = ole::WindowFrame;
    });
    // A failing gradient test counts as a system with gradient captions.
    bool gradient = true;
    platform::runSkippingError(
        [&] { gradient = zglobals::SystemInfo::GetWindowsVersion().SupportsGradientCaptions(); });
    // Both second title colours follow the one gradient test: for example, if the test returns
    // false, the second active colour becomes `ole::ActiveTitle`, the same as the first.
    p_.ColorActiveTitleBar2 = gradient ? ole::GradientActiveTitle : ole::ActiveTitle;
    p_.ColorInactiveTitleBar2 = gradient ? ole::GradientInactiveTitle : ole::InactiveTitle;
    platform::runSkippingError([&] {
        p_.ColorHighlight = ole::Highlight3D;
        p_.ColorShadow = ole::ButtonShadow;
        p_.ColorOutline = ole::WindowFrame;
        p_.StretchPicture = false;
        p_.UserSizeable = false;
    });
    platform::runSkippingError([&] {
        // A new instance's caption is its host name without the array index, and the accessible
        // name follows it.
        p_.Caption = instanceName(a);
        setAccessibleName(p_.Caption);
    });
    platform::runSkippingError([&] {
        p_.WindowState = zphNormal;
        p_.ColorInactiveTitleBarText = ole::InactiveTitleText;
        p_.Alignment = AlignLeft;
    });
    // Redraws first and then rebuilds the control-box menu from the buttons just set.
    platform::runSkippingError([&] { RedrawContainer(); });
    platform::runSkippingError([&] { UpdateControlBoxMenu(); });
}

namespace {

// Reads one key: absent keys give the reading default; a value that cannot be
// converted leaves the member as it was.
template <typename F>
void readKey(const platform::PropertyBag& bag, const QString& key, PropertyType type,
             const QVariant& readDefault, F&& apply) {
    // An error raised by `apply` is skipped as well, so one bad key never stops the keys read
    // after it.
    platform::runSkippingError([&] {
        const QVariant raw = bag.contains(key) ? bag.read(key, QVariant()) : readDefault;
        const std::optional<QVariant> v = platform::convertValue(raw, type);
        if (v) apply(*v);
    });
}

} // namespace

void ZPContainer::ReadProperties(const platform::PropertyBag& bag) {
    loadConstituentHooks();
    const platform::AmbientProperties a = ambient();
    // While this is true, `fontChanged` only updates the buffer font and marks. Auto-sizing,
    // redraws and minimum-size checks wait for the single redraw at the end.
    readingProperties_ = true;
    auto key = [&](const char* name, PropertyType type, const QVariant& def, auto apply) {
        readKey(bag, QString::fromLatin1(name), type, def, apply);
    };
    // `field` reads one colour key into a `quint32` member, passing the default as `qint32` to
    // match how colours are stored.
    auto field = [&](const char* name, quint32& target, quint32 def) {
        key(name, PropertyType::Colour, qint32(def), [&](const QVariant& v) { target = quint32(v.toInt()); });
    };
    auto flag = [&](const char* name, bool& target) {
        // Every key read through `flag` has false as its reading default.
        key(name, PropertyType::Boolean, false, [&](const QVariant& v) { target = v.toBool(); });
    };
    auto number = [&](const char* name, qint32& target, qint32 def) {
        key(name, PropertyType::Long, def, [&](const QVariant& v) { target = v.toInt(); });
    };
    number("BorderStyle", p_.BorderStyle, zphBorderInset);
    flag("TitleBarDrag", p_.TitleBarDrag);
    number("TitleBar", p_.TitleBar, zphNoTitleBar);
    key("BackColor", PropertyType::Colour, qint32(ole::ButtonFace),
        [&](const QVariant& v) { p_.BackColor = quint32(v.toInt()); });
    // Calls `setEnabled` directly rather than `setEnabledProperty`, so reading does not mark the
    // property.
    key("Enabled", PropertyType::Boolean, true, [&](const QVariant& v) { setEnabled(v.toBool()); });
    // Reading defaults to the ambient font, the same value the table writes as the default.
    key("Font", PropertyType::Font, a.font, [&](const QVariant& v) {
        setFontProperty(v.value<QFont>());
        applyFontToBuffer();
    });
    // The font attributes go straight to the control's font, and so to the back
    // buffer that measures and draws the caption.
    auto fontAttr = [&](const char* name, PropertyType type, const QVariant& def, auto change) {
        key(name, type, def, [&](const QVariant& v) {
            QFont f = font();
            change(f, v);
            setFont(f);
            applyFontToBuffer();
        });
    };
    fontAttr("FontBold", PropertyType::Boolean, false,
             [](QFont& f, const QVariant& v) { f.setBold(v.toBool()); });
    fontAttr("FontItalic", PropertyType::Boolean, false,
             [](QFont& f, const QVariant& v) { f.setItalic(v.toBool()); });
    fontAttr("FontName", PropertyType::String, QStringLiteral("MS Sans Serif"),
             [](QFont& f, const QVariant& v) { f.setFamily(v.toString()); });
    // A size the font object refuses leaves the font as it was.
    fontAttr("FontSize", PropertyType::Single, 8.f, [](QFont& f, const QVariant& v) {
        // Uses the same size check as `setFontSize`, but a refused size is skipped silently
        // instead of raising.
        if (zglobals::fontSizeAccepted(v.toFloat(), kMaxFontPoints)) f.setPointSizeF(v.toFloat());
    });
    fontAttr("FontStrikethru", PropertyType::Boolean, false,
             [](QFont& f, const QVariant& v) { f.setStrikeOut(v.toBool()); });
    fontAttr("FontUnderline", PropertyType::Boolean, false,
             [](QFont& f, const QVariant& v) { f.setUnderline(v.toBool()); });
    key("MouseIcon", PropertyType::Picture, QImage(),
        [&](const QVariant& v) { setMouseIcon(v.value<QImage>()); });
    // `MouseIcon` is read just before this key, so a pointer value of 99 already finds the icon
    // that `showSizeCursor` needs.
    key("MousePointer", PropertyType::Integer, 0, [&](const QVariant& v) {
        mousePointer_ = qint16(v.toInt());
        showSizeCursor(mousePointer_);
    });
    key("OLEDropMode", PropertyType::Integer, 0, [&](const QVariant& v) {
        oleDropMode_ = qint16(v.toInt());
        // Any non-zero drop mode turns on accepting drops; 0 turns it off.
        setAcceptDrops(oleDropMode_ != 0);
    });
    key("Picture", PropertyType::Picture, QImage(),
        [&](const QVariant& v) { p_.Picture = v.value<QImage>(); });
    key("RightToLeft", PropertyType::Boolean, false,
        [&](const QVariant& v) { setLayoutDirection(v.toBool() ? Qt::RightToLeft : Qt::LeftToRight); });
    flag("CloseButton", p_.CloseButton);
    flag("MinButton", p_.MinButton);
    flag("MaxButton", p_.MaxButton);
    flag("ControlBox", p_.ControlBox);
    number("AutoSize", p_.AutoSize, zphAutoSizeNone);
    // An icon read from a bag is taken without a type check.
    key("Icon", PropertyType::Picture, QImage(), [&](const QVariant& v) { p_.Icon = v.value<QImage>(); });
    field("ColorActiveTitleBarText", p_.ColorActiveTitleBarText, ole::ActiveTitleText);
    field("ColorHighlight", p_.ColorHighlight, ole::Highlight3D);
    field("ColorShadow", p_.ColorShadow, ole::ButtonShadow);
    field("ColorOutline", p_.ColorOutline, ole::WindowFrame);
    field("ColorCaptionButton", p_.ColorCaptionButton, ole::WindowFrame);
    flag("StretchPicture", p_.StretchPicture);
    flag("UserSizeable", p_.UserSizeable);
    key("Caption", PropertyType::String, instanceName(a),
        [&](const QVariant& v) { p_.Caption = v.toString(); });
    // The four title-bar colours are all read before the gradient mapping below, which may replace
    // two of them.
    field("ColorActiveTitleBar1", p_.ColorActiveTitleBar1, ole::ActiveTitle);
    field("ColorActiveTitleBar2", p_.ColorActiveTitleBar2, ole::ActiveTitle);
    field("ColorInactiveTitleBar1", p_.ColorInactiveTitleBar1, ole::InactiveTitle);
    field("ColorInactiveTitleBar2", p_.ColorInactiveTitleBar2, ole::InactiveTitle);
    // Gradient colours fall back to the plain title colours at run time on a
    // system without gradient captions; a failing test maps them in any mode.
    bool mapGradient = false;
    // Example: at run time without gradient captions, a stored `GradientActiveTitle` becomes
    // `ActiveTitle`; any other stored colour is left as read.
    try {
        mapGradient = a.userMode && !zglobals::SystemInfo::GetWindowsVersion().SupportsGradientCaptions();
    } catch (const std::exception&) {
        mapGradient = true;
    }
    if (mapGradient) {
        if (p_.ColorActiveTitleBar2 == ole::GradientActiveTitle) p_.ColorActiveTitleBar2 = ole::ActiveTitle;
        if (p_.ColorInactiveTitleBar2 == ole::GradientInactiveTitle)
            p_.ColorInactiveTitleBar2 = ole::InactiveTitle;
    }
    number("WindowState", p_.WindowState, zphNormal);
    field("ColorInactiveTitleBarText", p_.ColorInactiveTitleBarText, ole::InactiveTitleText);
    // The minimized-window place and its init flag are restored here, since their table entries
    // have no setter.
    key("MinWinLeft", PropertyType::Single, 0.f, [&](const QVariant& v) { minWinLeft_ = v.toFloat(); });
    key("MinWinTop", PropertyType::Single, 0.f, [&](const QVariant& v) { minWinTop_ = v.toFloat(); });
    flag("MinLocInit", minLocInit_);
    flag("AlignFull", p_.AlignFull);
    number("Alignment", p_.Alignment, AlignLeft);
    key("ClipControls", PropertyType::Boolean, true, [&](const QVariant& v) { clipControls_ = v.toBool(); });
    key("AutoRedraw", PropertyType::Boolean, true, [&](const QVariant& v) { autoRedraw_ = v.toBool(); });
    // From here on, font changes resize and redraw again.
    readingProperties_ = false;
    // Uses the trimmed caption, as `setCaption` does; `InitProperties` sets it untrimmed.
    setAccessibleName(p_.Caption.trimmed());
    platform::runSkippingError([&] { RedrawContainer(); });
    platform::runSkippingError([&] { UpdateControlBoxMenu(); });
}

void ZPContainer::WriteProperties(platform::PropertyBag& bag) const {
    const platform::AmbientProperties a = ambient();
    // Walks the table in order, passing each key's value and its default for this ambient state.
    // Each key is written in its own `runSkippingError`, so a failing getter only loses that key.
    for (const PropertyDef& d : table().defs())
        platform::runSkippingError([&] { bag.write(d.key, d.get(*this), platform::defaultOf(d, a)); });
}

// ---- Setters. ----

void ZPContainer::forcedRedraw() {
    // `forceRedraw_` makes `RedrawContainer` draw even when it would skip a hidden run-time
    // control; the flag clears on return.
    ScopedFlag force(forceRedraw_);
    RedrawContainer();
}

// Redraws before marking the property named by `name`.
void ZPContainer::redrawAndMark(const char* name) {
    forcedRedraw();
    mark(name);
}

void ZPContainer::autoSizeStep() {
    // Only the "children" auto-size mode acts; `zphAutoSizeNone` does nothing.
    if (p_.AutoSize == zphAutoSizeChildren) AutoSizeChildren();
}

void ZPContainer::About() {
    showAboutDialog();
}

void ZPContainer::setBorderStyle(qint32 value) {
    p_.BorderStyle = value;
    // Children are resized before the redraw, so the redraw sees their new layout.
    autoSizeStep();
    redrawAndMark("BorderStyle");
}

void ZPContainer::setColorCaptionButton(quint32 value) {
    p_.ColorCaptionButton = value;
    redrawAndMark("ColorCaptionButton");
}

// Processing events lets the focus event queued by `setFocus` be handled before `HasVirtualFocus`
// is checked below.
void ZPContainer::SetVirtualFormFocus() {
    setFocus(Qt::OtherFocusReason);
    QCoreApplication::processEvents();
    // Without a window system focus event (hidden or inactive window), run the
    // focus handling here so that it has run when this returns.
    if (!p_.HasVirtualFocus) virtualFormFocus();
}

void ZPContainer::setTitleBarDrag(bool value) {
    p_.TitleBarDrag = value;
    mark("TitleBarDrag");
}

void ZPContainer::setTitleBar(qint32 value) {
    // Setting the same value returns at once, without a mark.
    if (value == p_.TitleBar) return;
    // A minimized or maximized virtual form returns to its normal place first.
    if (value != zphTitleBarVirtualForm && p_.WindowState != zphNormal) setWindowState(zphNormal);
    p_.TitleBar = value;
    autoSizeStep();
    redrawAndMark("TitleBar");
}

void ZPContainer::setBackColor(quint32 value) {
    p_.BackColor = value;
    redrawAndMark("BackColor");
}

// Collects direct child widgets only, leaving out top-level windows and any child whose
// `zp_constituent` property is true.
QList<QWidget*> ZPContainer::Controls() const {
    QList<QWidget*> list;
    for (QObject* o : children()) {
        auto* w = qobject_cast<QWidget*>(o);
        if (w && !w->isWindow() && !w->property("zp_constituent").toBool()) list << w;
    }
    return list;
}

void ZPContainer::setzzzInternalIHaveFocus(bool value) {
    // Calls made during a focus round are ignored, so the state set by that round stays.
    if (focusRoundActive_) return;
    p_.HasVirtualFocus = value;
    forcedRedraw();
}

void ZPContainer::setEnabledProperty(bool value) {
    setEnabled(value);
    mark("Enabled");
}

void ZPContainer::applyFontToBuffer() {
    face_.buffer().setFont(font());
}

// The buffer font is always updated and the property always marked. Auto-size, redraw and minimum
// size are skipped while properties are read.
void ZPContainer::fontChanged(const char* name, bool autoSize, bool enforce) {
    applyFontToBuffer();
    if (!readingProperties_) {
        if (autoSize) autoSizeStep();
        forcedRedraw();
        if (enforce) EnforceMinimumSize(false);
    }
    mark(name);
}

void ZPContainer::setFontProperty(const QFont& value) {
    // The check runs before `setFont`, so a refused font raises and leaves the current font in
    // place.
    if (!zglobals::fontAccepted(value, kMaxFontPoints)) platform::raise(platform::kErrInvalidPropertyValue);
    setFont(value);
    fontChanged("Font", true, true);
}

// Bold, italic and name changes enforce the minimum size but do not auto-size children;
// strikethrough and underline do neither.
void ZPContainer::setFontBold(bool value) {
    QFont f = font();
    f.setBold(value);
    setFont(f);
    fontChanged("FontBold", false, true);
}

void ZPContainer::setFontItalic(bool value) {
    QFont f = font();
    f.setItalic(value);
    setFont(f);
    fontChanged("FontItalic", false, true);
}

void ZPContainer::setFontName(const QString& value) {
    QFont f = font();
    f.setFamily(value);
    setFont(f);
    fontChanged("FontName", false, true);
}

// Size is checked against `kMaxFontPoints` before it is applied, and it is the only part setter
// that also auto-sizes children.
void ZPContainer::setFontSize(float value) {
    if (!zglobals::fontSizeAccepted(value, kMaxFontPoints))
        platform::raise(platform::kErrInvalidPropertyValue);
    QFont f = font();
    f.setPointSizeF(value);
    setFont(f);
    fontChanged("FontSize", true, true);
}

void ZPContainer::setFontStrikethru(bool value) {
    QFont f = font();
    f.setStrikeOut(value);
    setFont(f);
    fontChanged("FontStrikethru", false, false);
}

void ZPContainer::setFontUnderline(bool value) {
    QFont f = font();
    f.setUnderline(value);
    setFont(f);
    fontChanged("FontUnderline", false, false);
}

// `hDC` and `hWnd` both return this widget's handle from the host handle table.
qint32 ZPContainer::hDC() const {
    return platform::handleOf(const_cast<ZPContainer*>(this));
}

qint32 ZPContainer::hWnd() const {
    return platform::handleOf(const_cast<ZPContainer*>(this));
}

void ZPContainer::setMouseIcon(const QImage& value) {
    mouseIcon_ = value;
    // The custom cursor is applied at once only when the pointer is 99 and the icon is non-null. A
    // null icon leaves the current cursor until `showSizeCursor` runs again.
    if (mousePointer_ == 99 && !value.isNull()) setCursor(QCursor(QPixmap::fromImage(value)));
    mark("MouseIcon");
}

// Maps pointer numbers to Qt cursors. Value 99 with an icon uses the icon, while 99 without one
// falls through to the default. Any value not listed, 0 included, unsets the cursor so the
// parent's cursor shows.
void ZPContainer::showSizeCursor(qint16 pointer) {
    switch (pointer) {
    case vbSizeNESW:
        setCursor(Qt::SizeBDiagCursor);
        break;
    case vbSizeNS:
        setCursor(Qt::SizeVerCursor);
        break;
    case vbSizeNWSE:
        setCursor(Qt::SizeFDiagCursor);
        break;
    case vbSizeWE:
        setCursor(Qt::SizeHorCursor);
        break;
    case 1:
        setCursor(Qt::ArrowCursor);
        break;
    case 2:
        setCursor(Qt::CrossCursor);
        break;
    case 3:
        setCursor(Qt::IBeamCursor);
        break;
    case 11:
        setCursor(Qt::WaitCursor);
        break;
    case 12:
        setCursor(Qt::ForbiddenCursor);
        break;
    case 13:
        setCursor(Qt::BusyCursor);
        break;
    case 15:
        setCursor(Qt::SizeAllCursor);
        break;
    case 99:
        if (!mouseIcon_.isNull()) {
            setCursor(QCursor(QPixmap::fromImage(mouseIcon_)));
            break;
        }
        [[fallthrough]];
    default:
        unsetCursor();
    }
}

void ZPContainer::setMousePointer(qint16 value) {
    mousePointer_ = value;
    showSizeCursor(value);
    mark("MousePointer");
}

// `OLEStartDrag` handlers fill in the data and the allowed effects; only the data's text is
// carried. Bit 2 of `allowed` adds a move, and the outcome reports 2 for a move and 1 for any
// other result.
void ZPContainer::OLEDrag() {
    QVariant data;
    qint32 allowed = 1; // copy
    emit OLEStartDrag(data, allowed);
    auto* drag = new QDrag(this);
    auto* mime = new QMimeData;
    mime->setText(data.toString());
    drag->setMimeData(mime);
    qint32 effect =
        drag->exec(allowed & 2 ? Qt::MoveAction | Qt::CopyAction : Qt::CopyAction) == Qt::MoveAction ? 2 : 1;
    emit OLECompleteDrag(effect);
}

void ZPContainer::setOLEDropMode(qint16 value) {
    oleDropMode_ = value;
    setAcceptDrops(value != 0);
    mark("OLEDropMode");
}

void ZPContainer::setPicture(const QImage& value) {
    p_.Picture = value;
    redrawAndMark("Picture");
}

void ZPContainer::PopupMenu(QMenu* menu, const QVariant& flags, const QVariant& x, const QVariant& y,
                            const QVariant& defaultMenu) {
    Q_UNUSED(flags);
    // A null menu raises error 5 before anything is shown.
    if (!menu) platform::raise(5);
    // X and Y are twips of the control; omitted, the cursor's place.
    QPoint at = QCursor::pos();
    // Both X and Y must be given, as twips of the control, divided by `kTwipsPerPixel` and
    // truncated; with either one missing, the menu opens at the cursor.
    if (x.isValid() && y.isValid())
        at = mapToGlobal(
            QPoint(int(x.toFloat() / platform::kTwipsPerPixel), int(y.toFloat() / platform::kTwipsPerPixel)));
    QAction* def = defaultMenu.value<QAction*>();
    // An installed `popup_` hook takes over the showing entirely, receiving the screen point and
    // the default action.
    if (popup_) {
        popup_(menu, at, def);
        return;
    }
    if (def) menu->setDefaultAction(def);
    menu->exec(at);
    // Clears the default afterwards, so it does not stay on a menu that is shown again later.
    if (def) menu->setDefaultAction(nullptr);
}

void ZPContainer::Refresh() {
    // Forces a full compose even for a hidden run-time control, then schedules a repaint.
    forcedRedraw();
    update();
}

void ZPContainer::setRightToLeft(bool value) {
    setLayoutDirection(value ? Qt::RightToLeft : Qt::LeftToRight);
    redrawAndMark("RightToLeft");
}

// Computed from the current pixel size, never stored; the matching setters drop their value.
float ZPContainer::ScaleHeight() const {
    return float(height() * platform::twipsPerPixelY());
}

float ZPContainer::ScaleWidth() const {
    return float(width() * platform::twipsPerPixelX());
}

namespace {
void readOnlyScale(const ZPContainer& c, const char* name) {
    // Only design mode shows the notice; at run time the call is silently ignored and just marks
    // the property.
    if (c.InDesignMode())
        platform::controlMessage(
            QStringLiteral("The %1 property is read only since ZephraStudio 3.0, and was kept "
                           "to maintain downward compatibility with existing applications.")
                .arg(QString::fromLatin1(name)),
            64, QStringLiteral("Read-Only Property"));
}
} // namespace

void ZPContainer::setScaleHeight(float) {
    readOnlyScale(*this, "ScaleHeight");
    mark("ScaleHeight");
}
void ZPContainer::setScaleLeft(float) {
    readOnlyScale(*this, "ScaleLeft");
    mark("ScaleLeft");
}
void ZPContainer::setScaleMode(qint16) {
    readOnlyScale(*this, "ScaleMode");
    mark("ScaleMode");
}
void ZPContainer::setScaleTop(float) {
    readOnlyScale(*this, "ScaleTop");
    mark("ScaleTop");
}
void ZPContainer::setScaleWidth(float) {
    readOnlyScale(*this, "ScaleWidth");
    mark("ScaleWidth");
}

namespace {
// Twips per unit of the framework's scale modes: 1 twips, 2 points, 3 pixels,
// 4 characters (120 x 240 twips), 5 inches, 6 millimetres, 7 centimetres,
// 8 HIMETRIC (0.01 mm). 0 is the control's own scale and 9 and 10 the units of
// its container, both twips here.
double twipsPerUnit(int scale, bool vertical) {
    // Example: 2 inches to centimetres is 2 × 1440 / (1440 / 2.54) = 5.08. A scale outside 0 to 10
    // raises an invalid-value error.
    switch (scale) {
    case 0:
    case 1:
    case 9:
    case 10:
        return 1;
    case 2:
        return 20;
    case 3:
        return platform::kTwipsPerPixel;
    case 4:
        return vertical ? 240 : 120;
    case 5:
        return 1440;
    case 6:
        return 1440 / 25.4;
    case 7:
        return 1440 / 2.54;
    case 8:
        return 1440 / 2540.0;
    default:
        platform::raise(platform::kErrInvalidPropertyValue);
    }
}
float convertScale(float value, const QVariant& from, const QVariant& to, bool vertical) {
    // An omitted scale counts as 1, twips: `convertScale(1440, {}, 5, false)` gives 1440 × 1 /
    // 1440 = 1 inch.
    const int f = from.isValid() ? from.toInt() : 1;
    const int t = to.isValid() ? to.toInt() : 1;
    return float(value * twipsPerUnit(f, vertical) / twipsPerUnit(t, vertical));
}
} // namespace

float ZPContainer::ScaleX(float& width, const QVariant& fromScale, const QVariant& toScale) const {
    // `width` is taken by reference but only read.
    return convertScale(width, fromScale, toScale, false);
}

float ZPContainer::ScaleY(float& height, const QVariant& fromScale, const QVariant& toScale) const {
    return convertScale(height, fromScale, toScale, true);
}

void ZPContainer::setCloseButton(bool value) {
    p_.CloseButton = value;
    redrawAndMark("CloseButton");
}
void ZPContainer::setMinButton(bool value) {
    p_.MinButton = value;
    redrawAndMark("MinButton");
}
void ZPContainer::setMaxButton(bool value) {
    p_.MaxButton = value;
    redrawAndMark("MaxButton");
}
void ZPContainer::setControlBox(bool value) {
    p_.ControlBox = value;
    redrawAndMark("ControlBox");
}

void ZPContainer::setAutoSize(qint32 value) {
    // Only a change acts, and only the switch to children mode sizes them at once.
    if (value == p_.AutoSize) return;
    p_.AutoSize = value;
    if (value == zphAutoSizeChildren) AutoSizeChildren();
    redrawAndMark("AutoSize");
}

void ZPContainer::setAlignFull(bool value) {
    if (value == p_.AlignFull) return;
    // `FitToParent` receives the new flag, and children are then auto-sized against the new size.
    p_.AlignFull = value;
    FitToParent(value);
    autoSizeStep();
    redrawAndMark("AlignFull");
}

void ZPContainer::setIcon(const QImage& value) {
    // A null image is always accepted. Anything else must carry the icon tag from `makePicture`,
    // or control error 30023 is raised before `p_.Icon` changes; `ReadProperties` skips this
    // check.
    if (!value.isNull() && pictureType(value) != kPictureTypeIcon)
        platform::raiseControlError(
            30023,
            QStringLiteral("Cannot set ZPContainer Icon property to a picture type other "
                           "than an Icon."),
            QStringLiteral("ZephraContainer.Icon"));
    p_.Icon = value;
    redrawAndMark("Icon");
}

void ZPContainer::setColorActiveTitleBarText(quint32 value) {
    p_.ColorActiveTitleBarText = value;
    redrawAndMark("ColorActiveTitleBarText");
}
void ZPContainer::setColorActiveTitleBar2(quint32 value) {
    p_.ColorActiveTitleBar2 = value;
    redrawAndMark("ColorActiveTitleBar2");
}
void ZPContainer::setColorActiveTitleBar1(quint32 value) {
    p_.ColorActiveTitleBar1 = value;
    redrawAndMark("ColorActiveTitleBar1");
}
void ZPContainer::setColorHighlight(quint32 value) {
    p_.ColorHighlight = value;
    redrawAndMark("ColorHighlight");
}
void ZPContainer::setColorShadow(quint32 value) {
    p_.ColorShadow = value;
    redrawAndMark("ColorShadow");
}
void ZPContainer::setColorOutline(quint32 value) {
    p_.ColorOutline = value;
    redrawAndMark("ColorOutline");
}
void ZPContainer::setColorInactiveTitleBar1(quint32 value) {
    p_.ColorInactiveTitleBar1 = value;
    redrawAndMark("ColorInactiveTitleBar1");
}
void ZPContainer::setColorInactiveTitleBar2(quint32 value) {
    p_.ColorInactiveTitleBar2 = value;
    redrawAndMark("ColorInactiveTitleBar2");
}
void ZPContainer::setStretchPicture(bool value) {
    p_.StretchPicture = value;
    redrawAndMark("StretchPicture");
}
void ZPContainer::setUserSizeable(bool value) {
    p_.UserSizeable = value;
    mark("UserSizeable");
}
void ZPContainer::setCaption(const QString& value) {
    p_.Caption = value;
    // The stored caption keeps its spaces, while the accessible name is trimmed.
    setAccessibleName(value.trimmed());
    redrawAndMark("Caption");
}

void ZPContainer::setWindowState(qint32 value) {
    // Ignored when the value is unchanged or the title bar is not a virtual form, which is why
    // `setTitleBar` restores the normal state before leaving that mode.
    if (value == p_.WindowState || p_.TitleBar != zphTitleBarVirtualForm) return;
    // The old state is kept before it is overwritten, and children are auto-sized before
    // `ApplyWindowState` runs.
    previousWindowState_ = p_.WindowState;
    p_.WindowState = value;
    autoSizeStep();
    ApplyWindowState();
    mark("WindowState");
}

void ZPContainer::setColorInactiveTitleBarText(quint32 value) {
    p_.ColorInactiveTitleBarText = value;
    redrawAndMark("ColorInactiveTitleBarText");
}

void ZPContainer::setAlignment(qint32 value) {
    if (value == p_.Alignment) return;
    p_.Alignment = value;
    redrawAndMark("Alignment");
}

void ZPContainer::setClipControls(bool value) {
    // `ClipControls` and `AutoRedraw` are only stored and marked; neither setter redraws.
    clipControls_ = value;
    mark("ClipControls");
}

void ZPContainer::setAutoRedraw(bool value) {
    autoRedraw_ = value;
    mark("AutoRedraw");
}

// ---- Drawing. ----

void ZPContainer::RedrawContainer() {
    // Skips only at run time when the site is hidden and no forced redraw is under way; design
    // mode always composes.
    if (!forceRedraw_ && InUserMode() && !extender()->Visible()) return;
    face_.compose(p_);
    // Shared until the back buffer is drawn into again.
    picture_ = face_.buffer().image();
    showPicture();
}

void ZPContainer::showPicture() {
    // Replaces any strip edits in `shown_` with the full last composition and repaints the whole
    // control.
    shown_ = picture_;
    update();
}

void ZPContainer::copyStripToControl(const QRect& strip) {
    // A `shown_` that is null or whose size no longer matches the buffer starts again from
    // `picture_`, so the strip below lands on a full image of the right size.
    if (shown_.isNull() || shown_.size() != face_.buffer().image().size()) shown_ = picture_;
    QPainter p(&shown_);
    // Buffer and control share coordinates, so the same rectangle serves as source and target, and
    // only that strip is repainted.
    p.drawImage(strip.topLeft(), face_.buffer().image(), strip);
    p.end();
    update(strip);
}

void ZPContainer::drawButtons(bool closeP, bool maxP, bool minP) {
    // The face draws the buttons, with their pressed states, into its back buffer and returns the
    // strip it changed.
    const QRect strip = face_.drawCaptionButtons(p_, closeP, maxP, minP);
    copyStripToControl(strip);
}

float ZPContainer::UnitsPerPixelX() const {
    // Example: a site width of 2790 units over 186 pixels gives 15 units per pixel. A zero width,
    // or an exception from the site, gives 0.
    try {
        const int px = width();
        if (px == 0) return 0;
        return float(extender()->Width()) / float(px);
    } catch (const std::exception&) {
        return 0;
    }
}

float ZPContainer::UnitsPerPixelY() const {
    try {
        const int px = height();
        if (px == 0) return 0;
        return float(extender()->Height()) / float(px);
    } catch (const std::exception&) {
        return 0;
    }
}

void ZPContainer::EnforceMinimumSize(bool force) {
    if (p_.TitleBar != zphTitleBarVirtualForm) return;
    const FaceMetrics& m = face_.metrics();
    // Example: at 15 units per pixel and `MinWidth` 100, the minimum is 15 × 101 = 1515. A site
    // width of 1500 is at or below it, so the width becomes 1515, while a large enough height is
    // kept.
    const float minW = UnitsPerPixelX() * float(m.MinWidth + 1);
    const float minH = UnitsPerPixelY() * float(m.MinHeight + 1);
    platform::ControlSite* ext = extender();
    // `force` sets both sides even when they are already large enough.
    const bool setW = force || float(ext->Width()) <= minW;
    const bool setH = force || float(ext->Height()) <= minH;
    if (!setW && !setH) return;
    ext->Move(ext->Left(), ext->Top(), setW ? platform::clng(minW) : ext->Width(),
              setH ? platform::clng(minH) : ext->Height());
}

void ZPContainer::MeasureParentArea() {
    const QRect r(mapToGlobal(QPoint(0, 0)), size());
    // The site's `Left` is divided by units per pixel before the subtraction. Example: screen x
    // 300, `Left` 1500 and 15 units per pixel give 300 − 100 = 200.
    parentLeft_ = platform::clng(r.left() - extender()->Left() / double(UnitsPerPixelX()));
    parentTop_ = platform::clng(r.top() - extender()->Top() / double(UnitsPerPixelY()));
    const QWidget* parent = parentWidget();
    const QRect c = parent ? parent->rect() : QRect();
    // The client rectangle's right and bottom are one past its last pixel.
    parentRight_ = parentLeft_ + c.width();
    parentBottom_ = parentTop_ + c.height();
}

void ZPContainer::resizeHandler() {
    // `EnforceMinimumSize` can move the site and resize this widget from inside this call; the
    // flag makes that nested call return at once.
    if (resizeActive_) return;
    resizeActive_ = true;
    platform::runSkippingError([&] { EnforceMinimumSize(false); });
    // Sized after the minimum is enforced, so the buffer gets the size that enforcement left.
    face_.buffer().setSize(width(), height());
    platform::runSkippingError([&] {
        // In design mode the redraw waits while `geometryBusy_` is set.
        if (InUserMode() || !geometryBusy_) RedrawContainer();
    });
    platform::runSkippingError([&] {
        if (p_.AutoSize == zphAutoSizeChildren) AutoSizeChildren();
    });
    resizeActive_ = false;
    // `Resize` fires once per outer call, after the flag is cleared.
    emit Resize();
}

// ---- Framework events. ----

void ZPContainer::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // Until the first composition exists, the control shows a plain fill in its translated back
    // colour.
    if (shown_.isNull())
        p.fillRect(rect(), QColor::fromRgb(toRgb(p_.BackColor)));
    else
        p.drawImage(0, 0, shown_);
    p.end();
    // `Paint` handlers run after the face is on screen.
    emit Paint();
}

void ZPContainer::resizeEvent(QResizeEvent* event) {
    platform::UserControl::resizeEvent(event);
    resizeHandler();
}

void ZPContainer::hideEvent(QHideEvent* event) {
    platform::UserControl::hideEvent(event);
    releaseCursorClip();
    // Only program-caused hides raise `Hide`; a hide started by the window system still releases
    // the cursor clip but raises nothing.
    if (!event->spontaneous()) emit Hide();
}

void ZPContainer::keyPressEvent(QKeyEvent* event) {
    // The key code is the low 16 bits of the Qt key. The shift mask adds 1 for Shift, 2 for Ctrl
    // and 4 for Alt, so Ctrl+Shift gives 3.
    qint16 code = qint16(event->key() & 0xFFFF);
    qint16 shift = qint16(((event->modifiers() & Qt::ShiftModifier) ? 1 : 0) |
                          ((event->modifiers() & Qt::ControlModifier) ? 2 : 0) |
                          ((event->modifiers() & Qt::AltModifier) ? 4 : 0));
    // Remembered so that `KeyUp` fires only for a key whose press this control saw.
    keyDownSeen_ = true;
    emit KeyDown(code, shift);
    if (!event->text().isEmpty()) {
        // `KeyPress` carries only the first character of the key's text.
        qint16 ascii = qint16(event->text().at(0).unicode());
        emit KeyPress(ascii);
    }
}

void ZPContainer::keyReleaseEvent(QKeyEvent* event) {
    // Auto-repeat releases, and releases without a press seen here, raise no `KeyUp`.
    if (event->isAutoRepeat() || !keyDownSeen_) return;
    keyDownSeen_ = false;
    qint16 code = qint16(event->key() & 0xFFFF);
    qint16 shift = qint16(((event->modifiers() & Qt::ShiftModifier) ? 1 : 0) |
                          ((event->modifiers() & Qt::ControlModifier) ? 2 : 0) |
                          ((event->modifiers() & Qt::AltModifier) ? 4 : 0));
    emit KeyUp(code, shift);
}

void ZPContainer::dragEnterEvent(QDragEnterEvent* event) {
    // A drag not accepted on entry gets no move or drop events here, so drop mode 0 shuts both
    // out.
    if (oleDropMode_ != 0) event->acceptProposedAction();
}

void ZPContainer::dragMoveEvent(QDragMoveEvent* event) {
    QVariant data = event->mimeData()->text();
    // Handlers can set the effect to 0 to refuse; button, shift and state go out with fixed
    // values, and the position is given in twips.
    qint32 effect = 1;
    qint16 button = 1, shift = 0, state = 2;
    float x = float(event->position().x() * platform::kTwipsPerPixel);
    float y = float(event->position().y() * platform::kTwipsPerPixel);
    emit OLEDragOver(data, effect, button, shift, x, y, state);
    if (effect) event->acceptProposedAction();
}

void ZPContainer::dropEvent(QDropEvent* event) {
    QVariant data = event->mimeData()->text();
    qint32 effect = 1;
    qint16 button = 1, shift = 0;
    float x = float(event->position().x() * platform::kTwipsPerPixel);
    float y = float(event->position().y() * platform::kTwipsPerPixel);
    emit OLEDragDrop(data, effect, button, shift, x, y);
    // The drop is accepted whatever effect the handlers leave.
    event->acceptProposedAction();
}

int ZPContainer::doubleClickTime() {
    // The system's double-click interval, in milliseconds.
    return QGuiApplication::styleHints()->mouseDoubleClickInterval();
}

} // namespace container
