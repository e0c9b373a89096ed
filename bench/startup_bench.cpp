// Start-up as the operator sees it: from starting the program to the login window
// mapped on the X display (run under Xvfb: xvfb-run -a build/bench/startup_bench).
// Each run starts the staged program on its own copy of the program folder and
// stops it once the login window is on screen. The floor is this program started
// as a bare Qt application that maps one empty window of the same title; each
// iteration starts both, one after the other, on the same display. floor_ms is the
// floor's time, ratio the station's over it; cpu_ms and floor_cpu_ms are the CPU time
// (user + system) each process used until it was stopped, which on a shared machine
// shows what is the program's own.
#include "bench/bench_stats.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>

#include <benchmark/benchmark.h>
#include <xcb/xcb.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

constexpr const char* kFloorFlag = "--bare-window";

// Copies the staged program folder (database, books, folders) without the program.
bool copyFolder(const QString& from, const QString& to) {
    const QDir source(from);
    for (const QFileInfo& entry : source.entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString target = to + u'/' + entry.fileName();
        if (entry.isDir()) {
            if (!QDir().mkpath(target) || !copyFolder(entry.filePath(), target)) return false;
        } else if (!QFile::copy(entry.filePath(), target)) {
            return false;
        }
    }
    return true;
}

QByteArray windowName(xcb_connection_t* c, xcb_window_t w) {
    const xcb_get_property_cookie_t cookie =
        xcb_get_property(c, 0, w, XCB_ATOM_WM_NAME, XCB_GET_PROPERTY_TYPE_ANY, 0, 256);
    xcb_get_property_reply_t* reply = xcb_get_property_reply(c, cookie, nullptr);
    if (!reply) return {};
    const QByteArray name(static_cast<const char*>(xcb_get_property_value(reply)),
                          xcb_get_property_value_length(reply));
    std::free(reply);
    return name;
}

struct Launch {
    double ms = 0;
    double cpuMs = 0;
    bool mapped = false;
};

// Starts the program and waits for its login window to be mapped, then stops it.
Launch launch(xcb_connection_t* c, const QByteArray& program, char** argv, char** env) {
    using clock = std::chrono::steady_clock;
    Launch run;
    const auto t0 = clock::now();
    pid_t pid = 0;
    if (posix_spawn(&pid, program.constData(), nullptr, nullptr, argv, env) != 0) return run;
    while (!run.mapped) {
        xcb_generic_event_t* event = xcb_wait_for_event(c);
        if (!event) break;
        if ((event->response_type & 0x7f) == XCB_MAP_NOTIFY) {
            const auto* map = reinterpret_cast<xcb_map_notify_event_t*>(event);
            run.mapped = windowName(c, map->window) == "Login";
        }
        std::free(event);
    }
    run.ms = std::chrono::duration<double, std::milli>(clock::now() - t0).count();
    ::kill(pid, SIGKILL);
    int status = 0;
    rusage usage{};
    ::wait4(pid, &status, 0, &usage);
    auto ms = [](const timeval& t) { return double(t.tv_sec) * 1e3 + double(t.tv_usec) / 1e3; };
    run.cpuMs = ms(usage.ru_utime) + ms(usage.ru_stime);
    return run;
}

void startupToLogin(benchmark::State& state) {
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        state.SkipWithError("no X display: run under xvfb-run");
        xcb_disconnect(c);
        return;
    }
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    const uint32_t mask = XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, root, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(c);

    QTemporaryDir folder;
    if (!copyFolder(QStringLiteral(STATION_STAGE_DIR), folder.path())) {
        state.SkipWithError("cannot copy the program folder");
        return;
    }
    QFile::remove(folder.filePath(QStringLiteral("5172f1")));
    char self[4096] = {};
    if (::readlink("/proc/self/exe", self, sizeof self - 1) <= 0) {
        state.SkipWithError("cannot find this program");
        return;
    }
    const QByteArray station = QByteArrayLiteral(STATION_STAGE_DIR "/5172f1");
    const QByteArray bare(self);
    const QByteArray dirEnv = "STATION_DIR=" + folder.path().toLocal8Bit();

    // The program's environment: this one, on the X display, in the copied folder.
    std::vector<QByteArray> envText;
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "QT_QPA_PLATFORM=", 16) != 0 && std::strncmp(*e, "STATION_DIR=", 12) != 0)
            envText.emplace_back(*e);
    envText.push_back(dirEnv);
    envText.push_back(QByteArrayLiteral("QT_QPA_PLATFORM=xcb"));
    std::vector<char*> env;
    for (QByteArray& e : envText)
        env.push_back(e.data());
    env.push_back(nullptr);
    char* stationArgv[] = {const_cast<char*>(station.constData()), nullptr};
    char* bareArgv[] = {const_cast<char*>(bare.constData()), const_cast<char*>(kFloorFlag), nullptr};

    double stationMs = 0, floorMs = 0, cpuMs = 0, floorCpuMs = 0;
    for (auto _ : state) {
        const Launch run = launch(c, station, stationArgv, env.data());
        const Launch floor = launch(c, bare, bareArgv, env.data());
        if (!run.mapped || !floor.mapped) {
            state.SkipWithError("the login window never showed");
            break;
        }
        state.SetIterationTime(run.ms / 1e3);
        stationMs += run.ms;
        floorMs += floor.ms;
        cpuMs += run.cpuMs;
        floorCpuMs += floor.cpuMs;
    }
    const double n = double(state.iterations());
    state.counters["floor_ms"] = floorMs / n;
    state.counters["ratio"] = stationMs / floorMs;
    state.counters["cpu_ms"] = cpuMs / n;
    state.counters["floor_cpu_ms"] = floorCpuMs / n;
    xcb_disconnect(c);
}

} // namespace

BENCHMARK(startupToLogin)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1)
    ->Repetitions(15)
    ->ComputeStatistics("min", bench::minimum)
    ->ReportAggregatesOnly(true);

int main(int argc, char** argv) {
    if (argc > 1 && std::strcmp(argv[1], kFloorFlag) == 0) {
        QApplication app(argc, argv);
        QWidget window;
        window.setWindowTitle(QStringLiteral("Login"));
        window.resize(400, 300);
        window.show();
        return app.exec();
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
