#pragma once
// Conversions between numbers and texts with the program's classic rules.
// "." is the decimal separator whatever the locale.
#include <QString>
#include <QtGlobal>

namespace platform {

// The number at the start of a text: blanks, tabs and line feeds are skipped
// anywhere in it; a sign, digits, one point and an exponent (E or D) are read
// up to the first other character. "400 V" gives 400, "V400" 0, "1.5e3" 1500,
// "" 0. Error 6 past the range of a double.
double val(const QString& text);

// Whole numbers, a half to the even neighbour (2.5 gives 2, 3.5 gives 4).
// Error 6 "Overflow" outside the 16-bit (cint) or 32-bit (clng) range and for
// infinities and NaN.
qint16 cint(double value);
qint32 clng(double value);
// The same from a text that must be a number as a whole (blanks around it
// allowed): anything else, the empty text included, is error 13 "Type mismatch".
qint16 cint(const QString& text);
qint32 clng(const QString& text);

// Number to text: 7 (single) or 15 (double) significant digits, no leading
// blank, trailing zeros dropped, "0.8" with its zero; exponent form from 1E+07
// (single) or 1E+15 (double) up and below 1E-04: "1.234568E+07", "1E-05".
// Error 6 for infinities and NaN.
QString singleToText(float value);
QString doubleToText(double value);

} // namespace platform
