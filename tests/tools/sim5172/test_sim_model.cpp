/*
 * Checks the values the simulated generator puts in its replies, not just their shape: static
 * measurements, transient curves, harmonic samples, fluctuation and adjusting figures, parameters,
 * and block reads of modulation, wave and regulation records. Each test builds a GeneratorModel,
 * wraps it in an Instrument at address 1 and asks one request at a time through ask. Some tests
 * change model.config() between requests to show that later replies follow it. Floats are read by
 * byte offset, mostly 3 + 4 × ordinal after the three-byte header, and the default model traced
 * through is 400 V, 50 Hz and 200 kW at power factor 0.8.
 */
#include "tools/sim5172/instrument.h"

#include "tools/sim5172/decode.h"

#include <QtTest>

#include <cmath>
#include <numbers>

using namespace simtest;

namespace {

// Sends one frame at time 0 and returns the first reply's bytes, or an empty array when the
// instrument stays silent; running passes through as the running-time argument.
QByteArray ask(sim::Instrument& instrument, const QByteArray& frame, double running = 0) {
    const auto out = instrument.receive(frame, 0, running);
    return out.empty() ? QByteArray() : out.front().bytes;
}

// Magnitude of harmonic h of 128 samples taken as one period.
double harmonic(const std::vector<int>& x, int h) {
    // Discrete Fourier sum at bin h: with the 128 samples spanning one period, bin h is the h-th
    // harmonic, and the ratio of two bins gives content independent of amplitude. x must hold at
    // least 128 values.
    double re = 0, im = 0;
    for (int t = 0; t < 128; ++t) {
        re += x[t] * std::cos(2 * std::numbers::pi * h * t / 128);
        im -= x[t] * std::sin(2 * std::numbers::pi * h * t / 128);
    }
    return std::hypot(re, im);
}

} // namespace

class TestSimModel : public QObject {
    Q_OBJECT

  private slots:
    void staticBlockThreePhase();
    void staticBlockOnePhaseUsesThePhaseAOrdinals();
    void staticBlockFollowsLoadAndRunningTime();
    void shortStaticBlockTakesTheStaticValues();
    void transientCurves_data();
    void transientCurves();
    void harmonicBlockCarriesTheChosenContent();
    void fluctuationAdjustingAndParametersAreCoherent();
    void modulationBlockGivesTheModelsModulation();
    void recordModelCommandReachesParametersAndWaveRecord();
    void regulationBlockSweepsBetweenTheAdjustingValues();
    void sameSeedSameAnswers();
};

void TestSimModel::staticBlockThreePhase() {
    sim::GeneratorModel model;
    sim::Instrument instrument(model, 1);
    const QByteArray r = ask(instrument, request(1, 0x99));
    QCOMPARE(r.size(), 216);
    // Floats start after 0xAA, address and command, so ordinal k sits at byte 3 + 4k.
    auto v = [&](int k) { return double(single(r, 3 + 4 * k)); };
    for (int k = 0; k < 3; ++k)
        QVERIFY2(std::abs(v(k) - 400) < 1, qPrintable(QString::number(v(k))));
    // 200000 W / 0.8 / 3 / 400 V ≈ 208.3 A per phase.
    const double i = 200000.0 / 0.8 / 3 / 400; // rated current per phase
    for (int k = 4; k < 7; ++k)
        QVERIFY(std::abs(v(k) - i) < 0.5);
    QVERIFY(std::abs(v(11) - 200000) < 1000); // total active power in W
    QVERIFY(std::abs(v(23) - 0.8) < 1e-3);
    QVERIFY(std::abs(v(27) - 50) < 0.05);
    // The line voltage is 400 V × √3 ≈ 692.8 V.
    QVERIFY(std::abs(v(28) - 400 * std::sqrt(3.0)) < 2); // line voltage
}

