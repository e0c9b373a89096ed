#pragma once
// The instrument's frames as data: the command codes, the reply lengths and, for
// every reply that carries values, a table of its fields (offset, word order,
// scale). The readers decode replies through these tables; the simulator and the
// tests' frame builders encode them through the same tables.
//
// Every reply starts 0xAA, address, command and ends with the low 8 bits of the
// sum of the bytes before it; the fields lie in between.
#include <QByteArray>
#include <QByteArrayView>
#include <QtGlobal>

#include <array>
#include <span>

namespace station::frames {

inline constexpr quint8 kRequestStart = 0x55;
inline constexpr quint8 kReplyStart = 0xAA;

enum class Command : quint8 {
    ShortStaticData = 0x34, // the factory record's ten values
    SetLine1P1 = 0x35,      // line "1Φ1"; 0x36 "3Φ3", 0x37 "3Φ4", 0x38 "3V3A"
    SetLine3P3 = 0x36,
    SetLine3P4 = 0x37,
    SetLine3V3A = 0x38,
    SetPt = 0x3A, // the 8-byte parameter writes carry a single after the command
    SetCt = 0x3B,
    UnbalanceData = 0x3F,
    ElectricStop = 0x40,
    ElectricStart = 0x41,
    ElectricReset = 0x42,
    EnergyData = 0x43,
    Parameters = 0x4A,
    BasicPhaseA = 0x50,
    BasicPhaseB = 0x51,
    BasicPhaseC = 0x52,
    RecordModelPP = 0x53,
    RecordModel1000 = 0x54,
    RecordModel2000 = 0x55,
    RecordModel4000 = 0x56,
    RecordModelHar = 0x57,
    SetVoltageRange = 0x58,
    SetFrequencyRange = 0x59,
    SetRatedVoltage = 0x5A,
    SetRatedFrequency = 0x5B,
    WaveMotion = 0x60,
    FluctuationData = 0x61,
    SuddenIncrease = 0x62,
    SuddenDecrease = 0x63,
    IncreaseVoltageCurve = 0x64,
    IncreaseFrequencyCurve = 0x65,
    IncreaseCurrentCurve = 0x66,
    DecreaseVoltageCurve = 0x67,
    DecreaseFrequencyCurve = 0x68,
    DecreaseCurrentCurve = 0x69,
    HarmonicTest = 0x70,
    HarmonicData = 0x71,
    ReturnStatic = 0x72,
    AdjustingData = 0x74,
    AdjustVoltage = 0x76,
    AdjustFrequency = 0x77,
    WaveRecord = 0x78,
    BlockRead = 0x7A,
    StaticData = 0x99,
};

constexpr quint8 code(Command c) {
    return static_cast<quint8>(c);
}

// Every command the instrument answers, in code order.
std::span<const Command> commands();
// Whether the instrument knows the code.
bool isCommand(quint8 code);

// Whether the command is an 8-byte parameter write (a single follows the command).
bool isParameterWrite(Command c);
// 8 for the block read (start and length follow the command) and the parameter
// writes, 4 for the rest.
int requestLength(Command c);
// The fixed reply length; 0 for the block read, whose request gives the length.
int replyLength(Command c);

// The six transient curves in the chooser's order: increase voltage, frequency,
// current, decrease voltage, frequency, current.
constexpr Command transientCurve(int index) {
    return static_cast<Command>(code(Command::IncreaseVoltageCurve) + index);
}
// The record model command for rec_base 0 ("P-P") to 4 ("Har").
constexpr Command recordModelCommand(int model) {
    return static_cast<Command>(code(Command::RecordModelPP) + model);
}

// Line connection, basic phase and electrical control commands by list index.
constexpr Command setLineCommand(int line) {
    return static_cast<Command>(code(Command::SetLine1P1) + line);
}
constexpr Command basicPhaseCommand(int phase) {
    return static_cast<Command>(code(Command::BasicPhaseA) + phase);
}
constexpr Command electricCommand(int control) {
    return static_cast<Command>(code(Command::ElectricStop) + control);
}

// ---- field tables ----

enum class Kind : quint8 { Byte, Single, U16, I16 };
// Singles travel least significant byte first, 16-bit words high byte first.
enum class Order : quint8 { LowFirst, HighFirst };

struct Field {
    const char* name;
    int offset; // first byte of element 0
    Kind kind;
    Order order = Order::HighFirst;
    int count = 1;
    int stride = 0;     // bytes from one element to the next
    double scale = 1.0; // the value in its unit is the raw value times scale

