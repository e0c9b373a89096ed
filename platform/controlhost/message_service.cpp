/*
 * Keeps one installed DialogService pointer for the control host; controlMessage goes through it,
 * or through a lazily built QtDialogService when none is installed.
 */
#include "platform/controlhost/message_service.h"

#include "platform/ui/qt_dialog_service.h"

namespace platform {

namespace {
DialogService*& installed() {
    static DialogService* service = nullptr;
    return service;
}
} // namespace

DialogService& controlDialogs() {
    if (DialogService* s = installed()) return *s;
    static QtDialogService qtDialogs;
    return qtDialogs;
}

void setControlDialogs(DialogService* service) {
    installed() = service;
}

MsgAnswer controlMessage(const QString& text, int style, const QString& title) {
    return controlDialogs().msgBox(text, style, title);
}

// Each scope restores the pointer it found, so nested scopes must end in reverse order.
ScopedControlDialogs::ScopedControlDialogs(DialogService& service) : previous_(installed()) {
    installed() = &service;
}
ScopedControlDialogs::~ScopedControlDialogs() {
    installed() = previous_;
}

} // namespace platform
