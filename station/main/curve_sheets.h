#pragma once
// Drawing of the curve sheets, shared by the readers (from a reply) and the
// record view (from the stored data store): chart filling, axis limits, series
// labels, picture placement and the harmonic table texts.
#include "station/main/station_state.h"

#include <QString>

#include <array>
#include <cstdint>
#include <functional>

namespace platform {
class Chart;
class Workbook;
} // namespace platform

namespace station {

// ---- pictures ----

// Removes up to `passes` pictures from the book's selected sheet, first object
// first. Never fails: a sheet without pictures is left as it is.
void removePictures(platform::Workbook& book, int passes);

// Renders the chart with the book's title text as its title (drawing switch 2
// while it is taken) and places it over the cell rectangle; the id goes to pic_id.
void placeChartPicture(StationState& state, platform::Chart& chart, platform::Workbook& book,
                       const CellRect& r);

// The print copy: without shade the backdrop fill is off while the picture is
// taken; the fill style is 2 afterwards either way.
void placePrintPicture(StationState& state, platform::Chart& chart, platform::Workbook& book,
                       const CellRect& r, bool shade);

// The print book's curve picture leaves the sheet's two top rows for the heading.
CellRect printCurveRect(const CellRect& r);
// The harmonic bars stand left of the harmonic table, in both books.
CellRect harmonicBarRect(const CellRect& r);

// ---- transient curves ----

// Texts of series 2 to 4: the tolerance band around the rated value and the rated line.
struct TransientBand {
    QString lower;
    QString upper;
    QString rated;
};
TransientBand transientBand(double rated, double tolerance, const QString& ratedText);

// One row of the transient chart: the curve's value and the band.
void setTransientRow(platform::Chart& chart, int row, const QString& value, const TransientBand& band);

// Value axis and series labels of a transient curve. With a rated value the axis
// spans 0.65 to 1.35 of it in tens; without one (current curves) it runs from 0
// to 5, or to 1.5 x the whole part of the peak, and the series go unlabelled.
// Runs labelRows (the row labels 1 to 12) when row 205 is not "12" yet.
void setTransientAxis(const std::function<void()>& labelRows, platform::Chart& chart, double rated,
                      double tolerance, const QString& ratedText, double peak);

// The curve's picture on the curve book's current sheet and on the same sheet of
// the print book, each after its old picture went (removeOld); then the value
// axis label format "0", which shapes the pictures drawn after these.
void placeTransientPictures(StationState& state, platform::Chart& chart, platform::Workbook& curves,
                            platform::Workbook& print, bool shade, void (*removeOld)(platform::Workbook&));

// Row labels 1 to 12 of the transient chart, one per second (rows 18, 35, .. 205).
void labelTransientRows(platform::Chart& chart);

// Back to the transient layout: 205 rows, both scale switches off.
void setTransientForm(platform::Chart& chart);

// ---- waveforms and harmonics ----

// Waveform layout of the curve chart: scale switches on, 128 rows, value-axis switch on.
void setWaveformForm(platform::Chart& wave);

// Chart rows 1-128 from fft_in[first..first+127] (column 1, columns 2-4 zero);
// the same texts into the data store's column.
void fillWaveform(platform::Chart& wave, platform::Workbook& store, const std::array<std::int32_t, 256>& in,
                  int first, int storeColumn);

// Series 2 and 3 of the waveform go unlabelled (one blank).
void blankWaveformLabels(platform::Chart& wave);

// One harmonic sheet of both books: old pictures out, the bars filled from harm,
// waveform and bar pictures on the curve book, then on the print book (its cell
// (1, 5) gets printHeading) with the shade rule.
void drawHarmonicSheet(StationState& state, platform::Chart& wave, platform::Chart& bars,
                       platform::Workbook& curves, platform::Workbook& print, int sheet,
                       const std::array<float, 40>& harm, const QString& printHeading, bool shade);

// "00:   " order and the percentage with one or two decimals.
QString harmonicCell(int order, float percent);

// The total distortion line of the voltage or the current sheet.
QString distortionLine(bool voltage, float thd);

// Rows 15-24, columns 5-8 of both books' current sheets, curve book then print
// book, row by row.
void writeHarmonicTable(platform::Workbook& curves, platform::Workbook& print,
                        const std::array<float, 40>& harm);

} // namespace station
