/*
 * Sends one four-byte command and reports its acknowledgement through a TestReporter. Both senders
 * keep the Exchange order: redimFrame, setUpPort, tx_buf, start, wait, closePort. runMainTest runs
 * the whole exchange inside runShowingCommandError, so the lock, setup, send and wait share one
 * trap. runChartTest takes the same steps with no trap, so its errors go back to the chart
 * window's caller.
 */
#include "station/link/link_senders.h"

#include "station/link/wait_popup_timing.h"

#include "platform/runtime/error_trap.h"
#include "platform/runtime/errors.h"

#include <optional>

namespace station {

void runMainTest(Exchange& exchange, const LinkSettings& link, const QString& title, int cmd, int delay,
                 TestReporter& reporter) {
    const auto step = [&] {
        // The lock is taken inside the step, so a LinkBusy thrown here reaches the trap before any
        // port, buffer or timer is touched.
        LinkLock lock;
        exchange.redimFrame(4);
        exchange.setUpPort(link, 4, 4);
        exchange.buffers().tx_buf = makeFrame(addressByte(link.address), commandByte(cmd));
        reporter.setStatusText(title);
        exchange.start(title);
        const QString testing = exchange.comm_label + QStringLiteral("Testing,please wait!");
        reporter.setStatusText(testing);
        reporter.setPopupMessage(testing);
        const qint16 state = exchange.wait();
        auto outcome = [&](const QString& tail) {
            const QString text = exchange.comm_label + tail;
            reporter.setStatusText(text);
            reporter.setPopupMessage(text);
            reporter.enablePopupOk();
            reporter.startPopupAutoClose();
        };
        if (state == kCommNoReply) {
            outcome(QStringLiteral(",Timeout!"));
            reporter.en_btn();
        } else if (state == kCommBad) {
            outcome(QStringLiteral(",Failed!"));
            reporter.en_btn();
        } else if (state == kCommGood && delay < 1) {
            outcome(QStringLiteral(",Success!"));
        } else if (state == kCommGood) {
            // Only a good reply with delay >= 1 starts the countdown: delay 60 gives a 400 ms
            // tick, and the buttons stay off except test button 8.
            reporter.showCountdown(mainCountdownIntervalMs(delay), QStringLiteral("Testing,please wait") +
                                                                       QString::number(delay) +
                                                                       QStringLiteral("s!"));
            reporter.dis_btn();
            reporter.enableReturnStatic();
            reporter.startCountdown();
        }
        exchange.closePort();
    };
    bool refused = false;
    // After a trapped error the buttons come back, unless the lock was refused: the buttons then
    // belong to the exchange already running.
    if (!runShowingCommandError(exchange, step, reporter, &refused) && !refused) reporter.en_btn();
}

void runChartTest(Exchange& exchange, const LinkSettings& link, ChartWindow window, const QString& title,
                  int cmd, TestReporter& reporter) {
    static const char* const progress[] = {",testing,please wait!", " testing,please wait!",
                                           " testing,Please wait!"};
    static const char* const tags[] = {"chart1", "chart2", "chart3"};
    // Chart1, Chart2 and Chart3 become indexes 0, 1 and 2 into progress and tags.
    const int w = static_cast<int>(window);

    // With no trap here, an error unwinds through the lock and leaves the port and timer to the
    // caller's abort().
    LinkLock lock;
    exchange.redimFrame(4);
    exchange.setUpPort(link, 4, 4);
    exchange.buffers().tx_buf = makeFrame(addressByte(link.address), commandByte(cmd));
    exchange.start(title);
    reporter.setPopupMessage(exchange.comm_label + QLatin1String(progress[w]));
    const qint16 state = exchange.wait();
    // Every state other than good or no reply reads as Failed.
    const QString tail = state == kCommGood      ? QStringLiteral(",Success!")
                         : state == kCommNoReply ? QStringLiteral(",Timeout!")
                                                 : QStringLiteral(",Failed!");
    reporter.setPopupMessage(exchange.comm_label + tail);
    reporter.enablePopupOk();
    reporter.startPopupAutoClose();
    reporter.setPopupTag(QLatin1String(tags[w]));
    exchange.closePort();
}

} // namespace station
