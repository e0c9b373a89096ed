#pragma once
// What a step raises, for tests: the number of the run-time error, or the error itself.
#include "platform/runtime/errors.h"

#include <QString>

#include <stdexcept>
#include <utility>

// The number of the run-time error that f raises, or 0 when it raises none; with
// description, also the error's text.
template <class F> int errorOf(F&& f, QString* description = nullptr) {
    try {
        std::forward<F>(f)();
    } catch (const platform::RuntimeError& e) {
        if (description) *description = e.description();
        return e.number();
    }
    return 0;
}

// The error of type E that f raises. One that raises none fails the test (QTest
// reports the exception thrown here).
template <class E = platform::RuntimeError, class F> E raisedBy(F&& f) {
    try {
        std::forward<F>(f)();
    } catch (const E& e) {
        return e;
    }
    throw std::logic_error("the step raised no error");
}
