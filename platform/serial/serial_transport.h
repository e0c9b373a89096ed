/*
 * Declares SerialTransport, a ByteTransport built on one QSerialPort member. Opening, configuring,
 * sending and reading all go to the port. isOpen and pendingOutput report the port's own state,
 * and onError turns resource and read errors into the lost signal.
 */
#pragma once
// ByteTransport over a real serial device (or pseudo-terminal).
#include "platform/serial/byte_transport.h"

#include <QSerialPort>

namespace platform {

class SerialTransport : public ByteTransport {
    Q_OBJECT
  public:
    explicit SerialTransport(QObject* parent = nullptr);
    ~SerialTransport() override;

    bool open(const QString& device, OpenFailure* kind, QString* description) override;
    void close() override;
    bool isOpen() const override { return port_.isOpen(); }
    bool configure(const LineSettings& line) override;
    QByteArray takeReceived() override;
    void discardReceived() override;
    bool send(const QByteArray& bytes) override;
    qint64 pendingOutput() const override { return port_.bytesToWrite(); }

  private:
    void onError(QSerialPort::SerialPortError error);

    QSerialPort port_;
    bool polling_ = false;
};

} // namespace platform