void TestSimModel::staticBlockOnePhaseUsesThePhaseAOrdinals() {
    sim::ModelConfig config;
    config.phases = 1;
    sim::GeneratorModel model(config);
    sim::Instrument instrument(model, 1);
    const QByteArray r = ask(instrument, request(1, 0x99));
    auto v = [&](int k) { return double(single(r, 3 + 4 * k)); };
    QVERIFY(std::abs(v(0) - 400) < 1);
    QCOMPARE(v(1), 0.0);
    QCOMPARE(v(2), 0.0);
    // One phase carries the whole power: 200000 / 0.8 / 400 = 625 A.
    QVERIFY(std::abs(v(4) - 200000.0 / 0.8 / 400) < 2);
    QVERIFY(std::abs(v(8) - 200000) < 1000);
    QCOMPARE(v(8), v(11)); // the total is the one phase
    // In one-phase mode, power factor and frequency move from ordinals 23 and 27 to 20 and 24.
    QVERIFY(std::abs(v(20) - 0.8) < 1e-3);
    QVERIFY(std::abs(v(24) - 50) < 0.05);
}

void TestSimModel::staticBlockFollowsLoadAndRunningTime() {
    sim::ModelConfig config;
    config.loadPercent = 0;
    sim::GeneratorModel model(config);
    sim::Instrument instrument(model, 1);
    // At zero load no current flows and no power is drawn; 3725 goes in as the running argument
    // and comes back as ordinal 33.
    QByteArray r = ask(instrument, request(1, 0x99), 3725);
    QCOMPARE(double(single(r, 3 + 4 * 4)), 0.0);
    QCOMPARE(double(single(r, 3 + 4 * 11)), 0.0);
    QCOMPARE(double(single(r, 3 + 4 * 33)), 3725.0);
    // config() hands back the model's own settings, so raising the load to 50 % between requests
    // halves the power to about 100 kW in the next reply.
    model.config().loadPercent = 50;
    r = ask(instrument, request(1, 0x99));
    QVERIFY(std::abs(single(r, 3 + 4 * 11) - 100000) < 500);
}

// The factory record's block: voltages, currents, total power, power factor and
// frequency of the static block, with the one-phase ordinals in one-phase mode.
void TestSimModel::shortStaticBlockTakesTheStaticValues() {
    for (int phases : {3, 1}) {
        sim::ModelConfig config;
        config.phases = phases;
        // Noise is off, so two separate requests yield identical values and exact equality holds.
        config.noise = 0;
        sim::GeneratorModel model(config);
        sim::Instrument instrument(model, 1);
        const QByteArray full = ask(instrument, request(1, 0x99));
        const QByteArray part = ask(instrument, request(1, 0x34));
        QCOMPARE(part.size(), 44);
        auto fullAt = [&](int k) { return single(full, 3 + 4 * k); };
        auto partAt = [&](int k) { return single(part, 3 + 4 * k); };
        // The ordinals of power factor and frequency in the full block depend on the phase count.
        const int pf = phases == 3 ? 23 : 20, f = phases == 3 ? 27 : 24;
        // Each pair maps a float of the 44-byte block to its static ordinal: three voltages, three
        // currents at ordinals 4 to 6, total power, power factor, frequency, and ordinal 3 last.
        const std::pair<int, int> same[] = {{0, 0}, {1, 1},  {2, 2},  {3, 4}, {4, 5},
                                            {5, 6}, {6, 11}, {7, pf}, {8, f}, {9, 3}};
        for (const auto& [k, ordinal] : same)
            QVERIFY2(partAt(k) == fullAt(ordinal),
                     qPrintable(QString("phases %1 float %2").arg(phases).arg(k)));
        // The frequency float is also checked against the rated 50 Hz, not only against its copy.
        QVERIFY(std::abs(partAt(8) - 50) < 0.05);
    }
}

void TestSimModel::transientCurves_data() {
    // Expected decoded extreme (counts / divisor x scale) and recovery for the default
    // model at 100 % load: 15 % dip, 12 % rise, 4 % and 3.5 % frequency swings.
    QTest::addColumn<int>("command");
    // Worked extremes: 400 × 0.85 = 340 and 400 × 1.12 = 448 for voltage, and 50 × 0.96 = 48 and
    // 50 × 1.035 = 51.75 for frequency. A rated value of 0 marks the current rows, which get no
    // band check.
    QTest::addColumn<int>("divisor");
    QTest::addColumn<double>("extreme");
    QTest::addColumn<int>("recoveryMs");
    QTest::addColumn<double>("rated");
    // The current rows use the rated 208.3 A per phase, and 10 % above it for the increase.
    const double i = 200000.0 / 0.8 / 3 / 400;
    QTest::newRow("increase voltage") << 0x64 << 10 << 340.0 << 1200 << 400.0;
    QTest::newRow("increase frequency") << 0x65 << 100 << 48.0 << 2500 << 50.0;
    QTest::newRow("increase current") << 0x66 << 1000 << i * 1.1 << 0 << 0.0;
    QTest::newRow("decrease voltage") << 0x67 << 10 << 448.0 << 1200 << 400.0;
    QTest::newRow("decrease frequency") << 0x68 << 100 << 51.75 << 2500 << 50.0;
    QTest::newRow("decrease current") << 0x69 << 1000 << i << 0 << 0.0;
}

