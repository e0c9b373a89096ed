// From the reply's last byte (rx_buf holding a good reply) to the sheets, the
// pictures and the data store updated and the main window repainted with the
// curve book on show: one transient curve, one harmonic block. The wire times at
// 57600 baud are 72 ms and 90 ms.
#include "curve_frames.h"

#include "bench/bench_stats.h"

#include "station/main/frm_main.h"
#include "station/main/frm_main_reader_host.h"
#include "station/main/reader_curves.h"
#include "station/main/reader_harmonics.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>

namespace {

struct Window {
    station::StationState state;
    std::unique_ptr<station::frm_main> frm;
    Window() {
        station::fft_init(state.harmonics);
        frm = std::make_unique<station::frm_main>(state);
        frm->exchange().comm_label = QStringLiteral("Call bench:");
        // The working panel with the curve book, as while tests run.
        frm->Picture1[1]->hide();
        frm->show();
        frm->repaint();
    }
    // The repaint the operator waits for; false when the curve book is not on show.
    bool repaint() {
        frm->repaint();
        return frm->F1Book1[station::CurveBook]->isVisible();
    }
};

void transientCurve(benchmark::State& s) {
    Window w;
    testing_support::CurveReply r;
    for (int i = 0; i < 200; ++i)
        r.samples[std::size_t(i)] = 4000 - int(600 * std::exp(-i / 20.0));
    r.extreme = 3400;
    r.recoveryMs = 1200;
    const QByteArray reply = testing_support::curveFrame(r);
    w.frm->book(station::CurveBook).setSheet(1);
    w.frm->book(station::PrintBook).setSheet(1);
    station::MainReaderHost host(*w.frm);
    for (auto _ : s) {
        w.state.link.rx_buf = reply;
        station::readTransientReply(host, 400.f, 10);
        if (!w.repaint()) s.SkipWithError("the curve book is not on show");
    }
}
BENCHMARK(transientCurve)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(10)
    ->ComputeStatistics("min", bench::minimum)
    ->ReportAggregatesOnly(true);

void harmonicBlock(benchmark::State& s) {
    Window w;
    std::array<int, 128> u{}, i{};
    for (int k = 0; k < 128; ++k) {
        const double x = 2 * std::numbers::pi * k / 128;
        u[std::size_t(k)] = int(11000 * std::sin(x) + 550 * std::sin(3 * x));
        i[std::size_t(k)] = int(8000 * std::sin(x - 0.6));
    }
    const QByteArray reply = testing_support::harmonicFrame(0, u, i);
    w.frm->book(station::CurveBook).setSheet(7);
    station::MainReaderHost host(*w.frm);
    for (auto _ : s) {
        w.state.link.rx_buf = reply;
        station::readHarmonicReply(host, QStringLiteral("  harmonic"), 7);
        if (!w.repaint()) s.SkipWithError("the curve book is not on show");
    }
}
BENCHMARK(harmonicBlock)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(10)
    ->ComputeStatistics("min", bench::minimum)
    ->ReportAggregatesOnly(true);

} // namespace
