#pragma once
// The adjusting data reader: the upper and lower voltage and frequency recorded
// while the generator was adjusted (command 0x74) into rows 8 to 11 of one
// static-book sheet, their deviations from the rated values and the basic phase.

namespace station {

class frm_main;

// Fills static-book sheet `sheet`. Reports in panel 5 and the pop-up; traps every error.
void zd_data(frm_main& frm, int sheet);

} // namespace station
