#pragma once
// Controls the program draws itself (a picture that answers clicks, a link in a label)
// press by one key rule and read on the accessibility bus through one interface, in the
// program and in the control libraries alike.
#include <QAccessible>
#include <QString>

#include <functional>

class QKeyEvent;
class QWidget;

namespace platform {

// Space, Return or Enter without a modifier (the keypad's Enter counts), and not the
// repeat of a held key: what presses a button that has the keyboard.
bool isPressKey(const QKeyEvent* event);

// The widget reads as `role` (a push button, a link) with a press action on the
// accessibility bus. The action answers the caller at once and `press` runs right after
// from the event loop, as a click does, so a press that starts an exchange or opens a
// dialog does not hold the screen reader. `name`, when given, is read as the widget's
// name (a caption that changes); otherwise its accessible name is.
void markPressable(QWidget* widget, std::function<void()> press, QAccessible::Role role = QAccessible::Button,
                   std::function<QString()> name = {});

// Installs the interface factories; markPressable does it too. Called once the application
// object exists, before the first window, so that no widget gets a plain interface first.
// Tool buttons, check boxes, option buttons and menu entries then answer a press or toggle
// over the bus at once and run their click right after, as the marked widgets do.
void installPressable();

// Hands `object` a new interface from the factories, for an object whose cached one was
// made before it was marked. Assistive technology is told, as when a widget goes and
// comes: the old object leaves its parent and the new one arrives, so no client keeps an
// object path that answers nothing.
void renewInterface(QObject* object);

// Renews the object's interface unless the factories have already made it as a Wanted one:
// for an object marked after Qt first made it an interface.
template <class Wanted> void renewInterfaceUnless(QObject* object) {
    if (!dynamic_cast<Wanted*>(QAccessible::queryAccessibleInterface(object))) renewInterface(object);
}

} // namespace platform
