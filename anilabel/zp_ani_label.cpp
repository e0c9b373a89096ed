/*
 * Implements an animated label widget whose caption can be rotated, shadowed, coloured by a hover
 * state, pulsed or flashed, or replaced by a cycling series of images. A static property table
 * describes each stored property: its default, its getter and setter, and how the property browser
 * shows it. ReadProperties and WriteProperties use this table to move values to and from a
 * property bag, and InitProperties resets a new control. Setters validate their input, change
 * fields, call Relayout or RedrawFull, and report PropertyChanged. Two tick timers drive the
 * effects: one for flash and pulse, one for stepping through images. A 1 ms poll detects when the
 * mouse leaves, and Qt mouse events are re-emitted as button and shift bitmasks.
 */
#include "anilabel/zp_ani_label.h"

#include "aboutbox/about_box.h"
#include "aboutbox/hand_cursor.h"

#include "platform/controlhost/control_error.h"
#include "platform/controlhost/handle_table.h"
#include "platform/controlhost/message_service.h"
#include "platform/runtime/error_trap.h"
#include "zglobals/zglobals.h"

#include <QMouseEvent>
#include <QPainter>

#include <atomic>
#include <cmath>

namespace anilabel {

using platform::PropertyDef;
using platform::PropertyType;

namespace {

// Caption of every control message box this file shows.
constexpr const char* kTitle = "ZephraAniLabel";
// Shown only in design mode, when Animate is switched on while the image collection is empty.
const QString kAnimateWarning = QStringLiteral(
    "You cannot use ZephraAniLabel's Animate mode unless you have selected at least 1 image to work with.  "
    "Select 'Custom' Property to select images.");

// Number of labels constructed but not yet destroyed: the constructor adds one and the destructor
// subtracts one through countObject.
std::atomic<int> liveObjects{0};

// Colour resolver handed to the painter and to buildColorTable, so that system colour values
// become plain RGB through platform::translateColour.
OleColor rgbOf(OleColor c) {
    return OleColor(platform::translateColour(OleColour(c)));
}

// Raises control error 380 with the source "ZephraAniLabel." plus the member name, so
// setBackStyle(5) reports "ZephraAniLabel.BackStyle". Because it is noreturn, no code after a
// failed check in a setter runs.
[[noreturn]] void invalidValue(const char* member) {
    platform::raiseControlError(380, QStringLiteral("Invalid Property Value."),
                                QStringLiteral("ZephraAniLabel.%1").arg(QLatin1String(member)));
}

// Maps a MousePointer value to a Qt shape. Both 5 and 15 give SizeAll. applyMouseCursor deals with
// 0 and 99 before calling this, so here 1, 4 and any value not listed fall to the arrow.
Qt::CursorShape pointerShape(qint16 pointer) {
    switch (pointer) {
    case 2:
        return Qt::CrossCursor;
    case 3:
        return Qt::IBeamCursor;
    case 5:
    case 15:
        return Qt::SizeAllCursor;
    case 6:
        return Qt::SizeBDiagCursor;
    case 7:
        return Qt::SizeVerCursor;
    case 8:
        return Qt::SizeFDiagCursor;
    case 9:
        return Qt::SizeHorCursor;
    case 10:
        return Qt::UpArrowCursor;
    case 11:
        return Qt::WaitCursor;
    case 12:
        return Qt::ForbiddenCursor;
    case 13:
        return Qt::BusyCursor;
    case 14:
        return Qt::WhatsThisCursor;
    default:
        return Qt::ArrowCursor;
    }
}

// Packs buttons as left 1, right 2, middle 4; holding left and middle gives 5.
int vbButtons(Qt::MouseButtons b) {
    return (b & Qt::LeftButton ? 1 : 0) | (b & Qt::RightButton ? 2 : 0) | (b & Qt::MiddleButton ? 4 : 0);
}

// Packs modifiers as Shift 1, Ctrl 2, Alt 4; Ctrl+Alt gives 6.
int vbShift(Qt::KeyboardModifiers m) {
    return (m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0) |
           (m & Qt::AltModifier ? 4 : 0);
}

// Builds a definition for a getter and setter that pass T by value. Key and name are the same, and
// type and stored type are the same. The write default becomes a constant function. The getter
// casts the QObject back to the label. A null setter leaves d.set empty.
template <typename T>
PropertyDef prop(const char* name, PropertyType type, QVariant writeDefault, T (ZPAniLabel::*get)() const,
                 void (ZPAniLabel::*set)(T)) {
    PropertyDef d;
    d.name = QLatin1String(name);
    d.key = d.name;
    d.type = d.storedType = type;
    d.defaultValue = platform::constant(writeDefault);
    d.get = [get](const QObject& o) {
        return QVariant::fromValue((static_cast<const ZPAniLabel&>(o).*get)());
    };
    if (set)
        d.set = [set](QObject& o, const QVariant& v) { (static_cast<ZPAniLabel&>(o).*set)(v.value<T>()); };
    return d;
}

// Same as prop but for setters that take const T&, and here the setter is always installed.
template <typename T>
PropertyDef propRef(const char* name, PropertyType type, QVariant writeDefault, T (ZPAniLabel::*get)() const,
                    void (ZPAniLabel::*set)(const T&)) {
    PropertyDef d;
    d.name = QLatin1String(name);
    d.key = d.name;
    d.type = d.storedType = type;
    d.defaultValue = platform::constant(writeDefault);
    d.get = [get](const QObject& o) {
        return QVariant::fromValue((static_cast<const ZPAniLabel&>(o).*get)());
    };
    d.set = [set](QObject& o, const QVariant& v) { (static_cast<ZPAniLabel&>(o).*set)(v.value<T>()); };
    return d;
}

// Adds a default used only when a key is read, while defaultValue stays the one compared on
// writing. FontName, for example, writes against an empty string but reads back "MS Sans Serif"
// when the key is missing.
PropertyDef withReadDefault(PropertyDef d, QVariant readDefault) {
    d.readDefault = platform::constant(readDefault);
    return d;
}

// Attaches the list of names the property browser offers for an integer property.
PropertyDef withEnumeration(PropertyDef d, QStringList names) {
    d.enumeration = std::move(names);
    return d;
}

// Shared by the table, ReadProperties and WriteProperties, which each treat the image count apart
// from the other properties.
const QString kImageCount = QStringLiteral("ImageCount");

} // namespace

// Built once, on first call, inside a function-local static; every later call returns the same
// table.
const platform::PropertyTable& ZPAniLabel::table() {
    using L = ZPAniLabel;
    static const platform::PropertyTable t = [] {
        // Write defaults for the colour properties, passed as 32-bit integers like every other
        // stored colour.
        const QVariant sysBtnFace = qint32(0x8000000F), sysBtnText = qint32(0x80000012),
                       sysBtnShadow = qint32(0x80000010), sysHighlight3D = qint32(0x80000014);
        // Font is built by hand because its default comes from the container's ambient font at the
        // time of use, not from a constant.
        PropertyDef font;
        font.name = font.key = QStringLiteral("Font");
        font.type = font.storedType = PropertyType::Font;
        font.defaultValue = [](const platform::AmbientProperties& a) { return QVariant(a.font); };
        font.get = [](const QObject& o) { return QVariant(static_cast<const L&>(o).Font()); };
        font.set = [](QObject& o, const QVariant& v) { static_cast<L&>(o).setFont(v.value<QFont>()); };
        // Built through propRef, then its default is replaced so that it follows the ambient
        // display name.
        PropertyDef caption =
            propRef<QString>("Caption", PropertyType::String, QString(), &L::Caption, &L::setCaption);
        caption.defaultValue = [](const platform::AmbientProperties& a) { return QVariant(a.displayName); };
        // ImageCount has no setter. Its getter goes through Images(), which purges null entries
        // and may switch Animate off, so it needs the label as non-const.
        PropertyDef count;
        count.name = count.key = kImageCount;
        count.type = count.storedType = PropertyType::Integer;
        count.defaultValue = platform::constant(-1); // never equal: always written
        count.get = [](const QObject& o) {
            auto& label = const_cast<L&>(static_cast<const L&>(o));
            return QVariant(int(label.Images()->Count()));
        };
        // The order of this list is the order in which WriteProperties writes the properties.
        QList<PropertyDef> defs{
            prop<float>("RotationAngle", PropertyType::Single, 0.f, &L::RotationAngle, &L::setRotationAngle),
            prop<bool>("ActiveUnderline", PropertyType::Boolean, false, &L::ActiveUnderline,
                       &L::setActiveUnderline),
            prop<bool>("AutoSize", PropertyType::Boolean, false, &L::AutoSize, &L::setAutoSize),
            withEnumeration(
                prop<qint32>("BackStyle", PropertyType::Integer, 0, &L::BackStyle, &L::setBackStyle),
                {QStringLiteral("zphTransparent"), QStringLiteral("zphOpaque")}),
            prop<bool>("Enabled", PropertyType::Boolean, true, &L::Enabled, &L::setEnabled),
            font,
            prop<bool>("FontBold", PropertyType::Boolean, false, &L::FontBold, &L::setFontBold),
            prop<bool>("FontItalic", PropertyType::Boolean, false, &L::FontItalic, &L::setFontItalic),
            withReadDefault(
                propRef<QString>("FontName", PropertyType::String, QString(), &L::FontName, &L::setFontName),
                QStringLiteral("MS Sans Serif")),
            withReadDefault(prop<float>("FontSize", PropertyType::Single, 0.f, &L::FontSize, &L::setFontSize),
                            8.f),
            prop<bool>("FontStrikethru", PropertyType::Boolean, false, &L::FontStrikethru,
                       &L::setFontStrikethru),
            prop<bool>("FontUnderline", PropertyType::Boolean, false, &L::FontUnderline,
                       &L::setFontUnderline),
            prop<OleColour>("ForeColor", PropertyType::Colour, sysBtnText, &L::ForeColor, &L::setForeColor),
            prop<qint16>("MousePointer", PropertyType::Integer, 0, &L::MousePointer, &L::setMousePointer),
            propRef<QImage>("MouseIcon", PropertyType::Picture, QImage(), &L::MouseIcon, &L::setMouseIcon),
            withEnumeration(
                prop<qint32>("BorderStyle", PropertyType::Integer, 0, &L::BorderStyle, &L::setBorderStyle),
                {QStringLiteral("zphNone"), QStringLiteral("zphFixedSingle")}),
            prop<OleColour>("BackColor", PropertyType::Colour, sysBtnFace, &L::BackColor, &L::setBackColor),
            withEnumeration(prop<qint32>("Alignment", PropertyType::Long, 0, &L::Alignment, &L::setAlignment),
                            {QStringLiteral("Left"), QStringLiteral("Right"), QStringLiteral("Centre")}),
            caption,
            prop<bool>("ForePulsing", PropertyType::Boolean, false, &L::ForePulsing, &L::setForePulsing),
            prop<bool>("ForeFlashing", PropertyType::Boolean, false, &L::ForeFlashing, &L::setForeFlashing),
            prop<qint32>("Interval", PropertyType::Long, 500, &L::Interval, &L::setInterval),
            prop<bool>("BackPulsing", PropertyType::Boolean, false, &L::BackPulsing, &L::setBackPulsing),
            prop<bool>("BackFlashing", PropertyType::Boolean, false, &L::BackFlashing, &L::setBackFlashing),
            prop<bool>("Animate", PropertyType::Boolean, false, &L::Animate, &L::setAnimate),
            prop<bool>("StretchImages", PropertyType::Boolean, true, &L::StretchImages, &L::setStretchImages),
            prop<OleColour>("ColorDisabled", PropertyType::Colour, sysBtnShadow, &L::ColorDisabled,
                            &L::setColorDisabled),
            prop<OleColour>("ColorHover", PropertyType::Colour, sysBtnText, &L::ColorHover,
                            &L::setColorHover),
            prop<bool>("OverrideLimits", PropertyType::Boolean, true, &L::OverrideLimits,
                       &L::setOverrideLimits),
            prop<bool>("RightToLeft", PropertyType::Boolean, false, &L::RightToLeft, &L::setRightToLeft),
            withEnumeration(
                prop<qint32>("TextShadow", PropertyType::Long, 0, &L::TextShadow, &L::setTextShadow),
                {QStringLiteral("zphNoShadow"), QStringLiteral("zphShadow"), QStringLiteral("zphEngraved"),
                 QStringLiteral("zphEngravedHeavy"), QStringLiteral("zphEmbossed"),
                 QStringLiteral("zphEmbossedHeavy")}),
            prop<OleColour>("ColorTextShadow", PropertyType::Colour, sysBtnShadow, &L::ColorTextShadow,
                            &L::setColorTextShadow),
            prop<qint16>("TextShadowDepth", PropertyType::Integer, 0, &L::TextShadowDepth,
                         &L::setTextShadowDepth),
            prop<OleColour>("ColorHighlight", PropertyType::Colour, sysHighlight3D, &L::ColorHighlight,
                            &L::setColorHighlight),
            prop<OleColour>("ColorShadow", PropertyType::Colour, sysBtnShadow, &L::ColorShadow,
                            &L::setColorShadow),
            prop<OleColour>("ColorAlternate", PropertyType::Colour, qint32(0xFF0000), &L::ColorAlternate,
                            &L::setColorAlternate),
            prop<bool>("UseColorAlternate", PropertyType::Boolean, false, &L::UseColorAlternate,
                       &L::setUseColorAlternate),
            count,
        };
        // What the property browser shows.
        for (const char* name : {"FontBold", "FontItalic", "FontName", "FontSize", "FontStrikethru",
                                 "FontUnderline", "ImageCount"})
            platform::defNamed(defs, QLatin1String(name)).hidden = true;
        // Browser categories. Properties not named here keep the category the table gives them by
        // default.
        const std::pair<const char*, const char*> categories[] = {
            {"Alignment", "Appearance"},    {"Animate", "Appearance"},    {"AutoSize", "Appearance"},
            {"BackColor", "Appearance"},    {"BackStyle", "Appearance"},  {"BorderStyle", "Appearance"},
            {"Font", "Appearance"},         {"ForeColor", "Appearance"},  {"MouseIcon", "Appearance"},
            {"MousePointer", "Appearance"}, {"BackFlashing", "Behavior"}, {"BackPulsing", "Behavior"},
            {"ForeFlashing", "Behavior"},   {"ForePulsing", "Behavior"},  {"Interval", "Behavior"},
            {"StretchImages", "Behavior"},  {"Caption", "Text"},          {"Enabled", "Misc"}};
        for (const auto& [name, category] : categories)
            platform::defNamed(defs, QLatin1String(name)).category = QLatin1String(category);
        // OverrideLimits stays in the table so stored forms that hold it still read.
        // setOverrideLimits ignores its argument, and ReadProperties forces it to true.
        PropertyDef& limits = platform::defNamed(defs, QStringLiteral("OverrideLimits"));
        limits.obsolete = true;
        limits.description =
            QStringLiteral("Obsolete: always True. Animation runs whatever the speed of the machine.");
        return platform::PropertyTable(
            defs, QStringLiteral("ZephraStudio: ZephraAniLabel.  Animated Label Control Object 3.0"));
    }();
    return t;
}

// Timers are parented to the label, so they are destroyed with it. The flash/pulse timer counts
// late ticks so that a slow tick can advance the pulse by every step it missed. tableDirty_ starts
// true so the first pulse tick builds its colour table. Mouse tracking is needed so that move
// events, and hover detection with them, arrive without a button held.
ZPAniLabel::ZPAniLabel(QWidget* parent) : platform::UserControl(parent) {
    countObject(1);
    images_ = std::make_shared<Collection>();
    timerFlashPulse_ = new zglobals::TickTimer(this);
    AniTimer_ = new zglobals::TickTimer(this);
    connect(timerFlashPulse_, &zglobals::TickTimer::Timer, this, &ZPAniLabel::timerFlashPulse_Timer);
    connect(AniTimer_, &zglobals::TickTimer::Timer, this, &ZPAniLabel::AniTimer_Timer);
    timerFlashPulse_->setCountLateTicks(true);
    tableDirty_ = true;
    HoverTest_.setInterval(1);
    connect(&HoverTest_, &QTimer::timeout, this, &ZPAniLabel::HoverTest_Timer);
    setMouseTracking(true);
    fwBackStyle_ = zphOpaque; // the design value of a newly placed control
    applyMouseCursor();
}

// Both tick timers and the hover poll are stopped before the live-object count goes down.
ZPAniLabel::~ZPAniLabel() {
    timerFlashPulse_->setEnabled(false);
    AniTimer_->setEnabled(false);
    HoverTest_.stop();
    countObject(-1);
}

// Current value of the shared live-object counter.
int liveObjectCount() {
    return liveObjects.load();
}

void countObject(int delta) {
    liveObjects += delta;
}

// Design mode is whenever the container reports userMode false.
bool ZPAniLabel::InDesignMode() const {
    return !ambient().userMode;
}

// Uses the site's name when a control site is found, then the ambient display name, then the
// widget's objectName.
QString ZPAniLabel::extenderName() const {
    if (auto* s = platform::ControlSite::find(this)) return s->Name();
    const QString name = ambient().displayName;
    return name.isEmpty() ? objectName() : name;
}

// ---- stored form ----

void ZPAniLabel::InitProperties() {
    // Resets each stored property to its value for a newly placed control. Back and fore colours
    // take the currently shown colours fwBack_ and fwFore_, and the back style takes fwBackStyle_,
    // which the constructor set to opaque.
    rotationAngle_ = 0;
    activeUnderline_ = false;
    colorDisabled_ = OleColour(0x80000010);
    autoSize_ = false;
    setFont(ambient().font);
    alignment_ = 0;
    forePulsing_ = foreFlashing_ = backPulsing_ = backFlashing_ = animate_ = false;
    stretchImages_ = true;
    backColor_ = fwBack_;
    foreColor_ = fwFore_;
    // A new label shows its own name as its caption, and its access keys are rebuilt from that
    // caption.
    caption_ = extenderName();
    UpdateAccessKeys();
    colorHover_ = OleColour(0x80000012);
    overrideLimits_ = true;
    rightToLeft_ = false;
    textShadow_ = 0;
    colorTextShadow_ = OleColour(0x80000010);
    colorHighlight_ = OleColour(0x80000014);
    colorShadow_ = OleColour(0x80000010);
    colorAlternate_ = 0xFF0000;
    useColorAlternate_ = false;
    // shadowColorNow_ is the shadow colour the effects change from tick to tick; it starts equal
    // to the stored shadow colour.
    shadowColorNow_ = colorTextShadow_;
    textShadowDepth_ = 0;
    backStyle_ = fwBackStyle_;
    // ApplyInterval takes the value by reference and may change it according to planInterval.
    qint32 interval = 500;
    ApplyInterval(interval);
    mouseIcon_ = QImage();
    applyMouseCursor();
}

void ZPAniLabel::ReadProperties(const platform::PropertyBag& bag) {
    // Ambient properties are fetched once here and feed every default used while reading.
    const platform::AmbientProperties amb = ambient();
    // The value of a key as its property's type; nothing when it cannot be read.
    auto read = [&](const QString& name) -> std::optional<QVariant> {
        // A name missing from the table, or a stored value that convertValue cannot turn into the
        // property's type, gives nullopt. The target field then keeps the value it already held.
        const PropertyDef* def = table().find(name);
        if (!def) return std::nullopt;
        const QVariant dflt = def->readDefault ? def->readDefault(amb) : platform::defaultOf(*def, amb);
        return platform::convertValue(bag.read(def->key, dflt), def->type);
    };
    auto readBool = [&](const char* name, bool& target) {
        if (auto v = read(QLatin1String(name))) target = v->toBool();
    };
    auto readColour = [&](const char* name, OleColour& target) {
        if (auto v = read(QLatin1String(name))) target = OleColour(v->toInt());
    };

    if (auto v = read(QStringLiteral("RotationAngle"))) rotationAngle_ = v->toFloat();
    readBool("ActiveUnderline", activeUnderline_);
    readColour("ColorDisabled", colorDisabled_);
    readBool("AutoSize", autoSize_);
    // Read into fwBackStyle_ and copied into backStyle_ only after every other property has been
    // read.
    if (auto v = read(QStringLiteral("BackStyle"))) fwBackStyle_ = v->toInt();
    if (auto v = read(QStringLiteral("Enabled"))) {
        fwEnabled_ = v->toBool();
        // Calls the QWidget version directly, so the label's own setEnabled, with its interval
        // handling and change notice, does not run while loading.
        QWidget::setEnabled(fwEnabled_);
    }
    // A font the font object refuses leaves the font as it was.
    if (auto v = read(QStringLiteral("Font")); v && zglobals::fontAccepted(v->value<QFont>()))
        QWidget::setFont(v->value<QFont>());
    if (auto v = read(QStringLiteral("MousePointer"))) mousePointer_ = qint16(v->toInt());
    if (auto v = read(QStringLiteral("MouseIcon"))) mouseIcon_ = v->value<QImage>();
    // The cursor is applied once both pointer and icon are known, since the icon counts only when
    // the pointer is 99.
    applyMouseCursor();

    if (auto v = read(QStringLiteral("BorderStyle"))) fwBorderStyle_ = v->toInt();
    if (auto v = read(QStringLiteral("Alignment"))) alignment_ = v->toInt();
    if (auto v = read(QStringLiteral("Caption"))) {
        caption_ = v->toString();
        UpdateAccessKeys();
    }
    readBool("ForePulsing", forePulsing_);
    readBool("ForeFlashing", foreFlashing_);
    readBool("BackPulsing", backPulsing_);
    readBool("BackFlashing", backFlashing_);
    readBool("Animate", animate_);
    readBool("StretchImages", stretchImages_);

    // The hidden Font* keys are applied after Font, so where they are stored they override the
    // matching parts of it. An empty family and a size that fontSizeAccepted rejects are both
    // skipped.
    QFont f = font();
    if (auto v = read(QStringLiteral("FontBold"))) f.setBold(v->toBool());
    if (auto v = read(QStringLiteral("FontItalic"))) f.setItalic(v->toBool());
    if (auto v = read(QStringLiteral("FontName")); v && !v->toString().isEmpty()) f.setFamily(v->toString());
    if (auto v = read(QStringLiteral("FontSize")); v && zglobals::fontSizeAccepted(v->toFloat()))
        f.setPointSizeF(v->toFloat());
    if (auto v = read(QStringLiteral("FontStrikethru"))) f.setStrikeOut(v->toBool());
    if (auto v = read(QStringLiteral("FontUnderline"))) f.setUnderline(v->toBool());
    QWidget::setFont(f);

    // fwFore_ and fwBack_ hold the colours being shown and foreColor_ and backColor_ the base
    // ones; after loading, each pair is equal.
    readColour("ForeColor", fwFore_);
    foreColor_ = fwFore_;
    readColour("BackColor", fwBack_);
    backColor_ = fwBack_;
    readColour("ColorHover", colorHover_);
    overrideLimits_ = true;
    readBool("RightToLeft", rightToLeft_);
    if (auto v = read(QStringLiteral("TextShadow"))) textShadow_ = v->toInt();
    readColour("ColorTextShadow", colorTextShadow_);
    readColour("ColorHighlight", colorHighlight_);
    readColour("ColorShadow", colorShadow_);
    shadowColorNow_ = colorTextShadow_;
    if (auto v = read(QStringLiteral("TextShadowDepth"))) textShadowDepth_ = qint16(v->toInt());
    readColour("ColorAlternate", colorAlternate_);
    readBool("UseColorAlternate", useColorAlternate_);
    backStyle_ = fwBackStyle_;

    // Read straight from the bag rather than through read(), because the table's ImageCount
    // default of -1 is only for writing. When the key is absent, storedImageCount_ keeps its
    // earlier value.
    if (bag.contains(kImageCount)) {
        if (auto v = platform::convertValue(bag.read(kImageCount, 0), PropertyType::Integer))
            storedImageCount_ = qint16(v->toInt());
    }
    // The collection is rebuilt from keys Image1 to ImageN and ImageWait1 to ImageWaitN. A picture
    // that cannot be read leaves that entry without an image but still adds it. A wait that cannot
    // be read becomes 250.
    images_ = std::make_shared<Collection>();
    for (int n = 1; n <= storedImageCount_; ++n) {
        auto image = std::make_shared<ImageInstance>();
        if (auto v = platform::convertValue(bag.read(QStringLiteral("Image%1").arg(n), QImage()),
                                            PropertyType::Picture))
            image->setImage(v->value<QImage>());
        qint16 wait = 250;
        if (auto v = platform::convertValue(bag.read(QStringLiteral("ImageWait%1").arg(n), 250),
                                            PropertyType::Integer))
            wait = qint16(v->toInt());
        image->setImageWait(wait);
        images_->Add(image);
    }

    // A loaded Animate arms the image timer and shows the first image at that image's size.
    if (animate_) {
        armImageTimer();
        currentImage_ = 1;
        takeImageSize();
    } else {
        AniTimer_->setEnabled(false);
    }
    // Interval is read last, so planInterval sees the effect flags and enabled state that were
    // just loaded.
    qint32 interval = 500;
    if (auto v = read(QStringLiteral("Interval"))) interval = v->toInt();
    ApplyInterval(interval);
    painter_.markMaskDirty();
}

// Writes each table property against its write default, then every image and its wait. This const
// method still sets storedImageCount_, to the number of entries in the collection.
void ZPAniLabel::WriteProperties(platform::PropertyBag& bag) const {
    const platform::AmbientProperties amb = ambient();
    for (const PropertyDef& def : table().defs()) {
        if (def.key == kImageCount) {
            // Counted first, then always written.
            storedImageCount_ = qint16(images_->Count());
            // Set rather than written against a default, so the count is stored even when it is 0.
            bag.set(kImageCount, int(storedImageCount_));
            continue;
        }
        // Compared in the stored type, so a 16-bit value meets its default.
        const QVariant value = def.get(*this), dflt = platform::defaultOf(def, amb);
        // When a value or default cannot be converted, the unconverted QVariant is used instead.
        bag.write(def.key, platform::convertValue(value, def.storedType).value_or(value),
                  platform::convertValue(dflt, def.storedType).value_or(dflt));
    }
    // Images are written against an empty QImage and waits against 250; null entries are skipped.
    for (int n = 1; n <= images_->Count(); ++n) {
        const ImageInstancePtr image = images_->image(n);
        if (!image) continue;
        bag.write(QStringLiteral("Image%1").arg(n), image->Image(), QImage());
        bag.write(QStringLiteral("ImageWait%1").arg(n), int(image->ImageWait()), 250);
    }
}

// ---- members ----

void ZPAniLabel::setActiveUnderline(bool v) {
    // Setting the same value returns early, with no change notice.
    if (v == activeUnderline_) return;
    activeUnderline_ = v;
    PropertyChanged(QStringLiteral("ActiveUnderline"));
}

// The incoming value is compared before reduceAngle runs. A turned angle forces AutoSize on,
// because Relayout rotates only when autoSize_ is set.
void ZPAniLabel::setRotationAngle(float v) {
    if (v == rotationAngle_) return;
    rotationAngle_ = reduceAngle(v);
    if (isTurned(rotationAngle_) && !autoSize_) {
        autoSize_ = true;
        PropertyChanged(QStringLiteral("AutoSize"));
    }
    Relayout();
    PropertyChanged(QStringLiteral("RotationAngle"));
}

void ZPAniLabel::About() {
    zephra::showAboutBox({QStringLiteral("ZephraAniLabel"), 3, 2, 124});
}

// Purges null entries, brings the stored count in line with the collection and reports it. An
// empty collection switches animation off and restores the base fore colour. The shared pointer
// returned lets callers change the live collection.
CollectionPtr ZPAniLabel::Images() {
    PurgeImages();
    if (images_->Count() != storedImageCount_) {
        storedImageCount_ = qint16(images_->Count());
        PropertyChanged(kImageCount);
    }
    if (storedImageCount_ == 0 && animate_) {
        animate_ = false;
        setShownFore(foreColor_);
        RedrawFull();
        PropertyChanged(QStringLiteral("Animate"));
    }
    return images_;
}

// A null collection is ignored. Otherwise the collection is adopted and purged. The count and
// every Image/ImageWait key are reported so the container sees them as changed. The current
// image's size is then taken, and an empty collection stops animation as in Images().
void ZPAniLabel::setImages(const CollectionPtr& NewImages) {
    if (!NewImages) return;
    images_ = NewImages;
    PurgeImages();
    storedImageCount_ = qint16(images_->Count());
    PropertyChanged(kImageCount);
    for (int n = 1; n <= storedImageCount_; ++n) {
        PropertyChanged(QStringLiteral("Image%1").arg(n));
        PropertyChanged(QStringLiteral("ImageWait%1").arg(n));
    }
    takeImageSize();
    if (storedImageCount_ == 0 && animate_) {
        animate_ = false;
        setShownFore(foreColor_);
        RedrawFull();
        PropertyChanged(QStringLiteral("Animate"));
    }
}

// No equality check, so every call re-measures the image, lays out again and sends a change
// notice.
void ZPAniLabel::setStretchImages(bool v) {
    stretchImages_ = v;
    takeImageSize();
    Relayout();
    PropertyChanged(QStringLiteral("StretchImages"));
}

qint32 ZPAniLabel::hWnd() {
    return platform::handleOf(this);
}

// Turning AutoSize on resets the angle to 0 and reports it. Turning it off leaves the angle, but
// Relayout then draws the caption straight.
void ZPAniLabel::setAutoSize(bool v) {
    if (v == autoSize_) return;
    autoSize_ = v;
    if (v) {
        rotationAngle_ = 0;
        PropertyChanged(QStringLiteral("RotationAngle"));
    }
    Relayout();
    PropertyChanged(QStringLiteral("AutoSize"));
}

void ZPAniLabel::setBackStyle(qint32 v) {
    // Validation comes before the equality check, so an out-of-range value always raises. The
    // comparison is against fwBackStyle_.
    if (v != zphTransparent && v != zphOpaque) invalidValue("BackStyle");
    if (v == fwBackStyle_) return;
    backStyle_ = v;
    fwBackStyle_ = v;
    Relayout();
    PropertyChanged(QStringLiteral("BackStyle"));
}

// Enabling re-applies the current interval, so planInterval can restart the flash/pulse timer.
// Disabling stops only that timer; the image timer is left as it was.
void ZPAniLabel::setEnabled(bool v) {
    if (v == fwEnabled_) return;
    fwEnabled_ = v;
    QWidget::setEnabled(v);
    if (v) {
        qint32 interval = interval_;
        ApplyInterval(interval);
    } else {
        timerFlashPulse_->setEnabled(false);
    }
    RedrawFull();
    PropertyChanged(QStringLiteral("Enabled"));
}

// Shared by every font setter: it sets the widget font directly, lays out again and reports the
// given property name.
void ZPAniLabel::applyFontChange(const QFont& f, const QString& name) {
    QWidget::setFont(f);
    Relayout();
    PropertyChanged(name);
}

void ZPAniLabel::setFont(const QFont& v) {
    // A font the font object refuses reaches the caller as the label's own font error.
    if (!zglobals::fontAccepted(v))
        platform::raiseControlError(30009, QStringLiteral("Invalid Font."),
                                    QStringLiteral("ZephraAniLabel.Font"));
    applyFontChange(v, QStringLiteral("Font"));
}

void ZPAniLabel::setFontBold(bool v) {
    // Each font-part setter compares against the current font first, so an unchanged value sends
    // no notice.
    if (v == font().bold()) return;
    QFont f = font();
    f.setBold(v);
    applyFontChange(f, QStringLiteral("FontBold"));
}

void ZPAniLabel::setFontItalic(bool v) {
    if (v == font().italic()) return;
    QFont f = font();
    f.setItalic(v);
    applyFontChange(f, QStringLiteral("FontItalic"));
}

// A new family is compared first and validated second; an empty or whitespace-only name raises
// error 30009.
void ZPAniLabel::setFontName(const QString& v) {
    if (v == font().family()) return;
    if (v.trimmed().isEmpty())
        platform::raiseControlError(30009, QStringLiteral("Invalid Font."),
                                    QStringLiteral("ZephraAniLabel.FontName"));
    QFont f = font();
    f.setFamily(v);
    applyFontChange(f, QStringLiteral("FontName"));
}

// zglobals::requireFontSize checks the new size only when it differs from the current one.
void ZPAniLabel::setFontSize(float v) {
    if (v == FontSize()) return;
    zglobals::requireFontSize(v);
    QFont f = font();
    f.setPointSizeF(v);
    applyFontChange(f, QStringLiteral("FontSize"));
}

void ZPAniLabel::setFontStrikethru(bool v) {
    if (v == font().strikeOut()) return;
    QFont f = font();
    f.setStrikeOut(v);
    applyFontChange(f, QStringLiteral("FontStrikethru"));
}

void ZPAniLabel::setFontUnderline(bool v) {
    if (v == font().underline()) return;
    QFont f = font();
    f.setUnderline(v);
    applyFontChange(f, QStringLiteral("FontUnderline"));
}

// When the hover colour equals the old fore colour, it follows the new one, so a label with no
// separate hover colour keeps none. For example, with both red, setting blue makes both blue. The
// pulse table is marked for rebuilding.
void ZPAniLabel::setForeColor(OleColour v) {
    if (v == fwFore_) return;
    if (fwFore_ == colorHover_) {
        colorHover_ = v;
        PropertyChanged(QStringLiteral("ColorHover"));
    }
    fwFore_ = v;
    foreColor_ = v;
    tableDirty_ = true;
    RedrawFull();
    PropertyChanged(QStringLiteral("ForeColor"));
}

void ZPAniLabel::setMousePointer(qint16 v) {
    // Accepted values are 0 to 15 and 99; for example, 16 or -1 raise error 380.
    if (!((v >= 0 && v <= 15) || v == 99)) invalidValue("MousePointer");
    mousePointer_ = v;
    applyMouseCursor();
    PropertyChanged(QStringLiteral("MousePointer"));
}

void ZPAniLabel::setMouseIcon(const QImage& v) {
    mouseIcon_ = v;
    applyMouseCursor();
    PropertyChanged(QStringLiteral("MouseIcon"));
}

// With no icon, 99 shows the pointing-hand cursor; otherwise the icon becomes a pixmap cursor.
QCursor ZPAniLabel::customCursor() const {
    if (mouseIcon_.isNull()) return zephra::pointingHand(); // the cursor resource
    return QCursor(QPixmap::fromImage(mouseIcon_));
}

// A pointer of 0 unsets the cursor, so the widget shows its parent's cursor.
void ZPAniLabel::applyMouseCursor() {
    if (mousePointer_ == 99)
        setCursor(customCursor());
    else if (mousePointer_ == 0)
        unsetCursor();
    else
        setCursor(pointerShape(mousePointer_));
}

// Validated but not compared, so setting the same style still lays out again and reports a change.
// The border takes 2 pixels from the inner size.
void ZPAniLabel::setBorderStyle(qint32 v) {
    if (v != zphNone && v != zphFixedSingle) invalidValue("BorderStyle");
    fwBorderStyle_ = v;
    Relayout();
    PropertyChanged(QStringLiteral("BorderStyle"));
}

// Mirrors setForeColor for the back colour, without the hover link.
void ZPAniLabel::setBackColor(OleColour v) {
    if (v == fwBack_) return;
    fwBack_ = v;
    backColor_ = v;
    tableDirty_ = true;
    RedrawFull();
    PropertyChanged(QStringLiteral("BackColor"));
}

// Width and Height are twips. Each is divided by the twips per pixel and rounded by roundEven, so
// 1500 twips at 15 twips per pixel gives 100 pixels.
void ZPAniLabel::Size(float Width, float Height) {
    resize(roundEven(Width / platform::twipsPerPixelX()), roundEven(Height / platform::twipsPerPixelY()));
}

void ZPAniLabel::setAlignment(qint32 v) {
    // 0, 1 and 2 are left, right and centre, as the table's enumeration lists them; anything else
    // raises.
    if (v < 0 || v > 2) invalidValue("Alignment");
    if (v == alignment_) return;
    alignment_ = v;
    Relayout();
    PropertyChanged(QStringLiteral("Alignment"));
}

void ZPAniLabel::setCaption(const QString& v) {
    if (v == caption_) return;
    caption_ = v;
    UpdateAccessKeys();
    Relayout();
    PropertyChanged(QStringLiteral("Caption"));
}

// Shared body of the four effect setters. flag is the effect being set and partner is the other
// effect on the same side. Turning an effect on also switches off Animate and stops the image
// timer, reporting each flag it clears.
void ZPAniLabel::switchEffect(bool& flag, bool v, const char* name, bool& partner, const char* partnerName,
                              bool fore) {
    if (v == flag) return;
    flag = v;
    if (v) {
        // A pulse and a flash of the same side never run together, nor with the images.
        if (partner) {
            partner = false;
            PropertyChanged(QLatin1String(partnerName));
        }
        if (animate_) {
            animate_ = false;
            PropertyChanged(QStringLiteral("Animate"));
        }
        AniTimer_->setEnabled(false);
    }
    // Re-applied whether the effect turns on or off, so planInterval decides from the new flags
    // whether the flash/pulse timer runs.
    qint32 interval = interval_;
    ApplyInterval(interval);
    // The side that changed returns to its base colour: the hover colour for the fore side while
    // hovering, and the shadow colour goes back to its stored value.
    if (fore) {
        setShownFore(hovering_ ? colorHover_ : foreColor_);
        shadowColorNow_ = colorTextShadow_;
    } else {
        setShownBack(backColor_);
    }
    RedrawFull();
    PropertyChanged(QLatin1String(name));
}

void ZPAniLabel::setForePulsing(bool v) {
    switchEffect(forePulsing_, v, "ForePulsing", foreFlashing_, "ForeFlashing", true);
}

void ZPAniLabel::setForeFlashing(bool v) {
    switchEffect(foreFlashing_, v, "ForeFlashing", forePulsing_, "ForePulsing", true);
}

void ZPAniLabel::setBackPulsing(bool v) {
    switchEffect(backPulsing_, v, "BackPulsing", backFlashing_, "BackFlashing", false);
}

void ZPAniLabel::setBackFlashing(bool v) {
    switchEffect(backFlashing_, v, "BackFlashing", backPulsing_, "BackPulsing", false);
}

// ApplyInterval may replace v with the planned interval, and it reports Interval too.
void ZPAniLabel::setInterval(qint32 v) {
    ApplyInterval(v);
    PropertyChanged(QStringLiteral("Interval"));
}

void ZPAniLabel::setAnimate(bool v) {
    // Turning Animate on with no images never sets the flag. In design mode a warning is shown; at
    // run time the request is silently dropped.
    if (v == animate_) return;
    if (v && images_->Count() == 0) {
        if (InDesignMode()) platform::controlMessage(kAnimateWarning, 48, QLatin1String(kTitle));
        return;
    }
    animate_ = v;
    if (v) {
        // Animation runs alone, so every flash and pulse effect that is on is switched off and
        // reported.
        const std::pair<bool*, const char*> others[] = {{&foreFlashing_, "ForeFlashing"},
                                                        {&backFlashing_, "BackFlashing"},
                                                        {&forePulsing_, "ForePulsing"},
                                                        {&backPulsing_, "BackPulsing"}};
        for (const auto& [flag, name] : others) {
            if (*flag) {
                *flag = false;
                PropertyChanged(QLatin1String(name));
            }
        }
        // Starts at image 1 with its size and stops the flash/pulse timer, which these colours no
        // longer need.
        armImageTimer();
        currentImage_ = 1;
        takeImageSize();
        timerFlashPulse_->setEnabled(false);
    } else {
        // Turning animation off stops the image timer, clears its interval and restores both base
        // colours.
        AniTimer_->setEnabled(false);
        AniTimer_->setInterval(0);
        setShownBack(backColor_);
        setShownFore(foreColor_);
    }
    shadowColorNow_ = colorTextShadow_;
    Relayout();
    PropertyChanged(QStringLiteral("Animate"));
}

// The colour setters from here on have no equality check, so every call redraws and sends a change
// notice.
void ZPAniLabel::setColorDisabled(OleColour v) {
    colorDisabled_ = v;
    RedrawFull();
    PropertyChanged(QStringLiteral("ColorDisabled"));
}

void ZPAniLabel::setColorHover(OleColour v) {
    colorHover_ = v;
    RedrawFull();
    PropertyChanged(QStringLiteral("ColorHover"));
}

// The argument is ignored; the flag stays true and the change is still reported.
void ZPAniLabel::setOverrideLimits(bool) {
    overrideLimits_ = true;
    PropertyChanged(QStringLiteral("OverrideLimits"));
}

void ZPAniLabel::setRightToLeft(bool v) {
    rightToLeft_ = v;
    RedrawFull();
    PropertyChanged(QStringLiteral("RightToLeft"));
}

// The shadow style is stored without a range check and lays out again, since shadows change the
// measured caption size.
void ZPAniLabel::setTextShadow(qint32 v) {
    textShadow_ = v;
    Relayout();
    PropertyChanged(QStringLiteral("TextShadow"));
}

void ZPAniLabel::setColorTextShadow(OleColour v) {
    colorTextShadow_ = v;
    // The shown shadow colour follows at once, and the pulse table is rebuilt on the next tick.
    shadowColorNow_ = v;
    tableDirty_ = true;
    RedrawFull();
    PropertyChanged(QStringLiteral("ColorTextShadow"));
}

void ZPAniLabel::setTextShadowDepth(qint16 v) {
    if (v == textShadowDepth_) return;
    // Compared before clamping, then clamped to 0 through kMaxShadowDepth; for example, -3 is
    // stored as 0.
    textShadowDepth_ = qint16(std::clamp<int>(v, 0, kMaxShadowDepth));
    Relayout();
    PropertyChanged(QStringLiteral("TextShadowDepth"));
}

void ZPAniLabel::setColorHighlight(OleColour v) {
    colorHighlight_ = v;
    RedrawFull();
    PropertyChanged(QStringLiteral("ColorHighlight"));
}

void ZPAniLabel::setColorShadow(OleColour v) {
    colorShadow_ = v;
    RedrawFull();
    PropertyChanged(QStringLiteral("ColorShadow"));
}

// The alternate colour and its switch both feed the pulse table, so each marks it for rebuilding.
void ZPAniLabel::setColorAlternate(OleColour v) {
    colorAlternate_ = v;
    tableDirty_ = true;
    RedrawFull();
    PropertyChanged(QStringLiteral("ColorAlternate"));
}

void ZPAniLabel::setUseColorAlternate(bool v) {
    useColorAlternate_ = v;
    tableDirty_ = true;
    RedrawFull();
    PropertyChanged(QStringLiteral("UseColorAlternate"));
}

// ---- helpers ----

void ZPAniLabel::setShownFore(OleColour c) {
    // Changes only the colour being shown, not the base foreColor_, and does not redraw; callers
    // redraw when they need to.
    fwFore_ = c;
}

void ZPAniLabel::setShownBack(OleColour c) {
    fwBack_ = c;
}

void ZPAniLabel::UpdateAccessKeys() {
    // Access keys always come from the current caption, so every caption change calls this.
    accessKeys_ = accessKey(caption_);
}

// Builds a new collection holding the non-null entries in order and replaces images_ with it, even
// when nothing was removed. A pointer taken before the purge no longer shares the label's
// collection.
void ZPAniLabel::PurgeImages() {
    auto purged = std::make_shared<Collection>();
    if (images_) {
        for (int n = 1; n <= images_->Count(); ++n) {
            if (ImageInstancePtr image = images_->image(n)) purged->Add(image);
        }
    }
    images_ = purged;
}

void ZPAniLabel::armImageTimer() {
    // Fewer than two images leaves nothing to cycle, so the timer stays off. The first image's
    // wait sets the interval, and the timer is enabled only in user mode.
    if (images_->Count() < 2) {
        AniTimer_->setEnabled(false);
        return;
    }
    if (ImageInstancePtr first = images_->image(1)) AniTimer_->setInterval(first->ImageWait());
    if (InUserMode()) AniTimer_->setEnabled(true);
}

void ZPAniLabel::takeImageSize() {
    // An index outside 1 to Count, or a null entry, leaves the previous image size in place.
    if (currentImage_ < 1 || currentImage_ > images_->Count()) return;
    if (ImageInstancePtr image = images_->image(currentImage_)) {
        imageWidth_ = image->Image().width();
        imageHeight_ = image->Image().height();
    }
}

QSize ZPAniLabel::innerSize() const {
    // A single border takes one pixel from each side, 2 in all, and neither dimension drops below
    // 0.
    const int border = fwBorderStyle_ == zphFixedSingle ? 2 : 0;
    return QSize(std::max(0, width() - border), std::max(0, height() - border));
}

// planInterval turns the request, the enabled state, the effect flags and the mode into a plan.
// Its warning is shown if it has one. New pulse steps mark the colour table for rebuilding. The
// timer is changed only when the plan says so. The final interval is written back both to the
// caller's variable and to interval_.
void ZPAniLabel::ApplyInterval(qint32& interval) {
    const IntervalPlan plan = planInterval(interval, fwEnabled_, forePulsing_ || backPulsing_,
                                           foreFlashing_ || backFlashing_, InDesignMode());
    if (!plan.warning.isEmpty()) platform::controlMessage(plan.warning, 48, QLatin1String(kTitle));
    if (plan.pulseSteps) {
        pulseSteps_ = *plan.pulseSteps;
        tableDirty_ = true;
    }
    if (plan.touchTimer) {
        timerFlashPulse_->setInterval(plan.timerInterval);
        timerFlashPulse_->setEnabled(plan.timerEnabled);
    }
    interval = plan.interval;
    interval_ = interval;
    PropertyChanged(QStringLiteral("Interval"));
}

// ---- layout and drawing ----

void ZPAniLabel::Relayout() {
    // Guards against re-entry: resize and setGeometry raise resizeEvent, which calls Relayout
    // again.
    if (relayoutBusy_) return;
    relayoutBusy_ = true;
    // Without AutoSize, the caption is never rotated and the widget size is left as it is.
    if (!autoSize_) {
        rotated_ = false;
    } else {
        // An error while measuring is skipped, and the previous caption size is then used.
        platform::runSkippingError([&] {
            const int depth = shadowDepth(textShadowDepth_, font().pointSizeF());
            const QSize caption = anilabel::captionSize(caption_, font(), textShadow_, depth);
            captionWidth_ = caption.width();
            captionHeight_ = caption.height();
        });
        // An angle that does not convert to a Long (a stored NaN) leaves the caption straight.
        rotated_ = false;
        platform::runSkippingError([&] {
            if (isTurned(rotationAngle_)) {
                box_ = turnedBox(rotationAngle_, captionWidth_, captionHeight_);
                rotated_ = true;
            }
        });
        QSize wanted = rotated_ ? QSize(box_.width, box_.height) : QSize(captionWidth_, captionHeight_);
        // A single border adds one pixel on each side, and the result is capped at Qt's widget
        // size limit.
        if (fwBorderStyle_ == zphFixedSingle) wanted += QSize(2, 2);
        wanted = wanted.boundedTo(QSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
        // Right and centred captions keep their right edge or centre in place.
        const QRect g = geometry();
        // For example, with x 100, width 80 and a wanted width of 50: right alignment moves x to
        // 130, so the right edge stays at 180, and centre alignment moves x to roundEven(140 - 25)
        // = 115.
        if (alignment_ == 1) {
            setGeometry(g.x() + g.width() - wanted.width(), g.y(), wanted.width(), wanted.height());
        } else if (alignment_ == 2) {
            const double centre = g.x() + g.width() / 2.0;
            setGeometry(roundEven(centre - wanted.width() / 2.0), g.y(), wanted.width(), wanted.height());
        } else {
            resize(wanted);
        }
    }
    // The mask and the picture both depend on the new size, so both are redone.
    painter_.markMaskDirty();
    RedrawFull();
    relayoutBusy_ = false;
}

// Drawing is deferred: the picture is only marked stale here, and picture() composes it again when
// painting next reads it.
void ZPAniLabel::RedrawFull() {
    pictureStale_ = true;
    update();
}

const QImage& ZPAniLabel::picture() const {
    // Composing changes only the picture and the painter's caches, never what it shows.
    if (pictureStale_) const_cast<ZPAniLabel*>(this)->composePicture();
    return picture_;
}

// Copies the label's state into a Face for the painter, using the shown colours rather than the
// base ones. An image is passed only while animating with a valid current index. If the painter
// fails, the previous picture stays but is still marked fresh.
void ZPAniLabel::composePicture() {
    Face face;
    face.caption = caption_;
    face.font = font();
    face.underlineNow = activeUnderline_ && hovering_;
    face.autoSize = autoSize_;
    face.turned = rotated_;
    face.angle = rotationAngle_;
    face.box = box_;
    face.size = rotated_ ? QSize(box_.width, box_.height) : innerSize();
    face.foreNow = OleColor(fwFore_);
    face.backNow = OleColor(fwBack_);
    face.enabled = fwEnabled_;
    face.colorDisabled = OleColor(colorDisabled_);
    face.colorHighlight = OleColor(colorHighlight_);
    face.colorShadow = OleColor(colorShadow_);
    face.shadowNow = OleColor(shadowColorNow_);
    face.textShadow = textShadow_;
    platform::runSkippingError([&] { face.depth = shadowDepth(textShadowDepth_, font().pointSizeF()); });
    face.alignment = alignment_;
    face.rightToLeft = rightToLeft_;
    face.transparent = fwBackStyle_ == zphTransparent;
    face.animate = animate_;
    face.stretch = stretchImages_;
    if (animate_ && currentImage_ >= 1 && currentImage_ <= images_->Count()) {
        if (ImageInstancePtr image = images_->image(currentImage_)) face.image = image->Image();
    }
    face.imageSize = QSize(imageWidth_, imageHeight_);
    platform::runSkippingError([&] { picture_ = painter_.paint(face, rgbOf); });
    pictureStale_ = false;
}

// A single border is a one-pixel black rectangle, and the picture is drawn one pixel in from it.
void ZPAniLabel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    int inset = 0;
    if (fwBorderStyle_ == zphFixedSingle) {
        p.setPen(Qt::black);
        p.drawRect(rect().adjusted(0, 0, -1, -1));
        inset = 1;
    }
    p.drawImage(QPoint(inset, inset), picture());
}

// Each resize lays out again; under AutoSize the busy guard stops the resize Relayout itself makes
// from looping.
void ZPAniLabel::resizeEvent(QResizeEvent*) {
    Relayout();
}

// ---- effects ----

void ZPAniLabel::timerFlashPulse_Timer() {
    // The pulse is advanced before the busy guard, so a tick that arrives during a running one
    // still moves the position.
    if (InDesignMode()) return;
    if (pulse_.direction == 0) pulse_.direction = 1;
    const bool pulsing = forePulsing_ || backPulsing_;
    const bool flashing = foreFlashing_ || backFlashing_;
    if (!fwEnabled_ || !(pulsing || flashing)) return;
    // Late ticks are added so the pulse keeps time; 2 late ticks advance it by 3 steps.
    const qint32 late = timerFlashPulse_->LateTicks() + 1;
    pulse_.advance(late, pulseSteps_, pulsing);
    if (flashPulseBusy_) return;
    flashPulseBusy_ = true;

    const ColourPair pair = effectColours(hovering_, useColorAlternate_, OleColor(foreColor_),
                                          OleColor(colorHover_), OleColor(colorAlternate_));
    // The colour table is rebuilt only when it is dirty and pulsing is on. The dirty flag is
    // cleared either way.
    if (tableDirty_) {
        if (pulsing)
            colorTable_ = buildColorTable(pair.f, pair.a, OleColor(backColor_), OleColor(colorTextShadow_),
                                          pulseSteps_, useColorAlternate_, rgbOf);
        tableDirty_ = false;
    }
    bool ran = false;
    if (pulsing) {
        const int pos = pulse_.position;
        // Pulse positions are 1-based into the colour table, and a position outside it leaves the
        // colours unchanged.
        if (pos >= 1 && pos <= colorTable_.size()) {
            const PulseRow& row = colorTable_[pos - 1];
            if (backPulsing_) fwBack_ = OleColour(row.back);
            if (forePulsing_) {
                fwFore_ = OleColour(row.fore);
                shadowColorNow_ = OleColour(row.shadow);
            }
        }
        emit PulseNow(fwBack_, fwFore_);
        ran = true;
    }
    // Flash colours change only on the tick where the flash phase flips, not on every tick.
    if (pulse_.flashChanged && flashing) {
        const FlashSet set = flashSet(pulse_.flashPhase, useColorAlternate_, pair.f, pair.a,
                                      OleColor(backColor_), OleColor(foreColor_), OleColor(colorTextShadow_));
        if (backFlashing_) fwBack_ = OleColour(set.back);
        if (foreFlashing_) {
            fwFore_ = OleColour(set.fore);
            shadowColorNow_ = OleColour(set.shadow);
        }
        emit FlashNow(fwBack_, fwFore_);
        ran = true;
    }
    if (ran) RedrawFull();
    flashPulseBusy_ = false;
}

void ZPAniLabel::AniTimer_Timer() {
    // In design mode, or with a single image, nothing cycles and the timer stops.
    if (InDesignMode() || images_->Count() == 1) {
        AniTimer_->setEnabled(false);
        return;
    }
    if (aniTimerBusy_) return;
    aniTimerBusy_ = true;
    // The timer is stopped during the step and then re-armed with the next image's own wait, so
    // each image keeps its own duration.
    AniTimer_->setEnabled(false);
    AniTimer_->setInterval(0);
    ++currentImage_;
    // Wraps after the last image; with 3 images, image 3 is followed by image 1. Image size is
    // taken again only when not stretching.
    if (currentImage_ > images_->Count()) currentImage_ = 1;
    if (!stretchImages_) takeImageSize();
    RedrawFull();
    if (images_->Count() >= 2) {
        if (ImageInstancePtr image = images_->image(currentImage_)) {
            AniTimer_->setInterval(image->ImageWait());
            if (InUserMode()) AniTimer_->setEnabled(true);
        }
    }
    aniTimerBusy_ = false;
}

void ZPAniLabel::hoverMove(int Button, int Shift, float X, float Y) {
    // A held button is reported as 0 unless the press began on this label.
    if (Button > 0 && !pressedHere_) Button = 0;
    // The first move over the label in user mode starts the leave poll and emits MouseEnter. With
    // a fore effect running, hovering only marks the table dirty, so the next tick picks the hover
    // colours. While animating it only redraws. Otherwise the hover colour is shown. MouseMove is
    // emitted in every case, design mode included.
    if (InUserMode() && zglobals::MouseTools::IsMouseOver(this)) {
        if (!HoverTest_.isActive()) {
            HoverTest_.start();
            emit MouseEnter();
        }
        if (foreFlashing_ || forePulsing_) {
            if (!hovering_) {
                tableDirty_ = hovering_ = true;
                painter_.markMaskDirty();
            }
        } else if (animate_) {
            if (!hovering_) {
                hovering_ = true;
                painter_.markMaskDirty();
                RedrawFull();
            }
        } else if (!hovering_) {
            setShownFore(colorHover_);
            hovering_ = true;
            painter_.markMaskDirty();
            RedrawFull();
        }
    }
    emit MouseMove(Button, Shift, X, Y);
}

void ZPAniLabel::HoverTest_Timer() {
    // Polls every millisecond while the mouse stays over the label. On leaving, the fore colour is
    // restored, unless a fore effect will rebuild it on its next tick or animation is showing
    // images, and MouseLeave is emitted.
    if (zglobals::MouseTools::IsMouseOver(this)) return;
    HoverTest_.stop();
    hovering_ = false;
    painter_.markMaskDirty();
    if (foreFlashing_ || forePulsing_) {
        tableDirty_ = true;
    } else if (!animate_) {
        setShownFore(foreColor_);
        RedrawFull();
    }
    emit MouseLeave();
}

// ---- mouse ----

void ZPAniLabel::mousePressEvent(QMouseEvent* event) {
    // A press here allows the matching release through and clears the double-click mark.
    pressedHere_ = true;
    afterDoubleClick_ = false;
    emit MouseDown(vbButtons(event->button()), vbShift(event->modifiers()), float(event->position().x()),
                   float(event->position().y()));
}

void ZPAniLabel::mouseReleaseEvent(QMouseEvent* event) {
    // Releases whose press began elsewhere are ignored.
    if (!pressedHere_) return;
    pressedHere_ = false;
    emit MouseUp(vbButtons(event->button()), vbShift(event->modifiers()), float(event->position().x()),
                 float(event->position().y()));
    // A click is the left button's; the release that ends a double click is none.
    if (event->button() == Qt::LeftButton && !afterDoubleClick_ &&
        rect().contains(event->position().toPoint()))
        emit Click();
}

void ZPAniLabel::mouseDoubleClickEvent(QMouseEvent* event) {
    // Marks the press so the release that follows still emits MouseUp but not Click.
    pressedHere_ = true;
    afterDoubleClick_ = true;
    emit DblClick();
    Q_UNUSED(event);
}

void ZPAniLabel::mouseMoveEvent(QMouseEvent* event) {
    // Uses buttons(), every button held, since a move event carries no single changed button.
    hoverMove(vbButtons(event->buttons()), vbShift(event->modifiers()), float(event->position().x()),
              float(event->position().y()));
}

} // namespace anilabel
