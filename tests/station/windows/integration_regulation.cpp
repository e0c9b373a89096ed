// The regulation records against the instrument simulator: the start request,
// the 436-byte block of each phase as one exchange, and bad blocks that must
// leave the stored curve as it was.
#include "station/windows/regulation_record.h"
#include "support/sim_fixture.h"

#include <QtTest>

using namespace station;
using testing_support::SimFixture;

namespace {
constexpr int kPort = 7;
// Long enough that a loaded machine never turns an answer into a time-out.
constexpr int kAnsweredReplyMs = 20000;
const LinkSettings kLink{"1", QString::number(kPort), "57600"};
} // namespace

class IntegrationRegulation : public QObject {
    Q_OBJECT
    SimFixture sim;

  private slots:
    void initTestCase() {
        if (!SimFixture::available()) QSKIP("sim5172 is not built");
        QVERIFY2(sim.start(kPort, 57600, {"--address", "1"}), "simulator did not come up");
    }

    void startSendsTheKindsCommand() {
        for (RegulationKind kind : {RegulationKind::Voltage, RegulationKind::Frequency}) {
            QVERIFY(sim.control("clear").startsWith("ok"));
            LinkBuffers buffers;
            Exchange ex(buffers, kAnsweredReplyMs);
            QCOMPARE(startRegulation(ex, kLink, kind), qint16(kCommGood));
            QCOMPARE(buffers.tx_buf.toHex(' '),
                     kind == RegulationKind::Voltage ? QByteArray("55 01 76 cc") : QByteArray("55 01 77 cd"));
        }
    }

    // Phase B of both kinds: the request's start address and the decoded values.
    void readsEachKindsBlock() {
        QVERIFY(sim.control("regulation u 2200 2300 2100").startsWith("ok"));
        QVERIFY(sim.control("regulation f 5000 5012").startsWith("ok"));
        LinkBuffers buffers;
        Exchange ex(buffers, kAnsweredReplyMs);
        RegulationRead v = readRegulation(ex, kLink, RegulationKind::Voltage, 1, 2.0);
        QCOMPARE(v.state, qint16(kCommGood));
        QCOMPARE(buffers.tx_buf.toHex(' '),
                 QByteArray("55 01 7a 02 fd 01 b4 ") +
                     QByteArray::number((0x55 + 1 + 0x7A + 2 + 0xFD + 1 + 0xB4) & 0xFF, 16));
        QVERIFY(v.curve);
        QCOMPARE(v.curve->values[0], 440.0);
        QCOMPARE(v.curve->values[1], 460.0);
        QCOMPARE(v.curve->values[5], 420.0);
        RegulationRead f = readRegulation(ex, kLink, RegulationKind::Frequency, 1, 2.0);
        QCOMPARE(f.state, qint16(kCommGood));
        QCOMPARE(quint8(buffers.tx_buf[3]), quint8(0x03));
        QVERIFY(f.curve);
        QCOMPARE(f.curve->values[1], 50.12);
        QVERIFY(sim.control("regulation u off").startsWith("ok"));
        QVERIFY(sim.control("regulation f off").startsWith("ok"));
    }

    void badBlocksGiveNoCurve_data() {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<int>("state");
        QTest::addColumn<int>("replyMs");
        QTest::newRow("bad sum") << "bad-sum" << int(kCommBad) << kAnsweredReplyMs;
        QTest::newRow("bad start") << "bad-start" << int(kCommBad) << kAnsweredReplyMs;
        QTest::newRow("silent") << "silent" << int(kCommNoReply) << 500;
        // Half a block when the reply timer runs out.
        QTest::newRow("partial") << "partial" << int(kCommBad) << 1500;
    }
    void badBlocksGiveNoCurve() {
        QFETCH(QString, fault);
        QFETCH(int, state);
        QFETCH(int, replyMs);
        QVERIFY(sim.control("fault " + fault + " 1").startsWith("ok"));
        LinkBuffers buffers;
        Exchange ex(buffers, replyMs);
        const RegulationRead r = readRegulation(ex, kLink, RegulationKind::Voltage, 0, 1.0);
        QCOMPARE(int(r.state), state);
        QVERIFY(!r.curve);
        QVERIFY(sim.control("fault none").startsWith("ok"));
    }
};

QTEST_GUILESS_MAIN(IntegrationRegulation)
#include "integration_regulation.moc"
