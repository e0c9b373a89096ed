/*
 * Drives sim::Simulator inside the test process, with no pty or timing involved. Control lines go
 * through sim::applyControl, which returns the answer text the pty program would print. Request
 * frames go straight to s.instrument.receive, which returns a list of outgoing replies, each
 * carrying bytes, a hang-up flag and a spread time. The decode.h helpers then read those bytes.
 * Fault settings and the address persist in the Simulator between receive calls, so the order of
 * calls within each test matters.
 */
#include "tools/sim5172/control.h"

#include "tools/sim5172/decode.h"

#include <QtTest>

using namespace simtest;

class TestSimFaults : public QObject {
    Q_OBJECT

  private slots:
    void faultShapesTheReply_data();
    void faultShapesTheReply();
    void countedFaultFallsBackToNone();
    void controlLines_data();
    void controlLines();
    void controlChangesWhatTheInstrumentAnswers();
};

void TestSimFaults::faultShapesTheReply_data() {
    QTest::addColumn<QString>("mode");
    QTest::addColumn<int>("command");
    QTest::addColumn<int>("length"); // -1: no reply at all
    QTest::addColumn<bool>("startOk");
    QTest::addColumn<bool>("sumOk");
    QTest::addColumn<bool>("hangup");
    QTest::addColumn<qint64>("spreadMs");
    // With silent there is no outgoing reply at all. With hangup there is one reply of zero bytes
    // with the flag set. Only slow has a spread time.
    QTest::newRow("none") << "none" << 0x99 << 216 << true << true << false << qint64(0);
    QTest::newRow("silent") << "silent" << 0x99 << -1 << false << false << false << qint64(0);
    QTest::newRow("bad-sum") << "bad-sum" << 0x99 << 216 << true << false << false << qint64(0);
    QTest::newRow("bad-start") << "bad-start" << 0x60 << 4 << false << true << false << qint64(0);
    QTest::newRow("partial ack") << "partial" << 0x60 << 3 << true << false << false << qint64(0);
    // The block rows ask for 436 bytes from 0x0710, so the request parameters are 07 10 01 b4.
    QTest::newRow("partial block") << "partial" << 0x7A << 435 << true << false << false << qint64(0);
    QTest::newRow("slow") << "slow" << 0x61 << 21 << true << true << false << qint64(8000);
    QTest::newRow("hangup") << "hangup" << 0x99 << 0 << false << false << true << qint64(0);
}

void TestSimFaults::faultShapesTheReply() {
    QFETCH(QString, mode);
    QFETCH(int, command);
    QFETCH(int, length);
    QFETCH(bool, startOk);
    QFETCH(bool, sumOk);
    QFETCH(bool, hangup);
    QFETCH(qint64, spreadMs);
    sim::Simulator s;
    QCOMPARE(sim::applyControl(s, "fault " + mode), QString("ok"));
    const QByteArray frame = command == 0x7A ? blockRequest(1, 0x0710, 436) : request(1, command);
    // Every row starts from a new Simulator, so the fault applies to this first request.
    const auto out = s.instrument.receive(frame, 0, 0);
    if (length < 0) {
        QVERIFY(out.empty());
        return;
    }
    QCOMPARE(out.size(), size_t(1));
    const sim::Outgoing& o = out[0];
    QCOMPARE(o.bytes.size(), length);
    QCOMPARE(o.hangup, hangup);
    QCOMPARE(o.spreadMs, spreadMs);
    // The start byte and the sum can be read only when the reply has bytes; the hangup row has
    // none.
    if (length > 0) {
        QCOMPARE(byteAt(o.bytes, 0) == 0xAA, startOk);
        QCOMPARE(simtest::sumOk(o.bytes), sumOk);
    }
    // Apart from what the fault breaks, the bytes are the good reply's.
    if (mode == "partial") {
        s.instrument.setFault(sim::Fault::None);
        // After the fault is switched off, the same frame gives the good reply to compare the
        // shortened bytes against.
        const QByteArray good = s.instrument.receive(frame, 1, 0)[0].bytes;
        QCOMPARE(o.bytes, good.left(length));
    }
}

