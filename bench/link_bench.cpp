// One static-block exchange (4-byte request, 216-byte reply) over a pty against
// a peer that paces its reply like a 57600-baud line. overhead_ms is the time
// beyond the reply's wire time (216 bytes x 10 bits / baud); it splits into
// open_close_ms (port set-up and close: the device lock file, termios) and
// exchange_ms (send to handled reply, less the wire time). The third argument picks
// the transport: the station's own on the terminal interface, or QSerialPort.
// Each iteration also runs the floor on the same line: the same exchange written
// straight on the terminal interface (open, one tcsetattr, write, poll and read to
// the last byte, close), without the station; floor_overhead_ms is its time beyond
// the wire, ratio the station's whole exchange over the floor's. The CPU column is
// the station's own thread (the peer's thread and the floor are not in it).
#include "bench/bench_stats.h"
#include "platform/serial/posix_transport.h"
#include "platform/serial/serial_transport.h"
#include "station/link/link_exchange.h"
#include "tests/station/link/link_pty_peer.h"

#include <benchmark/benchmark.h>
#include <chrono>
#include <fcntl.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace {

// The exchange with nothing but the terminal interface; false when the reply is short.
bool bareExchange(const QByteArray& device, const QByteArray& request, qsizetype replyLen) {
    const int fd = ::open(device.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return false;
    termios t{};
    ::tcgetattr(fd, &t);
    ::cfmakeraw(&t);
    t.c_cflag |= CLOCAL | CREAD;
    ::cfsetspeed(&t, B57600);
    ::tcsetattr(fd, TCSANOW, &t);
    ::flock(fd, LOCK_EX | LOCK_NB);
    ::ioctl(fd, TIOCEXCL);
    ::tcflush(fd, TCIFLUSH);
    bool good = ::write(fd, request.constData(), size_t(request.size())) == request.size();
    char buf[512];
    qsizetype got = 0;
    while (good && got < replyLen) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 2000) <= 0) {
            good = false;
            break;
        }
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n > 0)
            got += n;
        else if (n == 0 || errno != EAGAIN)
            good = false;
    }
    ::ioctl(fd, TIOCNXCL);
    ::close(fd);
    return good;
}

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
    std::unique_ptr<platform::ByteTransport> transport;
    if (state.range(2) == 0)
        transport = std::make_unique<platform::PosixTransport>();
    else
        transport = std::make_unique<platform::SerialTransport>();
    station::Exchange ex(buffers, 6000, std::move(transport));
    const station::LinkSettings link{"1", "9", QString::number(baud)};
    const double wireMs = paced ? 216.0 * 10.0 * 1000.0 / baud : 0.0;
    using clock = std::chrono::steady_clock;
    auto ms = [](clock::time_point a, clock::time_point b) {
        return std::chrono::duration<double, std::milli>(b - a).count();
    };
    double totalMs = 0, exchangeMs = 0, floorMs = 0;
    const QByteArray device = peer.path().toLocal8Bit();
    const QByteArray request = station::makeFrame(1, 0x99);
    for (auto _ : state) {
        const auto t0 = clock::now();
        station::LinkLock lock;
        ex.redimFrame(4);
        ex.setUpPort(link, 4, 216);
        buffers.tx_buf = request;
        const auto t1 = clock::now();
        ex.start(QStringLiteral("100% load,Call static data"));
        if (ex.wait() != station::kCommGood) state.SkipWithError("bad exchange");
        const auto t2 = clock::now();
        ex.closePort();
        const auto t3 = clock::now();
        totalMs += ms(t0, t3);
        exchangeMs += ms(t1, t2);
        state.PauseTiming();
        const auto f0 = clock::now();
        if (!bareExchange(device, request, reply.size())) state.SkipWithError("bad bare exchange");
        floorMs += ms(f0, clock::now());
        state.ResumeTiming();
    }
    const double n = double(state.iterations());
    state.counters["wire_ms"] = wireMs;
    state.counters["overhead_ms"] = totalMs / n - wireMs;
    state.counters["exchange_ms"] = exchangeMs / n - wireMs;
    state.counters["open_close_ms"] = (totalMs - exchangeMs) / n;
    state.counters["floor_overhead_ms"] = floorMs / n - wireMs;
    state.counters["ratio"] = totalMs / floorMs;
    peer.stop();
}

} // namespace

// Args: baud, paced (1: the peer sends at line speed; 0: all at once, so the whole
// time is the station's and the pty's), transport (0: terminal interface, 1: QSerialPort).
BENCHMARK(staticBlockExchange)
    ->Args({57600, 1, 0})
    ->Args({57600, 0, 0})
    ->Args({57600, 1, 1})
    ->Args({57600, 0, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(50)
    ->Repetitions(10)
    ->ComputeStatistics("min", bench::minimum)
    ->ReportAggregatesOnly(true);
