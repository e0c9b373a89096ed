#pragma once
// Decimal digits of a binary floating value, the common ground of the number
// patterns and of number-to-text: a value is first written with a fixed count
// of significant digits, and all later rounding works on those digits.
#include <QString>

namespace platform {

// |value| = 0.d1d2d3... x 10^(exponent + 1), i.e. d1 stands at 10^exponent.
// digits has exactly `significant` characters; trailing ones may be '0'.
// A zero value gives all '0' digits and exponent 0.
struct DecimalDigits {
    QString digits;
    int exponent = 0;
};
DecimalDigits decimalDigits(double absValue, int significant);

struct FixedDigits {
    QString integer;  // without leading zeros; empty when the integer part is 0
    QString fraction; // exactly the requested count of decimals
    bool isZero() const;
};
// absValue rounded to `decimals` places, a half away from zero, on its first
// `significant` decimal digits.
FixedDigits roundToDecimals(double absValue, int decimals, int significant);

} // namespace platform
