#pragma once
// The regulation records of the voltage and frequency curve windows: the start
// request, the 436-byte curve block of one phase, its extremes and rate, and
// where a good read is written (the window's print sheet and the data store).
#include "platform/workbook/workbook.h"
#include "station/link/link_exchange.h"

#include <QByteArrayView>
#include <QString>
#include <array>
#include <optional>

namespace station {

enum class RegulationKind { Voltage, Frequency };

inline constexpr int kRegulationPoints = 200;

// What differs between the two windows.
struct RegulationTraits {
    quint8 startCommand; // adjust voltage / adjust frequency
    QString startLabel;  // start exchange label and the caption at rest
    QString readLabel;   // read exchange label, ":" added by the exchange
    int storeColumn;     // data store sheet 1, rows 1-200
    int addressOffset;   // 0x100 x this above the phase's voltage record
    double defaultRated; // stored into the rated value when it is 0
    double divisor;      // raw value / divisor (voltage then x pt_ratio)
    quint16 startAddress(int phase) const;
};
const RegulationTraits& regulationTraits(RegulationKind kind);

struct RegulationCurve {
    std::array<double, kRegulationPoints> values{}; // value k+1 at time (k+1)/2 s
};

// The whole block checked (length, 0xAA, sum) and decoded; nothing on a bad one.
std::optional<RegulationCurve> decodeRegulation(QByteArrayView block, RegulationKind kind, double pt_ratio);

struct RegulationResult {
    double maximum = 0, minimum = 0;
    double maxTime = 0.5, minTime = 0.5;
    double timeDiff = 0; // as shown; 0 when every value is equal
    double rate = 0;     // percent of the rated value per second
};

// Earliest time wins on equal values; a time difference of 0 counts as 1 s in
// the rate. rated: 0 is taken as the kind's default and written back.
RegulationResult regulationResult(const RegulationCurve& curve, double& rated, RegulationKind kind);

// Number text as the data store and the result cells hold it ("220.5").
QString plainNumber(double v);
// Point label of sample k (1..200): "0.5", "1", ... "100".
QString regulationTimeLabel(int k);

// Result cells rows 31-34 of the print sheet.
enum RegulationCell : int {
    ResultRow = 31,
    RateRow = 32,
    CopyRow = 33,
    RateCopyRow = 34,
    MaxColumn = 2,
    MinColumn = 5,
    TimeColumn = 8,
    RateColumn = 4,
};
void writeRegulationResult(platform::Workbook& printSheet, const RegulationResult& r);
// Column 10 or 11 of data store sheet 1, rows 1-200.
void storeRegulationCurve(platform::Workbook& dataStore, RegulationKind kind, const RegulationCurve& curve);
// Rows 1-200 of the kind's column; an empty or bad cell reads as 0.
RegulationCurve loadRegulationCurve(const platform::Workbook& dataStore, RegulationKind kind);

// Start request (4 bytes) and the curve read (8-byte block read, one exchange).
qint16 startRegulation(Exchange& exchange, const LinkSettings& link, RegulationKind kind);
struct RegulationRead {
    qint16 state = kCommWaiting;
    std::optional<RegulationCurve> curve; // set only when the state is good and the block decodes
};
RegulationRead readRegulation(Exchange& exchange, const LinkSettings& link, RegulationKind kind, int phase,
                              double pt_ratio);

} // namespace station
