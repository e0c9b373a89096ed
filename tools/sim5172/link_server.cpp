#include "tools/sim5172/link_server.h"

#include <QSocketNotifier>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <unistd.h>

namespace sim {

namespace {

QString hex(QByteArrayView bytes, int max = 12) {
    QString s =
        QString::fromLatin1(bytes.first(std::min<qsizetype>(bytes.size(), max)).toByteArray().toHex(' '));
    if (bytes.size() > max) s += QStringLiteral(" ... (%1 bytes)").arg(bytes.size());
    return s;
}

double nowMs(const QElapsedTimer& clock) {
    return double(clock.nsecsElapsed()) / 1e6;
}

} // namespace

LinkServer::LinkServer(Simulator& sim, PtyLink& link, bool verbose, Instrument* device, QObject* parent)
    : QObject(parent), sim_(sim), device_(device ? *device : sim.instrument), link_(link), verbose_(verbose) {
    clock_.start();
    pacer_.setTimerType(Qt::PreciseTimer);
    pacer_.setInterval(1);
    connect(&pacer_, &QTimer::timeout, this, &LinkServer::pump);
    watchMaster();
}

LinkServer::~LinkServer() = default;

void LinkServer::watchMaster() {
    masterNotifier_ = std::make_unique<QSocketNotifier>(link_.masterFd(), QSocketNotifier::Read);
    connect(masterNotifier_.get(), &QSocketNotifier::activated, this, &LinkServer::onMasterReadable);
}

void LinkServer::listenForControl(int fd, int answerFd) {
    controlNotifier_.reset();
    controlFd_ = fd;
    answerFd_ = answerFd;
    if (fd < 0) return;
    controlNotifier_ = std::make_unique<QSocketNotifier>(fd, QSocketNotifier::Read);
    connect(controlNotifier_.get(), &QSocketNotifier::activated, this, &LinkServer::onControlReadable);
}

void LinkServer::log(const QString& text) const {
    if (verbose_) std::fprintf(stderr, "sim5172: %s\n", qPrintable(text));
}

void LinkServer::onMasterReadable() {
    char buf[512];
    QByteArray data;
    for (;;) {
        const ssize_t n = ::read(link_.masterFd(), buf, sizeof buf);
        if (n > 0) {
            data.append(buf, n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        break; // EAGAIN, or nothing: the slave stays open on our side
    }
    if (data.isEmpty()) return;
    log(QStringLiteral("rx %1").arg(hex(data)));
    const double runningSeconds = double(clock_.elapsed()) / 1000.0;
    std::vector<Outgoing> replies = device_.receive(data, clock_.elapsed(), runningSeconds);
    // A new request means the station gave up waiting for what is still going out (a slow
    // reply, say): the rest of it is dropped, as it would only garble the new exchange.
    if (!replies.empty() && !queue_.empty()) {
        log(QStringLiteral("dropped %1 unsent bytes").arg(queue_.front().bytes.size() - sent_));
        queue_.clear();
        started_ = false;
    }
    for (Outgoing& o : replies) {
        log(o.hangup ? QStringLiteral("hang-up") : QStringLiteral("tx %1").arg(hex(o.bytes)));
        queue_.push_back(std::move(o));
    }
    if (!queue_.empty() && !pacer_.isActive()) {
        pacer_.start();
        pump();
    }
}

void LinkServer::pump() {
    while (!queue_.empty()) {
        Outgoing& o = queue_.front();
        if (o.hangup) {
            queue_.pop_front();
            hangupAndReopen();
            continue;
        }
        const double now = nowMs(clock_);
        if (!started_) {
            started_ = true;
            startMs_ = now;
            sent_ = 0;
        }
        const qsizetype len = o.bytes.size();
        const double byteMs = 10000.0 / std::max(sim_.baud, 1);
        const double interval =
            o.spreadMs > 0 && len > 0 ? std::max(byteMs, double(o.spreadMs) / len) : byteMs;
        // A byte goes out when a real line would have finished sending it.
        const qsizetype due = std::min<qsizetype>(len, qsizetype(std::floor((now - startMs_) / interval)));
        if (due > sent_) {
            const ssize_t n = ::write(link_.masterFd(), o.bytes.constData() + sent_, size_t(due - sent_));
            if (n > 0) sent_ += n;
            if (sent_ < due) // the line is backed up: restart the schedule from here
                startMs_ = now - double(sent_) * interval;
        }
        if (sent_ < len) return;
        queue_.pop_front();
        started_ = false;
        ++repliesSent_;
    }
    pacer_.stop();
}

void LinkServer::hangupAndReopen() {
    masterNotifier_.reset();
    link_.hangup();
    queue_.clear();
    started_ = false;
    // Let the station notice the dead line before the link points at a fresh pty.
    QTimer::singleShot(200, this, [this] {
        QString error;
        if (!link_.reopen(&error)) {
            std::fprintf(stderr, "sim5172: %s\n", qPrintable(error));
            emit quitRequested();
            return;
        }
        log(QStringLiteral("new pty %1").arg(link_.slavePath()));
        watchMaster();
    });
}

void LinkServer::onControlReadable() {
    char buf[1024];
    const ssize_t n = ::read(controlFd_, buf, sizeof buf);
    if (n <= 0) {
        if (n < 0 && (errno == EINTR || errno == EAGAIN)) return;
        controlNotifier_.reset(); // end of input: keep serving the line
        return;
    }
    controlBuffer_.append(buf, n);
    qsizetype eol;
    while ((eol = controlBuffer_.indexOf('\n')) >= 0) {
        const QString line = QString::fromUtf8(controlBuffer_.left(eol)).trimmed();
        controlBuffer_.remove(0, eol + 1);
        if (line.isEmpty()) continue;
        // Only the server knows when a reply's last byte went out.
        const QString answered = line.compare(QLatin1String("sent"), Qt::CaseInsensitive) == 0
                                     ? QStringLiteral("ok %1").arg(repliesSent_)
                                     : applyControl(sim_, line);
        const QByteArray answer = answered.toUtf8() + '\n';
        if (answerFd_ >= 0) [[maybe_unused]]
            const ssize_t w = ::write(answerFd_, answer.constData(), size_t(answer.size()));
        if (sim_.quitRequested) {
            emit quitRequested();
            return;
        }
    }
    if (controlBuffer_.size() > 4096) // no sane control line is that long
        controlBuffer_.clear();
}

} // namespace sim
