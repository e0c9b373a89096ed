/*
 * Computes every value the simulated instrument reports from one ModelConfig. The values are
 * static measurements, transient curves, harmonic snapshots, steady bands, wave records and
 * regulation sweeps. Live answers draw noise from the shared rng_ through jitter(), so their
 * values depend on the seed and on the order of calls. Stored records (waveRecord, regulation)
 * seed a private generator from the config seed instead, so they repeat exactly and leave rng_
 * untouched. Fixed values in the config replace the model's where a test needs known answers.
 */
#include "tools/sim5172/generator_model.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace sim {

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr double kEnvelopeCounts = 1600.0;      // rated voltage in wave-record counts, well below 2050
constexpr double kHarmonicVoltageCounts = 20.0; // counts per volt of the harmonic snapshot
constexpr double kHarmonicCurrentCounts = 30.0; // counts per ampere

int toCount(double value) {
    return int(std::lround(value));
}

} // namespace

GeneratorModel::GeneratorModel(ModelConfig config) : config_(std::move(config)), rng_(config_.seed) {}

void GeneratorModel::reseed(std::uint32_t seed) {
    config_.seed = seed;
    rng_.seed(seed);
}

double GeneratorModel::jitter() {
    if (config_.noise <= 0) return 0;
    std::uniform_real_distribution<double> d(-config_.noise, config_.noise);
    return d(rng_);
}

double GeneratorModel::ratedCurrent() const {
    // The power factor is floored at 0.05 to keep the division finite; 200 kW at 0.8 gives 250000
    // VA, which over 3 phases of 400 V is about 208.3 A.
    const double va = config_.ratedPowerKw * 1000.0 / std::max(config_.powerFactor, 0.05);
    // Any phase count other than 1 is treated as three-phase.
    const int phases = config_.phases == 1 ? 1 : 3;
    return config_.ratedVoltage > 0 ? va / (phases * config_.ratedVoltage) : 0.0;
}

double GeneratorModel::loadCurrent() const {
    return ratedCurrent() * std::max(config_.loadPercent, 0.0) / 100.0;
}

std::array<float, ord::Count> GeneratorModel::staticValues(double runningSeconds) {
    std::array<float, ord::Count> v{};
    const int phases = config_.phases == 1 ? 1 : 3;
    const double pf = std::clamp(config_.powerFactor, 0.0, 1.0);
    const double il = loadCurrent();
    const double f = config_.ratedFrequency * (1 + jitter() * 0.2);

    double u[3]{}, i[3]{};
    double sumU = 0, sumI = 0, sumP = 0, sumQ = 0, sumS = 0;
    for (int p = 0; p < phases; ++p) {
        u[p] = config_.ratedVoltage * (1 + jitter());
        // No noise is drawn for a zero current, so the noise sequence consumed depends on whether
        // there is load.
        i[p] = il > 0 ? il * (1 + jitter()) : 0.0;
        const double s = u[p] * i[p];
        const double pw = s * pf;
        // Reactive power follows from S² = P² + Q², floored at zero against rounding.
        const double q = std::sqrt(std::max(s * s - pw * pw, 0.0));
        v[ord::U + p] = float(u[p]);
        v[ord::I + p] = float(i[p]);
        v[ord::P + p] = float(pw);
        v[ord::Q + p] = float(q);
        v[ord::S + p] = float(s);
        v[ord::PF + p] = float(pf);
        v[ord::F + p] = float(f);
        sumU += u[p];
        sumI += i[p];
        sumP += pw;
        sumQ += q;
        sumS += s;
    }
    v[ord::U + 3] = float(sumU / phases);
    v[ord::I + 3] = float(sumI / phases);
    v[ord::P + 3] = float(sumP);
    v[ord::Q + 3] = float(sumQ);
    v[ord::S + 3] = float(sumS);
    v[ord::PF + 3] = float(sumS > 0 ? sumP / sumS : pf);
    v[ord::F + 3] = float(f);
    if (phases == 3) {
        for (int p = 0; p < 3; ++p) {
            const double a = u[p], b = u[(p + 1) % 3];
            // For phasors 120° apart the line voltage is sqrt(a² + b² + ab); equal phases of 400 V
            // give about 692.8 V. A single-phase set leaves these and the two spreads at zero.
            v[ord::ULine + p] = float(std::sqrt(a * a + b * b + a * b));
        }
        const auto spread = [](const double* x, double mean) {
            const auto [lo, hi] = std::minmax({x[0], x[1], x[2]});
            // Spread is max minus min as a percentage of the mean; phases of 396, 400 and 404 V
            // give 2 %.
            return mean > 0 ? (hi - lo) / mean * 100.0 : 0.0;
        };
        v[31] = float(spread(u, sumU / 3));
        v[32] = float(spread(i, sumI / 3));
    }
    v[ord::RunningTime] = float(std::max(runningSeconds, 0.0));
    // Fixed values are applied last and override the computed ones; ordinals outside 0..52 are
    // ignored.
    for (const auto& [k, value] : config_.staticFixed)
        if (k >= 0 && k < ord::Count) v[k] = value;
    return v;
}

