// The wave block's decode (the ±2050 rules, the rounded extremes, the smallest
// positive sample and the modulation), its time labels, and the data store
// column that keeps it with the record.
#include "station/windows/wave_record.h"

#include "platform/runtime/errors.h"
#include "platform/workbook/workbook.h"

#include <QtTest>

using namespace station;
namespace wr = frames::wave_record;

namespace {

// One wave block's header fields and samples, with the limits defaulting to ±2050 and the scale to
// 10000 (a factor of 1). blockOf cycles the sample list over every sample slot, so a short list
// sets the whole wave.
struct Block {
    int model = 0;
    int scale10000 = 10000;
    int highest = 2050;
    int lowest = -2050;
    QList<int> samples; // repeated over the 30000
};

// Builds a finished BlockRead reply of kLength bytes. Signed values pass through qint16 before
// quint16, so each is stored as its 16-bit two's complement; for example, -300 is written as
// 65236.
QByteArray blockOf(const Block& b) {
    QByteArray reply = frames::emptyReply(wr::kLength, 1, frames::code(frames::Command::BlockRead));
    frames::writeRaw(reply, wr::kRecordModel, 0, quint32(b.model));
    frames::writeRaw(reply, wr::kScale, 0, quint32(b.scale10000));
    frames::writeRaw(reply, wr::kHighest, 0, quint16(qint16(b.highest)));
    frames::writeRaw(reply, wr::kLowest, 0, quint16(qint16(b.lowest)));
    // Slot i takes samples[i % size]. With {100, 300, -300, 0}, slots 4 to 7 repeat slots 0 to 3,
    // and so on up to kSamples.
    for (int i = 0; i < wr::kSamples; ++i)
        frames::writeRaw(reply, wr::kSamplesField, i, quint16(qint16(b.samples[i % b.samples.size()])));
    return frames::finishReply(reply);
}

} // namespace

class TestWaveRecord : public QObject {
    Q_OBJECT
  private slots:
    void layoutMatchesTheBlock() {
        // The sample field must end just before the closing sum byte, and the wave record must
        // read the same address as the wave block.
        QCOMPARE(wr::kSamplesField.end(), wr::kLength - 1); // the sum byte follows the last sample
        QCOMPARE(wr::kAddress, frames::wave_block::kAddress);
    }

