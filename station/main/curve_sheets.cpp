/*
 * Fills the curve charts and places their rendered pictures on both the curve book and the print
 * book. Each sheet is drawn twice: at state.pic_rect on the curve book, then on the print book's
 * sheet of the same number, moved two rows down and with the shade rule, each after its old
 * pictures are removed. Every placement writes its id to state.pic_id, which so holds the last
 * picture placed. Transient curves use 205 chart rows with a tolerance band; waveforms use 128
 * rows, with the harmonics as 40 bars.
 */
#include "station/main/curve_sheets.h"

#include "platform/charts/chart.h"
#include "platform/runtime/conversions.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/number_format.h"
#include "platform/workbook/workbook.h"

#include <cmath>

namespace station {

void removePictures(platform::Workbook& book, int passes) {
    for (int pass = 0; pass < passes; ++pass) {
        int id = 0;
        try {
            id = book.firstPicture();
        } catch (const platform::RuntimeError&) {
            return;
        }
        // A throw or an id of 0 means no picture is left, so the later passes would find nothing.
        if (id == 0) return;
        // Select and clear errors are swallowed, so a failing pass still counts and the loop ends
        // after at most passes rounds.
        try {
            book.selectPicture(id);
        } catch (const platform::RuntimeError&) {
        }
        try {
            book.clearSelection(1);
        } catch (const platform::RuntimeError&) {
        }
    }
}

void placeChartPicture(StationState& state, platform::Chart& chart, platform::Workbook& book,
                       const CellRect& r) {
    chart.setTitle(book.readText());
    // Draw mode 2 holds only while the SVG is rendered; it is set back to 0 once the picture is
    // placed.
    chart.setDrawMode(2);
    const int id = book.placeSvgPicture(r.x1, r.y1, r.x2, r.y2, chart.renderSvg());
    state.pic_id = QString::number(id);
    chart.setDrawMode(0);
}

void placePrintPicture(StationState& state, platform::Chart& chart, platform::Workbook& book,
                       const CellRect& r, bool shade) {
    if (!shade) chart.setBackdropFillStyle(0);
    placeChartPicture(state, chart, book, r);
    // Style 2 is set afterwards even when shade left the fill alone, so any other style the chart
    // had is replaced.
    chart.setBackdropFillStyle(2);
}

CellRect printCurveRect(const CellRect& r) {
    return CellRect{r.x1, r.y1 + 2, r.x2, r.y2};
}

CellRect harmonicBarRect(const CellRect& r) {
    return CellRect{r.x1 - 1, r.y1 + 14, r.x2 - 4, r.y2 + 12};
}

TransientBand transientBand(double rated, double tolerance, const QString& ratedText) {
    // Rated 220 with tolerance 0.1 gives the texts of 0.9 x 220 and 1.1 x 220, about 198 and 242.
    return TransientBand{platform::doubleToText((1 - tolerance) * rated),
                         platform::doubleToText((1 + tolerance) * rated), ratedText};
}

void setTransientRow(platform::Chart& chart, int row, const QString& value, const TransientBand& band) {
    chart.setRow(row);
    chart.setColumn(1);
    chart.setData(value);
    chart.setColumn(2);
    chart.setData(band.lower);
    chart.setColumn(3);
    chart.setData(band.upper);
    chart.setColumn(4);
    chart.setData(band.rated);
}

void setTransientAxis(const std::function<void()>& labelRows, platform::Chart& chart, double rated,
                      double tolerance, const QString& ratedText, double peak) {
    chart.setRow(205);
    chart.setValueAxisSwitch(false);
    chart.setValueAxisNumberSetting(5);
    // Without a rated value the three labels stay empty, which clears the labels of series 2 to 4.
    QString labels[3];
    if (rated > 0) {
        // Rated 220 gives a = 143 and b = 297, so the axis runs from 140 to 300; b = 300 would
        // give 310.
        const double a = std::floor(0.65 * rated);
        const double b = std::floor(1.35 * rated);
        // A full ten is added even when b already is a multiple of ten.
        chart.setValueAxisMaximum(b + 10 - std::fmod(b, 10));
        chart.setValueAxisMinimum(a - std::fmod(a, 10));
        const QString percent = platform::doubleToText(tolerance * 100) + QStringLiteral("%");
        labels[0] = QStringLiteral("-") + percent;
        labels[1] = QStringLiteral("+") + percent;
        labels[2] = ratedText;
    } else {
        // Peak 4 gives a maximum of 5; peak 12.7 gives 1.5 x 12 = 18.
        chart.setValueAxisMaximum(peak < 5 ? 5.0 : 1.5 * std::floor(peak));
        chart.setValueAxisMinimum(0);
    }
    for (int s = 0; s < 3; ++s) {
        chart.setColumn(2 + s);
        chart.setColumnLabel(labels[s]);
    }
    // Row 205 is the last row labelTransientRows writes (18 + 17 x 11), so a label of "12" there
    // means all row labels are in place.
    chart.setRow(205);
    if (chart.rowLabel() != QStringLiteral("12")) labelRows();
}

void labelTransientRows(platform::Chart& chart) {
    for (int k = 1; k <= 12; ++k) {
        // k = 1 gives row 18, k = 12 gives row 205, one labelled row every 17.
        chart.setRow(18 + 17 * (k - 1));
        chart.setRowLabel(QString::number(k));
    }
}

void placeTransientPictures(StationState& state, platform::Chart& chart, platform::Workbook& curves,
                            platform::Workbook& print, bool shade, void (*removeOld)(platform::Workbook&)) {
    const CellRect& r = state.pic_rect;
    removeOld(curves);
    placeChartPicture(state, chart, curves, r);
    // The print book moves to the curve book's sheet number before its old picture is removed.
    print.setSheet(curves.sheet());
    removeOld(print);
    placePrintPicture(state, chart, print, printCurveRect(r), shade);
    chart.setValueAxisLabelFormat(QStringLiteral("0"));
}

void setTransientForm(platform::Chart& chart) {
    chart.setRowCount(205);
    chart.setScaleSwitch(platform::Chart::ValueAxis, false);
    chart.setScaleSwitch(platform::Chart::CategoryAxis, false);
}

void setWaveformForm(platform::Chart& wave) {
    wave.setScaleSwitch(platform::Chart::ValueAxis, true);
    wave.setScaleSwitch(platform::Chart::CategoryAxis, true);
    wave.setRowCount(128);
    wave.setValueAxisSwitch(true);
}

void fillWaveform(platform::Chart& wave, platform::Workbook& store, const std::array<std::int32_t, 256>& in,
                  int first, int storeColumn) {
    for (int r = 1; r <= 128; ++r) {
        // Reads in[first] to in[first + 127], so first must lie between 0 and 128 for the 256
        // entries.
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

void blankWaveformLabels(platform::Chart& wave) {
    for (int c : {2, 3}) {
        wave.setColumn(c);
        wave.setColumnLabel(QStringLiteral(" "));
    }
}

void drawHarmonicSheet(StationState& state, platform::Chart& wave, platform::Chart& bars,
                       platform::Workbook& curves, platform::Workbook& print, int sheet,
                       const std::array<float, 40>& harm, const QString& printHeading, bool shade) {
    const CellRect& r = state.pic_rect;
    const CellRect barRect = harmonicBarRect(r);

    curves.setSheet(sheet);
    // Two passes, because a harmonic sheet carries a waveform picture and a bar picture.
    removePictures(curves, 2);
    bars.setColumn(1);
    for (int row = 1; row <= 40; ++row) {
        bars.setRow(row);
        bars.setData(platform::singleToText(harm[std::size_t(row - 1)]));
    }
    placeChartPicture(state, wave, curves, r);
    // state.pic_id now holds the bar picture's id; the print placements below overwrite it again.
    placeChartPicture(state, bars, curves, barRect);

    print.setSheet(curves.sheet());
    removePictures(print, 2);
    print.setText(1, 5, printHeading);
    placePrintPicture(state, wave, print, printCurveRect(r), shade);
    placePrintPicture(state, bars, print, barRect, shade);
}

QString harmonicCell(int order, float percent) {
    // Order 3 with 4.5 gives "03:   4.5".
    return platform::formatNumber(order, QStringLiteral("00:   ")) +
           platform::formatSingle(percent, QStringLiteral("######0.0#"));
}

QString distortionLine(bool voltage, float thd) {
    const QString head = voltage ? QStringLiteral("1--40 sub-voltage harmonic  voltage general harmonic:")
                                 : QStringLiteral("1--40 sub-current harmonic  current general harmonic:");
    // The 44 blanks set "Unit:%" apart at the right end of the line.
    return head + platform::formatSingle(thd, QStringLiteral("######0.0#")) + QStringLiteral("%") +
           QString(44, QLatin1Char(' ')) + QStringLiteral("Unit:%");
}

void writeHarmonicTable(platform::Workbook& curves, platform::Workbook& print,
                        const std::array<float, 40>& harm) {
    for (int i = 0; i <= 9; ++i) {
        for (platform::Workbook* b : {&curves, &print})
            for (int k = 0; k < 4; ++k) {
                // Row 15 + i holds orders 4i + 1 to 4i + 4: row 15 shows 1 to 4, row 24 shows 37
                // to 40.
                const int n = 4 * i + k + 1;
                b->setText(15 + i, 5 + k, harmonicCell(n, harm[std::size_t(n - 1)]));
            }
    }
}

} // namespace station
