#include "platform/runtime/decimal_digits.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace platform {

DecimalDigits decimalDigits(double absValue, int significant) {
    DecimalDigits d;
    if (absValue == 0.0) {
        d.digits = QString(significant, QLatin1Char('0'));
        return d;
    }
    // "%.*e" rounds correctly and gives d.ddddde+XX
    char buf[64];
    std::snprintf(buf, sizeof buf, "%.*e", significant - 1, absValue);
    const char* e = buf;
    while (*e && *e != 'e')
        ++e;
    d.exponent = std::atoi(e + 1);
    d.digits.reserve(significant);
    for (const char* p = buf; p < e; ++p)
        if (*p >= '0' && *p <= '9') d.digits.append(QLatin1Char(*p));
    return d;
}

bool FixedDigits::isZero() const {
    for (QChar c : integer)
        if (c != QLatin1Char('0')) return false;
    for (QChar c : fraction)
        if (c != QLatin1Char('0')) return false;
    return true;
}

FixedDigits roundToDecimals(double absValue, int decimals, int significant) {
    const DecimalDigits d = decimalDigits(absValue, significant);
    // All digits of the result, from 10^(exponent) down to 10^(-decimals).
    const int keep = d.exponent + 1 + decimals;
    QString all;
    if (absValue == 0.0 || keep < 0) {
        all = QString();
    } else {
        all = d.digits.left(keep);
        if (all.size() < keep) all.append(QString(keep - all.size(), QLatin1Char('0')));
        if (keep < d.digits.size() && d.digits[keep] >= QLatin1Char('5')) {
            // carry towards the front; a carry out of the first digit adds a 1
            int i = keep - 1;
            while (i >= 0 && all[i] == QLatin1Char('9')) {
                all[i] = QLatin1Char('0');
                --i;
            }
            if (i >= 0)
                all[i] = QChar(all[i].unicode() + 1);
            else
                all.prepend(QLatin1Char('1'));
        }
    }
    // Pad in front so that at least the decimals are there.
    if (all.size() < decimals) all.prepend(QString(decimals - all.size(), QLatin1Char('0')));
    FixedDigits f;
    f.fraction = all.right(decimals);
    QString integer = all.left(all.size() - decimals);
    qsizetype lead = 0;
    while (lead < integer.size() && integer[lead] == QLatin1Char('0'))
        ++lead;
    f.integer = integer.mid(lead);
    return f;
}

} // namespace platform
