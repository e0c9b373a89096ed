#pragma once
// A window whose every way of closing (Escape through reject, the close box,
// "Exit", the main window's unload) waits until the handler that runs an
// exchange has ended, its result message included. Opened again meanwhile, it
// stays open.
#include "station/windows/window_link.h"

#include <QCloseEvent>
#include <QDialog>

namespace station {

class CloseGuardedDialog : public QDialog {
  public:
    using QDialog::QDialog;

    // The window opened again while a close waits for its handler.
    void cancelPendingClose() { closeGuard_.cancelPendingClose(); }

  protected:
    void closeEvent(QCloseEvent* event) override {
        if (closeGuard_.deferClose() || refusesClose()) {
            event->ignore();
            return;
        }
        QDialog::closeEvent(event);
    }
    void reject() override {
        if (closeGuard_.deferClose() || refusesClose()) return;
        QDialog::reject();
    }
    // True while the window closes only by its own button (a curve window
    // records: "Exit" is locked, and "Stop" must stay in reach).
    virtual bool refusesClose() const { return false; }

    // Held by a handler for its whole length (see CloseGuard::Running).
    CloseGuard closeGuard_{*this};
};

} // namespace station
