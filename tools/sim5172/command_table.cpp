#include "tools/sim5172/command_table.h"

#include <algorithm>

namespace sim {

namespace {

QByteArray acknowledge(const Request& r, ReplyContext&) {
    return ReplyFrame(4, r.address, r.command).finish();
}

QByteArray setRecordModel(const Request& r, ReplyContext& c) {
    c.model.config().recordModel = r.command - 0x53;
    return acknowledge(r, c);
}

QByteArray staticBlock(const Request& r, ReplyContext& c) {
    ReplyFrame f(216, r.address, r.command);
    const auto values = c.model.staticValues(c.runningSeconds);
    for (int k = 0; k < ord::Count; ++k)
        f.putSingle(3 + 4 * k, values[k]);
    return f.finish();
}

QByteArray transientCurve(const Request& r, ReplyContext& c) {
    ReplyFrame f(417, r.address, r.command);
    const TransientCurve curve = c.model.transient(r.command - 0x64);
    f.putByte(3, std::uint8_t(curve.phase));
    f.putSingle(4, curve.tolerance);
    for (int i = 1; i <= 200; ++i)
        f.putU16(2 * i + 6, curve.samples[i - 1]);
    f.putU16(408, curve.recoveryMs);
    f.putU16(410, curve.extreme);
    f.putSingle(412, curve.scale);
    return f.finish();
}

QByteArray harmonicBlock(const Request& r, ReplyContext& c) {
    ReplyFrame f(517, r.address, r.command);
    const HarmonicSnapshot h = c.model.harmonics();
    f.putByte(3, std::uint8_t(h.phase));
    for (int k = 0; k < 128; ++k) {
        f.putI16(4 + 2 * k, h.voltage[k]);
        f.putI16(260 + 2 * k, h.current[k]);
    }
    return f.finish();
}

QByteArray fourSingles(const Request& r, int phase, const std::array<float, 4>& values) {
    ReplyFrame f(21, r.address, r.command);
    f.putByte(3, std::uint8_t(phase));
    for (int k = 0; k < 4; ++k)
        f.putSingle(4 + 4 * k, values[k]);
    return f.finish();
}

QByteArray fluctuationBlock(const Request& r, ReplyContext& c) {
    return fourSingles(r, c.model.config().basicPhase, c.model.fluctuation());
}

QByteArray adjustingData(const Request& r, ReplyContext& c) {
    return fourSingles(r, c.model.config().basicPhase, c.model.adjusting());
}

QByteArray parameters(const Request& r, ReplyContext& c) {
    const ModelConfig& m = c.model.config();
    ReplyFrame f(36, r.address, r.command);
    f.putSingle(3, float(m.ptRatio));
    f.putSingle(7, float(m.ctRatio));
    f.putSingle(11, float(m.voltageRange));
    f.putSingle(15, float(m.frequencyRange));
    f.putSingle(19, float(m.ratedVoltage));
    f.putSingle(23, float(m.ratedFrequency));
    f.putByte(31, std::uint8_t(m.recordModel));
    f.putByte(32, std::uint8_t(m.basicPhase));
    f.putByte(33, m.phases == 1 ? 0 : 2); // line "1Φ1" or "3Φ4"
    return f.finish();
}

// The block read answers with exactly the requested number of bytes; the layout of the
// memory area sits at fixed offsets from the reply's first byte, so a short read gets the
// head of the same layout.
QByteArray blockRead(const Request& r, ReplyContext& c) {
    const int start = r.param16(0);
    const int length = r.param16(1);
    ReplyFrame f(length, r.address, r.command);
    GeneratorModel& m = c.model;
    if (start == kWaveRecordAddress) {
        const auto& fixed = m.config().waveBlockFixed;
        std::vector<int> wave;
        if (fixed && !fixed->values.empty()) {
            wave.resize(200);
            for (std::size_t i = 0; i < wave.size(); ++i)
                wave[i] = fixed->values[i % fixed->values.size()];
        } else {
            wave = m.waveRecord();
        }
        f.putByte(3, std::uint8_t(m.config().basicPhase));
        f.putByte(4, std::uint8_t(m.config().recordModel));
        f.putU16(5, fixed ? fixed->scale10000 : m.waveScale10000());
        const auto [lo, hi] = std::minmax_element(wave.begin(), wave.end());
        f.putI16(11, *hi);
        f.putI16(13, *lo);
        const int fit = std::min<int>(int(wave.size()), std::max(0, (length - 36) / 2));
        for (int i = 0; i < fit; ++i)
            f.putI16(35 + 2 * i, wave[i]);
    } else if (start >= kRegulationAddress && (start - kRegulationAddress) % 0x100 == 0 &&
               (start - kRegulationAddress) / 0x100 < 6) {
        const int slot = (start - kRegulationAddress) / 0x100;
        f.putByte(3, std::uint8_t(slot / 2));
        const std::vector<int> values = m.regulation(slot % 2 == 1);
        for (int k = 1; k <= 200; ++k)
            f.putU16(33 + 2 * k, values[k - 1]);
    }
    return f.finish();
}

std::vector<CommandSpec> buildTable() {
    std::vector<CommandSpec> t = {
        {0x60, 4, 4, "wave motion", acknowledge},
        {0x62, 4, 4, "sudden increase", acknowledge},
        {0x63, 4, 4, "sudden decrease", acknowledge},
        {0x70, 4, 4, "harmonic test", acknowledge},
        {0x72, 4, 4, "return static", acknowledge},
        {0x76, 4, 4, "adjust voltage", acknowledge},
        {0x77, 4, 4, "adjust frequency", acknowledge},
        {0x78, 4, 4, "wave record", acknowledge},
        {0x99, 4, 216, "static block", staticBlock},
        {0x71, 4, 517, "harmonic block", harmonicBlock},
        {0x61, 4, 21, "fluctuation block", fluctuationBlock},
        {0x74, 4, 21, "adjusting data", adjustingData},
        {0x4A, 4, 36, "parameter call", parameters},
        {0x7A, 8, 0, "block read", blockRead},
    };
    static const char* const models[] = {"set record model P-P", "set record model 1000",
                                         "set record model 2000", "set record model 4000",
                                         "set record model Har"};
    for (int k = 0; k < 5; ++k)
        t.push_back({std::uint8_t(0x53 + k), 4, 4, models[k], setRecordModel});
    static const char* const curves[] = {"transient increase voltage",   "transient increase frequency",
                                         "transient increase current",   "transient decrease voltage",
                                         "transient decrease frequency", "transient decrease current"};
    for (int k = 0; k < 6; ++k)
        t.push_back({std::uint8_t(0x64 + k), 4, 417, curves[k], transientCurve});
    std::sort(t.begin(), t.end(), [](const auto& a, const auto& b) { return a.command < b.command; });
    return t;
}

} // namespace

const std::vector<CommandSpec>& commandTable() {
    static const std::vector<CommandSpec> table = buildTable();
    return table;
}

const CommandSpec* findCommand(std::uint8_t command) {
    for (const CommandSpec& entry : commandTable())
        if (entry.command == command) return &entry;
    return nullptr;
}

int requestLength(std::uint8_t command) {
    const CommandSpec* entry = findCommand(command);
    return entry ? entry->requestLength : 4;
}

} // namespace sim
