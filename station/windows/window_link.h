#pragma once
// What the parameter and load-unit windows share: list indexes as the classic
// combo box keeps them, the outcome texts of an exchange, the trap every
// exchange runs in and the guard that keeps a window open under its handlers.
#include "station/link/link_exchange.h"

#include <QEventLoopLocker>
#include <QString>

#include <functional>

class QComboBox;
class QWidget;

namespace station {

// The chosen item's index; -1 when the box holds typed text that no item matches.
int listIndex(const QComboBox* box);
// Chooses item index; -1 clears the choice. Error 380 for any other index
// outside the list.
void setListIndex(QComboBox* box, int index);

// ",Success!", ",Timeout!" or ",Failed!" for an exchange's end state.
QString outcomeTail(qint16 state);

// Runs one exchange step under the program-wide link lock; an error (a port
// that cannot be opened, a list byte outside its list) shows its description,
// stops the reply timer and closes the port. A refused lock only shows the
// refusal: the exchange that runs, maybe this window's own, is left alone.
// Returns false when the step did not run to its end.
bool runUnderLinkLockShowingError(Exchange& exchange, const std::function<void()>& body);
// The same trap for a step that takes the link lock itself, or needs none.
bool runShowingErrorClosingPort(Exchange& exchange, const std::function<void()>& body);

// Keeps a window alive under its own handlers. A handler that talks to a device
// keeps events running (the exchange's wait, its result message), so Escape, the
// close box, "Exit" or the main window's unload can ask the window to close in
// the middle of it; a window deleted on close would be freed under the handler.
// Such a close waits until the outermost handler has ended, and then happens.
class CloseGuard {
  public:
    explicit CloseGuard(QWidget& window) : window_(window) {}
    CloseGuard(const CloseGuard&) = delete;
    CloseGuard& operator=(const CloseGuard&) = delete;

    // Held for the whole length of a handler, its messages included. The program
    // does not end under it either: a main window closed meanwhile ends the
    // program once the handler has shown its result.
    class Running {
      public:
        explicit Running(CloseGuard& guard);
        ~Running();
        Running(const Running&) = delete;
        Running& operator=(const Running&) = delete;

      private:
        QEventLoopLocker programRuns_;
        CloseGuard& guard_;
    };

    // For closeEvent and reject: true when a handler runs; the close is then
    // remembered and the caller must not close now.
    bool deferClose();
    // The window opened again while a close waits: it stays open.
    void cancelPendingClose() { closePending_ = false; }
    bool running() const { return depth_ > 0; }

  private:
    QWidget& window_;
    int depth_ = 0;
    bool closePending_ = false;
};

} // namespace station