TransientCurve GeneratorModel::transient(int curve) {
    TransientCurve out;
    curve = std::clamp(curve, 0, 5);
    const bool increase = curve < 3;
    const int kind = curve % 3; // 0 voltage, 1 frequency, 2 current
    // The step fraction scales the dips and rises, so 50 % load gives half the configured
    // deviation.
    const double step = std::max(config_.loadPercent, 0.0) / 100.0;
    out.phase = config_.basicPhase;

    std::array<double, 200> value{};
    if (kind == 2) {
        const double il = loadCurrent();
        for (int k = 0; k < 200; ++k) {
            // Time is relative to the event sample: sample 15 is t = 0 and each step is 60 ms.
            const double t = (k - kEventSample) * kSampleS;
            double a;
            if (increase)
                a = t < 0 ? 0.0 : il * (1 + config_.currentOvershoot * std::exp(-t / 0.3));
            else
                a = t < 0 ? il : il * std::exp(-t / 0.1);
            value[k] = std::max(a * (1 + jitter()), 0.0);
        }
        const double peak = *std::max_element(value.begin(), value.end());
        // The scale keeps every sample at or below 60000 after ×1000: a 229 A peak gives
        // ceil(3.82) = 4, so the peak becomes 57250 counts.
        out.scale = float(std::max(1.0, std::ceil(peak * 1000.0 / 60000.0)));
        out.tolerance = float(config_.voltageRange);
        for (int k = 0; k < 200; ++k)
            out.samples[k] = toCount(value[k] * 1000.0 / out.scale);
        out.extreme = *std::max_element(out.samples.begin(), out.samples.end());
        out.recoveryMs = 0;
        return out;
    }

    const bool volts = kind == 0;
    const double rated = volts ? config_.ratedVoltage : config_.ratedFrequency;
    const double tol = volts ? config_.voltageRange : config_.frequencyRange;
    const double recovery = volts ? config_.voltageRecoveryS : config_.frequencyRecoveryS;
    // An increase in load dips the value (negative deviation); a decrease raises it.
    double d = volts ? (increase ? -config_.increaseVoltageDip : config_.decreaseVoltageRise)
                     : (increase ? -config_.increaseFrequencyDip : config_.decreaseFrequencyRise);
    d *= step;
    // The deviation decays so that it enters the tolerance band exactly at the recovery time.
    double tau = 0.3;
    if (std::abs(d) > tol && tol > 0 && recovery > 0) {
        // Choosing tau = recovery / ln(|d| / tol) makes |d|·exp(-t/tau) equal tol at t = recovery.
        // For a 0.15 dip, a 0.05 band and 1.2 s, tau is about 1.09 s. When the deviation already
        // fits the band, tau stays 0.3 and recoveryMs stays 0.
        tau = recovery / std::log(std::abs(d) / tol);
        out.recoveryMs = int(std::lround(recovery * 1000.0));
    }
    for (int k = 0; k < 200; ++k) {
        const double t = (k - kEventSample) * kSampleS;
        const double dev = t < 0 ? 0.0 : d * std::exp(-t / tau);
        // No noise on the event sample: it carries the known deviation.
        value[k] = rated * (1 + dev + (k == kEventSample ? 0.0 : jitter() * 0.5));
    }
    out.tolerance = float(tol);
    out.scale = 1.0f;
    // Counts are volts ×10 or hertz ×100, so a 400 V set dipping 15 % reads 4000 before and 3400
    // at the event sample.
    const double perUnit = volts ? 10.0 : 100.0;
    for (int k = 0; k < 200; ++k)
        out.samples[k] = std::clamp(toCount(value[k] * perUnit), 0, 0xFFFF);
    // The reported extreme is the lowest sample for a dip and the highest for a rise.
    out.extreme = increase ? *std::min_element(out.samples.begin(), out.samples.end())
                           : *std::max_element(out.samples.begin(), out.samples.end());
    return out;
}

