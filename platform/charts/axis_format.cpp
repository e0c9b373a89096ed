/*
 * Turns a tick-label pattern into a whole-digit padding and a decimal count, formats axis values
 * with it in the C locale, and converts plain numbers to and from text. parseAxisPattern feeds
 * formatAxisValue, which falls back to plainNumberText when the pattern is not valid.
 */
#include "platform/charts/axis_format.h"

#include <QLocale>
#include <cmath>

namespace platform {

AxisPattern parseAxisPattern(const QString& pattern) {
    AxisPattern p;
    QString text = pattern.trimmed();
    text.remove(QLatin1Char('|'));
    // A blank or "general" pattern leaves valid false, so values print in the shortest form. Bars
    // are dropped first: "|.0|" reads as ".0", which means no whole zeros and one decimal.
    if (text.isEmpty() || text.compare(QLatin1String("general"), Qt::CaseInsensitive) == 0) return p;
    const qsizetype point = text.indexOf(QLatin1Char('.'));
    const QString whole = point < 0 ? text : text.left(point);
    const QString frac = point < 0 ? QString() : text.mid(point + 1);
    int zeros = 0;
    for (QChar c : whole)
        if (c == QLatin1Char('0')) ++zeros;
    int decimals = 0;
    for (QChar c : frac)
        if (c == QLatin1Char('0') || c == QLatin1Char('#')) ++decimals;
    p.valid = true;
    p.minIntegerDigits = zeros;
    // Decimals are capped at 15, whatever the pattern holds.
    p.decimals = std::min(decimals, 15);
    return p;
}

QString formatAxisValue(double value, const AxisPattern& pattern) {
    if (!pattern.valid) return plainNumberText(value);
    const QLocale c = QLocale::c();
    QString text = c.toString(std::fabs(value), 'f', pattern.decimals);
    // "-0" reads badly on an axis; only a value that shows a digit keeps its sign.
    bool nonZero = false;
    for (QChar ch : text)
        if (ch.isDigit() && ch != QLatin1Char('0')) nonZero = true;
    qsizetype point = text.indexOf(QLatin1Char('.'));
    if (point < 0) point = text.size();
    QString whole = text.left(point);
    // With no whole zeros, a lone 0 is dropped: 0.5 under ".00" gives ".50". Padding works the
    // other way: 7.5 under "000.00" gives "007.50".
    if (pattern.minIntegerDigits == 0 && whole == QLatin1String("0") && pattern.decimals > 0) whole.clear();
    while (whole.size() < pattern.minIntegerDigits)
        whole.prepend(QLatin1Char('0'));
    text = whole + text.mid(point);
    return (value < 0 && nonZero) ? QLatin1Char('-') + text : text;
}

QString plainNumberText(double value) {
    // NaN gives an empty text. Zero, -0 included, gives "0".
    if (std::isnan(value)) return {};
    if (value == 0) return QStringLiteral("0");
    return QLocale::c().toString(value, 'g', 15).remove(QLatin1Char(','));
}

bool parsePlainNumber(const QString& text, double* value) {
    bool ok = false;
    const double v = QLocale::c().toDouble(text.trimmed(), &ok);
    // Infinities are rejected as well, and *value is left as it was whenever false is returned.
    if (!ok || !std::isfinite(v)) return false;
    *value = v;
    return true;
}

} // namespace platform
