/*
 * Reads the adjusting data reply into rows 8 to 11 of a static-book sheet. decodeAdjustingCells
 * turns the four reply values into cell texts: the voltages with one or two decimals, the
 * frequencies with two. It also builds the phase cell. zd_data loads the title and runs the reader
 * with the AdjustingData command. Decoding happens before the write step is returned, so a reply
 * that fails to decode raises before any cell changes. The write step writes the values, then
 * derives the percentage deviations from the rated voltage and frequency, then writes the phase.
 */
#include "station/main/reader_adjust.h"

#include "platform/runtime/conversions.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/number_format.h"
#include "platform/workbook/workbook.h"

namespace station {

namespace {
// Rows of the upper and lower voltage, then the upper and lower frequency.
enum AdjustRow { kVoltageUpRow = 8, kVoltageDownRow = 9, kFrequencyUpRow = 10, kFrequencyDownRow = 11 };
enum AdjustColumn { kValueColumn = 2, kDeviationColumn = 4, kPhaseColumn = 6 };
} // namespace

AdjustingCells decodeAdjustingCells(QByteArrayView reply) {
    const frames::FourValueReply r = frames::decodeFourValues(reply);
    AdjustingCells out;
    for (int k = 0; k < 4; ++k) {
        // k 0 and 1 are the upper and lower voltage (rows 8, 9); k 2 and 3 are the frequencies
        // (rows 10, 11).
        const double v = replyValue(r.values[std::size_t(k)]);
        out.values.push_back({kVoltageUpRow + k, kValueColumn,
                              platform::formatNumber(v, k < 2 ? QStringLiteral("#######0.0#")
                                                              : QStringLiteral("#######0.00"))});
    }
    // Phase index 0 shows as "A phase", 1 as "B phase".
    out.phase = {kVoltageUpRow, kPhaseColumn,
                 QString(QChar(ushort(r.phase + 65))) + QStringLiteral(" phase")};
    return out;
}

void zd_data(ReaderHost& host, int sheet) {
    const std::optional<QString> title = loadTitle(host, sheet, QStringLiteral("Call Adjusting data"));
    if (!title) return;
    const ReaderRequest request{*title, frames::Command::AdjustingData,
                                QStringLiteral("Treat with data,please wait!"), true};
    runReader(host, request, [&]() -> WriteStep {
        AdjustingCells decoded = decodeAdjustingCells(lastReply(host.state()));
        // decoded is captured by value, since the step runs after the decode lambda has returned.
        return [&host, sheet, decoded] {
            platform::Workbook& st = host.book(Book::Static);
            const StationState& state = host.state();
            writeCells(st, sheet, decoded.values);
            // The deviations rest on the values as the cells show them.
            auto cell = [&](int r) { return platform::val(st.textSRC(sheet, r, kValueColumn)); };
            const double u = state.rated_u;
            const double f = state.rated_f;
            const QString pct = QStringLiteral("###0.0#");
            auto deviation = [&](int row, double d) {
                st.setTextSRC(sheet, row, kDeviationColumn, platform::formatNumber(d * 100, pct));
            };
            // The upper deviation is positive above the rated value. With rated 400 V and 412 V
            // shown, (412 − 400) / 400 = 0.03, written as "3.0".
            deviation(kVoltageUpRow, platform::divide(cell(kVoltageUpRow) - u, u));
            // The lower deviation is positive below the rated value, so both deviations normally
            // come out positive.
            deviation(kVoltageDownRow, platform::divide(u - cell(kVoltageDownRow), u));
            deviation(kFrequencyUpRow, platform::divide(cell(kFrequencyUpRow) - f, f));
            deviation(kFrequencyDownRow, platform::divide(f - cell(kFrequencyDownRow), f));
            writeCells(st, sheet, {decoded.phase});
        };
    });
}

} // namespace station
