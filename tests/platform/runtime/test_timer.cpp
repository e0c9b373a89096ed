/*
 * Checks that the Timer treats being enabled and having an interval as separate conditions: it
 * ticks only while enabled with an interval above zero, and isRunning reports exactly that. A
 * negative interval raises 380 and keeps the old value.
 */
#include "platform/runtime/timer.h"
#include "platform/runtime/wait.h"
#include "support/error_of.h"

#include <QSignalSpy>
#include <QtTest>

using platform::Timer;

class TestTimer : public QObject {
    Q_OBJECT
  private slots:
    void startsOffWithIntervalZero() {
        Timer t;
        QCOMPARE(t.interval(), 0);
        QVERIFY(!t.isEnabled());
        QVERIFY(!t.isRunning());
    }
    void negativeIntervalIsError380AndKeepsTheOld() {
        Timer t;
        t.setInterval(500);
        QCOMPARE(errorOf([&] { t.setInterval(-1); }), 380);
        QCOMPARE(t.interval(), 500);
    }
    void enabledWithIntervalZeroNeverTicks() {
        Timer t;
        QSignalSpy ticks(&t, &Timer::tick);
        t.setEnabled(true);
        QVERIFY(t.isEnabled());
        // Gives a zero-interval timer time to tick if it wrongly would.
        platform::waitFor(60);
        QCOMPARE(ticks.count(), 0);
        // an interval set later starts it
        t.setInterval(5);
        // Setting an interval on a timer that is already enabled starts it, with no second
        // setEnabled call.
        QVERIFY(ticks.wait(1000));
    }
    void ticksOnlyWhileEnabled() {
        Timer t;
        QSignalSpy ticks(&t, &Timer::tick);
        t.setInterval(5);
        platform::waitFor(40);
        QCOMPARE(ticks.count(), 0);
        t.setEnabled(true);
        QVERIFY(ticks.wait(1000));
        t.setEnabled(false);
        ticks.clear();
        platform::waitFor(40);
        QCOMPARE(ticks.count(), 0);
    }
    void intervalZeroStopsARunningTimer() {
        Timer t;
        QSignalSpy ticks(&t, &Timer::tick);
        t.setInterval(5);
        t.setEnabled(true);
        QVERIFY(ticks.wait(1000));
        // Stops the ticks but leaves the enabled flag set, so a later interval would restart it.
        t.setInterval(0);
        QVERIFY(t.isEnabled());
        QVERIFY(!t.isRunning());
        ticks.clear();
        platform::waitFor(40);
        QCOMPARE(ticks.count(), 0);
    }
};

QTEST_GUILESS_MAIN(TestTimer)
#include "test_timer.moc"
