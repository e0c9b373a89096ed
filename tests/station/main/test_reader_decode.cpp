// The readers' decode steps without a window: the cells a reply gives, replies
// that are well framed but carry a value that cannot be shown, and that such a
// reply leaves every cell as it was with the bad-reply texts.
#include "reader_test_host.h"

#include "station/link/frames.h"
#include "station/main/reader_adjust.h"
#include "station/main/reader_curves.h"
#include "station/main/reader_fluct.h"
#include "station/main/reader_harmonics.h"
#include "station/main/reader_modulation.h"
#include "station/main/reader_static.h"
#include "support/error_of.h"

#include <QtTest>

#include <limits>

using namespace station;
namespace fr = station::frames;

namespace {

// These are values a float can hold but a cell cannot show; each decode step must refuse them.
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInf = std::numeric_limits<float>::infinity();

// Each value is stored at its StaticValue ordinal. The running time of 3725 s is 1 h 2 min 5 s,
// which staticCells expects as running:01h02m05s.
fr::StaticReply staticReply() {
    fr::StaticReply r;
    const std::pair<fr::StaticValue, float> values[] = {
        {fr::StaticValue::VoltageA, 231.44f},
        {fr::StaticValue::VoltageB, 230.06f},
        {fr::StaticValue::VoltageC, 229.96f},
        {fr::StaticValue::CurrentA, 2.f},
        {fr::StaticValue::CurrentB, 2.5f},
        {fr::StaticValue::CurrentC, 0.5f},
        {fr::StaticValue::PowerOnePhase, 1500.f},
        {fr::StaticValue::PowerThreePhase, 150000.f},
        {fr::StaticValue::PowerFactorOnePhase, 0.9f},
        {fr::StaticValue::PowerFactorThreePhase, 0.8f},
        {fr::StaticValue::FrequencyOnePhase, 49.98f},
        {fr::StaticValue::FrequencyThreePhase, 50.02f},
        {fr::StaticValue::RunningTime, 3725.f},
    };
    for (const auto& [ordinal, v] : values)
        r.values[std::size_t(ordinal)] = v;
    return r;
}

// Every sample is 4000, the extreme 3400 and the recovery 1200 ms. With the arguments
// transientCells passes, these read as 400, 340.0V and 1.2s. The tolerance of 0.05 puts the lower
// band at 400·0.95 = 380.
fr::TransientReply transientReply() {
    fr::TransientReply r;
    r.samples.fill(4000);
    r.extreme = 3400;
    r.recoveryMs = 1200;
    r.tolerance = 0.05f;
    r.scale = 1.f;
    return r;
}

// Flattens cells to row,column=text strings in order, so a failed QCOMPARE shows which cell
// differs.
QStringList texts(const CellTexts& cells) {
    QStringList out;
    for (const CellText& c : cells)
        out << QStringLiteral("%1,%2=%3").arg(c.row).arg(c.column).arg(c.text);
    return out;
}

} // namespace

class TestReaderDecode : public QObject {
    Q_OBJECT

  private slots:
    // Three-phase mode gives nine cells across rows 1 to 3, and powers appear in thousands: 150000
    // as 150.0 and 1500 as 1.50.
    void staticCells() {
        const QByteArray reply = fr::encodeStatic(staticReply(), 1);
        const StaticCells three = decodeStaticCells(reply, true);
        QCOMPARE(texts(three.cells),
                 (QStringList{"1,2=231.4", "1,4=230.1", "1,6=230.0", "2,2=2.000", "2,4=2.50", "2,6=0.500",
                              "3,2=150.0", "3,4=0.800", "3,6=50.02"}));
        QCOMPARE(three.runningTime, QStringLiteral("running:01h02m05s"));
        // One phase: power, power factor and frequency from their own ordinals, no B and C cells.
        const StaticCells one = decodeStaticCells(reply, false);
        QCOMPARE(texts(one.cells),
                 (QStringList{"1,2=231.4", "2,2=2.000", "3,2=1.50", "3,4=0.900", "3,6=49.98"}));
    }

    // Fluctuation values land in rows 5 and 6 and adjusting values in rows 8 to 11. The adjusting
    // reply's first field, 2, becomes the C phase text at row 8, column 6.
    void fourValueCells() {
        const QByteArray fluct =
            fr::encodeFourValues({0, {231.456f, 228.f, 50.123f, 49.9f}}, 1, fr::Command::FluctuationData);
        QCOMPARE(texts(decodeFluctuationCells(fluct)),
                 (QStringList{"5,2=231.46", "6,2=228.0", "5,4=50.12", "6,4=49.90"}));
        const QByteArray adjust =
            fr::encodeFourValues({2, {231.46f, 228.5f, 51.2f, 48.75f}}, 1, fr::Command::AdjustingData);
        const AdjustingCells a = decodeAdjustingCells(adjust);
        QCOMPARE(texts(a.values), (QStringList{"8,2=231.46", "9,2=228.5", "10,2=51.20", "11,2=48.75"}));
        QCOMPARE(a.phase, (CellText{8, 6, QStringLiteral("C phase")}));
    }

