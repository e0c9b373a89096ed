#pragma once
// The message boxes of hosted controls (design-time refusals and the like). The
// control host is a shared library loaded by the program and by control
// libraries, so it keeps its own installed service; it takes any dialog service,
// so tests answer with ScriptedDialogService.
#include "platform/ui/dialog_service.h"

namespace platform {

// Shows a classic message box (style = buttons + icon + 256 * default button)
// through the installed service, or the Qt dialogs when none is installed.
MsgAnswer controlMessage(const QString& text, int style, const QString& title);

// Installs a service (not owned); nullptr goes back to the Qt dialogs.
void setControlDialogs(DialogService* service);
DialogService& controlDialogs();

class ScopedControlDialogs {
  public:
    explicit ScopedControlDialogs(DialogService& service);
    ~ScopedControlDialogs();
    ScopedControlDialogs(const ScopedControlDialogs&) = delete;
    ScopedControlDialogs& operator=(const ScopedControlDialogs&) = delete;

  private:
    DialogService* previous_;
};

} // namespace platform
