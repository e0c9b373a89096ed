// The regulation block's checks and decode, the extremes, times and rate, and
// the cells a good read writes.
#include "station/link/frames.h"
#include "station/windows/regulation_record.h"

#include <QtTest>

using namespace station;
// Registering the curve type lets it travel through a QTest data column in the extremes table
// below.
Q_DECLARE_METATYPE(station::RegulationCurve)

namespace {
// A block whose 200 raw values are given (the rest repeat the last one).
QByteArray block(const QList<int>& raw) {
    // The block holds kRegulationPoints values. Index min(k, size-1) makes every value past the
    // given list repeat its last entry, so {2205, 0xFFFF, 5000} fills values 2 to 199 with 5000.
    frames::RegulationBlock b;
    for (int k = 0; k < kRegulationPoints; ++k)
        b.values[std::size_t(k)] = quint16(raw[std::min<qsizetype>(k, raw.size() - 1)]);
    return frames::encodeRegulationBlock(b, 1);
}
// Every value is first set to rest, then the first v.size() values are overwritten, so v may not
// be longer than the curve.
RegulationCurve curveOf(QList<double> v, double rest) {
    RegulationCurve c;
    c.values.fill(rest);
    for (int k = 0; k < v.size(); ++k)
        c.values[std::size_t(k)] = v[k];
    return c;
}
} // namespace

class TestRegulationRecord : public QObject {
    Q_OBJECT
  private slots:
    void decodesValuesUnsignedAndScaled() {
        const QByteArray b = block({2205, 0xFFFF, 5000});
        const auto volts = decodeRegulation(b, RegulationKind::Voltage, 2.0);
        QVERIFY(volts);
        // Voltage is raw times 0.1 times the PT ratio: 2205 × 0.1 × 2.0 gives 441.0.
        QCOMPARE(volts->values[0], 441.0);
        QCOMPARE(volts->values[1], 6553.5 * 2.0); // no sign: 0xFFFF is large
        const auto hertz = decodeRegulation(b, RegulationKind::Frequency, 2.0);
        QVERIFY(hertz);
        // Frequency is raw divided by 100: 0xFFFF gives 655.35, and the repeated 5000 at index 199
        // gives 50.0.
        QCOMPARE(hertz->values[1], 655.35); // frequency ignores the PT ratio
        QCOMPARE(hertz->values[199], 50.0);
    }

    // A good encoded block is 436 bytes, so one byte fewer or one more must both be rejected.
    void badBlocksDecodeToNothing_data() {
        QTest::addColumn<QByteArray>("bytes");
        const QByteArray good = block({2200});
        QByteArray badSum = good;
        // The last byte is treated as the checksum. Bumping it by one breaks the sum without
        // changing the length.
        badSum[badSum.size() - 1] = char(badSum.back() + 1);
        QByteArray badHeader = good;
        // Writing 0x55 into byte 0 must fail, so a good block's first byte differs from 0x55.
        badHeader[0] = char(0x55);
        QTest::newRow("short") << good.left(435);
        QTest::newRow("long") << good + char(0);
        QTest::newRow("bad sum") << badSum;
        QTest::newRow("bad header") << badHeader;
        QTest::newRow("empty") << QByteArray();
    }
    void badBlocksDecodeToNothing() {
        QFETCH(QByteArray, bytes);
        QVERIFY(!decodeRegulation(bytes, RegulationKind::Voltage, 1.0));
    }

    // Value index k-1 lies at k × 0.5 s. The rate is (max − min) / rated × 100 / seconds between
    // them: for minFirst, 40 / 200 × 100 / 8 gives 2.50%.
    void extremesTimesAndRate_data() {
        QTest::addColumn<RegulationCurve>("curve");
        QTest::addColumn<double>("rated");
        QTest::addColumn<QString>("max");
        QTest::addColumn<QString>("min");
        QTest::addColumn<QString>("time");
        QTest::addColumn<QString>("rate");
        QTest::addColumn<double>("ratedAfter");
        // min at 2 s (k = 4), max at 10 s (k = 20): 8 s.
        RegulationCurve minFirst = curveOf({}, 220);
        minFirst.values[3] = 200;
        minFirst.values[19] = 240;
        RegulationCurve maxFirst = curveOf({}, 220);
        maxFirst.values[3] = 240;
        maxFirst.values[19] = 200;
        // Two equal maxima: the first (1.5 s) stays; minimum is value 1 at 0.5 s.
        RegulationCurve ties = curveOf({210, 220, 230, 220, 230}, 220);
        QTest::newRow("all equal") << curveOf({}, 220.5) << 220.0 << "220.5"
                                   << "220.5"
                                   << "0s"
                                   << "0.00%" << 220.0;
        QTest::newRow("min first") << minFirst << 200.0 << "240"
                                   << "200"
                                   << "8s"
                                   << "2.50%" << 200.0;
        QTest::newRow("max first") << maxFirst << 200.0 << "240"
                                   << "200"
                                   << "8s"
                                   << "2.50%" << 200.0;
        // The max of 230 is first at index 2 (1.5 s) and the min of 210 at index 0 (0.5 s). That
        // gives 1 s and 20 / 220 × 100 / 1, which is 9.09%.
        QTest::newRow("ties keep first") << ties << 220.0 << "230"
                                         << "210"
                                         << "1s"
                                         << "9.09%" << 220.0;
        // 0.61 / 50 * 100 / 4 is 0.305 in decimal but just below it in binary: the
        // pattern rounds the decimal value.
        RegulationCurve halfway = curveOf({}, 45.0);
        halfway.values[8] = 45.61;
        // The min of 45 is first at index 0 (0.5 s) and the max at index 8 (4.5 s), 4 s apart.
        QTest::newRow("rate rounds as the pattern does") << halfway << 50.0 << "45.61"
                                                         << "45"
                                                         << "4s"
                                                         << "0.31%" << 50.0;
        // With rated 0 the code uses 220 instead: 40 / 220 × 100 / 8 gives 2.27%.
        QTest::newRow("rated 0 becomes 220") << minFirst << 0.0 << "240"
                                             << "200"
                                             << "8s"
                                             << "2.27%" << 220.0;
    }
    // rated is passed so that regulationResult can replace it. ratedAfter checks the value left in
    // the variable.
    void extremesTimesAndRate() {
        QFETCH(RegulationCurve, curve);
        QFETCH(double, rated);
        QFETCH(QString, max);
        QFETCH(QString, min);
        QFETCH(QString, time);
        QFETCH(QString, rate);
        QFETCH(double, ratedAfter);
        platform::Workbook sheet;
        // One result fills both its own row and its copy row in the sheet.
        writeRegulationResult(sheet, regulationResult(curve, rated, RegulationKind::Voltage));
        QCOMPARE(rated, ratedAfter);
        // Each result and its copy two rows below.
        for (int row : {int(ResultRow), int(CopyRow)}) {
            QCOMPARE(sheet.text(row, MaxColumn), max);
            QCOMPARE(sheet.text(row, MinColumn), min);
            QCOMPARE(sheet.text(row, TimeColumn), time);
        }
        QCOMPARE(sheet.text(RateRow, RateColumn), rate);
        QCOMPARE(sheet.text(RateCopyRow, RateColumn), rate);
    }