void TestSimModel::transientCurves() {
    QFETCH(int, command);
    QFETCH(int, divisor);
    QFETCH(double, extreme);
    QFETCH(int, recoveryMs);
    QFETCH(double, rated);
    sim::GeneratorModel model;
    sim::Instrument instrument(model, 1);
    const QByteArray r = ask(instrument, request(1, command));
    QCOMPARE(r.size(), 417);
    QCOMPARE(byteAt(r, 3), 0); // basic phase A
    // Frequency rows carry no scale; voltage and current rows have a float scale at byte 412 that
    // multiplies the divided counts.
    const double scale = divisor == 100 ? 1.0 : single(r, 412);
    auto decode = [&](int counts) { return counts / double(divisor) * scale; };
    // The extreme is a 16-bit count at byte 410, checked to within 0.2 %; the recovery time in
    // milliseconds sits at byte 408.
    QVERIFY2(std::abs(decode(u16(r, 410)) - extreme) < extreme * 0.002,
             qPrintable(QString::number(decode(u16(r, 410)))));
    QCOMPARE(u16(r, 408), recoveryMs);
    if (rated > 0) {
        // Before the recovery time the curve lies outside the band at least once; from
        // one sample after it, it stays inside.
        const double tol = single(r, 4);
        QVERIFY(tol > 0);
        // The event is at sample index 15 and samples are 60 ms apart. So 1200 ms recovers at 15 +
        // 20 = 35, and 2500 ms at 15 + ceil(41.7) = 57.
        const int event = 15, recovered = event + int(std::ceil(recoveryMs / 60.0));
        bool outside = false;
        for (int s = 1; s <= 200; ++s) {
            // Sample s is the 16-bit count at byte 2s + 6, so the 200 samples fill bytes 8 to 407,
            // just before the recovery field.
            const double v = decode(u16(r, 2 * s + 6));
            // Index s − 1 runs from 0 to 199; the two indices at and just after recovery are left
            // unchecked as a margin.
            if (s - 1 < recovered)
                outside = outside || std::abs(v - rated) > tol * rated;
            else if (s - 1 > recovered + 1)
                QVERIFY2(std::abs(v - rated) <= tol * rated,
                         qPrintable(QString("sample %1: %2").arg(s).arg(v)));
        }
        QVERIFY(outside);
    }
}

void TestSimModel::harmonicBlockCarriesTheChosenContent() {
    sim::GeneratorModel model;
    // Basic phase 2 is echoed at byte 3 of the harmonic reply.
    model.config().basicPhase = 2;
    sim::Instrument instrument(model, 1);
    const QByteArray r = ask(instrument, request(1, 0x71));
    QCOMPARE(byteAt(r, 3), 2);
    std::vector<int> u(128), c(128);
    // 128 signed voltage samples start at byte 4, and 128 current samples follow at byte 260 (4 +
    // 256).
    for (int k = 0; k < 128; ++k) {
        u[k] = i16(r, 4 + 2 * k);
        c[k] = i16(r, 260 + 2 * k);
    }
    QVERIFY(*std::min_element(u.begin(), u.end()) < 0); // signed samples on the wire
    const double u1 = harmonic(u, 1), c1 = harmonic(c, 1);
    // Default content, as a percent of the fundamental: voltage has a 5 % third, a 3 % fifth and
    // no seventh; current has a 2 % third and a 1 % fifth.
    QVERIFY(std::abs(harmonic(u, 3) / u1 * 100 - 5) < 0.05);
    QVERIFY(std::abs(harmonic(u, 5) / u1 * 100 - 3) < 0.05);
    QVERIFY(harmonic(u, 7) / u1 * 100 < 0.05);
    QVERIFY(std::abs(harmonic(c, 3) / c1 * 100 - 2) < 0.05);
    QVERIFY(std::abs(harmonic(c, 5) / c1 * 100 - 1) < 0.05);

    // Replacing the voltage list with a lone 4 % seventh takes effect on the next request and
    // removes the third.
    model.config().voltageHarmonics = {{7, 4.0}};
    const QByteArray r2 = ask(instrument, request(1, 0x71));
    for (int k = 0; k < 128; ++k)
        u[k] = i16(r2, 4 + 2 * k);
    QVERIFY(std::abs(harmonic(u, 7) / harmonic(u, 1) * 100 - 4) < 0.05);
    QVERIFY(harmonic(u, 3) / harmonic(u, 1) * 100 < 0.05);
}

