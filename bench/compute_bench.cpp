/*
 * Times harmonic analysis on one fixed two-channel cycle, and reading one float out of a received
 * reply buffer.
 */
#include "station/link/frame_conv.h"
#include "station/main/harmonics.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <cstring>
#include <numbers>

namespace {

void BM_fft_harmonics(benchmark::State& state) {
    station::Harmonics h;
    station::fft_init(h);
    // Fills fft_in[0..127] with a fundamental plus 5th and 7th harmonics, and fft_in[128..255]
    // with a phase-shifted fundamental plus a 3rd harmonic, each sample rounded to int.
    for (int t = 0; t < 128; ++t) {
        const double w = 2.0 * std::numbers::pi * t / 128.0;
        h.fft_in[t] = int(std::lround(16000 * std::sin(w) + 800 * std::sin(5 * w) + 300 * std::sin(7 * w)));
        h.fft_in[128 + t] = int(std::lround(9000 * std::sin(w - 0.5) + 1200 * std::sin(3 * w)));
    }
    for (auto _ : state) {
        station::fft_harmonics(h);
        benchmark::DoNotOptimize(h.thd_u);
    }
}
BENCHMARK(BM_fft_harmonics);

void BM_frame_single(benchmark::State& state) {
    station::LinkBuffers link;
    // 3 leading bytes, 40 four-byte floats and 1 trailing byte: 3 + 160 + 1 = 164 bytes.
    QByteArray reply(3 + 4 * 40 + 1, '\0');
    for (int k = 0; k < 40; ++k) {
        const float v = 230.4567f + float(k) * 1.37f;
        // Copied in native byte order, starting at offset 3 + 4 * k.
        std::memcpy(reply.data() + 3 + 4 * k, &v, 4);
    }
    link.rx_buf = reply;
    int k = 0;
    for (auto _ : state) {
        benchmark::DoNotOptimize(station::frame_single(link, k, 3));
        // Cycles k through 0 to 39, so every float slot is read in turn.
        k = (k + 1) % 40;
    }
}
BENCHMARK(BM_frame_single);

} // namespace

BENCHMARK_MAIN();
