// The link against the instrument simulator on a pty, at two line speeds and in
// each of its fault modes.
#include "link_test_support.h"
#include "platform/runtime/wait.h"
#include "station/link/link_block_read.h"
#include "station/link/link_pt_call.h"
#include "support/sim_fixture.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <map>

using namespace station;
using testing_support::hex;
using testing_support::LogReporter;
using testing_support::SimFixture;

namespace {
// Reply timer of exchanges that get an answer: a late reply is never a time-out.
constexpr int kAnsweredReplyMs = 20000;
// The block read ends at the first slice after which nothing waits; slices of a
// second keep a briefly starved simulator from ending it early.
constexpr BlockTiming kLoadedSlices{1000, 201};
} // namespace

class IntegrationLinkSim : public QObject {
    Q_OBJECT
    // One simulator per line speed, on COM<port>, driven through its control lines.
    std::map<int, std::unique_ptr<SimFixture>> sims;

    LinkSettings settingsFor(int baud) {
        return LinkSettings{"1", baud == 9600 ? "5" : "6", QString::number(baud)};
    }

  private slots:
    void initTestCase() {
        if (!SimFixture::available()) QSKIP("sim5172 is not built");
        for (int baud : {9600, 57600}) {
            auto sim = std::make_unique<SimFixture>();
            QVERIFY2(sim->start(baud == 9600 ? 5 : 6, baud, {"--address", "1"}), "simulator did not come up");
            sims[baud] = std::move(sim);
        }
    }
    void cleanupTestCase() { sims.clear(); }

    // The 216-byte static block with one misbehaving reply each.
    void faults_data() {
        QTest::addColumn<int>("baud");
        QTest::addColumn<QString>("fault");
        QTest::addColumn<int>("state");
        QTest::addColumn<int>("rxBytes"); // -1: rx_buf stays the integer 0
        for (int baud : {9600, 57600}) {
            auto row = [baud](const char* name) -> QTestData& { return QTest::addRow("%d %s", baud, name); };
            row("none") << baud << "none" << 1 << 216;
            row("silent") << baud << "silent" << 3 << -1;
            row("bad-sum") << baud << "bad-sum" << 2 << 216;
            row("bad-start") << baud << "bad-start" << 2 << 216;
            row("partial") << baud << "partial" << 2 << 215;
            row("hangup") << baud << "hangup" << 2 << -3; // whatever came before the line died
            row("after hangup") << baud << "none" << 1 << 216;
            row("slow") << baud << "slow" << 2 << -2; // part of it by the time-out
        }
    }
    void faults() {
        QFETCH(int, baud);
        QFETCH(QString, fault);
        QFETCH(int, state);
        QFETCH(int, rxBytes);
        SimFixture& sim = *sims[baud];
        QVERIFY(sim.control("slow 1200").startsWith("ok"));
        QVERIFY(sim.control("fault " + fault + " 1").startsWith("ok"));
        if (fault == "none") // a fresh pty after a hang-up takes the simulator a moment
            platform::waitFor(300);
        LinkBuffers buffers;
        // Only the silent, partial and slow replies wait for the reply timer; every other
        // exchange ends on what arrives, however busy the machine.
        const bool timed = fault == "silent" || fault == "partial" || fault == "slow";
        Exchange ex(buffers, timed ? 800 : kAnsweredReplyMs);
        {
            LinkLock lock;
            ex.redimFrame(4);
            ex.setUpPort(settingsFor(baud), 4, 216);
            buffers.tx_buf = makeFrame(1, 0x99);
            ex.start("100% load,Call static data");
            QCOMPARE(int(ex.wait()), state);
            ex.closePort();
        }
        if (fault == "slow") // the rest of the reply is still on its way; let it pass
            platform::waitFor(600);
        if (rxBytes == -3) return;
        QCOMPARE(buffers.rx_buf.has_value(), rxBytes != -1);
        if (rxBytes >= 0) QCOMPARE(buffers.rx_buf->size(), rxBytes);
        if (rxBytes == -2) QVERIFY(buffers.rx_buf->size() > 0 && buffers.rx_buf->size() < 216);
        if (state == 1) QCOMPARE(quint8(buffers.rx_buf->at(0)), quint8(0xAA));
    }

    void testCommandWithCountdown_data() {
        QTest::addColumn<int>("baud");
        QTest::newRow("9600") << 9600;
        QTest::newRow("57600") << 57600;
    }
    void testCommandWithCountdown() {
        QFETCH(int, baud);
        QVERIFY(sims[baud]->control("fault none").startsWith("ok"));
        LinkBuffers buffers;
        Exchange ex(buffers, kAnsweredReplyMs);
        LogReporter r;
        runMainTest(ex, settingsFor(baud), "wave motion experiment", 0x60, 60, r);
        QCOMPARE(ex.comm_state, qint16(kCommGood));
        QCOMPARE(*buffers.rx_buf, hex("AA01600B"));
        QVERIFY(r.log.contains("countdown:400:Testing,please wait60s!"));
        QVERIFY(!ex.MSComm1().portOpen());
    }

    void parameterCallAndModulationBlock_data() { testCommandWithCountdown_data(); }
    void parameterCallAndModulationBlock() {
        QFETCH(int, baud);
        QVERIFY(sims[baud]->control("fault none").startsWith("ok"));
        LinkBuffers buffers;
        Exchange ex(buffers, kAnsweredReplyMs);
        float pt = 0;
        quint8 rec = 9;
        QCOMPARE(ptCall(ex, settingsFor(baud), pt, &rec), QStringLiteral("ok"));
        QVERIFY(pt >= 0.1f);
        QVERIFY(rec <= 4);
        const BlockReadResult result = blockRead(ex, settingsFor(baud), 0x0710, 436, kLoadedSlices);
        ex.closePort();
        QCOMPARE(result.count, 436);
        QVERIFY(BlockRead::sumOk(buffers, result));
    }
};

QTEST_GUILESS_MAIN(IntegrationLinkSim)
#include "integration_link_sim.moc"
