// The terminal-interface transport on a real pseudo-terminal: line settings as the
// driver holds them, exclusive use, missing devices, bytes both ways, hang-up.
#include "platform/serial/posix_transport.h"

#include <QSignalSpy>
#include <QtTest>

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

using platform::LineSettings;
using platform::OpenFailure;
using platform::Parity;
using platform::PosixTransport;
using platform::StopBits;

namespace {

// A pseudo-terminal whose master end the test plays; the transport opens the slave.
struct Pty {
    int master = -1;
    int slave = -1;
    QString path;
    Pty() {
        char name[256] = {};
        if (::openpty(&master, &slave, name, nullptr, nullptr) != 0) return;
        path = QString::fromLocal8Bit(name);
        // Keep the slave from being closed under the transport's feet: the test's own
        // slave descriptor stays open until the test hangs up.
    }
    ~Pty() {
        if (master >= 0) ::close(master);
        if (slave >= 0) ::close(slave);
    }
    void hangUp() {
        ::close(slave);
        slave = -1;
        ::close(master);
        master = -1;
    }
    termios settings() const {
        termios t{};
        ::tcgetattr(slave, &t);
        return t;
    }
};

// The transport open on the pty's slave end and set to the line settings.
bool openConfigured(PosixTransport& t, const Pty& pty, const LineSettings& line = LineSettings{}) {
    OpenFailure kind = OpenFailure::None;
    QString why;
    return t.open(pty.path, &kind, &why) && t.configure(line);
}

} // namespace

class TestPosixTransport : public QObject {
    Q_OBJECT

  private slots:
    // Each setting in its terminal flags (a pseudo-terminal keeps only some of them,
    // so the flags are checked as the transport hands them to the driver).
    void lineSettingsToTerminalFlags_data() {
        QTest::addColumn<int>("baud");
        QTest::addColumn<int>("parity");
        QTest::addColumn<int>("dataBits");
        QTest::addColumn<int>("stopBits");
        QTest::addColumn<int>("speed");     // B0: a rate the interface does not name
        QTest::addColumn<uint>("flagsOn");  // c_cflag bits that must be set
        QTest::addColumn<uint>("flagsOff"); // and those that must be clear
        QTest::newRow("9600,n,8,1") << 9600 << int(Parity::None) << 8 << int(StopBits::One) << int(B9600)
                                    << uint(CS8 | CREAD | CLOCAL) << uint(PARENB | CMSPAR | CSTOPB | CRTSCTS);
        QTest::newRow("57600,e,7,1") << 57600 << int(Parity::Even) << 7 << int(StopBits::One) << int(B57600)
                                     << uint(CS7 | PARENB) << uint(PARODD | CMSPAR | CSTOPB);
        QTest::newRow("1200,o,8,2") << 1200 << int(Parity::Odd) << 8 << int(StopBits::Two) << int(B1200)
                                    << uint(CS8 | PARENB | PARODD | CSTOPB) << uint(CMSPAR);
        QTest::newRow("19200,m,5,1.5")
            << 19200 << int(Parity::Mark) << 5 << int(StopBits::OneAndHalf) << int(B19200)
            << uint(CS5 | PARENB | PARODD | CMSPAR | CSTOPB) << uint(0);
        QTest::newRow("115200,s,6,1") << 115200 << int(Parity::Space) << 6 << int(StopBits::One)
                                      << int(B115200) << uint(CS6 | PARENB | CMSPAR) << uint(PARODD | CSTOPB);
        QTest::newRow("12345,n,8,1") << 12345 << int(Parity::None) << 8 << int(StopBits::One) << int(B0)
                                     << uint(CS8) << uint(PARENB);
    }
    void lineSettingsToTerminalFlags() {
        QFETCH(int, baud);
        QFETCH(int, parity);
        QFETCH(int, dataBits);
        QFETCH(int, stopBits);
        QFETCH(int, speed);
        QFETCH(uint, flagsOn);
        QFETCH(uint, flagsOff);
        termios t{};
        // Start from a cooked terminal with flow control, as a device may be left.
        t.c_iflag = ICRNL | IXON | IXOFF | ISTRIP;
        t.c_oflag = OPOST | ONLCR;
        t.c_lflag = ICANON | ECHO | ISIG | IEXTEN;
        t.c_cflag = CS7 | PARENB | CRTSCTS | CSTOPB;
        bool named = false;
        QVERIFY(platform::lineToTermios(t, LineSettings{baud, Parity(parity), dataBits, StopBits(stopBits)},
                                        &named));
        QCOMPARE(named, speed != int(B0));
        if (named) {
            QCOMPARE(int(::cfgetospeed(&t)), speed);
            QCOMPARE(int(::cfgetispeed(&t)), speed);
        }
        QCOMPARE(uint(t.c_cflag & CSIZE), uint(flagsOn & CSIZE));
        QCOMPARE(uint(t.c_cflag & (flagsOn & ~CSIZE)), uint(flagsOn & ~CSIZE));
        QCOMPARE(uint(t.c_cflag & flagsOff), 0u);
        QCOMPARE(uint(t.c_cflag & CRTSCTS), 0u);
        // Raw bytes: no echo, no line editing, no translation of CR/LF, no software flow control.
        QCOMPARE(uint(t.c_lflag & (ICANON | ECHO | ISIG | IEXTEN)), 0u);
        QCOMPARE(uint(t.c_iflag & (ICRNL | INLCR | IGNCR | IXON | IXOFF | ISTRIP)), 0u);
        QCOMPARE(uint(t.c_oflag & OPOST), 0u);
        QCOMPARE(int(t.c_cc[VMIN]), 1);
        QCOMPARE(int(t.c_cc[VTIME]), 0);
        QVERIFY(
            !platform::lineToTermios(t, LineSettings{baud, Parity(parity), 9, StopBits(stopBits)}, &named));
    }

