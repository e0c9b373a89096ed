#pragma once
// What a reader needs of the window it reads for: the station state, the
// window's exchange and link settings, the four workbooks, the charts the
// pictures are drawn with, and where progress and failures are shown. The main
// window implements it (MainReaderHost).
#include "station/link/link_exchange.h"
#include "station/main/station_state.h"

#include <QString>

namespace platform {
class Chart;
class Workbook;
} // namespace platform

namespace station {

// The main window's four workbooks (F1Book1 0 to 3).
enum class Book : int { Curves = 0, Print = 1, DataStore = 2, Static = 3 };

// The two charts of the main window (VtChart1 0 and 1).
enum class ReaderChart : int { Curve = 0, HarmonicBars = 1 };

// Where a reader shows its progress: status panel 5, the wait pop-up and a
// message box.
class ReaderReporter {
  public:
    virtual ~ReaderReporter() = default;
    virtual void setStatusText(const QString& text) = 0;   // status panel 5
    virtual void setPopupMessage(const QString& text) = 0; // pop-up Label2
    virtual void setPopupCaption(const QString& text) = 0;
    virtual void enablePopupOk() = 0;       // pop-up Command1
    virtual void startPopupAutoClose() = 0; // pop-up Timer1 (1 s)
    virtual void showPopup() = 0;
    virtual void hidePopup() = 0;
    virtual void showError(const QString& description) = 0; // standard message box
};

class ReaderHost {
  public:
    virtual ~ReaderHost() = default;
    virtual StationState& state() = 0;
    virtual Exchange& exchange() = 0;
    virtual LinkSettings linkSettings() const = 0;
    virtual platform::Workbook& book(Book which) = 0;
    virtual platform::Chart& chart(ReaderChart which) = 0;
    virtual ReaderReporter& reporter() = 0;
    // The print copies keep the chart's backdrop fill (menu "shade").
    virtual bool printShading() const = 0;
    // The running-time box Text1.
    virtual void setRunningTime(const QString& text) = 0;
    // Row labels 1 to 12 of the transient chart, one per second.
    virtual void labelTransientRows() = 0;
};

} // namespace station
