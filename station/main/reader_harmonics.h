#pragma once
// The harmonic reader: fetches the 128 voltage and 128 current samples of one
// phase, analyses them and fills the harmonic sheets 7 (voltage) and 8 (current)
// of the curve book and the print book with waveform and bar pictures, the
// table of harmonics 1 to 40 and the distortion line; the raw samples go into
// the data store's columns 7 and 8.
#include <QString>

namespace station {

class frm_main;

// title: the chooser's text ("  harmonic"); cmd: 113. True when a good reply was
// decoded and every sheet was written. Traps every error (text into the pop-up).
bool qxxb_data(frm_main& frm, const QString& title, int cmd);

// The part of the reading that follows a good reply in rx_buf: analysis, both
// harmonic sheets of both books, the data store's columns 7 and 8; the curve
// book goes back to startSheet. Errors go to the caller.
void qxxb_write(frm_main& frm, const QString& title, int startSheet);

} // namespace station
