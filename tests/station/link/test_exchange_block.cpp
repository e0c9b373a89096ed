/*
 * Exercises the block read and the PT call against a FakeLink. Each test scripts what the device
 * sends, runs blockRead or ptCall to completion, then checks the request bytes, the buffers, the
 * port settings and what is left open or running. ScriptedClock plugs into BlockTiming, so every
 * slice wait advances a counter and fires the device steps due by then. Steps must be queued with
 * at() before blockRead is called, because the read runs to its end inside that one call. ptCall
 * runs without a scripted clock: its replies come through the fake transport's peer hook, which
 * fires when a frame is written.
 */
#include "link_test_support.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/program_dir.h"
#include "platform/runtime/wait.h"
#include "station/link/link_block_read.h"
#include "station/link/link_pt_call.h"
#include "support/error_of.h"

#include <QtEndian>
#include <QtTest>
#include <cmath>
#include <limits>

using namespace station;
using testing_support::FakeLink;
using testing_support::FakeTransport;
using testing_support::hex;

namespace {
// Same slice length and slice limit that timing(20) gives, but with no clock attached; used where
// the test needs no scripted arrivals.
constexpr BlockTiming kFast{20, 201};

// Slices pass on a scripted clock: each pass moves it on by the slice, plays the
// device's steps due by then and runs the posted events, so what a slice sees
// never depends on how busy the machine is.
class ScriptedClock : public SliceClock {
  public:
    // Milliseconds passed through pass() so far; sliceLimit expects 50 after five 10 ms slices.
    int now = 0;
    void at(int ms, std::function<void()> step) {
        // Keeps steps_ sorted by time. The scan skips past equal times, so two steps at the same
        // ms run in the order they were queued.
        auto it = steps_.begin();
        while (it != steps_.end() && it->first <= ms)
            ++it;
        steps_.insert(it, {ms, std::move(step)});
    }
    void pass(int ms) override {
        now += ms;
        // Runs every step whose time has come, earliest first. A step queued at 25 runs in the
        // pass that takes now from 20 to 40.
        while (!steps_.isEmpty() && steps_.first().first <= now)
            steps_.takeFirst().second();
        platform::doEvents();
    }
    // The default limit of 201 slices matches kFast; passing this clock routes the read's slices
    // through pass().
    BlockTiming timing(int sliceMs, int maxSlices = 201) { return BlockTiming{sliceMs, maxSlices, this}; }

  private:
    // Pairs of due time in ms and action, kept sorted by time.
    QList<std::pair<int, std::function<void()>>> steps_;
};

// A block of n bytes whose last byte is the sum of the others (plus skew).
QByteArray block(int n, int skew = 0) {
    // Filler bytes differ from one index to the next, so a misplaced chunk shows in the
    // comparison. For example, byte 1 is (37 + 11) & 0xFF = 48.
    QByteArray b(n, '\0');
    for (int i = 0; i < n - 1; ++i)
        b[i] = char((i * 37 + 11) & 0xFF);
    // With skew 3, as in the "bad sum" row, the last byte is off by 3 and sumOk must fail.
    b[n - 1] = char(frameSum(b, n - 1) + skew);
    return b;
}

// Builds a 36-byte PT/CT reply laid out as the parameters layout places it: start byte 0xAA, ratio
// at bytes 3 to 6, record model at byte 31, and the sum of bytes 0 to 34 in byte 35.
QByteArray ptReply(const QByteArray& ratio, quint8 model) {
    QByteArray r(36, '\0');
    r[0] = char(0xAA);
    r.replace(3, 4, ratio);
    r[31] = char(model);
    r[35] = char(frameSum(r, 35));
    return r;
}

// Gives the little-endian bytes of v, the order the reply carries its ratio in. single(2.5f) gives
// 00 00 20 40, the same bytes the "2.5" row writes out by hand.
QByteArray single(float v) {
    QByteArray b(4, '\0');
    qToLittleEndian(v, b.data());
    return b;
}
} // namespace

