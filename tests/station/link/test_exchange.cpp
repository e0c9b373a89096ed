/*
 * Unit tests for the station link's exchange, run against a FakeLink whose FakeTransport answers
 * each written frame through a scripted peer callback. Most tests set that peer, run one sender
 * (runMainTest, runChartTest, ptCall or a block read), then check the frames written, comm_state,
 * rx_buf, the port and reply timer state, and the exact order of reporter calls. Checksums in the
 * data are the low byte of the sum of the preceding bytes. The global LinkLock is shared across
 * exchanges, so several tests confirm it is released once the sender returns.
 */
#include "link_test_support.h"
#include "platform/runtime/error_trap.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/program_dir.h"
#include "station/link/link_block_read.h"
#include "station/link/link_pt_call.h"
#include "station/link/wait_popup_timing.h"
#include "support/error_of.h"

#include <QtTest>

using namespace station;
using testing_support::FakeLink;
using testing_support::FakeTransport;
using testing_support::hex;
using testing_support::LogReporter;

class TestExchange : public QObject {
    Q_OBJECT
  private slots:
    // Expected frames are 0x55, address, command, any payload, then the sum byte. For example
    // 55+01+60 = B6, and 55+FF+FF = 0x253 keeps only 53.
    void frames_data() {
        QTest::addColumn<QByteArray>("frame");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("wave motion") << makeFrame(1, 0x60) << hex("550160B6");
        QTest::newRow("parameter call") << makeFrame(1, 0x4A) << hex("55014AA0");
        QTest::newRow("block read") << makeFrame(1, 0x7A, hex("071001B4")) << hex("55017A071001B49C");
        QTest::newRow("sum wraps") << makeFrame(255, 0xFF) << hex("55FFFF53");
    }
    void frames() {
        QFETCH(QByteArray, frame);
        QFETCH(QByteArray, expected);
        QCOMPARE(frame, expected);
    }

    // The rows fit delay*1000/150 with the fraction dropped: 100 s gives 666.67, so 666 ms.
    void countdownInterval_data() {
        QTest::addColumn<int>("delay");
        QTest::addColumn<int>("ms");
        QTest::newRow("60 s") << 60 << 400;
        QTest::newRow("15 s") << 15 << 100;
        QTest::newRow("100 s") << 100 << 666;
        QTest::newRow("300 s") << 300 << 2000;
    }
    void countdownInterval() {
        QFETCH(int, delay);
        QFETCH(int, ms);
        QCOMPARE(mainCountdownIntervalMs(delay), ms);
    }

    // One 4-byte command against every way the device can answer.
    void replies_data() {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("rxSet");
        QTest::addColumn<QByteArray>("rx");
        QTest::addColumn<QString>("tail");
        // AA+01+60 = 0x10B, so the sum byte of a good reply is 0B.
        const QByteArray good = hex("AA01600B");
        QTest::newRow("good") << "reply" << good << 1 << true << good << ",Success!";
        QTest::newRow("bad sum") << "reply" << hex("AA01600C") << 2 << true << hex("AA01600C") << ",Failed!";
        QTest::newRow("bad start") << "reply" << hex("AB01600C") << 2 << true << hex("AB01600C")
                                   << ",Failed!";
        QTest::newRow("single byte") << "reply" << hex("AA") << 2 << true << hex("AA") << ",Failed!";
        QTest::newRow("no reply") << "none" << QByteArray() << 3 << false << QByteArray() << ",Timeout!";
        QTest::newRow("partial") << "reply" << hex("AA0160") << 2 << true << hex("AA0160") << ",Failed!";
        // A parity error ends the exchange as failed before all four bytes arrive, and rx_buf is
        // left with no value.
        QTest::newRow("parity before complete")
            << "parity" << hex("AA01") << 2 << false << QByteArray() << ",Failed!";
        // The last byte is checked against everything before it: AA+01+60+0B = 0x116, so 16 passes
        // even on a five-byte reply.
        QTest::newRow("extra bytes checked")
            << "reply" << hex("AA01600B16") << 1 << true << hex("AA01600B16") << ",Success!";
        QTest::newRow("extra bytes break sum")
            << "reply" << hex("AA01600B77") << 2 << true << hex("AA01600B77") << ",Failed!";
        // The 0x77 slipped into the transport appears in rx_buf, yet the exchange is still judged
        // good.
        QTest::newRow("bytes after the count")
            << "slip" << good << 1 << true << hex("AA01600B77") << ",Success!";
        // A hang-up ends the exchange on the bytes already received, without waiting for the
        // timer, and keeps them in rx_buf.
        QTest::newRow("device hangs up") << "hangup" << hex("AA01") << 2 << true << hex("AA01") << ",Failed!";
    }
    void replies() {
        QFETCH(QString, script);
        QFETCH(QByteArray, reply);
        QFETCH(int, state);
        QFETCH(bool, rxSet);
        QFETCH(QByteArray, rx);
        QFETCH(QString, tail);
        // Only a reply that never completes waits for the timer.
        const bool timesOut = script == "none" || (script == "reply" && reply.size() < 4);
        // The short 150 ms timer applies only where the test must reach a time-out; answered cases
        // use the long timer so a slow machine cannot turn them into time-outs.
        FakeLink link(timesOut ? 150 : testing_support::kAnsweredReplyMs);
        // Pre-filled so each row shows whether rx_buf was replaced by the reply or cleared to no
        // value.
        link.buffers.rx_buf = QByteArray("previous");
        link.fake->peer = [&](FakeTransport& t, const QByteArray&) {
            if (!reply.isEmpty()) t.deliverAfter(5, reply);
            if (script == "parity") t.parityAfter(10);
            if (script == "hangup") t.hangUpAfter(10);
            if (script == "slip") {
                t.slipIn = hex("77");
                t.slipAtTake = 3;
            }
        };
        LogReporter r;
        runMainTest(link.exchange, LinkSettings{}, "wave motion experiment", 0x60, 0, r);

        QCOMPARE(int(link.exchange.comm_state), state);
        QCOMPARE(link.buffers.rx_buf.has_value(), rxSet);
        if (rxSet) QCOMPARE(*link.buffers.rx_buf, rx);
        // Exactly one frame is written, whatever the reply, so no row ever retries.
        QCOMPARE(link.fake->frames, QList<QByteArray>{hex("550160B6")});
        QVERIFY(!link.exchange.MSComm1().portOpen());
        QVERIFY(!link.exchange.Timer1().isEnabled());
        const QString label = "wave motion experiment:";
        QStringList expected{"status:wave motion experiment",
                             "status:" + label + "Testing,please wait!",
                             "popup:" + label + "Testing,please wait!",
                             "status:" + label + tail,
                             "popup:" + label + tail,
                             "ok",
                             "autoclose"};
        // The buttons are re-enabled only when the exchange did not end good.
        if (state != 1) expected << "en_btn";
        QCOMPARE(r.log, expected);
    }

