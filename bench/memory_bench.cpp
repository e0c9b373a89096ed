// Peak resident size of the running station: the main window loaded and shown with
// every book, a full data store and a full strip chart (nine channels of 20000
// points). Each repetition runs the station in a fresh process of this program and
// reads that process's peak (VmHWM), so one run never inherits another's heap.
#include "bench/bench_stats.h"
#include "bench/full_record.h"
#include "station/main/frm_main.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

// Runs in two modes chosen in main: given the child flag, it builds the full station offscreen and
// prints its peak resident size in kB on stdout. Otherwise the benchmark spawns this same
// executable with that flag, reads the child's stdout through a pipe, parses the number and
// reports it in MB.
extern char** environ;

namespace {

constexpr const char* kChildFlag = "--station-process";

// Returns the VmHWM figure in kB, or -1 when the status file cannot be opened or has no such line;
// mid(6) drops the "VmHWM:" label, so "VmHWM:   204800 kB" gives 204800.
long peakResidentKb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly)) return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("VmHWM:")) return line.mid(6).trimmed().split(' ').value(0).toLong();
    return -1;
}

// The station's side: builds the full window and prints its peak resident size.
int runStation(int argc, char** argv) {
    // Set before QApplication is built, so the offscreen platform is the one loaded.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTemporaryDir dir;
    QDir(dir.path()).mkdir(QStringLiteral("qx97"));
    QDir(dir.path()).mkdir(QStringLiteral("mode"));
    const QDir stage(QStringLiteral(STATION_STAGE_DIR));
    for (const QString& name : stage.entryList(QDir::Files))
        if (name != QLatin1String("5172f1")) QFile::copy(stage.filePath(name), dir.filePath(name));
    station::StationState state;
    state.program_dir = dir.path();
    station::frm_main frm(state);
    frm.Form_Load();
    frm.showMaximized();
    bench::fillFullDataStore(frm.book(station::DataStore));
    platform::GraphControl& g = *frm.Pego1;
    std::vector<float> values(9);
    // Each of the 20000 points carries nine values, channel s swinging 20 around 100 * s.
    for (int k = 0; k < 20000; ++k) {
        for (int s = 0; s < 9; ++s)
            values[std::size_t(s)] = float(100 * s + 20 * std::sin(k / 50.0 + s));
        g.appendPointLabel(QStringLiteral("12:00:00"));
        g.appendPoint(values);
    }
    g.redraw();
    for (const station::MainBook b :
         {station::CurveBook, station::PrintBook, station::DataStore, station::StaticBook})
        frm.book(b).setSheet(1);
    frm.repaint();
    app.processEvents();
    // The parent reads only the last line of stdout, so anything printed earlier does no harm.
    std::printf("%ld\n", peakResidentKb());
    return 0;
}

void stationPeakMemory(benchmark::State& state) {
    char self[4096] = {};
    // readlink writes no terminator; the zeroed buffer and the size less one keep the path
    // terminated.
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) {
        state.SkipWithError("cannot find this program");
        return;
    }
    double peakMb = 0;
    for (auto _ : state) {
        int out[2];
        if (::pipe(out) != 0) break;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, out[0]);
        char* argv[] = {self, const_cast<char*>(kChildFlag), nullptr};
        pid_t pid = 0;
        const int rc = posix_spawn(&pid, self, &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(out[1]);
        QByteArray text;
        char buf[256];
        for (ssize_t got; (got = ::read(out[0], buf, sizeof buf)) > 0;)
            text.append(buf, got);
        ::close(out[0]);
        int status = 0;
        if (rc == 0) ::waitpid(pid, &status, 0);
        // For example, "204800\n" gives 204800 kB, which becomes 200 MB.
        const long kb = text.trimmed().split('\n').last().toLong();
        if (rc != 0 || kb <= 0) {
            state.SkipWithError("the station process failed");
            break;
        }
        // Only the last iteration's figure is kept, and with Iterations(1) there is just one.
        peakMb = double(kb) / 1024.0;
    }
    state.counters["peak_MB"] = peakMb;
}

} // namespace

BENCHMARK(stationPeakMemory)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(5)
    ->ComputeStatistics("min", bench::minimum)
    ->ReportAggregatesOnly(true);

int main(int argc, char** argv) {
    // Child mode returns before benchmark::Initialize, so the flag is never reported as an
    // unrecognized argument.
    if (argc > 1 && std::strcmp(argv[1], kChildFlag) == 0) return runStation(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
