/*
 * Builds control errors that carry the shared help file and help context next to the run-time
 * number and description, and throws them from raiseControlError.
 */
#include "platform/controlhost/control_error.h"

namespace platform {

ControlError::ControlError(int number, const QString& description, const QString& source)
    : RuntimeError(number, description), source_(source), helpFile_(controlHelpFile()),
      helpContext_(kControlHelpContext) {}

QString controlHelpFile() {
    return QStringLiteral("ZephraSG3.chm");
}

void raiseControlError(int number, const QString& description, const QString& source) {
    throw ControlError(number, description, source);
}

} // namespace platform
