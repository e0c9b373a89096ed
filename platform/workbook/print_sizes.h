#pragma once
// Column widths and row heights that a print scales by a factor, put back as they
// were however the print ends; the table lines a print adds.
#include <memory>
#include <vector>

namespace platform {

class Workbook;
class CellFormat;
struct CellRange;

// Lines for the edges of a range's cells that have none: an edge whose cell and whose
// neighbour across it both lack a line takes the line the format gives its position
// (outer edges 0 .. 3, inner ones -2 and -1, as applying the format would). Lines the
// sheet has stay as they are, and a position the format leaves out or gives style 0
// adds nothing.
void addMissingLines(Workbook& book, const CellRange& range, const CellFormat& lines);

// The paper's own copy of a book: what a print scales, hides and lines goes on it alone,
// so printing changes nothing the window shows or saves.
std::unique_ptr<Workbook> paperCopy(const Workbook& shown);

// A size times a factor, rounded to a whole number with halves to even; error 6
// outside 0 to 32767.
int scaledSize(int size, double factor);

// Keeps the widths of columns 1..lastColumn and the heights of rows 1..lastRow of
// the selected sheet; the destructor puts them back, a failure included.
class PrintSizes {
  public:
    PrintSizes(Workbook& book, int lastColumn, int lastRow);
    ~PrintSizes();
    PrintSizes(const PrintSizes&) = delete;
    PrintSizes& operator=(const PrintSizes&) = delete;

    // Each kept size times the factor.
    void scaleColumns(double factor);
    void scaleRows(double factor);
    // The kept sizes back now; errors of the book are left out, so it serves any way out.
    void restore();

  private:
    Workbook& book_;
    std::vector<int> widths_;
    std::vector<int> heights_;
};

} // namespace platform
