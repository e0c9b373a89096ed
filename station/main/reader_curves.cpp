/*
 * Holds the steps shared by the curve readers and the transient curve reader built on them.
 * runExchange sets up the port and the request frame, shows progress texts and waits. runReading
 * takes the link lock and runs that exchange. On a good reply it calls decode and then the write
 * step decode returned, reports the outcome and closes the port. decodeTransientCells turns a
 * reply into result texts, a band and 205 sample texts without touching any book. writeTransient
 * puts them into the curve book, the print book, the data store and the chart. qxjx_data joins
 * these through runReading and hands any escaping error to trapFailure.
 */
#include "station/main/reader_curves.h"

#include "station/main/reader_static.h"

#include "platform/charts/chart.h"
#include "platform/runtime/conversions.h"
#include "platform/runtime/error_trap.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/number_format.h"
#include "platform/workbook/workbook.h"

#include <optional>

namespace station {

namespace reader_detail {

qint16 runExchange(ReaderHost& host, const QString& title, frames::Command command) {
    Exchange& ex = host.exchange();
    ReaderReporter& report = host.reporter();
    const LinkSettings link = host.linkSettings();
    ex.redimFrame(4);
    ex.setUpPort(link, 4, frames::replyLength(command));
    // The request frame goes into tx_buf before start, so the exchange sends this command to the
    // configured address.
    host.state().link.tx_buf = makeFrame(addressByte(link.address), frames::code(command));
    const QString exchangeTitle = QStringLiteral("Call ") + title;
    report.setStatusText(exchangeTitle);
    ex.start(exchangeTitle);
    // comm_label is read after start, so the waiting text carries the running exchange's label.
    const QString waiting = ex.comm_label + QStringLiteral(",please wait!");
    report.setStatusText(waiting);
    report.setPopupMessage(waiting);
    // Returns the raw state; runReading tells apart kCommGood, kCommNoReply and everything else.
    return ex.wait();
}

void reportOutcome(ReaderHost& host, const QString& tail) {
    ReaderReporter& report = host.reporter();
    const QString text = host.exchange().comm_label + tail;
    report.setStatusText(text);
    report.setPopupMessage(text);
    report.enablePopupOk();
    report.startPopupAutoClose();
}

void runReading(ReaderHost& host, const QString& title, frames::Command command,
                const std::function<std::function<void()>()>& decode, bool& written) {
    // Refused: the running exchange keeps its port, reply timer and pop-up.
    std::optional<LinkLock> lock;
    // When taking the lock throws, the error is shown and the reading returns before any port or
    // frame is touched.
    if (!platform::runShowingError(
            [&] { lock.emplace(); },
            [&](const std::exception& e) { host.reporter().showError(platform::errorText(e)); }))
        return;
    const qint16 state = runExchange(host, title, command);
    std::function<void()> write;
    if (state == kCommGood) {
        // Only RuntimeError is taken as a bad reply; any other exception leaves runReading and
        // reaches the caller's trap.
        try {
            write = decode();
        } catch (const platform::RuntimeError&) {
            // Well framed but not readable: a bad reply, and nothing written.
        }
    }
    // write stays empty when the state was not good or decode threw. Either case reports
    // ",Failed!", or ",Timeout!" when the state was kCommNoReply.
    if (write) {
        write();
        reportOutcome(host, QStringLiteral(",Success!"));
        // Set after the write and the success texts but before closePort, so a throwing close
        // cannot undo it here.
        written = true;
    } else {
        reportOutcome(host, state == kCommNoReply ? QStringLiteral(",Timeout!") : QStringLiteral(",Failed!"));
    }
    host.exchange().closePort();
}

void trapFailure(ReaderHost& host, const QString& description, bool showPopup) {
    ReaderReporter& report = host.reporter();
    // Errors from the reporter are swallowed, so abort always runs.
    try {
        report.setPopupMessage(description);
        report.enablePopupOk();
        if (showPopup) report.showPopup();
    } catch (...) {
    }
    host.exchange().abort();
}

} // namespace reader_detail

using namespace reader_detail;

namespace {

// Sheets 3 and 6 hold the current curves: their extreme is shown in A and they show no recovery
// time.
enum CurveSheet { kIncreaseCurrentSheet = 3, kDecreaseCurrentSheet = 6 };
enum ResultColumn { kPhaseColumn = 4, kExtremeColumn = 6, kRecoveryColumn = 8 };
constexpr int kResultRow = 13;
// Data store rows below the samples: phase, extreme, recovery, rated value, tolerance.
enum StoreRow {
    kStorePhase = 206,
    kStoreExtreme = 207,
    kStoreRecovery = 208,
    kStoreRated = 210,
    kStoreTolerance = 211
};
// Rows 1 to 205 of the data store and the chart. Rows beyond frames::transient::kSamples repeat
// the last sample.
constexpr int kChartRows = 205;
// Recovery times above 12 s lie outside the record.
constexpr double kRecordSeconds = 12;

// Sheets 1 and 4 give "V", 2 and 5 give "Hz", and any other sheet gives "A".
QString unitOfSheet(int n) {
    switch (n) {
    case 1:
    case 4:
        return QStringLiteral("V");
    case 2:
    case 5:
        return QStringLiteral("Hz");
    default:
        return QStringLiteral("A");
    }
}

// The drawing object of the book's current sheet goes; a sheet without one is left alone.
void deleteCurvePicture(platform::Workbook& book) {
    const int id = book.firstPicture();
    // An id of zero or less means the sheet has no drawing object.
    if (id <= 0) return;
    book.selectPicture(id);
    book.clearSelection(1);
}

} // namespace

TransientCells decodeTransientCells(QByteArrayView reply, float rated, int divisor, float coefficient,
                                    int sheet) {
    const frames::TransientReply r = frames::decodeTransient(reply);
    TransientCells c;
    // The frequency curves (divisor 100) carry no scale of their own.
    c.curveScale = float(replyValue(r.scale));
    // The frequency curves ignore the reply's scale.
    if (divisor == 100) c.curveScale = 1.0f;
    // A zero divisor raises before any value is decoded.
    if (divisor == 0) platform::raise(11);
    auto decoded = [&](int count) {
        // For a count of 2300, divisor 10, scale 1 and coefficient 1, the value is 230.
        return double(count) / double(divisor) * double(c.curveScale) * double(coefficient);
    };

    c.phase = QString(QChar(r.phase + 65)) + QStringLiteral(" phase");
    c.extreme = platform::doubleToText(decoded(r.extreme));
    // Only sheets 1 to 6 get the reformatted text and unit. 230.4 on sheet 1 becomes "230.4V".
    if (sheet >= 1 && sheet <= 6)
        c.extreme = platform::formatNumber(platform::val(c.extreme), QStringLiteral("######0.0##")) +
                    unitOfSheet(sheet);

    c.toleranceText = replyText(r.tolerance);
    c.tolerance = platform::val(c.toleranceText);
    const double t = r.recoveryMs / 1000.0;
    // Times over 12 s are shown as zero: 15000 ms gives 15 s, shown as 0, while 1500 ms shows as
    // "1.5s".
    const double shown = t > kRecordSeconds ? 0.0 : t;
    c.recovery = platform::formatNumber(shown, QStringLiteral("#####0.0#")) + QStringLiteral("s");
    if (sheet == kIncreaseCurrentSheet || sheet == kDecreaseCurrentSheet) c.recovery.clear();

    c.rated = rated;
    c.ratedText = platform::singleToText(rated);
    c.band = transientBand(double(rated), c.tolerance, c.ratedText);
    for (int i = 1; i <= kChartRows; ++i) {
        const int sample = i < frames::transient::kSamples + 1 ? i : frames::transient::kSamples;
        const double v = decoded(r.samples[std::size_t(sample - 1)]);
        // peak starts at 0, so a curve with only negative values keeps a peak of 0.
        if (v > c.peak) c.peak = v;
        c.values[std::size_t(i - 1)] = platform::doubleToText(v);
    }
    return c;
}

void writeTransient(ReaderHost& host, const TransientCells& c) {
    StationState& st = host.state();
    platform::Workbook& curves = host.book(Book::Curves);
    platform::Workbook& print = host.book(Book::Print);
    platform::Workbook& store = host.book(Book::DataStore);
    platform::Chart& chart = host.chart(ReaderChart::Curve);
    ReaderReporter& report = host.reporter();

    // The state's curve scale is updated before any cell is written.
    st.curve_scale = c.curveScale;
    const QString treating = host.exchange().comm_label + QStringLiteral("Treat with data,please wait!");
    report.setStatusText(treating);
    report.setPopupMessage(treating);

    // Results of row 13 on the curve book, then the same texts on the print book.
    const int n = curves.sheet();
    curves.setText(kResultRow, kPhaseColumn, c.phase);
    curves.setText(kResultRow, kExtremeColumn, c.extreme);
    curves.setText(kResultRow, kRecoveryColumn, c.recovery);
    // The print book copies the texts as the curve book holds them.
    for (int col : {kPhaseColumn, kExtremeColumn, kRecoveryColumn})
        print.setText(kResultRow, col, curves.text(kResultRow, col));

    // The samples into the data store's column and the chart, with the band.
    for (int i = 1; i <= kChartRows; ++i) {
        store.setText(i, n, c.values[std::size_t(i - 1)]);
        setTransientRow(chart, i, c.values[std::size_t(i - 1)], c.band);
    }
    store.setText(kStorePhase, n, curves.text(kResultRow, kPhaseColumn));
    store.setText(kStoreExtreme, n, curves.text(kResultRow, kExtremeColumn));
    store.setText(kStoreRecovery, n, curves.text(kResultRow, kRecoveryColumn));
    store.setText(kStoreRated, n, c.ratedText);
    store.setText(kStoreTolerance, n, c.toleranceText);

    // The axis is set after all rows are filled, with a callback that labels the rows.
    setTransientAxis([&host] { host.labelTransientRows(); }, chart, double(c.rated), c.tolerance, c.ratedText,
                     c.peak);
    placeTransientPictures(st, chart, curves, print, host.printShading(), deleteCurvePicture);
}

// Decodes and writes without an exchange; decode errors reach the caller before anything is
// written.
void readTransientReply(ReaderHost& host, float rated, int divisor) {
    const TransientCells cells = decodeTransientCells(
        lastReply(host.state()), rated, divisor, host.state().curve_coef, host.book(Book::Curves).sheet());
    writeTransient(host, cells);
}

bool qxjx_data(ReaderHost& host, const QString& title, int cmd, float rated, int divisor) {
    bool result = false;
    try {
        runReading(
            host, title, static_cast<frames::Command>(commandByte(cmd)),
            [&]() -> std::function<void()> {
                const TransientCells cells =
                    decodeTransientCells(lastReply(host.state()), rated, divisor, host.state().curve_coef,
                                         host.book(Book::Curves).sheet());
                // cells is captured by value, so the write step does not depend on the decode
                // lambda's locals.
                return [&host, cells] { writeTransient(host, cells); };
            },
            result);
    } catch (const std::exception& e) {
        // Shown again so the operator reads the failure; the caller leaves it up.
        trapFailure(host, platform::errorText(e), true);
        // false is returned here even if the write had already finished.
        return false;
    }
    return result;
}

} // namespace station
