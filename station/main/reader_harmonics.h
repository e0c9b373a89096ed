#pragma once
// The harmonic reader: fetches the 128 voltage and 128 current samples of one
// phase, analyses them and fills the harmonic sheets 7 (voltage) and 8 (current)
// of the curve book and the print book with waveform and bar pictures, the
// table of harmonics 1 to 40 and the distortion line; the raw samples go into
// the data store's columns 7 and 8.
#include "station/link/frames.h"
#include "station/main/reader_host.h"

#include <QString>

namespace station {

// title: the chooser's text ("  harmonic"); cmd: 113. True when a good reply was
// decoded and every sheet was written. Traps every error (text into the pop-up).
bool qxxb_data(ReaderHost& host, const QString& title, int cmd);

// Analysis of a decoded reply, both harmonic sheets of both books, the data
// store's columns 7 and 8; the curve book goes back to startSheet. Errors go to
// the caller.
void writeHarmonics(ReaderHost& host, const frames::HarmonicReply& reply, const QString& title,
                    int startSheet);

// The reading that follows a good reply in rx_buf: decode, then write. Errors go
// to the caller; a reply that does not decode writes nothing.
void readHarmonicReply(ReaderHost& host, const QString& title, int startSheet);

} // namespace station
