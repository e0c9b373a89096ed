// From the reply's last byte (rx_buf holding a good reply) to the sheets, the
// pictures and the data store being updated: one transient curve, one harmonic
// block. The wire times at 57600 baud are 72 ms and 90 ms.
#include "curve_frames.h"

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
    w.frm->book(0).setSheet(1);
    w.frm->book(1).setSheet(1);
    station::MainReaderHost host(*w.frm);
    for (auto _ : s) {
        w.state.link.rx_buf = reply;
        station::readTransientReply(host, 400.f, 10);
    }
}
BENCHMARK(transientCurve)->Unit(benchmark::kMillisecond);

void harmonicBlock(benchmark::State& s) {
    Window w;
    std::array<int, 128> u{}, i{};
    for (int k = 0; k < 128; ++k) {
        const double x = 2 * std::numbers::pi * k / 128;
        u[std::size_t(k)] = int(11000 * std::sin(x) + 550 * std::sin(3 * x));
        i[std::size_t(k)] = int(8000 * std::sin(x - 0.6));
    }
    const QByteArray reply = testing_support::harmonicFrame(0, u, i);
    w.frm->book(0).setSheet(7);
    station::MainReaderHost host(*w.frm);
    for (auto _ : s) {
        w.state.link.rx_buf = reply;
        station::readHarmonicReply(host, QStringLiteral("  harmonic"), 7);
    }
}
BENCHMARK(harmonicBlock)->Unit(benchmark::kMillisecond);

} // namespace