    // On a real terminal the settings reach the driver, a free rate included.
    void settingsReachTheDriver_data() {
        QTest::addColumn<int>("baud");
        QTest::addColumn<int>("stopBits");
        QTest::newRow("57600, 1 stop") << 57600 << int(StopBits::One);
        QTest::newRow("1200, 2 stop") << 1200 << int(StopBits::Two);
        QTest::newRow("free rate 12345") << 12345 << int(StopBits::One);
    }
    void settingsReachTheDriver() {
        QFETCH(int, baud);
        QFETCH(int, stopBits);
        Pty pty;
        QVERIFY(pty.master >= 0);
        PosixTransport t;
        QVERIFY(openConfigured(t, pty, LineSettings{baud, Parity::None, 8, StopBits(stopBits)}));
        const termios s = pty.settings();
        QCOMPARE(bool(s.c_cflag & CSTOPB), stopBits != int(StopBits::One));
        QCOMPARE(uint(s.c_lflag & (ICANON | ECHO)), 0u);
        if (baud == 57600) QCOMPARE(int(::cfgetospeed(&s)), int(B57600));
        if (baud == 1200) QCOMPARE(int(::cfgetospeed(&s)), int(B1200));
        t.close();
        QVERIFY(!t.configure(LineSettings{}));
    }

    void openFailures() {
        PosixTransport t;
        OpenFailure kind = OpenFailure::None;
        QString why;
        QVERIFY(!t.open(QStringLiteral("/dev/no-such-serial-device"), &kind, &why));
        QCOMPARE(int(kind), int(OpenFailure::NoDevice));
        QVERIFY(!why.isEmpty());
        QVERIFY(!t.isOpen());

        // A file that is not a terminal is no serial device either.
        QTemporaryFile plain;
        QVERIFY(plain.open());
        QVERIFY(!t.open(plain.fileName(), &kind, &why));
        QCOMPARE(int(kind), int(OpenFailure::NoDevice));
        QVERIFY(!t.isOpen());
    }

    // A second opener, in this process or another, finds the port busy until the
    // first closes it; then it opens.
    void exclusiveUse() {
        Pty pty;
        QVERIFY(pty.master >= 0);
        PosixTransport first, second;
        OpenFailure kind = OpenFailure::None;
        QString why;
        QVERIFY(first.open(pty.path, &kind, &why));
        QVERIFY(!second.open(pty.path, &kind, &why));
        QCOMPARE(int(kind), int(OpenFailure::Busy));
        QVERIFY(!second.isOpen());
        first.close();
        QVERIFY(second.open(pty.path, &kind, &why));
        second.close();
        // Closed for good: a plain open (as another program makes it) is let in again.
        const int other = ::open(pty.path.toLocal8Bit().constData(), O_RDWR | O_NOCTTY);
        QVERIFY(other >= 0);
        ::close(other);
    }

