#pragma once
// What the custom report window needs of the window that opens it: the chosen
// menu entry, the record boxes, the static and curve books, the link boxes and
// the shared frame buffers. The main window implements it in the program; tests
// give their own.
#include "station/link/link_buffers.h"
#include "station/link/link_exchange.h"

#include <QString>

namespace platform {
class Workbook;
}

namespace station {

class CustomReportHost {
  public:
    virtual ~CustomReportHost() = default;
    // The index of the chosen "define" entry (custom_report).
    virtual int chosenEntry() const = 0;
    // Caption and Tag (the template's path) of a "define" entry; error 9 for an
    // index the menu does not hold.
    virtual QString entryCaption(int index) const = 0;
    virtual QString entryTag(int index) const = 0;
    // Text of record box Text2(index); error 9 outside 0 to 16.
    virtual QString recordBox(int index) const = 0;
    virtual platform::Workbook& staticBook() = 0;
    virtual platform::Workbook& curveBook() = 0;
    // Address (Combo1), port (Combo2) and baud (Combo3) texts as they stand now.
    virtual LinkSettings linkSettings() const = 0;
    // tx_buf, rx_buf: shared with every window that talks to a device.
    virtual LinkBuffers& link() = 0;
    // The program folder (the blank template lies in its folder "mode").
    virtual QString programDir() const = 0;
    // template_kind, module-wide: written by the opening.
    virtual void setTemplateKind(int kind) = 0;
};

} // namespace station