HarmonicSnapshot GeneratorModel::harmonics() {
    HarmonicSnapshot out;
    out.phase = config_.basicPhase;
    // Peak amplitude in counts is the rms value × √2 × counts per unit: 400 V gives about 11314
    // counts, 208.3 A about 8839.
    const double au = config_.ratedVoltage * std::numbers::sqrt2 * kHarmonicVoltageCounts;
    const double ai = loadCurrent() * std::numbers::sqrt2 * kHarmonicCurrentCounts;
    // The current lags the voltage by acos(pf); each current harmonic is shifted by its order
    // times that lag.
    const double lag = std::acos(std::clamp(config_.powerFactor, 0.0, 1.0));
    // One gain per waveform for the whole snapshot, so noise scales the wave without distorting
    // its shape.
    const double gainU = 1 + jitter(), gainI = 1 + jitter();
    for (int k = 0; k < 128; ++k) {
        const double x = kTwoPi * k / 128.0;
        double u = std::sin(x), i = std::sin(x - lag);
        for (const auto& [order, pct] : config_.voltageHarmonics)
            u += pct / 100.0 * std::sin(order * x);
        for (const auto& [order, pct] : config_.currentHarmonics)
            i += pct / 100.0 * std::sin(order * (x - lag));
        out.voltage[k] = std::clamp(toCount(au * gainU * u), -32768, 32767);
        out.current[k] = std::clamp(toCount(ai * gainI * i), -32768, 32767);
    }
    return out;
}

std::array<float, 4> GeneratorModel::fluctuation() {
    // A fixed block, when set, is returned as is and draws no noise.
    if (config_.fluctuationFixed) return *config_.fluctuationFixed;
    const double u = config_.ratedVoltage, f = config_.ratedFrequency;
    const double du = config_.fluctuationVoltage, df = config_.fluctuationFrequency;
    return {float(u * (1 + du + jitter() * 0.1)), float(u * (1 - du + jitter() * 0.1)),
            float(f * (1 + df + jitter() * 0.1)), float(f * (1 - df + jitter() * 0.1))};
}

std::array<float, 4> GeneratorModel::adjusting() {
    if (config_.adjustingFixed) return *config_.adjustingFixed;
    const double u = config_.ratedVoltage, f = config_.ratedFrequency;
    return {float(u * (1 + config_.adjustVoltageUp + jitter() * 0.1)),
            float(u * (1 - config_.adjustVoltageDown + jitter() * 0.1)),
            float(f * (1 + config_.adjustFrequencyUp + jitter() * 0.1)),
            float(f * (1 - config_.adjustFrequencyDown + jitter() * 0.1))};
}

int GeneratorModel::waveScale10000() const {
    const double pt = config_.ptRatio > 0 ? config_.ptRatio : 1.0;
    // At 400 V and PT 1 this gives 2500, i.e. 0.25 V per count, so the rated voltage maps to 1600
    // counts. The result is clamped to 1..65535.
    return std::clamp(int(std::lround(config_.ratedVoltage / pt / kEnvelopeCounts * 10000.0)), 1, 0xFFFF);
}

