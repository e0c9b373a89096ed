/*
 * Puts a QSerialPort behind ByteTransport. The port's readyRead and bytesWritten signals are
 * forwarded as received and sent, and reads and writes go straight to the port's own buffers. open
 * turns QSerialPort errors into OpenFailure kinds. Resource and read errors close the port on a
 * later loop pass and emit lost.
 */
#include "platform/serial/serial_transport.h"

#include <QMetaObject>

namespace platform {

// No bytes are buffered here; takeReceived reads whatever the port holds.
SerialTransport::SerialTransport(QObject* parent) : ByteTransport(parent) {
    connect(&port_, &QSerialPort::readyRead, this, &ByteTransport::received);
    connect(&port_, &QSerialPort::bytesWritten, this, &ByteTransport::sent);
    connect(&port_, &QSerialPort::errorOccurred, this, &SerialTransport::onError);
}

SerialTransport::~SerialTransport() {
    port_.close();
}

bool SerialTransport::open(const QString& device, OpenFailure* kind, QString* description) {
    port_.setPortName(device);
    if (port_.open(QIODevice::ReadWrite)) {
        port_.setFlowControl(QSerialPort::NoFlowControl);
        return true;
    }
    const QString why = port_.errorString();
    switch (port_.error()) {
    case QSerialPort::DeviceNotFoundError:
        *kind = OpenFailure::NoDevice;
        break;
    // An error string containing "lock" or "busy", in any case, counts as Busy; any other
    // permission error counts as Denied.
    case QSerialPort::PermissionError:
        // The lock file or the exclusive flag of another holder, or plain file access rights.
        *kind = why.contains(QLatin1String("lock"), Qt::CaseInsensitive) ||
                        why.contains(QLatin1String("busy"), Qt::CaseInsensitive)
                    ? OpenFailure::Busy
                    : OpenFailure::Denied;
        break;
    default:
        *kind = OpenFailure::Other;
        break;
    }
    *description = why;
    // Clearing the error lets the next open, and onError, start from NoError.
    port_.clearError();
    return false;
}

void SerialTransport::close() {
    if (port_.isOpen()) port_.close();
    port_.clearError();
}

bool SerialTransport::configure(const LineSettings& line) {
    static const QSerialPort::Parity parities[] = {QSerialPort::NoParity, QSerialPort::EvenParity,
                                                   QSerialPort::OddParity, QSerialPort::MarkParity,
                                                   QSerialPort::SpaceParity};
    static const QSerialPort::StopBits stops[] = {QSerialPort::OneStop, QSerialPort::OneAndHalfStop,
                                                  QSerialPort::TwoStop};
    // The arrays are indexed by each enum's integer value, and dataBits is cast directly, so 8
    // becomes Data8. The setters stop at the first failure, and settings made before it stay
    // applied.
    return port_.setBaudRate(line.baud) &&
           port_.setDataBits(static_cast<QSerialPort::DataBits>(line.dataBits)) &&
           port_.setParity(parities[static_cast<int>(line.parity)]) &&
           port_.setStopBits(stops[static_cast<int>(line.stopBits)]);
}

QByteArray SerialTransport::takeReceived() {
    return port_.isOpen() ? port_.readAll() : QByteArray();
}

void SerialTransport::discardReceived() {
    if (!port_.isOpen()) return;
    // Empties Qt's buffer first, then clear drops what the driver still holds.
    port_.readAll();
    port_.clear(QSerialPort::Input);
}

bool SerialTransport::send(const QByteArray& bytes) {
    // A partial write counts as a failure.
    if (!port_.isOpen() || port_.write(bytes) != bytes.size()) return false;
    port_.flush(); // hand it to the driver now rather than on the next loop pass
    return true;
}

void SerialTransport::onError(QSerialPort::SerialPortError error) {
    // Only resource and read errors count as losing the device; all others are ignored.
    if (error != QSerialPort::ResourceError && error != QSerialPort::ReadError) return;
    if (!port_.isOpen()) return;
    const QString why = port_.errorString();
    // Closing inside the port's own signal is not safe; do it on the next pass.
    QMetaObject::invokeMethod(
        this,
        [this, why] {
            // The port may have been closed between the signal and this call.
            if (!port_.isOpen()) return;
            port_.close();
            port_.clearError();
            emit lost(why);
        },
        Qt::QueuedConnection);
}

} // namespace platform
