#pragma once
// The transient curve reader: fetches one of the six recorded curves of a
// sudden load change, writes its results into row 13 of the curve book's and
// the print book's current sheet, its samples into the data store's column of
// that sheet, and places the charted curve with its tolerance band on both books.
#include <QString>

namespace station {

class frm_main;

// title: the curve's name ("sudden increase voltage"); cmd: 100..105; rated: the
// rated value of the curve's quantity (0 for the current curves); divisor: 10,
// 100 or 1000. Works on the sheet the curve book shows (the caller selects it).
// True when a good reply was decoded and everything was written. Traps every
// error: the failure text goes to the wait pop-up, which is shown again so the
// operator sees it.
bool qxjx_data(frm_main& frm, const QString& title, int cmd, float rated, int divisor);

} // namespace station

// ---- shared by the curve and harmonic readers (and their benchmark) ----
#include "station/main/station_state.h"

#include <functional>

namespace station {

// The part of the transient reading that follows a good reply: everything is
// decoded from rx_buf and written to the books, the data store and the chart.
// Errors go to the caller.
void qxjx_write(frm_main& frm, float rated, int divisor);

namespace reader_detail {

// Reply byte k; error 9 when the reply is missing or shorter.
quint8 replyByte(const LinkBuffers& link, int k);

// Steps 1-4 of both readers: port set-up, request, progress texts and the wait.
// Returns the exchange state.
qint16 runExchange(frm_main& frm, const QString& title, int cmd, int replyLength);

// Both readers around their write: the exchange, write() on a good reply, the
// outcome texts and the port closed. `written` turns true once write() and the
// success texts are done, before the port closes. Errors go to the caller; a
// refusal because another exchange runs is reported here and leaves that one alone.
void runReading(frm_main& frm, const QString& title, int cmd, int replyLength,
                const std::function<void()>& write, bool& written);

// The outcome texts of a finished exchange: panel 5 and the pop-up, OK, auto-close.
void reportOutcome(frm_main& frm, const QString& tail);

// The readers' trap: the description into the pop-up (shown, so the operator
// sees it), OK enabled, reply timer off, port closed.
void trapFailure(frm_main& frm, const QString& description, bool showPopup);

} // namespace reader_detail
} // namespace station
