/*
 * Gives widgets, buttons and menu entries accessibility interfaces whose press, toggle and menu
 * actions return to the caller at once and do their work later from the event loop. markPressable
 * attaches a PressHandler child that carries the press, role and name; pressableFactory finds it
 * and builds a PressableAccessible. clickFactory covers check boxes, option buttons and menu-less
 * tool buttons with ClickAccessible, and menuEntryFactory gives each plain QAction in a menu or
 * menu bar a MenuEntryAccessible. installPressable registers the three factories once, and
 * renewInterface drops a cached interface so the factories are asked again.
 */
#include "platform/press/press.h"

#include <QAbstractButton>
#include <QAccessibleWidget>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QRadioButton>
#include <QTimer>
#include <QToolButton>
#include <QWidget>
#include <QWidgetAction>

#include <mutex>

namespace platform {

namespace {

// What a pressable widget runs and how it reads, kept on the widget as a child.
class PressHandler : public QObject {
  public:
    // Parented to the widget, so the handler dies with it and pressHandlerOf can find it among the
    // widget's children.
    PressHandler(QWidget* owner, std::function<void()> press, QAccessible::Role role,
                 std::function<QString()> name)
        : QObject(owner), press_(std::move(press)), role_(role), name_(std::move(name)) {}
    // From the event loop: the caller of the press has its answer before the work starts.
    void pressSoon() {
        // With the handler as context the queued call is dropped if the handler is gone first;
        // enabled is checked again because the widget may have been disabled in the meantime.
        QTimer::singleShot(0, this, [this] {
            if (auto* owner = qobject_cast<QWidget*>(parent()); owner && owner->isEnabled()) press_();
        });
    }
    void set(std::function<void()> press, QAccessible::Role role, std::function<QString()> name) {
        press_ = std::move(press);
        role_ = role;
        name_ = std::move(name);
    }
    QAccessible::Role role() const { return role_; }
    // Without a name function this gives an empty string, which PressableAccessible takes as a cue
    // to use the widget's own text.
    QString name() const { return name_ ? name_() : QString(); }

  private:
    std::function<void()> press_;
    QAccessible::Role role_;
    std::function<QString()> name_;
};

// Returns the first handler found; markPressable reuses it, so a widget marked twice still carries
// just one.
PressHandler* pressHandlerOf(const QObject* object) {
    for (QObject* child : object->children())
        if (auto* handler = dynamic_cast<PressHandler*>(child)) return handler;
    return nullptr;
}

class PressableAccessible : public QAccessibleWidget {
  public:
    // The role is taken from the handler once, when the interface is made.
    PressableAccessible(QWidget* w, PressHandler* handler)
        : QAccessibleWidget(w, handler->role()), handler_(handler) {}
    QString text(QAccessible::Text t) const override {
        // A name that is blank after trimming falls back to what QAccessibleWidget reports.
        if (t == QAccessible::Name && handler_) {
            const QString name = handler_->name().trimmed();
            if (!name.isEmpty()) return name;
        }
        return QAccessibleWidget::text(t);
    }
    QStringList actionNames() const override {
        QStringList names = QAccessibleWidget::actionNames();
        // The press action is put first, and listed only while the widget is enabled.
        if (widget()->isEnabled()) names.prepend(pressAction());
        return names;
    }
    void doAction(const QString& action) override {
        if (action == pressAction()) {
            if (widget()->isEnabled() && handler_) handler_->pressSoon();
            return;
        }
        QAccessibleWidget::doAction(action);
    }
    QStringList keyBindingsForAction(const QString& action) const override {
        if (action == pressAction()) return {QStringLiteral("Space")};
        return QAccessibleWidget::keyBindingsForAction(action);
    }

  private:
    // Guarded, so once the handler is deleted the name falls back and a press does nothing.
    QPointer<PressHandler> handler_;
};

// Gives no interface for an unmarked widget, leaving it to the other factories or Qt's own.
QAccessibleInterface* pressableFactory(const QString&, QObject* object) {
    if (!object || !object->isWidgetType()) return nullptr;
    if (PressHandler* handler = pressHandlerOf(object))
        return new PressableAccessible(static_cast<QWidget*>(object), handler);
    return nullptr;
}

// Qt's tool buttons click at once when the bus presses them, and its check boxes and
// option buttons toggle without a click, so the handlers that listen for clicks never
// hear of it. Here the bus gets its answer first and the click follows from the event
// loop, as for the picture buttons above.
QString withoutAccessKey(QString text) {
    // Each '&' is removed and the character that slides into its place is skipped; "Save && &Quit"
    // becomes "Save & Quit".
    for (qsizetype i = 0; i < text.size(); ++i)
        if (text[i] == QLatin1Char('&')) text.remove(i, 1); // "&&" keeps the second one
    return text;
}

class ClickAccessible : public QAccessibleWidget {
  public:
    explicit ClickAccessible(QAbstractButton* b) : QAccessibleWidget(b) {}
    QAbstractButton* button() const { return static_cast<QAbstractButton*>(widget()); }

