#include "station/main/reader_modulation.h"

#include "platform/runtime/errors.h"
#include "platform/runtime/number_format.h"
#include "platform/ui/dialog_service.h"
#include "station/main/frame_conv.h"
#include "station/main/frm_main.h"
#include "station/main/link_pt_call.h"

#include <optional>

namespace station {

namespace {
constexpr quint16 kBlockStart = 0x0710;
constexpr quint16 kBlockLength = 436;
constexpr int kValueLimit = 2050;
} // namespace

ModulationExtremes modulationExtremes(const LinkBuffers& buffers) {
    ModulationExtremes m;
    for (int k = 0; k < 200; ++k) {
        int v = frame_int16(buffers, 35 + 2 * k);
        if (v <= 0) continue;
        if (v > kValueLimit) v = 0;
        if (v > m.hi) m.hi = v;
        if (v < m.lo) m.lo = v;
    }
    return m;
}

void tz_data(frm_main& frm, int sheet, BlockTiming timing) {
    StationState& state = frm.state();
    Exchange& ex = frm.exchange();
    try {
        const LinkSettings link = frm.linkSettings();
        if (state.pt_ratio == 0.0f &&
            ptCall(ex, link, state.pt_ratio, &state.rec_base) == QLatin1String("cancel")) {
            platform::dialogs().message(QStringLiteral("PT error!Try it again!"));
            return;
        }
        std::optional<BlockRead> read;
        try {
            read.emplace(ex, kBlockStart, kBlockLength, timing);
        } catch (const platform::RuntimeError& e) {
            // Another exchange runs: only the refusal, its port and pop-up stay as they are.
            frm.showError(e.description());
            return;
        }
        read->prepare(link);
        platform::Workbook& st = frm.book(3);
        const QString title =
            st.sheetName(sheet).trimmed() + QStringLiteral(" load,") + QStringLiteral("modulation data");
        read->dropInput();
        ex.comm_label = title + QLatin1Char(':');
        const QString waiting = ex.comm_label + QStringLiteral(",please wait!");
        frm.setPanelText(5, waiting);
        frm.popup().setMessage(waiting);
        read->send();
        const BlockReadResult got = read->poll();
        if (got.count != kBlockLength) {
            frm.setPanelText(5, ex.comm_label + QStringLiteral(" error!"));
            frm.popup().setMessage(ex.comm_label + QStringLiteral(" error!"));
        } else {
            const QString treat = ex.comm_label + QStringLiteral("Treat with data,please wait!");
            frm.setPanelText(5, treat);
            frm.popup().setCaption(treat);
            if (!BlockRead::sumOk(state.link, got)) {
                frm.setPanelText(5, ex.comm_label + QStringLiteral(" CRC Error!"));
                frm.popup().setMessage(ex.comm_label + QStringLiteral(" RC Error!"));
            } else {
                const auto& blk = state.link.blk_buf;
                const double scale = (256.0 * quint8(blk[5]) + quint8(blk[6])) / 10000.0;
                const ModulationExtremes m = modulationExtremes(state.link);
                const double pt = state.pt_ratio;
                const double umax = m.hi * scale * pt;
                const double umin = m.lo * scale * pt;
                st.setTextSRC(sheet, 13, 2, platform::formatNumber(umax, QStringLiteral("#######0.00")));
                st.setTextSRC(sheet, 13, 4, platform::formatNumber(umin, QStringLiteral("#######0.00")));
                const double mod = platform::divide(2 * (umax - umin), umax + umin) * 100;
                st.setTextSRC(sheet, 13, 6, platform::formatNumber(mod, QStringLiteral("###0.00")));
                frm.setPanelText(5, ex.comm_label + QStringLiteral("Success!"));
                frm.popup().setMessage(ex.comm_label + QStringLiteral("Success!"));
            }
        }
        frm.popup().startAutoClose();
        ex.closePort();
    } catch (const std::exception& e) {
        const auto* runtime = dynamic_cast<const platform::RuntimeError*>(&e);
        frm.popup().hidePopup();
        frm.showError(runtime ? runtime->description() : QString::fromLocal8Bit(e.what()));
        ex.abort();
    }
}

} // namespace station
