#pragma once
// Number patterns of result texts: "0" a digit always shown, "#" a digit shown
// only when significant, "." the decimal point, "%" shows the value times 100;
// every other character stands as it is ("00:   ", "##0.0V"). No digit grouping.
// The value is rounded to the pattern's last decimal place, a half away from
// zero, on its decimal digits (15 significant digits for a double, 7 for a
// single), so 2.675 with "0.00" gives 2.68. A "-" comes first when the rounded
// value is not zero. "." is the separator whatever the locale.
#include <QString>

namespace platform {

// Raises error 6 for infinities and NaN: they are never written as text.
QString formatNumber(double value, const QString& pattern);
QString formatSingle(float value, const QString& pattern);

} // namespace platform
