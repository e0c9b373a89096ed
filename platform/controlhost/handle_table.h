#pragma once
// Window handles: the Long that stands for a hosted window in the controls'
// interfaces (hWnd) and in the subclassing registries. Handles are never reused
// while the program runs; a destroyed window's handle maps to nothing.
#include <QtGlobal>

class QWidget;

namespace platform {

using WindowHandle = qint32;

// The widget's handle, made on first use (0 for nullptr).
WindowHandle handleOf(QWidget* widget);
// The live widget of a handle, or nullptr.
QWidget* widgetOf(WindowHandle handle);

} // namespace platform