    // LinkSettings is given here as address, port, baud, matching the frame's address byte 03 and
    // the device path of port 2.
    void portSetUpFromTheBoxes() {
        FakeLink link(testing_support::kAnsweredReplyMs);
        int rThreshold = -1, sThreshold = -1;
        link.fake->peer = [&](FakeTransport& t, const QByteArray&) {
            // The thresholds are read inside the peer, that is, while the port is open for the
            // exchange; after it the port is closed.
            rThreshold = link.exchange.MSComm1().rThreshold();
            sThreshold = link.exchange.MSComm1().sThreshold();
            t.deliverAfter(1, hex("AA036310"));
        };
        LogReporter r;
        runMainTest(link.exchange, LinkSettings{"3", "2", "57600"}, "sudden load experiment", 0x63, 0, r);
        QCOMPARE(link.fake->lastDevice, platform::portDevicePath(2));
        QCOMPARE(link.fake->line.baud, 57600);
        QCOMPARE(link.exchange.MSComm1().settings(), QStringLiteral("57600,n,8,1"));
        QCOMPARE(rThreshold, 4);
        QCOMPARE(sThreshold, 4);
        QCOMPARE(link.fake->frames, QList<QByteArray>{hex("550363BB")});
        QCOMPARE(link.exchange.comm_state, qint16(1));
    }

    // With a non-zero delay a good reply opens no result pop-up. The countdown starts instead, at
    // the 100 ms tick that countdownInterval expects for 15 s.
    void goodReplyWithDelayStartsCountdown() {
        FakeLink link(testing_support::kAnsweredReplyMs);
        link.fake->peer = [](FakeTransport& t, const QByteArray&) { t.deliverAfter(1, hex("AA01620D")); };
        LogReporter r;
        runMainTest(link.exchange, LinkSettings{}, "sudden increase experiment", 0x62, 15, r);
        const QString label = "sudden increase experiment:";
        QCOMPARE(r.log, (QStringList{
                            "status:sudden increase experiment", "status:" + label + "Testing,please wait!",
                            "popup:" + label + "Testing,please wait!",
                            "countdown:100:Testing,please wait15s!", "dis_btn", "return static", "tmrDemo"}));
        QVERIFY(!link.exchange.MSComm1().portOpen());
    }

