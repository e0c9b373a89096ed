/*
 * Wraps a ByteTransport as a numbered serial port whose device comes from portDevicePath and whose
 * settings text is parsed into LineSettings. Received bytes are pulled from the transport into
 * inBuffer_, and input() hands them out from there. Transport signals become OnComm events through
 * post(), which queues them and drops any that were queued before the generation changed on open,
 * close or device loss.
 */
#include "platform/serial/comm_port.h"

#include "platform/runtime/errors.h"
#include "platform/runtime/program_dir.h"
#include "platform/serial/posix_transport.h"

#include <QMetaObject>
#include <QStringList>

namespace platform {

namespace {
// Error 8005 with its standard text, the port and what holds it.
[[noreturn]] void raisePortOpen(int port, const QString& device, const QString& holder) {
    // Gives, for example, "<standard text> (COM2 = /dev/ttyS1 is in use here)".
    raise(CommPort::errPortOpen,
          QStringLiteral("%1 (COM%2 = %3 %4)")
              .arg(standardDescription(CommPort::errPortOpen), QString::number(port), device, holder));
}
} // namespace

CommPort::CommPort(std::unique_ptr<ByteTransport> transport, QObject* parent)
    : QObject(parent), transport_(transport ? std::move(transport) : std::make_unique<PosixTransport>()) {
    // The port owns the transport through transport_, so it is detached from any Qt parent that
    // would otherwise delete it a second time.
    transport_->setParent(nullptr);
    connect(transport_.get(), &ByteTransport::received, this, &CommPort::onReceived);
    connect(transport_.get(), &ByteTransport::sent, this, &CommPort::onSent);
    connect(transport_.get(), &ByteTransport::parityError, this, &CommPort::onParity);
    connect(transport_.get(), &ByteTransport::lost, this, &CommPort::onLost);
}

CommPort::~CommPort() {
    // Disconnected before closing, so no transport signal reaches a port that is being destroyed.
    transport_->disconnect(this);
    transport_->close();
}

QString CommPort::notOpenText() const {
    return QStringLiteral("Port not open (COM%1 = %2)").arg(commPort_).arg(portDevicePath(commPort_));
}

void CommPort::setCommPort(int n) {
    if (n < 1)
        raise(errInvalidPort, QStringLiteral("Invalid port number (COM%1: port numbers start at 1)").arg(n));
    // Setting the same number while open is allowed; only switching away from an open device is
    // refused.
    if (n != commPort_ && portOpen())
        raisePortOpen(commPort_, portDevicePath(commPort_), QStringLiteral("is in use here"));
    commPort_ = n;
}

// Example: "9600,e,7,1" gives 9600 baud, Even parity, 7 data bits and one stop bit. Fields are
// trimmed and parity letters are case-insensitive. The baud must lie in 50 to 4000000 and the data
// bits in 5 to 8.
LineSettings CommPort::parseSettings(const QString& text) {
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 4) raise(380);
    LineSettings line;
    bool ok = false;
    line.baud = parts[0].trimmed().toInt(&ok);
    if (!ok || line.baud < 50 || line.baud > 4000000) raise(380);
    const QString parity = parts[1].trimmed().toLower();
    if (parity == QLatin1String("n"))
        line.parity = Parity::None;
    else if (parity == QLatin1String("e"))
        line.parity = Parity::Even;
    else if (parity == QLatin1String("o"))
        line.parity = Parity::Odd;
    else if (parity == QLatin1String("m"))
        line.parity = Parity::Mark;
    else if (parity == QLatin1String("s"))
        line.parity = Parity::Space;
    else
        raise(380);
    line.dataBits = parts[2].trimmed().toInt(&ok);
    if (!ok || line.dataBits < 5 || line.dataBits > 8) raise(380);
    const QString stop = parts[3].trimmed();
    if (stop == QLatin1String("1"))
        line.stopBits = StopBits::One;
    else if (stop == QLatin1String("1.5"))
        line.stopBits = StopBits::OneAndHalf;
    else if (stop == QLatin1String("2"))
        line.stopBits = StopBits::Two;
    else
        raise(380);
    return line;
}

void CommPort::setSettings(const QString& text) {
    // Parsed before anything is stored, so a bad text leaves both settings_ and line_ unchanged.
    const LineSettings line = parseSettings(text);
    settings_ = text;
    line_ = line;
    if (portOpen()) applySettings();
}

void CommPort::applySettings() {
    if (!transport_->configure(line_)) raise(380);
}

bool CommPort::portOpen() const {
    return transport_->isOpen();
}

