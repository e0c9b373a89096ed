/*
 * Defines the numbered run-time error and the helpers that raise it. raise throws a RuntimeError.
 * Its constructor fills an empty description from standardDescription, so that what() and
 * description() hold the same text. divide turns division by zero and overflow into such errors.
 */
#include "platform/runtime/errors.h"

#include <cmath>
#include <cstring>

namespace platform {

// Maps an error number to its classic English text.
QString standardDescription(int number) {
    switch (number) {
    case 3:
        return QStringLiteral("Return without GoSub");
    case 5:
        return QStringLiteral("Invalid procedure call or argument");
    case 6:
        return QStringLiteral("Overflow");
    case 7:
        return QStringLiteral("Out of memory");
    case 9:
        return QStringLiteral("Subscript out of range");
    case 11:
        return QStringLiteral("Division by zero");
    case 13:
        return QStringLiteral("Type mismatch");
    case 52:
        return QStringLiteral("Bad file name or number");
    case 53:
        return QStringLiteral("File not found");
    case 55:
        return QStringLiteral("File already open");
    case 57:
        return QStringLiteral("Device I/O error");
    case 58:
        return QStringLiteral("File already exists");
    case 61:
        return QStringLiteral("Disk full");
    case 62:
        return QStringLiteral("Input past end of file");
    case 70:
        return QStringLiteral("Permission denied");
    case 75:
        return QStringLiteral("Path/File access error");
    case 76:
        return QStringLiteral("Path not found");
    case 91:
        return QStringLiteral("Object variable or With block variable not set");
    case 94:
        return QStringLiteral("Invalid use of Null");
    case 380:
        return QStringLiteral("Invalid property value");
    case 382:
        return QStringLiteral("Property is read-only at run time");
    case 3021:
        return QStringLiteral("No current record.");
    case 8002:
        return QStringLiteral("Invalid port number");
    case 8005:
        return QStringLiteral("Port already open");
    case 8012:
        return QStringLiteral("The device is not open");
    case 8015:
        return QStringLiteral("Could not set comm state");
    case 32755:
        return QStringLiteral("Cancel was selected.");
    // Any number not listed gets this text, so a description is never empty.
    default:
        return QStringLiteral("Application-defined or object-defined error");
    }
}

// The description is resolved for the base, which is built first, and again for the member:
// RuntimeError(13) gives "Type mismatch" to both.
RuntimeError::RuntimeError(int number, const QString& description)
    : std::runtime_error((description.isEmpty() ? standardDescription(number) : description).toStdString()),
      number_(number), description_(description.isEmpty() ? standardDescription(number) : description) {}

QString systemReason(int error) {
    // strerror's text is read in the local 8-bit encoding.
    return QString::fromLocal8Bit(std::strerror(error));
}

// Always throws, so callers need no return after it.
void raise(int number, const QString& description) {
    throw RuntimeError(number, description);
}

double divide(double numerator, double denominator) {
    // As the classic run time: 0 / 0 overflows, anything else over 0 divides by zero.
    if (denominator == 0.0) raise(numerator == 0.0 ? 6 : 11);
    const double q = numerator / denominator;
    // A finite quotient can still overflow: 1e308 / 1e-10 is infinite and raises 6.
    if (std::isinf(q)) raise(6);
    return q;
}

} // namespace platform