    // Errors inside the sender end in its trap: pop-up hidden, message, buttons back.
    void senderErrors_data() {
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("address");
        QTest::addColumn<int>("cmd");
        QTest::addColumn<bool>("noDevice");
        QTest::addColumn<QString>("message");
        QTest::newRow("no such port") << "4"
                                      << "1" << 0x60 << true << "Invalid port number";
        QTest::newRow("port not a number") << "COM"
                                           << "1" << 0x60 << false << "Type mismatch";
        QTest::newRow("address too big") << "1"
                                         << "300" << 0x60 << false << "Overflow";
        QTest::newRow("command too big") << "1"
                                         << "1" << 256 << false << "Overflow";
    }
    // Each row must fail before any frame is written, so the log holds only the trap's three
    // calls.
    void senderErrors() {
        QFETCH(QString, port);
        QFETCH(QString, address);
        QFETCH(int, cmd);
        QFETCH(bool, noDevice);
        QFETCH(QString, message);
        FakeLink link;
        // Only the first row makes opening fail; the others fail while the settings are converted.
        if (noDevice) link.fake->failOpen = platform::OpenFailure::NoDevice;
        // Set to a non-default value so the last checks can show the trap leaves it unchanged.
        link.exchange.comm_state = 3;
        LogReporter r;
        runMainTest(link.exchange, LinkSettings{address, port, "9600"}, "harmonic test", cmd, 0, r);
        QCOMPARE(r.log.size(), 3);
        QCOMPARE(r.log[0], QStringLiteral("hide"));
        QVERIFY2(r.log[1].startsWith("error:" + message), qPrintable(r.log[1]));
        QCOMPARE(r.log[2], QStringLiteral("en_btn"));
        QVERIFY(link.fake->frames.isEmpty());
        QVERIFY(!link.exchange.MSComm1().portOpen());
        QCOMPARE(link.exchange.comm_state, qint16(3)); // untouched by the trap
        QVERIFY(!LinkLock::held());
    }

    // A non-numeric address becomes 0 rather than an error: 55+00+72 = C7.
    void addressThatIsNoNumberSendsZero() {
        FakeLink link;
        LogReporter r;
        runMainTest(link.exchange, LinkSettings{"abc", "1", "9600"}, "return static", 0x72, 0, r);
        QCOMPARE(link.fake->frames, QList<QByteArray>{hex("550072C7")});
    }

    // A receive event whose bytes were dropped before it was handled.
    void receiveEventWithNothingWaiting() {
        FakeLink link;
        auto& port = link.exchange.MSComm1();
        link.exchange.setUpPort(LinkSettings{}, 4, 4);
        // The delivery queues a receive event that runs only once the event loop turns, which lets
        // clearInput empty the port first.
        link.fake->deliver(hex("AA01600B")); // raises the event (queued)
        port.clearInput();
        link.buffers.rx_buf = QByteArray("kept");
        link.exchange.comm_state = kCommWaiting;
        link.exchange.Timer1().setEnabled(true);
        // When the handler finds nothing to read, it marks the exchange bad, keeps the old rx_buf
        // and stops the reply timer.
        QTRY_COMPARE_WITH_TIMEOUT(int(link.exchange.comm_state), int(kCommBad), 10000);
        QCOMPARE(*link.buffers.rx_buf, QByteArray("kept"));
        QVERIFY(!link.exchange.Timer1().isEnabled());
        // Leaves the port set up by setUpPort for this test in its closed state.
        link.exchange.abort();
    }

    // Each chart window has its own progress text and pop-up tag, and all three send the same
    // frame 550172C8.
    void chartSenders_data() {
        QTest::addColumn<int>("window");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("progress");
        QTest::addColumn<QString>("tail");
        QTest::addColumn<QString>("tag");
        const QByteArray ack = hex("AA01721D");
        QTest::newRow("chart1 good") << 0 << ack << ",testing,please wait!"
                                     << ",Success!"
                                     << "chart1";
        QTest::newRow("chart2 silent") << 1 << QByteArray() << " testing,please wait!"
                                       << ",Timeout!"
                                       << "chart2";
        QTest::newRow("chart3 bad") << 2 << hex("AA017200") << " testing,Please wait!"
                                    << ",Failed!"
                                    << "chart3";
    }
    void chartSenders() {
        QFETCH(int, window);
        QFETCH(QByteArray, reply);
        QFETCH(QString, progress);
        QFETCH(QString, tail);
        QFETCH(QString, tag);
        // A 100 ms timer only for the silent row, so that row reaches its time-out quickly.
        FakeLink link(reply.isEmpty() ? 100 : testing_support::kAnsweredReplyMs);
        link.fake->peer = [&](FakeTransport& t, const QByteArray&) {
            if (!reply.isEmpty()) t.deliverAfter(1, reply);
        };
        LogReporter r;
        runChartTest(link.exchange, LinkSettings{}, ChartWindow(window), "Stop", 0x72, r);
        QCOMPARE(r.log, (QStringList{"popup:Stop:" + progress, "popup:Stop:" + tail, "ok", "autoclose",
                                     "tag:" + tag}));
        QCOMPARE(link.fake->frames, QList<QByteArray>{hex("550172C8")});
        QVERIFY(!link.exchange.MSComm1().portOpen());
    }

