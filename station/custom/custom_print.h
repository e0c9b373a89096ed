#pragma once
// The sizes and the print area of a custom report's print.
#include <QString>

namespace platform {
class Workbook;
}

namespace station {

// "$a$1:$" + the lower-case letter of the last column + "$" + the last row:
// $a$1:$l$40 for column 12 and row 40. Error 5 outside columns 1 to 26.
QString printAreaText(int lastColumn, int lastRow);

// Columns 1..lastColumn and rows 1..lastRow of the selected sheet multiplied by
// their factors, rounded half to even and kept within the workbook's sizes 0 to
// 32767. Factors are above 0.
void scaleForPrint(platform::Workbook& book, int lastColumn, int lastRow, double columnFactor,
                   double rowFactor);

} // namespace station
