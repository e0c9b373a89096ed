/*
 * Reads the short wave record as one block and turns it into three texts in row 13 of a
 * static-book sheet: the highest and lowest positive value in volts and the modulation in percent.
 * modulationExtremes scans the decoded values, decodeModulationCells scales them by the block's
 * scale and the PT ratio, and tz_data runs the exchange, checks the count and the sum, and writes
 * only a block that decoded whole.
 */
#include "station/main/reader_modulation.h"

#include "platform/runtime/error_trap.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/number_format.h"
#include "platform/ui/dialog_service.h"
#include "platform/workbook/workbook.h"
#include "station/link/link_pt_call.h"
#include "station/link/link_senders.h"

#include <optional>

namespace station {

namespace {
constexpr int kValueLimit = 2050;
enum ModulationCell { kRow = 13, kHighestColumn = 2, kLowestColumn = 4, kModulationColumn = 6 };
} // namespace

ModulationExtremes modulationExtremes(const frames::WaveBlock& block) {
    ModulationExtremes m;
    for (int v : block.values) {
        if (v <= 0) continue;
        // A value above the limit becomes 0 before both comparisons, so it cannot raise hi but it
        // pulls lo down to 0: values 900, 1100 and 3000 give hi 1100 and lo 0.
        if (v > kValueLimit) v = 0;
        if (v > m.hi) m.hi = v;
        if (v < m.lo) m.lo = v;
    }
    return m;
}

CellTexts decodeModulationCells(QByteArrayView block, double ptRatio) {
    const frames::WaveBlock b = frames::decodeWaveBlock(block);
    const ModulationExtremes m = modulationExtremes(b);
    const double umax = m.hi * b.scale() * ptRatio;
    const double umin = m.lo * b.scale() * ptRatio;
    // Peak-to-peak over the mean of the two extremes, in percent: hi 1100 and lo 900 give
    // 2·200/2000·100 = 20, whatever the scale and ratio. An error raised here reaches tz_data's
    // catch before anything is written.
    const double mod = platform::divide(2 * (umax - umin), umax + umin) * 100;
    return {{kRow, kHighestColumn, platform::formatNumber(umax, QStringLiteral("#######0.00"))},
            {kRow, kLowestColumn, platform::formatNumber(umin, QStringLiteral("#######0.00"))},
            {kRow, kModulationColumn, platform::formatNumber(mod, QStringLiteral("###0.00"))}};
}

void tz_data(ReaderHost& host, int sheet, BlockTiming timing) {
    StationState& state = host.state();
    Exchange& ex = host.exchange();
    ReaderReporter& report = host.reporter();
    const auto call = [&] {
        const LinkSettings link = host.linkSettings();
        // The ratio is fetched only while it is still 0, so the parameter call runs once per run.
        // A cancelled call ends the read with a message before any block is asked for.
        if (state.pt_ratio == 0.0f &&
            ptCall(ex, link, state.pt_ratio, &state.rec_base) == QLatin1String("cancel")) {
            platform::dialogs().message(QStringLiteral("PT error!Try it again!"));
            return;
        }
        // Another exchange runs: the trap shows only the refusal.
        std::optional<BlockRead> read;
        read.emplace(ex, frames::wave_block::kAddress, frames::wave_block::kLength, timing);
        read->prepare(link);
        platform::Workbook& st = host.book(Book::Static);
        const QString title =
            st.sheetName(sheet).trimmed() + QStringLiteral(" load,") + QStringLiteral("modulation data");
        // Input still on the port is dropped before the send, so the poll counts only bytes of
        // this reply.
        read->dropInput();
        ex.comm_label = title + QLatin1Char(':');
        const QString waiting = ex.comm_label + QStringLiteral(",please wait!");
        report.setStatusText(waiting);
        report.setPopupMessage(waiting);
        read->send();
        const BlockReadResult got = read->poll();
        const QString error = ex.comm_label + QStringLiteral(" error!");
        // Only a reply of exactly the block length is checked and decoded; a shorter one shows the
        // error text.
        if (got.count != frames::wave_block::kLength) {
            report.setStatusText(error);
            report.setPopupMessage(error);
        } else {
            const QString treat = ex.comm_label + QStringLiteral("Treat with data,please wait!");
            report.setStatusText(treat);
            report.setPopupCaption(treat);
            if (!BlockRead::sumOk(state.link, got)) {
                report.setStatusText(ex.comm_label + QStringLiteral(" CRC Error!"));
                report.setPopupMessage(ex.comm_label + QStringLiteral(" RC Error!"));
            } else {
                std::optional<CellTexts> cells;
                try {
                    // Only the bytes that were received are decoded, not the whole block buffer.
                    cells = decodeModulationCells(QByteArrayView(state.link.blk_buf).first(got.count),
                                                  double(state.pt_ratio));
                } catch (const platform::RuntimeError&) {
                    // A block whose modulation cannot be shown is a bad block: nothing written.
                }
                if (cells) {
                    writeCells(st, sheet, *cells);
                    report.setStatusText(ex.comm_label + QStringLiteral("Success!"));
                    report.setPopupMessage(ex.comm_label + QStringLiteral("Success!"));
                } else {
                    report.setStatusText(error);
                    report.setPopupMessage(error);
                }
            }
        }
        // Reached on every outcome after the send, so the pop-up closes itself and the port is
        // released whether the block was written or not.
        report.startPopupAutoClose();
        ex.closePort();
    };
    runShowingCommandError(ex, call, report);
}

} // namespace station