    void bytesBothWays() {
        Pty pty;
        QVERIFY(pty.master >= 0);
        PosixTransport t;
        QVERIFY(openConfigured(t, pty));
        QSignalSpy sent(&t, &PosixTransport::sent);
        QSignalSpy received(&t, &PosixTransport::received);
        const QByteArray request = QByteArray::fromHex("AA01990D0A00");
        QVERIFY(t.send(request));
        QCOMPARE(t.pendingOutput(), 0);
        QByteArray got;
        while (got.size() < request.size()) {
            char buf[64];
            const ssize_t n = ::read(pty.master, buf, sizeof buf);
            QVERIFY(n > 0);
            got.append(buf, n);
        }
        QCOMPARE(got, request); // every byte as given, CR and LF included
        QVERIFY(sent.wait(2000));

        const QByteArray reply = QByteArray::fromHex("AA0D0A1100FF");
        QCOMPARE(::write(pty.master, reply.constData(), size_t(reply.size())), ssize_t(reply.size()));
        QByteArray in;
        while (in.size() < reply.size()) {
            if (received.isEmpty()) QVERIFY(received.wait(2000));
            received.clear();
            in += t.takeReceived();
        }
        QCOMPARE(in, reply);
        QVERIFY(t.takeReceived().isEmpty()); // taken once

        // Discarding drops what was read and what still waits in the driver.
        QCOMPARE(::write(pty.master, "xyz", 3), ssize_t(3));
        QByteArray early;
        QTRY_COMPARE(early += t.takeReceived(), QByteArray("xyz"));
        received.clear();
        QCOMPARE(::write(pty.master, "read", 4), ssize_t(4));
        QTRY_VERIFY(!received.isEmpty()); // now held by the transport
        QCOMPARE(::write(pty.master, "late", 4), ssize_t(4));
        // Waits for it without running the loop, so the transport cannot read it yet.
        pollfd slaveInput{pty.slave, POLLIN, 0};
        QCOMPARE(::poll(&slaveInput, 1, 5000), 1);
        int waiting = 0;
        QVERIFY(::ioctl(pty.slave, FIONREAD, &waiting) == 0 && waiting == 4);
        t.discardReceived();
        QVERIFY(t.takeReceived().isEmpty());
        QVERIFY(::ioctl(pty.slave, FIONREAD, &waiting) == 0 && waiting == 0);
    }

    // The other end going away while open: the transport closes itself and says
    // why, once; nothing can be sent afterwards, and it opens again on a new line.
    void hangUpClosesAndSaysWhy() {
        Pty pty;
        QVERIFY(pty.master >= 0);
        PosixTransport t;
        QVERIFY(openConfigured(t, pty));
        QByteArray in;
        connect(&t, &PosixTransport::received, this, [&] { in += t.takeReceived(); });
        QSignalSpy lost(&t, &PosixTransport::lost);
        QCOMPARE(::write(pty.master, "\xAA\x01\x02", 3), ssize_t(3));
        QTRY_COMPARE(in, QByteArray("\xAA\x01\x02", 3));
        pty.hangUp();
        QVERIFY(lost.wait(3000));
        QVERIFY(!t.isOpen());
        QVERIFY(!lost.first().first().toString().isEmpty());
        QVERIFY(!t.send("x"));
        QCoreApplication::processEvents();
        QCOMPARE(lost.size(), 1);

        // Opening the line that hung up fails as a missing device.
        OpenFailure kind = OpenFailure::None;
        QString why;
        QVERIFY(!t.open(pty.path, &kind, &why));
        Pty fresh;
        QVERIFY(t.open(fresh.path, &kind, &why));
    }
};

QTEST_GUILESS_MAIN(TestPosixTransport)
#include "test_posix_transport.moc"
