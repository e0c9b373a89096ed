#pragma once
// The trap of a step whose error the operator reads in a message box.
#include "platform/runtime/error_trap.h"
#include "platform/ui/dialog_service.h"

#include <functional>

namespace platform {

// Runs a step; an error of it shows in a message box with the text textOf makes of the
// error's own (to name the file the step was about, say) and the given icon. True when the
// step ran to its end.
template <typename F, typename TextOf>
bool runShowingErrorAs(F&& step, TextOf&& textOf, MsgIcon icon = MsgIcon::None) {
    return runShowingError(step, [&](const std::exception& e) {
        dialogs().message(textOf(errorText(e)), MsgButtons::OK, icon);
    });
}

// Runs a step; an error of it shows its text in a message box. True when the step ran to its end.
template <typename F> bool runShowingError(F&& step) {
    return runShowingErrorAs(step, std::identity{});
}

} // namespace platform
