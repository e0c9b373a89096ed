/*
 * A control that attaches a TrackingObject delegate to one target window and re-emits each message
 * the delegate reports as IncomingMessage. The target is picked by a form object's name through
 * LookUpHookTarget, by the hook's parent widget, or by a raw handle. Every change of target
 * releases the old one first. Actual hooking calls are made only in user mode with enabled_ set.
 * Properties are defined once in table(), restored by ReadProperties, and written back through the
 * table's getters. Refusals are raised as control errors at run time and shown as message boxes in
 * design mode.
 */
#include "container/zp_internal_hook.h"

#include "container/container_types.h"

#include "platform/controlhost/control_error.h"
#include "platform/controlhost/handle_table.h"
#include "platform/controlhost/message_service.h"
#include "platform/controlhost/ole_colour.h"
#include "platform/runtime/error_trap.h"

#include <QLabel>
#include <QPushButton>

namespace container {

using platform::PropertyDef;
using platform::PropertyType;

namespace {
// Side of the square hook in twips; the constructor and resizeEvent divide it by twips per pixel
// to keep a fixed pixel size.
constexpr int kHookSizeTwips = 480;
// Separates the lines of the error text built by textA.
const char kCR = '\r';

} // namespace

// A null value stays null, and a value already at or over length is returned untruncated.
// Otherwise zeros are prepended: "1A2B" with 8 gives "00001A2B".
QString PadHex(const QString& value, int length) {
    if (value.isNull()) return QString();
    if (value.size() >= length) return value;
    return QString(length - value.size(), QLatin1Char('0')) + value;
}

ZPInternalHook::ZPInternalHook(QWidget* parent) : platform::UserControl(parent) {
    // The delegate is held by a shared pointer and exposed through trackingObject().
    delegate_ = std::make_shared<TrackingObject>();
    delegate_->UseNewValues = false;
    // The button's window handle becomes delegate_->hWnd, the delegate's own window for
    // DoHookControl.
    hWndProvider_ = new QPushButton(QStringLiteral("hWnd"), this);
    hWndProvider_->setObjectName(QStringLiteral("hWndProvider"));
    hWndProvider_->setFocusPolicy(Qt::NoFocus);
    // Target messages reach onMessage; the delegate's destroy notice is re-emitted as
    // SubclassedObjectDestroyed.
    connect(delegate_.get(), &TrackingObject::wndMessage, this, &ZPInternalHook::onMessage);
    connect(delegate_.get(), &TrackingObject::windowBeingDestroyed, this,
            [this] { emit SubclassedObjectDestroyed(); });
    resize(kHookSizeTwips / platform::kTwipsPerPixel, kHookSizeTwips / platform::kTwipsPerPixel);
}

ZPInternalHook::~ZPInternalHook() {
    platform::runSkippingError([&] { delegate_->DoUnhook(); });
    platform::runSkippingError([&] { delegate_->DoUnhookControl(); });
    // Disconnecting stops a delegate still held elsewhere from calling back into this destroyed
    // object.
    disconnect(delegate_.get(), nullptr, this, nullptr);
}

const platform::PropertyTable& ZPInternalHook::table() {
    // Built on the first call and kept as a function-local static. Each def sets name and key
    // alike, type and stored type alike, and a getter that casts the QObject back to
    // ZPInternalHook.
    static const platform::PropertyTable t = [] {
        auto def = [](const char* name, PropertyType type, QVariant value, auto g) {
            PropertyDef d;
            d.name = d.key = QString::fromLatin1(name);
            d.type = d.storedType = type;
            d.defaultValue = platform::constant(value);
            d.get = [g](const QObject& o) {
                return QVariant::fromValue(g(static_cast<const ZPInternalHook&>(o)));
            };
            return d;
        };
        // Written in this order; read in the order PreviewMessages, Enabled,
        // SublassCurrentContainer, ObjectToSubclass, SubclasshWnd, SafetyMode.
        QList<PropertyDef> defs;
        defs << def("PreviewMessages", PropertyType::Boolean, false,
                    [](const ZPInternalHook& h) { return h.PreviewMessages(); });
        defs << def("Enabled", PropertyType::Boolean, true,
                    [](const ZPInternalHook& h) { return h.enabled_; });
        defs << def("ObjectToSubclass", PropertyType::String, QString(),
                    [](const ZPInternalHook& h) { return h.objectToSubclass_; });
        defs << def("SublassCurrentContainer", PropertyType::Boolean, false,
                    [](const ZPInternalHook& h) { return h.sublassCurrentContainer_; });
        defs << def("SubclasshWnd", PropertyType::Long, 0,
                    [](const ZPInternalHook& h) { return h.subclasshWnd_; });
        defs << def("SafetyMode", PropertyType::Boolean, false,
                    [](const ZPInternalHook& h) { return h.SafetyMode(); });
        // The member descriptions a designer shows, as they stand.
        platform::defNamed(defs, QStringLiteral("PreviewMessages")).description = QStringLiteral(
            "When 'True', the user gets the message event before the real destination Window, allowing user "
            "modification.  When 'False', the real destination Window gets the message first.  Not Available "
            "when SafetyMode = 'True'.");
        platform::defNamed(defs, QStringLiteral("SublassCurrentContainer")).description = QStringLiteral(
            "IMPORTANT: Overrides 'ObjectToSubclass' property, and enforces that the container of the "
            "ZPMessageHook is always used for subclassing.  This also persists 'ObjectToSubclass' to "
            "nothing.");
        platform::defNamed(defs, QStringLiteral("SubclasshWnd")).description = QStringLiteral(
            "Returns/sets the subclassing target by Window Handle (hWnd).  Available at Runtime Only.  USE "
            "WITH CAUTION.");
        platform::defNamed(defs, QStringLiteral("SafetyMode")).description = QStringLiteral(
            "Returns/sets whether or not to operate in an explicitly safe way.  When 'True', messages are "
            "protected from modification, target processes its own messages immediately, & messages skipped "
            "if another is being processed, eliminating recursive handling.");
        // Documentation entries for two members that are not stored as properties.
        const QList<platform::MemberInfo> members{
            {QStringLiteral("MessageTranslation"),
             QStringLiteral("Translates Messages into Mnemonic (Human Readable) strings.")},
            {QStringLiteral("UseNewValues"),
             QStringLiteral(
                 "When PreviewMessages is 'True', then when this property is set 'True', the message "
                 "is modified before it is sent to the real destination Window.")}};
        return platform::PropertyTable(defs, QStringLiteral("Windows Message Interceptor ActiveX Object."),
                                       members);
    }();
    return t;
}

platform::AmbientProperties ZPInternalHook::hostAmbient() const {
    // A hook embedded in another user control has no site of its own. It takes the ambient of the
    // nearest UserControl ancestor, so its design and user mode follow that control.
    if (site()) return ambient();
    for (QWidget* p = parentWidget(); p; p = p->parentWidget())
        if (auto* uc = qobject_cast<platform::UserControl*>(p)) return uc->ambient();
    return ambient();
}

QString ZPInternalHook::displayName() const {
    if (site()) return ambient().displayName;
    return objectName();
}

void ZPInternalHook::InitProperties() {
    delegate_->PreviewMessages = false;
    enabled_ = true;
    // Only a newly created instance has this set. A hook restored by ReadProperties keeps the
    // default false and does not retarget itself on first show.
    firstShowPending_ = true;
    sublassCurrentContainer_ = false;
    subclasshWnd_ = 0;
    delegate_->SafetyMode = false;
    delegate_->hWnd = platform::handleOf(hWndProvider_);
    if (InUserMode() && enabled_) delegate_->DoHookControl();
}

void ZPInternalHook::ReadProperties(const platform::PropertyBag& bag) {
    // While set, deliverError raises nothing, and releaseTarget in design mode unhooks everything.
    readingProperties_ = true;
    auto read = [&](const char* key, PropertyType type, const QVariant& def, auto apply) {
        platform::runSkippingError([&] {
            const std::optional<QVariant> v =
                platform::convertValue(bag.read(QString::fromLatin1(key), def), type);
            // A value that fails conversion leaves its field at its previous content. The other
            // properties are still read.
            if (v) apply(*v);
        });
    };
    read("PreviewMessages", PropertyType::Boolean, false,
         [&](const QVariant& v) { delegate_->PreviewMessages = v.toBool(); });
    read("Enabled", PropertyType::Boolean, true, [&](const QVariant& v) { enabled_ = v.toBool(); });
    read("SublassCurrentContainer", PropertyType::Boolean, false,
         [&](const QVariant& v) { sublassCurrentContainer_ = v.toBool(); });
    read("ObjectToSubclass", PropertyType::String, QString(),
         [&](const QVariant& v) { objectToSubclass_ = v.toString(); });
    read("SubclasshWnd", PropertyType::Long, 0, [&](const QVariant& v) { subclasshWnd_ = v.toInt(); });
    read("SafetyMode", PropertyType::Boolean, false,
         [&](const QVariant& v) { delegate_->SafetyMode = v.toBool(); });
    // The delegate's own window is hooked before the target, and only in user mode.
    delegate_->hWnd = platform::handleOf(hWndProvider_);
    delegate_->ControlName = displayName();
    if (InUserMode() && enabled_) platform::runSkippingError([&] { delegate_->DoHookControl(); });
    // The container flag, read earlier, takes precedence over the stored object name.
    platform::runSkippingError([&] {
        if (sublassCurrentContainer_)
            HookContainer();
        else
            HookNamedObject();
    });
    readingProperties_ = false;
}

void ZPInternalHook::WriteProperties(platform::PropertyBag& bag) const {
    // The values come from the table's getters, so Enabled and SubclasshWnd are written from
    // enabled_ and subclasshWnd_.
    saveProperties(table(), *this, bag, ambient());
}

void ZPInternalHook::AmbientChanged(const QString& name) {
    if (name == QLatin1String("UIDead")) {
        // The cached flag makes onMessage drop every message while it is set.
        ambientUIDead_ = property("UIDead").toBool();
    } else if (name == QLatin1String("DisplayName")) {
        delegate_->ControlName = displayName();
    }
}

void ZPInternalHook::onMessage(qint32 uMsg, qint32 wParam, qint32 lParam, bool& received) {
    // received is set before the UIDead check, so it is true even when the message is dropped.
    received = true;
    if (ambientUIDead_) return;
    try {
        emit IncomingMessage(uMsg, wParam, lParam);
    } catch (const std::exception&) {
        // Errors of the host's handler are ignored.
    }
}

// ---- Targets. ----

QString ZPInternalHook::objectDisplayName(const QWidget* w) {
    // The host's names already carry an array element's index, "Name(2)".
    if (const platform::ControlSite* s = platform::ControlSite::find(w)) return s->Name();
    // Widgets without a host site are named by their objectName.
    return w->objectName();
}

QList<QWidget*> ZPInternalHook::formObjects() const {
    QList<QWidget*> list;
    QWidget* form = window();
    if (!form) return list;
    // The top-level window comes first, then every named descendant. Unnamed widgets and names
    // starting with "qt_" are skipped.
    list << form;
    for (QWidget* w : form->findChildren<QWidget*>())
        if (!w->objectName().isEmpty() && !w->objectName().startsWith(QLatin1String("qt_"))) list << w;
    return list;
}

// Returns 0 when the named object is free and fills handle; 1 when no object has that name; 2 for
// another hook; 3 for a label. It returns 4 when another hook on the form or any tracking entry
// already uses the handle, with hookedBy naming the holder. The first object with a matching name
// wins.
int ZPInternalHook::LookUpHookTarget(const QString& name, qint32& handle, QString& hookedBy) const {
    hookedBy.clear();
    QWidget* found = nullptr;
    for (QWidget* w : formObjects())
        if (objectDisplayName(w) == name) {
            found = w;
            break;
        }
    if (!found) return 1;
    if (qobject_cast<ZPInternalHook*>(found)) return 2;
    // Labels draw on their container and have no window of their own.
    if (qobject_cast<QLabel*>(found)) return 3;
    handle = platform::handleOf(found);
    for (QWidget* w : formObjects())
        if (auto* h = qobject_cast<ZPInternalHook*>(w); h && h->WndToHook() == handle) {
            hookedBy = objectDisplayName(h);
            return 4;
        }
    for (const TrackingPtr& t : subclassing::targetEntries())
        if (t->WndToHook == handle) {
            hookedBy = t->ControlName;
            return 4;
        }
    return 0;
}

QString ZPInternalHook::textA(const QString& name) const {
    const QString me = objectDisplayName(this);
    return QStringLiteral("'") + name +
           QStringLiteral("' is not a valid object to subclass.  Valid objects are: ") + kCR + kCR +
           QStringLiteral("- ") + me + QStringLiteral("'s Container   -OR-") + kCR +
           QStringLiteral(
               "- All other objects that have a 'hWnd' property, and exist on the same Form as '") +
           me + QStringLiteral("'.");
}

// Relies on textA's exact wording; if that text changes, the replace finds nothing and textB
// equals textA.
QString ZPInternalHook::textB(const QString& name) const {
    QString a = textA(name);
    return a.replace(
        QStringLiteral("' is not a valid object to subclass.  Valid objects are: "),
        QStringLiteral("' does not exist or is not a valid object to subclass.  Valid objects are: "));
}

QString ZPInternalHook::textC(const QString& name, const QString& hookedBy) const {
    return QStringLiteral("'") + hookedBy +
           QStringLiteral("', also an ZPInternalHook control, is already set to subclass '") + name +
           QStringLiteral("'.");
}

// The cast to quint32 prints a negative handle as its 32-bit pattern. The digits are upper-cased
// and padded, so 0x1a2b shows as "hWnd 0x00001A2B".
QString ZPInternalHook::textD(qint32 handle, const QString& controlName) const {
    return QStringLiteral("'") + controlName +
           QStringLiteral("', also an ZPInternalHook control, is already set to subclass 'hWnd 0x") +
           PadHex(QString::number(quint32(handle), 16).toUpper(), 8) + QStringLiteral("'.");
}

void ZPInternalHook::deliverError(int number, const QString& source, const QString& text, bool plainBox) {
    // The error is raised only in user mode outside property reading. The message box is shown in
    // every case: bare when plainBox is set, else with a caption.
    if (InUserMode() && !readingProperties_) platform::raiseControlError(number, text, source);
    if (plainBox)
        platform::controlMessage(text, 0, QString());
    else
        platform::controlMessage(text, 64, QStringLiteral("ZephraMessageHook Error"));
}

bool ZPInternalHook::releaseTarget() {
    // Without the host's ambient, or while a designed form loads, both windows go.
    if (!AmbientAvailable() || (InDesignMode() && readingProperties_)) {
        delegate_->DoUnhook();
        delegate_->DoUnhookControl();
        return false;
    }
    if (delegate_->HookActive) delegate_->DoUnhook();
    // Zeroing the handle leaves no target in place until a new one is chosen.
    delegate_->WndToHook = 0;
    return true;
}

void ZPInternalHook::HookNamedObject() {
    if (objectToSubclass_.isEmpty() || !releaseTarget()) return;
    const QString name = objectToSubclass_;
    // The name is cleared first and restored only on code 0 or when the holder is this hook, so a
    // failed lookup leaves ObjectToSubclass empty.
    objectToSubclass_.clear();
    qint32 handle = 0;
    QString hookedBy;
    switch (LookUpHookTarget(name, handle, hookedBy)) {
    case 0:
        objectToSubclass_ = name;
        delegate_->WndToHook = handle;
        if (InUserMode() && enabled_) delegate_->DoHook();
        break;
    case 1:
    case 3:
        deliverError(30010, QStringLiteral("ZPInternalHook.ObjectToSubclass"), textA(name));
        break;
    case 2:
        deliverError(
            30011, QStringLiteral("ZPInternalHook.ObjectToSubclass"),
            QStringLiteral("An ZPInternalHook control may not subclass any other ZPInternalHook control, "
                           "including itself."));
        break;
    case 4:
        // When the recorded holder is this hook, name and handle are kept and announced, with no
        // DoHook call.
        if (hookedBy == objectDisplayName(this)) {
            objectToSubclass_ = name;
            delegate_->WndToHook = handle;
            PropertyChanged(QStringLiteral("ObjectToSubclass"));
        } else {
            deliverError(30013, QStringLiteral("ZPInternalHook.ObjectToSubclass"), textC(name, hookedBy));
        }
        break;
    }
}

void ZPInternalHook::HookContainer() {
    if (!releaseTarget()) return;
    QWidget* parent = parentWidget();
    if (!parent) {
        deliverError(
            30014, QStringLiteral("ZPInteralHook.SubclassCurrentContainer"),
            QStringLiteral("'") + objectDisplayName(this) +
                QStringLiteral("' cannot subclass its container, because the container does not expose "
                               "its window handle with an 'hWnd' property."));
        return;
    }
    const qint32 handle = platform::handleOf(parent);
    // Refused with a bare message box if any tracking entry already holds the parent's handle.
    for (const TrackingPtr& t : subclassing::targetEntries())
        if (t->WndToHook == handle) {
            deliverError(30013, QStringLiteral("ZephraMessageHook.SubclasshWnd"),
                         textD(handle, t->ControlName), true);
            return;
        }
    delegate_->WndToHook = handle;
    if (InUserMode() && enabled_) delegate_->DoHook();
}

// ---- Members. ----

void ZPInternalHook::setEnabledProperty(bool value) {
    enabled_ = value;
    // Enabling retargets through the usual path only when a handle is set and no hook is active.
    // Disabling unhooks but keeps WndToHook.
    if (value && delegate_->WndToHook != 0 && !delegate_->HookActive) {
        if (sublassCurrentContainer_)
            HookContainer();
        else
            HookNamedObject();
    } else if (!value && delegate_->HookActive) {
        delegate_->DoUnhook();
    }
    PropertyChanged(QStringLiteral("Enabled"));
}

void ZPInternalHook::setNewLParameter(qint32 value) {
    // Outside user mode these replacement values are ignored.
    if (InUserMode()) delegate_->NewLParameter = value;
}
void ZPInternalHook::setNewMessage(qint32 value) {
    if (InUserMode()) delegate_->NewMessage = value;
}
void ZPInternalHook::setNewWParameter(qint32 value) {
    if (InUserMode()) delegate_->NewWParameter = value;
}
void ZPInternalHook::setUseNewValues(bool value) {
    if (InUserMode()) delegate_->UseNewValues = value;
}

void ZPInternalHook::setPreviewMessages(bool value) {
    // SafetyMode blocks any change, and an unchanged value raises no change notice.
    if (delegate_->SafetyMode || value == delegate_->PreviewMessages) return;
    delegate_->PreviewMessages = value;
    PropertyChanged(QStringLiteral("PreviewMessages"));
}

QStringList ZPInternalHook::zzzAvailableObjects() {
    availableObjects_.clear();
    for (QWidget* w : formObjects())
        if (!qobject_cast<ZPInternalHook*>(w)) availableObjects_ << objectDisplayName(w);
    return availableObjects_;
}

void ZPInternalHook::setObjectToSubclass(const QString& value) {
    // While the container is the target, named objects are ignored.
    if (value == objectToSubclass_ || sublassCurrentContainer_) return;
    if (value.isEmpty()) {
        // Clearing the name drops any hook and the handle. The change is announced without a
        // lookup.
        if (delegate_->HookActive) delegate_->DoUnhook();
        objectToSubclass_.clear();
        delegate_->WndToHook = 0;
        PropertyChanged(QStringLiteral("ObjectToSubclass"));
        return;
    }
    qint32 handle = 0;
    QString hookedBy;
    const QString source = QStringLiteral("ZPInternalHook.ObjectToSubclass");
    auto refuse = [&](int number, const QString& text) {
        // Design mode shows a message box; user mode raises the error with this source.
        if (InDesignMode())
            platform::controlMessage(text, 64, QStringLiteral("ZephraMessageHook Error"));
        else
            platform::raiseControlError(number, text, source);
    };
    switch (LookUpHookTarget(value, handle, hookedBy)) {
    case 0:
        // The current hook is removed before the new handle is hooked.
        if (delegate_->HookActive) delegate_->DoUnhook();
        objectToSubclass_ = value;
        delegate_->WndToHook = handle;
        if (InUserMode() && enabled_) delegate_->DoHook();
        PropertyChanged(QStringLiteral("ObjectToSubclass"));
        break;
    case 2:
        refuse(30011,
               QStringLiteral("An ZPInternalHook control may not subclass any other ZPInternalHook control, "
                              "including itself."));
        break;
    case 4:
        if (hookedBy == objectDisplayName(this)) {
            // Its own target already: nothing else is installed.
            objectToSubclass_ = value;
            if (!delegate_->HookActive) delegate_->WndToHook = handle;
            PropertyChanged(QStringLiteral("ObjectToSubclass"));
        } else {
            refuse(30013, textC(value, hookedBy));
        }
        break;
    default:
        // Codes 1 and 3 land here with the "does not exist" wording.
        refuse(30010, textB(value));
        break;
    }
}

void ZPInternalHook::setSublassCurrentContainer(bool value) {
    if (value == sublassCurrentContainer_) return;
    sublassCurrentContainer_ = value;
    // Both the flag change and the cleared name are announced. HookContainer then runs whichever
    // way the flag moved.
    PropertyChanged(QStringLiteral("SublassCurrentContainer"));
    objectToSubclass_.clear();
    PropertyChanged(QStringLiteral("ObjectToSubclass"));
    HookContainer();
}

void ZPInternalHook::setSubclasshWnd(qint32 value) {
    // Outside user mode this raises the set-at-run-time error.
    if (!InUserMode()) platform::raise(platform::kErrSetOnlyAtRunTime);
    if (value == delegate_->WndToHook) return;
    // The old target is released and the name cleared before the duplicate check below.
    if (delegate_->HookActive) delegate_->DoUnhook();
    objectToSubclass_.clear();
    delegate_->WndToHook = 0;
    if (value != 0)
        for (const TrackingPtr& t : subclassing::targetEntries())
            if (t->WndToHook == value)
                platform::raiseControlError(30013, textD(value, t->ControlName),
                                            QStringLiteral("ZephraMessageHook.SubclasshWnd"));
    subclasshWnd_ = value;
    // A value of 0 only detaches and leaves WndToHook at 0.
    if (value != 0) {
        delegate_->WndToHook = value;
        if (InUserMode() && enabled_) delegate_->DoHook();
    }
    PropertyChanged(QStringLiteral("SubclasshWnd"));
    PropertyChanged(QStringLiteral("ObjectToSubclass"));
}

void ZPInternalHook::setSafetyMode(bool value) {
    delegate_->SafetyMode = value;
    // Turning SafetyMode on forces PreviewMessages off and announces it. Turning it off leaves
    // PreviewMessages unchanged.
    if (delegate_->SafetyMode) {
        if (delegate_->PreviewMessages) delegate_->PreviewMessages = false;
        PropertyChanged(QStringLiteral("PreviewMessages"));
    }
    PropertyChanged(QStringLiteral("SafetyMode"));
}

QString ZPInternalHook::ParentObjectName() const {
    QWidget* parent = parentWidget();
    if (!parent) return QString();
    for (QWidget* w : formObjects())
        if (w == parent) {
            QString name = objectDisplayName(w);
            const int paren = name.indexOf(QLatin1Char('('));
            // Cuts an array index: "Frame1(2)" becomes "Frame1". A name starting with "(" is kept
            // whole.
            if (paren > 0) name.truncate(paren);
            return name;
        }
    return QString();
}

void ZPInternalHook::showEvent(QShowEvent* event) {
    platform::UserControl::showEvent(event);
    // Runs once, for instances set up by InitProperties.
    if (!firstShowPending_) return;
    firstShowPending_ = false;
    platform::runSkippingError([&] {
        QString name = ParentObjectName();
        // When the parent is not among the form objects, the top-level window's name is used
        // instead.
        if (name.isEmpty() && window()) name = objectDisplayName(window());
        objectToSubclass_ = name;
        HookNamedObject();
        PropertyChanged(QStringLiteral("ObjectToSubclass"));
    });
}

void ZPInternalHook::resizeEvent(QResizeEvent* event) {
    platform::UserControl::resizeEvent(event);
    const int side = kHookSizeTwips / platform::kTwipsPerPixel;
    // Forces the fixed square. The resize triggers another resizeEvent, which finds the right size
    // and stops.
    if (width() != side || height() != side) resize(side, side);
}

} // namespace container
