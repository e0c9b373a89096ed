#include "station/main/reader_adjust.h"

#include "platform/runtime/conversions.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/number_format.h"
#include "station/main/frame_conv.h"
#include "station/main/frm_main.h"
#include "station/main/reader_static.h"

namespace station {

void zd_data(frm_main& frm, int sheet) {
    platform::Workbook& st = frm.book(3);
    const std::optional<QString> title = loadTitle(frm, sheet, QStringLiteral("Call Adjusting data"));
    if (!title) return;
    StationState& state = frm.state();
    runReader(frm, {*title, 0x74, 21, QStringLiteral("Treat with data,please wait!"), true}, [&] {
        for (int k = 0; k < 4; ++k) {
            const double v = platform::val(frame_single(state.link, k, 4));
            st.setTextSRC(sheet, 8 + k, 2,
                          platform::formatNumber(v, k < 2 ? QStringLiteral("#######0.0#")
                                                          : QStringLiteral("#######0.00")));
        }
        // The deviations rest on the values as the cells show them.
        auto cell = [&](int r) { return platform::val(st.textSRC(sheet, r, 2)); };
        const double u = state.rated_u;
        const double f = state.rated_f;
        const QString pct = QStringLiteral("###0.0#");
        st.setTextSRC(sheet, 8, 4, platform::formatNumber(platform::divide(cell(8) - u, u) * 100, pct));
        st.setTextSRC(sheet, 9, 4, platform::formatNumber(platform::divide(u - cell(9), u) * 100, pct));
        st.setTextSRC(sheet, 10, 4, platform::formatNumber(platform::divide(cell(10) - f, f) * 100, pct));
        st.setTextSRC(sheet, 11, 4, platform::formatNumber(platform::divide(f - cell(11), f) * 100, pct));
        const quint8 phase = quint8(state.link.rx_buf->at(3));
        st.setTextSRC(sheet, 8, 6, QString(QChar(ushort(phase + 65))) + QStringLiteral(" phase"));
    });
}

} // namespace station
