#include "platform/runtime/wait.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

namespace platform {

bool waitUntil(const std::function<bool()>& condition, int timeoutMs) {
    if (condition()) return true;
    bool expired = false;
    QTimer deadline;
    deadline.setSingleShot(true);
    deadline.setTimerType(Qt::PreciseTimer);
    QObject::connect(&deadline, &QTimer::timeout, [&expired] { expired = true; });
    if (timeoutMs >= 0) deadline.start(timeoutMs);
    // Sleeps until the next event, so a reply handled by an event is seen at once.
    while (!condition()) {
        if (expired) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    return true;
}

void waitFor(int ms) {
    waitUntil([] { return false; }, ms);
}

void doEvents() {
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

} // namespace platform
