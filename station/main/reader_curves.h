#pragma once
// The transient curve reader: fetches one of the six recorded curves of a
// sudden load change, writes its results into row 13 of the curve book's and
// the print book's current sheet, its samples into the data store's column of
// that sheet, and places the charted curve with its tolerance band on both books.
#include "station/link/frames.h"
#include "station/main/curve_sheets.h"
#include "station/main/reader_host.h"

#include <QByteArrayView>
#include <QString>

#include <array>
#include <functional>

namespace station {

// Everything a transient reply gives, as the cells and the chart take it.
struct TransientCells {
    float curveScale = 1.0f; // the reply's scale (1 for the frequency curves)
    QString phase;           // row 13, column 4
    QString extreme;         // row 13, column 6
    QString recovery;        // row 13, column 8
    float rated = 0;
    QString ratedText;
    QString toleranceText;
    double tolerance = 0;
    TransientBand band;
    std::array<QString, 205> values; // data store rows 1..205; 201..205 repeat sample 200
    double peak = 0;
};

// Decodes a reply for curve-book sheet `sheet` (1..6 adds the unit, 3 and 6 have
// no recovery time). rated: the rated value of the curve's quantity (0 for the
// current curves); divisor: 10, 100 or 1000; coefficient: curve_coef. Errors (a
// short reply, a value that cannot be shown, divisor 0) go to the caller.
TransientCells decodeTransientCells(QByteArrayView reply, float rated, int divisor, float coefficient,
                                    int sheet);

// Writes a decoded curve on the curve book's current sheet and the same sheet of
// the print book, the data store's column, the chart and both pictures; curve_scale
// takes the reply's scale.
void writeTransient(ReaderHost& host, const TransientCells& cells);

// The reading that follows a good reply in rx_buf: decode, then write. Errors go
// to the caller; a reply that does not decode writes nothing.
void readTransientReply(ReaderHost& host, float rated, int divisor);

// title: the curve's name ("sudden increase voltage"); cmd: one of the six
// transient curve commands; rated and divisor as above. Works on the sheet the
// curve book shows (the caller selects it). True when a good reply was decoded
// and everything was written. Traps every error: the failure text goes to the
// wait pop-up, which is shown again so the operator sees it.
bool qxjx_data(ReaderHost& host, const QString& title, int cmd, float rated, int divisor);

namespace reader_detail {

// The exchange of both curve readers: port set-up, request, progress texts and
// the wait. Returns the exchange state.
qint16 runExchange(ReaderHost& host, const QString& title, frames::Command command);

// Both readers around their decode and write: the exchange, decode() on a good
// reply and the write step it returns, the outcome texts and the port closed. A
// reply that does not decode is a failed one. `written` turns true once the write
// and the success texts are done, before the port closes. Errors go to the
// caller; a refusal because another exchange runs is reported here and leaves
// that one alone.
void runReading(ReaderHost& host, const QString& title, frames::Command command,
                const std::function<std::function<void()>()>& decode, bool& written);

// The outcome texts of a finished exchange: panel 5 and the pop-up, OK, auto-close.
void reportOutcome(ReaderHost& host, const QString& tail);

// The readers' trap: the description into the pop-up (shown, so the operator
// sees it), OK enabled, reply timer off, port closed.
void trapFailure(ReaderHost& host, const QString& description, bool showPopup);

} // namespace reader_detail
} // namespace station
