#pragma once
// A window whose every way of closing (Escape through reject, the close box,
// "Exit", the main window's unload) waits until the handler that runs an
// exchange has ended, its result message included.
#include "station/windows/window_link.h"

#include <QCloseEvent>
#include <QDialog>

namespace station {

class CloseGuardedDialog : public QDialog {
  public:
    using QDialog::QDialog;

  protected:
    void closeEvent(QCloseEvent* event) override {
        if (closeGuard_.deferClose()) {
            event->ignore();
            return;
        }
        QDialog::closeEvent(event);
    }
    void reject() override {
        if (closeGuard_.deferClose()) return;
        QDialog::reject();
    }

    // Held by a handler for its whole length (see CloseGuard::Running).
    CloseGuard closeGuard_{*this};
};

} // namespace station
