#pragma once
// The adjusting data reader: the upper and lower voltage and frequency recorded
// while the generator was adjusted (command 0x74) into rows 8 to 11 of one
// static-book sheet, their deviations from the rated values and the basic phase.
#include "station/main/reader_static.h"

namespace station {

// The four values' cells (8..11, 2) and the basic phase cell (8, 6). Errors go
// to the caller before anything is written.
struct AdjustingCells {
    CellTexts values;
    CellText phase;
};
AdjustingCells decodeAdjustingCells(QByteArrayView reply);

// Fills static-book sheet `sheet`. Reports in panel 5 and the pop-up; traps every error.
void zd_data(ReaderHost& host, int sheet);

} // namespace station
