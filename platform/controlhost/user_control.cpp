/*
 * Keeps one process-wide ambient for controls without a site, routes UserControl's initialise,
 * read and write calls to the property model with the right ambient, and implements the site a
 * host attaches to a widget. The site is a child QObject found again by its object name, so there
 * is one per widget and it is deleted with it. Extender positions are given in twips and kept as
 * the widget's pixel geometry; a docked site watches its parent's resizes and re-docks after every
 * move.
 */
#include "platform/controlhost/user_control.h"

#include "platform/controlhost/ole_colour.h"

#include <QApplication>
#include <QEvent>

namespace platform {

namespace {

AmbientProperties& sitelessAmbient() {
    // Made on first use, taking the application font at that moment.
    static AmbientProperties ambient = [] {
        AmbientProperties a;
        a.font = QApplication::font();
        return a;
    }();
    return ambient;
}

const char* const kSiteName = "platform_controlsite";

} // namespace

AmbientProperties defaultAmbient() {
    // A copy; only setDefaultAmbient changes the default.
    return sitelessAmbient();
}
void setDefaultAmbient(const AmbientProperties& ambient) {
    sitelessAmbient() = ambient;
}

// The whole ambient is saved and restored, so setDefaultAmbient calls made inside the scope are
// undone too.
ScopedDesignMode::ScopedDesignMode() : previous_(sitelessAmbient()) {
    sitelessAmbient().userMode = false;
}
ScopedDesignMode::~ScopedDesignMode() {
    sitelessAmbient() = previous_;
}

UserControl::UserControl(QWidget* parent) : QWidget(parent) {}

void UserControl::InitProperties() {
    applyDefaults(propertyTable(), *this, ambient());
}

void UserControl::ReadProperties(const PropertyBag& bag) {
    applyProperties(propertyTable(), *this, loadProperties(propertyTable(), bag, ambient()));
}

void UserControl::WriteProperties(PropertyBag& bag) const {
    saveProperties(propertyTable(), *this, bag, ambient());
}

AmbientProperties UserControl::ambient() const {
    if (const ControlSite* s = ControlSite::find(this)) return s->ambient();
    AmbientProperties a = defaultAmbient();
    // Without a site an empty display name falls back to the widget's object name.
    if (a.displayName.isEmpty()) a.displayName = objectName();
    return a;
}

ControlSite* UserControl::site() const {
    return ControlSite::find(this);
}

void UserControl::PropertyChanged(const QString& name) {
    // A set, so a property reported twice is listed once until clearChanged(); the signal is
    // emitted every time.
    changed_.insert(name);
    emit propertyChanged(name);
}

// The widget as parent makes the site live and die with it; the fixed object name is what find()
// looks for.
ControlSite::ControlSite(QWidget* control) : QObject(control), control_(control) {
    setObjectName(QString::fromLatin1(kSiteName));
    ambient_ = defaultAmbient();
    ambient_.displayName = control->objectName();
}

ControlSite* ControlSite::attach(QWidget* control) {
    if (!control) return nullptr;
    if (ControlSite* s = find(control)) return s;
    return new ControlSite(control);
}

ControlSite* ControlSite::find(const QWidget* control) {
    if (!control) return nullptr;
    // Only direct children count, so a site on a child widget is not the parent's.
    return control->findChild<ControlSite*>(QString::fromLatin1(kSiteName), Qt::FindDirectChildrenOnly);
}

void ControlSite::notify(const QString& name) {
    // Only a UserControl is told; other widgets keep the new ambient without notice.
    if (auto* uc = qobject_cast<UserControl*>(control_)) uc->AmbientChanged(name);
}

void ControlSite::setUserMode(bool on) {
    // Unchanged values send no notice; setAmbientFont notifies on every call.
    if (ambient_.userMode == on) return;
    ambient_.userMode = on;
    notify(QStringLiteral("UserMode"));
}

void ControlSite::setDisplayName(const QString& name) {
    if (ambient_.displayName == name) return;
    ambient_.displayName = name;
    notify(QStringLiteral("DisplayName"));
}

void ControlSite::setAmbientFont(const QFont& font) {
    ambient_.font = font;
    notify(QStringLiteral("Font"));
}

QString ControlSite::Name() const {
    return control_->objectName();
}

void ControlSite::setName(const QString& name) {
    // In a control array the index joins the name: "cmd" with index 3 gives "cmd(3)".
    control_->setObjectName(index_ >= 0 ? QStringLiteral("%1(%2)").arg(name).arg(index_) : name);
    setDisplayName(control_->objectName());
}

void ControlSite::setIndex(int index) {
    QString base = control_->objectName();
    const int paren = base.indexOf(QLatin1Char('('));
    // Cuts at the first "(" after the first character, so "cmd(3)" gives back "cmd"; index -1 then
    // leaves plain "cmd".
    if (paren > 0) base.truncate(paren);
    index_ = index;
    setName(base);
}

int ControlSite::Left() const {
    return control_->x() * twipsPerPixelX();
}
int ControlSite::Top() const {
    return control_->y() * twipsPerPixelY();
}
int ControlSite::Width() const {
    return control_->width() * twipsPerPixelX();
}
int ControlSite::Height() const {
    return control_->height() * twipsPerPixelY();
}
void ControlSite::setLeft(int twips) {
    Move(twips, Top());
}
void ControlSite::setTop(int twips) {
    Move(Left(), twips);
}
void ControlSite::setWidth(int twips) {
    Move(Left(), Top(), twips);
}
void ControlSite::setHeight(int twips) {
    Move(Left(), Top(), -1, twips);
}

void ControlSite::Move(int left, int top, int width, int height) {
    // Integer division drops the remainder: at 15 twips per pixel, 100 twips becomes 6 pixels and
    // reads back as 90.
    const int w = width < 0 ? control_->width() : width / twipsPerPixelX();
    const int h = height < 0 ? control_->height() : height / twipsPerPixelY();
    control_->setGeometry(left / twipsPerPixelX(), top / twipsPerPixelY(), w, h);
    // Docking runs last, so a docked control's edge and span override the geometry just set.
    dock();
}

bool ControlSite::Visible() const {
    return !control_->isHidden();
}
void ControlSite::setVisible(bool on) {
    control_->setVisible(on);
}

void ControlSite::setAlign(Align a) {
    align_ = a;
    QWidget* parent = control_->parentWidget();
    // A filter left on the same parent after align becomes None does nothing, since eventFilter
    // compares against watchedParent_.
    if (watchedParent_ && watchedParent_ != parent) watchedParent_->removeEventFilter(this);
    watchedParent_ = nullptr;
    if (a != Align::None && parent) {
        watchedParent_ = parent;
        parent->installEventFilter(this);
    }
    dock();
}

void ControlSite::dock() {
    QWidget* parent = control_->parentWidget();
    if (!parent || align_ == Align::None) return;
    const QRect area = parent->contentsRect();
    QRect r = control_->geometry();
    switch (align_) {
    case Align::Top:
        r = QRect(area.left(), area.top(), area.width(), r.height());
        break;
    case Align::Bottom:
        // QRect's bottom() is inclusive, hence the +1: an area of height 100 at y 0 and a control
        // 20 high give a top of 80.
        r = QRect(area.left(), area.bottom() + 1 - r.height(), area.width(), r.height());
        break;
    case Align::Left:
        r = QRect(area.left(), area.top(), r.width(), area.height());
        break;
    case Align::Right:
        r = QRect(area.right() + 1 - r.width(), area.top(), r.width(), area.height());
        break;
    case Align::None:
        break;
    }
    control_->setGeometry(r);
}

bool ControlSite::eventFilter(QObject* watched, QEvent* event) {
    if (watched == watchedParent_ && event->type() == QEvent::Resize) dock();
    return QObject::eventFilter(watched, event);
}

void ControlSite::ZOrder(int position) {
    // 0 raises; every other value lowers.
    if (position == 0)
        control_->raise();
    else
        control_->lower();
}

} // namespace platform