    constexpr int size() const { return kind == Kind::Byte ? 1 : kind == Kind::Single ? 4 : 2; }
    constexpr int at(int index) const { return offset + index * stride; }
    constexpr int end() const { return at(count - 1) + size(); }
};

struct ReplyLayout {
    const char* name;
    Command command; // the first command answered with this layout
    int length;      // 0: as long as the block read asks
    std::span<const Field> fields;
};

namespace static_data {
inline constexpr int kLength = 216;
inline constexpr int kCount = 53;
inline constexpr Field kValues{"values", 3, Kind::Single, Order::LowFirst, kCount, 4};
inline constexpr std::array kFields{kValues};
} // namespace static_data

// Ordinals of the static block's values.
enum class StaticValue : int {
    VoltageA = 0,
    VoltageB = 1,
    VoltageC = 2,
    CurrentA = 4,
    CurrentB = 5,
    CurrentC = 6,
    PowerOnePhase = 8,
    PowerThreePhase = 11,
    PowerFactorOnePhase = 20,
    PowerFactorThreePhase = 23,
    FrequencyOnePhase = 24,
    FrequencyThreePhase = 27,
    RunningTime = 33,
};

namespace transient {
inline constexpr int kLength = 417;
inline constexpr int kSamples = 200;
inline constexpr Field kPhase{"phase", 3, Kind::Byte};
inline constexpr Field kTolerance{"tolerance", 4, Kind::Single, Order::LowFirst};
inline constexpr Field kSamplesField{"samples", 8, Kind::U16, Order::HighFirst, kSamples, 2};
inline constexpr Field kRecoveryMs{"recovery ms", 408, Kind::U16};
inline constexpr Field kExtreme{"extreme", 410, Kind::U16};
inline constexpr Field kScale{"scale", 412, Kind::Single, Order::LowFirst};
inline constexpr std::array kFields{kPhase, kTolerance, kSamplesField, kRecoveryMs, kExtreme, kScale};
} // namespace transient

namespace harmonic {
inline constexpr int kLength = 517;
inline constexpr int kSamples = 128;
inline constexpr Field kPhase{"phase", 3, Kind::Byte};
inline constexpr Field kVoltage{"voltage", 4, Kind::I16, Order::HighFirst, kSamples, 2};
inline constexpr Field kCurrent{"current", 260, Kind::I16, Order::HighFirst, kSamples, 2};
inline constexpr std::array kFields{kPhase, kVoltage, kCurrent};
} // namespace harmonic

// The short static block the factory record calls: ten singles, bytes 1-2 unused
// by the station (the instrument puts its address and the command there).
namespace short_static {
inline constexpr int kLength = 44;
inline constexpr int kCount = 10;
inline constexpr Field kValues{"values", 3, Kind::Single, Order::LowFirst, kCount, 4};
inline constexpr std::array kFields{kValues};
} // namespace short_static

// Ordinals of the short static block's values.
enum class ShortStaticValue : int {
    VoltageA = 0,
    VoltageB = 1,
    VoltageC = 2,
    CurrentA = 3,
    CurrentB = 4,
    CurrentC = 5,
    Power = 6, // W
    PowerFactor = 7,
    Frequency = 8,
    Voltage = 9, // mean of the phases
};

// The fluctuation and the adjusting data share one layout.
namespace four_values {
inline constexpr int kLength = 21;
inline constexpr Field kPhase{"basic phase", 3, Kind::Byte};
inline constexpr Field kValues{"values", 4, Kind::Single, Order::LowFirst, 4, 4};
inline constexpr std::array kFields{kPhase, kValues};
} // namespace four_values

namespace parameters {
inline constexpr int kLength = 36;
inline constexpr Field kPtRatio{"PT ratio", 3, Kind::Single, Order::LowFirst};
inline constexpr Field kCtRatio{"CT ratio", 7, Kind::Single, Order::LowFirst};
inline constexpr Field kVoltageRange{"voltage range", 11, Kind::Single, Order::LowFirst};
inline constexpr Field kFrequencyRange{"frequency range", 15, Kind::Single, Order::LowFirst};
inline constexpr Field kRatedVoltage{"rated voltage", 19, Kind::Single, Order::LowFirst};
inline constexpr Field kRatedFrequency{"rated frequency", 23, Kind::Single, Order::LowFirst};
inline constexpr Field kRecordModel{"record model", 31, Kind::Byte};
inline constexpr Field kBasicPhase{"basic phase", 32, Kind::Byte};
inline constexpr Field kLine{"line", 33, Kind::Byte};
inline constexpr std::array kFields{kPtRatio,        kCtRatio,      kVoltageRange,
                                    kFrequencyRange, kRatedVoltage, kRatedFrequency,
                                    kRecordModel,    kBasicPhase,   kLine};
} // namespace parameters

// Three voltages: phase voltages with line "3Φ4", line voltages with "3V3A".
namespace unbalance {
inline constexpr int kLength = 72;
inline constexpr Field kVoltages{"voltages", 3, Kind::Single, Order::LowFirst, 3, 4};
inline constexpr std::array kFields{kVoltages};
} // namespace unbalance

namespace energy {
inline constexpr int kLength = 12;
inline constexpr Field kEnergyWh{"energy Wh", 3, Kind::Single, Order::LowFirst};
inline constexpr Field kMinutes{"running minutes", 7, Kind::Single, Order::LowFirst};
inline constexpr std::array kFields{kEnergyWh, kMinutes};
} // namespace energy

// The 8-byte parameter write: the value as a single after the command.
namespace parameter_write {
inline constexpr int kLength = 8;
inline constexpr Field kValue{"value", 3, Kind::Single, Order::LowFirst};
} // namespace parameter_write

// The short wave record the modulation reader reads: 436 bytes from 0x0710.
namespace wave_block {
inline constexpr quint16 kAddress = 0x0710;
inline constexpr int kLength = 436;
inline constexpr int kValues = 200;
inline constexpr Field kPhase{"basic phase", 3, Kind::Byte};
inline constexpr Field kRecordModel{"record model", 4, Kind::Byte};
inline constexpr Field kScale{"scale", 5, Kind::U16, Order::HighFirst, 1, 0, 1.0 / 10000};
inline constexpr Field kHighest{"highest", 11, Kind::I16};
inline constexpr Field kLowest{"lowest", 13, Kind::I16};
inline constexpr Field kValuesField{"values", 35, Kind::I16, Order::HighFirst, kValues, 2};
inline constexpr std::array kFields{kPhase, kRecordModel, kScale, kHighest, kLowest, kValuesField};
} // namespace wave_block

// The regulation records: 436 bytes from 0x00FD + 0x200 x phase (+ 0x100 for frequency).
namespace regulation_block {
inline constexpr quint16 kAddress = 0x00FD;
inline constexpr int kLength = 436;
inline constexpr int kValues = 200;
inline constexpr Field kPhase{"phase", 3, Kind::Byte};
inline constexpr Field kValuesField{"values", 35, Kind::U16, Order::HighFirst, kValues, 2};
inline constexpr std::array kFields{kPhase, kValuesField};
} // namespace regulation_block

// The start-up wave record: 60036 bytes from 0x0710, the head of the short
// record above followed by 30000 samples and the sum byte.
namespace wave_record {
inline constexpr quint16 kAddress = 0x0710;
inline constexpr int kLength = 60036;
inline constexpr int kSamples = 30000;
inline constexpr int kSampleLimit = 2050; // raw samples beyond it are no measurement
inline constexpr Field kRecordModel{"record model", 4, Kind::Byte};
inline constexpr Field kScale{"scale", 5, Kind::U16, Order::HighFirst, 1, 0, 1.0 / 10000};
inline constexpr Field kHighest{"MAX", 11, Kind::I16};
inline constexpr Field kLowest{"MIN", 13, Kind::I16};
inline constexpr Field kSamplesField{"samples", 35, Kind::I16, Order::HighFirst, kSamples, 2};
inline constexpr std::array kFields{kRecordModel, kScale, kHighest, kLowest, kSamplesField};
} // namespace wave_record

// Every layout above, for the code that walks them all.
std::span<const ReplyLayout> replyLayouts();

// ---- typed replies ----

struct StaticReply {
    std::array<float, static_data::kCount> values{};
    float value(StaticValue v) const { return values[std::size_t(v)]; }
};

struct ShortStaticReply {
    std::array<float, short_static::kCount> values{};
    float value(ShortStaticValue v) const { return values[std::size_t(v)]; }
};

struct TransientReply {
    quint8 phase = 0;
    float tolerance = 0;
    std::array<quint16, transient::kSamples> samples{}; // counts
    quint16 recoveryMs = 0;
    quint16 extreme = 0; // counts
    float scale = 1;
};

struct HarmonicReply {
    quint8 phase = 0;
    std::array<qint16, harmonic::kSamples> voltage{};
    std::array<qint16, harmonic::kSamples> current{};
};

struct FourValueReply {
    quint8 phase = 0;
    std::array<float, 4>
        values{}; // fluctuation: U max, U min, F max, F min; adjusting: U up, U down, F up, F down
};

struct ParameterReply {
    float ptRatio = 0;
    float ctRatio = 0;
    float voltageRange = 0;
    float frequencyRange = 0;
    float ratedVoltage = 0;
    float ratedFrequency = 0;
    quint8 recordModel = 0;
    quint8 basicPhase = 0;
    quint8 line = 0;
};

struct UnbalanceReply {
    std::array<float, 3> voltages{};
};

struct EnergyReply {
    float energyWh = 0;
    float minutes = 0;
};

struct WaveBlock {
    quint8 phase = 0;
    quint8 recordModel = 0;
    quint16 scale10000 = 10000; // volts per count x 10000
    qint16 highest = 0;
    qint16 lowest = 0;
    std::array<qint16, wave_block::kValues> values{};
    double scale() const { return scale10000 / 10000.0; } // as kScale.scale says
};

struct RegulationBlock {
    quint8 phase = 0;
    std::array<quint16, regulation_block::kValues> values{};
};

// Decoding reads the fields only (the link has checked start byte and sum).
// Error 9 when the reply ends before a field does.
StaticReply decodeStatic(QByteArrayView reply);
ShortStaticReply decodeShortStatic(QByteArrayView reply);
TransientReply decodeTransient(QByteArrayView reply);
HarmonicReply decodeHarmonic(QByteArrayView reply);
FourValueReply decodeFourValues(QByteArrayView reply);
ParameterReply decodeParameters(QByteArrayView reply);
UnbalanceReply decodeUnbalance(QByteArrayView reply);
EnergyReply decodeEnergy(QByteArrayView reply);
WaveBlock decodeWaveBlock(QByteArrayView block);

// Encoding builds the whole reply: start byte, address, command, the fields, the sum.
QByteArray encodeAcknowledge(quint8 address, Command command);
QByteArray encodeStatic(const StaticReply& r, quint8 address);
QByteArray encodeShortStatic(const ShortStaticReply& r, quint8 address);
QByteArray encodeTransient(const TransientReply& r, quint8 address, Command command);
QByteArray encodeHarmonic(const HarmonicReply& r, quint8 address);
QByteArray encodeFourValues(const FourValueReply& r, quint8 address, Command command);
QByteArray encodeParameters(const ParameterReply& r, quint8 address);
QByteArray encodeUnbalance(const UnbalanceReply& r, quint8 address);
QByteArray encodeEnergy(const EnergyReply& r, quint8 address);
// Block replies are as long as the request asked; fields that do not fit before
// the sum byte are left out, so a short read gets the head of the same layout.
QByteArray encodeWaveBlock(const WaveBlock& b, quint8 address, int length = wave_block::kLength);
QByteArray encodeRegulationBlock(const RegulationBlock& b, quint8 address,
                                 int length = regulation_block::kLength);

// ---- single fields, for code that walks the tables ----

// The raw pattern of element `index` (bytes put together in the field's order).
// Error 9 outside the reply.
quint32 readRaw(QByteArrayView reply, const Field& field, int index = 0);
// Writes element `index`; bytes that fall on the sum byte or past it are left out.
void writeRaw(QByteArray& reply, const Field& field, int index, quint32 raw);

// An empty reply of `length` bytes with its header; finishReply() writes the sum.
QByteArray emptyReply(int length, quint8 address, quint8 command);
QByteArray finishReply(QByteArray reply);

// ---- the load and environment unit, a device of its own on another port ----
namespace load_unit {

enum class Command : quint8 {
    LoadStep = 0x6A, // 8 bytes: three zero bytes, then the level 0-4 (0 % to 100 %)
    Unload = 0x6B,
    InductiveOn = 0x6C,
    InductiveOff = 0x6D,
    FullLoadOff = 0x6E,
    FullLoadOn = 0x6F,
    Environment = 0x74,
};

constexpr quint8 code(Command c) {
    return static_cast<quint8>(c);
}
bool isCommand(quint8 code);
int requestLength(Command c);
int replyLength(Command c);

inline constexpr int kLoadStepLevelByte = 6;
inline constexpr int kLevels = 5;

namespace environment {
inline constexpr int kLength = 16;
inline constexpr Field kTemperature{"temperature", 3, Kind::Single, Order::LowFirst};
inline constexpr Field kHumidity{"humidity", 7, Kind::Single, Order::LowFirst};
inline constexpr Field kPressure{"air pressure", 11, Kind::Single, Order::LowFirst};
inline constexpr std::array kFields{kTemperature, kHumidity, kPressure};
} // namespace environment

struct EnvironmentReply {
    float temperature = 0; // °C
    float humidity = 0;    // %
    float pressure = 0;    // kPa
};

EnvironmentReply decodeEnvironment(QByteArrayView reply);
QByteArray encodeEnvironment(const EnvironmentReply& r, quint8 address);
QByteArray encodeAcknowledge(quint8 address, Command command);

} // namespace load_unit

} // namespace station::frames
