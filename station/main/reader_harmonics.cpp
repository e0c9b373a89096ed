#include "station/main/reader_harmonics.h"

#include "station/main/curve_sheets.h"
#include "station/main/reader_curves.h"
#include "station/main/reader_static.h"

#include "platform/charts/chart.h"
#include "platform/runtime/error_trap.h"
#include "platform/runtime/errors.h"
#include "platform/workbook/workbook.h"

namespace station {

using namespace reader_detail;

namespace {
enum HarmonicSheet { kVoltageSheet = 7, kCurrentSheet = 8 };
// Data store columns of the raw samples: voltage, current.
enum StoreColumn { kVoltageColumn = 7, kCurrentColumn = 8 };
constexpr int kStorePhaseRow = 206;
constexpr int kPhaseRow = 13, kPhaseColumn = 4;
constexpr int kDistortionRow = 14, kDistortionColumn = 1;
} // namespace

void writeHarmonics(ReaderHost& host, const frames::HarmonicReply& reply, const QString& title,
                    int startSheet) {
    StationState& st = host.state();
    platform::Workbook& curves = host.book(Book::Curves);
    platform::Workbook& print = host.book(Book::Print);
    platform::Workbook& store = host.book(Book::DataStore);
    platform::Chart& wave = host.chart(ReaderChart::Curve);
    platform::Chart& bars = host.chart(ReaderChart::HarmonicBars);
    ReaderReporter& report = host.reporter();
    const QString exchangeTitle = QStringLiteral("Call ") + title;

    const QString treating = host.exchange().comm_label + QStringLiteral("Treat with data,please wait!");
    report.setStatusText(treating);
    report.setPopupMessage(treating);
    // The phase lands on the sheet the books show now and under both sample columns.
    const QString phase = QString(QChar(reply.phase + 65)) + QStringLiteral(" phase");
    curves.setText(kPhaseRow, kPhaseColumn, phase);
    print.setText(kPhaseRow, kPhaseColumn, phase);
    store.setText(kStorePhaseRow, kVoltageColumn, phase);
    store.setText(kStorePhaseRow, kCurrentColumn, phase);

    // Voltage samples first, current samples after them, then the analysis.
    Harmonics& h = st.harmonics;
    for (int k = 0; k < frames::harmonic::kSamples; ++k) {
        h.fft_in[std::size_t(k)] = reply.voltage[std::size_t(k)];
        h.fft_in[std::size_t(k + frames::harmonic::kSamples)] = reply.current[std::size_t(k)];
    }
    fft_harmonics(h);

    // Voltage: waveform, pictures, table and distortion line of sheet 7.
    setWaveformForm(wave);
    fillWaveform(wave, store, h.fft_in, 0, kVoltageColumn);
    blankWaveformLabels(wave);
    const bool shade = host.printShading();
    drawHarmonicSheet(st, wave, bars, curves, print, kVoltageSheet, h.harm_u, exchangeTitle, shade);
    writeHarmonicTable(curves, print, h.harm_u);
    const QString voltageLine = distortionLine(true, h.thd_u);
    curves.setText(kDistortionRow, kDistortionColumn, voltageLine);
    print.setText(kDistortionRow, kDistortionColumn, voltageLine);
    // Current: the same on sheet 8, with the phase repeated there.
    fillWaveform(wave, store, h.fft_in, frames::harmonic::kSamples, kCurrentColumn);
    drawHarmonicSheet(st, wave, bars, curves, print, kCurrentSheet, h.harm_i, exchangeTitle, shade);
    curves.setText(kPhaseRow, kPhaseColumn, phase);
    print.setText(kPhaseRow, kPhaseColumn, phase);
    writeHarmonicTable(curves, print, h.harm_i);
    const QString currentLine = distortionLine(false, h.thd_i);
    curves.setText(kDistortionRow, kDistortionColumn, currentLine);
    print.setText(kDistortionRow, kDistortionColumn, currentLine);
    // The chart back to the transient layout, the curve book back where it was.
    setTransientForm(wave);
    curves.setSheet(startSheet);
}

void readHarmonicReply(ReaderHost& host, const QString& title, int startSheet) {
    const frames::HarmonicReply reply = frames::decodeHarmonic(lastReply(host.state()));
    writeHarmonics(host, reply, title, startSheet);
}

bool qxxb_data(ReaderHost& host, const QString& title, int cmd) {
    bool result = false;
    try {
        // The curve book goes back to the sheet it showed when the call came.
        const int startSheet = host.book(Book::Curves).sheet();
        // A failing port close after a complete reading keeps the result true.
        runReading(
            host, title, static_cast<frames::Command>(commandByte(cmd)),
            [&]() -> std::function<void()> {
                const frames::HarmonicReply reply = frames::decodeHarmonic(lastReply(host.state()));
                return [&host, reply, title, startSheet] { writeHarmonics(host, reply, title, startSheet); };
            },
            result);
    } catch (const std::exception& e) {
        trapFailure(host, platform::errorText(e), false);
    }
    return result;
}

} // namespace station
