#pragma once
// Tick-label patterns of the charts and graphs: "0", "0.0", "000.000", "|.0|".
// Only the digit layout matters: zeros before the point pad the whole part,
// the count of 0 or # after it gives the decimals. Always "." as separator.
#include <QString>

namespace platform {

struct AxisPattern {
    bool valid = false; // false: shortest form ("General")
    int minIntegerDigits = 1;
    int decimals = 0;
};

AxisPattern parseAxisPattern(const QString& pattern);
QString formatAxisValue(double value, const AxisPattern& pattern);

// The plain number text: up to 15 significant digits, no exponent for ordinary
// magnitudes, "-" for negatives, "." as decimal separator.
QString plainNumberText(double value);

// A text read as a number the way the chart takes data: blanks around it
// allowed, "." separator; false when it is not a number.
bool parsePlainNumber(const QString& text, double* value);

} // namespace platform
