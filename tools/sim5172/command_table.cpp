/*
 * Maps each command byte of the instrument, and of the load and environment unit, to a reply
 * builder, and builds those replies from the shared GeneratorModel and the instrument's running
 * seconds passed in ReplyContext. A CommandSpec found by findCommand carries the request and reply
 * frame lengths and the builder to call. Setter commands write into the model's configuration and
 * answer with an acknowledge. Data commands read the model, or a fixed value from its
 * configuration, and encode a frame with station::frames. Each table is built once, on first use,
 * and then shared.
 */
#include "tools/sim5172/command_table.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace sim {

namespace {

namespace frames = station::frames;
using frames::Command;

// Casts the raw command byte to the frames enum that the encoders and switch statements take.
Command commandOf(const Request& r) {
    return static_cast<Command>(r.command);
}

// Saturates rather than wraps: 70000 becomes 65535 and -5 becomes 0, so an out-of-range model
// value reaches a 16-bit field at its nearest limit.
quint16 clampU16(int v) {
    return quint16(std::clamp(v, 0, 0xFFFF));
}

// Same for signed fields: 40000 becomes 32767 and -40000 becomes -32768.
qint16 clampI16(int v) {
    return qint16(std::clamp(v, -32768, 32767));
}

// Answers commands that need no data; the context is unused but kept so the function fits
// ReplyBuilder.
QByteArray acknowledge(const Request& r, ReplyContext&) {
    return frames::encodeAcknowledge(r.address, commandOf(r));
}

QByteArray setRecordModel(const Request& r, ReplyContext& c) {
    // Five record-model commands share this builder; the stored model is the command's distance
    // from RecordModelPP's code, so RecordModelPP itself stores 0.
    c.model.config().recordModel = r.command - frames::code(Command::RecordModelPP);
    return acknowledge(r, c);
}

QByteArray staticBlock(const Request& r, ReplyContext& c) {
    frames::StaticReply reply;
    // Values are taken at the instrument's present running time.
    const auto values = c.model.staticValues(c.runningSeconds);
    // Copies only as many values as both arrays hold: a longer model vector is cut, and a shorter
    // one leaves the rest of the reply at its defaults.
    std::copy_n(values.begin(), std::min<std::size_t>(values.size(), reply.values.size()),
                reply.values.begin());
    return frames::encodeStatic(reply, r.address);
}

// The factory record's short block: the same measurement as the static block, in ten values.
QByteArray shortStaticBlock(const Request& r, ReplyContext& c) {
    using V = frames::ShortStaticValue;
    const auto v = c.model.staticValues(c.runningSeconds);
    // One phase: the instrument's phase-A ordinals carry power factor and frequency.
    const int total = c.model.config().phases == 1 ? 0 : 3;
    frames::ShortStaticReply reply;
    // Copies one static-block ordinal into one named slot of the ten-value reply.
    const auto put = [&](V at, int ordinal) { reply.values[std::size_t(at)] = v[std::size_t(ordinal)]; };
    put(V::VoltageA, ord::U);
    put(V::VoltageB, ord::U + 1);
    put(V::VoltageC, ord::U + 2);
    put(V::CurrentA, ord::I);
    put(V::CurrentB, ord::I + 1);
    put(V::CurrentC, ord::I + 2);
    // Power, like the single Voltage below, comes from the fourth ordinal after the three
    // per-phase ones.
    put(V::Power, ord::P + 3);
    put(V::PowerFactor, ord::PF + total);
    put(V::Frequency, ord::F + total);
    put(V::Voltage, ord::U + 3);
    return frames::encodeShortStatic(reply, r.address);
}

QByteArray transientCurve(const Request& r, ReplyContext& c) {
    // Six transient commands share this builder; the curve index is the command's distance from
    // IncreaseVoltageCurve, which itself gives index 0.
    const TransientCurve curve = c.model.transient(r.command - frames::code(Command::IncreaseVoltageCurve));
    frames::TransientReply reply;
    reply.phase = std::uint8_t(curve.phase);
    reply.tolerance = curve.tolerance;
    // The loop runs over the reply's sample count, clamping each sample into 0..65535.
    for (std::size_t i = 0; i < reply.samples.size(); ++i)
        reply.samples[i] = clampU16(curve.samples[i]);
    reply.recoveryMs = clampU16(curve.recoveryMs);
    reply.extreme = clampU16(curve.extreme);
    reply.scale = curve.scale;
    return frames::encodeTransient(reply, r.address, commandOf(r));
}

// Voltage and current harmonics are clamped per order to signed 16 bits, over the reply's array
// length.
QByteArray harmonicBlock(const Request& r, ReplyContext& c) {
    const HarmonicSnapshot h = c.model.harmonics();
    frames::HarmonicReply reply;
    reply.phase = std::uint8_t(h.phase);
    for (std::size_t k = 0; k < reply.voltage.size(); ++k) {
        reply.voltage[k] = clampI16(h.voltage[k]);
        reply.current[k] = clampI16(h.current[k]);
    }
    return frames::encodeHarmonic(reply, r.address);
}

// Shared encoder for the two four-float blocks: a phase byte, the four values, and the request's
// own command echoed.
QByteArray fourValues(const Request& r, int phase, const std::array<float, 4>& values) {
    return frames::encodeFourValues({std::uint8_t(phase), values}, r.address, commandOf(r));
}

// Both four-value replies carry the configured basic phase, not a phase taken from the request.
QByteArray fluctuationBlock(const Request& r, ReplyContext& c) {
    return fourValues(r, c.model.config().basicPhase, c.model.fluctuation());
}

QByteArray adjustingData(const Request& r, ReplyContext& c) {
    return fourValues(r, c.model.config().basicPhase, c.model.adjusting());
}

QByteArray setLine(const Request& r, ReplyContext& c) {
    // The line is the command's distance from SetLine1P1's code; once stored, lineOf no longer
    // falls back to its phase-count default.
    c.model.config().line = r.command - frames::code(Command::SetLine1P1);
    return acknowledge(r, c);
}

QByteArray setBasicPhase(const Request& r, ReplyContext& c) {
    // The basic phase is the command's distance from BasicPhaseA; it tags the fluctuation,
    // adjusting and wave-block replies.
    c.model.config().basicPhase = r.command - frames::code(Command::BasicPhaseA);
    return acknowledge(r, c);
}

QByteArray electricControl(const Request& r, ReplyContext& c) {
    ModelConfig& m = c.model.config();
    // Stores the command's distance from ElectricStop's code.
    m.electricControl = r.command - frames::code(Command::ElectricStop);
    // Reset also moves the energy start to now, so energyCall counts energy and minutes from this
    // moment.
    if (r.command == frames::code(Command::ElectricReset)) m.energyStartS = c.runningSeconds;
    return acknowledge(r, c);
}

// The parameter writes keep what they were sent; the ranges come as percent.
QByteArray parameterWrite(const Request& r, ReplyContext& c) {
    // The value field holds the raw bits of a float; bit_cast reads them unchanged.
    const float value = std::bit_cast<float>(frames::readRaw(r.bytes, frames::parameter_write::kValue));
    // A NaN or infinite value is acknowledged like any other but leaves the configuration as it
    // was.
    if (!std::isfinite(value)) return acknowledge(r, c);
    ModelConfig& m = c.model.config();
    switch (commandOf(r)) {
    case Command::SetPt:
        m.ptRatio = value;
        break;
    case Command::SetCt:
        m.ctRatio = value;
        break;
    case Command::SetVoltageRange:
        // Ranges arrive in percent and are stored as fractions: 5 is kept as 0.05.
        m.voltageRange = value / 100.0;
        break;
    case Command::SetFrequencyRange:
        m.frequencyRange = value / 100.0;
        break;
    case Command::SetRatedVoltage:
        m.ratedVoltage = value;
        break;
    case Command::SetRatedFrequency:
        m.ratedFrequency = value;
        break;
    // Any other command routed here is acknowledged without a change.
    default:
        break;
    }
    return acknowledge(r, c);
}

// An explicit line setting wins even outside 0..3, since the control line accepts up to 255.
int lineOf(const ModelConfig& m) {
    return m.line.value_or(m.phases == 1 ? 0 : 2); // "1Φ1" or "3Φ4"
}

// Phase voltages, or line voltages when the line is "3V3A".
QByteArray unbalanceBlock(const Request& r, ReplyContext& c) {
    frames::UnbalanceReply reply;
    // A fixed set from the control line replaces the computed voltages entirely.
    if (const auto& fixed = c.model.config().unbalanceFixed) {
        reply.voltages = *fixed;
    } else {
        const auto v = c.model.staticValues(c.runningSeconds);
        // Line value 3 reads the three line-voltage ordinals from ord::ULine; every other value,
        // including an unset line on a three-phase generator, reads the phase voltages from
        // ord::U.
        const int first = lineOf(c.model.config()) == 3 ? ord::ULine : ord::U;
        for (int k = 0; k < 3; ++k)
            reply.voltages[std::size_t(k)] = v[std::size_t(first + k)];
    }
    return frames::encodeUnbalance(reply, r.address);
}

// Energy in Wh and running minutes since the last reset, at the present power.
QByteArray energyCall(const Request& r, ReplyContext& c) {
    frames::EnergyReply reply;
    // A fixed pair is sent as given, energy first, then minutes.
    if (const auto& fixed = c.model.config().energyFixed) {
        reply = {(*fixed)[0], (*fixed)[1]};
    } else {
        // Clamped at zero, so a clock earlier than the last reset gives zero rather than negative
        // energy.
        const double seconds = std::max(0.0, c.runningSeconds - c.model.config().energyStartS);
        const auto v = c.model.staticValues(c.runningSeconds);
        // Energy assumes the present total power held since the reset: 1000 W over 1800 s gives
        // 500 Wh and 30 minutes.
        reply.energyWh = float(v[ord::P + 3] * seconds / 3600.0);
        reply.minutes = float(seconds / 60.0);
    }
    return frames::encodeEnergy(reply, r.address);
}

// Reads back the stored configuration; ranges go out as the fractions parameterWrite stored, and
// the line goes through lineOf, so an unset line reports its default.
QByteArray parameters(const Request& r, ReplyContext& c) {
    const ModelConfig& m = c.model.config();
    frames::ParameterReply reply;
    reply.ptRatio = float(m.ptRatio);
    reply.ctRatio = float(m.ctRatio);
    reply.voltageRange = float(m.voltageRange);
    reply.frequencyRange = float(m.frequencyRange);
    reply.ratedVoltage = float(m.ratedVoltage);
    reply.ratedFrequency = float(m.ratedFrequency);
    reply.recordModel = std::uint8_t(m.recordModel);
    reply.basicPhase = std::uint8_t(m.basicPhase);
    reply.line = std::uint8_t(lineOf(m));
    return frames::encodeParameters(reply, r.address);
}

// The block read answers with exactly the requested number of bytes; the layout of the
// memory area sits at fixed offsets from the reply's first byte, so a short read gets the
// head of the same layout.
QByteArray blockRead(const Request& r, ReplyContext& c) {
    // The first two 16-bit request parameters are the start address and the byte count.
    const int start = r.param16(0);
    const int length = r.param16(1);
    GeneratorModel& m = c.model;
    // Only exact start addresses are recognised; a read starting inside a record gets the empty
    // reply at the end.
    if (start == kWaveRecordAddress) {
        const auto& fixed = m.config().waveBlockFixed;
        std::vector<int> wave;
        if (fixed && !fixed->values.empty()) {
            // Fixed values repeat over as many samples as the read asks for.
            wave.resize(std::size_t(std::max(frames::wave_block::kValues, (length - 36) / 2)));
            for (std::size_t i = 0; i < wave.size(); ++i)
                wave[i] = fixed->values[i % fixed->values.size()];
        } else {
            // Without a fixed set, or with one that has no values, the model's own record is sent.
            wave = m.waveRecord();
        }
        frames::WaveBlock block;
        block.phase = std::uint8_t(m.config().basicPhase);
        block.recordModel = std::uint8_t(m.config().recordModel);
        // The scale comes from the fixed set whenever one exists, even if its value list is empty.
        block.scale10000 = clampU16(fixed ? fixed->scale10000 : m.waveScale10000());
        const auto [lo, hi] = std::minmax_element(wave.begin(), wave.end());
        // Fixed extremes replace the computed ones only when set; otherwise the wave's highest and
        // lowest samples are sent.
        block.highest = clampI16(fixed && fixed->highest ? *fixed->highest : *hi);
        block.lowest = clampI16(fixed && fixed->lowest ? *fixed->lowest : *lo);
        // fit is how many values the requested length has room for, capped by the wave's size; a
        // length of 36 or less gives 0.
        const int fit = std::min<int>(int(wave.size()), std::max(0, (length - 36) / 2));
        // The block holds at most kValues samples; values past that are written after encoding.
        for (int i = 0; i < fit && i < frames::wave_block::kValues; ++i)
            block.values[std::size_t(i)] = clampI16(wave[std::size_t(i)]);
        // The encoder sizes the reply to the requested length, which leaves room for the values
        // written below.
        QByteArray reply = frames::encodeWaveBlock(block, r.address, length);
        // A longer read (the whole record) goes on with the same value layout.
        frames::Field record = frames::wave_block::kValuesField;
        // Widening the field's count lets writeRaw reach values past the block's own array, at the
        // same stride.
        record.count = std::max(fit, 1);
        for (int i = frames::wave_block::kValues; i < fit; ++i)
            frames::writeRaw(reply, record, i, quint16(clampI16(wave[std::size_t(i)])));
        // finishReply is called last, after every value is in place.
        return frames::finishReply(reply);
    }
    // Six regulation records sit 0x100 apart from kRegulationAddress; e.g. kRegulationAddress +
    // 0x300 is slot 3, which gives phase 1 and, being odd, regulation(true).
    if (start >= kRegulationAddress && (start - kRegulationAddress) % 0x100 == 0 &&
        (start - kRegulationAddress) / 0x100 < 6) {
        const int slot = (start - kRegulationAddress) / 0x100;
        frames::RegulationBlock block;
        block.phase = std::uint8_t(slot / 2);
        const std::vector<int> values = m.regulation(slot % 2 == 1);
        // Values past the end of the model's vector leave the block's defaults; larger values are
        // clamped to 65535.
        for (std::size_t k = 0; k < block.values.size() && k < values.size(); ++k)
            block.values[k] = clampU16(values[k]);
        return frames::encodeRegulationBlock(block, r.address, length);
    }
    // Any other start address gets a reply of the requested length with no data, rather than an
    // error.
    return frames::finishReply(frames::emptyReply(length, r.address, r.command));
}

// Each row pairs a command with a display name and a builder; the request and reply lengths are
// looked up in the frames module for each command, not written in the table.
std::vector<CommandSpec> buildTable() {
    struct Row {
        Command command;
        const char* name;
        ReplyBuilder build;
    };
    const Row rows[] = {
        {Command::WaveMotion, "wave motion", acknowledge},
        {Command::SuddenIncrease, "sudden increase", acknowledge},
        {Command::SuddenDecrease, "sudden decrease", acknowledge},
        {Command::HarmonicTest, "harmonic test", acknowledge},
        {Command::ReturnStatic, "return static", acknowledge},
        {Command::AdjustVoltage, "adjust voltage", acknowledge},
        {Command::AdjustFrequency, "adjust frequency", acknowledge},
        {Command::WaveRecord, "wave record", acknowledge},
        {Command::StaticData, "static block", staticBlock},
        {Command::ShortStaticData, "short static block", shortStaticBlock},
        {Command::HarmonicData, "harmonic block", harmonicBlock},
        {Command::FluctuationData, "fluctuation block", fluctuationBlock},
        {Command::AdjustingData, "adjusting data", adjustingData},
        {Command::Parameters, "parameter call", parameters},
        {Command::BlockRead, "block read", blockRead},
        {Command::RecordModelPP, "set record model P-P", setRecordModel},
        {Command::RecordModel1000, "set record model 1000", setRecordModel},
        {Command::RecordModel2000, "set record model 2000", setRecordModel},
        {Command::RecordModel4000, "set record model 4000", setRecordModel},
        {Command::RecordModelHar, "set record model Har", setRecordModel},
        {Command::SetLine1P1, "set line 1P1", setLine},
        {Command::SetLine3P3, "set line 3P3", setLine},
        {Command::SetLine3P4, "set line 3P4", setLine},
        {Command::SetLine3V3A, "set line 3V3A", setLine},
        {Command::SetPt, "set PT", parameterWrite},
        {Command::SetCt, "set CT", parameterWrite},
        {Command::SetVoltageRange, "set voltage range", parameterWrite},
        {Command::SetFrequencyRange, "set frequency range", parameterWrite},
        {Command::SetRatedVoltage, "set rated voltage", parameterWrite},
        {Command::SetRatedFrequency, "set rated frequency", parameterWrite},
        {Command::UnbalanceData, "unbalance block", unbalanceBlock},
        {Command::ElectricStop, "electrical control stop", electricControl},
        {Command::ElectricStart, "electrical control start", electricControl},
        {Command::ElectricReset, "electrical control reset", electricControl},
        {Command::EnergyData, "energy call", energyCall},
        {Command::BasicPhaseA, "set basic phase A", setBasicPhase},
        {Command::BasicPhaseB, "set basic phase B", setBasicPhase},
        {Command::BasicPhaseC, "set basic phase C", setBasicPhase},
        {Command::IncreaseVoltageCurve, "transient increase voltage", transientCurve},
        {Command::IncreaseFrequencyCurve, "transient increase frequency", transientCurve},
        {Command::IncreaseCurrentCurve, "transient increase current", transientCurve},
        {Command::DecreaseVoltageCurve, "transient decrease voltage", transientCurve},
        {Command::DecreaseFrequencyCurve, "transient decrease frequency", transientCurve},
        {Command::DecreaseCurrentCurve, "transient decrease current", transientCurve},
    };
    std::vector<CommandSpec> t;
    for (const Row& row : rows)
        t.push_back({frames::code(row.command), frames::requestLength(row.command),
                     frames::replyLength(row.command), row.name, row.build});
    // Sorted by command byte; findCommand scans linearly, so the order does not change which entry
    // a distinct byte finds.
    std::sort(t.begin(), t.end(), [](const auto& a, const auto& b) { return a.command < b.command; });
    return t;
}

// ---- the load and environment unit ----

namespace unit = frames::load_unit;

// Same acknowledge as the instrument's, encoded in the unit's own frame format.
QByteArray unitAcknowledge(const Request& r, ReplyContext&) {
    return unit::encodeAcknowledge(r.address, static_cast<unit::Command>(r.command));
}

// Load steps and unloading move the generator's load, so the instrument sees them.
QByteArray unitLoadStep(const Request& r, ReplyContext& c) {
    // The level byte is read unsigned, so 0xFF is level 255 and gets no answer rather than a
    // negative level.
    const int level = std::uint8_t(r.bytes[unit::kLoadStepLevelByte]);
    if (level >= unit::kLevels) return {}; // no such step: no answer
    c.model.config().unitLoadLevel = level;
    // Each level is 25 percent of load: level 3 sets 75 percent.
    c.model.config().loadPercent = 25.0 * level;
    return unitAcknowledge(r, c);
}

QByteArray unitSwitch(const Request& r, ReplyContext& c) {
    ModelConfig& m = c.model.config();
    switch (static_cast<unit::Command>(r.command)) {
    case unit::Command::Unload:
        m.loadPercent = 0;
        break;
    case unit::Command::InductiveOn:
    case unit::Command::InductiveOff:
        // The on and off commands of each pair share a case; the flag is true only for the "on"
        // command.
        m.unitInductive = r.command == unit::code(unit::Command::InductiveOn);
        break;
    case unit::Command::FullLoadOff:
    case unit::Command::FullLoadOn:
        m.unitFullLoad = r.command == unit::code(unit::Command::FullLoadOn);
        break;
    default:
        break;
    }
    return unitAcknowledge(r, c);
}

// Sends the first three configured environment values, in the order set by "unit environment C
// PERCENT KPA".
QByteArray unitEnvironment(const Request& r, ReplyContext& c) {
    const auto& e = c.model.config().environment;
    return unit::encodeEnvironment({e[0], e[1], e[2]}, r.address);
}

// Unlike the instrument table this one keeps its row order; lookups scan linearly either way.
std::vector<CommandSpec> buildUnitTable() {
    struct Row {
        unit::Command command;
        const char* name;
        ReplyBuilder build;
    };
    const Row rows[] = {
        {unit::Command::LoadStep, "load step", unitLoadStep},
        {unit::Command::Unload, "unload", unitSwitch},
        {unit::Command::InductiveOn, "inductive load on", unitSwitch},
        {unit::Command::InductiveOff, "inductive load off", unitSwitch},
        {unit::Command::FullLoadOff, "full-load switch off", unitSwitch},
        {unit::Command::FullLoadOn, "full-load switch on", unitSwitch},
        {unit::Command::Environment, "environment call", unitEnvironment},
    };
    std::vector<CommandSpec> t;
    for (const Row& row : rows)
        t.push_back({unit::code(row.command), unit::requestLength(row.command),
                     unit::replyLength(row.command), row.name, row.build});
    return t;
}

} // namespace

const CommandTable& commandTable() {
    // Built on the first call; function-local static initialisation runs once even with concurrent
    // first callers, and every later call returns the same table.
    static const CommandTable table = buildTable();
    return table;
}

const CommandTable& loadUnitCommandTable() {
    static const CommandTable table = buildUnitTable();
    return table;
}

// Linear search; a byte not in the table gives nullptr.
const CommandSpec* findCommand(std::uint8_t command, const CommandTable& table) {
    for (const CommandSpec& entry : table)
        if (entry.command == command) return &entry;
    return nullptr;
}

int requestLength(std::uint8_t command, const CommandTable& table) {
    const CommandSpec* entry = findCommand(command, table);
    // Unknown commands are framed as 4 bytes, the same as CommandSpec's default request length.
    return entry ? entry->requestLength : 4;
}

} // namespace sim
