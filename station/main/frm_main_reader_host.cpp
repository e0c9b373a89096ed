/*
 * Implements the readers' host by forwarding each request to one main window. State, exchange,
 * link settings, workbooks and charts come from frm_main, and status, pop-up and error calls go to
 * its status panel, wait pop-up and error display. Each free function wraps the window in a
 * MainReaderHost that lives only for that call and hands it to the reader of the same name, so the
 * readers see only the host interface.
 */
#include "station/main/frm_main_reader_host.h"

#include "station/main/frm_main.h"
#include "station/main/reader_adjust.h"
#include "station/main/reader_curves.h"
#include "station/main/reader_fluct.h"
#include "station/main/reader_harmonics.h"
#include "station/main/reader_modulation.h"
#include "station/main/reader_static.h"

#include <QAction>
#include <QLineEdit>

namespace station {

StationState& MainReaderHost::state() {
    return frm_.state();
}

Exchange& MainReaderHost::exchange() {
    return frm_.exchange();
}

LinkSettings MainReaderHost::linkSettings() const {
    return frm_.linkSettings();
}

platform::Workbook& MainReaderHost::book(Book which) {
    // The Book enum value is passed on as the plain integer index that frm_main::book takes.
    return frm_.book(static_cast<int>(which));
}

platform::Chart& MainReaderHost::chart(ReaderChart which) {
    // The chart enum value indexes VtChart1 directly and the slot is dereferenced, so every
    // ReaderChart value must have a chart in that array.
    return *frm_.VtChart1[static_cast<std::size_t>(which)];
}

bool MainReaderHost::printShading() const {
    // Reads the check mark of the checkable "shade" entry under Print setup, so the readers follow
    // whatever the user set in the menu.
    return frm_.iqxdw->isChecked();
}

void MainReaderHost::setRunningTime(const QString& text) {
    frm_.Text1->setText(text);
}

void MainReaderHost::labelTransientRows() {
    frm_.chart_init();
}

void MainReaderHost::setStatusText(const QString& text) {
    // Status text always goes to panel 5 of the main window's status panels.
    frm_.setPanelText(5, text);
}

void MainReaderHost::setPopupMessage(const QString& text) {
    frm_.popup().setMessage(text);
}

void MainReaderHost::setPopupCaption(const QString& text) {
    frm_.popup().setCaption(text);
}

void MainReaderHost::enablePopupOk() {
    frm_.popup().enableOk(true);
}

void MainReaderHost::startPopupAutoClose() {
    frm_.popup().startAutoClose();
}

void MainReaderHost::showPopup() {
    frm_.popup().showPopup();
}

void MainReaderHost::hidePopup() {
    frm_.popup().hidePopup();
}

void MainReaderHost::showError(const QString& description) {
    frm_.showError(description);
}

bool jt_data(frm_main& frm, int sheet) {
    // The host holds only a reference to frm, so creating it per call costs nothing and it cannot
    // outlive the window.
    MainReaderHost host(frm);
    return jt_data(host, sheet);
}

void bd_data(frm_main& frm, int sheet) {
    MainReaderHost host(frm);
    bd_data(host, sheet);
}

void zd_data(frm_main& frm, int sheet) {
    MainReaderHost host(frm);
    zd_data(host, sheet);
}

void tz_data(frm_main& frm, int sheet, BlockTiming timing) {
    MainReaderHost host(frm);
    tz_data(host, sheet, timing);
}

bool qxjx_data(frm_main& frm, const QString& title, int cmd, float rated, int divisor) {
    MainReaderHost host(frm);
    return qxjx_data(host, title, cmd, rated, divisor);
}

bool qxxb_data(frm_main& frm, const QString& title, int cmd) {
    MainReaderHost host(frm);
    return qxxb_data(host, title, cmd);
}

} // namespace station
