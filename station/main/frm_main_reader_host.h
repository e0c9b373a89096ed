/*
 * Declares MainReaderHost, which serves as both the readers' host and their reporter by forwarding
 * to a single frm_main. It also declares frm_main overloads of the reader entry points, which
 * build such a host for one call.
 */
#pragma once
// The main window as the readers' host, and the readers' entry points as the
// main window's own operations (frm_main.jt_data and the rest) call them.
#include "station/link/link_block_read.h"
#include "station/main/reader_host.h"

#include <QString>

namespace station {

class frm_main;

// One object implements both interfaces, so everything a reader asks for or reports goes to the
// same window.
class MainReaderHost final : public ReaderHost, public ReaderReporter {
  public:
    explicit MainReaderHost(frm_main& frm) : frm_(frm) {}

    StationState& state() override;
    Exchange& exchange() override;
    LinkSettings linkSettings() const override;
    platform::Workbook& book(Book which) override;
    platform::Chart& chart(ReaderChart which) override;
    // Returning *this makes reports go to the pop-up and status panel of the same frm_main the
    // host reads from.
    ReaderReporter& reporter() override { return *this; }
    bool printShading() const override;
    void setRunningTime(const QString& text) override;
    void labelTransientRows() override;

    void setStatusText(const QString& text) override;
    void setPopupMessage(const QString& text) override;
    void setPopupCaption(const QString& text) override;
    void enablePopupOk() override;
    void startPopupAutoClose() override;
    void showPopup() override;
    void hidePopup() override;
    void showError(const QString& description) override;

  private:
    // Not owned: the window must outlive the host, which the per-call wrappers ensure.
    frm_main& frm_;
};

bool jt_data(frm_main& frm, int sheet);
void bd_data(frm_main& frm, int sheet);
void zd_data(frm_main& frm, int sheet);
// The default argument passes a value-initialised BlockTiming when the caller gives none.
void tz_data(frm_main& frm, int sheet, BlockTiming timing = {});
bool qxjx_data(frm_main& frm, const QString& title, int cmd, float rated, int divisor);
bool qxxb_data(frm_main& frm, const QString& title, int cmd);

} // namespace station