void TestSimFaults::countedFaultFallsBackToNone() {
    sim::Simulator s;
    // With a count of 2, the first two requests go unanswered. The third gets a good reply, and
    // the fault returns to None.
    QCOMPARE(sim::applyControl(s, "fault silent 2"), QString("ok"));
    QVERIFY(s.instrument.receive(request(1, 0x60), 0, 0).empty());
    QVERIFY(s.instrument.receive(request(1, 0x60), 1, 0).empty());
    const auto out = s.instrument.receive(request(1, 0x60), 2, 0);
    QCOMPARE(out.size(), size_t(1));
    QVERIFY(sumOk(out[0].bytes));
    QCOMPARE(s.instrument.fault(), sim::Fault::None);
}

void TestSimFaults::controlLines_data() {
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("answer");
    QTest::newRow("fault") << "fault bad-sum"
                           << "ok";
    // Command words are matched regardless of case.
    QTest::newRow("fault upper case") << "FAULT none"
                                      << "ok";
    QTest::newRow("fault unknown") << "fault sometimes"
                                   << "error bad arguments for fault";
    // A count must be at least 1.
    QTest::newRow("fault zero count") << "fault silent 0"
                                      << "error bad arguments for fault";
    QTest::newRow("phase") << "phase 1"
                           << "ok";
    QTest::newRow("phase two") << "phase 2"
                               << "error bad arguments for phase";
    QTest::newRow("load") << "load 75.5"
                          << "ok";
    // Only a dot is taken as the decimal point.
    QTest::newRow("load comma") << "load 75,5"
                                << "error bad arguments for load";
    QTest::newRow("load too high") << "load 500"
                                   << "error bad arguments for load";
    QTest::newRow("rated") << "rated 230 60"
                           << "ok";
    QTest::newRow("rated zero") << "rated 0 50"
                                << "error bad arguments for rated";
    QTest::newRow("harmonic") << "harmonic u 7 2.5"
                              << "ok";
    QTest::newRow("harmonic order 1") << "harmonic u 1 5"
                                      << "error bad arguments for harmonic";
    QTest::newRow("address") << "address 6"
                             << "ok";
    QTest::newRow("address 300") << "address 300"
                                 << "error bad arguments for address";
    QTest::newRow("baud") << "baud 57600"
                          << "ok";
    QTest::newRow("nan") << "pt nan"
                         << "error bad arguments for pt";
    QTest::newRow("history empty") << "history"
                                   << "ok";
    QTest::newRow("unknown") << "reboot"
                             << "error unknown command reboot";
    // A line of blanks counts as empty.
    QTest::newRow("blank") << "   "
                           << "error empty command";
}

void TestSimFaults::controlLines() {
    QFETCH(QString, line);
    QFETCH(QString, answer);
    sim::Simulator s;
    QCOMPARE(sim::applyControl(s, line), answer);
}

void TestSimFaults::controlChangesWhatTheInstrumentAnswers() {
    sim::Simulator s;
    QCOMPARE(sim::applyControl(s, "address 4"), QString("ok"));
    // Once the address is 4, a frame for address 1 gets no reply.
    QVERIFY(s.instrument.receive(request(1, 0x99), 0, 0).empty());
    QCOMPARE(sim::applyControl(s, "phase 1"), QString("ok"));
    QCOMPARE(sim::applyControl(s, "rated 230 60"), QString("ok"));
    const QByteArray r = s.instrument.receive(request(4, 0x99), 1, 0).at(0).bytes;
    QVERIFY(std::abs(single(r, 3) - 230) < 1);
    QCOMPARE(single(r, 7), 0.0f); // phase B absent
    // Offset 99 is 3 + 4·24, the 25th float from offset 3, and it follows the second number given
    // to rated.
    QVERIFY(std::abs(single(r, 3 + 4 * 24) - 60) < 0.1);
    const QByteArray p = s.instrument.receive(request(4, 0x4A), 2, 0).at(0).bytes;
    QCOMPARE(byteAt(p, 33), 0); // line "1Φ1"

    // The history lists each command received, in lower-case hex, in the order received.
    QCOMPARE(sim::applyControl(s, "history"), QString("ok 99 4a"));
    QCOMPARE(sim::applyControl(s, "clear"), QString("ok"));
    QCOMPARE(sim::applyControl(s, "history"), QString("ok"));
    QVERIFY(sim::applyControl(s, "status").startsWith("ok address=4 baud=9600 fault=none phases=1"));
    QVERIFY(!s.quitRequested);
    QCOMPARE(sim::applyControl(s, "quit"), QString("ok"));
    // quit only raises the flag; applyControl returns normally.
    QVERIFY(s.quitRequested);
}

QTEST_GUILESS_MAIN(TestSimFaults)
#include "test_sim_faults.moc"