    // The first and the 205th value both show 400, and peak carries the same 400 as a number.
    void transientCells() {
        const QByteArray reply = fr::encodeTransient(transientReply(), 1, fr::Command::IncreaseVoltageCurve);
        const TransientCells c = decodeTransientCells(reply, 400.f, 10, 1.f, 1);
        QCOMPARE(c.phase, QStringLiteral("A phase"));
        QCOMPARE(c.extreme, QStringLiteral("340.0V"));
        QCOMPARE(c.recovery, QStringLiteral("1.2s"));
        QCOMPARE(c.values[0], QStringLiteral("400"));
        QCOMPARE(c.values[204], QStringLiteral("400"));
        QCOMPARE(c.peak, 400.0);
        QCOMPARE(c.band.lower, QStringLiteral("380"));
    }

    // Well framed replies with a value that cannot be shown: the decode step fails
    // before anything is written.
    void unreadableValues_data() {
        QTest::addColumn<QString>("reader");
        QTest::addColumn<int>("field"); // ordinal or value index
        QTest::addColumn<float>("value");
        // Each bad value is tried in every field below. field indexes StaticReply::values or
        // FourValueReply::values and is not used by the transient rows, which pick tolerance or
        // scale by name.
        const std::pair<const char*, float> bad[] = {{"NaN", kNaN}, {"inf", kInf}, {"-inf", -kInf}};
        for (const auto& [name, v] : bad) {
            QTest::addRow("static voltage A %s", name) << "static" << 0 << v;
            QTest::addRow("static frequency %s", name) << "static" << 27 << v;
            QTest::addRow("static running time %s", name) << "static" << 33 << v;
            QTest::addRow("fluctuation F min %s", name) << "fluctuation" << 3 << v;
            QTest::addRow("adjusting U up %s", name) << "adjusting" << 0 << v;
            QTest::addRow("transient tolerance %s", name) << "transient tolerance" << 0 << v;
            QTest::addRow("transient scale %s", name) << "transient scale" << 0 << v;
        }
        // A running time beyond the 32-bit range of whole seconds.
        QTest::newRow("static running time 1e30") << "static" << 33 << 1e30f;
    }
    // Each case corrupts one field of an otherwise good reply and encodes it in a valid frame. The
    // decode step must then report error 6.
    void unreadableValues() {
        QFETCH(QString, reader);
        QFETCH(int, field);
        QFETCH(float, value);
        int error = 0;
        if (reader == "static") {
            fr::StaticReply r = staticReply();
            r.values[std::size_t(field)] = value;
            error = errorOf([&] { decodeStaticCells(fr::encodeStatic(r, 1), true); });
        } else if (reader == "fluctuation" || reader == "adjusting") {
            fr::FourValueReply r{0, {231.f, 228.f, 50.f, 49.f}};
            r.values[std::size_t(field)] = value;
            error =
                reader == "fluctuation"
                    ? errorOf([&] {
                          decodeFluctuationCells(fr::encodeFourValues(r, 1, fr::Command::FluctuationData));
                      })
                    : errorOf([&] {
                          decodeAdjustingCells(fr::encodeFourValues(r, 1, fr::Command::AdjustingData));
                      });
        } else {
            fr::TransientReply r = transientReply();
            (reader == "transient tolerance" ? r.tolerance : r.scale) = value;
            const QByteArray reply = fr::encodeTransient(r, 1, fr::Command::IncreaseVoltageCurve);
            error = errorOf([&] { decodeTransientCells(reply, 400.f, 10, 1.f, 1); });
            // The frequency curves ignore the scale but still read it.
            QCOMPARE(errorOf([&] { decodeTransientCells(reply, 50.f, 100, 1.f, 2); }), 6);
        }
        QCOMPARE(error, 6);
    }

    // Three ways the modulation result is undefined: a zero scale, every sample at 2051, and a PT
    // ratio of 0. Each must fail with a nonzero error. The good block afterwards, all 300 except
    // one 100, gives 300.00, 100.00 and 100.00 in row 13.
    void undefinedModulation_data() {
        QTest::addColumn<int>("scale10000");
        QTest::addColumn<int>("sample");
        QTest::addColumn<double>("pt");
        QTest::newRow("scale 0") << 0 << 300 << 1.0;
        QTest::newRow("all above 2050") << 10000 << 2051 << 1.0;
        QTest::newRow("PT ratio 0") << 10000 << 300 << 0.0;
    }
    void undefinedModulation() {
        QFETCH(int, scale10000);
        QFETCH(int, sample);
        QFETCH(double, pt);
        fr::WaveBlock b;
        b.scale10000 = quint16(scale10000);
        b.values.fill(qint16(sample));
        QVERIFY(errorOf([&] { decodeModulationCells(fr::encodeWaveBlock(b, 1), pt); }) != 0);
        b.scale10000 = 10000;
        b.values.fill(300);
        b.values[7] = 100;
        QCOMPARE(texts(decodeModulationCells(fr::encodeWaveBlock(b, 1), 1.0)),
                 (QStringList{"13,2=300.00", "13,4=100.00", "13,6=100.00"}));
    }

