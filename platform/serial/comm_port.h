#pragma once
// The serial communications control the instrument link talks through: a port
// number, a settings text, thresholds that raise send and receive events, and
// raw byte input and output. Events are posted, never raised from inside a call.
#include "platform/serial/byte_transport.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <memory>

namespace platform {

class CommPort : public QObject {
    Q_OBJECT
  public:
    // Event codes seen in commEvent() while OnComm is handled.
    static constexpr int comEvSend = 1;
    static constexpr int comEvReceive = 2;
    static constexpr int comEventRxParity = 1009;
    // The station's own code: the device went away while the port was open
    // (hang-up, unplugged, read error). The port is closed when it is raised.
    static constexpr int comEventDeviceLost = 1100;

    // Errors raised by the port's operations.
    static constexpr int errInvalidPort = 8002;
    static constexpr int errPortOpen = 8005;
    static constexpr int errPortNotOpen = 8012;
    static constexpr int errPermission = 70;

    // Without a transport the port talks to the real device.
    explicit CommPort(std::unique_ptr<ByteTransport> transport = {}, QObject* parent = nullptr);
    ~CommPort() override;

    // Port number n is the device portDevicePath(n) (program_dir.h).
    int commPort() const { return commPort_; }
    // 1 or more; error 8002 below, 8005 while open on another number.
    void setCommPort(int n);
    QString settings() const { return settings_; }
    // "baud,parity,data,stop", e.g. "9600,n,8,1"; error 380 when it does not parse.
    void setSettings(const QString& text);
    bool portOpen() const;
    // Opening fails with 8002 (no such device), 8005 (held elsewhere) or 70 (no rights).
    void setPortOpen(bool open);
    int sThreshold() const { return sThreshold_; }
    void setSThreshold(int bytes);
    int rThreshold() const { return rThreshold_; }
    // Receive event once at least this many bytes wait; 0 = no receive events.
    void setRThreshold(int bytes);
    int inputLen() const { return inputLen_; }
    // Bytes one input() takes; 0 = all waiting.
    void setInputLen(int bytes);
    int inBufferCount();
    // Drops every waiting byte, also those the driver still holds.
    void clearInput();
    QByteArray input();
    void output(const QByteArray& bytes);
    int commEvent() const { return commEvent_; }
    // What the device said when it went away (comEventDeviceLost).
    QString lostReason() const { return lostReason_; }

    static LineSettings parseSettings(const QString& text); // error 380

  signals:
    void OnComm();

  private:
    void pull();
    QString notOpenText() const;
    void onReceived();
    void onSent();
    void onParity();
    void onLost(const QString& why);
    void post(int code);
    void applySettings();

    std::unique_ptr<ByteTransport> transport_;
    int commPort_ = 1;
    QString settings_ = QStringLiteral("9600,n,8,1");
    LineSettings line_;
    int sThreshold_ = 0;
    int rThreshold_ = 0;
    int inputLen_ = 0;
    int commEvent_ = 0;
    QByteArray inBuffer_;
    bool receiveRaised_ = false;
    bool sendRaised_ = true;
    unsigned generation_ = 0; // events posted before a close are dropped
    QString lostReason_;
};

} // namespace platform