    // Non-checkable buttons read as buttons; a checkable one reads as an option button when it is
    // a QRadioButton or auto-exclusive, otherwise as a check box.
    QAccessible::Role role() const override {
        if (!button()->isCheckable()) return QAccessible::Button;
        return qobject_cast<QRadioButton*>(button()) || button()->autoExclusive() ? QAccessible::RadioButton
                                                                                  : QAccessible::CheckBox;
    }
    QString text(QAccessible::Text t) const override {
        // The button's caption is used only when no accessible name was set on the widget.
        if (t == QAccessible::Name && widget()->accessibleName().isEmpty()) {
            const QString caption = withoutAccessKey(button()->text());
            if (!caption.isEmpty()) return caption;
        }
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.checkable = button()->isCheckable();
        s.checked = button()->isChecked();
        if (auto* box = qobject_cast<QCheckBox*>(button()))
            s.checkStateMixed = box->checkState() == Qt::PartiallyChecked;
        s.pressed = button()->isDown();
        return s;
    }
    QStringList actionNames() const override {
        QStringList names = QAccessibleWidget::actionNames();
        if (widget()->isEnabled()) names.prepend(ownAction());
        return names;
    }
    void doAction(const QString& action) override {
        // Both press and toggle are accepted whatever the button is, though only ownAction is
        // listed.
        if (action != pressAction() && action != toggleAction()) {
            QAccessibleWidget::doAction(action);
            return;
        }
        QAbstractButton* b = button();
        if (!b->isEnabled()) return;
        // With the button as context the click is dropped if the button is deleted first; enabled
        // is tested again when the click fires.
        QTimer::singleShot(0, b, [b] {
            if (b->isEnabled()) b->click();
        });
    }
    QStringList keyBindingsForAction(const QString& action) const override {
        if (action == ownAction()) return {QStringLiteral("Space")};
        return QAccessibleWidget::keyBindingsForAction(action);
    }

  private:
    QString ownAction() const { return button()->isCheckable() ? toggleAction() : pressAction(); }
};

QAccessibleInterface* clickFactory(const QString& className, QObject* object) {
    // Marked widgets are left to pressableFactory, so a marked check box never gets this
    // interface.
    if (!object || !object->isWidgetType() || pressHandlerOf(object)) return nullptr;
    if (className == QLatin1String("QCheckBox") || className == QLatin1String("QRadioButton"))
        return new ClickAccessible(static_cast<QAbstractButton*>(object));
    // A tool button with a menu of its own opens it, as Qt's interface does.
    if (auto* tool = qobject_cast<QToolButton*>(object);
        tool && className == QLatin1String("QToolButton") && !tool->menu())
        return new ClickAccessible(tool);
    return nullptr;
}

// A menu entry: Qt's own runs the entry's handler inside the bus call, so a dialog it
// opens holds the screen reader until it closes. This one answers first; otherwise it
// reads as Qt's does.
class MenuEntryAccessible : public QAccessibleInterface, public QAccessibleActionInterface {
  public:
    MenuEntryAccessible(QWidget* owner, QAction* action) : owner_(owner), action_(action) {}

    // Both pointers are guarded, so the entry turns invalid once the action or its menu is
    // destroyed.
    bool isValid() const override { return action_ && owner_; }
    QObject* object() const override { return action_; }
    QWindow* window() const override {
        return owner_ && owner_->window() ? owner_->window()->windowHandle() : nullptr;
    }
    void* interface_cast(QAccessible::InterfaceType t) override {
        if (t == QAccessible::ActionInterface) return static_cast<QAccessibleActionInterface*>(this);
        return nullptr;
    }

