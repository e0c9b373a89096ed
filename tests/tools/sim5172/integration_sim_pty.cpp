// Runs the real sim5172 program on a pty and talks to it through the link it makes.

#include "tools/sim5172/decode.h"

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSerialPort>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

using namespace simtest;

namespace {

// STATION_STAGE_DIR is a build-time macro. init fails each test with this path if the program is
// not there.
const QString kProgram = QStringLiteral(STATION_STAGE_DIR "/sim5172");

int openLine(const QString& path) {
    // O_NONBLOCK lets readLine poll with its own deadline instead of blocking in read. O_NOCTTY
    // keeps the pty from becoming the test's controlling terminal.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDWR | O_NOCTTY | O_NONBLOCK);
    if (fd < 0) return -1;
    // Raw mode at 9600 passes the frame bytes through without line editing or translation. The
    // flush drops anything queued before the test starts.
    termios tio{};
    ::tcgetattr(fd, &tio);
    ::cfmakeraw(&tio);
    ::cfsetspeed(&tio, B9600);
    ::tcsetattr(fd, TCSANOW, &tio);
    ::tcflush(fd, TCIOFLUSH);
    return fd;
}

struct Received {
    QByteArray bytes;
    qint64 lastByteMs = -1; // since the clock passed in
    bool hungUp = false;
};

// Reads until count bytes came, the line hung up, or timeoutMs passed.
Received readLine(int fd, int count, int timeoutMs, const QElapsedTimer& clock) {
    Received r;
    // The deadline is absolute on the caller's clock, so lastByteMs and later calls share one time
    // base.
    const qint64 end = clock.elapsed() + timeoutMs;
    while (r.bytes.size() < count && clock.elapsed() < end) {
        pollfd p{fd, POLLIN, 0};
        // The poll wait is the time left, at least 1 ms. A poll that times out or fails just goes
        // round the loop again to check the clock.
        if (::poll(&p, 1, int(std::max<qint64>(1, end - clock.elapsed()))) <= 0) continue;
        char buf[1024];
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n > 0) {
            r.bytes.append(buf, n);
            r.lastByteMs = clock.elapsed();
        } else if (n == 0 || (errno != EAGAIN && errno != EINTR) || (p.revents & POLLHUP)) {
            r.hungUp = true;
            break;
        }
    }
    return r;
}

} // namespace

class IntegrationSimPty : public QObject {
    Q_OBJECT

  private slots:
    void init();
    void cleanup();
    void replyIsPacedAtTheBaudRate();
    void serialPortOpenedPerExchangeGetsEachReply();
    void controlLinesScriptFaults();
    void framesForAnotherAddressGetNoReply();
    void hangupDropsTheLineAndTheLinkFollowsAFreshPty();
    void terminateRemovesTheLink();
    void staleLinkIsReplacedButAFileIsNot();

  private:
    bool start(const QStringList& extra = {});
    QString control(const QString& line);

    // init makes a new directory each test, and replacing the pointer deletes the previous one
    // together with its link.
    std::unique_ptr<QTemporaryDir> dir_;
    QString link_;
    QProcess sim_;
    // -1 means no line is open; cleanup closes any other value.
    int fd_ = -1;
};

void IntegrationSimPty::init() {
    QVERIFY2(QFileInfo::exists(kProgram), qPrintable(kProgram));
    dir_ = std::make_unique<QTemporaryDir>();
    link_ = dir_->filePath("ttySIM");
}

void IntegrationSimPty::cleanup() {
    if (fd_ >= 0) ::close(fd_);
    fd_ = -1;
    if (sim_.state() != QProcess::NotRunning) {
        sim_.terminate();
        // If terminate gets no exit within 3 s, kill follows, so no simulator outlives its test.
        if (!sim_.waitForFinished(3000)) sim_.kill();
        sim_.waitForFinished(3000);
    }
}

bool IntegrationSimPty::start(const QStringList& extra) {
    sim_.setProgram(kProgram);
    // The fixed seed keeps the simulated values the same from run to run.
    sim_.setArguments(QStringList{"--link", link_, "--baud", "9600", "--seed", "1"} + extra);
    sim_.start();
    if (!sim_.waitForStarted(5000)) return false;
    QElapsedTimer clock;
    clock.start();
    // The link appears, or is renewed, some time after the process starts. The wait lasts until it
    // points into /dev/pts or 5 s pass; after that openLine tries anyway and reports any failure.
    while (!QFileInfo(link_).symLinkTarget().startsWith("/dev/pts/") && clock.elapsed() < 5000)
        QTest::qWait(10);
    fd_ = openLine(link_);
    return fd_ >= 0;
}

