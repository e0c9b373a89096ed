/*
 * Checks station::Harmonics against a direct double-precision DFT. fft_init fills the
 * bit-reversal, cosine and sine tables, and every test builds its Harmonics through initialised(),
 * so fft_harmonics always runs over filled tables. fft_harmonics reads 256 integers from fft_in:
 * the first 128 are the voltage channel and the next 128 the current channel. It writes 40
 * harmonic percentages and a THD for each channel. The tests pin exact table values, edge inputs
 * with no fundamental, agreement within 0.01 on random waveforms, and error 6 when the first stage
 * overflows.
 */
#include "station/main/harmonics.h"
#include "support/error_of.h"

#include <QRandomGenerator>
#include <QtTest>
#include <cmath>
#include <complex>
#include <limits>
#include <numbers>

using station::Harmonics;

namespace {

using Samples = std::array<double, 128>;

// Plain DFT in double precision, bins 0..40.
std::array<std::complex<double>, 41> dft(const Samples& x) {
    // Bin h is the sum over t of x[t]·e^(−2πiht/128), computed term by term with std::polar, so it
    // shares no table or rounding with the code under test.
    std::array<std::complex<double>, 41> out{};
    for (int h = 0; h <= 40; ++h)
        for (int t = 0; t < 128; ++t)
            out[h] += x[t] * std::polar(1.0, -2.0 * std::numbers::pi * h * t / 128.0);
    return out;
}

// Reference results in the same units as Harmonics: harm[n-1] holds harmonic n as a percentage of
// the fundamental, so harm[0] is 100 whenever bin 1 is nonzero.
struct Expected {
    std::array<double, 40> harm{};
    double thd = 0;
};

// THD is 100·sqrt(|X2|²+…+|X40|²)/|X1|; for example, bins of magnitude 100, 3 and 4 give harm 100,
// 3, 4 and THD 100·5/100 = 5.
Expected percentages(const Samples& x) {
    const auto X = dft(x);
    Expected e;
    double sum = 0;
    for (int h = 1; h <= 40; ++h) {
        e.harm[h - 1] = 100.0 * std::abs(X[h]) / std::abs(X[1]);
        if (h >= 2) sum += std::norm(X[h]);
    }
    e.thd = 100.0 * std::sqrt(sum) / std::abs(X[1]);
    return e;
}

// Every test starts from this, so the tables fft_harmonics depends on are filled before it runs.
Harmonics initialised() {
    Harmonics h;
    station::fft_init(h);
    return h;
}

// 100 followed by 39 zeros, or 100 in all 40 elements.
QList<float> unitSpectrum() {
    QList<float> v(40, 0.0f);
    v[0] = 100.0f;
    return v;
}
QList<float> flatSpectrum() {
    return QList<float>(40, 100.0f);
}

// QTEST compares against QList<float> data columns, so the output arrays are copied into lists
// first.
QList<float> asList(const std::array<float, 40>& a) {
    return QList<float>(a.begin(), a.end());
}

} // namespace

class TestHarmonics : public QObject {
    Q_OBJECT
  private slots:
    // Bit reversal works over 6 bits: 1 = 000001 becomes 100000 = 32, and 62 = 111110 becomes
    // 011111 = 31. The loop checks that the table is its own inverse. Table index k stands for the
    // angle kπ/64, so index 32 is π/2 and index 16 is π/4.
    void tables() {
        const Harmonics h = initialised();
        QCOMPARE(h.fft_bitrev[0], 0);
        QCOMPARE(h.fft_bitrev[1], 32);
        QCOMPARE(h.fft_bitrev[2], 16);
        QCOMPARE(h.fft_bitrev[3], 48);
        QCOMPARE(h.fft_bitrev[62], 31);
        QCOMPARE(h.fft_bitrev[63], 63);
        for (int i = 0; i < 64; ++i)
            QCOMPARE(h.fft_bitrev[h.fft_bitrev[i]], i);

        QCOMPARE(h.fft_cos[0], 1.0f);
        QCOMPARE(h.fft_sin[0], 0.0f);
        QCOMPARE(h.fft_cos[32], 0.0f); // exactly, not the single of cos(pi/2) in doubles
        QCOMPARE(h.fft_sin[32], 1.0f);
        QCOMPARE(h.fft_cos[16], float(std::sqrt(0.5)));
        QCOMPARE(h.fft_sin[16], float(std::sqrt(0.5)));
        QCOMPARE(h.fft_cos[48], -float(std::sqrt(0.5)));

        // sin(pi/64) one unit in the last place below the nearest single, in its four places
        const float nearest = float(std::sin(std::numbers::pi / 64.0));
        const float below = std::nextafter(nearest, 0.0f);
        QCOMPARE(below, 0.049067672f);
        QCOMPARE(h.fft_sin[1], below);
        // sin(63π/64) and cos(31π/64) both equal sin(π/64), and cos(33π/64) equals its negative.
        // The same value, one place below the nearest single, is therefore pinned at each
        // symmetric index, while index 2 holds the nearest single.
        QCOMPARE(h.fft_sin[63], below);
        QCOMPARE(h.fft_cos[31], below);
        QCOMPARE(h.fft_cos[33], -below);
        QCOMPARE(h.fft_sin[2], float(std::sin(2.0 * std::numbers::pi / 64.0)));
    }
    // fft_init overwrites the tables rather than adding to them, so calling it on an already
    // filled Harmonics leaves all three arrays unchanged.
    void initTwiceWritesTheSame() {
        Harmonics once = initialised();
        Harmonics twice = initialised();
        station::fft_init(twice);
        QVERIFY(once.fft_cos == twice.fft_cos && once.fft_sin == twice.fft_sin &&
                once.fft_bitrev == twice.fft_bitrev);
    }

