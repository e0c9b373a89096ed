/*
 * Reads the wave-motion reply into rows 5 and 6 of a static-book sheet. decodeFluctuationCells
 * formats the four extremes into cell texts: the voltages in column 2, the frequencies in column
 * 4. Decoding happens before the write step is returned, so a reply that fails to decode raises
 * before any cell changes. bd_data loads the title and runs the FluctuationData command. The write
 * step writes the extremes, reads them back as shown and derives two percentages in column 6. The
 * voltage deviation goes in row 5, the frequency range in row 6.
 */
#include "station/main/reader_fluct.h"

#include "platform/runtime/conversions.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/number_format.h"
#include "platform/workbook/workbook.h"

namespace station {

namespace {
enum FluctRow { kVoltageMaxRow = 5, kVoltageMinRow = 6 };
enum FluctColumn { kVoltageColumn = 2, kFrequencyColumn = 4, kPercentColumn = 6 };
} // namespace

CellTexts decodeFluctuationCells(QByteArrayView reply) {
    const frames::FourValueReply r = frames::decodeFourValues(reply);
    CellTexts cells;
    for (int k = 0; k < 4; ++k) {
        const double v = replyValue(r.values[std::size_t(k)]);
        // U max, U min into column 2; F max, F min into column 4.
        if (k < 2)
            cells.push_back({kVoltageMaxRow + k, kVoltageColumn,
                             platform::formatNumber(v, QStringLiteral("#######0.0#"))});
        else
            cells.push_back({kVoltageMaxRow + k - 2, kFrequencyColumn,
                             platform::formatNumber(v, QStringLiteral("#######0.00"))});
    }
    return cells;
}

void bd_data(ReaderHost& host, int sheet) {
    const std::optional<QString> title = loadTitle(host, sheet, QStringLiteral("Call wave motion data"));
    if (!title) return;
    const ReaderRequest request{*title, frames::Command::FluctuationData,
                                QStringLiteral("Treat with data,,please wait!"), true};
    runReader(host, request, [&]() -> WriteStep {
        CellTexts cells = decodeFluctuationCells(lastReply(host.state()));
        // cells is captured by value, since the step runs after the decode lambda has returned.
        return [&host, sheet, cells] {
            platform::Workbook& st = host.book(Book::Static);
            const StationState& state = host.state();
            writeCells(st, sheet, cells);
            // The percentages rest on the values as the cells show them.
            auto cell = [&](int r, int c) { return platform::val(st.textSRC(sheet, r, c)); };
            const QString pct = QStringLiteral("###0.0#");
            // Half the voltage spread over the rated voltage: a maximum of 404, a minimum of 396
            // and a rating of 400 give (8 / 2) / 400 × 100 = 1.0.
            const double du =
                platform::divide(
                    (cell(kVoltageMaxRow, kVoltageColumn) - cell(kVoltageMinRow, kVoltageColumn)) / 2,
                    double(state.rated_u)) *
                100;
            st.setTextSRC(sheet, kVoltageMaxRow, kPercentColumn, platform::formatNumber(du, pct));
            // The full frequency spread, not half, over the rated frequency: 50.5 − 49.5 = 1 over
            // 50 gives 2.0.
            const double bf = platform::divide(cell(kVoltageMaxRow, kFrequencyColumn) -
                                                   cell(kVoltageMinRow, kFrequencyColumn),
                                               double(state.rated_f)) *
                              100;
            st.setTextSRC(sheet, kVoltageMinRow, kPercentColumn, platform::formatNumber(bf, pct));
        };
    });
}

} // namespace station
