/*
 * Builds request frames from a start byte, address, command, parameters and an 8-bit sum, and
 * converts address text into bytes. A single global flag lets only one device exchange run at a
 * time. start() clears old input, sets comm_state to waiting, sends tx_buf and arms the reply
 * timer. The port's events or the timer then set comm_state to good, bad or no reply, and wait()
 * blocks until that happens. After a failure, abort and runClosingPortOnError close the port
 * unless the lock refused the exchange.
 */
#include "station/link/link_exchange.h"

#include "station/link/frames.h"

#include "platform/runtime/conversions.h"
#include "platform/runtime/error_trap.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/wait.h"

namespace station {

using platform::CommPort;

// Adds at most count bytes and stops early at the end of the array; 55 01 34 gives 0x8A.
quint8 frameSum(const QByteArray& bytes, qsizetype count) {
    unsigned sum = 0;
    for (qsizetype i = 0; i < count && i < bytes.size(); ++i)
        sum += static_cast<quint8>(bytes[i]);
    return static_cast<quint8>(sum & 0xFF);
}

QByteArray makeFrame(quint8 address, quint8 command, const QByteArray& params) {
    QByteArray frame;
    frame.reserve(4 + params.size());
    frame.append(char(frames::kRequestStart)).append(char(address)).append(char(command)).append(params);
    // The sum covers every byte before it, so a 4-byte request carries no parameters and an 8-byte
    // one carries four.
    frame.append(char(frameSum(frame, frame.size())));
    return frame;
}

// Raises error 6 for a number outside 0 to 255; this converter passes the text through val first,
// while the next one converts it directly.
quint8 addressByte(const QString& text) {
    const qint32 n = platform::clng(platform::val(text));
    if (n < 0 || n > 255) platform::raise(6);
    return static_cast<quint8>(n);
}

quint8 wholeAddressByte(const QString& text) {
    const qint32 n = platform::clng(text);
    if (n < 0 || n > 255) platform::raise(6);
    return static_cast<quint8>(n);
}

quint8 commandByte(int cmd) {
    if (cmd < 0 || cmd > 255) platform::raise(6);
    return static_cast<quint8>(cmd);
}

QString lineSettingsText(const QString& baud) {
    return baud + QStringLiteral(",n,8,1");
}

namespace {
bool g_linkHeld = false;
}

LinkLock::LinkLock() {
    // A second lock made while one is alive throws LinkBusy instead of waiting; the destructor
    // clears the flag, so the lock ends with its owner.
    if (g_linkHeld) throw LinkBusy();
    g_linkHeld = true;
}

LinkLock::~LinkLock() {
    g_linkHeld = false;
}

bool LinkLock::held() {
    return g_linkHeld;
}

LinkBusy::LinkBusy() : platform::RuntimeError(LinkLock::kLinkBusyError, LinkLock::busyText()) {}

QString LinkLock::busyText() {
    return QStringLiteral("Another exchange with a device is running; wait until it ends");
}

Exchange::Exchange(LinkBuffers& buffers, int replyIntervalMs,
                   std::unique_ptr<platform::ByteTransport> transport, QObject* parent)
    : QObject(parent), buffers_(buffers), port_(std::move(transport)) {
    timer_.setInterval(replyIntervalMs);
    connect(&port_, &CommPort::OnComm, this, &Exchange::onComm);
    connect(&timer_, &platform::Timer::tick, this, &Exchange::onReplyTimer);
}

void Exchange::redimFrame(int bytes) {
    buffers_.tx_buf = QByteArray(bytes, '\0');
}

void Exchange::setUpPort(const LinkSettings& link, int sendThreshold, int receiveThreshold) {
    port_.setCommPort(platform::cint(link.port));
    port_.setSThreshold(sendThreshold);
    port_.setRThreshold(receiveThreshold);
    if (!port_.portOpen()) port_.setPortOpen(true);
    port_.setSettings(lineSettingsText(link.baud));
}

void Exchange::start(const QString& title) {
    // Old input and the previous reply are cleared before sending, so stale bytes cannot be taken
    // as this reply.
    port_.clearInput();
    buffers_.rx_buf.reset();
    comm_state = kCommWaiting;
    comm_label = title + QLatin1Char(':');
    port_.output(buffers_.tx_buf);
    timer_.setEnabled(true);
}

qint16 Exchange::wait() {
    // The reply timer ends every wait; the bound only guards against a timer
    // that was never armed.
    const int bound = timer_.interval() * 2 + 1000;
    // If the bound passes while the state is still waiting, the timer handler runs directly, so
    // the state ends as no reply or bad; a 1000 ms interval gives a 3000 ms bound.
    if (!platform::waitUntil([this] { return comm_state != kCommWaiting; }, bound)) onReplyTimer();
    return comm_state;
}

void Exchange::closePort() {
    if (port_.portOpen()) port_.setPortOpen(false);
}

void Exchange::abort() noexcept {
    timer_.setEnabled(false);
    try {
        closePort();
    } catch (...) {
    }
}

void Exchange::onComm() {
    try {
        switch (port_.commEvent()) {
        case CommPort::comEvReceive: {
            const int n = port_.inBufferCount();
            if (n <= 0) {
                // Bytes the raising of the event promised were dropped since.
                timer_.setEnabled(false);
                comm_state = kCommBad;
                return;
            }
            const QByteArray reply = port_.input();
            buffers_.rx_buf = reply;
            timer_.setEnabled(false);
            // The check covers the bytes counted first; later ones ride along.
            const qsizetype count = qMin<qsizetype>(n, reply.size());
            // A reply counts as good only if its first byte is 0xAA and the byte at count-1 equals
            // the sum of the bytes before it; a lone 0xAA is compared with a sum of 0 and is bad.
            const bool good = count > 0 && static_cast<quint8>(reply[0]) == frames::kReplyStart &&
                              static_cast<quint8>(reply[count - 1]) == frameSum(reply, count - 1);
            comm_state = good ? kCommGood : kCommBad;
            return;
        }
        case CommPort::comEventRxParity:
            timer_.setEnabled(false);
            comm_state = kCommBad;
            return;
        case CommPort::comEventDeviceLost:
            // A device that went away ends a waiting exchange as a failure at
            // once; a block read (no reply timer) sees the silence itself.
            if (!timer_.isEnabled()) return;
            timer_.setEnabled(false);
            if (port_.inBufferCount() > 0) buffers_.rx_buf = port_.input();
            comm_state = kCommBad;
            return;
        default:
            return;
        }
    } catch (...) {
        timer_.setEnabled(false);
        comm_state = kCommBad;
    }
}

void Exchange::onReplyTimer() {
    try {
        // When the timer fires with nothing waiting, there is no reply; bytes that arrived without
        // a receive event are kept in rx_buf and count as bad.
        if (port_.inBufferCount() <= 0) {
            comm_state = kCommNoReply;
            timer_.setEnabled(false);
        } else {
            comm_state = kCommBad;
            buffers_.rx_buf = port_.input();
            timer_.setEnabled(false);
        }
    } catch (...) {
        timer_.setEnabled(false);
        comm_state = kCommBad;
    }
}

void abortUnlessRefused(Exchange& exchange, const std::exception& e) {
    // LinkBusy means another exchange holds the port, so closing it here would break that
    // exchange.
    if (!dynamic_cast<const LinkBusy*>(&e)) exchange.abort();
}

bool runClosingPortOnError(Exchange& exchange, const std::function<void()>& body,
                           const std::function<void(const std::exception&)>& show) {
    // The port is aborted before the error is shown, and runShowingError's result is returned.
    return platform::runShowingError(body, [&](const std::exception& e) {
        abortUnlessRefused(exchange, e);
        show(e);
    });
}

} // namespace station
