/*
 * Decodes and builds the instrument's frames. Each reply is a start byte, address, command, a
 * payload laid out by Field descriptors, and a sum byte; readRaw and writeRaw move one field slot
 * between bytes and a raw 32-bit value in the field's byte order, and the typed helpers
 * reinterpret that value as a byte, single or 16-bit integer. Each decoder reads the fields of one
 * layout, and each encoder starts from emptyReply, writes its fields and ends with finishReply,
 * which must come last because it sums every earlier byte. The load_unit namespace applies the
 * same framing to the load unit's commands.
 */
#include "station/link/frames.h"

#include "platform/runtime/errors.h"

#include <algorithm>
#include <bit>
#include <cstdint>

namespace station::frames {

namespace {

// The commands isCommand accepts for the instrument; the load unit's commands are checked
// separately by load_unit::isCommand.
constexpr std::array kCommands{
    Command::ShortStaticData,
    Command::SetLine1P1,
    Command::SetLine3P3,
    Command::SetLine3P4,
    Command::SetLine3V3A,
    Command::SetPt,
    Command::SetCt,
    Command::UnbalanceData,
    Command::ElectricStop,
    Command::ElectricStart,
    Command::ElectricReset,
    Command::EnergyData,
    Command::Parameters,
    Command::BasicPhaseA,
    Command::BasicPhaseB,
    Command::BasicPhaseC,
    Command::RecordModelPP,
    Command::RecordModel1000,
    Command::RecordModel2000,
    Command::RecordModel4000,
    Command::RecordModelHar,
    Command::SetVoltageRange,
    Command::SetFrequencyRange,
    Command::SetRatedVoltage,
    Command::SetRatedFrequency,
    Command::WaveMotion,
    Command::FluctuationData,
    Command::SuddenIncrease,
    Command::SuddenDecrease,
    Command::IncreaseVoltageCurve,
    Command::IncreaseFrequencyCurve,
    Command::IncreaseCurrentCurve,
    Command::DecreaseVoltageCurve,
    Command::DecreaseFrequencyCurve,
    Command::DecreaseCurrentCurve,
    Command::HarmonicTest,
    Command::HarmonicData,
    Command::ReturnStatic,
    Command::AdjustingData,
    Command::AdjustVoltage,
    Command::AdjustFrequency,
    Command::WaveRecord,
    Command::BlockRead,
    Command::StaticData,
};

// Named reply layouts. The wave and regulation blocks share BlockRead, so the command alone does
// not tell a block's layout; the six curve commands share the transient layout but only
// IncreaseVoltageCurve is listed, and fluctuation and adjusting data share the four-value layout.
constexpr std::array kLayouts{
    ReplyLayout{"static data", Command::StaticData, static_data::kLength, static_data::kFields},
    ReplyLayout{"short static data", Command::ShortStaticData, short_static::kLength, short_static::kFields},
    ReplyLayout{"transient curve", Command::IncreaseVoltageCurve, transient::kLength, transient::kFields},
    ReplyLayout{"harmonic data", Command::HarmonicData, harmonic::kLength, harmonic::kFields},
    ReplyLayout{"fluctuation data", Command::FluctuationData, four_values::kLength, four_values::kFields},
    ReplyLayout{"adjusting data", Command::AdjustingData, four_values::kLength, four_values::kFields},
    ReplyLayout{"parameters", Command::Parameters, parameters::kLength, parameters::kFields},
    ReplyLayout{"unbalance block", Command::UnbalanceData, unbalance::kLength, unbalance::kFields},
    ReplyLayout{"energy", Command::EnergyData, energy::kLength, energy::kFields},
    ReplyLayout{"wave block", Command::BlockRead, wave_block::kLength, wave_block::kFields},
    ReplyLayout{"regulation block", Command::BlockRead, regulation_block::kLength, regulation_block::kFields},
};

float toSingle(quint32 raw) {
    return std::bit_cast<float>(raw);
}
quint32 fromSingle(float v) {
    return std::bit_cast<quint32>(v);
}

// These helpers take the raw value readRaw assembles and narrow or reinterpret it; a slot outside
// the reply raises 9 there.
quint8 byteOf(QByteArrayView reply, const Field& f, int index = 0) {
    return quint8(readRaw(reply, f, index));
}
float singleOf(QByteArrayView reply, const Field& f, int index = 0) {
    return toSingle(readRaw(reply, f, index));
}
quint16 u16Of(QByteArrayView reply, const Field& f, int index = 0) {
    return quint16(readRaw(reply, f, index));
}
// Going through quint16 keeps the two's complement sign: raw 0xFFFE gives -2.
qint16 i16Of(QByteArrayView reply, const Field& f, int index = 0) {
    return qint16(quint16(readRaw(reply, f, index)));
}

// Writes slots 0 .. f.count-1 from values; singles go as their bit patterns, other types as their
// low 16 bits, so a negative qint16 such as -2 is written as 0xFFFE.
template <class T, std::size_t N>
void writeAll(QByteArray& reply, const Field& f, const std::array<T, N>& values) {
    for (int k = 0; k < f.count; ++k) {
        if constexpr (std::is_same_v<T, float>)
            writeRaw(reply, f, k, fromSingle(values[std::size_t(k)]));
        else
            writeRaw(reply, f, k, quint32(quint16(values[std::size_t(k)])));
    }
}

} // namespace

std::span<const Command> commands() {
    return kCommands;
}

// Compares the raw byte with the code of each listed command, so any byte with no entry in
// kCommands is refused.
bool isCommand(quint8 c) {
    return std::any_of(kCommands.begin(), kCommands.end(), [c](Command k) { return code(k) == c; });
}

bool isParameterWrite(Command c) {
    switch (c) {
    case Command::SetPt:
    case Command::SetCt:
    case Command::SetVoltageRange:
    case Command::SetFrequencyRange:
    case Command::SetRatedVoltage:
    case Command::SetRatedFrequency:
        return true;
    default:
        return false;
    }
}

// Block reads and the six parameter writes carry four more bytes than the plain four-byte request.
int requestLength(Command c) {
    return c == Command::BlockRead || isParameterWrite(c) ? 8 : 4;
}

int replyLength(Command c) {
    switch (c) {
    case Command::StaticData:
        return static_data::kLength;
    case Command::ShortStaticData:
        return short_static::kLength;
    case Command::HarmonicData:
        return harmonic::kLength;
    case Command::FluctuationData:
    case Command::AdjustingData:
        return four_values::kLength;
    case Command::Parameters:
        return parameters::kLength;
    case Command::UnbalanceData:
        return unbalance::kLength;
    case Command::EnergyData:
        return energy::kLength;
    // Zero because a block's length is not fixed by the command; the block encoders take the
    // length from the caller instead.
    case Command::BlockRead:
        return 0;
    case Command::IncreaseVoltageCurve:
    case Command::IncreaseFrequencyCurve:
    case Command::IncreaseCurrentCurve:
    case Command::DecreaseVoltageCurve:
    case Command::DecreaseFrequencyCurve:
    case Command::DecreaseCurrentCurve:
        return transient::kLength;
    default:
        return 4; // the acknowledgement: start, address, command, sum
    }
}

std::span<const ReplyLayout> replyLayouts() {
    return kLayouts;
}

// Assembles n bytes from the field's slot. Example with n = 2 and bytes 0x12, 0x34: LowFirst gives
// 0x3412, high first gives 0x1234. An index outside 0 .. count-1 or a slot reaching past the reply
// raises 9.
quint32 readRaw(QByteArrayView reply, const Field& f, int index) {
    const int at = f.at(index);
    const int n = f.size();
    if (index < 0 || index >= f.count || at < 0 || at + n > reply.size()) platform::raise(9);
    quint32 raw = 0;
    for (int k = 0; k < n; ++k) {
        const quint32 b = quint8(reply[at + k]);
        raw |= f.order == Order::LowFirst ? b << (8 * k) : b << (8 * (n - 1 - k));
    }
    return raw;
}

// Unlike readRaw it never raises: bytes outside the reply are skipped rather than reported.
void writeRaw(QByteArray& reply, const Field& f, int index, quint32 raw) {
    const int at = f.at(index);
    const int n = f.size();
    for (int k = 0; k < n; ++k) {
        const int shift = f.order == Order::LowFirst ? 8 * k : 8 * (n - 1 - k);
        // The last byte is the sum; a short block keeps only what fits before it.
        if (at + k >= 0 && at + k < reply.size() - 1) reply[at + k] = char((raw >> shift) & 0xFF);
    }
}

// Builds a zeroed frame of the given length, at least one byte, with the start byte first; address
// and command go in bytes 1 and 2 only when the length is 3 or more.
QByteArray emptyReply(int length, quint8 address, quint8 command) {
    QByteArray reply(std::max(length, 1), '\0');
    reply[0] = char(kReplyStart);
    if (length > 2) {
        reply[1] = char(address);
        reply[2] = char(command);
    }
    return reply;
}

// Writes into the last byte the low eight bits of the sum of all bytes before it. Example: 0xF0,
// 0x01, 0x22 sum to 0x113, so the last byte becomes 0x13. Any write after this call leaves the sum
// stale.
QByteArray finishReply(QByteArray reply) {
    unsigned sum = 0;
    for (qsizetype k = 0; k + 1 < reply.size(); ++k)
        sum += quint8(reply[k]);
    reply[reply.size() - 1] = char(sum & 0xFF);
    return reply;
}

// The decoders read every field of their layout through readRaw, so a reply shorter than the
// layout raises 9 rather than returning partial values; none of them checks the start byte,
// address, command or sum.
StaticReply decodeStatic(QByteArrayView reply) {
    StaticReply r;
    for (int k = 0; k < static_data::kCount; ++k)
        r.values[std::size_t(k)] = singleOf(reply, static_data::kValues, k);
    return r;
}

ShortStaticReply decodeShortStatic(QByteArrayView reply) {
    ShortStaticReply r;
    for (int k = 0; k < short_static::kCount; ++k)
        r.values[std::size_t(k)] = singleOf(reply, short_static::kValues, k);
    return r;
}

// Each of the kSamples slots is an unsigned 16-bit value; tolerance and scale are singles,
// recovery time and extreme unsigned 16-bit.
TransientReply decodeTransient(QByteArrayView reply) {
    using namespace transient;
    TransientReply r;
    r.phase = byteOf(reply, kPhase);
    r.tolerance = singleOf(reply, kTolerance);
    for (int k = 0; k < kSamples; ++k)
        r.samples[std::size_t(k)] = u16Of(reply, kSamplesField, k);
    r.recoveryMs = u16Of(reply, kRecoveryMs);
    r.extreme = u16Of(reply, kExtreme);
    r.scale = singleOf(reply, kScale);
    return r;
}

// Voltage and current samples are read as signed values, slot k of each array from the same index.
HarmonicReply decodeHarmonic(QByteArrayView reply) {
    using namespace harmonic;
    HarmonicReply r;
    r.phase = byteOf(reply, kPhase);
    for (int k = 0; k < kSamples; ++k) {
        r.voltage[std::size_t(k)] = i16Of(reply, kVoltage, k);
        r.current[std::size_t(k)] = i16Of(reply, kCurrent, k);
    }
    return r;
}

FourValueReply decodeFourValues(QByteArrayView reply) {
    using namespace four_values;
    FourValueReply r;
    r.phase = byteOf(reply, kPhase);
    for (int k = 0; k < 4; ++k)
        r.values[std::size_t(k)] = singleOf(reply, kValues, k);
    return r;
}

ParameterReply decodeParameters(QByteArrayView reply) {
    using namespace parameters;
    ParameterReply r;
    r.ptRatio = singleOf(reply, kPtRatio);
    r.ctRatio = singleOf(reply, kCtRatio);
    r.voltageRange = singleOf(reply, kVoltageRange);
    r.frequencyRange = singleOf(reply, kFrequencyRange);
    r.ratedVoltage = singleOf(reply, kRatedVoltage);
    r.ratedFrequency = singleOf(reply, kRatedFrequency);
    r.recordModel = byteOf(reply, kRecordModel);
    r.basicPhase = byteOf(reply, kBasicPhase);
    r.line = byteOf(reply, kLine);
    return r;
}

UnbalanceReply decodeUnbalance(QByteArrayView reply) {
    UnbalanceReply r;
    for (int k = 0; k < 3; ++k)
        r.voltages[std::size_t(k)] = singleOf(reply, unbalance::kVoltages, k);
    return r;
}

EnergyReply decodeEnergy(QByteArrayView reply) {
    return {singleOf(reply, energy::kEnergyWh), singleOf(reply, energy::kMinutes)};
}

// Highest, lowest and the values are signed; the scale is read unsigned into scale10000.
WaveBlock decodeWaveBlock(QByteArrayView block) {
    using namespace wave_block;
    WaveBlock b;
    b.phase = byteOf(block, kPhase);
    b.recordModel = byteOf(block, kRecordModel);
    b.scale10000 = u16Of(block, kScale);
    b.highest = i16Of(block, kHighest);
    b.lowest = i16Of(block, kLowest);
    for (int k = 0; k < kValues; ++k)
        b.values[std::size_t(k)] = i16Of(block, kValuesField, k);
    return b;
}

// Same four-byte frame as load_unit::encodeAcknowledge; only the command enumeration differs.
QByteArray encodeAcknowledge(quint8 address, Command command) {
    return finishReply(emptyReply(4, address, code(command)));
}

QByteArray encodeStatic(const StaticReply& r, quint8 address) {
    QByteArray f = emptyReply(static_data::kLength, address, code(Command::StaticData));
    writeAll(f, static_data::kValues, r.values);
    return finishReply(f);
}

QByteArray encodeShortStatic(const ShortStaticReply& r, quint8 address) {
    QByteArray f = emptyReply(short_static::kLength, address, code(Command::ShortStaticData));
    writeAll(f, short_static::kValues, r.values);
    return finishReply(f);
}

// The command is a parameter because the six curve commands share this layout; the caller names
// which one the frame answers.
QByteArray encodeTransient(const TransientReply& r, quint8 address, Command command) {
    using namespace transient;
    QByteArray f = emptyReply(kLength, address, code(command));
    writeRaw(f, kPhase, 0, r.phase);
    writeRaw(f, kTolerance, 0, fromSingle(r.tolerance));
    writeAll(f, kSamplesField, r.samples);
    writeRaw(f, kRecoveryMs, 0, r.recoveryMs);
    writeRaw(f, kExtreme, 0, r.extreme);
    writeRaw(f, kScale, 0, fromSingle(r.scale));
    return finishReply(f);
}

QByteArray encodeHarmonic(const HarmonicReply& r, quint8 address) {
    using namespace harmonic;
    QByteArray f = emptyReply(kLength, address, code(Command::HarmonicData));
    writeRaw(f, kPhase, 0, r.phase);
    writeAll(f, kVoltage, r.voltage);
    writeAll(f, kCurrent, r.current);
    return finishReply(f);
}

// Takes the command since fluctuation and adjusting data share the four-value layout.
QByteArray encodeFourValues(const FourValueReply& r, quint8 address, Command command) {
    using namespace four_values;
    QByteArray f = emptyReply(kLength, address, code(command));
    writeRaw(f, kPhase, 0, r.phase);
    writeAll(f, kValues, r.values);
    return finishReply(f);
}

QByteArray encodeParameters(const ParameterReply& r, quint8 address) {
    using namespace parameters;
    QByteArray f = emptyReply(kLength, address, code(Command::Parameters));
    writeRaw(f, kPtRatio, 0, fromSingle(r.ptRatio));
    writeRaw(f, kCtRatio, 0, fromSingle(r.ctRatio));
    writeRaw(f, kVoltageRange, 0, fromSingle(r.voltageRange));
    writeRaw(f, kFrequencyRange, 0, fromSingle(r.frequencyRange));
    writeRaw(f, kRatedVoltage, 0, fromSingle(r.ratedVoltage));
    writeRaw(f, kRatedFrequency, 0, fromSingle(r.ratedFrequency));
    writeRaw(f, kRecordModel, 0, r.recordModel);
    writeRaw(f, kBasicPhase, 0, r.basicPhase);
    writeRaw(f, kLine, 0, r.line);
    return finishReply(f);
}

QByteArray encodeUnbalance(const UnbalanceReply& r, quint8 address) {
    QByteArray f = emptyReply(unbalance::kLength, address, code(Command::UnbalanceData));
    writeAll(f, unbalance::kVoltages, r.voltages);
    return finishReply(f);
}

QByteArray encodeEnergy(const EnergyReply& r, quint8 address) {
    QByteArray f = emptyReply(energy::kLength, address, code(Command::EnergyData));
    writeRaw(f, energy::kEnergyWh, 0, fromSingle(r.energyWh));
    writeRaw(f, energy::kMinutes, 0, fromSingle(r.minutes));
    return finishReply(f);
}

// The length comes from the caller since replyLength gives zero for BlockRead; highest and lowest
// are written as their 16-bit two's complement patterns.
QByteArray encodeWaveBlock(const WaveBlock& b, quint8 address, int length) {
    using namespace wave_block;
    QByteArray f = emptyReply(length, address, code(Command::BlockRead));
    writeRaw(f, kPhase, 0, b.phase);
    writeRaw(f, kRecordModel, 0, b.recordModel);
    writeRaw(f, kScale, 0, b.scale10000);
    writeRaw(f, kHighest, 0, quint16(b.highest));
    writeRaw(f, kLowest, 0, quint16(b.lowest));
    writeAll(f, kValuesField, b.values);
    return finishReply(f);
}

// Same framing as the wave block with only the phase and the values; a length too short for the
// values keeps those that fit.
QByteArray encodeRegulationBlock(const RegulationBlock& b, quint8 address, int length) {
    using namespace regulation_block;
    QByteArray f = emptyReply(length, address, code(Command::BlockRead));
    writeRaw(f, kPhase, 0, b.phase);
    writeAll(f, kValuesField, b.values);
    return finishReply(f);
}

namespace load_unit {

// Accepts any code from LoadStep to FullLoadOn inclusive, plus Environment.
bool isCommand(quint8 c) {
    return (c >= code(Command::LoadStep) && c <= code(Command::FullLoadOn)) ||
           c == code(Command::Environment);
}

// Only LoadStep carries the longer eight-byte request.
int requestLength(Command c) {
    return c == Command::LoadStep ? 8 : 4;
}

// Only Environment answers with data; every other load-unit command gets the four-byte
// acknowledgement.
int replyLength(Command c) {
    return c == Command::Environment ? environment::kLength : 4;
}

EnvironmentReply decodeEnvironment(QByteArrayView reply) {
    using namespace environment;
    return {singleOf(reply, kTemperature), singleOf(reply, kHumidity), singleOf(reply, kPressure)};
}

// Temperature, humidity and pressure go as single bit patterns in the environment layout, followed
// by the sum.
QByteArray encodeEnvironment(const EnvironmentReply& r, quint8 address) {
    using namespace environment;
    QByteArray f = emptyReply(kLength, address, code(Command::Environment));
    writeRaw(f, kTemperature, 0, fromSingle(r.temperature));
    writeRaw(f, kHumidity, 0, fromSingle(r.humidity));
    writeRaw(f, kPressure, 0, fromSingle(r.pressure));
    return finishReply(f);
}

QByteArray encodeAcknowledge(quint8 address, Command command) {
    return finishReply(emptyReply(4, address, code(command)));
}

} // namespace load_unit

} // namespace station::frames
