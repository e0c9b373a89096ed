#pragma once
// What a print changes on its own paper copy of a book: the widths and heights it scales
// and its print area (the table lines it adds are in print_lines.h).
#include <QString>

#include <memory>
#include <optional>

namespace platform {

class Workbook;

// The paper's own copy of a book: what a print scales, hides and lines goes on it alone,
// so printing changes nothing the window shows or saves.
std::unique_ptr<Workbook> paperCopy(const Workbook& shown);

// A size times a factor, rounded to a whole number with halves to even, a hidden size (0)
// staying hidden; error 6 outside 0 to 32767.
int scaledSize(int size, double factor);

// What a print scales on its paper: the widths of columns 1..lastColumn and the heights of
// rows 1..lastRow, each times its factor.
struct PrintScale {
    int lastColumn = 0;
    int lastRow = 0;
    double columnFactor = 1;
    double rowFactor = 1;
};

// Why the scale cannot print the sheet (1-based) of the book: a factor that is no number above
// 0, one that takes a width or height past the largest a sheet holds, or one that leaves a
// column or row that has a width or height with none; the last two name the limit that is
// accepted. nullopt when it can.
std::optional<QString> printScaleProblem(const Workbook& book, int sheet, const PrintScale& scale);

// Scales the selected sheet of the paper. A scale that cannot print it raises error 6 with
// printScaleProblem's text before any size changes.
void scaleForPrint(Workbook& paper, const PrintScale& scale);

// The print area of columns 1..lastColumn and rows 1..lastRow: "$a$1:$l$40" for column 12 and
// row 40. The area names its last column by one letter: error 5 outside columns 1 to 26.
QString printAreaText(int lastColumn, int lastRow);

} // namespace platform
