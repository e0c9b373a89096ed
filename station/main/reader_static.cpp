/*
 * Runs the fixed-length request-and-reply readers and decodes the static block. runReader drives
 * one exchange under the link lock, reports its progress and calls the caller's decode step. It
 * runs the returned write step only when decoding raised nothing, so a bad reply leaves the
 * workbook untouched. The helpers turn reply singles into the text and number every reader uses,
 * and decodeStaticCells builds all cells and the running-time text before jt_data writes them.
 */
#include "station/main/reader_static.h"

#include "station/link/link_senders.h"

#include "platform/runtime/conversions.h"
#include "platform/runtime/error_trap.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/number_format.h"
#include "platform/workbook/workbook.h"

#include <cmath>
#include <optional>

namespace station {

using frames::StaticValue;

void writeCells(platform::Workbook& book, int sheet, const CellTexts& cells) {
    for (const CellText& c : cells)
        book.setTextSRC(sheet, c.row, c.column, c.text);
}

bool runReader(ReaderHost& host, const ReaderRequest& request, const std::function<WriteStep()>& decode) {
    ReaderReporter& report = host.reporter();
    Exchange& ex = host.exchange();
    bool good = false;
    const auto call = [&] {
        // Held for the whole exchange; the strip chart's timer checks it and skips its tick while
        // a read still waits.
        LinkLock lock;
        const LinkSettings link = host.linkSettings();
        ex.redimFrame(4);
        ex.setUpPort(link, 4, frames::replyLength(request.command));
        ex.buffers().tx_buf = makeFrame(addressByte(link.address), frames::code(request.command));
        report.setStatusText(request.title);
        ex.start(request.title);
        const QString waiting = ex.comm_label + QStringLiteral(",please wait!");
        report.setStatusText(waiting);
        report.setPopupMessage(waiting);
        const qint16 state = ex.wait();
        // The tail is chosen up front: no reply gives Timeout and any other state gives Failed. A
        // good state whose reply then fails to decode keeps Failed.
        QString tail = state == kCommNoReply ? QStringLiteral(",Timeout!") : QStringLiteral(",Failed!");
        if (state == kCommGood) {
            const QString treat = ex.comm_label + request.treatText;
            report.setStatusText(treat);
            if (request.treatIntoCaption)
                report.setPopupCaption(treat);
            else
                report.setPopupMessage(treat);
            WriteStep write;
            // Decoding runs before any write, so a RuntimeError leaves write empty and nothing is
            // written. An empty WriteStep returned by decode is treated the same way.
            try {
                write = decode();
            } catch (const platform::RuntimeError&) {
                // Well framed but not readable: a bad reply, and nothing written.
            }
            if (write) {
                write();
                good = true;
                tail = QStringLiteral(",Success!");
            }
        }
        report.setStatusText(ex.comm_label + tail);
        report.setPopupMessage(ex.comm_label + tail);
        report.enablePopupOk();
        report.startPopupAutoClose();
        ex.closePort();
    };
    // True only when no error escaped the exchange and the write step ran.
    return runShowingCommandError(ex, call, report) && good;
}

std::optional<QString> loadTitle(ReaderHost& host, int sheet, const QString& call) {
    std::optional<QString> title;
    // If reading the sheet name throws, title stays empty, and the caller ends the read on that.
    platform::runShowingError(
        [&] { title = host.book(Book::Static).sheetName(sheet) + QStringLiteral(" load,") + call; },
        [&](const std::exception& e) {
            host.reporter().hidePopup();
            host.reporter().showError(platform::errorText(e));
        });
    return title;
}

QString runningTimeText(double seconds) {
    // Rounded to whole seconds, then split: 86399.4 s becomes 86399, which gives 23 hours, 59
    // minutes and 59 seconds.
    const qint32 t = platform::clng(seconds);
    const QString h = platform::formatNumber(t / 3600, QStringLiteral("00"));
    const QString m = platform::formatNumber((t % 3600) / 60, QStringLiteral("00"));
    const QString s = platform::formatNumber((t % 3600) % 60, QStringLiteral("00"));
    return QStringLiteral("running:") + h + QLatin1Char('h') + m + QLatin1Char('m') + s + QLatin1Char('s');
}

QByteArrayView lastReply(const StationState& state) {
    // Raised inside the decode step, so the workbook is not written.
    if (!state.link.rx_buf) platform::raise(13);
    return *state.link.rx_buf;
}

QString replyText(float single) {
    if (!std::isfinite(single)) platform::raise(6);
    return platform::singleToText(single);
}

double replyValue(float single) {
    // Going through the text makes the number exactly what the seven-digit text shows, not the
    // full single.
    return platform::val(replyText(single));
}

StaticCells decodeStaticCells(QByteArrayView reply, bool threePhase) {
    const frames::StaticReply r = frames::decodeStatic(reply);
    auto value = [&](StaticValue v) { return replyValue(r.value(v)); };
    // Values above 2 get two decimals and the others three, so 1.5 shows as 1.500.
    auto current = [](double i) {
        return platform::formatNumber(i,
                                      i > 2 ? QStringLiteral("######0.00") : QStringLiteral("######0.000"));
    };
    const QString volts = QStringLiteral("######0.0");
    StaticCells out;
    CellTexts& c = out.cells;
    // Row 1 voltages, row 2 currents; one phase keeps columns 4 and 6 as they are.
    c.push_back({1, 2, platform::formatNumber(value(StaticValue::VoltageA), volts)});
    // Three phase writes nine cells across rows 1 to 3. One phase writes five and leaves the B and
    // C columns of rows 1 and 2 untouched.
    if (threePhase) {
        c.push_back({1, 4, platform::formatNumber(value(StaticValue::VoltageB), volts)});
        c.push_back({1, 6, platform::formatNumber(value(StaticValue::VoltageC), volts)});
    }
    c.push_back({2, 2, current(value(StaticValue::CurrentA))});
    if (threePhase) {
        c.push_back({2, 4, current(value(StaticValue::CurrentB))});
        c.push_back({2, 6, current(value(StaticValue::CurrentC))});
    }
    // Row 3: power in kW, power factor, frequency.
    const double kw = value(threePhase ? StaticValue::PowerThreePhase : StaticValue::PowerOnePhase) / 1000.0;
    c.push_back(
        {3, 2,
         platform::formatNumber(kw, kw > 100 ? QStringLiteral("######0.0") : QStringLiteral("######0.00"))});
    c.push_back({3, 4,
                 platform::formatNumber(value(threePhase ? StaticValue::PowerFactorThreePhase
                                                         : StaticValue::PowerFactorOnePhase),
                                        QStringLiteral("######0.000"))});
    c.push_back({3, 6,
                 platform::formatNumber(
                     value(threePhase ? StaticValue::FrequencyThreePhase : StaticValue::FrequencyOnePhase),
                     QStringLiteral("######0.00"))});
    // Computed last and returned together with the cells, so an error from any value, the running
    // time included, reaches runReader before anything is written.
    out.runningTime = runningTimeText(value(StaticValue::RunningTime));
    return out;
}

bool jt_data(ReaderHost& host, int sheet) {
    const std::optional<QString> title = loadTitle(host, sheet, QStringLiteral("Call static data"));
    if (!title) return false;
    // phase3 is read once, before the exchange; -1 means three phase.
    const bool three = host.state().phase3 == -1;
    const ReaderRequest request{*title, frames::Command::StaticData,
                                QStringLiteral("Treat with data,,please wait!"), false};
    return runReader(host, request, [&]() -> WriteStep {
        const StaticCells decoded = decodeStaticCells(lastReply(host.state()), three);
        // The write step holds copies of the decoded texts and the sheet index; only host is held
        // by reference.
        return [&host, sheet, decoded] {
            writeCells(host.book(Book::Static), sheet, decoded.cells);
            host.setRunningTime(decoded.runningTime);
        };
    });
}

} // namespace station
