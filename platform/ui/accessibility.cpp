#include "platform/ui/accessibility.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QProxyStyle>
#include <QShortcut>
#include <QStyleOption>

#include <mutex>

namespace platform {

namespace {

class ComboAccessible : public QAccessibleWidget {
  public:
    explicit ComboAccessible(QComboBox* combo) : QAccessibleWidget(combo, QAccessible::ComboBox) {}
    QComboBox* combo() const { return static_cast<QComboBox*>(widget()); }

    QString text(QAccessible::Text t) const override {
        switch (t) {
        case QAccessible::Name: {
            if (!combo()->accessibleName().isEmpty()) return combo()->accessibleName();
            // The label that names it, as a buddy.
            for (const auto& [label, relation] : relations(QAccessible::Label)) {
                const QString name = label->text(QAccessible::Name);
                if (!name.isEmpty()) return name;
            }
            return {};
        }
        case QAccessible::Value:
            return combo()->isEditable() && combo()->lineEdit() ? combo()->lineEdit()->text()
                                                                : combo()->currentText();
        default:
            return QAccessibleWidget::text(t);
        }
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.expandable = true;
        s.expanded = combo()->view() && combo()->view()->isVisible();
        s.editable = combo()->isEditable();
        return s;
    }
    QStringList actionNames() const override {
        QStringList names = QAccessibleWidget::actionNames();
        if (combo()->isEnabled()) names.prepend(showMenuAction());
        return names;
    }
    void doAction(const QString& action) override {
        if (action == showMenuAction() || action == pressAction()) {
            if (!combo()->isEnabled()) return;
            if (combo()->view() && combo()->view()->isVisible())
                combo()->hidePopup();
            else
                combo()->showPopup();
            return;
        }
        QAccessibleWidget::doAction(action);
    }
    QStringList keyBindingsForAction(const QString& action) const override {
        if (action == showMenuAction()) return {QStringLiteral("Alt+Down")};
        return QAccessibleWidget::keyBindingsForAction(action);
    }
};

QAccessibleInterface* comboFactory(const QString& className, QObject* object) {
    if (className == QLatin1String("QComboBox") && object && object->isWidgetType())
        return new ComboAccessible(static_cast<QComboBox*>(object));
    return nullptr;
}

const char* const kReadOut = "accessibleReadOut";

class ReadOutAccessible : public QAccessibleWidget {
  public:
    explicit ReadOutAccessible(QLabel* label) : QAccessibleWidget(label, QAccessible::StaticText) {}
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Value) return static_cast<QLabel*>(widget())->text();
        return QAccessibleWidget::text(t);
    }
};

// Tells assistive technology when a read-out's text changes; QLabel does so only
// for labels without a name of their own.
class ReadOutWatcher : public QObject {
  public:
    explicit ReadOutWatcher(QLabel* label) : QObject(label), label_(label), last_(label->text()) {
        label->installEventFilter(this);
    }

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        // A new text always repaints the label, so the paint request is the moment to look.
        if (event->type() == QEvent::UpdateRequest || event->type() == QEvent::Paint) {
            if (label_->text() != last_) {
                last_ = label_->text();
                QAccessibleValueChangeEvent changed(label_, last_);
                QAccessible::updateAccessibility(&changed);
            }
        }
        return false;
    }

  private:
    QLabel* label_;
    QString last_;
};

const char* const kCaption = "accessibleCaption";

class CaptionAccessible : public QAccessibleWidget {
  public:
    explicit CaptionAccessible(QLineEdit* box) : QAccessibleWidget(box, QAccessible::StaticText) {}
    QString text(QAccessible::Text t) const override {
        if (t == QAccessible::Name) return static_cast<QLineEdit*>(widget())->text().trimmed();
        return QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override {
        QAccessible::State s = QAccessibleWidget::state();
        s.readOnly = true;
        s.focusable = false;
        return s;
    }
};

QAccessibleInterface* captionFactory(const QString& className, QObject* object) {
    if (className == QLatin1String("QLineEdit") && object && object->property(kCaption).toBool())
        return new CaptionAccessible(static_cast<QLineEdit*>(object));
    return nullptr;
}

// What a pressable picture runs when the bus presses it.
class PressHandler : public QObject {
  public:
    PressHandler(QWidget* owner, std::function<void()> press) : QObject(owner), press_(std::move(press)) {
        setObjectName(QStringLiteral("accessiblePress"));
    }
    void press() const { press_(); }

