#pragma once
// Shared by the link tests: a reporter that logs every call in order, and an
// exchange over a scripted transport.
#include "platform/serial/fake_transport.h"
#include "station/link/link_senders.h"

#include <QStringList>

namespace testing_support {

class LogReporter : public station::TestReporter {
  public:
    QStringList log;
    void setStatusText(const QString& t) override { log << "status:" + t; }
    void setPopupMessage(const QString& t) override { log << "popup:" + t; }
    void enablePopupOk() override { log << "ok"; }
    void startPopupAutoClose() override { log << "autoclose"; }
    void showCountdown(int ms, const QString& t) override {
        log << QStringLiteral("countdown:%1:%2").arg(ms).arg(t);
    }
    void startCountdown() override { log << "tmrDemo"; }
    void enableReturnStatic() override { log << "return static"; }
    void en_btn() override { log << "en_btn"; }
    void dis_btn() override { log << "dis_btn"; }
    void hidePopup() override { log << "hide"; }
    void setPopupTag(const QString& t) override { log << "tag:" + t; }
    void showError(const QString& d) override { log << "error:" + d; }
};

// A reply timer for exchanges the device answers: a busy machine never reaches it
// before the answer, so only the tests of a time-out wait for their timer.
constexpr int kAnsweredReplyMs = 60000;

struct FakeLink {
    station::LinkBuffers buffers;
    FakeTransport* fake;
    station::Exchange exchange;

    explicit FakeLink(int replyMs = 150)
        : fake(new FakeTransport),
          exchange(buffers, replyMs, std::unique_ptr<platform::ByteTransport>(fake)) {}
};

inline QByteArray hex(const char* text) {
    return QByteArray::fromHex(text);
}

} // namespace testing_support
