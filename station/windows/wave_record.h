#pragma once
// The start-up wave record of the wave record window: the record models, the
// 60036-byte wave block decoded into a buffer, and the data store column that
// keeps it with the generator record (sheet 1, column 9, rows 1-30005).
#include "station/link/frames.h"

#include <QByteArrayView>
#include <QString>

#include <optional>
#include <vector>

namespace platform {
class Workbook;
}

namespace station {

inline constexpr int kWavePoints = frames::wave_record::kSamples;

// Record models by list index: "P-P", "1000", "2000", "4000", "Har".
inline constexpr int kRecordModels = 5;
QString recordModelText(int model);
// Seconds the instrument records; 0 for anything but a model 0-4.
double recordLength(int model);
// The record length as the countdown text shows it: "300", "7.5", "4.7".
QString recordLengthText(int model);

// The pop-up's text while the block comes: its wire time in whole seconds at
// the baud rate of the main window's box. Error 11 for a baud text reading 0.
QString waveWaitText(const QString& baudText);

// Time labels "######0.000" of the 30000 points for a record length: point i at
// length x i / 30000 (the read) or i / 30000 x length (the opening). Made once
// per length and kept.
enum class LabelOrder { LengthFirst, IndexFirst };
const std::vector<QString>& waveTimeLabels(double length, LabelOrder order);

// A good wave block, decoded whole before anything is shown or stored.
struct WaveRecord {
    int recordModel = -1;     // byte 4 when it names a model, else -1 (the list stays)
    double length = 0;        // record length of byte 4; 0 for no model
    float wave_scale = 0;     // bytes 5-6 / 10000
    QString maxText, minText; // "######0.0"
    QString modulationText;   // "#####0.00"
    QString smallestText;     // the smallest positive sample, general text
    std::vector<float> values;
    std::vector<QString> valueTexts; // as the data store keeps them
};

// Decodes a block whose length and sum the read has checked. Raises error 11
// when the modulation has no value (MAX + the smallest sample is 0) and 6 for a
// value no text can show; the caller then keeps what it showed before.
WaveRecord decodeWaveRecord(QByteArrayView block, float pt_ratio);

// The data store column of the wave record.
enum WaveStoreRow : int {
    WaveMaxRow = 30001,
    WaveMinRow = 30002,
    WaveModulationRow = 30003,
    WaveSmallestRow = 30004,
    WaveModelRow = 30005,
};
inline constexpr int kWaveStoreColumn = 9;
inline constexpr int kDataStoreSheet = 1;

// Rows 1-30005 of column 9; listIndex is the record model list's index.
void storeWaveRecord(platform::Workbook& dataStore, const WaveRecord& record, int listIndex);

// What the opening reads back: labels, list index, the values as singles.
struct StoredWave {
    QString maxText, minText, modulationText, smallestText;
    int listIndex = 0; // -1 when the stored model is no model 0-4
    std::vector<float> values;
};
StoredWave loadWaveRecord(const platform::Workbook& dataStore);

} // namespace station