class TestExchangeBlock : public QObject {
    Q_OBJECT
  private slots:
    // Thresholds and input length are set to nonzero values first and sampled by the peer hook at
    // the moment the request goes out. The zero checks therefore prove that blockRead clears them
    // before sending.
    void requestAndPollingSetUp() {
        FakeLink link;
        auto& port = link.exchange.MSComm1();
        port.setRThreshold(4);
        port.setSThreshold(4);
        port.setInputLen(7);
        int r = -1, s = -1, len = -1;
        link.fake->peer = [&](FakeTransport&, const QByteArray&) {
            r = port.rThreshold();
            s = port.sThreshold();
            len = port.inputLen();
        };
        blockRead(link.exchange, LinkSettings{"1", "2", "9600"}, 0x0710, 436, kFast);
        // The request is 55 01 7A, then the address 0x0710 as 07 10, the length 436 as 01 B4, and
        // finally the low byte of the sum of those seven bytes: 0x19C gives 9C.
        QCOMPARE(link.buffers.tx_buf, hex("55017A071001B49C"));
        QCOMPARE(link.fake->frames, QList<QByteArray>{hex("55017A071001B49C")});
        QCOMPARE(r, 0);
        QCOMPARE(s, 0);
        QCOMPARE(len, 0);
        // The second settings field picks the port device, and the fake sees exactly one input
        // discard.
        QCOMPARE(link.fake->lastDevice, platform::portDevicePath(2));
        QCOMPARE(link.fake->discards, 1);
    }

    // Chunks at the given times (ms after the request); each slice is 20 ms.
    void polling_data() {
        // sizes gives each chunk's byte count and skew goes into the block's sum byte. count and
        // sumOk are the expected result. lastSlice is the expected size of rx_buf afterwards, or
        // -1 when rx_buf must keep its old contents.
        QTest::addColumn<QList<int>>("times");
        QTest::addColumn<QList<int>>("sizes");
        QTest::addColumn<int>("skew");
        QTest::addColumn<int>("count");
        QTest::addColumn<bool>("sumOk");
        QTest::addColumn<int>("lastSlice");
        QTest::newRow("436 good in pieces")
            << QList<int>{5, 25, 45} << QList<int>{150, 150, 136} << 0 << 436 << true << 136;
        QTest::newRow("436 at once") << QList<int>{1} << QList<int>{436} << 0 << 436 << true << 436;
        QTest::newRow("short") << QList<int>{5} << QList<int>{400} << 0 << 400 << false << 400;
        QTest::newRow("bad sum") << QList<int>{5, 25} << QList<int>{200, 236} << 3 << 436 << false << 236;
        // No data at all: the count is 0 and rx_buf is never replaced.
        QTest::newRow("silence") << QList<int>{} << QList<int>{} << 0 << 0 << false << -1;
        // The first chunk lands in the slice ending at 20 ms and the next slice brings nothing.
        // The read ends at 200 bytes, so the step at 90 ms is never reached.
        QTest::newRow("pause over a slice")
            << QList<int>{5, 90} << QList<int>{200, 236} << 0 << 200 << false << 200;
    }
    void polling() {
        QFETCH(QList<int>, times);
        QFETCH(QList<int>, sizes);
        QFETCH(int, skew);
        QFETCH(int, count);
        QFETCH(bool, sumOk);
        QFETCH(int, lastSlice);
        FakeLink link;
        const QByteArray whole = block(436, skew);
        // Old contents the read must not touch past its count, and a state it must not change.
        link.buffers.blk_buf.fill('\x5A');
        link.buffers.rx_buf = QByteArray("before");
        link.exchange.comm_state = kCommNoReply;
        ScriptedClock clock;
        int at = 0;
        for (int i = 0; i < times.size(); ++i) {
            // Each step copies its own part of the block. at runs through the offsets, so the
            // chunks join into the whole 436 bytes.
            clock.at(times[i], [&link, chunk = whole.mid(at, sizes[i])] { link.fake->deliver(chunk); });
            at += sizes[i];
        }
        const BlockReadResult result =
            blockRead(link.exchange, LinkSettings{}, 0x0710, 436, clock.timing(20));
        QCOMPARE(result.count, count);
        QCOMPARE(BlockRead::sumOk(link.buffers, result), sumOk);
        QCOMPARE(link.buffers.blk_buf.left(count), whole.left(count));
        QCOMPARE(link.buffers.blk_buf.at(count), '\x5A'); // older contents past the count stay
        if (lastSlice < 0)
            QCOMPARE(*link.buffers.rx_buf, QByteArray("before"));
        else
            QCOMPARE(link.buffers.rx_buf->size(), lastSlice);
        // The block read leaves the exchange state and the reply timer alone.
        QCOMPARE(link.exchange.comm_state, qint16(kCommNoReply));
        QVERIFY(!link.exchange.Timer1().isEnabled());
        link.exchange.closePort();
    }