void TestSimModel::fluctuationAdjustingAndParametersAreCoherent() {
    sim::GeneratorModel model;
    model.config().basicPhase = 1;
    sim::Instrument instrument(model, 1);
    // The fluctuation reply has the phase at byte 3, voltage maximum and minimum at bytes 4 and 8,
    // and frequency maximum and minimum at 12 and 16.
    const QByteArray f = ask(instrument, request(1, 0x61));
    const double umax = single(f, 4), umin = single(f, 8), fmax = single(f, 12), fmin = single(f, 16);
    QVERIFY(umax > 400 && umin < 400 && fmax > 50 && fmin < 50);
    // Voltage fluctuation is half the span over rated, but frequency fluctuation is the whole span
    // over rated. Both come to 0.4 %: a 3.2 V voltage span and a 0.2 Hz frequency span.
    QVERIFY(std::abs((umax - umin) / 2 / 400 * 100 - 0.4) < 0.02);
    QVERIFY(std::abs((fmax - fmin) / 50 * 100 - 0.4) < 0.02);

    // The adjusting limits are +6 % and −7 % of 400 V (424 and 372) and +4 % and −5 % of 50 Hz (52
    // and 47.5); the regulation sweep finds the same bounds.
    const QByteArray a = ask(instrument, request(1, 0x74));
    QCOMPARE(byteAt(a, 3), 1);
    QVERIFY(std::abs((single(a, 4) - 400) / 400 * 100 - 6) < 0.05);
    QVERIFY(std::abs((400 - single(a, 8)) / 400 * 100 - 7) < 0.05);
    QVERIFY(std::abs((single(a, 12) - 50) / 50 * 100 - 4) < 0.05);
    QVERIFY(std::abs((50 - single(a, 16)) / 50 * 100 - 5) < 0.05);

    // The parameter reply has no phase byte, so its floats start at 3 and its record model, basic
    // phase and line bytes sit at 31 to 33.
    const QByteArray p = ask(instrument, request(1, 0x4A));
    QCOMPARE(single(p, 3), 1.0f);   // PT
    QCOMPARE(single(p, 7), 40.0f);  // CT
    QCOMPARE(single(p, 11), 0.05f); // voltage deviation range
    QCOMPARE(single(p, 15), 0.02f);
    QCOMPARE(single(p, 19), 400.0f);
    QCOMPARE(single(p, 23), 50.0f);
    QCOMPARE(byteAt(p, 31), 0); // record model P-P
    QCOMPARE(byteAt(p, 32), 1); // basic phase
    QCOMPARE(byteAt(p, 33), 2); // line 3 phases 4 wires
    // The transient tolerance is the deviation range the parameters report.
    QCOMPARE(single(ask(instrument, request(1, 0x64)), 4), single(p, 11));
    QCOMPARE(single(ask(instrument, request(1, 0x65)), 4), single(p, 15));
}

