#pragma once
// Column widths and row heights that a print scales by a factor, put back as they
// were however the print ends.
#include <vector>

namespace platform {

class Workbook;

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