    QAccessibleInterface* parent() const override { return QAccessible::queryAccessibleInterface(owner_); }
    // A submenu is the entry's only possible child.
    int childCount() const override { return action_ && action_->menu() ? 1 : 0; }
    QAccessibleInterface* child(int index) const override {
        if (index == 0 && action_ && action_->menu())
            return QAccessible::queryAccessibleInterface(action_->menu());
        return nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return child && action_ && child->object() == action_->menu() ? 0 : -1;
    }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    QString text(QAccessible::Text t) const override {
        if (!action_) return {};
        if (t == QAccessible::Name) return withoutAccessKey(action_->text());
        if (t == QAccessible::Accelerator) return action_->shortcut().toString(QKeySequence::NativeText);
        return {};
    }
    void setText(QAccessible::Text, const QString&) override {}
    // An owner that is neither a menu nor a menu bar gives an empty rectangle.
    QRect rect() const override {
        QRect r;
        if (auto* bar = qobject_cast<QMenuBar*>(owner_))
            r = bar->actionGeometry(action_).translated(bar->mapToGlobal(QPoint(0, 0)));
        else if (auto* menu = qobject_cast<QMenu*>(owner_))
            r = menu->actionGeometry(action_).translated(menu->mapToGlobal(QPoint(0, 0)));
        return r;
    }
    QAccessible::Role role() const override {
        return action_ && action_->isSeparator() ? QAccessible::Separator : QAccessible::MenuItem;
    }
    QAccessible::State state() const override {
        QAccessible::State s;
        if (!action_ || !owner_) {
            s.invalid = true;
            return s;
        }
        // The entry is invisible when either the action or its owner is hidden.
        s.invisible = !owner_->isVisible() || !action_->isVisible();
        if (auto* menu = qobject_cast<QMenu*>(owner_))
            s.focused = menu->activeAction() == action_;
        else if (auto* bar = qobject_cast<QMenuBar*>(owner_))
            s.focused = bar->activeAction() == action_;
        // Separators read as disabled, and actionNames lists nothing for them.
        s.disabled = action_->isSeparator() || !action_->isEnabled();
        s.checkable = action_->isCheckable();
        s.checked = action_->isChecked();
        s.hasPopup = action_->menu() != nullptr;
        return s;
    }

    QStringList actionNames() const override {
        if (!action_ || action_->isSeparator() || !action_->isEnabled()) return {};
        // An entry offers one action: showing its submenu when it has one, otherwise a press.
        return {action_->menu() ? showMenuAction() : pressAction()};
    }
    void doAction(const QString& name) override {
        if (!action_ || !action_->isEnabled()) return;
        if (name == pressAction() && !action_->menu()) {
            // The lambda holds its own guarded copy, so a deleted action is not triggered.
            QTimer::singleShot(0, action_, [action = action_] {
                if (action && action->isEnabled()) action->trigger();
            });
        } else if (name == showMenuAction() && action_->menu()) {
            // Showing an already visible submenu hides it; otherwise making the entry active in
            // its owner opens it.
            if (action_->menu()->isVisible())
                action_->menu()->hide();
            else if (auto* bar = qobject_cast<QMenuBar*>(owner_))
                bar->setActiveAction(action_);
            else if (auto* menu = qobject_cast<QMenu*>(owner_))
                menu->setActiveAction(action_);
        }
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

  private:
    QPointer<QWidget> owner_;
    QPointer<QAction> action_;
};

QAccessibleInterface* menuEntryFactory(const QString& className, QObject* object) {
    // Widget actions get no interface from here; only a plain QAction is handled.
    if (className != QLatin1String("QAction") || qobject_cast<QWidgetAction*>(object)) return nullptr;
    auto* action = static_cast<QAction*>(object);
    // The first menu or menu bar among the action's associated objects becomes its owner.
    for (QObject* owner : action->associatedObjects())
        if (qobject_cast<QMenu*>(owner) || qobject_cast<QMenuBar*>(owner))
            return new MenuEntryAccessible(static_cast<QWidget*>(owner), action);
    return nullptr;
}

} // namespace

// Only the keypad modifier may be held, so keypad Enter counts while Shift+Space or a held,
// repeating Space does not.
bool isPressKey(const QKeyEvent* event) {
    const int key = event->key();
    return (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) &&
           (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && !event->isAutoRepeat();
}

void installPressable() {
    // Once per process, even when many widgets are marked or marking happens on several threads.
    static std::once_flag installed;
    std::call_once(installed, [] {
        QAccessible::installFactory(menuEntryFactory);
        QAccessible::installFactory(clickFactory);
        QAccessible::installFactory(pressableFactory); // asked first: a marked widget reads as marked
    });
}

void renewInterface(QObject* object) {
    // The query may build an interface when none is cached; its id is what
    // deleteAccessibleInterface takes.
    QAccessibleInterface* made = QAccessible::queryAccessibleInterface(object);
    if (!made) return;
    const QAccessible::Id old = QAccessible::uniqueId(made);
    // Destroy and create events go out only while an assistive client is listening.
    if (QAccessible::isActive()) {
        QAccessibleEvent gone(made, QAccessible::ObjectDestroyed);
        QAccessible::updateAccessibility(&gone);
    }
    // With the cached interface gone, the next query for the object runs the factories again.
    QAccessible::deleteAccessibleInterface(old);
    if (QAccessible::isActive()) {
        QAccessibleEvent arrived(object, QAccessible::ObjectCreated);
        QAccessible::updateAccessibility(&arrived);
    }
}

void markPressable(QWidget* widget, std::function<void()> press, QAccessible::Role role,
                   std::function<QString()> name) {
    installPressable();
    // A widget marked again keeps its handler and takes the new press, role and name.
    if (PressHandler* marked = pressHandlerOf(widget))
        marked->set(std::move(press), role, std::move(name));
    else
        new PressHandler(widget, std::move(press), role, std::move(name));
    renewInterfaceUnless<PressableAccessible>(widget);
}

} // namespace platform
