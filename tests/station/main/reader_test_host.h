#pragma once
// A reader host without a window: the four books, the two charts, the station
// state and an exchange over a scripted transport. It records what the reader
// shows, so reader tests check texts and cells without building the main window.
#include "platform/charts/chart.h"
#include "platform/serial/fake_transport.h"
#include "platform/workbook/workbook.h"
#include "station/main/curve_sheets.h"
#include "station/main/default_books.h"
#include "station/main/reader_host.h"

#include <QStringList>

#include <array>
#include <memory>

namespace testing_support {

class TestReaderHost : public station::ReaderHost, public station::ReaderReporter {
  public:
    station::StationState stationState;
    FakeTransport* fake = new FakeTransport; // owned by the exchange's port
    station::Exchange link{stationState.link, 150, std::unique_ptr<platform::ByteTransport>(fake)};
    std::array<platform::Workbook, 4> books;
    platform::Chart curve{platform::Chart::Kind::Line};
    platform::Chart bars{platform::Chart::Kind::Bar};
    bool shading = true;

    QString status;
    QString popupMessage;
    QString popupCaption;
    QString runningTime;
    QStringList errors;
    bool okEnabled = false;
    bool autoClose = false;
    bool popupShown = false;

    TestReaderHost() {
        // The charts as the main window builds them.
        curve.setRowCount(205);
        curve.setColumnCount(4);
        bars.setRowCount(40);
        for (int i = 0; i < 3; ++i)
            station::buildDefaultBook(books[std::size_t(i)], i);
        station::buildStaticBook(books[3], true);
    }

    // Every reply the transport is asked for gets `reply` two milliseconds later.
    void answerWith(const QByteArray& reply) {
        fake->peer = [reply](FakeTransport& t, const QByteArray&) { t.deliverAfter(2, reply); };
    }

    station::StationState& state() override { return stationState; }
    station::Exchange& exchange() override { return link; }
    station::LinkSettings linkSettings() const override { return {}; }
    platform::Workbook& book(station::Book which) override { return books[std::size_t(which)]; }
    platform::Chart& chart(station::ReaderChart which) override {
        return which == station::ReaderChart::Curve ? curve : bars;
    }
    station::ReaderReporter& reporter() override { return *this; }
    bool printShading() const override { return shading; }
    void setRunningTime(const QString& text) override { runningTime = text; }
    void labelTransientRows() override { station::labelTransientRows(curve); }

    void setStatusText(const QString& text) override { status = text; }
    void setPopupMessage(const QString& text) override { popupMessage = text; }
    void setPopupCaption(const QString& text) override { popupCaption = text; }
    void enablePopupOk() override { okEnabled = true; }
    void startPopupAutoClose() override { autoClose = true; }
    void showPopup() override { popupShown = true; }
    void hidePopup() override { popupShown = false; }
    void showError(const QString& description) override { errors << description; }
};

} // namespace testing_support
