#pragma once
// A scripted byte transport: records what the port sends and lets the test
// play the device's side (bytes, parity errors, hang-ups) with or without delay.
#include "platform/serial/byte_transport.h"

#include <QList>
#include <QTimer>
#include <functional>

namespace testing_support {

class FakeTransport : public platform::ByteTransport {
  public:
    // Called for every send; the test answers through deliver() and friends.
    std::function<void(FakeTransport&, const QByteArray&)> peer;
    platform::OpenFailure failOpen = platform::OpenFailure::None;
    QString lastDevice;
    platform::LineSettings line;
    QList<QByteArray> frames;
    int opens = 0;
    int discards = 0;
    // Bytes that slip in at the slipAtTake-th take from now: they arrive between
    // the port's count and its read.
    QByteArray slipIn;
    int slipAtTake = 0;

    bool open(const QString& device, platform::OpenFailure* kind, QString* description) override {
        lastDevice = device;
        if (failOpen != platform::OpenFailure::None) {
            *kind = failOpen;
            *description = QStringLiteral("refused by the test");
            return false;
        }
        ++opens;
        open_ = true;
        return true;
    }
    void close() override {
        open_ = false;
        pending_.clear();
    }
    bool isOpen() const override { return open_; }
    bool configure(const platform::LineSettings& l) override {
        line = l;
        return true;
    }
    QByteArray takeReceived() override {
        if (slipAtTake > 0 && --slipAtTake == 0) pending_.append(slipIn);
        QByteArray out;
        out.swap(pending_);
        return out;
    }
    void discardReceived() override {
        ++discards;
        pending_.clear();
    }
    bool send(const QByteArray& bytes) override {
        if (!open_) return false;
        frames.append(bytes);
        QTimer::singleShot(0, this, [this] { emit sent(); });
        if (peer) peer(*this, bytes);
        return true;
    }
    qint64 pendingOutput() const override { return 0; }

    // The device's side.
    void deliver(const QByteArray& bytes) {
        if (!open_) return;
        pending_.append(bytes);
        emit received();
    }
    void deliverAfter(int ms, const QByteArray& bytes) {
        QTimer::singleShot(ms, this, [this, bytes] { deliver(bytes); });
    }
    void parityAfter(int ms) {
        QTimer::singleShot(ms, this, [this] {
            if (open_) emit parityError();
        });
    }
    void hangUp() {
        if (!open_) return;
        open_ = false;
        emit lost(QStringLiteral("device hung up"));
    }
    void hangUpAfter(int ms) {
        QTimer::singleShot(ms, this, [this] { hangUp(); });
    }

  private:
    bool open_ = false;
    QByteArray pending_;
};

} // namespace testing_support
