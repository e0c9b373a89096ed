/*
 * Drives CommPort over the scripted FakeTransport, so each test sees the bytes and line settings
 * that reach the device and plays the device's replies, faults and hang-ups. init builds a fresh
 * port for every test and hands it the transport by unique_ptr, keeping a raw pointer to drive it.
 * It also records each commEvent value in order as OnComm fires, and cleanup destroys the port.
 */
#include "platform/runtime/errors.h"
#include "platform/serial/comm_port.h"
#include "platform/serial/fake_transport.h"
#include "support/error_of.h"

#include <QSignalSpy>
#include <QtTest>

using platform::CommPort;
using platform::LineSettings;
using platform::OpenFailure;
using testing_support::FakeTransport;

namespace {
// Runs posted events until none are left.
void settle() {
    // Five rounds let an event posted while another is handled still arrive before the test
    // checks.
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}
} // namespace

class TestCommPort : public QObject {
    Q_OBJECT
    FakeTransport* fake = nullptr;
    std::unique_ptr<CommPort> port;
    QList<int> events;

  private slots:
    void init() {
        auto t = std::make_unique<FakeTransport>();
        fake = t.get();
        port = std::make_unique<CommPort>(std::move(t));
        events.clear();
        // Reads commEvent at the moment of each signal, so events lists the codes in the order
        // raised.
        connect(port.get(), &CommPort::OnComm, this, [this] { events.append(port->commEvent()); });
    }
    void cleanup() { port.reset(); }

