#pragma once
// What a keyboard user and a screen reader meet in a window: the Tab walk round
// its controls, and the accessibility tree with each control's role, name, value
// and actions. Both report faults as lines of text, so a failing test names every
// control that is out of reach at once.
#include <QAbstractButton>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabBar>
#include <QTest>
#include <QWidget>

#include <algorithm>
#include <functional>

namespace testing_support {

inline bool operableRole(QAccessible::Role role) {
    switch (role) {
    case QAccessible::Button:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
    case QAccessible::ComboBox:
    case QAccessible::EditableText:
    case QAccessible::Slider:
    case QAccessible::SpinBox:
    case QAccessible::Table:
    case QAccessible::Tree:
    case QAccessible::List:
        return true;
    default:
        return false;
    }
}

inline QString describe(QWidget* w) {
    return w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
}

// Whether the widget can be seen where it lies: shown, and not under a sibling.
inline bool shownAt(QWidget* w) {
    if (!w->isVisible()) return false;
    QWidget* window = w->window();
    const QPoint centre = w->mapTo(window, w->rect().center());
    QWidget* top = window->childAt(centre);
    return top && (top == w || w->isAncestorOf(top) || top->isAncestorOf(w));
}

// Tab from the window's first stop until the walk comes round; a control that
// keeps Tab for itself is left with Ctrl+Tab, as Qt's item views are.
inline QList<QWidget*> tabWalk(QWidget* window, int limit = 400) {
    window->activateWindow();
    QApplication::setActiveWindow(window);
    if (!QTest::qWaitForWindowActive(window)) return {};
    QList<QWidget*> seen;
    if (!QApplication::focusWidget()) QTest::keyClick(window, Qt::Key_Tab);
    for (int i = 0; i < limit; ++i) {
        QWidget* at = QApplication::focusWidget();
        if (!at) break;
        if (!seen.isEmpty() && at == seen.first()) break;
        if (!seen.contains(at)) seen << at;
        QTest::keyClick(at, Qt::Key_Tab);
        if (QApplication::focusWidget() == at) QTest::keyClick(at, Qt::Key_Tab, Qt::ControlModifier);
        if (QApplication::focusWidget() == at) break; // nothing leaves it
    }
    return seen;
}

// Whether a screen reader can read the value shown: the interface's value, or a
// part of it that tells it (the current item of its list).
inline bool tellsValue(QAccessibleInterface* iface, const QString& shown, int depth = 0) {
    if (!iface || depth > 3) return false;
    if (iface->text(QAccessible::Value) == shown) return true;
    if (depth > 0 && (iface->state().selected || iface->state().focused) &&
        iface->text(QAccessible::Name) == shown)
        return true;
    for (int i = 0; i < iface->childCount(); ++i)
        if (tellsValue(iface->child(i), shown, depth + 1)) return true;
    return false;
}

struct AccessibilityFindings {
    QStringList faults;
    QList<QAccessibleInterface*> operable; // shown controls, in tree order
};

// Walks the shown part of the accessibility tree below window. Every control a user
// operates has a name that is no internal name (unless listed in internalNamesAllowed),
// a combo box is not named by its value and tells the value it shows, and an enabled
// button, check box or combo box offers the action that presses or opens it.
inline AccessibilityFindings walkAccessibility(QWidget* window,
                                               const QStringList& internalNamesAllowed = {}) {
    AccessibilityFindings found;
    std::function<void(QAccessibleInterface*)> visit = [&](QAccessibleInterface* iface) {
        if (!iface || iface->state().invisible) return;
        QWidget* w = iface->object() && iface->object()->isWidgetType()
                         ? static_cast<QWidget*>(iface->object())
                         : nullptr;
        const QAccessible::Role role = iface->role();
        if (w && w != window && operableRole(role)) {
            found.operable << iface;
            const QString name = iface->text(QAccessible::Name);
            const QString value = iface->text(QAccessible::Value);
            const QString who = describe(w);
            if (name.trimmed().isEmpty()) found.faults << who + QStringLiteral(": no name");
            if (!w->objectName().isEmpty() && name == w->objectName() && !internalNamesAllowed.contains(name))
                found.faults << who + QStringLiteral(": internal name on the bus");
            if (role == QAccessible::ComboBox && !value.isEmpty() && name == value)
                found.faults << who + QStringLiteral(": named by its value ") + value;
            if (auto* box = qobject_cast<QComboBox*>(w); box && role == QAccessible::ComboBox &&
                                                         !box->currentText().isEmpty() &&
                                                         !tellsValue(iface, box->currentText()))
                found.faults << who + QStringLiteral(": value not readable (") + box->currentText() + ')';
            const bool pressable = role == QAccessible::Button || role == QAccessible::CheckBox ||
                                   role == QAccessible::RadioButton || role == QAccessible::ComboBox;
            if (pressable && w->isEnabled()) {
                QAccessibleActionInterface* actions = iface->actionInterface();
                const QStringList names = actions ? actions->actionNames() : QStringList();
                const QString wanted =
                    role == QAccessible::ComboBox ? QAccessibleActionInterface::showMenuAction()
                    : role == QAccessible::Button ? QAccessibleActionInterface::pressAction()
                                                  : QAccessibleActionInterface::toggleAction();
                if (!names.contains(wanted) && !names.contains(QAccessibleActionInterface::pressAction()))
                    found.faults << who + QStringLiteral(": no action ") + wanted;
            }
            if (role == QAccessible::ComboBox) return; // its line edit and list belong to it
        }
        if (auto* label = qobject_cast<QLabel*>(w);
            label && !label->accessibleName().isEmpty() &&
            label->accessibleName().trimmed() != label->text().trimmed() && !label->text().isEmpty() &&
            label->pixmap().isNull()) {
            // A label named apart from its text shows a value; the value must be readable.
            if (iface->text(QAccessible::Value) != label->text())
                found.faults << describe(label) + QStringLiteral(": value not readable (") + label->text() +
                                    ')';
        }
        for (int i = 0; i < iface->childCount(); ++i)
            visit(iface->child(i));
    };
    visit(QAccessible::queryAccessibleInterface(window));
    return found;
}

// Both walks together: every shown, enabled control is a Tab stop that Tab
// reaches, and every Tab stop can be seen.
inline QStringList keyboardFaults(QWidget* window, const QStringList& internalNamesAllowed = {}) {
    AccessibilityFindings found = walkAccessibility(window, internalNamesAllowed);
    const QList<QWidget*> walk = tabWalk(window);
    if (walk.isEmpty()) found.faults << QStringLiteral("Tab reaches nothing");
    if (qEnvironmentVariableIsSet("SHOW_TAB_WALK"))
        for (QWidget* w : walk)
            qDebug() << "tab stop" << describe(w)
                     << (w->parentWidget() ? describe(w->parentWidget()) : QString());
    for (QWidget* w : walk)
        if (!shownAt(w)) found.faults << describe(w) + QStringLiteral(": Tab stop that is not shown");
    for (QAccessibleInterface* iface : std::as_const(found.operable)) {
        auto* w = static_cast<QWidget*>(iface->object());
        if (!w->isEnabled()) continue;
        if (!shownAt(w)) {
            // The bus presses what it lists, seen or not: a covered button must be out of it.
            const QAccessibleActionInterface* actions = iface->actionInterface();
            if (actions && actions->actionNames().contains(QAccessibleActionInterface::pressAction()))
                found.faults << describe(w) + QStringLiteral(": pressable where it is not shown");
            continue;
        }
        if (qobject_cast<QTabBar*>(w->parentWidget())) continue; // its scroll buttons: the arrows do that
        if (auto* box = qobject_cast<QLineEdit*>(w);
            box && box->isReadOnly() && box->focusPolicy() == Qt::NoFocus)
            continue; // a caption drawn as a box
        const auto* radio = qobject_cast<QRadioButton*>(w);
        const bool reached = std::any_of(walk.begin(), walk.end(), [w, radio](QWidget* stop) {
            // The arrows move between the option buttons of a group; Tab stops at one of them.
            if (radio && radio->autoExclusive() && qobject_cast<QRadioButton*>(stop) &&
                stop->parentWidget() == w->parentWidget())
                return true;
            return stop == w || w->isAncestorOf(stop) || w->focusProxy() == stop;
        });
        if (!reached) found.faults << describe(w) + QStringLiteral(": Tab does not reach it");
    }
    return found.faults;
}

} // namespace testing_support
