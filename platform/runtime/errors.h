#pragma once
// Numbered run-time errors: the one exception type of the station. The procedure
// that traps is the boundary where it is caught; nothing lets it escape a slot.
#include <QString>
#include <stdexcept>

namespace platform {

class RuntimeError : public std::runtime_error {
  public:
    // An empty description takes the standard one for the number.
    explicit RuntimeError(int number, const QString& description = {});
    int number() const noexcept { return number_; }
    const QString& description() const noexcept { return description_; }

  private:
    int number_;
    QString description_;
};

// Standard descriptions: 5 "Invalid procedure call or argument", 6 "Overflow",
// 9 "Subscript out of range", 11 "Division by zero", 13 "Type mismatch",
// 94 "Invalid use of Null", 380 "Invalid property value", ...
QString standardDescription(int number);

[[noreturn]] void raise(int number, const QString& description = {});

// What the system says of an errno value ("No space left on device"), for a message that
// names why a file or a port failed.
QString systemReason(int error);

// Floating division that raises error 11 (0 / 0: error 6) instead of producing inf or nan.
double divide(double numerator, double denominator);

} // namespace platform