    // Each row: the block, the PT ratio, then what the decode gives.
    void decode_data() {
        QTest::addColumn<int>("model");
        QTest::addColumn<int>("scale");
        QTest::addColumn<int>("highest");
        QTest::addColumn<int>("lowest");
        QTest::addColumn<QList<int>>("samples");
        QTest::addColumn<float>("pt");
        QTest::addColumn<QStringList>("labels");  // MAX, MIN, modulation, smallest
        QTest::addColumn<QList<float>>("values"); // the first ones

        // The modulation labels in these rows all fit (MAX − smallest) / (MAX + smallest) × 200.
        // For the first row, (300 − 100) / 400 × 200 = 100.00. For the last row, (100 − 2050) /
        // 2150 × 200 = −181.40.
        QTest::newRow("scale 1 and PT 1 keep raw values")
            << 0 << 10000 << 300 << -300 << QList<int>{100, 300, -300, 0} << 1.0f
            << QStringList{"300.0", "-300.0", "100.00", "100"} << QList<float>{100, 300, -300, 0};
        // The MAX and MIN labels come from the header fields, not the samples, so they still read
        // ±2051. The smallest positive sample is 7, because 2050 is larger.
        QTest::newRow("limits: 2051 and -2051 become 0, 2050 and -2050 stay")
            << 0 << 10000 << 2051 << -2051 << QList<int>{2051, -2051, 2050, -2050, 7} << 1.0f
            << QStringList{"2051.0", "-2051.0", "198.64", "7"} << QList<float>{0, 0, 2050, -2050, 7};
        // The factor is scale / 10000 × PT: 5000 / 10000 × 2 = 1. The values therefore come out
        // raw.
        QTest::newRow("scale and PT ratio multiply")
            << 1 << 5000 << 400 << -400 << QList<int>{400, -400, 200} << 2.0f
            << QStringList{"400.0", "-400.0", "66.67", "200"} << QList<float>{400, -400, 200};
        // 2001 x 0.3333 is 666.9333, shown as 666.9: the sample above it is dropped.
        QTest::newRow("above the rounded MAX becomes 0")
            << 0 << 3333 << 2001 << -2001 << QList<int>{2001, 1000, -2001} << 1.0f
            << QStringList{"666.9", "-666.9", "66.71", "333.3"} << QList<float>{0, 333.3f, 0};
        // With no sample above 0, the smallest positive label falls back to 2050.
        QTest::newRow("no positive sample: 2050 stands in")
            << 0 << 10000 << 100 << -100 << QList<int>{0, -5, -100} << 1.0f
            << QStringList{"100.0", "-100.0", "-181.40", "2050"} << QList<float>{0, -5, -100};
    }
    // The last point must equal the list entry that blockOf cycled into that slot. This checks
    // that the decode covers all kWavePoints and does not stop early.
    void decode() {
        QFETCH(int, model);
        QFETCH(int, scale);
        QFETCH(int, highest);
        QFETCH(int, lowest);
        QFETCH(QList<int>, samples);
        QFETCH(float, pt);
        QFETCH(QStringList, labels);
        QFETCH(QList<float>, values);
        const WaveRecord r = decodeWaveRecord(blockOf({model, scale, highest, lowest, samples}), pt);
        QCOMPARE((QStringList{r.maxText, r.minText, r.modulationText, r.smallestText}), labels);
        QCOMPARE(r.recordModel, model);
        QCOMPARE(int(r.values.size()), kWavePoints);
        for (int i = 0; i < values.size(); ++i)
            QCOMPARE(r.values[std::size_t(i)], values[i]);
        // The data store texts are those of the values.
        QCOMPARE(r.valueTexts[0], QString::number(double(values[0]), 'g', 7));
        QCOMPARE(r.values[std::size_t(kWavePoints - 1)], values[(kWavePoints - 1) % samples.size()]);
    }

    // Model 5 lies outside the list, so the record carries model -1 and length 0. Every time label
    // is then "0.000".
    void modelBeyondTheListLeavesItAndLabelsZero() {
        const WaveRecord r = decodeWaveRecord(blockOf({5, 10000, 10, -10, {5}}), 1.0f);
        QCOMPARE(r.recordModel, -1);
        QCOMPARE(r.length, 0.0);
        const auto& labels = waveTimeLabels(r.length, LabelOrder::LengthFirst);
        QCOMPARE(labels.front(), QStringLiteral("0.000"));
        QCOMPARE(labels.back(), QStringLiteral("0.000"));
    }

    // MAX + the smallest sample of 0 leaves the modulation without a value: no record.
    void modulationWithoutValueRaises_data() {
        QTest::addColumn<int>("highest");
        QTest::addColumn<int>("scale");
        QTest::addColumn<int>("error");
        QTest::newRow("MAX is minus the smallest") << -100 << 10000 << 11;
        QTest::newRow("scale 0") << 100 << 0 << 6;
    }
    // raised stays 0 when nothing is thrown, so a decode that does not raise fails the compare.
    // With the single sample 100 as the smallest, a highest of -100 makes MAX + smallest zero.
    void modulationWithoutValueRaises() {
        QFETCH(int, highest);
        QFETCH(int, scale);
        QFETCH(int, error);
        int raised = 0;
        try {
            decodeWaveRecord(blockOf({0, scale, highest, -200, {100}}), 1.0f);
        } catch (const platform::RuntimeError& e) {
            raised = e.number();
        }
        QCOMPARE(raised, error);
    }

