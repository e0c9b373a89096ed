/*
 * Writes a number through a pattern. format scales the value for a percent sign and counts the
 * placeholders after the first point as decimals. roundToDecimals then rounds the absolute value
 * to that many places. The integer pattern is walked from the right to fill in digits, and the
 * fraction pattern is walked to drop trailing "#" zeros; the sign goes on last.
 */
#include "platform/runtime/number_format.h"

#include "platform/runtime/decimal_digits.h"
#include "platform/runtime/errors.h"

#include <cmath>

namespace platform {

namespace {

bool isPlaceholder(QChar c) {
    return c == QLatin1Char('0') || c == QLatin1Char('#');
}

QString format(double value, const QString& pattern, int significant) {
    if (!std::isfinite(value)) raise(6);
    if (pattern.contains(QLatin1Char('%'))) value *= 100.0;
    // Scaling a huge finite value by 100 can reach infinity, so the check is repeated.
    if (!std::isfinite(value)) raise(6);

    // Only the first point splits the pattern; a later one stays as a literal in the fraction
    // part.
    const qsizetype point = pattern.indexOf(QLatin1Char('.'));
    const QStringView intPattern = point < 0 ? QStringView(pattern) : QStringView(pattern).left(point);
    const QStringView fracPattern = point < 0 ? QStringView() : QStringView(pattern).mid(point + 1);
    int decimals = 0;
    for (QChar c : fracPattern)
        if (isPlaceholder(c)) ++decimals;

    const FixedDigits fixed = roundToDecimals(std::fabs(value), decimals, significant);
    const QString& intDigits = fixed.integer;   // no leading zeros, empty for 0
    const QString& fracDigits = fixed.fraction; // exactly `decimals` digits

    // Integer part: digits fill the placeholders from the right; digits beyond
    // the placeholders go in front of the leftmost one.
    QString intOut;
    qsizetype left = intDigits.size();
    qsizetype firstPlaceholder = -1;
    for (qsizetype i = 0; i < intPattern.size(); ++i)
        if (isPlaceholder(intPattern[i])) {
            firstPlaceholder = i;
            break;
        }
    for (qsizetype i = intPattern.size() - 1; i >= 0; --i) {
        const QChar c = intPattern[i];
        if (!isPlaceholder(c)) {
            intOut.prepend(c);
            continue;
        }
        if (left > 0) {
            --left;
            intOut.prepend(intDigits[left]);
        } else if (c == QLatin1Char('0')) {
            intOut.prepend(QLatin1Char('0'));
        }
        // Example: 1234.5 with "#0.0" fills "0" with 4 and "#" with 3, then puts the remaining
        // "12" in front, giving "1234.5".
        if (i == firstPlaceholder && left > 0) {
            intOut.prepend(intDigits.left(left));
            left = 0;
        }
    }
    // With ".00", 12.5 gives "12.50".
    if (left > 0) intOut.append(intDigits.left(left)); // pattern without integer placeholders

    QString out = intOut;
    if (point >= 0) {
        // "#" decimals show only up to the last significant digit or "0".
        int shownDecimals = 0;
        int k = 0;
        for (QChar c : fracPattern) {
            if (!isPlaceholder(c)) continue;
            // 0.5 with "#.##" rounds to "50"; the last "#" holds a zero, so only one decimal
            // shows: ".5".
            if (c == QLatin1Char('0') || fracDigits[k] != QLatin1Char('0')) shownDecimals = k + 1;
            ++k;
        }
        out.append(QLatin1Char('.'));
        k = 0;
        for (QChar c : fracPattern) {
            if (!isPlaceholder(c)) {
                out.append(c);
                continue;
            }
            if (k < shownDecimals) out.append(fracDigits[k]);
            ++k;
        }
    }
    // -0.004 with "0.00" rounds to zero and gets no sign.
    if (value < 0 && !fixed.isZero()) out.prepend(QLatin1Char('-'));
    return out;
}

} // namespace

QString formatNumber(double value, const QString& pattern) {
    return format(value, pattern, 15);
}

QString formatSingle(float value, const QString& pattern) {
    return format(value, pattern, 7);
}

} // namespace platform
