/*
 * Drives a serial device through the POSIX terminal interface and moves bytes from the event loop.
 * open opens the device non-blocking, takes exclusive use with a flock and TIOCEXCL, and starts a
 * read notifier. Incoming bytes collect in received_ through drain until takeReceived swaps them
 * out. Outgoing bytes wait in pending_ while writePending hands the driver what it accepts and
 * arms a write notifier for the rest. A hang-up or read error found by drain closes the port and
 * emits lost; configure needs an open port and sets every line setting with one tcsetattr.
 */
#include "platform/serial/posix_transport.h"

#include "platform/runtime/errors.h"

#include <QMetaObject>
#include <QSocketNotifier>

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

namespace platform {

// Rates the terminal interface names; others go through the kernel's free-rate call.
bool setOtherBaud(int fd, int baud); // posix_baud.cpp

namespace {

// Maps an errno from open or flock to the failure kind callers see, for example EACCES to Denied,
// EBUSY to Busy, and any unlisted error to Other.
OpenFailure openFailureOf(int error) {
    switch (error) {
    case ENOENT:
    case ENXIO:
    case ENODEV:
    case ENOTDIR:
    case EIO: // the other end of a pseudo-terminal is gone
        return OpenFailure::NoDevice;
    case EBUSY:
    case EWOULDBLOCK:
        return OpenFailure::Busy;
    case EACCES:
    case EPERM:
    case EROFS:
        return OpenFailure::Denied;
    default:
        return OpenFailure::Other;
    }
}

// A rate with no terminal constant gives B0, which tells lineToTermios to leave the rate to
// setOtherBaud; for example 115200 gives B115200 and 250000 gives B0.
speed_t speedOf(int baud) {
    switch (baud) {
    case 50:
        return B50;
    case 75:
        return B75;
    case 110:
        return B110;
    case 134:
        return B134;
    case 150:
        return B150;
    case 200:
        return B200;
    case 300:
        return B300;
    case 600:
        return B600;
    case 1200:
        return B1200;
    case 1800:
        return B1800;
    case 2400:
        return B2400;
    case 4800:
        return B4800;
    case 9600:
        return B9600;
    case 19200:
        return B19200;
    case 38400:
        return B38400;
    case 57600:
        return B57600;
    case 115200:
        return B115200;
    case 230400:
        return B230400;
    case 460800:
        return B460800;
    case 500000:
        return B500000;
    case 576000:
        return B576000;
    case 921600:
        return B921600;
    case 1000000:
        return B1000000;
    case 1152000:
        return B1152000;
    case 1500000:
        return B1500000;
    case 2000000:
        return B2000000;
    case 2500000:
        return B2500000;
    case 3000000:
        return B3000000;
    case 3500000:
        return B3500000;
    case 4000000:
        return B4000000;
    default:
        return B0;
    }
}

} // namespace

PosixTransport::PosixTransport(QObject* parent) : ByteTransport(parent) {}

PosixTransport::~PosixTransport() {
    close();
}

bool PosixTransport::open(const QString& device, OpenFailure* kind, QString* description) {
    // Reopening closes the previous descriptor and its notifiers first, so neither is left behind.
    if (fd_ >= 0) close();
    const QByteArray path = device.toLocal8Bit();
    // O_NONBLOCK makes reads and writes return EAGAIN instead of stalling the event loop, and
    // O_NOCTTY keeps the device from becoming the controlling terminal.
    const int fd = ::open(path.constData(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    // Fills both out-parameters and returns false, so callers must pass non-null kind and
    // description pointers.
    auto fail = [&](int error, OpenFailure failure) {
        *kind = failure;
        *description = platform::systemReason(error);
        return false;
    };
    if (fd < 0) {
        // errno is saved before any later call can overwrite it.
        const int error = errno;
        return fail(error, openFailureOf(error));
    }
    termios probe{};
    // tcgetattr shows whether the path is a terminal at all, and ENOTTY (a plain file, for
    // example) reports NoDevice.
    if (::tcgetattr(fd, &probe) != 0) {
        const int error = errno;
        ::close(fd);
        return fail(error, error == ENOTTY ? OpenFailure::NoDevice : OpenFailure::Other);
    }
    // TIOCEXCL keeps other openers out (the super-user passes it); the flock also
    // stops a second open inside this process or by the super-user.
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        ::close(fd);
        // With LOCK_NB, EWOULDBLOCK means another holder has the lock.
        return fail(error, error == EWOULDBLOCK ? OpenFailure::Busy : openFailureOf(error));
    }
    if (::ioctl(fd, TIOCEXCL) != 0) {
        const int error = errno;
        ::close(fd);
        return fail(error, OpenFailure::Other);
    }
    // fd_ is set only after every check passes, so isOpen stays false after any failure.
    fd_ = fd;
    // Bytes from an earlier session are dropped here, since close keeps received_.
    received_.clear();
    pending_.clear();
    // The notifier is parented to this; the write notifier is created only when a write first
    // meets a full driver.
    readNotifier_ = new QSocketNotifier(fd_, QSocketNotifier::Read, this);
    connect(readNotifier_, &QSocketNotifier::activated, this, &PosixTransport::onReadable);
    return true;
}

// A second call finds both notifiers null and fd_ at -1, so it does nothing.
void PosixTransport::close() {
    for (QSocketNotifier** n : {&readNotifier_, &writeNotifier_})
        if (*n) {
            (*n)->setEnabled(false);
            (*n)->deleteLater(); // may be inside its own signal
            *n = nullptr;
        }
    if (fd_ >= 0) {
        // The exclusive flag belongs to the terminal, not to this descriptor.
        ::ioctl(fd_, TIOCNXCL);
        ::close(fd_);
        fd_ = -1;
    }
    // received_ is kept, so takeReceived after a hang-up still returns the bytes read before it.
    pending_.clear();
}

// Data bits outside 5..8 are rejected before t is changed; for 7, sizes[2] gives CS7. CLOCAL
// ignores the modem control lines and CREAD turns the receiver on.
bool lineToTermios(termios& t, const LineSettings& line, bool* namedRate) {
    if (line.dataBits < 5 || line.dataBits > 8) return false;
    ::cfmakeraw(&t);
    t.c_iflag &= ~tcflag_t(IXON | IXOFF | IXANY | INPCK | PARMRK);
    t.c_iflag |= IGNBRK;
    t.c_cflag &= ~tcflag_t(CSIZE | PARENB | PARODD | CMSPAR | CSTOPB | CRTSCTS);
    t.c_cflag |= CLOCAL | CREAD;
    static const tcflag_t sizes[] = {CS5, CS6, CS7, CS8};
    t.c_cflag |= sizes[line.dataBits - 5];
    switch (line.parity) {
    case Parity::None:
        break;
    case Parity::Even:
        t.c_cflag |= PARENB;
        break;
    case Parity::Odd:
        t.c_cflag |= PARENB | PARODD;
        break;
    case Parity::Mark:
        t.c_cflag |= PARENB | CMSPAR | PARODD;
        break;
    case Parity::Space:
        t.c_cflag |= PARENB | CMSPAR;
        break;
    }
    // OneAndHalf and Two both set CSTOPB.
    if (line.stopBits != StopBits::One) t.c_cflag |= CSTOPB;
    // With the descriptor non-blocking, VMIN 1 makes "nothing yet" EAGAIN and
    // leaves a zero-length read to mean the line hung up.
    t.c_cc[VMIN] = 1;
    t.c_cc[VTIME] = 0;
    // With no named constant, t keeps the speed it already had.
    const speed_t speed = speedOf(line.baud);
    *namedRate = speed != B0;
    if (*namedRate) {
        ::cfsetispeed(&t, speed);
        ::cfsetospeed(&t, speed);
    }
    return true;
}

bool PosixTransport::configure(const LineSettings& line) {
    if (fd_ < 0) return false;
    termios t{};
    bool named = false;
    // Starting from the driver's current settings keeps the fields lineToTermios leaves alone.
    if (::tcgetattr(fd_, &t) != 0 || !lineToTermios(t, line, &named)) return false;
    // Every setting in one call; a rate without a name goes through the free-rate call after.
    return ::tcsetattr(fd_, TCSANOW, &t) == 0 && (named || setOtherBaud(fd_, line.baud));
}

// Reads in 4096-byte chunks until the driver is empty; with 5000 bytes waiting, the 4096-byte read
// loops and the 904-byte read returns true.
bool PosixTransport::drain(QString* why) {
    char buf[4096];
    for (;;) {
        const ssize_t n = ::read(fd_, buf, sizeof buf);
        if (n > 0) {
            received_.append(buf, n);
            if (n < ssize_t(sizeof buf)) return true;
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return true;
        // End of file or EIO: the line hung up or the device was unplugged.
        *why = n == 0 ? QStringLiteral("The device hung up") : platform::systemReason(errno);
        return false;
    }
}

void PosixTransport::onReadable() {
    // Guards against an activation delivered after close.
    if (fd_ < 0) return;
    const qsizetype before = received_.size();
    QString why;
    const bool alive = drain(&why);
    // What came before a hang-up is still handed on.
    if (received_.size() > before) emit received();
    // fd_ is checked again because a slot on received() may already have closed the transport.
    if (!alive && fd_ >= 0) goneAway(why);
}

void PosixTransport::goneAway(const QString& why) {
    // Closing before the emit means slots on lost see isOpen false and can reopen.
    close();
    emit lost(why);
}

QByteArray PosixTransport::takeReceived() {
    if (fd_ >= 0) {
        QString why;
        // Draining here gives the caller bytes the notifier has not reported yet.
        if (!drain(&why)) {
            // Report it from the loop, as the notifier would have.
            QMetaObject::invokeMethod(
                this,
                [this, why] {
                    if (fd_ >= 0) goneAway(why);
                },
                Qt::QueuedConnection);
        }
    }
    QByteArray taken;
    taken.swap(received_);
    return taken;
}

void PosixTransport::discardReceived() {
    received_.clear();
    if (fd_ < 0) return;
    ::tcflush(fd_, TCIFLUSH);
    QString why;
    // Bytes that arrive between the flush and the drain are dropped too.
    if (drain(&why)) received_.clear();
}

// Returns true with bytes still pending when the driver is full, and false on any other write
// error. For example, with 10000 bytes pending and 4096 taken, the write notifier is armed and
// pendingOutput reads 5904.
bool PosixTransport::writePending() {
    while (!pending_.isEmpty()) {
        const ssize_t n = ::write(fd_, pending_.constData(), size_t(pending_.size()));
        if (n > 0) {
            pending_.remove(0, n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
            if (!writeNotifier_) {
                writeNotifier_ = new QSocketNotifier(fd_, QSocketNotifier::Write, this);
                connect(writeNotifier_, &QSocketNotifier::activated, this, &PosixTransport::onWritable);
            }
            writeNotifier_->setEnabled(true);
            return true;
        }
        return false;
    }
    // Nothing is left to write, so the notifier is disabled to stop repeated activations.
    if (writeNotifier_) writeNotifier_->setEnabled(false);
    return true;
}

bool PosixTransport::send(const QByteArray& bytes) {
    if (fd_ < 0) return false;
    pending_.append(bytes);
    if (!writePending()) {
        // After a failed write, nothing from this or earlier calls is retried.
        pending_.clear();
        return false;
    }
    // The driver has the bytes; say so from the loop, as a port's written signal comes.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (fd_ >= 0) emit sent();
        },
        Qt::QueuedConnection);
    return true;
}

void PosixTransport::onWritable() {
    if (fd_ < 0) return;
    const qsizetype before = pending_.size();
    if (!writePending()) {
        // writePending returns right after the failed write, so errno still holds its error.
        goneAway(platform::systemReason(errno));
        return;
    }
    // sent is emitted only when the driver took some bytes.
    if (pending_.size() < before) emit sent();
}

} // namespace platform
