#pragma once
// What the three curve windows share: their own port and exchange, the graph
// set-up and its seven-cell readout table, the cursor readout, the print of the
// graph picture on the window's print sheet, and the wait pop-up as the
// reporter of their short exchanges. The main window reaches them through the
// reader host (its state, boxes and data store) and its wait pop-up.
#include "station/link/link_exchange.h"
#include "station/link/link_senders.h"
#include "station/main/reader_host.h"
#include "station/main/wait_popup_host.h"
#include "station/windows/close_guarded_dialog.h"
#include "station/windows/window_link.h"

#include "platform/charts/graph_control.h"
#include "platform/workbook/workbook.h"

#include <QDialog>

#include <functional>
#include <initializer_list>
#include <memory>

namespace platform {
class ByteTransport;
}

namespace station {

class FrmPress;

// The curve windows' reduced sender reports in the wait pop-up only.
class PopupReporter final : public TestReporter {
  public:
    explicit PopupReporter(FrmPress& popup) : popup_(popup) {}
    void setStatusText(const QString&) override {}
    void setPopupMessage(const QString& text) override;
    void enablePopupOk() override;
    void startPopupAutoClose() override;
    void showCountdown(int intervalMs, const QString& text) override;
    void startCountdown() override;
    void enableReturnStatic() override {}
    void en_btn() override {}
    void dis_btn() override {}
    void hidePopup() override;
    void setPopupTag(const QString& tag) override;
    void showError(const QString& description) override;

  private:
    FrmPress& popup_;
    int pendingInterval_ = 0;
    QString pendingText_;
};

// How a window's graph and readout differ.
struct CurveGraphStyle {
    QString title;
    int points = 0;            // 30000 or 201
    bool regulation = false;   // the regulation windows' extra settings
    bool voltageOrder = false; // the voltage window sets 442 and its column 1 narrower
    int firstReadable = 1;     // readout for firstReadable <= x <= lastReadable
    int lastReadable = 0;
    QString valuePattern; // the y and curve value cells
    QString timePattern;  // the time cell
};

class CurveWindow : public CloseGuardedDialog, public CurveWindowButtons {
    Q_OBJECT
  public:
    CurveWindow(ReaderHost& main, FrmPress& popup, ChartWindow which,
                std::unique_ptr<platform::ByteTransport> transport, QWidget* parent);
    ~CurveWindow() override;

    Exchange& exchange() { return *exchange_; }
    platform::GraphControl* graph() const { return Pego1; }
    platform::Workbook& printBook() { return F1Book1; }
    // The print preview; tests replace it to look at the sheet instead.
    std::function<void(platform::Workbook&)> preview;

    // Graph's cursor event: the readout of the point under the mouse.
    void cursorReadout();
    int cursorPoint() const { return cursor_point; }

    // The opening: port, graph set-up, the stored curve, the readout table.
    virtual void Form_Load() = 0;

    // "Stop" as its click sends it; refused while another exchange runs.
    bool stopRecord() override;

  protected:
    // Port number and settings from the main window's boxes; not opened.
    void setUpPort();
    void setUpGraph(const CurveGraphStyle& style);
    void setUpTable();
    // The print sheet's grid under the picture: fifteen columns and thirty rows
    // that hold the 800 by 400 picture at its own proportions on one page. The
    // columns of the value rows' captions and values get the widths given (column,
    // width), wide enough to print each text whole; the others share the rest.
    void designPrintSheet(std::initializer_list<std::pair<int, int>> textColumns);
    // Options 19 and 16 off unless the master account is logged in.
    void applyUserOptions();
    // The graph as a picture from column 0, row 0 to column 15, row 30, the
    // sheet's print switches and area, then the preview.
    void printGraph(const QString& area);
    // Shows the refusal and returns true while an exchange runs anywhere; a
    // click that would talk to the instrument asks first, before it changes
    // anything.
    bool refusedWhileLinkBusy();
    // The stop path of the start/stop click; true when the instrument acknowledged.
    virtual bool stopRecording() = 0;

    ReaderHost& main_;
    FrmPress& popup_;
    PopupReporter reporter_;
    ChartWindow which_;
    std::unique_ptr<Exchange> exchange_;
    platform::GraphControl* Pego1 = nullptr;
    platform::Workbook F1Book1;
    CurveGraphStyle style_;
    int cursor_point = 0;
};

// Colours as the windows pass them: red in the low byte.
constexpr int rgb(int r, int g, int b) {
    return r | (g << 8) | (b << 16);
}

} // namespace station