    // A reply that does not decode is a bad reply for every reader: no cell, no
    // running time, no curve written; ",Failed!" in panel 5 and the pop-up, never
    // "please wait!"; no message box; the port closed.
    void unreadableReplyWritesNothing_data() {
        // Each reply is well framed but undecodable: a static reply with an infinite running time,
        // four-value replies ending in NaN or infinity, a transient reply with a NaN scale, and a
        // harmonic reply that is too short.
        QTest::addColumn<QString>("reader");
        QTest::addColumn<QByteArray>("reply");
        fr::StaticReply st = staticReply();
        st.values[std::size_t(fr::StaticValue::RunningTime)] = kInf;
        QTest::newRow("static") << "static" << fr::encodeStatic(st, 1);
        QTest::newRow("fluctuation") << "fluctuation"
                                     << fr::encodeFourValues({0, {231.f, 228.f, 50.f, kNaN}}, 1,
                                                             fr::Command::FluctuationData);
        QTest::newRow("adjusting") << "adjusting"
                                   << fr::encodeFourValues({0, {231.f, 228.f, 50.f, kInf}}, 1,
                                                           fr::Command::AdjustingData);
        fr::TransientReply tr = transientReply();
        tr.scale = kNaN;
        QTest::newRow("transient") << "transient"
                                   << fr::encodeTransient(tr, 1, fr::Command::IncreaseVoltageCurve);
        // A harmonic reply can only fail by its length: a good sum over too few bytes.
        QTest::newRow("harmonic") << "harmonic" << fr::finishReply(fr::emptyReply(300, 1, 0x71));
    }
    // Every cell a reader could write is first filled with old, so any write shows up as a
    // difference between the two snapshots.
    void unreadableReplyWritesNothing() {
        QFETCH(QString, reader);
        QFETCH(QByteArray, reply);
        testing_support::TestReaderHost host;
        host.stationState.rated_u = 230;
        host.stationState.rated_f = 50;
        constexpr int sheet = 5;
        // Writes old into rows 1 to rows and columns 1 to columns of sheet s in book b.
        auto fill = [](platform::Workbook& b, int s, int rows, int columns) {
            for (int r = 1; r <= rows; ++r)
                for (int c = 1; c <= columns; ++c)
                    b.setTextSRC(s, r, c, QStringLiteral("old"));
        };
        // Book 3 sheet 5 gets 14 rows by 6 columns, books 0 and 1 get 24 by 8 on sheets 1, 7 and
        // 8, and book 2 sheet 1 gets 211 by 8.
        fill(host.books[3], sheet, 14, 6);
        for (int i : {0, 1})
            for (int s : {1, 7, 8})
                fill(host.books[std::size_t(i)], s, 24, 8);
        fill(host.books[2], 1, 211, 8);
        // Reads rows 1 to 211 and columns 1 to 8 of every sheet in every book, which covers all
        // the filled ranges above.
        auto snapshot = [&] {
            QStringList all;
            for (auto& b : host.books)
                for (int s = 1; s <= b.sheetCount(); ++s)
                    for (int r = 1; r <= 211; ++r)
                        for (int c = 1; c <= 8; ++c)
                            all << b.textSRC(s, r, c);
            return all;
        };
        host.books[0].setSheet(1);
        host.books[1].setSheet(1);
        const QStringList before = snapshot();
        // A known running time lets the test tell that the static reader left it untouched.
        host.runningTime = QStringLiteral("Running:00h00m00s");
        host.answerWith(reply);

        bool ok = true;
        if (reader == "static") ok = jt_data(host, sheet);
        if (reader == "fluctuation") bd_data(host, sheet);
        if (reader == "adjusting") zd_data(host, sheet);
        if (reader == "transient")
            ok = qxjx_data(host, QStringLiteral("sudden increase voltage"), 0x64, 400.f, 10);
        if (reader == "harmonic") ok = qxxb_data(host, QStringLiteral("  harmonic"), 0x71);

        // bd_data and zd_data are called without using a result, so only the other three readers
        // are checked for returning false.
        QVERIFY(reader == "fluctuation" || reader == "adjusting" || !ok);
        QCOMPARE(snapshot(), before);
        QCOMPARE(host.runningTime, QStringLiteral("Running:00h00m00s"));
        // curve_scale must keep 1.0, so the transient reader did not store the NaN scale.
        QCOMPARE(host.stationState.curve_scale, 1.0f);
        QVERIFY2(host.status.endsWith(QStringLiteral(":,Failed!")), qPrintable(host.status));
        QCOMPARE(host.popupMessage, host.status);
        QVERIFY(host.okEnabled);
        QVERIFY(host.autoClose);
        QCOMPARE(host.errors, QStringList{});
        // The port must be closed and Timer1 stopped, and the fake must hold exactly one frame.
        QVERIFY(!host.link.MSComm1().portOpen());
        QVERIFY(!host.link.Timer1().isEnabled());
        QCOMPARE(host.fake->frames.size(), 1);
    }
};

QTEST_MAIN(TestReaderDecode)
#include "test_reader_decode.moc"
