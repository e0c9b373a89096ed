#pragma once
// The traps of a procedure step and the text an error shows. A step either has its
// error passed over (the procedure goes on with its next step) or handed on to be
// shown; nothing of it leaves the trap. The message-box form of the second is in
// platform/ui/shown_error.h.
#include <QString>

#include <exception>

namespace platform {

// The text an error shows the operator: a numbered error's description, else what it says.
QString errorText(const std::exception& e);

// Runs a step; an error of it is passed over. True when the step ran to its end.
template <typename F> bool runSkippingError(F&& step) {
    try {
        step();
        return true;
    } catch (const std::exception&) {
        return false;
    }
}

// Runs a step; an error of it is handed to show. True when the step ran to its end.
template <typename F, typename Show> bool runShowingError(F&& step, Show&& show) {
    try {
        step();
        return true;
    } catch (const std::exception& e) {
        show(e);
        return false;
    }
}

} // namespace platform