    // An impulse has a flat spectrum, so each of the 40 harmonics is 100% and THD is 100·sqrt(39)
    // ≈ 624.5. A constant or all-zero channel has no fundamental and must report the unit spectrum
    // with THD 0.
    void edgeCases_data() {
        QTest::addColumn<int>("uLevel"); // every voltage sample
        QTest::addColumn<int>("iLevel"); // every current sample
        QTest::addColumn<int>("spike");  // fft_in index set to 1, -1 for none
        QTest::addColumn<QList<float>>("harmU");
        QTest::addColumn<float>("thdU");
        QTest::addColumn<QList<float>>("harmI");
        QTest::addColumn<float>("thdI");
        QTest::newRow("all zero") << 0 << 0 << -1 << unitSpectrum() << 0.0f << unitSpectrum() << 0.0f;
        QTest::newRow("constant channels")
            << 7 << -300 << -1 << unitSpectrum() << 0.0f << unitSpectrum() << 0.0f;
        // Spike 128 is the first current sample, so only harm_i turns flat while the constant
        // voltage channel keeps the unit spectrum.
        QTest::newRow("current impulse")
            << 5 << 0 << 128 << unitSpectrum() << 0.0f << flatSpectrum() << 624.5f;
        QTest::newRow("voltage impulse") << 0 << 0 << 0 << flatSpectrum() << 624.5f << unitSpectrum() << 0.0f;
    }
    void edgeCases() {
        QFETCH(int, uLevel);
        QFETCH(int, iLevel);
        QFETCH(int, spike);
        Harmonics h = initialised();
        h.harm_u.fill(-1.0f); // outputs of an earlier run must all be replaced
        h.harm_i.fill(-1.0f);
        h.thd_u = h.thd_i = -1.0f;
        for (int k = 0; k < 128; ++k) {
            h.fft_in[k] = uLevel;
            h.fft_in[128 + k] = iLevel;
        }
        if (spike >= 0) h.fft_in[spike] = 1;
        station::fft_harmonics(h);
        QTEST(asList(h.harm_u), "harmU");
        QTEST(h.thd_u, "thdU");
        QTEST(asList(h.harm_i), "harmI");
        QTEST(h.thd_i, "thdI");
    }

    // With bin 1 at zero, the expected outputs are unscaled. harm_u[0] is 100 and every other
    // entry is twice the raw bin magnitude. thd_u equals the plain sum of their squares, with no
    // square root and no percentage.
    void noFundamentalLeavesMagnitudesUnscaled() {
        // a pure second harmonic repeats every 64 samples, so bin 1 is exactly 0
        Harmonics h = initialised();
        Samples u{};
        for (int t = 0; t < 64; ++t) {
            // Samples are a cosine of amplitude 1000 at two cycles per 128, rounded and written
            // twice over 64 positions; the current channel is all zero.
            const int v = int(std::lround(1000.0 * std::cos(2.0 * std::numbers::pi * 2 * t / 128.0)));
            h.fft_in[t] = h.fft_in[t + 64] = v;
            u[t] = u[t + 64] = v;
            h.fft_in[128 + t] = h.fft_in[192 + t] = 0;
        }
        station::fft_harmonics(h);
        const auto X = dft(u);
        QCOMPARE(h.harm_u[0], 100.0f);
        double sum = 0;
        for (int n = 2; n <= 40; ++n) {
            // twice the bin's magnitude: the separation's factor 2 is not cancelled
            QVERIFY2(std::fabs(h.harm_u[n - 1] - 2.0 * std::abs(X[n])) < 1e-3 * (1.0 + 2.0 * std::abs(X[n])),
                     qPrintable(QString::number(n)));
            sum += 4.0 * std::norm(X[n]);
        }
        QVERIFY(h.harm_u[1] > 127000.0f); // about 2 x 64 x 1000, not a percentage
        // thd_u is compared with the sum of 4·|X[n]|² itself, within a relative 1e-5.
        QVERIFY(std::fabs(h.thd_u - sum) < 1e-5 * sum);
        QCOMPARE(asList(h.harm_i), unitSpectrum());
        QCOMPARE(h.thd_i, 0.0f);
    }

