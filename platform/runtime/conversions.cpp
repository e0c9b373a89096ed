/*
 * Converts between texts and numbers by the program's classic rules. val and the strict cint and
 * clng text forms share one reader, leadingNumber, which gathers a sign, digits, one point and an
 * exponent into C text for strtod. The strict forms also refuse inner blanks and demand that the
 * reader used the whole text. Number-to-text takes rounded significant digits from decimalDigits
 * and picks plain or exponent form from their decimal exponent.
 */
#include "platform/runtime/conversions.h"

#include "platform/runtime/decimal_digits.h"
#include "platform/runtime/errors.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <string>

namespace platform {

namespace {

bool isSkipped(QChar c) {
    return c == QLatin1Char(' ') || c == QLatin1Char('\t') || c == QLatin1Char('\n');
}
bool isDigit(QChar c) {
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// Empty text, which leadingNumber gives when it finds no digits, is 0 without calling strtod. Only
// an overflow to infinity raises 6; an underflow with a finite result comes back as strtod gives
// it.
double checkedStrtod(const std::string& s) {
    if (s.empty()) return 0.0;
    errno = 0;
    const double v = std::strtod(s.c_str(), nullptr);
    if (errno == ERANGE && std::isinf(v)) raise(6);
    return v;
}

// The number text that starts `text` after blanks, in C form; empty for none.
// `end` receives the position after the last character read.
std::string leadingNumber(const QString& text, qsizetype& end) {
    std::string s;
    qsizetype i = 0;
    auto skip = [&] {
        while (i < text.size() && isSkipped(text[i]))
            ++i;
    };
    skip();
    // The loop's skip lets blanks follow the sign, so "- 5" reads as -5.
    if (i < text.size() && (text[i] == QLatin1Char('+') || text[i] == QLatin1Char('-'))) {
        s += static_cast<char>(text[i].toLatin1());
        ++i;
    }
    bool digits = false;
    bool point = false;
    for (;; ++i) {
        skip();
        if (i >= text.size()) break;
        const QChar c = text[i];
        if (isDigit(c)) {
            s += static_cast<char>(c.toLatin1());
            digits = true;
        } else if (c == QLatin1Char('.') && !point) {
            s += '.';
            point = true;
        } else {
            break;
        }
    }
    end = i;
    // A sign or point without digits is no number, and the text comes back empty.
    if (!digits) {
        s.clear();
        return s;
    }
    if (i < text.size()) {
        const QChar e = text[i].toUpper();
        // D becomes e for strtod, and the exponent is kept only if it has digits: in "2E+" end
        // stays before the E.
        if (e == QLatin1Char('E') || e == QLatin1Char('D')) {
            qsizetype j = i + 1;
            std::string ex = "e";
            while (j < text.size() && isSkipped(text[j]))
                ++j;
            if (j < text.size() && (text[j] == QLatin1Char('+') || text[j] == QLatin1Char('-'))) {
                ex += static_cast<char>(text[j].toLatin1());
                ++j;
            }
            bool expDigits = false;
            for (;; ++j) {
                while (j < text.size() && isSkipped(text[j]))
                    ++j;
                if (j >= text.size() || !isDigit(text[j])) break;
                ex += static_cast<char>(text[j].toLatin1());
                expDigits = true;
            }
            if (expDigits) {
                s += ex;
                end = j;
            }
        }
    }
    return s;
}

double strictNumber(const QString& text) {
    const QString t = text.trimmed();
    if (t.isEmpty()) raise(13);
    qsizetype end = 0;
    // No blanks inside a strict number: the reader skips them, so refuse them first.
    for (QChar c : t)
        if (isSkipped(c)) raise(13);
    const std::string s = leadingNumber(t, end);
    // The reader must use the whole trimmed text: "12V" stops at V and raises 13.
    if (s.empty() || end != t.size()) raise(13);
    return checkedStrtod(s);
}

double roundHalfEven(double value) {
    if (!std::isfinite(value)) raise(6);
    return std::nearbyint(value); // the default rounding mode: to nearest, ties to even
}

// Trailing zeros are dropped before the form is chosen. With 15 digits, 1234.5 gives digits
// "12345" and exponent 3, so four of them go before the point: "1234.5".
QString numberText(double value, int significant) {
    if (!std::isfinite(value)) raise(6);
    if (value == 0.0) return QStringLiteral("0");
    const DecimalDigits d = decimalDigits(std::fabs(value), significant);
    QString digits = d.digits;
    while (digits.size() > 1 && digits.endsWith(QLatin1Char('0')))
        digits.chop(1);
    QString out;
    if (value < 0) out.append(QLatin1Char('-'));
    if (d.exponent >= significant || d.exponent < -4) {
        out.append(digits[0]);
        if (digits.size() > 1) {
            out.append(QLatin1Char('.'));
            out.append(QStringView(digits).mid(1));
        }
        out.append(QLatin1Char('E'));
        out.append(d.exponent < 0 ? QLatin1Char('-') : QLatin1Char('+'));
        // At least two exponent digits: 1E-05, but 1E+100.
        out.append(QString::number(std::abs(d.exponent)).rightJustified(2, QLatin1Char('0')));
    } else if (d.exponent < 0) {
        out.append(QStringLiteral("0."));
        // Exponent -3 puts two zeros after the point: 0.00123.
        out.append(QString(-d.exponent - 1, QLatin1Char('0')));
        out.append(digits);
    } else {
        const int intCount = d.exponent + 1;
        if (digits.size() <= intCount) {
            out.append(digits);
            // Missing integer places are zeros: 100 has digits "1" and exponent 2.
            out.append(QString(intCount - digits.size(), QLatin1Char('0')));
        } else {
            out.append(QStringView(digits).left(intCount));
            out.append(QLatin1Char('.'));
            out.append(QStringView(digits).mid(intCount));
        }
    }
    return out;
}

} // namespace

double val(const QString& text) {
    qsizetype end = 0;
    return checkedStrtod(leadingNumber(text, end));
}

qint16 cint(double value) {
    const double r = roundHalfEven(value);
    // The check is on the rounded value: 32767.5 rounds to the even 32768 and raises 6.
    if (r < -32768.0 || r > 32767.0) raise(6);
    return static_cast<qint16>(r);
}

qint32 clng(double value) {
    const double r = roundHalfEven(value);
    if (r < -2147483648.0 || r > 2147483647.0) raise(6);
    return static_cast<qint32>(r);
}

qint16 cint(const QString& text) {
    return cint(strictNumber(text));
}
qint32 clng(const QString& text) {
    return clng(strictNumber(text));
}

QString singleToText(float value) {
    return numberText(value, 7);
}
QString doubleToText(double value) {
    return numberText(value, 15);
}

} // namespace platform