    // A device that never stops trickling: one byte every slice for twice the limit.
    void sliceLimit() {
        FakeLink link;
        ScriptedClock clock;
        for (int t = 10; t <= 100; t += 10)
            clock.at(t, [&link] { link.fake->deliver("x"); });
        // Five 10 ms slices each bring one byte, then the limit ends the read well short of 100:
        // count 5, sum 5 × 'x' = 600, clock at 50.
        const BlockReadResult result = blockRead(link.exchange, LinkSettings{}, 0, 100, clock.timing(10, 5));
        QCOMPARE(result.count, 5);
        QCOMPARE(result.sum, quint32(5 * 'x'));
        QCOMPARE(clock.now, 50);
    }

    void overflowIsAnError() {
        FakeLink link;
        ScriptedClock clock;
        // Delivers one byte more than blk_buf can hold. The requested length of 0xFFFF is above
        // the buffer size, so only the overflow can stop the read.
        clock.at(1, [&link] { link.fake->deliver(QByteArray(LinkBuffers::kBlockSize + 1, '\x01')); });
        // The overflow is raised as error 9. The buffer keeps its size, and the link lock is
        // released even on this path.
        QCOMPARE(errorOf([&] { blockRead(link.exchange, LinkSettings{}, 0, 0xFFFF, clock.timing(20)); }), 9);
        QCOMPARE(link.buffers.blk_buf.size(), qsizetype(LinkBuffers::kBlockSize));
        QVERIFY(!LinkLock::held());
    }

    void hangUpEndsTheRead() {
        FakeLink link;
        ScriptedClock clock;
        // The 100 bytes before the hang-up count. The 5 bytes sent at 30 ms, after the port
        // closed, do not.
        clock.at(2, [&link] { link.fake->deliver(QByteArray(100, '\x02')); });
        clock.at(4, [&link] { link.fake->hangUp(); });
        clock.at(30, [&link] { link.fake->deliver(QByteArray(5, '\x03')); });
        const BlockReadResult result =
            blockRead(link.exchange, LinkSettings{}, 0x0710, 436, clock.timing(20));
        QCOMPARE(result.count, 100);
        QVERIFY(!link.exchange.MSComm1().portOpen());
    }

