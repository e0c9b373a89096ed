#pragma once
// The pictures of the main window's tool bar, drawn here rather than looked up in the
// desktop's icon theme: the look stays the same on every machine, and the theme's
// index is not read while the window is built.
#include <QIcon>

namespace station {

enum class ToolPicture { New, Save, Edit, Search, Delete, Cancel, Print, Help };

QIcon toolPicture(ToolPicture which);

} // namespace station