    void settingsText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("baud");
        QTest::addColumn<int>("parity");
        QTest::addColumn<int>("dataBits");
        QTest::addColumn<int>("stopBits");
        QTest::addColumn<int>("error");
        // The stop-bit column is the enum's integer: "1" gives 0, "1.5" gives 1, "2" gives 2.
        QTest::newRow("station") << "9600,n,8,1" << 9600 << int(platform::Parity::None) << 8 << 0 << 0;
        QTest::newRow("fast, capital")
            << "57600,N,8,1" << 57600 << int(platform::Parity::None) << 8 << 0 << 0;
        QTest::newRow("even 7 2") << "19200,e,7,2" << 19200 << int(platform::Parity::Even) << 7 << 2 << 0;
        QTest::newRow("odd 1.5") << "4800,o,8,1.5" << 4800 << int(platform::Parity::Odd) << 8 << 1 << 0;
        // Each text is refused with 380: too few fields, a bad or negative speed, an unknown
        // parity letter, 9 data bits, 3 stop bits, or a fifth field.
        for (const char* bad : {"", "9600", "9600,n,8", "abc,n,8,1", "-9600,n,8,1", "9600,x,8,1",
                                "9600,n,9,1", "9600,n,8,3", "9600,n,8,1,1"})
            QTest::newRow(bad[0] ? bad : "empty") << bad << 0 << 0 << 0 << 0 << 380;
    }
    void settingsText() {
        QFETCH(QString, text);
        QFETCH(int, error);
        port->setCommPort(2);
        // An open port lets the test see accepted settings reach the device at once.
        port->setPortOpen(true);
        const LineSettings before = fake->line;
        QCOMPARE(errorOf([&] { port->setSettings(text); }), error);
        if (error) {
            // 9600,n,8,1 is what a fresh port reports, so a refused text must leave it unchanged.
            QCOMPARE(port->settings(), QStringLiteral("9600,n,8,1")); // a bad text changes nothing
            QVERIFY(fake->line == before);
            return;
        }
        QFETCH(int, baud);
        QFETCH(int, parity);
        QFETCH(int, dataBits);
        QFETCH(int, stopBits);
        QCOMPARE(fake->line.baud, baud);
        QCOMPARE(int(fake->line.parity), parity);
        QCOMPARE(fake->line.dataBits, dataBits);
        QCOMPARE(int(fake->line.stopBits), stopBits);
    }

    void settingsOfAClosedPortApplyOnOpen() {
        port->setSettings("38400,n,8,1");
        // The fake still holds its first line settings; the new speed reaches the device only when
        // the port opens, on the device from STATION_COM3.
        QCOMPARE(fake->line.baud, 9600); // nothing reaches a closed device
        qputenv("STATION_COM3", "/dev/fake-three");
        port->setCommPort(3);
        port->setPortOpen(true);
        QCOMPARE(fake->lastDevice, QStringLiteral("/dev/fake-three"));
        QCOMPARE(fake->line.baud, 38400);
        qunsetenv("STATION_COM3");
    }

    // The operator reads which device failed and what to do about it.
    void portNumberAndOpenErrors_data() {
        QTest::addColumn<int>("failure");
        QTest::addColumn<int>("error");
        QTest::addColumn<QString>("text");
        // Each failure kind has its own number, 8002, 8005 or 70, and a text naming the port, its
        // device and the remedy.
        QTest::newRow("missing") << int(OpenFailure::NoDevice) << 8002
                                 << "Invalid port number (COM2 = /dev/ttyUSB7: no such device; set COM2 in "
                                    "ports.ini or STATION_COM2)";
        QTest::newRow("busy") << int(OpenFailure::Busy) << 8005
                              << "Port already open (COM2 = /dev/ttyUSB7 is busy: another program or window "
                                 "holds it)";
        QTest::newRow("no permission") << int(OpenFailure::Denied) << 70
                                       << "Permission denied (COM2 = /dev/ttyUSB7: no permission to open it; "
                                          "add the user to the group dialout and log in again)";
    }
    void portNumberAndOpenErrors() {
        QFETCH(int, failure);
        QFETCH(int, error);
        QFETCH(QString, text);
        qputenv("STATION_COM2", "/dev/ttyUSB7");
        port->setCommPort(2);
        fake->failOpen = OpenFailure(failure);
        QString description;
        // The second argument hands back the raised description.
        QCOMPARE(errorOf([&] { port->setPortOpen(true); }, &description), error);
        QCOMPARE(description, text);
        qunsetenv("STATION_COM2");
        QCOMPARE(fake->lastDevice, QStringLiteral("/dev/ttyUSB7"));
        QVERIFY(!port->portOpen());
    }

    void portNumberRules() {
        // While open, changing the port or opening again gives 8005 and the number stays 2; once
        // closed, input and output give 8012.
        QCOMPARE(errorOf([&] { port->setCommPort(0); }), 8002);
        port->setCommPort(2);
        port->setPortOpen(true);
        QCOMPARE(errorOf([&] { port->setCommPort(3); }), 8005);
        QCOMPARE(errorOf([&] { port->setPortOpen(true); }), 8005);
        QCOMPARE(port->commPort(), 2);
        port->setPortOpen(false);
        QCOMPARE(errorOf([&] { port->input(); }), 8012);
        QCOMPARE(errorOf([&] { port->output("x"); }), 8012);
        QCOMPARE(errorOf([&] { port->setRThreshold(-1); }), 380);
        port->setCommPort(3);
        QCOMPARE(port->commPort(), 3);
    }

    // The receive event comes once the threshold is reached, once per filling.
    void receiveThreshold() {
        // Two bytes raise nothing; three more make 5 and one receive event; a sixth raises none
        // until input() takes them all, after which four new bytes raise the second.
        port->setRThreshold(4);
        port->setPortOpen(true);
        fake->deliver("\xAA\x01");
        settle();
        QVERIFY(events.isEmpty());
        fake->deliver("\x60");
        fake->deliver("\x0B\x99");
        settle();
        QCOMPARE(events, QList<int>{CommPort::comEvReceive});
        QCOMPARE(port->inBufferCount(), 5);
        fake->deliver("\x01");
        settle();
        QCOMPARE(events.size(), 1); // not raised again until the bytes are taken
        QCOMPARE(port->input(), QByteArray("\xAA\x01\x60\x0B\x99\x01"));
        fake->deliver("\x01\x02\x03\x04");
        settle();
        QCOMPARE(events.size(), 2);
    }

    void noReceiveEventsAtThresholdZero() {
        port->setPortOpen(true);
        // At threshold 0 the 600 bytes are kept and counted, but no receive event is raised.
        fake->deliver(QByteArray(600, 'x'));
        settle();
        QVERIFY(events.isEmpty());
        QCOMPARE(port->inBufferCount(), 600);
    }

    void inputLenLimitsOneRead() {
        port->setPortOpen(true);
        // Each input() takes at most three bytes and leaves the rest; 0 takes everything.
        port->setInputLen(3);
        fake->deliver("abcde");
        QCOMPARE(port->input(), QByteArray("abc"));
        QCOMPARE(port->input(), QByteArray("de"));
        port->setInputLen(0);
        fake->deliver("fghij");
        QCOMPARE(port->input(), QByteArray("fghij"));
    }

    void clearInputDropsEverything() {
        port->setPortOpen(true);
        fake->deliver("stale");
        // Empties the port's own count and also tells the transport to discard, once.
        port->clearInput();
        QCOMPARE(port->inBufferCount(), 0);
        QCOMPARE(fake->discards, 1);
    }

    void paritySendAndLostEvents() {
        // Four bytes sent against a send threshold of 4 give one send event when the fake signals
        // sent on a later loop turn.
        port->setSThreshold(4);
        port->setPortOpen(true);
        port->output("\x55\x01\x60\xB6");
        settle();
        fake->parityAfter(0);
        // Lets the zero-delay single shots fire before settle runs what they post.
        QTest::qWait(5);
        settle();
        fake->deliver("\xAA\x01");
        fake->hangUpAfter(0);
        QTest::qWait(5);
        settle();
        // The events follow the order of the faults; the hang-up closes the port and keeps the
        // transport's reason.
        QCOMPARE(events,
                 (QList<int>{CommPort::comEvSend, CommPort::comEventRxParity, CommPort::comEventDeviceLost}));
        QVERIFY(!port->portOpen());
        QCOMPARE(port->lostReason(), QStringLiteral("device hung up"));
        // What came before the hang-up can still be taken.
        QCOMPARE(port->inBufferCount(), 2);
        QCOMPARE(port->input(), QByteArray("\xAA\x01"));
    }

    // An event still in the queue when the port closes belongs to no exchange.
    void eventsPostedBeforeCloseAreDropped() {
        // At threshold 1 the byte queues a receive event, but the port closes before events run,
        // so the handler never sees it.
        port->setRThreshold(1);
        port->setPortOpen(true);
        fake->deliver("x");
        port->setPortOpen(false);
        settle();
        QVERIFY(events.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestCommPort)
#include "test_comm_port.moc"
