#pragma once
// The main window's command sender and the reduced senders of the curve
// windows. They report through TestReporter, which the main window and the
// wait pop-up implement.
#include "station/link/link_exchange.h"

#include "platform/runtime/error_trap.h"

#include <QString>
#include <functional>

namespace station {

class TestReporter {
  public:
    virtual ~TestReporter() = default;
    virtual void setStatusText(const QString& text) = 0;   // status panel 5
    virtual void setPopupMessage(const QString& text) = 0; // pop-up Label2
    virtual void enablePopupOk() = 0;                      // pop-up Command1
    virtual void startPopupAutoClose() = 0;                // pop-up Timer1 (1 s)
    // Message panel hidden, countdown panel shown, gauge_ticks := 0, tmrDemo
    // interval and Label1 set; tmrDemo stays off until startCountdown().
    virtual void showCountdown(int intervalMs, const QString& text) = 0;
    virtual void startCountdown() = 0;     // tmrDemo on
    virtual void enableReturnStatic() = 0; // test button 8 alone
    virtual void en_btn() = 0;
    virtual void dis_btn() = 0;
    virtual void hidePopup() = 0;
    virtual void setPopupTag(const QString& tag) = 0;
    virtual void showError(const QString& description) = 0; // standard message box
};

// The trap of a test command: an error ends the exchange (see runClosingPortOnError), hides
// the wait pop-up and shows its description; a request refused because another exchange runs
// only shows the refusal, and the running exchange keeps its port, timer and pop-up. The
// reporter is the caller's (a TestReporter, a reader's); refused, when given, tells which it
// was. True when the step ran to its end.
template <typename Reporter>
bool runShowingCommandError(Exchange& exchange, const std::function<void()>& step, Reporter& reporter,
                            bool* refused = nullptr) {
    return runClosingPortOnError(exchange, step, [&](const std::exception& e) {
        const bool busy = dynamic_cast<const LinkBusy*>(&e) != nullptr;
        if (!busy) reporter.hidePopup();
        reporter.showError(platform::errorText(e));
        if (refused) *refused = busy;
    });
}

// frm_main.test: one 4-byte command, its 4-byte acknowledgement, the outcome in
// panel 5 and the pop-up, and for a good reply with delay >= 1 the countdown.
// Traps every error; a request refused because another exchange runs only
// shows the refusal and leaves the running exchange alone.
void runMainTest(Exchange& exchange, const LinkSettings& link, const QString& title, int cmd, int delay,
                 TestReporter& reporter);

enum class ChartWindow { Chart1, Chart2, Chart3 };

// frm_chart1/2/3.test: the same exchange without status panel, countdown or
// button handling. Errors go back to the caller, whose trap calls abort().
void runChartTest(Exchange& exchange, const LinkSettings& link, ChartWindow window, const QString& title,
                  int cmd, TestReporter& reporter);

} // namespace station