QString IntegrationSimPty::control(const QString& line) {
    // Each control line gets one reply line on standard output. An empty string means nothing
    // arrived for 3 s.
    sim_.write((line + '\n').toUtf8());
    while (!sim_.canReadLine())
        if (!sim_.waitForReadyRead(3000)) return {};
    return QString::fromUtf8(sim_.readLine()).trimmed();
}

void IntegrationSimPty::replyIsPacedAtTheBaudRate() {
    QVERIFY(start());
    QElapsedTimer clock;
    clock.start();
    const QByteArray frame = request(1, 0x99);
    // request(1, 0x99) is always 4 bytes: start, address, command and sum.
    QCOMPARE(::write(fd_, frame.constData(), size_t(frame.size())), ssize_t(4));
    const Received r = readLine(fd_, 216, 3000, clock);
    QCOMPARE(r.bytes.size(), 216);
    QCOMPARE(byteAt(r.bytes, 0), 0xAA);
    QVERIFY(sumOk(r.bytes));
    QVERIFY(std::abs(single(r.bytes, 3) - 400) < 1);
    // 216 bytes of 10 bits at 9600 baud take 225 ms on a real line.
    QVERIFY2(r.lastByteMs >= 220, qPrintable(QString::number(r.lastByteMs)));
    // The upper bound fails a run whose reply is held back far longer than the line speed
    // explains.
    QVERIFY2(r.lastByteMs < 1500, qPrintable(QString::number(r.lastByteMs)));
}

void IntegrationSimPty::serialPortOpenedPerExchangeGetsEachReply() {
    QVERIFY(start());
    ::close(fd_);
    fd_ = -1;
    // The station opens and closes its port around every exchange.
    for (int command : {0x4A, 0x61, 0x71}) {
        QSerialPort port(link_);
        QVERIFY2(port.open(QIODevice::ReadWrite), qPrintable(port.errorString()));
        QVERIFY(port.setBaudRate(9600));
        port.clear();
        port.write(request(1, command));
        QByteArray reply;
        QElapsedTimer clock;
        clock.start();
        // Reading stops at 517 bytes (the largest accepted size), after 1.5 s, or after 300 ms
        // with nothing new. A final readAll then picks up bytes that are already buffered.
        while (reply.size() < 517 && clock.elapsed() < 1500 && port.waitForReadyRead(300))
            reply += port.readAll();
        reply += port.readAll();
        // Any of the three sizes is accepted for any of the three commands; the command echo and
        // the sum do the rest of the checking.
        QVERIFY(reply.size() == 36 || reply.size() == 21 || reply.size() == 517);
        QCOMPARE(byteAt(reply, 2), command);
        QVERIFY(sumOk(reply));
        port.close();
    }
}

void IntegrationSimPty::controlLinesScriptFaults() {
    QVERIFY(start());
    // A count of 1 spoils only the next reply; the second request must get a good one.
    QCOMPARE(control("fault bad-sum 1"), QString("ok"));
    QElapsedTimer clock;
    clock.start();
    const QByteArray frame = request(1, 0x60);
    QCOMPARE(::write(fd_, frame.constData(), 4), ssize_t(4));
    Received r = readLine(fd_, 4, 2000, clock);
    QCOMPARE(r.bytes.size(), 4);
    QVERIFY(!sumOk(r.bytes));
    QCOMPARE(::write(fd_, frame.constData(), 4), ssize_t(4));
    r = readLine(fd_, 4, 2000, clock);
    // The sum is good here: 0xAA + 0x01 + 0x60 = 0x10B, whose low byte is 0x0b.
    QCOMPARE(r.bytes.toHex(' '), QByteArray("aa 01 60 0b"));

    QCOMPARE(control("fault partial"), QString("ok"));
    QCOMPARE(::write(fd_, frame.constData(), 4), ssize_t(4));
    // The partial reply stops one byte short, so the 600 ms limit ends the read with 3 bytes.
    r = readLine(fd_, 4, 600, clock);
    QCOMPARE(r.bytes.toHex(' '), QByteArray("aa 01 60"));
    QCOMPARE(control("history"), QString("ok 60 60 60"));

    // A slow reply is spread out; a new request drops its unsent rest. Only a reply whose
    // last byte went out counts as sent.
    QCOMPARE(control("sent"), QString("ok 3"));
    QCOMPARE(control("fault slow 1"), QString("ok"));
    QCOMPARE(control("slow 4000"), QString("ok"));
    QCOMPARE(::write(fd_, frame.constData(), 4), ssize_t(4));
    const qint64 sentAt = clock.elapsed();
    // Only the first byte is asked for. With the reply spread out, it arrives at least 900 ms
    // after the request.
    r = readLine(fd_, 1, 3000, clock);
    QCOMPARE(r.bytes.toHex(), QByteArray("aa"));
    QVERIFY(r.lastByteMs - sentAt >= 900);
    // The slow reply's last byte has not gone out yet, so it is not counted.
    QCOMPARE(control("sent"), QString("ok 3"));
    const QByteArray next = request(1, 0x61);
    QCOMPARE(::write(fd_, next.constData(), 4), ssize_t(4));
    // 22 is asked for so that any byte left over from the dropped slow reply would show up as a
    // 22nd byte; getting exactly 21 proves the rest was dropped.
    r = readLine(fd_, 22, 1500, clock);
    QCOMPARE(r.bytes.size(), 21);
    QCOMPARE(byteAt(r.bytes, 2), 0x61);
    QVERIFY(sumOk(r.bytes));
    QCOMPARE(control("sent"), QString("ok 4"));
}

