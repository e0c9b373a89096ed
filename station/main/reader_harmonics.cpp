#include "station/main/reader_harmonics.h"

#include "station/main/curve_sheets.h"
#include "station/main/frm_main.h"
#include "station/main/reader_curves.h"

#include "platform/charts/chart.h"
#include "platform/runtime/errors.h"
#include "platform/workbook/workbook.h"

#include <QAction>

namespace station {

using namespace reader_detail;

void qxxb_write(frm_main& frm, const QString& title, int startSheet) {
    StationState& st = frm.state();
    const LinkBuffers& link = st.link;
    platform::Workbook& curves = frm.book(0);
    platform::Workbook& print = frm.book(1);
    platform::Workbook& store = frm.book(2);
    platform::Chart& wave = *frm.VtChart1[0];
    platform::Chart& bars = *frm.VtChart1[1];
    const QString label = frm.exchange().comm_label;
    const QString exchangeTitle = QStringLiteral("Call ") + title;

    // 5.
    const QString treating = label + QStringLiteral("Treat with data,please wait!");
    frm.setPanelText(5, treating);
    frm.popup().setMessage(treating);
    const QString phase = QString(QChar(replyByte(link, 3) + 65)) + QStringLiteral(" phase");
    curves.setText(13, 4, phase);
    print.setText(13, 4, phase);
    store.setText(206, 7, phase);
    store.setText(206, 8, phase);

    // 6.
    Harmonics& h = st.harmonics;
    for (int k = 0; k < 256; ++k) {
        const int v = 256 * replyByte(link, 4 + 2 * k) + replyByte(link, 5 + 2 * k);
        h.fft_in[std::size_t(k)] = v <= 32767 ? v : v - 65536;
    }
    fft_harmonics(h);

    // 7, 8.
    setWaveformForm(wave);
    fillWaveform(wave, store, h.fft_in, 0, 7);
    blankWaveformLabels(wave);
    // 9-12.
    const bool shade = frm.iqxdw->isChecked();
    drawHarmonicSheet(st, wave, bars, curves, print, 7, h.harm_u, exchangeTitle, shade);
    // 13.
    writeHarmonicTable(curves, print, h.harm_u);
    const QString voltageLine = distortionLine(true, h.thd_u);
    curves.setText(14, 1, voltageLine);
    print.setText(14, 1, voltageLine);
    // 15, 16.
    fillWaveform(wave, store, h.fft_in, 128, 8);
    drawHarmonicSheet(st, wave, bars, curves, print, 8, h.harm_i, exchangeTitle, shade);
    // 17.
    curves.setText(13, 4, phase);
    print.setText(13, 4, phase);
    writeHarmonicTable(curves, print, h.harm_i);
    const QString currentLine = distortionLine(false, h.thd_i);
    curves.setText(14, 1, currentLine);
    print.setText(14, 1, currentLine);
    // 18.
    setTransientForm(wave);
    curves.setSheet(startSheet);
}

bool qxxb_data(frm_main& frm, const QString& title, int cmd) {
    bool result = false;
    try {
        // The curve book goes back to the sheet it showed when the call came.
        const int startSheet = frm.book(0).sheet();
        // A failing port close after a complete reading keeps the result true.
        runReading(
            frm, title, cmd, 517, [&] { qxxb_write(frm, title, startSheet); }, result);
    } catch (const platform::RuntimeError& e) {
        trapFailure(frm, e.description(), false);
    } catch (const std::exception& e) {
        trapFailure(frm, QString::fromLocal8Bit(e.what()), false);
    }
    return result;
}

} // namespace station
