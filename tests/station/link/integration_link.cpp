// The link over a real pseudo-terminal with a scripted device on the other end.
#include "link_pty_peer.h"
#include "link_test_support.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/wait.h"
#include "station/link/link_block_read.h"
#include "station/link/link_pt_call.h"

#include <QElapsedTimer>
#include <QtTest>

using namespace station;
using testing_support::hex;
using testing_support::LogReporter;
using testing_support::PtyPeer;

namespace {
// Reply timer of exchanges that get an answer: long enough that a loaded machine
// never turns a late reply into a time-out.
constexpr int kAnsweredReplyMs = 20000;
// The block read ends at the first slice after which nothing waits. A slice here
// ends only once the peer has written its whole reply, so a peer thread starved on
// a busy machine cannot end the read early.
class PeerSlices : public SliceClock {
  public:
    PeerSlices(const PtyPeer& peer, int replies) : peer_(peer), replies_(replies) {}
    void pass(int ms) override {
        platform::waitFor(ms);
        while (peer_.replies() < replies_)
            platform::waitFor(5);
    }

  private:
    const PtyPeer& peer_;
    int replies_;
};

QByteArray ack(const QByteArray& request) {
    QByteArray r = request.left(3);
    r[0] = char(0xAA);
    r.append(char(frameSum(r, 3)));
    return r;
}
QByteArray summed(QByteArray body) {
    body.append(char(frameSum(body, body.size())));
    return body;
}
} // namespace

class IntegrationLink : public QObject {
    Q_OBJECT
    std::unique_ptr<PtyPeer> peer;
    LinkBuffers buffers;

  private slots:
    void init() {
        peer = std::make_unique<PtyPeer>();
        QVERIFY(peer->ok());
        qputenv("STATION_COM7", peer->path().toLocal8Bit());
        buffers = LinkBuffers{};
    }
    void cleanup() {
        peer.reset();
        qunsetenv("STATION_COM7");
    }

    void acknowledgement_data() {
        QTest::addColumn<QString>("baud");
        QTest::addColumn<bool>("answer");
        QTest::addColumn<int>("state");
        QTest::newRow("9600 good") << "9600" << true << 1;
        QTest::newRow("57600 good") << "57600" << true << 1;
        QTest::newRow("57600 silent") << "57600" << false << 3;
    }
    void acknowledgement() {
        QFETCH(QString, baud);
        QFETCH(bool, answer);
        QFETCH(int, state);
        peer->start([answer](const QByteArray& req) { return answer ? ack(req) : QByteArray(); }, 4,
                    baud.toInt());
        // An answered exchange ends on the reply, however busy the machine: its
        // reply timer is far away. Only the silent one waits for its timer.
        Exchange ex(buffers, answer ? kAnsweredReplyMs : 400);
        LogReporter r;
        runMainTest(ex, LinkSettings{"1", "7", baud}, "return static", 0x72, 0, r);
        QCOMPARE(int(ex.comm_state), state);
        QCOMPARE(buffers.tx_buf, hex("550172C8"));
        if (answer) QCOMPARE(*buffers.rx_buf, hex("AA01721D"));
        QVERIFY(!ex.MSComm1().portOpen());
        QCOMPARE(peer->requests(), 1);
    }

    void staticBlockAt57600() {
        const QByteArray reply = summed(QByteArray(1, char(0xAA)) + QByteArray(214, '\x11'));
        peer->start([&](const QByteArray&) { return reply; }, 4, 57600);
        Exchange ex(buffers, kAnsweredReplyMs);
        LinkLock lock;
        ex.redimFrame(4);
        ex.setUpPort(LinkSettings{"1", "7", "57600"}, 4, 216);
        buffers.tx_buf = makeFrame(1, 0x99);
        ex.start("100% load,Call static data");
        QCOMPARE(ex.wait(), qint16(kCommGood));
        QCOMPARE(*buffers.rx_buf, reply);
        ex.closePort();
    }

    void portHeldElsewhere() {
        platform::CommPort holder;
        holder.setCommPort(7);
        holder.setPortOpen(true);
        Exchange ex(buffers, 400);
        LogReporter r;
        runMainTest(ex, LinkSettings{"1", "7", "9600"}, "harmonic test", 0x70, 0, r);
        QCOMPARE(r.log.size(), 3);
        QVERIFY2(r.log[1].startsWith("error:Port already open"), qPrintable(r.log[1]));
        QVERIFY(!ex.MSComm1().portOpen());
        holder.setPortOpen(false);
        runMainTest(ex, LinkSettings{"1", "7", "9600"}, "harmonic test", 0x70, 0, r);
        QCOMPARE(int(ex.comm_state), int(kCommNoReply)); // the port is free again
    }

    // A device that goes away ends the exchange as a failure, not as a time-out.
    void hangUpDuringExchange() {
        PtyPeer* p = peer.get();
        peer->start([p](const QByteArray&) {
            p->hangUp();
            return QByteArray();
        });
        Exchange ex(buffers, kAnsweredReplyMs);
        LogReporter r;
        QElapsedTimer clock;
        clock.start();
        runMainTest(ex, LinkSettings{"1", "7", "9600"}, "wave motion experiment", 0x60, 0, r);
        QCOMPARE(int(ex.comm_state), int(kCommBad));
        QVERIFY(clock.elapsed() < kAnsweredReplyMs); // the hang-up ended it, not the reply timer
        QVERIFY(r.log.contains("en_btn"));
        QVERIFY(!ex.MSComm1().portOpen());
    }

    void blockReadAndParameterCall() {
        QByteArray block(436, '\0');
        for (int i = 0; i < 435; ++i)
            block[i] = char(i * 7);
        block = summed(block.left(435));
        QByteArray params(35, '\0');
        params[0] = char(0xAA);
        params.replace(3, 4, hex("00002040"));
        params[31] = 2;
        params = summed(params);
        peer->start(
            [&](const QByteArray& req) -> QByteArray {
                if (req.startsWith(hex("55017A"))) return block;
                if (req == hex("55014AA0")) return params;
                return {};
            },
            4, 57600);
        Exchange ex(buffers, kAnsweredReplyMs);
        float pt = 0;
        quint8 rec = 0;
        QCOMPARE(ptCall(ex, LinkSettings{"1", "7", "57600"}, pt, &rec), QStringLiteral("ok"));
        QCOMPARE(pt, 2.5f);
        QCOMPARE(int(rec), 2);
        peer->start(
            [&](const QByteArray& req) -> QByteArray {
                return req == hex("55017A071001B49C") ? block : QByteArray();
            },
            8, 57600);
        PeerSlices slices(*peer, peer->replies() + 1);
        const BlockReadResult result =
            blockRead(ex, LinkSettings{"1", "7", "57600"}, 0x0710, 436, BlockTiming{100, 201, &slices});
        QCOMPARE(result.count, 436);
        QVERIFY(BlockRead::sumOk(buffers, result));
        QCOMPARE(buffers.blk_buf.left(436), block);
        ex.closePort();
    }
};

QTEST_GUILESS_MAIN(IntegrationLink)
#include "integration_link.moc"
