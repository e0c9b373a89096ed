#pragma once
// The number of the run-time error that f raises, or 0 when it raises none.
#include "platform/runtime/errors.h"

#include <utility>

template <class F> int errorOf(F&& f) {
    try {
        std::forward<F>(f)();
    } catch (const platform::RuntimeError& e) {
        return e.number();
    }
    return 0;
}