    // Unlike runMainTest, runChartTest reports no error itself: the open failure reaches the
    // caller as error 8005, nothing is logged, and the lock is still released.
    void chartSenderLetsErrorsThrough() {
        FakeLink link;
        link.fake->failOpen = platform::OpenFailure::Busy;
        LogReporter r;
        QCOMPARE(errorOf([&] {
                     runChartTest(link.exchange, LinkSettings{}, ChartWindow::Chart1, "Stop wave", 0x72, r);
                 }),
                 8005);
        QVERIFY(r.log.isEmpty());
        QVERIFY(!LinkLock::held());
    }

    // While one exchange waits, every other request is refused and the running
    // one ends undisturbed.
    void secondExchangeRefused() {
        // first gets the long timer so that its answer, sent after all the refused calls, still
        // arrives before its time-out.
        FakeLink first(testing_support::kAnsweredReplyMs);
        FakeLink other;
        LogReporter r1, r2, r3;
        QString ptResult;
        float pt = 5;
        int chartError = 0, blockError = 0;
        first.fake->peer = [&](FakeTransport& t, const QByteArray&) {
            // The refused calls run from a timer 5 ms after first's frame is written, while first
            // still holds the lock and waits for its reply.
            QTimer::singleShot(5, [&] {
                runMainTest(first.exchange, LinkSettings{}, "again", 0x60, 0, r2);
                runMainTest(other.exchange, LinkSettings{}, "elsewhere", 0x60, 0, r3);
                try {
                    runChartTest(other.exchange, LinkSettings{}, ChartWindow::Chart2, "Stop", 0x72, r3);
                } catch (const platform::RuntimeError& e) {
                    chartError = e.number();
                }
                // ptCall signals a refused lock by returning "cancel" instead of throwing.
                ptResult = ptCall(other.exchange, LinkSettings{}, pt, nullptr);
                try {
                    // Building the BlockRead is enough to take the lock, so the constructor itself
                    // throws.
                    BlockRead read(other.exchange, 0x0710, 436);
                } catch (const platform::RuntimeError& e) {
                    blockError = e.number();
                }
                t.deliver(hex("AA01600B"));
            });
        };
        runMainTest(first.exchange, LinkSettings{}, "wave motion experiment", 0x60, 0, r1);
        QCOMPARE(first.exchange.comm_state, qint16(1));
        QCOMPARE(r1.log.last(), QStringLiteral("autoclose"));
        QCOMPARE(r2.log, QStringList{"error:" + LinkLock::busyText()});
        QCOMPARE(r3.log, QStringList{"error:" + LinkLock::busyText()});
        QCOMPARE(chartError, int(LinkLock::kLinkBusyError));
        QCOMPARE(blockError, int(LinkLock::kLinkBusyError));
        QCOMPARE(ptResult, QStringLiteral("cancel"));
        QCOMPARE(first.fake->frames.size(), 1);
        QVERIFY(other.fake->frames.isEmpty());
        // No port was opened, so each refusal happens before the other exchange touches its
        // transport.
        QCOMPARE(other.fake->opens, 0);
        QVERIFY(!LinkLock::held());
    }

    // The trap of an exchange step: a refused lock leaves the exchange under way alone, any
    // other error stops its reply timer and closes its port; either way the error is handed on.
    void exchangeTrapSparesOnlyARefusedLock_data() {
        QTest::addColumn<bool>("refused");
        QTest::newRow("refused lock") << true;
        QTest::newRow("other error") << false;
    }
    // The port is opened and the reply timer started by hand, so the test can show which kind of
    // error the trap undoes.
    void exchangeTrapSparesOnlyARefusedLock() {
        QFETCH(bool, refused);
        FakeLink link;
        link.exchange.MSComm1().setPortOpen(true);
        link.exchange.Timer1().setInterval(5000);
        link.exchange.Timer1().setEnabled(true);
        QStringList shown;
        // The return value is false whenever the body throws, and the handler receives the error
        // in both cases.
        const bool ran = runClosingPortOnError(
            link.exchange,
            [&] {
                if (refused) throw LinkBusy();
                platform::raise(8005);
            },
            [&](const std::exception& e) { shown << platform::errorText(e); });
        QVERIFY(!ran);
        QCOMPARE(shown, QStringList{refused ? LinkLock::busyText() : platform::standardDescription(8005)});
        // A refused lock must not close the port or stop the timer, since those belong to the
        // exchange already under way.
        QCOMPARE(link.exchange.MSComm1().portOpen(), refused);
        QCOMPARE(link.exchange.Timer1().isEnabled(), refused);
    }
};

QTEST_GUILESS_MAIN(TestExchange)
#include "test_exchange.moc"
