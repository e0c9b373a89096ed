#pragma once
// Errors raised by the control libraries: a numbered run-time error that also
// carries its source ("Library.Member"), help file and help context.
#include "platform/runtime/errors.h"

namespace platform {

class ControlError : public RuntimeError {
  public:
    ControlError(int number, const QString& description, const QString& source);
    const QString& source() const noexcept { return source_; }
    const QString& helpFile() const noexcept { return helpFile_; }
    int helpContext() const noexcept { return helpContext_; }

  private:
    QString source_;
    QString helpFile_;
    int helpContext_;
};

// The libraries' help file and context. There is no system folder to put in front
// of the name here, so the bare name stands, as where the folder cannot be read.
QString controlHelpFile();
constexpr int kControlHelpContext = 1000;

// Numbers used by hosts for refused property values.
constexpr int kErrInvalidPropertyValue = 380;
constexpr int kErrSetOnlyAtRunTime = 382;

// Raises a ControlError; source is "Library.Member", e.g. "ZephraContainer.Caption".
[[noreturn]] void raiseControlError(int number, const QString& description, const QString& source);

} // namespace platform
