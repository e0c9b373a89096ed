#include "platform/press/press.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <mutex>

namespace platform {

namespace {

// What a pressable widget runs and how it reads, kept on the widget as a child.
class PressHandler : public QObject {
  public:
    PressHandler(QWidget* owner, std::function<void()> press, QAccessible::Role role,
                 std::function<QString()> name)
        : QObject(owner), press_(std::move(press)), role_(role), name_(std::move(name)) {}
    // From the event loop: the caller of the press has its answer before the work starts.
    void pressSoon() {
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
    QString name() const { return name_ ? name_() : QString(); }

  private:
    std::function<void()> press_;
    QAccessible::Role role_;
    std::function<QString()> name_;
};

PressHandler* pressHandlerOf(const QObject* object) {
    for (QObject* child : object->children())
        if (auto* handler = dynamic_cast<PressHandler*>(child)) return handler;
    return nullptr;
}

class PressableAccessible : public QAccessibleWidget {
  public:
    PressableAccessible(QWidget* w, PressHandler* handler)
        : QAccessibleWidget(w, handler->role()), handler_(handler) {}
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name && handler_) {
            const QString name = handler_->name().trimmed();
            if (!name.isEmpty()) return name;
        }
        return QAccessibleWidget::text(t);
    }
    QStringList actionNames() const override {
        QStringList names = QAccessibleWidget::actionNames();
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
    QPointer<PressHandler> handler_;
};

QAccessibleInterface* pressableFactory(const QString&, QObject* object) {
    if (!object || !object->isWidgetType()) return nullptr;
    if (PressHandler* handler = pressHandlerOf(object))
        return new PressableAccessible(static_cast<QWidget*>(object), handler);
    return nullptr;
}

} // namespace

bool isPressKey(const QKeyEvent* event) {
    const int key = event->key();
    return (key == Qt::Key_Space || key == Qt::Key_Return || key == Qt::Key_Enter) &&
           (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && !event->isAutoRepeat();
}

void installPressable() {
    static std::once_flag installed;
    std::call_once(installed, [] { QAccessible::installFactory(pressableFactory); });
}

void renewInterface(QObject* object) {
    QAccessibleInterface* made = QAccessible::queryAccessibleInterface(object);
    if (!made) return;
    const QAccessible::Id old = QAccessible::uniqueId(made);
    if (QAccessible::isActive()) {
        QAccessibleEvent gone(made, QAccessible::ObjectDestroyed);
        QAccessible::updateAccessibility(&gone);
    }
    QAccessible::deleteAccessibleInterface(old);
    if (QAccessible::isActive()) {
        QAccessibleEvent arrived(object, QAccessible::ObjectCreated);
        QAccessible::updateAccessibility(&arrived);
    }
}

void markPressable(QWidget* widget, std::function<void()> press, QAccessible::Role role,
                   std::function<QString()> name) {
    installPressable();
    if (PressHandler* marked = pressHandlerOf(widget))
        marked->set(std::move(press), role, std::move(name));
    else
        new PressHandler(widget, std::move(press), role, std::move(name));
    renewInterfaceUnless<PressableAccessible>(widget);
}

} // namespace platform
