#include "station/main/reader_fluct.h"

#include "platform/runtime/conversions.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/number_format.h"
#include "station/main/frame_conv.h"
#include "station/main/frm_main.h"
#include "station/main/reader_static.h"

namespace station {

void bd_data(frm_main& frm, int sheet) {
    platform::Workbook& st = frm.book(3);
    const std::optional<QString> title = loadTitle(frm, sheet, QStringLiteral("Call wave motion data"));
    if (!title) return;
    StationState& state = frm.state();
    runReader(frm, {*title, 0x61, 21, QStringLiteral("Treat with data,,please wait!"), true}, [&] {
        for (int k = 0; k < 4; ++k) {
            const double v = platform::val(frame_single(state.link, k, 4));
            if (k < 2)
                st.setTextSRC(sheet, 5 + k, 2, platform::formatNumber(v, QStringLiteral("#######0.0#")));
            else
                st.setTextSRC(sheet, 3 + k, 4, platform::formatNumber(v, QStringLiteral("#######0.00")));
        }
        // The percentages rest on the values as the cells show them.
        auto cell = [&](int r, int c) { return platform::val(st.textSRC(sheet, r, c)); };
        const QString pct = QStringLiteral("###0.0#");
        const double du = platform::divide((cell(5, 2) - cell(6, 2)) / 2, double(state.rated_u)) * 100;
        st.setTextSRC(sheet, 5, 6, platform::formatNumber(du, pct));
        const double bf = platform::divide(cell(5, 4) - cell(6, 4), double(state.rated_f)) * 100;
        st.setTextSRC(sheet, 6, 6, platform::formatNumber(bf, pct));
    });
}

} // namespace station