void TestSimModel::modulationBlockGivesTheModelsModulation() {
    sim::GeneratorModel model;
    // The PT ratio of 2 is read back from the parameters and applied to the raw modulation counts.
    model.config().ptRatio = 2.0;
    sim::Instrument instrument(model, 1);
    const double pt = single(ask(instrument, request(1, 0x4A)), 3);
    const QByteArray b = ask(instrument, blockRequest(1, 0x0710, 436));
    QCOMPARE(b.size(), 436);
    // Reduce the block the way the station's modulation reading does.
    const double scale = u16(b, 5) / 10000.0;
    int hi = 0, lo = 2050;
    for (int k = 0; k < 200; ++k) {
        int v = i16(b, 35 + 2 * k);
        if (v <= 0) continue;
        if (v > 2050) v = 0;
        hi = std::max(hi, v);
        lo = std::min(lo, v);
    }
    // Expected envelope: 404 and 396 V, so modulation = 2 × (404 − 396) / (404 + 396) × 100 = 2 %.
    const double umax = hi * scale * pt, umin = lo * scale * pt;
    QVERIFY2(std::abs(umax - 404) < 1.5 && std::abs(umin - 396) < 1.5,
             qPrintable(QString("%1 %2").arg(umax).arg(umin)));
    QVERIFY(std::abs(2 * (umax - umin) / (umax + umin) * 100 - 2.0) < 0.3);
    // The short read is the head of the whole record.
    const QByteArray whole = ask(instrument, blockRequest(1, 0x0710, 60036));
    QCOMPARE(whole.left(435).mid(35), b.left(435).mid(35));
    QCOMPARE(i16(whole, 11), i16(b, 11)); // MAX of the record
    QVERIFY(i16(whole, 11) >= hi);
}

void TestSimModel::recordModelCommandReachesParametersAndWaveRecord() {
    sim::GeneratorModel model;
    sim::Instrument instrument(model, 1);
    // The parameterless 0x56 gets a bare four-byte reply and sets record model 3, which the
    // parameters report at byte 31 and the wave record at byte 4.
    QCOMPARE(ask(instrument, request(1, 0x56)).size(), 4); // "4000"
    QCOMPARE(byteAt(ask(instrument, request(1, 0x4A)), 31), 3);
    const QByteArray w = ask(instrument, blockRequest(1, 0x0710, 60036));
    QCOMPARE(byteAt(w, 4), 3);
    // A waveform now, not an envelope: it swings through zero.
    QVERIFY(i16(w, 13) < 0 && i16(w, 11) > 0);
    // Maximum and minimum nearly mirror each other: their sum stays under a tenth of the maximum.
    QVERIFY(std::abs(i16(w, 11) + i16(w, 13)) < i16(w, 11) / 10);
}

void TestSimModel::regulationBlockSweepsBetweenTheAdjustingValues() {
    sim::GeneratorModel model;
    // Noise is off so the sweep reaches the adjusting values exactly.
    model.config().noise = 0;
    sim::Instrument instrument(model, 1);
    const QByteArray v = ask(instrument, blockRequest(1, 0x02FD, 436)); // voltage, phase B
    const QByteArray f = ask(instrument, blockRequest(1, 0x03FD, 436)); // frequency, phase B
    // Byte 3 is 1 for phase B, counting phase A as 0.
    QCOMPARE(byteAt(v, 3), 1);
    // Sweep value k is 16-bit at byte 33 + 2k, so k from 1 to 200 covers bytes 35 to 434.
    auto value = [](const QByteArray& b, int k) { return u16(b, 33 + 2 * k); };
    int vmin = 65535, vmax = 0, fmin = 65535, fmax = 0;
    for (int k = 1; k <= 200; ++k) {
        vmin = std::min(vmin, value(v, k));
        vmax = std::max(vmax, value(v, k));
        fmin = std::min(fmin, value(f, k));
        fmax = std::max(fmax, value(f, k));
    }
    QCOMPARE(vmin, 3720); // 400 V - 7 %, volts x 10
    QCOMPARE(vmax, 4240); // + 6 %
    QCOMPARE(fmin, 4750); // 50 Hz - 5 %, hertz x 100
    QCOMPARE(fmax, 5200); // + 4 %
}

void TestSimModel::sameSeedSameAnswers() {
    // Four requests of different kinds go in one chunk, so determinism covers several reply types
    // at once.
    const QByteArray frames = request(1, 0x99) + request(1, 0x64) + request(1, 0x71) + request(1, 0x61);
    auto run = [&](std::uint32_t seed) {
        sim::ModelConfig config;
        config.seed = seed;
        sim::GeneratorModel model(config);
        sim::Instrument instrument(model, 1);
        QByteArray all;
        for (const auto& o : instrument.receive(frames, 0, 1))
            all += o.bytes;
        return all;
    };
    // The same seed must give byte-identical replies, and another seed must change at least one
    // byte.
    QCOMPARE(run(7), run(7));
    QVERIFY(run(7) != run(8));
}

QTEST_GUILESS_MAIN(TestSimModel)
#include "test_sim_model.moc"
