#pragma once
// What the wait pop-up hands back at the end of a countdown: the main window's
// test controls, or the buttons of the curve window that started the countdown.
#include <QString>

namespace station {

class CurveWindowButtons {
  public:
    virtual ~CurveWindowButtons() = default;
    virtual void setStartCaption(const QString& caption) = 0;
    virtual void setDataButtonEnabled(bool on) = 0;
    virtual void setExitEnabled(bool on) = 0;
    // The window's "Stop" while it records: sends return static and shows the
    // outcome. True when the instrument acknowledged it.
    virtual bool stopRecord() = 0;
};

class TestControls {
  public:
    virtual ~TestControls() = default;
    virtual void en_btn() = 0;
    virtual void dis_btn() = 0;
    // The station title, part of the main window's caption.
    virtual QString report_title() const = 0;
    // The curve window for "chart1", "chart2" or "chart3"; null when it is not
    // open (it may have been closed while the pop-up still ran).
    virtual CurveWindowButtons* curveWindow(const QString& tag) = 0;
};

} // namespace station
