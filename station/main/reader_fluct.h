#pragma once
// The fluctuation reader: the voltage and frequency extremes of the instrument's
// wave-motion test (command 0x61) into rows 5 and 6 of one static-book sheet,
// with the steady voltage deviation and the steady frequency range in percent.
#include "station/main/reader_static.h"

namespace station {

// The four extremes' cells (5,2), (6,2), (5,4), (6,4). Errors go to the caller
// before anything is written.
CellTexts decodeFluctuationCells(QByteArrayView reply);

// Fills static-book sheet `sheet`. Reports in panel 5 and the pop-up; traps every error.
void bd_data(ReaderHost& host, int sheet);

} // namespace station
