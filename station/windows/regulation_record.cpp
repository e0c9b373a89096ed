/*
 * Builds and reads the regulation curves of the voltage and frequency windows. regulationTraits
 * holds what differs per kind, and the other functions read it. startRegulation and readRegulation
 * each hold the link lock for one exchange, wait for it and close the port before returning. A
 * read reply goes through decodeRegulation, which checks the block and scales its 200 raw values.
 * regulationResult, writeRegulationResult and the store and load pair then turn a curve into sheet
 * cells and data store rows.
 */
#include "station/windows/regulation_record.h"

#include "station/link/frames.h"

#include "platform/runtime/number_format.h"

#include <cmath>
#include <limits>

namespace station {

namespace {
namespace rb = frames::regulation_block;
constexpr int kDataStoreSheet = 1;
constexpr quint8 kBlockHeader = 0xAA;
constexpr int kStartRequestBytes = 4;
constexpr int kReadRequestBytes = 8;
} // namespace

// The high byte is two per phase plus the kind's offset, and the low byte comes from rb::kAddress.
// Phase 2 gives a high byte of 4 for voltage and 5 for frequency, so the frequency record always
// sits one page above the voltage record of the same phase.
quint16 RegulationTraits::startAddress(int phase) const {
    // Voltage of phase p at 0x00FD + 0x200 p, its frequency 0x100 above.
    const int high = 2 * phase + addressOffset;
    return quint16((high << 8) | (rb::kAddress & 0xFF));
}

// Both tables are function-local statics, built on the first call and shared after it. Any kind
// other than Voltage gets the frequency table. Field order: command, start label, read label,
// store column 10 or 11, offset 0 or 1, default rated 220 or 50, divisor 10 or 100.
const RegulationTraits& regulationTraits(RegulationKind kind) {
    static const RegulationTraits voltage{frames::code(frames::Command::AdjustVoltage),
                                          QStringLiteral("Adjust of starting voltage"),
                                          QStringLiteral("Call Data of voltage adjusted"),
                                          10,
                                          0,
                                          220.0,
                                          10.0};
    static const RegulationTraits frequency{frames::code(frames::Command::AdjustFrequency),
                                            QStringLiteral("Adjust of starting frequency"),
                                            QStringLiteral("Call Data of frequency adjusted"),
                                            11,
                                            1,
                                            50.0,
                                            100.0};
    return kind == RegulationKind::Voltage ? voltage : frequency;
}

std::optional<RegulationCurve> decodeRegulation(QByteArrayView block, RegulationKind kind, double pt_ratio) {
    if (block.size() != rb::kLength) return std::nullopt;
    if (quint8(block[0]) != kBlockHeader) return std::nullopt;
    // The sum covers every byte but the last and is kept in 32 bits. Only its low 8 bits are
    // compared with the last byte.
    quint32 sum = 0;
    for (qsizetype i = 0; i + 1 < block.size(); ++i)
        sum += quint8(block[i]);
    if (quint8(sum) != quint8(block[block.size() - 1])) return std::nullopt;
    const RegulationTraits& t = regulationTraits(kind);
    RegulationCurve curve;
    for (int k = 0; k < kRegulationPoints; ++k) {
        // Voltage raw 2205 with a ratio of 1 gives 2205 / 10 x 1 = 220.5. Frequency raw 5000 gives
        // 5000 / 100 = 50.0, because the ratio is never applied to frequency.
        const double raw = double(frames::readRaw(block, rb::kValuesField, k));
        curve.values[std::size_t(k)] =
            kind == RegulationKind::Voltage ? raw / t.divisor * pt_ratio : raw / t.divisor;
    }
    return curve;
}

RegulationResult regulationResult(const RegulationCurve& curve, double& rated, RegulationKind kind) {
    RegulationResult r;
    // Value 0 seeds both extremes at the struct's default time of 0.5 s, so the scan starts at
    // sample 2. Strict comparisons keep the earliest time when values tie.
    r.maximum = r.minimum = curve.values[0];
    for (int k = 2; k <= kRegulationPoints; ++k) {
        const double v = curve.values[std::size_t(k - 1)];
        if (v > r.maximum) {
            r.maximum = v;
            r.maxTime = k / 2.0;
        }
        if (v < r.minimum) {
            r.minimum = v;
            r.minTime = k / 2.0;
        }
    }
    r.timeDiff = std::abs(r.maxTime - r.minTime);
    if (rated == 0) rated = regulationTraits(kind).defaultRated;
    const double span = r.timeDiff == 0 ? 1.0 : r.timeDiff;
    // Worked example: max 231 at k=10 (5 s), min 209 at k=4 (2 s), rated 220. The rate is 22 / 220
    // x 100 / 3, which is about 3.33 %/s. Rated is assigned through the reference, so the caller
    // sees the default.
    r.rate = (r.maximum - r.minimum) / rated * 100.0 / span;
    return r;
}

QString plainNumber(double v) {
    // Fifteen significant digits in 'g' form: 220.5 gives "220.5" and 100 gives "100", with no
    // trailing zeros.
    return QString::number(v, 'g', 15);
}

QString regulationTimeLabel(int k) {
    return plainNumber(k / 2.0);
}

void writeRegulationResult(platform::Workbook& sheet, const RegulationResult& r) {
    // The copies are read back from the cells just written, as the print sheet expects.
    sheet.setText(ResultRow, TimeColumn, plainNumber(r.timeDiff) + QLatin1Char('s'));
    sheet.setText(CopyRow, TimeColumn, sheet.text(ResultRow, TimeColumn));
    sheet.setText(ResultRow, MaxColumn, plainNumber(r.maximum));
    sheet.setText(CopyRow, MaxColumn, sheet.text(ResultRow, MaxColumn));
    sheet.setText(ResultRow, MinColumn, plainNumber(r.minimum));
    sheet.setText(CopyRow, MinColumn, sheet.text(ResultRow, MinColumn));
    sheet.setText(RateRow, RateColumn,
                  platform::formatNumber(r.rate, QStringLiteral("####0.00")) + QLatin1Char('%'));
    sheet.setText(RateCopyRow, RateColumn, sheet.text(RateRow, RateColumn));
}

void storeRegulationCurve(platform::Workbook& store, RegulationKind kind, const RegulationCurve& curve) {
    const int column = regulationTraits(kind).storeColumn;
    // Row k holds values[k-1], so rows 1 to 200 match the time labels 0.5 s to 100 s.
    for (int k = 1; k <= kRegulationPoints; ++k)
        store.setTextSRC(kDataStoreSheet, k, column, plainNumber(curve.values[std::size_t(k - 1)]));
}

RegulationCurve loadRegulationCurve(const platform::Workbook& store, RegulationKind kind) {
    const int column = regulationTraits(kind).storeColumn;
    RegulationCurve curve;
    for (int k = 1; k <= kRegulationPoints; ++k) {
        bool ok = false;
        const double v = store.textSRC(kDataStoreSheet, k, column).trimmed().toDouble(&ok);
        // What the graph cannot hold as a single (or is no number) reads as 0.
        curve.values[std::size_t(k - 1)] = ok && std::fabs(v) <= std::numeric_limits<float>::max() ? v : 0.0;
    }
    return curve;
}

qint16 startRegulation(Exchange& exchange, const LinkSettings& link, RegulationKind kind) {
    const RegulationTraits& t = regulationTraits(kind);
    // The lock covers the frame setup, the send and the wait. setUpPort gets 4 bytes out and 4
    // bytes of reply.
    LinkLock lock;
    exchange.redimFrame(kStartRequestBytes);
    const QByteArray frame = makeFrame(addressByte(link.address), t.startCommand);
    exchange.setUpPort(link, kStartRequestBytes, kStartRequestBytes);
    exchange.buffers().tx_buf = frame;
    exchange.start(t.startLabel);
    const qint16 state = exchange.wait();
    // The port closes whatever the state, and the caller sees only the returned state.
    exchange.closePort();
    return state;
}

RegulationRead readRegulation(Exchange& exchange, const LinkSettings& link, RegulationKind kind, int phase,
                              double pt_ratio) {
    const RegulationTraits& t = regulationTraits(kind);
    const quint16 start = t.startAddress(phase);
    const quint8 address = addressByte(link.address);
    QByteArray params;
    // Parameters are the start address, high byte first, then the block length, high byte first.
    params.append(char(start >> 8)).append(char(start & 0xFF));
    params.append(char(rb::kLength >> 8)).append(char(rb::kLength & 0xFF));
    LinkLock lock;
    exchange.redimFrame(kReadRequestBytes);
    exchange.setUpPort(link, kReadRequestBytes, rb::kLength);
    exchange.buffers().tx_buf = makeFrame(address, frames::code(frames::Command::BlockRead), params);
    exchange.start(t.readLabel);
    RegulationRead read;
    read.state = exchange.wait();
    exchange.closePort();
    // A good state with a block that fails its checks becomes kCommBad, so callers need test only
    // the state. Any other state leaves the curve empty.
    if (read.state == kCommGood && exchange.buffers().rx_buf) {
        read.curve = decodeRegulation(*exchange.buffers().rx_buf, kind, pt_ratio);
        if (!read.curve) read.state = kCommBad;
    }
    return read;
}

} // namespace station
