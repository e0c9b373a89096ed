#include "station/main/reader_harmonics.h"

#include "station/main/frm_main.h"
#include "station/main/reader_curves.h"

#include "platform/charts/chart.h"
#include "platform/runtime/conversions.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/number_format.h"
#include "platform/workbook/workbook.h"

#include <QAction>

namespace station {

using namespace reader_detail;

namespace {

// Two rounds, each removing one drawing object of the current sheet if there is
// one; a harmonic sheet carries two pictures. Failures are skipped.
void deleteTwoPictures(platform::Workbook& book) {
    for (int round = 0; round < 2; ++round) {
        try {
            const int id = book.firstPicture();
            if (id <= 0) continue;
            book.selectPicture(id);
            book.clearSelection(1);
        } catch (...) {
        }
    }
}

QString tableCell(int n, float percent) {
    return platform::formatNumber(n, QStringLiteral("00:   ")) +
           platform::formatSingle(percent, QStringLiteral("######0.0#"));
}

QString distortionLine(bool voltage, float thd) {
    const QString head = voltage ? QStringLiteral("1--40 sub-voltage harmonic  voltage general harmonic:")
                                 : QStringLiteral("1--40 sub-current harmonic  current general harmonic:");
    return head + platform::formatSingle(thd, QStringLiteral("######0.0#")) + QStringLiteral("%") +
           QString(44, QLatin1Char(' ')) + QStringLiteral("Unit:%");
}

// Table rows 15-24, columns 5-8, curve book then print book, row by row; then
// the distortion line in (14, 1) of both.
void writeTable(platform::Workbook& curves, platform::Workbook& print, const std::array<float, 40>& harm,
                bool voltage, float thd) {
    for (int i = 0; i <= 9; ++i) {
        for (platform::Workbook* b : {&curves, &print})
            for (int k = 0; k < 4; ++k) {
                const int n = 4 * i + k + 1;
                b->setText(15 + i, 5 + k, tableCell(n, harm[std::size_t(n - 1)]));
            }
    }
    const QString line = distortionLine(voltage, thd);
    curves.setText(14, 1, line);
    print.setText(14, 1, line);
}

// Steps 9-12 for one harmonic sheet: both pictures in both books and the
// print book's heading.
void drawSheet(frm_main& frm, int sheet, const std::array<float, 40>& harm, const QString& exchangeTitle) {
    StationState& st = frm.state();
    platform::Workbook& curves = frm.book(0);
    platform::Workbook& print = frm.book(1);
    platform::Chart& wave = *frm.VtChart1[0];
    platform::Chart& bars = *frm.VtChart1[1];
    const CellRect& r = st.pic_rect;
    const CellRect barRect{r.x1 - 1, r.y1 + 14, r.x2 - 4, r.y2 + 12};
    const CellRect printWave{r.x1, r.y1 + 2, r.x2, r.y2};

    curves.setSheet(sheet);
    deleteTwoPictures(curves);
    bars.setColumn(1);
    for (int row = 1; row <= 40; ++row) {
        bars.setRow(row);
        bars.setData(platform::singleToText(harm[std::size_t(row - 1)]));
    }
    placeChart(frm, wave, curves, r);
    placeChart(frm, bars, curves, barRect);

    print.setSheet(curves.sheet());
    deleteTwoPictures(print);
    print.setText(1, 5, exchangeTitle);
    for (auto [chart, rect] : {std::pair{&wave, printWave}, std::pair{&bars, barRect}}) {
        if (!frm.iqxdw->isChecked()) chart->setBackdropFillStyle(0);
        placeChart(frm, *chart, print, rect);
        chart->setBackdropFillStyle(2);
    }
}

// Curve chart rows 1-128 from one channel of fft_in, the same texts into the
// data store's column.
void fillWave(frm_main& frm, int first, int storeColumn) {
    platform::Chart& wave = *frm.VtChart1[0];
    platform::Workbook& store = frm.book(2);
    const auto& in = frm.state().harmonics.fft_in;
    for (int r = 1; r <= 128; ++r) {
        const QString text = QString::number(in[std::size_t(first + r - 1)]);
        wave.setRow(r);
        wave.setColumn(1);
        wave.setData(text);
        store.setText(r, storeColumn, text);
        for (int c = 2; c <= 4; ++c) {
            wave.setColumn(c);
            wave.setData(QStringLiteral("0"));
        }
    }
}

} // namespace

void qxxb_write(frm_main& frm, const QString& title, int startSheet) {
    StationState& st = frm.state();
    const LinkBuffers& link = st.link;
    platform::Workbook& curves = frm.book(0);
    platform::Workbook& print = frm.book(1);
    platform::Workbook& store = frm.book(2);
    platform::Chart& wave = *frm.VtChart1[0];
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
    wave.setScaleSwitch(platform::Chart::ValueAxis, true);
    wave.setScaleSwitch(platform::Chart::CategoryAxis, true);
    wave.setRowCount(128);
    wave.setValueAxisSwitch(true);
    fillWave(frm, 0, 7);
    for (int c : {2, 3}) {
        wave.setColumn(c);
        wave.setColumnLabel(QStringLiteral(" "));
    }
    // 9-12.
    drawSheet(frm, 7, h.harm_u, exchangeTitle);
    // 13.
    writeTable(curves, print, h.harm_u, true, h.thd_u);
    // 15, 16.
    fillWave(frm, 128, 8);
    drawSheet(frm, 8, h.harm_i, exchangeTitle);
    // 17.
    curves.setText(13, 4, phase);
    print.setText(13, 4, phase);
    writeTable(curves, print, h.harm_i, false, h.thd_i);
    // 18.
    wave.setRowCount(205);
    curves.setSheet(startSheet);
    wave.setScaleSwitch(platform::Chart::ValueAxis, false);
    wave.setScaleSwitch(platform::Chart::CategoryAxis, false);
}

bool qxxb_data(frm_main& frm, const QString& title, int cmd) {
    bool result = false;
    try {
        LinkLock lock;
        const int startSheet = frm.book(0).sheet();
        const qint16 state = runExchange(frm, title, cmd, 517);
        if (state == kCommGood) {
            qxxb_write(frm, title, startSheet);
            reportOutcome(frm, QStringLiteral(",Success!"));
            result = true;
        } else {
            reportOutcome(frm,
                          state == kCommNoReply ? QStringLiteral(",Timeout!") : QStringLiteral(",Failed!"));
        }
        frm.exchange().closePort();
    } catch (const platform::RuntimeError& e) {
        trapFailure(frm, e.description(), false);
    } catch (const std::exception& e) {
        trapFailure(frm, QString::fromLocal8Bit(e.what()), false);
    }
    return result;
}

} // namespace station
