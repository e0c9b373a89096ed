/*
 * Gives a caught error's text: a RuntimeError's description, else what() in the local encoding.
 */
#include "platform/runtime/error_trap.h"

#include "platform/runtime/errors.h"

namespace platform {

QString errorText(const std::exception& e) {
    if (const auto* numbered = dynamic_cast<const RuntimeError*>(&e)) return numbered->description();
    return QString::fromLocal8Bit(e.what());
}

} // namespace platform
