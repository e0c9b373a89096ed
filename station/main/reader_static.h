#pragma once
// The static values reader: the instrument's static block (command 0x99) into
// rows 1 to 3 of one static-book sheet and the running time into Text1.
// Also the request side that the static, fluctuation and adjusting readers share.
#include "station/link/frames.h"
#include "station/main/reader_host.h"

#include <QByteArrayView>
#include <QString>

#include <functional>
#include <optional>
#include <vector>

namespace station {

// One cell text of a decoded reply, ready to be written.
struct CellText {
    int row = 0;
    int column = 0;
    QString text;
    friend bool operator==(const CellText&, const CellText&) = default;
};
using CellTexts = std::vector<CellText>;

// Writes the texts in their order into static-book sheet `sheet`.
void writeCells(platform::Workbook& book, int sheet, const CellTexts& cells);

// One 4-byte request and its fixed-length reply on the host's port, with the
// readers' progress texts in panel 5 and the pop-up: the title, then
// comm_label + ",please wait!", on a good reply comm_label + treatText, decode()
// and the write step it returns, then ",Success!", ",Timeout!" or ",Failed!" with
// the pop-up's OK enabled and its auto-close started. A reply that does not decode
// (a field missing or a value that cannot be shown) counts as a bad reply: nothing
// is written and the outcome is ",Failed!". treatIntoCaption: the "Treat" text goes
// to the pop-up's caption instead of its message. Returns true after the write
// step ran. A request refused because another exchange runs only shows the
// refusal. Any other error: pop-up hidden, description in a message box, reply
// timer off, port closed, false.
struct ReaderRequest {
    QString title;
    frames::Command command = frames::Command::StaticData;
    QString treatText;
    bool treatIntoCaption = false;
};
using WriteStep = std::function<void()>;
bool runReader(ReaderHost& host, const ReaderRequest& request, const std::function<WriteStep()>& decode);

// The readers' exchange title: the static sheet's name, " load," and the call. A
// sheet name that cannot be read hides the pop-up, shows the failure and gives nothing.
std::optional<QString> loadTitle(ReaderHost& host, int sheet, const QString& call);

// "running:01h02m05s" for 3725 s (a half second to the even neighbour). Error 6
// for a time outside the 32-bit range.
QString runningTimeText(double seconds);

// A reply value as every reader reads it: its seven-digit text, and that text
// read as a number. Error 6 for a pattern that is not a finite number.
QString replyText(float single);
double replyValue(float single);

// The reply of a good exchange; error 13 when there is none.
QByteArrayView lastReply(const StationState& state);

// The cells and the running-time text of a static block. Errors (a short reply,
// a value that cannot be shown) go to the caller before anything is written.
struct StaticCells {
    CellTexts cells;
    QString runningTime;
};
StaticCells decodeStaticCells(QByteArrayView reply, bool threePhase);

// Reads the static block into static-book sheet `sheet`. True when a good
// reply arrived and every cell and the running time were written.
bool jt_data(ReaderHost& host, int sheet);

} // namespace station
