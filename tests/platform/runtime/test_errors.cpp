/*
 * Tests the runtime error helpers. raise and RuntimeError carry a number with a standard or own
 * description, and divide turns a zero divisor into an error. runSkippingError and runShowingError
 * run a step and catch what it throws, and waitUntil runs the event loop until a condition holds
 * or the time is up.
 */
#include "platform/runtime/error_trap.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/wait.h"
#include "support/error_of.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <QtTest>

using platform::RuntimeError;

class TestErrors : public QObject {
    Q_OBJECT
  private slots:
    // Raising a bare number must give the fixed text for that number, such as Overflow for 6.
    void standardDescriptions_data() {
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("text");
        QTest::newRow("overflow") << 6 << "Overflow";
        QTest::newRow("subscript") << 9 << "Subscript out of range";
        QTest::newRow("div0") << 11 << "Division by zero";
        QTest::newRow("type") << 13 << "Type mismatch";
        QTest::newRow("null") << 94 << "Invalid use of Null";
        QTest::newRow("property") << 380 << "Invalid property value";
    }
    void standardDescriptions() {
        QFETCH(int, number);
        QFETCH(QString, text);
        const auto e = raisedBy([&] { platform::raise(number); });
        QCOMPARE(e.number(), number);
        QCOMPARE(e.description(), text);
    }
    void ownDescriptionKept() {
        RuntimeError e(30009, QStringLiteral("custom"));
        QCOMPARE(e.description(), QStringLiteral("custom"));
        // what() returns the same text as description, so code that catches std::exception still
        // reads the own description.
        QCOMPARE(QString::fromStdString(e.what()), QStringLiteral("custom"));
    }
    void divideByZeroIsError11() {
        QCOMPARE(platform::divide(1.0, 4.0), 0.25);
        // A non-zero numerator over zero is 11, whatever its sign, while zero over zero is 6.
        for (const auto& [numerator, number] : {std::pair{5.0, 11}, std::pair{-1.0, 11}, std::pair{0.0, 6}}) {
            QCOMPARE(errorOf([&] { platform::divide(numerator, 0.0); }), number);
        }
    }
    // A procedure of skipped and shown steps: what the operator reads for each kind of
    // failure, and that the steps after a failing one still run.
    void trapsGoOnAfterAFailingStep_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("shown");
        QTest::newRow("none") << 0 << QString();
        QTest::newRow("standard description") << 1 << QStringLiteral("Overflow");
        QTest::newRow("own description") << 2 << QStringLiteral("Port is busy");
        // The expected text holds a non-ASCII letter, so errorText must decode what() in the same
        // way that toLocal8Bit encoded it.
        QTest::newRow("other error") << 3 << QStringLiteral("bad allocation für Daten");
    }
    void trapsGoOnAfterAFailingStep() {
        QFETCH(int, kind);
        QFETCH(QString, shown);
        const auto fail = [kind] {
            if (kind == 1) platform::raise(6);
            if (kind == 2) throw RuntimeError(30009, QStringLiteral("Port is busy"));
            if (kind == 3)
                throw std::runtime_error(
                    QStringLiteral("bad allocation für Daten").toLocal8Bit().toStdString());
        };
        QStringList ran;
        // runSkippingError returns false when the step threw, and drops the rest of that step
        // without showing anything.
        const bool skipped = !platform::runSkippingError([&] {
            fail();
            ran << QStringLiteral("rest of skipped step");
        });
        ran << QStringLiteral("next step");
        QStringList shownTexts;
        // runShowingError returns true only when the step ended normally, and hands a caught
        // exception to the second function, which here collects errorText.
        const bool ended = platform::runShowingError(
            [&] {
                fail();
                ran << QStringLiteral("rest of shown step");
            },
            [&](const std::exception& e) { shownTexts << platform::errorText(e); });
        ran << QStringLiteral("after");
        QCOMPARE(skipped, kind != 0);
        QCOMPARE(ended, kind == 0);
        QCOMPARE(shownTexts, shown.isEmpty() ? QStringList() : QStringList{shown});
        const QStringList all{QStringLiteral("rest of skipped step"), QStringLiteral("next step"),
                              QStringLiteral("rest of shown step"), QStringLiteral("after")};
        // On any failure only next step and after are recorded: each helper abandons the rest of
        // its own step, but control returns to the caller.
        QCOMPARE(ran, kind == 0 ? all : QStringList({all[1], all[3]}));
    }
    void waitRunsEventsUntilCondition() {
        bool fired = false;
        QTimer::singleShot(20, [&] { fired = true; });
        // The timer can fire only while events are processed, so success shows that waitUntil runs
        // the event loop; 2000 ms is only the upper limit.
        QVERIFY(platform::waitUntil([&] { return fired; }, 2000));
    }
    void waitTimesOut() {
        QElapsedTimer t;
        t.start();
        QVERIFY(!platform::waitUntil([] { return false; }, 50));
        // The margin below 50 allows for coarse timer resolution.
        QVERIFY(t.elapsed() >= 45);
    }
};

QTEST_GUILESS_MAIN(TestErrors)
#include "test_errors.moc"
