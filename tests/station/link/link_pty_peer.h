#pragma once
// A scripted device on a real pseudo-terminal: the station opens the slave end
// (via STATION_COM<n>), a thread plays the device on the master end and can
// pace its replies at a baud rate (10 bits a byte) or hang up.
#include <QByteArray>
#include <QString>

#include <atomic>
#include <chrono>
#include <functional>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace testing_support {

class PtyPeer {
  public:
    // Gets each request of requestLen bytes, returns the bytes to answer.
    using Responder = std::function<QByteArray(const QByteArray& request)>;

    PtyPeer() {
        if (::openpty(&master_, &slave_, name_, nullptr, nullptr) != 0) return;
        termios t{};
        ::tcgetattr(slave_, &t);
        ::cfmakeraw(&t);
        ::tcsetattr(slave_, TCSANOW, &t);
    }
    ~PtyPeer() {
        stop();
        if (master_ >= 0) ::close(master_);
        if (slave_ >= 0) ::close(slave_);
    }
    PtyPeer(const PtyPeer&) = delete;
    PtyPeer& operator=(const PtyPeer&) = delete;

    bool ok() const { return master_ >= 0; }
    QString path() const { return QString::fromLocal8Bit(name_); }

    void start(Responder respond, int requestLen = 4, int baud = 0) {
        stop();
        running_ = true;
        thread_ = std::thread([this, respond, requestLen, baud] { run(respond, requestLen, baud); });
    }
    void stop() {
        running_ = false;
        if (thread_.joinable()) thread_.join();
    }
    // Closes the master end (after the reply being sent, when called from the
    // responder): the station's side sees the line hang up.
    void hangUp() {
        if (thread_.joinable()) {
            hangUp_ = true;
            return;
        }
        if (master_ >= 0) ::close(master_);
        master_ = -1;
    }
    int requests() const { return requests_; }
    // Replies written whole since the peer was made.
    int replies() const { return replies_; }

  private:
    void run(const Responder& respond, int requestLen, int baud) {
        QByteArray got;
        char buf[512];
        while (running_) {
            const int fd = master_;
            if (hangUp_) {
                ::close(master_);
                master_ = -1;
                return;
            }
            pollfd p{fd, POLLIN, 0};
            if (::poll(&p, 1, 5) <= 0 || !(p.revents & POLLIN)) continue;
            const ssize_t n = ::read(fd, buf, sizeof buf);
            if (n <= 0) continue;
            got.append(buf, n);
            while (got.size() >= requestLen) {
                const QByteArray request = got.left(requestLen);
                got.remove(0, requestLen);
                ++requests_;
                send(fd, respond(request), baud);
                ++replies_;
            }
        }
    }
    void send(int fd, const QByteArray& reply, int baud) {
        using clock = std::chrono::steady_clock;
        const auto t0 = clock::now();
        const int chunk = baud > 0 ? 8 : int(reply.size());
        for (qsizetype at = 0; at < reply.size() && running_; at += chunk) {
            const qsizetype len = qMin<qsizetype>(chunk, reply.size() - at);
            if (baud > 0)
                std::this_thread::sleep_until(t0 +
                                              std::chrono::microseconds((at + len) * 10'000'000LL / baud));
            if (::write(fd, reply.constData() + at, size_t(len)) < 0) return;
        }
    }

    int master_ = -1;
    int slave_ = -1; // kept open so the master never sees a hang-up of its own
    char name_[128] = {};
    std::atomic<bool> running_{false};
    std::atomic<int> requests_{0};
    std::atomic<int> replies_{0};
    std::atomic<bool> hangUp_{false};
    std::thread thread_;
};

} // namespace testing_support
