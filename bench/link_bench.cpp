// One static-block exchange (4-byte request, 216-byte reply) over a pty against
// a peer that paces its reply like a 57600-baud line. overhead_ms is the time
// beyond the reply's wire time (216 bytes x 10 bits / baud); it splits into
// open_close_ms (port set-up and close: the device lock file, termios) and
// exchange_ms (send to handled reply, less the wire time).
#include "station/link/link_exchange.h"
#include "tests/station/link/link_pty_peer.h"

#include <benchmark/benchmark.h>
#include <chrono>

namespace {

void staticBlockExchange(benchmark::State& state) {
    const int baud = int(state.range(0));
    const bool paced = state.range(1) != 0;
    testing_support::PtyPeer peer;
    if (!peer.ok()) {
        state.SkipWithError("no pty");
        return;
    }
    QByteArray reply(216, '\x11');
    reply[0] = char(0xAA);
    reply[215] = char(station::frameSum(reply, 215));
    peer.start([&](const QByteArray&) { return reply; }, 4, paced ? baud : 0);
    qputenv("STATION_COM9", peer.path().toLocal8Bit());

    station::LinkBuffers buffers;
    station::Exchange ex(buffers, 6000);
    const station::LinkSettings link{"1", "9", QString::number(baud)};
    const double wireMs = paced ? 216.0 * 10.0 * 1000.0 / baud : 0.0;
    using clock = std::chrono::steady_clock;
    auto ms = [](clock::time_point a, clock::time_point b) {
        return std::chrono::duration<double, std::milli>(b - a).count();
    };
    double totalMs = 0, exchangeMs = 0;
    for (auto _ : state) {
        const auto t0 = clock::now();
        station::LinkLock lock;
        ex.redimFrame(4);
        ex.setUpPort(link, 4, 216);
        buffers.tx_buf = station::makeFrame(1, 0x99);
        const auto t1 = clock::now();
        ex.start(QStringLiteral("100% load,Call static data"));
        if (ex.wait() != station::kCommGood) state.SkipWithError("bad exchange");
        const auto t2 = clock::now();
        ex.closePort();
        const auto t3 = clock::now();
        totalMs += ms(t0, t3);
        exchangeMs += ms(t1, t2);
    }
    const double n = double(state.iterations());
    state.counters["wire_ms"] = wireMs;
    state.counters["overhead_ms"] = totalMs / n - wireMs;
    state.counters["exchange_ms"] = exchangeMs / n - wireMs;
    state.counters["open_close_ms"] = (totalMs - exchangeMs) / n;
    peer.stop();
}

} // namespace

// Args: baud, paced (1: the peer sends at line speed; 0: all at once, so the whole
// time is the station's and the pty's).
BENCHMARK(staticBlockExchange)
    ->Args({57600, 1})
    ->Args({57600, 0})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(50);
