/*
 * Maps Interval and Enabled onto a QTimer; each change goes through update(), which restarts or
 * stops it.
 */
#include "platform/runtime/timer.h"

#include "platform/runtime/errors.h"

namespace platform {

Timer::Timer(QObject* parent) : QObject(parent) {
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &Timer::tick);
}

void Timer::setInterval(int ms) {
    if (ms < 0) raise(380);
    interval_ = ms;
    update();
}

void Timer::setEnabled(bool on) {
    // Setting the same state again leaves a running count untouched.
    if (on == enabled_) return;
    enabled_ = on;
    update();
}

void Timer::update() {
    if (enabled_ && interval_ > 0)
        timer_.start(interval_);
    else
        timer_.stop();
}

} // namespace platform
