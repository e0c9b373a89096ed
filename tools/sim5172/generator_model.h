#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <random>
#include <vector>

namespace sim {

// What the simulated generator set and instrument are like. Fractions are of the rated value.
struct ModelConfig {
    double ratedVoltage = 400.0; // phase voltage, V
    double ratedFrequency = 50.0;
    double ratedPowerKw = 200.0;
    double powerFactor = 0.8;
    int phases = 3;             // 3 or 1
    double loadPercent = 100.0; // present load step
    double ptRatio = 1.0;
    double ctRatio = 40.0;
    double voltageRange = 0.05;   // tolerance band of the voltage (and current) transients
    double frequencyRange = 0.02; // tolerance band of the frequency transients
    int basicPhase = 0;           // 0..2 for A..C
    int recordModel = 0;          // 0 "P-P", 1 "1000", 2 "2000", 3 "4000", 4 "Har"
    std::optional<int> line;      // 0 "1Φ1" .. 3 "3V3A" once set; unset: as the phases say
    int electricControl = 1;      // 0 stop, 1 start, 2 reset
    double energyStartS = 0;      // the running time at which the energy counter last started

    // The load and environment unit on its own port.
    int unitLoadLevel = 4; // 0..4 for 0 % .. 100 %
    bool unitInductive = false;
    bool unitFullLoad = true;
    std::array<float, 3> environment{23.5f, 60.0f, 101.3f}; // °C, %, kPa

    // Sudden load changes at 100 % load step; dips scale with the load step.
    double increaseVoltageDip = 0.15;
    double increaseFrequencyDip = 0.04;
    double decreaseVoltageRise = 0.12;
    double decreaseFrequencyRise = 0.035;
    double voltageRecoveryS = 1.2;
    double frequencyRecoveryS = 2.5;
    double currentOvershoot = 0.10;

    double fluctuationVoltage = 0.004; // steady deviation, half band
    double fluctuationFrequency = 0.002;
    double adjustVoltageUp = 0.06;
    double adjustVoltageDown = 0.07;
    double adjustFrequencyUp = 0.04;
    double adjustFrequencyDown = 0.05;
    double modulation = 0.01; // voltage envelope swing, half band
    double modulationHz = 1.0;

    std::map<int, double> voltageHarmonics{{3, 5.0}, {5, 3.0}}; // order -> percent of fundamental
    std::map<int, double> currentHarmonics{{3, 2.0}, {5, 1.0}};

    double noise = 0.0005; // relative noise of measured values
    std::uint32_t seed = 5172;

    // Fixed answers that replace the model's, so a test knows every value it gets back:
    // static-block values by ordinal, the fluctuation and adjusting blocks, and the
    // voltage-modulation block (scale x 10000 and its values, repeated over the block).
    std::map<int, float> staticFixed;
    std::optional<std::array<float, 4>> fluctuationFixed;
    std::optional<std::array<float, 4>> adjustingFixed;
    struct WaveBlock {
        int scale10000 = 10000;
        std::vector<int> values;
        std::optional<int> highest, lowest; // the MAX and MIN fields; unset: those of the values
    };
    std::optional<WaveBlock> waveBlockFixed;
    std::optional<std::array<float, 3>> unbalanceFixed; // the three voltages of the unbalance block
    std::optional<std::array<float, 2>> energyFixed;    // Wh and minutes of the energy call
    // Fixed raw values of the voltage (0) and frequency (1) regulation records,
    // repeated over the 200 values; empty = the swept model curve.
    std::array<std::vector<int>, 2> regulationFixed;
};

// The 53 values of the static block, in instrument order.
namespace ord {
inline constexpr int U = 0;      // U a, b, c, mean
inline constexpr int I = 4;      // I a, b, c, mean
inline constexpr int P = 8;      // P a, b, c, total (W)
inline constexpr int Q = 12;     // Q a, b, c, total (var)
inline constexpr int S = 16;     // S a, b, c, total (VA)
inline constexpr int PF = 20;    // power factor a, b, c, total
inline constexpr int F = 24;     // frequency a, b, c, system
inline constexpr int ULine = 28; // line voltages ab, bc, ca
inline constexpr int RunningTime = 33;
inline constexpr int Count = 53;
} // namespace ord

struct TransientCurve {
    int phase = 0;
    float tolerance = 0;
    std::array<int, 200> samples{}; // counts
    int recoveryMs = 0;
    int extreme = 0; // counts
    float scale = 1;
};

struct HarmonicSnapshot {
    int phase = 0;
    std::array<int, 128> voltage{};
    std::array<int, 128> current{};
};

// One coherent running generator. Measured values carry seeded noise, so the sequence of
// answers is the same for the same seed and the same sequence of requests.
class GeneratorModel {
  public:
    explicit GeneratorModel(ModelConfig config = {});

    ModelConfig& config() { return config_; }
    const ModelConfig& config() const { return config_; }
    void reseed(std::uint32_t seed);

    double ratedCurrent() const; // per phase at 100 % load
    double loadCurrent() const;  // per phase at the present load step

    std::array<float, ord::Count> staticValues(double runningSeconds);
    // curve 0..5: increase U, F, I; decrease U, F, I. Samples 60 ms apart.
    TransientCurve transient(int curve);
    HarmonicSnapshot harmonics();
    std::array<float, 4> fluctuation(); // U max, U min, F max, F min
    std::array<float, 4> adjusting();   // U up, U down, F up, F down
    // Wave record: 30000 samples in counts; waveScale10000() / 10000 * ptRatio turns a count
    // into volts. Record model "P-P" keeps the voltage envelope, the others the waveform.
    std::vector<int> waveRecord();
    int waveScale10000() const;
    // Regulation record of 200 values 0.5 s apart: volts x 10 / PT or hertz x 100.
    std::vector<int> regulation(bool frequency);

    static constexpr double kSampleS = 0.06;
    static constexpr int kEventSample = 15;

  private:
    double jitter(); // uniform in [-noise, noise]

    ModelConfig config_;
    std::mt19937 rng_;
};

} // namespace sim
