#pragma once
// The trap of a step whose error the operator reads in a message box.
#include "platform/runtime/error_trap.h"
#include "platform/ui/dialog_service.h"

namespace platform {

// Runs a step; an error of it shows its text in a message box. True when the step ran to its end.
template <typename F> bool runShowingError(F&& step) {
    return runShowingError(step, [](const std::exception& e) { dialogs().message(errorText(e)); });
}

} // namespace platform
