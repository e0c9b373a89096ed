/*
 * Handles the start-up wave record: model tables, the wait text, the point time labels, the decode
 * of the block and its data store column. decodeWaveRecord formats the extremes first and then
 * tests each sample against those rounded numbers, so values, texts and labels agree.
 * storeWaveRecord writes the texts to column 9. loadWaveRecord reads them back and treats any cell
 * that is not a usable number as 0.
 */
#include "station/windows/wave_record.h"

#include "platform/runtime/conversions.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/number_format.h"
#include "platform/workbook/workbook.h"

#include <cmath>
#include <map>
#include <utility>

namespace station {

namespace wr = frames::wave_record;

namespace {
const QString kMaxPattern = QStringLiteral("######0.0");
const QString kModulationPattern = QStringLiteral("#####0.00");
const QString kTimePattern = QStringLiteral("######0.000");

struct Model {
    const char* text;
    double seconds;
    const char* secondsText;
};
// Indexed by list index: model text, record seconds, and the seconds as the countdown shows them.
constexpr Model kModels[kRecordModels] = {
    {"P-P", 300, "300"}, {"1000", 30, "30"}, {"2000", 15, "15"}, {"4000", 7.5, "7.5"}, {"Har", 4.7, "4.7"},
};

bool isModel(int model) {
    return model >= 0 && model < kRecordModels;
}
} // namespace

QString recordModelText(int model) {
    return isModel(model) ? QString::fromLatin1(kModels[model].text) : QString();
}

double recordLength(int model) {
    return isModel(model) ? kModels[model].seconds : 0.0;
}

QString recordLengthText(int model) {
    return isModel(model) ? QString::fromLatin1(kModels[model].secondsText) : QStringLiteral("0");
}

QString waveWaitText(const QString& baudText) {
    // Ten bits a byte: 600360 / baud seconds for the 60036 bytes.
    const double seconds = std::floor(platform::divide(wr::kLength * 10.0, platform::val(baudText)));
    return QStringLiteral("Call wave data:please wait ") + platform::doubleToText(seconds) +
           QStringLiteral("s!");
}

const std::vector<QString>& waveTimeLabels(double length, LabelOrder order) {
    // Six lengths at most (five models and none), two orders: the labels are made once.
    static std::map<std::pair<double, LabelOrder>, std::vector<QString>> made;
    auto [it, fresh] = made.try_emplace({length, order});
    if (fresh) {
        std::vector<QString>& labels = it->second;
        labels.reserve(kWavePoints);
        for (int i = 0; i < kWavePoints; ++i) {
            // The two orders are the same product in different floating-point order and can differ
            // in the last bit, so they are cached apart. Length 7.5 with i = 15000 gives 3.75,
            // shown as "3.750".
            const double t = order == LabelOrder::LengthFirst ? length * i / kWavePoints
                                                              : double(i) / kWavePoints * length;
            labels.push_back(platform::formatNumber(t, kTimePattern));
        }
    }
    return it->second;
}

WaveRecord decodeWaveRecord(QByteArrayView block, float pt_ratio) {
    WaveRecord r;
    const int model = int(frames::readRaw(block, wr::kRecordModel));
    // A model byte outside 0 to 4 leaves recordModel at -1 and the length at 0.
    if (isModel(model)) r.recordModel = model;
    r.length = recordLength(model);
    r.wave_scale = float(frames::readRaw(block, wr::kScale)) / 10000.0f;
    const auto raw16 = [&](const frames::Field& f, int i = 0) {
        // The 16-bit raw value is read as signed, so 0xFFFF is -1.
        return qint16(quint16(frames::readRaw(block, f, i)));
    };
    r.maxText = platform::formatSingle(float(raw16(wr::kHighest)) * r.wave_scale * pt_ratio, kMaxPattern);
    r.minText = platform::formatSingle(float(raw16(wr::kLowest)) * r.wave_scale * pt_ratio, kMaxPattern);
    // From here on the extremes are the rounded numbers the labels show.
    const double maxV = platform::val(r.maxText);
    const double minV = platform::val(r.minText);

    r.values.resize(kWavePoints);
    r.valueTexts.resize(kWavePoints);
    // Samples within the limits take at most 4101 raw values: each one's measured
    // value and text are made once.
    struct Measured {
        float value = 0;
        QString text;
    };
    // One slot per possible clamped value, indexed by v + limit. A null text marks a slot not yet
    // computed.
    std::vector<Measured> made(2 * wr::kSampleLimit + 1);
    int smallest = wr::kSampleLimit;
    for (int i = 0; i < kWavePoints; ++i) {
        int v = raw16(wr::kSamplesField, i);
        // A value over the limit becomes 0 before the smallest-positive test, and one under the
        // negative limit becomes 0 after it. If no sample is positive, smallest stays at the
        // limit.
        if (v > wr::kSampleLimit) v = 0;
        if (v > 0 && v < smallest) smallest = v;
        if (v < -wr::kSampleLimit) v = 0;
        Measured& m = made[std::size_t(v + wr::kSampleLimit)];
        if (m.text.isNull()) {
            float x = float(v) * r.wave_scale * pt_ratio;
            if (double(x) > maxV) x = 0;
            if (double(x) < minV) x = 0;
            m.value = x;
            m.text = platform::singleToText(x);
        }
        r.values[std::size_t(i)] = m.value;
        r.valueTexts[std::size_t(i)] = m.text;
    }
    const float s = float(smallest) * r.wave_scale * pt_ratio;
    // With a rounded max of 300.0 and s = 100, this is 200 x 200 / 400 = 100.00.
    const double modulation = 100.0 * 2.0 * platform::divide(maxV - double(s), maxV + double(s));
    r.modulationText = platform::formatNumber(modulation, kModulationPattern);
    r.smallestText = platform::singleToText(s);
    return r;
}

void storeWaveRecord(platform::Workbook& ds, const WaveRecord& r, int listIndex) {
    for (int i = 0; i < kWavePoints; ++i)
        ds.setTextSRC(kDataStoreSheet, i + 1, kWaveStoreColumn, r.valueTexts[std::size_t(i)]);
    ds.setTextSRC(kDataStoreSheet, WaveMaxRow, kWaveStoreColumn, r.maxText);
    ds.setTextSRC(kDataStoreSheet, WaveMinRow, kWaveStoreColumn, r.minText);
    ds.setTextSRC(kDataStoreSheet, WaveModulationRow, kWaveStoreColumn, r.modulationText);
    ds.setTextSRC(kDataStoreSheet, WaveSmallestRow, kWaveStoreColumn, r.smallestText);
    // The list index is stored as decimal text in row 30005.
    ds.setTextSRC(kDataStoreSheet, WaveModelRow, kWaveStoreColumn, QString::number(listIndex));
}

namespace {
// A stored text read as a number; what is no number (or too large) reads as 0.
double storedNumber(const platform::Workbook& ds, int row) {
    // val can raise on text that is not numeric, and that becomes 0. Infinities and NaN also
    // become 0.
    try {
        const double v = platform::val(ds.textSRC(kDataStoreSheet, row, kWaveStoreColumn));
        return std::isfinite(v) ? v : 0.0;
    } catch (const platform::RuntimeError&) {
        return 0.0;
    }
}
QString storedFormat(const platform::Workbook& ds, int row, const QString& pattern) {
    try {
        return platform::formatNumber(storedNumber(ds, row), pattern);
    } catch (const platform::RuntimeError&) {
        // If formatting the stored number raises, the field shows 0 in the same pattern.
        return platform::formatNumber(0, pattern);
    }
}
} // namespace

StoredWave loadWaveRecord(const platform::Workbook& ds) {
    StoredWave w;
    w.maxText = storedFormat(ds, WaveMaxRow, kMaxPattern);
    w.minText = storedFormat(ds, WaveMinRow, kMaxPattern);
    // The opening shows the modulation with one decimal, as the stored record does.
    w.modulationText = storedFormat(ds, WaveModulationRow, kMaxPattern);
    w.smallestText = platform::doubleToText(storedNumber(ds, WaveSmallestRow));
    // The stored index is rounded. Anything outside 0 to 4 gives -1, so the opening can leave its
    // list untouched.
    const double model = std::nearbyint(storedNumber(ds, WaveModelRow));
    w.listIndex = model >= 0 && model < kRecordModels ? int(model) : -1;
    w.values.resize(kWavePoints);
    for (int k = 0; k < kWavePoints; ++k) {
        const double v = storedNumber(ds, k + 1);
        // Values beyond the single range become 0 rather than infinity when narrowed to float.
        w.values[std::size_t(k)] = std::fabs(v) <= 3.4e38 ? float(v) : 0.0f;
    }
    return w;
}

} // namespace station