void CommPort::setPortOpen(bool open) {
    // Opening an open port is error 8005; closing a closed one does nothing.
    if (open == portOpen()) {
        if (open) raisePortOpen(commPort_, portDevicePath(commPort_), QStringLiteral("is in use here"));
        return;
    }
    // The new generation drops events still queued, and sendRaised_ stays true so no send event
    // comes before the first output().
    ++generation_;
    inBuffer_.clear();
    receiveRaised_ = false;
    sendRaised_ = true;
    if (!open) {
        transport_->close();
        return;
    }
    const QString device = portDevicePath(commPort_);
    OpenFailure kind = OpenFailure::None;
    QString why;
    if (!transport_->open(device, &kind, &why)) {
        switch (kind) {
        case OpenFailure::NoDevice:
            raise(errInvalidPort, QStringLiteral("Invalid port number (COM%1 = %2: no such device; set COM%1 "
                                                 "in ports.ini or STATION_COM%1)")
                                      .arg(commPort_)
                                      .arg(device));
        case OpenFailure::Busy:
            raisePortOpen(commPort_, device, QStringLiteral("is busy: another program or window holds it"));
        case OpenFailure::Denied:
            raise(errPermission,
                  QStringLiteral("Permission denied (COM%1 = %2: no permission to open it; add "
                                 "the user to the group dialout and log in again)")
                      .arg(commPort_)
                      .arg(device));
        default:
            raise(errInvalidPort,
                  QStringLiteral("Invalid port number (COM%1 = %2: %3)").arg(commPort_).arg(device, why));
        }
    }
    // lostReason_ survives a close and is cleared only by the next successful open.
    lostReason_.clear();
    try {
        // A device that refuses the line settings is closed again, so a failed open never leaves
        // the port open.
        applySettings();
    } catch (...) {
        transport_->close();
        throw;
    }
}

void CommPort::setSThreshold(int bytes) {
    if (bytes < 0) raise(380);
    sThreshold_ = bytes;
}

void CommPort::setRThreshold(int bytes) {
    if (bytes < 0) raise(380);
    rThreshold_ = bytes;
    // A new threshold re-arms the receive event.
    receiveRaised_ = false;
}

void CommPort::setInputLen(int bytes) {
    if (bytes < 0) raise(380);
    inputLen_ = bytes;
}

void CommPort::pull() {
    inBuffer_.append(transport_->takeReceived());
}

int CommPort::inBufferCount() {
    if (portOpen()) pull();
    return static_cast<int>(inBuffer_.size());
}

void CommPort::clearInput() {
    inBuffer_.clear();
    receiveRaised_ = false;
    if (portOpen()) transport_->discardReceived();
}

QByteArray CommPort::input() {
    // Bytes that came before the device went away can still be taken.
    if (portOpen())
        pull();
    else if (inBuffer_.isEmpty())
        raise(errPortNotOpen, notOpenText());
    QByteArray taken;
    // With InputLen 4 and 10 bytes waiting, 4 are taken and 6 stay; InputLen 0, or at least the
    // count waiting, takes all.
    if (inputLen_ > 0 && inputLen_ < inBuffer_.size()) {
        taken = inBuffer_.left(inputLen_);
        inBuffer_.remove(0, inputLen_);
    } else {
        taken.swap(inBuffer_);
    }
    // Falling below RThreshold re-arms the receive event.
    if (inBuffer_.size() < rThreshold_) receiveRaised_ = false;
    return taken;
}

void CommPort::output(const QByteArray& bytes) {
    if (!portOpen()) raise(errPortNotOpen, notOpenText());
    // Arms one send event for when the pending output drops below SThreshold.
    sendRaised_ = false;
    if (!transport_->send(bytes))
        raise(errPortNotOpen,
              QStringLiteral("Write to COM%1 = %2 failed").arg(commPort_).arg(portDevicePath(commPort_)));
}

void CommPort::onReceived() {
    pull();
    // One event per crossing: with RThreshold 5, arrivals of 3 then 4 bytes post once at 7.
    // Nothing more comes until input() leaves fewer than 5 waiting, or clearInput() or
    // setRThreshold() re-arms it.
    if (rThreshold_ > 0 && !receiveRaised_ && inBuffer_.size() >= rThreshold_) {
        receiveRaised_ = true;
        post(comEvReceive);
    }
}

void CommPort::onSent() {
    if (sThreshold_ > 0 && !sendRaised_ && transport_->pendingOutput() < sThreshold_) {
        sendRaised_ = true;
        post(comEvSend);
    }
}

void CommPort::onParity() {
    post(comEventRxParity);
}

void CommPort::onLost(const QString& why) {
    lostReason_ = why;
    // Events queued before the loss are dropped; the loss event itself carries the new generation.
    ++generation_;
    post(comEventDeviceLost);
}

void CommPort::post(int code) {
    // Captured now and compared when the queued call runs, after the current call has returned, so
    // stale events are ignored.
    const unsigned generation = generation_;
    QMetaObject::invokeMethod(
        this,
        [this, code, generation] {
            if (generation != generation_) return;
            commEvent_ = code;
            emit OnComm();
        },
        Qt::QueuedConnection);
}

} // namespace platform
