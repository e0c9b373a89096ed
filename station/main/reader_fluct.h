#pragma once
// The fluctuation reader: the voltage and frequency extremes of the instrument's
// wave-motion test (command 0x61) into rows 5 and 6 of one static-book sheet,
// with the steady voltage deviation and the steady frequency range in percent.

namespace station {

class frm_main;

// Fills static-book sheet `sheet`. Reports in panel 5 and the pop-up; traps every error.
void bd_data(frm_main& frm, int sheet);

} // namespace station
