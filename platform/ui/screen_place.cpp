/*
 * Centres a window horizontally in the free area of its screen and sets it a chosen share down.
 * placeOnScreen moves it at once with the size it has. For a hidden window it also attaches a
 * one-shot PlaceWhenShown filter, which repeats the move on the first Show event and then deletes
 * itself.
 */
#include "platform/ui/screen_place.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace platform {

QPoint screenPlace(const QRect& freeArea, const QSize& frame, int verticalShare) {
    const int left = freeArea.left() + (freeArea.width() - frame.width()) / 2;
    // verticalShare divides the leftover height: 2 centres, 3 puts the window a third of the way
    // down; values below 1 count as 1.
    const int top = freeArea.top() + (freeArea.height() - frame.height()) / std::max(1, verticalShare);
    // A frame larger than the area is pinned to its top-left. E.g. area 0,0,1920x1040 with frame
    // 800x600 and share 3 gives left 560, top 146.
    return {std::max(freeArea.left(), left), std::max(freeArea.top(), top)};
}

QRect freeScreenArea(const QWidget* window) {
    // A visible window's own screen is used, else its parent's, else the primary; with no screen
    // the area is empty and move() does nothing.
    QScreen* screen = window && window->isVisible() ? window->screen() : nullptr;
    if (!screen && window && window->parentWidget()) screen = window->parentWidget()->screen();
    if (!screen) screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

namespace {

// Places the window again when it is first shown: only then are its final size and,
// on most platforms, its frame known.
class PlaceWhenShown : public QObject {
  public:
    PlaceWhenShown(QWidget* window, int verticalShare) : QObject(window), share_(verticalShare) {
        window->installEventFilter(this);
    }
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            auto* window = static_cast<QWidget*>(watched);
            // Removed first so only the first Show moves the window; deleteLater() defers deletion
            // until this event returns.
            window->removeEventFilter(this);
            deleteLater();
            move(window, share_);
        }
        // Returning false lets the Show event go on to the window.
        return false;
    }
    static void move(QWidget* window, int verticalShare) {
        const QRect area = freeScreenArea(window);
        if (area.isEmpty()) return;
        QSize frame = window->size();
        if (const QWindow* handle = window->windowHandle()) {
            const QMargins m = handle->frameMargins();
            // Frame margins add the title bar and borders, so the outer frame is centred rather
            // than the client area alone.
            frame += QSize(m.left() + m.right(), m.top() + m.bottom());
        }
        window->move(screenPlace(area, frame, verticalShare));
    }

  private:
    int share_;
};

} // namespace

void placeOnScreen(QWidget* window, int verticalShare) {
    PlaceWhenShown::move(window, verticalShare);
    if (!window->isVisible()) new PlaceWhenShown(window, verticalShare);
}

} // namespace platform