    void ptCalls_data() {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("result");
        QTest::addColumn<float>("ratio");
        QTest::addColumn<int>("recBase");
        // Ratios under 0.1, zero, negative, NaN and both infinities all come back as 1.0, while
        // the record model is still taken from the reply. 0.1 itself is kept.
        QTest::newRow("2.5") << "reply" << ptReply(hex("00002040"), 3) << "ok" << 2.5f << 3;
        QTest::newRow("below 0.1") << "reply" << ptReply(single(0.05f), 2) << "ok" << 1.0f << 2;
        QTest::newRow("zero") << "reply" << ptReply(single(0.0f), 4) << "ok" << 1.0f << 4;
        QTest::newRow("negative") << "reply" << ptReply(single(-3.0f), 1) << "ok" << 1.0f << 1;
        QTest::newRow("exactly 0.1") << "reply" << ptReply(single(0.1f), 0) << "ok" << 0.1f << 0;
        // The ratio is the single of its seven-digit text, not the exact bits.
        QTest::newRow("seven digits") << "reply" << ptReply(single(1.0f / 3), 2) << "ok" << 0.3333333f << 2;
        QTest::newRow("not a number")
            << "reply" << ptReply(single(std::numeric_limits<float>::quiet_NaN()), 1) << "ok" << 1.0f << 1;
        // An infinite ratio would overflow every later reading.
        QTest::newRow("infinite") << "reply" << ptReply(single(std::numeric_limits<float>::infinity()), 1)
                                  << "ok" << 1.0f << 1;
        QTest::newRow("minus infinite")
            << "reply" << ptReply(single(-std::numeric_limits<float>::infinity()), 1) << "ok" << 1.0f << 1;
        QByteArray badSum = ptReply(hex("00002040"), 3);
        badSum[35] = char(badSum[35] + 1);
        // A failed exchange leaves the ratio unknown (0), so the next reading asks again.
        QTest::newRow("bad sum") << "reply" << badSum << "cancel" << 0.0f << 7;
        // "none" scripts no reply; "busy" makes the port open fail before anything is sent.
        QTest::newRow("no reply") << "none" << QByteArray() << "cancel" << 0.0f << 7;
        QTest::newRow("port not opened") << "busy" << QByteArray() << "cancel" << 0.0f << 7;
    }
    void ptCalls() {
        QFETCH(QString, script);
        QFETCH(QByteArray, reply);
        QFETCH(QString, result);
        QFETCH(float, ratio);
        QFETCH(int, recBase);
        FakeLink link(reply.isEmpty() ? 150 : testing_support::kAnsweredReplyMs);
        if (script == "busy") link.fake->failOpen = platform::OpenFailure::Busy;
        int threshold = -1;
        // Runs when ptCall writes its frame. It records the receive threshold set for the reply
        // and, when a reply is scripted, answers shortly after.
        link.fake->peer = [&](FakeTransport& t, const QByteArray&) {
            threshold = link.exchange.MSComm1().rThreshold();
            if (!reply.isEmpty()) t.deliverAfter(2, reply);
        };
        // Start values that every outcome either overwrites or, for rec on failure, visibly leaves
        // alone.
        float pt = 9;
        quint8 rec = 7;
        QCOMPARE(ptCall(link.exchange, LinkSettings{"1", "3", "57600"}, pt, &rec), result);
        QCOMPARE(pt, ratio);
        QVERIFY2(pt == ratio, "QCOMPARE of floats is fuzzy; the single must match exactly");
        QCOMPARE(int(rec), recBase);
        QVERIFY(!link.exchange.MSComm1().portOpen());
        QVERIFY(!link.exchange.Timer1().isEnabled());
        // A failed open sends nothing, so there is no frame and no settings to check.
        if (script == "busy") return;
        // The frame is 55 01 4A, then the sum 0x55 + 0x01 + 0x4A = 0xA0.
        QCOMPARE(link.fake->frames, QList<QByteArray>{hex("55014AA0")});
        // 36 is the length of the reply being waited for.
        QCOMPARE(threshold, 36);
        QCOMPARE(link.exchange.comm_label, QStringLiteral("Call PT、CT:"));
        // Port and line settings come from the communication boxes, also on a first call.
        QCOMPARE(link.fake->lastDevice, platform::portDevicePath(3));
        QCOMPARE(link.fake->line.baud, 57600);
    }
};

QTEST_GUILESS_MAIN(TestExchangeBlock)
#include "test_exchange_block.moc"
