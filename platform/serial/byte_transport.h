#pragma once
// The byte pipe under a CommPort. The real one is a serial device; tests put a
// scripted fake in its place.
#include <QByteArray>
#include <QObject>
#include <QString>

namespace platform {

enum class Parity { None, Even, Odd, Mark, Space };
enum class StopBits { One, OneAndHalf, Two };

struct LineSettings {
    int baud = 9600;
    Parity parity = Parity::None;
    int dataBits = 8;
    StopBits stopBits = StopBits::One;
    bool operator==(const LineSettings&) const = default;
};

// Why an open failed; CommPort turns it into a numbered error.
enum class OpenFailure { None, NoDevice, Busy, Denied, Other };

class ByteTransport : public QObject {
    Q_OBJECT
  public:
    using QObject::QObject;
    ~ByteTransport() override = default;

    // Opens the device exclusively. On failure fills kind and description.
    virtual bool open(const QString& device, OpenFailure* kind, QString* description) = 0;
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    virtual bool configure(const LineSettings& line) = 0;
    // Everything received so far; the transport keeps nothing afterwards.
    virtual QByteArray takeReceived() = 0;
    // Drops everything received, including what the driver still holds.
    virtual void discardReceived() = 0;
    virtual bool send(const QByteArray& bytes) = 0;
    // Bytes handed to send() that have not left yet.
    virtual qint64 pendingOutput() const = 0;

  signals:
    void received();
    void sent();
    void parityError();
    // The device went away (read error, hang-up, unplugged). The transport is closed.
    void lost(const QString& description);
};

} // namespace platform
