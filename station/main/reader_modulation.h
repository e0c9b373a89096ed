#pragma once
// The voltage modulation reader: a block read of the short wave record (436 bytes
// from address 0x0710), its highest and lowest positive value in volts and the
// modulation in percent into row 13 of one static-book sheet.
#include "station/link/link_block_read.h"
#include "station/main/reader_static.h"

namespace station {

// What the 200 values of a block give: hi and lo in counts before scaling
// (values of 0 or less skipped, values above 2050 counted as 0; lo starts at 2050).
struct ModulationExtremes {
    int hi = 0;
    int lo = 2050;
};
ModulationExtremes modulationExtremes(const frames::WaveBlock& block);

// The three cells of row 13 from a block whose count and sum were good. Error 6
// (or 11) when the modulation is undefined, before anything is written.
CellTexts decodeModulationCells(QByteArrayView block, double ptRatio);

// Fills static-book sheet `sheet`; runs the parameter call first while pt_ratio
// is 0. Reports in panel 5 and the pop-up; traps every error.
void tz_data(ReaderHost& host, int sheet, BlockTiming timing = {});

} // namespace station