    // Stored values the graph cannot hold read as 0, as a stored wave's do.
    void storedCurveBeyondSingleReadsAsZero() {
        // Each kind reads only its own store column, so the same three cells are tested in the
        // voltage column and the frequency column.
        for (RegulationKind kind : {RegulationKind::Voltage, RegulationKind::Frequency}) {
            platform::Workbook store;
            const int column = regulationTraits(kind).storeColumn;
            // 1e39 and -1e39 are beyond the float range and must read as 0. 3.4e38 is just inside
            // that range and must be kept.
            store.setTextSRC(1, 1, column, QStringLiteral("1e39"));
            store.setTextSRC(1, 2, column, QStringLiteral("-1e39"));
            store.setTextSRC(1, 3, column, QStringLiteral("3.4e38"));
            const RegulationCurve c = loadRegulationCurve(store, kind);
            QCOMPARE(c.values[0], 0.0);
            QCOMPARE(c.values[1], 0.0);
            QCOMPARE(c.values[2], 3.4e38);
        }
    }

    // With rated 0 the frequency kind uses 50. Min 49 is at 0.5 s and max 51 at 1 s, so the rate
    // is 2 / 50 × 100 / 0.5, which is 8.
    void frequencyRatedZeroBecomes50() {
        RegulationCurve c = curveOf({49, 51}, 50);
        double rated = 0;
        const RegulationResult r = regulationResult(c, rated, RegulationKind::Frequency);
        QCOMPARE(rated, 50.0);
        QCOMPARE(r.rate, 2.0 / 50 * 100 / 0.5);
    }

    // Voltage starts at 0x00FD plus 0x200 per phase, and frequency sits 0x100 above voltage for
    // the same phase.
    void startAddressesPerPhase_data() {
        QTest::addColumn<int>("phase");
        QTest::addColumn<int>("voltage");
        QTest::addColumn<int>("frequency");
        QTest::newRow("A") << 0 << 0x00FD << 0x01FD;
        QTest::newRow("B") << 1 << 0x02FD << 0x03FD;
        QTest::newRow("C") << 2 << 0x04FD << 0x05FD;
    }
    void startAddressesPerPhase() {
        QFETCH(int, phase);
        QFETCH(int, voltage);
        QFETCH(int, frequency);
        QCOMPARE(int(regulationTraits(RegulationKind::Voltage).startAddress(phase)), voltage);
        QCOMPARE(int(regulationTraits(RegulationKind::Frequency).startAddress(phase)), frequency);
    }

    // The data store column round-trips; empty and bad cells read as 0.
    void storeColumnRoundTrip() {
        // Store cells are addressed as (1, row, column), and row k+1 holds value index k.
        // Frequency uses column 11 and voltage uses column 10.
        platform::Workbook store;
        RegulationCurve c = curveOf({220.5, 0.1, 6553.5}, 219.25);
        storeRegulationCurve(store, RegulationKind::Frequency, c);
        QCOMPARE(store.textSRC(1, 1, 11), QStringLiteral("220.5"));
        QCOMPARE(store.textSRC(1, 200, 11), QStringLiteral("219.25"));
        QVERIFY(store.textSRC(1, 1, 10).isEmpty()); // the voltage column is untouched
        QCOMPARE(loadRegulationCurve(store, RegulationKind::Frequency).values, c.values);
        // A cell that is not a number reads as 0, and so does the empty row 1 of the voltage
        // column.
        store.setTextSRC(1, 2, 10, QStringLiteral("abc"));
        const RegulationCurve v = loadRegulationCurve(store, RegulationKind::Voltage);
        QCOMPARE(v.values[0], 0.0);
        QCOMPARE(v.values[1], 0.0);
        // The time label for point n is n × 0.5 s, with no trailing ".0" on whole seconds.
        QCOMPARE(regulationTimeLabel(1), QStringLiteral("0.5"));
        QCOMPARE(regulationTimeLabel(2), QStringLiteral("1"));
        QCOMPARE(regulationTimeLabel(200), QStringLiteral("100"));
    }
};

// No widgets are needed, so the test runs without a GUI application.
QTEST_GUILESS_MAIN(TestRegulationRecord)
#include "test_regulation_record.moc"
