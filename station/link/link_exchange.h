#pragma once
// One request/reply exchange with a device on a window's own serial port: the
// frame, the exchange state, the receive handler and the reply timer. Senders
// call the steps in their fixed order; the handlers only set rx_buf and
// comm_state and switch the reply timer off.
#include "platform/runtime/errors.h"
#include "platform/runtime/timer.h"
#include "platform/serial/comm_port.h"
#include "station/link/link_buffers.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <exception>
#include <functional>
#include <memory>

namespace station {

enum CommState : qint16 { kCommWaiting = 0, kCommGood = 1, kCommBad = 2, kCommNoReply = 3 };

// The communication boxes a sender reads at every call: address (Combo1),
// port number (Combo2) and baud rate (Combo3), as their texts.
struct LinkSettings {
    QString address = QStringLiteral("1");
    QString port = QStringLiteral("1");
    QString baud = QStringLiteral("9600");
};

// Low 8 bits of the plain sum of the first count bytes.
quint8 frameSum(const QByteArray& bytes, qsizetype count);
// 0x55, address, command, the parameters (none or four), the sum byte.
QByteArray makeFrame(quint8 address, quint8 command, const QByteArray& params = {});
// The address box read as a number and stored as a byte: "abc" gives 0,
// outside 0 to 255 is error 6.
quint8 addressByte(const QString& text);
// The address box's text as a whole number (error 13 for a text that is none, 6 past a
// byte), never the number it happens to begin with.
quint8 wholeAddressByte(const QString& text);
// A command number stored as a byte; error 6 outside 0 to 255.
quint8 commandByte(int cmd);
// The line settings of every instrument exchange: the baud text and ",n,8,1".
QString lineSettingsText(const QString& baud);

// One exchange with a device at a time in the whole program: tx_buf, rx_buf and
// blk_buf are shared. Held for the length of one exchange or block read; taking
// it while it is held throws LinkBusy (error kLinkBusyError).
class LinkLock {
  public:
    static constexpr int kLinkBusyError = 5;
    LinkLock();
    ~LinkLock();
    LinkLock(const LinkLock&) = delete;
    LinkLock& operator=(const LinkLock&) = delete;
    static bool held();
    static QString busyText();
};

// A request refused because another exchange runs. It is thrown before the
// refused call touches a port, a buffer or a timer, so a trap that catches it
// has nothing of its own to abort: the running exchange must go on untouched.
class LinkBusy : public platform::RuntimeError {
  public:
    LinkBusy();
};

class Exchange : public QObject {
    Q_OBJECT
  public:
    // replyIntervalMs: 6000 in the main, parameter and load-unit windows, 2000 in
    // the report and curve windows. Without a transport the port is the real device.
    Exchange(LinkBuffers& buffers, int replyIntervalMs,
             std::unique_ptr<platform::ByteTransport> transport = {}, QObject* parent = nullptr);

    LinkBuffers& buffers() { return buffers_; }
    platform::CommPort& MSComm1() { return port_; }
    platform::Timer& Timer1() { return timer_; }

    qint16 comm_state = kCommWaiting;
    QString comm_label;

    // Sender steps, in the order every sender keeps them.
    // tx_buf re-dimensioned to bytes zero bytes.
    void redimFrame(int bytes);
    // Port number, thresholds, open when closed, line settings on the open port.
    void setUpPort(const LinkSettings& link, int sendThreshold, int receiveThreshold);
    // Drop waiting input, rx_buf := 0, comm_state := 0, comm_label := title + ":",
    // send tx_buf, arm the reply timer.
    void start(const QString& title);
    // Keeps events running while comm_state is 0; returns the outcome.
    qint16 wait();
    void closePort();
    // What every trap does to the link: reply timer off, port closed.
    void abort() noexcept;

    // The handlers (bound to the port's OnComm and the reply timer's tick).
    void onComm();
    void onReplyTimer();

  private:
    LinkBuffers& buffers_;
    platform::CommPort port_;
    platform::Timer timer_;
};

// What a trap does to an exchange on an error: a refused lock opened nothing of its
// own, anything else stops the reply timer and closes the port.
void abortUnlessRefused(Exchange& exchange, const std::exception& e);
// Runs one exchange step under that trap; the error then goes to show. True when the
// step ran to its end.
bool runClosingPortOnError(Exchange& exchange, const std::function<void()>& body,
                           const std::function<void(const std::exception&)>& show);

} // namespace station