std::vector<int> GeneratorModel::waveRecord() {
    // A stored record reads the same every time: its noise has its own fixed sequence.
    std::mt19937 recordRng(config_.seed ^ 0x7A0710u);
    std::uniform_real_distribution<double> noise(-config_.noise, config_.noise);
    std::vector<int> out(30000);
    const double pt = config_.ptRatio > 0 ? config_.ptRatio : 1.0;
    const double voltsPerCount = waveScale10000() / 10000.0 * pt;
    // Sample rate in hertz for each record model, indexed by the clamped recordModel.
    static constexpr double kRate[] = {100.0, 1000.0, 2000.0, 4000.0, 6400.0};
    const int model = std::clamp(config_.recordModel, 0, 4);
    const double rate = kRate[model];
    const double w = kTwoPi * config_.ratedFrequency;
    for (int k = 0; k < 30000; ++k) {
        const double t = k / rate;
        const double envelope =
            config_.ratedVoltage * (1 + config_.modulation * std::sin(kTwoPi * config_.modulationHz * t));
        double volts;
        if (model == 0) {
            // Model 0 stores the voltage envelope itself, with noise but no waveform.
            volts = envelope * (1 + (config_.noise > 0 ? noise(recordRng) * 0.2 : 0.0));
        } else {
            double wave = std::sin(w * t);
            for (const auto& [order, pct] : config_.voltageHarmonics)
                wave += pct / 100.0 * std::sin(order * w * t);
            // Other models store the instantaneous wave, so 400 V peaks near 565.7 V, about 2263
            // counts at 0.25 V per count, plus harmonics.
            volts = envelope * std::numbers::sqrt2 * wave;
        }
        out[k] = std::clamp(toCount(volts / voltsPerCount), -32768, 32767);
    }
    return out;
}

std::vector<int> GeneratorModel::regulation(bool frequency) {
    const std::vector<int>& fixed = config_.regulationFixed[frequency ? 1 : 0];
    if (!fixed.empty()) {
        std::vector<int> out(200);
        for (std::size_t i = 0; i < out.size(); ++i)
            out[i] = fixed[i % fixed.size()];
        return out;
    }
    // The set is swept down to its lower adjusting value and up to its upper one.
    const double rated = frequency ? config_.ratedFrequency : config_.ratedVoltage;
    const double lo = rated * (1 - (frequency ? config_.adjustFrequencyDown : config_.adjustVoltageDown));
    const double hi = rated * (1 + (frequency ? config_.adjustFrequencyUp : config_.adjustVoltageUp));
    const double pt = config_.ptRatio > 0 ? config_.ptRatio : 1.0;
    std::mt19937 recordRng(config_.seed ^ (frequency ? 0x01FDu : 0x00FDu));
    std::uniform_real_distribution<double> noise(-config_.noise, config_.noise);
    std::vector<int> out(200);
    // Samples run from t = 0.5 s to 100 s. The value ramps from rated to the lower limit over 0–40
    // s, then to the upper limit over 40–80 s, and holds there.
    for (int k = 1; k <= 200; ++k) {
        const double t = 0.5 * k;
        double x;
        if (t <= 40)
            x = rated + (lo - rated) * t / 40.0;
        else if (t <= 80)
            x = lo + (hi - lo) * (t - 40) / 40.0;
        else
            x = hi;
        x *= 1 + (config_.noise > 0 ? noise(recordRng) * 0.2 : 0.0);
        // Frequency is stored as hertz ×100 without the PT ratio; voltage as volts ×10 / PT. So
        // 400 V with a 7 % lower limit reaches 3720 at t = 40 s.
        out[k - 1] = std::clamp(toCount(frequency ? x * 100.0 : x * 10.0 / pt), 0, 0xFFFF);
    }
    return out;
}

} // namespace sim