    void timeLabels_data() {
        QTest::addColumn<int>("model");
        QTest::addColumn<int>("order");
        QTest::addColumn<QStringList>("expected"); // points 0, 1, 15000, 29999
        // P-P labels step 0.01 per point, so point 29999 reads 299.990.
        QTest::newRow("P-P") << 0 << int(LabelOrder::LengthFirst)
                             << QStringList{"0.000", "0.010", "150.000", "299.990"};
        QTest::newRow("Har, as the opening computes")
            << 4 << int(LabelOrder::IndexFirst) << QStringList{"0.000", "0.000", "2.350", "4.700"};
        QTest::newRow("4000") << 3 << int(LabelOrder::LengthFirst)
                              << QStringList{"0.000", "0.000", "3.750", "7.500"};
    }
    void timeLabels() {
        QFETCH(int, model);
        QFETCH(int, order);
        QFETCH(QStringList, expected);
        const auto& l = waveTimeLabels(recordLength(model), LabelOrder(order));
        QCOMPARE((QStringList{l[0], l[1], l[15000], l[29999]}), expected);
    }

    // The wait time depends on the baud text; text that is not a number raises a RuntimeError.
    void waitText() {
        QCOMPARE(waveWaitText("57600"), QStringLiteral("Call wave data:please wait 10s!"));
        QCOMPARE(waveWaitText("38400"), QStringLiteral("Call wave data:please wait 15s!"));
        QCOMPARE(waveWaitText("9600"), QStringLiteral("Call wave data:please wait 62s!"));
        QVERIFY_THROWS_EXCEPTION(platform::RuntimeError, waveWaitText("abc"));
    }

    void recordModels() {
        QCOMPARE(recordModelText(4), QStringLiteral("Har"));
        QCOMPARE(recordLengthText(3), QStringLiteral("7.5"));
        QCOMPARE(recordLength(2), 15.0);
        QCOMPARE(recordLength(-1), 0.0);
    }

    // Round trip through column 9 of sheet 1. Rows 1 to 30000 hold the values, then row 30001
    // holds the MAX text, 30003 the modulation, 30004 the smallest sample and 30005 the model.
    void storedAndReadBack() {
        platform::Workbook ds;
        // An empty workbook loads zero texts and list index 0 rather than failing.
        const StoredWave empty = loadWaveRecord(ds);
        QCOMPARE((QStringList{empty.maxText, empty.minText, empty.modulationText, empty.smallestText}),
                 (QStringList{"0.0", "0.0", "0.0", "0"}));
        QCOMPARE(empty.listIndex, 0);

        const WaveRecord r = decodeWaveRecord(blockOf({1, 10000, 300, -300, {100, 300, -300, 0}}), 1.0f);
        storeWaveRecord(ds, r, 1);
        QCOMPARE(ds.textSRC(1, 1, 9), QStringLiteral("100"));
        QCOMPARE(ds.textSRC(1, 3, 9), QStringLiteral("-300"));
        QCOMPARE(ds.textSRC(1, 4, 9), QStringLiteral("0"));
        QCOMPARE(ds.textSRC(1, 30001, 9), QStringLiteral("300.0"));
        QCOMPARE(ds.textSRC(1, 30003, 9), QStringLiteral("100.00"));
        QCOMPARE(ds.textSRC(1, 30004, 9), QStringLiteral("100"));
        QCOMPARE(ds.textSRC(1, 30005, 9), QStringLiteral("1"));
        const StoredWave back = loadWaveRecord(ds);
        QCOMPARE(back.modulationText, QStringLiteral("100.0")); // one decimal when read back
        QCOMPARE(back.listIndex, 1);
        // Row 2 holds the second value (300). Point 29998 is 29998 % 4 = 2 in the list, so it
        // reads -300.
        QCOMPARE(back.values[1], 300.0f);
        QCOMPARE(back.values[29998], -300.0f);

        // A stored model that is none of the list's leaves it without a choice.
        ds.setTextSRC(1, 30005, 9, QStringLiteral("7"));
        QCOMPARE(loadWaveRecord(ds).listIndex, -1);
        // A value cell that is not a number reads back as 0.
        ds.setTextSRC(1, 2, 9, QStringLiteral("garbage"));
        QCOMPARE(loadWaveRecord(ds).values[1], 0.0f);
    }
};

QTEST_GUILESS_MAIN(TestWaveRecord)
#include "test_wave_record.moc"
