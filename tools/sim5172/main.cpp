// sim5172: plays the measuring instrument on a pseudo-terminal for the station.

#include "tools/sim5172/control.h"
#include "tools/sim5172/link_server.h"
#include "tools/sim5172/pty_link.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QSocketNotifier>

#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

namespace {

// Self-pipe for signals: the handler only writes a byte to signalPipe[1], and a QSocketNotifier on
// signalPipe[0] turns that byte into a quit from inside the event loop, so no Qt call ever runs
// within the handler itself.
int signalPipe[2] = {-1, -1};

// The byte's value is never read. The pipe is nonblocking, so when it is full the write fails at
// once instead of stalling the handler; unread bytes are already waiting then, so a quit is still
// pending.
void onSignal(int) {
    const char c = 1;
    [[maybe_unused]] const ssize_t n = ::write(signalPipe[1], &c, 1);
}

// Accepts only text that QString::toInt reads as a whole number lying in [lo, hi]. out is written
// even on failure: "300" against 0..255 stores 300 and returns false, and "abc" stores 0 and
// returns false.
bool parseInt(const QString& text, int lo, int hi, int& out) {
    bool ok = false;
    out = text.toInt(&ok);
    return ok && out >= lo && out <= hi;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("sim5172"));

    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Simulates the 5172 measuring instrument on a pseudo-terminal.\n"
                       "It answers the station's request frames from a model of a running generator.\n\n") +
        sim::controlHelp());
    parser.addHelpOption();
    const QCommandLineOption link(
        QStringLiteral("link"), QStringLiteral("Symbolic link to create to the pty's slave end (required)."),
        QStringLiteral("path"));
    const QCommandLineOption address(QStringLiteral("address"),
                                     QStringLiteral("Instrument address (default 1)."), QStringLiteral("n"),
                                     QStringLiteral("1"));
    const QCommandLineOption baud(
        QStringLiteral("baud"),
        QStringLiteral("Line speed for pacing the replies, 10 bits a byte (default 9600)."),
        QStringLiteral("rate"), QStringLiteral("9600"));
    const QCommandLineOption fault(
        QStringLiteral("fault"),
        QStringLiteral("Misbehave on every reply until changed: none, silent, bad-sum, bad-start, partial "
                       "(last byte missing), slow (reply spread over --slow-ms), hangup (close the line)."),
        QStringLiteral("mode"), QStringLiteral("none"));
    const QCommandLineOption slowMs(QStringLiteral("slow-ms"),
                                    QStringLiteral("Time over which a slow reply is spread (default 8000)."),
                                    QStringLiteral("ms"), QStringLiteral("8000"));
    const QCommandLineOption phases(QStringLiteral("phases"), QStringLiteral("1 or 3 (default 3)."),
                                    QStringLiteral("n"), QStringLiteral("3"));
    const QCommandLineOption load(QStringLiteral("load"),
                                  QStringLiteral("Load step in percent (default 100)."),
                                  QStringLiteral("percent"), QStringLiteral("100"));
    const QCommandLineOption seed(QStringLiteral("seed"), QStringLiteral("Seed of the measurement noise."),
                                  QStringLiteral("n"), QStringLiteral("5172"));
    const QCommandLineOption noControl(QStringLiteral("no-control"),
                                       QStringLiteral("Do not read control lines from standard input."));
    const QCommandLineOption verbose(QStringLiteral("verbose"),
                                     QStringLiteral("Log requests and replies on standard error."));
    const QCommandLineOption loadUnit(
        QStringLiteral("load-unit"),
        QStringLiteral("Also play the load and environment unit on a second pty linked at this path."),
        QStringLiteral("path"));
    const QCommandLineOption unitAddress(QStringLiteral("load-unit-address"),
                                         QStringLiteral("Address of the load unit (default 1)."),
                                         QStringLiteral("n"), QStringLiteral("1"));
    parser.addOptions(
        {link, address, baud, fault, slowMs, phases, load, seed, noControl, verbose, loadUnit, unitAddress});
    parser.process(app);

    // Every argument error prints one line on standard error and ends the program with exit status
    // 2, before any pty or link exists.
    const auto fail = [](const QString& text) {
        std::fprintf(stderr, "sim5172: %s\n", qPrintable(text));
        return 2;
    };
    // Both tests are needed: "--link" with an empty value is set but is refused here as well.
    if (!parser.isSet(link) || parser.value(link).isEmpty())
        return fail(QStringLiteral("--link PATH is required (see --help)"));

    int addressValue = 0, baudValue = 0, slowValue = 0, phaseValue = 0;
    if (!parseInt(parser.value(address), 0, 255, addressValue))
        return fail(QStringLiteral("--address must be 0..255"));
    int unitAddressValue = 0;
    if (!parseInt(parser.value(unitAddress), 0, 255, unitAddressValue))
        return fail(QStringLiteral("--load-unit-address must be 0..255"));
    if (!parseInt(parser.value(baud), 50, 4000000, baudValue))
        return fail(QStringLiteral("--baud must be a positive rate"));
    if (!parseInt(parser.value(slowMs), 0, 600000, slowValue))
        return fail(QStringLiteral("--slow-ms must be 0..600000"));
    // The range check lets 2 through, so it is refused separately; only 1 and 3 reach the model.
    if (!parseInt(parser.value(phases), 1, 3, phaseValue) || phaseValue == 2)
        return fail(QStringLiteral("--phases must be 1 or 3"));
    // faultFromName gives nullopt for a name it does not know, and that name is echoed back in the
    // message.
    const std::optional<sim::Fault> faultValue = sim::faultFromName(parser.value(fault));
    if (!faultValue) return fail(QStringLiteral("unknown --fault mode %1").arg(parser.value(fault)));
    bool ok = false;
    const double loadValue = parser.value(load).toDouble(&ok);
    if (!ok || loadValue < 0 || loadValue > 150) return fail(QStringLiteral("--load must be 0..150"));
    const uint seedValue = parser.value(seed).toUInt(&ok);
    if (!ok) return fail(QStringLiteral("--seed must be a whole number"));

    sim::ModelConfig config;
    config.phases = phaseValue;
    config.loadPercent = loadValue;
    config.seed = seedValue;
    // The instrument gets its address through the constructor; the load unit's address and the
    // shared slow time are set afterwards. The fault mode is applied to the instrument only.
    sim::Simulator simulator(config, std::uint8_t(addressValue));
    simulator.baud = baudValue;
    simulator.instrument.setFault(*faultValue);
    simulator.instrument.setSlowMs(slowValue);
    simulator.loadUnit.setAddress(std::uint8_t(unitAddressValue));
    simulator.loadUnit.setSlowMs(slowValue);

    // The pipe exists before any handler is installed, so a signal that arrives straight after
    // sigaction already finds a valid write end.
    if (::pipe2(signalPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        return fail(QStringLiteral("cannot create the signal pipe"));
    struct sigaction sa {};
    sa.sa_handler = onSignal;
    ::sigemptyset(&sa.sa_mask);
    ::sigaction(SIGTERM, &sa, nullptr);
    ::sigaction(SIGINT, &sa, nullptr);
    ::sigaction(SIGHUP, &sa, nullptr);
    // With SIGPIPE ignored, a write to a closed reader (the pty or standard output) fails with
    // EPIPE instead of ending the process.
    std::signal(SIGPIPE, SIG_IGN);

    sim::PtyLink pty;
    QString error;
    // The pty and its link are made before any server, and PtyLink's own message is reported on
    // failure.
    if (!pty.open(parser.value(link), &error)) return fail(error);

    // No device is passed, so this server plays the instrument; the load-unit server below shares
    // the same simulator but is given &simulator.loadUnit.
    sim::LinkServer server(simulator, pty, parser.isSet(verbose));
    sim::PtyLink unitPty;
    std::unique_ptr<sim::LinkServer> unitServer;
    // The second pty is opened only with --load-unit. Its server is kept in a unique_ptr so that
    // it exists only in that case, and its quit request ends the application just as the main
    // server's does.
    if (parser.isSet(loadUnit)) {
        if (!unitPty.open(parser.value(loadUnit), &error)) return fail(error);
        unitServer =
            std::make_unique<sim::LinkServer>(simulator, unitPty, parser.isSet(verbose), &simulator.loadUnit);
        QObject::connect(unitServer.get(), &sim::LinkServer::quitRequested, &app, &QCoreApplication::quit);
    }
    // Only the main server reads control lines; the load-unit server never gets a control
    // descriptor.
    if (!parser.isSet(noControl)) server.listenForControl(STDIN_FILENO, STDOUT_FILENO);
    QObject::connect(&server, &sim::LinkServer::quitRequested, &app, &QCoreApplication::quit);
    // Any signal byte quits the event loop; the pipe is never drained, because the program ends
    // right after.
    QSocketNotifier signalNotifier(signalPipe[0], QSocketNotifier::Read);
    QObject::connect(&signalNotifier, &QSocketNotifier::activated, &app, &QCoreApplication::quit);

    // Standard output carries only answers to control lines.
    std::fprintf(stderr, "sim5172: ready %s -> %s\n", qPrintable(pty.linkPath()),
                 qPrintable(pty.slavePath()));

    // After the loop, each link is removed, but only while it still names this process's pty, so a
    // link that has meanwhile been repointed elsewhere stays in place.
    const int rc = app.exec();
    pty.removeLink();
    if (unitServer) unitPty.removeLink();
    return rc;
}
