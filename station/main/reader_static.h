#pragma once
// The static values reader: the instrument's static block (command 0x99) into
// rows 1 to 3 of one static-book sheet and the running time into Text1.
// Also the request side that the static, fluctuation and adjusting readers share.
#include <QString>
#include <functional>
#include <optional>

namespace station {

class frm_main;

// One 4-byte request and its fixed-length reply on the main window's port, with
// the readers' progress texts in panel 5 and the pop-up: the title, then
// comm_label + ",please wait!", on a good reply comm_label + treatText and
// decode(), then ",Success!", ",Timeout!" or ",Failed!" with the pop-up's OK
// enabled and its auto-close started. treatIntoCaption: the "Treat" text goes to
// the pop-up's caption instead of its message. Returns true after decode() ran.
// A request refused because another exchange runs only shows the refusal. Any
// other error: pop-up hidden, description in a message box, reply timer off,
// port closed, false.
struct ReaderRequest {
    QString title;
    int command = 0;
    int replyLength = 0;
    QString treatText;
    bool treatIntoCaption = false;
};
bool runReader(frm_main& frm, const ReaderRequest& request, const std::function<void()>& decode);

// The readers' exchange title: the static sheet's name, " load," and the call. A
// sheet name that cannot be read hides the pop-up, shows the failure and gives nothing.
std::optional<QString> loadTitle(frm_main& frm, int sheet, const QString& call);

// "running:01h02m05s" for 3725 s (a half second to the even neighbour).
QString runningTimeText(double seconds);

// Reads the static block into static-book sheet `sheet`. True when a good
// reply arrived and every cell and the running time were written.
bool jt_data(frm_main& frm, int sheet);

} // namespace station
