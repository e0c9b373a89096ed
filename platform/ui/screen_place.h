#pragma once
// Where a window opens on its screen: centred on the screen's free area (or with its
// top at a given share of the free height), but never with its title bar or left edge
// off that area, so that a window larger than the screen can still be moved and read.
#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

namespace platform {

// What a window manager's title bar and frame may add above and around a window's client
// area, in pixels: the room a window placed before it is shown must leave for them.
constexpr int kTitleBarAllowance = 40;

// The top-left corner of a frame of this size: left := (free width - width) / 2,
// top := (free height - height) / verticalShare, each kept at or after the free area's start.
QPoint screenPlace(const QRect& freeArea, const QSize& frame, int verticalShare = 2);

// The free area of the screen the window is on (the primary screen before it is shown).
QRect freeScreenArea(const QWidget* window);

// Moves a top-level window to screenPlace on its screen.
void placeOnScreen(QWidget* window, int verticalShare = 2);

} // namespace platform
