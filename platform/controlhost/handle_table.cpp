/*
 * Hands out handles for widgets from one process-wide table and stores each widget's handle in a
 * dynamic property, so repeat calls return the same number.
 */
#include "platform/controlhost/handle_table.h"

#include <QHash>
#include <QPointer>
#include <QWidget>

namespace platform {

namespace {

struct Table {
    QHash<WindowHandle, QPointer<QWidget>> widgets;
    // Handles step by 4, so the first three widgets get 0x10000, 0x10004 and 0x10008; next only
    // grows.
    WindowHandle next = 0x10000; // away from the small numbers callers use as flags
};

Table& table() {
    static Table t;
    return t;
}

const char* const kHandleProperty = "platform_hwnd";

} // namespace

WindowHandle handleOf(QWidget* widget) {
    if (!widget) return 0;
    const QVariant known = widget->property(kHandleProperty);
    if (known.isValid()) return known.toInt();
    Table& t = table();
    const WindowHandle h = t.next;
    t.next += 4;
    t.widgets.insert(h, widget);
    widget->setProperty(kHandleProperty, h);
    // Dropping the entry on destruction makes widgetOf answer nullptr for a dead window.
    QObject::connect(widget, &QObject::destroyed, [h] { table().widgets.remove(h); });
    return h;
}

QWidget* widgetOf(WindowHandle handle) {
    return table().widgets.value(handle).data();
}

} // namespace platform