  private:
    std::function<void()> press_;
};

PressHandler* pressHandlerOf(QObject* object) {
    for (QObject* child : object->children())
        if (child->objectName() == QLatin1String("accessiblePress")) return static_cast<PressHandler*>(child);
    return nullptr;
}

class PressableAccessible : public QAccessibleWidget {
  public:
    explicit PressableAccessible(QWidget* w) : QAccessibleWidget(w, QAccessible::Button) {}
    QStringList actionNames() const override {
        QStringList names = QAccessibleWidget::actionNames();
        if (widget()->isEnabled()) names.prepend(pressAction());
        return names;
    }
    void doAction(const QString& action) override {
        if (action == pressAction()) {
            if (widget()->isEnabled())
                if (PressHandler* handler = pressHandlerOf(widget())) handler->press();
            return;
        }
        QAccessibleWidget::doAction(action);
    }
};

QAccessibleInterface* labelFactory(const QString& className, QObject* object) {
    if (className != QLatin1String("QLabel") || !object) return nullptr;
    if (pressHandlerOf(object)) return new PressableAccessible(static_cast<QWidget*>(object));
    if (object->property(kReadOut).toBool()) return new ReadOutAccessible(static_cast<QLabel*>(object));
    return nullptr;
}

// Qt's own menu bar navigation (Alt highlights the first entry, arrows move, Enter
// or Down opens, Escape leaves), which the desktop styles here leave off.
class MenuKeysStyle : public QProxyStyle {
  public:
    // The program's own style underneath, so the bar looks as before.
    MenuKeysStyle() : QProxyStyle(QApplication::style()->name()) {}
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* returned) const override {
        if (hint == SH_MenuBar_AltKeyNavigation) return 1;
        return QProxyStyle::styleHint(hint, option, widget, returned);
    }
    // The style marks a title only while its menu is open; the title the keyboard is on
    // is marked the same way, so the operator sees where F10 or Alt went.
    void drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget) const override {
        if (element == CE_MenuBarItem && widget && widget->hasFocus() && (option->state & State_Selected)) {
            if (const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option)) {
                QStyleOptionMenuItem marked = *item;
                marked.state |= State_Sunken;
                QProxyStyle::drawControl(element, &marked, painter, widget);
                return;
            }
        }
        QProxyStyle::drawControl(element, option, painter, widget);
    }
};

// F10 works as a tap on Alt: the bar takes or leaves the keyboard.
void tapAlt(QMenuBar* bar) {
    QWidget* target = QApplication::focusWidget();
    if (!target || target->window() != bar->window()) target = bar->window();
    QKeyEvent override(QEvent::ShortcutOverride, Qt::Key_Alt, Qt::AltModifier);
    QCoreApplication::sendEvent(target, &override);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier);
    QCoreApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Alt, Qt::NoModifier);
    QCoreApplication::sendEvent(QApplication::focusWidget() ? QApplication::focusWidget() : target, &release);
}

bool coveredAtItsMiddle(QWidget* w) {
    QWidget* window = w->window();
    QWidget* top = window->childAt(w->mapTo(window, w->rect().center()));
    return top && top != w && !w->isAncestorOf(top) && !top->isAncestorOf(w);
}

class CoveredPasser : public QObject {
  public:
    CoveredPasser(QWidget* area) : QObject(area), area_(area) {}

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::FocusIn || depth_ > 8) return false; // a ring of covered stops ends
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::TabFocusReason && reason != Qt::BacktabFocusReason) return false;
        if (!coveredAtItsMiddle(area_)) return false;
        ++depth_;
        QKeyEvent on(QEvent::KeyPress, reason == Qt::TabFocusReason ? Qt::Key_Tab : Qt::Key_Backtab,
                     reason == Qt::TabFocusReason ? Qt::NoModifier : Qt::ShiftModifier);
        QCoreApplication::sendEvent(watched, &on);
        --depth_;
        return false;
    }

  private:
    QWidget* area_;
    int depth_ = 0;
};

// An interface Qt made for the object before it was marked stays cached as the plain
// one: it goes, so that the next query asks the factories again.
template <class Wanted> void dropCachedInterface(QObject* object) {
    QAccessibleInterface* made = QAccessible::queryAccessibleInterface(object);
    if (made && !dynamic_cast<Wanted*>(made))
        QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(made));
}

} // namespace

void markPressable(QWidget* widget, std::function<void()> press) {
    installAccessibility();
    new PressHandler(widget, std::move(press));
    dropCachedInterface<PressableAccessible>(widget);
}

void markCaption(QLineEdit* box) {
    installAccessibility();
    box->setReadOnly(true);
    box->setFocusPolicy(Qt::NoFocus);
    box->setAccessibleName(QString()); // its text is its name, the box beside it has its own
    box->setProperty(kCaption, true);
    dropCachedInterface<CaptionAccessible>(box);
}

void passOverWhenCovered(QWidget* widget) {
    auto* passer = new CoveredPasser(widget);
    widget->installEventFilter(passer);
    for (QWidget* child : widget->findChildren<QWidget*>())
        child->installEventFilter(passer);
}

void installAccessibility() {
    static std::once_flag installed;
    std::call_once(installed, [] {
        QAccessible::installFactory(comboFactory);
        QAccessible::installFactory(labelFactory);
        QAccessible::installFactory(captionFactory);
    });
}

void markReadOut(QLabel* label) {
    installAccessibility();
    if (label->property(kReadOut).toBool()) return;
    label->setProperty(kReadOut, true);
    dropCachedInterface<ReadOutAccessible>(label);
    new ReadOutWatcher(label);
}

void enableMenuBarKeys(QMenuBar* bar) {
    auto* style = new MenuKeysStyle;
    style->setParent(bar);
    bar->setStyle(style);
    auto* f10 = new QShortcut(QKeySequence(Qt::Key_F10), bar->window());
    f10->setContext(Qt::WindowShortcut);
    QObject::connect(f10, &QShortcut::activated, bar, [bar] { tapAlt(bar); });
}

} // namespace platform