    void matchesPlainTransform_data() {
        QTest::addColumn<bool>("noiseOnly");
        QTest::newRow("generator waveforms") << false;
        QTest::newRow("noise") << true;
    }
    // Fixed seeds make each row repeatable. A generator waveform has a fundamental of 2000 to
    // 19999 counts. Each harmonic 2 to 40 gets up to 10% of it (one time in four) or up to 0.5%.
    // Noise of ±30 counts is added, and every sample is rounded and clamped to the signed 16-bit
    // range. The noise row draws every sample uniformly from that range instead.
    void matchesPlainTransform() {
        QFETCH(bool, noiseOnly);
        QRandomGenerator rng(noiseOnly ? 20240611u : 5172u);
        Harmonics h = initialised();
        for (int run = 0; run < 60; ++run) {
            Samples u{}, c{};
            for (Samples* x : {&u, &c}) {
                if (noiseOnly) {
                    for (double& v : *x)
                        v = rng.bounded(-32768, 32768);
                    continue;
                }
                const double a1 = rng.bounded(2000, 20000);
                const double p1 = rng.generateDouble() * 6.3;
                std::array<double, 41> amp{}, phase{};
                for (int n = 2; n <= 40; ++n) {
                    amp[n] = a1 * rng.generateDouble() * (rng.bounded(4) == 0 ? 0.1 : 0.005);
                    phase[n] = rng.generateDouble() * 6.3;
                }
                for (int t = 0; t < 128; ++t) {
                    double v = a1 * std::sin(2 * std::numbers::pi * t / 128 + p1) + rng.bounded(-30, 31);
                    for (int n = 2; n <= 40; ++n)
                        v += amp[n] * std::sin(2 * std::numbers::pi * n * t / 128 + phase[n]);
                    (*x)[t] = std::clamp(std::round(v), -32768.0, 32767.0);
                }
            }
            // h is reused across the 60 runs; all 256 fft_in entries are rewritten each time, so
            // nothing from the previous run is read.
            for (int t = 0; t < 128; ++t) {
                h.fft_in[t] = int(u[t]);
                h.fft_in[128 + t] = int(c[t]);
            }
            station::fft_harmonics(h);
            const Expected eu = percentages(u);
            const Expected ei = percentages(c);
            for (int n = 0; n < 40; ++n) {
                QVERIFY2(std::fabs(h.harm_u[n] - eu.harm[n]) <= 0.01,
                         qPrintable(QStringLiteral("run %1 U%2: %3 vs %4")
                                        .arg(run)
                                        .arg(n + 1)
                                        .arg(h.harm_u[n])
                                        .arg(eu.harm[n])));
                QVERIFY2(std::fabs(h.harm_i[n] - ei.harm[n]) <= 0.01,
                         qPrintable(QStringLiteral("run %1 I%2: %3 vs %4")
                                        .arg(run)
                                        .arg(n + 1)
                                        .arg(h.harm_i[n])
                                        .arg(ei.harm[n])));
                // every percentage carries at most two decimals
                const double cents = std::round(double(h.harm_u[n]) * 100.0);
                QCOMPARE(h.harm_u[n], float(cents / 100.0));
            }
            QVERIFY2(std::fabs(h.thd_u - eu.thd) <= 0.01, qPrintable(QStringLiteral("run %1 THDu").arg(run)));
            QVERIFY2(std::fabs(h.thd_i - ei.thd) <= 0.01, qPrintable(QStringLiteral("run %1 THDi").arg(run)));
        }
    }

    // INT32_MAX in fft_in[0] plus 1 in fft_in[64] exceeds the 32-bit range once the two are
    // combined; fft_harmonics must report this as error 6 through errorOf rather than return a
    // wrapped result.
    void firstStageOverflowIsError6() {
        Harmonics h = initialised();
        h.fft_in[0] = std::numeric_limits<std::int32_t>::max();
        h.fft_in[64] = 1;
        QCOMPARE(errorOf([&] { station::fft_harmonics(h); }), 6);
    }
};

QTEST_GUILESS_MAIN(TestHarmonics)
#include "test_harmonics.moc"
