#pragma once
// ByteTransport straight on the POSIX terminal interface: one open without a
// controlling terminal, exclusive use through TIOCEXCL and a flock, every line
// setting in one tcsetattr. No lock file, no per-setting round trips, so opening
// and closing the port for each exchange stays cheap.
#include "platform/serial/byte_transport.h"

class QSocketNotifier;
struct termios;

namespace platform {

// Puts a line's settings into terminal settings: raw bytes both ways, no flow control,
// reads that wait for nothing. namedRate says whether the rate is one the terminal
// interface names (others are set apart). False for settings no terminal takes.
bool lineToTermios(termios& t, const LineSettings& line, bool* namedRate);

class PosixTransport : public ByteTransport {
    Q_OBJECT
  public:
    explicit PosixTransport(QObject* parent = nullptr);
    ~PosixTransport() override;

    bool open(const QString& device, OpenFailure* kind, QString* description) override;
    void close() override;
    bool isOpen() const override { return fd_ >= 0; }
    bool configure(const LineSettings& line) override;
    QByteArray takeReceived() override;
    void discardReceived() override;
    bool send(const QByteArray& bytes) override;
    qint64 pendingOutput() const override { return pending_.size(); }

  private:
    // Reads what the driver holds; false when the device went away (why says how).
    bool drain(QString* why);
    void onReadable();
    void onWritable();
    bool writePending();
    void goneAway(const QString& why);

    int fd_ = -1;
    QByteArray received_;
    QByteArray pending_; // handed to send() but not yet taken by the driver
    QSocketNotifier* readNotifier_ = nullptr;
    QSocketNotifier* writeNotifier_ = nullptr;
};

} // namespace platform