void IntegrationSimPty::framesForAnotherAddressGetNoReply() {
    QVERIFY(start({"--address", "3"}));
    QElapsedTimer clock;
    clock.start();
    const QByteArray frame = request(1, 0x99);
    QCOMPARE(::write(fd_, frame.constData(), 4), ssize_t(4));
    // The simulator listens on address 3, so a frame for address 1 must get no byte within 400 ms.
    QCOMPARE(readLine(fd_, 1, 400, clock).bytes.size(), 0);
    const QByteArray mine = request(3, 0x4A);
    QCOMPARE(::write(fd_, mine.constData(), 4), ssize_t(4));
    QCOMPARE(readLine(fd_, 36, 2000, clock).bytes.size(), 36);
}

void IntegrationSimPty::hangupDropsTheLineAndTheLinkFollowsAFreshPty() {
    QVERIFY(start());
    QCOMPARE(control("fault hangup 1"), QString("ok"));
    QElapsedTimer clock;
    clock.start();
    const QByteArray frame = request(1, 0x72);
    QCOMPARE(::write(fd_, frame.constData(), 4), ssize_t(4));
    const Received r = readLine(fd_, 4, 2000, clock);
    // The hang-up comes instead of any reply byte.
    QVERIFY(r.hungUp);
    QCOMPARE(r.bytes.size(), 0);
    ::close(fd_);
    fd_ = -1;

    // The link points at a fresh pty shortly after; the same pts number may come back,
    // and until the link is renewed its old name may belong to another program's pty.
    const QByteArray expected = QByteArray::fromHex("aa01721d");
    QByteArray reply;
    // A descriptor is reopened until the simulator's own ack comes back. A reply that differs
    // means another pty, which is closed before trying again.
    while (reply != expected && clock.elapsed() < 5000) {
        fd_ = openLine(link_);
        if (fd_ < 0) {
            QTest::qWait(50);
            continue;
        }
        QCOMPARE(::write(fd_, frame.constData(), 4), ssize_t(4));
        reply = readLine(fd_, 4, 500, clock).bytes;
        if (reply != expected) {
            ::close(fd_);
            fd_ = -1;
        }
    }
    QCOMPARE(reply.toHex(' '), QByteArray("aa 01 72 1d"));
    // Exactly two 0x72 requests reached the simulator: the one that hung up and the one finally
    // answered. Writes that went to other ptys never show here.
    QCOMPARE(control("history"), QString("ok 72 72"));
}

void IntegrationSimPty::terminateRemovesTheLink() {
    QVERIFY(start());
    QVERIFY(QFileInfo(link_).isSymLink());
    sim_.terminate();
    QVERIFY(sim_.waitForFinished(3000));
    QCOMPARE(sim_.exitStatus(), QProcess::NormalExit);
    QCOMPARE(sim_.exitCode(), 0);
    // After a normal exit on SIGTERM with code 0, the link must be gone.
    QVERIFY(!QFileInfo(link_).isSymLink());
}

void IntegrationSimPty::staleLinkIsReplacedButAFileIsNot() {
    // A dangling link stands for one left behind by an earlier run; start must replace it with a
    // link into /dev/pts.
    QVERIFY(QFile::link("/nonexistent/ttyOLD", link_));
    QVERIFY(start());
    QVERIFY(QFileInfo(link_).symLinkTarget().startsWith("/dev/pts/"));
    // Stopping the simulator here frees the test to run the program again by hand; dir_ and its
    // files stay.
    cleanup();

    const QString file = dir_->filePath("precious");
    {
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("keep me");
    }
    QProcess p;
    p.start(kProgram, {"--link", file});
    QVERIFY(p.waitForFinished(5000));
    // When --link names a regular file, the program exits with 2, says why on stderr, and leaves
    // the file's contents as they were.
    QCOMPARE(p.exitCode(), 2);
    QVERIFY(p.readAllStandardError().contains("not a symbolic link"));
    QFile f(file);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("keep me"));
}

QTEST_GUILESS_MAIN(IntegrationSimPty)
#include "integration_sim_pty.moc"
