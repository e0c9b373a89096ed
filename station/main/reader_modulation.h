#pragma once
// The voltage modulation reader: a block read of the short wave record (436 bytes
// from address 0x0710), its highest and lowest positive value in volts and the
// modulation in percent into row 13 of one static-book sheet.
#include "station/main/link_block_read.h"

namespace station {

class frm_main;

// What the 200 values of a block give: hi and lo in counts before scaling
// (values of 0 or less skipped, values above 2050 counted as 0; lo starts at 2050).
struct ModulationExtremes {
    int hi = 0;
    int lo = 2050;
};
ModulationExtremes modulationExtremes(const LinkBuffers& buffers);

// Fills static-book sheet `sheet`; runs the parameter call first while pt_ratio
// is 0. Reports in panel 5 and the pop-up; traps every error.
void tz_data(frm_main& frm, int sheet, BlockTiming timing = {});

} // namespace station
