// Redraw of the large graphs and rendering of chart pictures.
#include "platform/charts/chart.h"
#include "platform/charts/graph_control.h"

#include <benchmark/benchmark.h>
#include <cmath>
#include <vector>

using platform::Chart;
using platform::GraphControl;

namespace {

// Fills one curve with points around 400: a slow sine of amplitude 60 plus a fast ripple of
// amplitude 5, e.g. k = 0 gives exactly 400.
void fillWave(GraphControl& g, int points) {
    g.set(13, 1);
    g.set(14, points);
    for (int k = 0; k < points; ++k)
        g.set(135, 0, k, 400.0 + 60.0 * std::sin(k / 700.0) + 5.0 * std::sin(k * 1.3));
}

void BM_GraphRedraw30000(benchmark::State& state) {
    GraphControl g;
    g.resize(800, 400);
    g.show();
    fillWave(g, 30000);
    g.set(115, 0);
    float v = 0;
    for (auto _ : state) {
        // Changes the middle point before each redraw, so no redraw works on data it has already
        // drawn.
        g.set(135, 0, 15000, v += 1.0f); // new data, as after a read
        g.redraw();
    }
}
BENCHMARK(BM_GraphRedraw30000)->Unit(benchmark::kMillisecond);

// The full strip chart: nine channels of 20000 points all in view, one new
// reading appended before each redraw.
void BM_StripChartAppendRedraw(benchmark::State& state) {
    GraphControl g;
    g.resize(800, 400);
    g.show();
    g.set(13, 9);
    g.set(14, 20000);
    g.set(40, 20000);
    g.set(58, 1);
    g.set(52, true);
    std::vector<float> values(9);
    // Prefills all 20000 points; channel s sits near 100 * s and swings by 20, e.g. s = 3 stays
    // within 280 to 320.
    for (int k = 0; k < 20000; ++k) {
        for (int s = 0; s < 9; ++s)
            values[static_cast<std::size_t>(s)] = static_cast<float>(100 * s + 20 * std::sin(k / 50.0 + s));
        g.appendPoint(values);
    }
    // One redraw before timing, so the first timed pass is not the first draw of the full chart.
    g.redraw();
    int k = 0;
    for (auto _ : state) {
        g.appendPointLabel(QStringLiteral("12:00:00"));
        for (int s = 0; s < 9; ++s)
            values[static_cast<std::size_t>(s)] = static_cast<float>(100 * s + 20 * std::sin(++k / 50.0));
        g.appendPoint(values);
        g.redraw();
    }
}
BENCHMARK(BM_StripChartAppendRedraw)->Unit(benchmark::kMillisecond);

// The widget is never shown or redrawn, so this measures appending alone against the redraw case
// above.
void BM_StripChartAppendOnly(benchmark::State& state) {
    GraphControl g;
    g.set(13, 9);
    g.set(14, 20000);
    std::vector<float> values(9, 1.0f);
    for (auto _ : state) {
        g.appendPointLabel(QStringLiteral("12:00:00"));
        g.appendPoint(values);
    }
}
BENCHMARK(BM_StripChartAppendOnly);

void fillCurve(Chart& chart) {
    // 205 rows by 4 columns; rows and columns are set 1-based, as the loops below show.
    chart.setRowCount(205);
    chart.setColumnCount(4);
    for (int r = 1; r <= 205; ++r) {
        chart.setRow(r);
        // Only the first column changes: 400 - 60 * exp(-r / 30) gives about 342 at r = 1 and
        // about 400 at r = 205; the other three stay at 380, 420 and 400.
        const double cols[4] = {400 - 60 * std::exp(-r / 30.0), 380, 420, 400};
        for (int c = 1; c <= 4; ++c) {
            chart.setColumn(c);
            chart.setData(QString::number(cols[c - 1]));
        }
    }
    for (int k = 1; k <= 12; ++k) {
        // Labels land on rows 18, 35, ..., up to 18 + 17 * 11 = 205, so the twelfth label falls on
        // the last row.
        chart.setRow(18 + 17 * (k - 1));
        chart.setRowLabel(QString::number(k));
    }
    chart.setValueAxisSwitch(false);
    // With the range fixed at 260 to 550, all data, from about 342 to 420, falls inside the axis.
    chart.setValueAxisMaximum(550);
    chart.setValueAxisMinimum(260);
    chart.setTitle(QStringLiteral("sudden increase voltage"));
}

void BM_ChartRenderSvg(benchmark::State& state) {
    Chart chart;
    fillCurve(chart);
    for (auto _ : state)
        benchmark::DoNotOptimize(chart.renderSvg());
}
BENCHMARK(BM_ChartRenderSvg)->Unit(benchmark::kMillisecond);

// The same chart as the SVG case, rendered to an image instead, so the two timings compare output
// formats only.
void BM_ChartRenderImage(benchmark::State& state) {
    Chart chart;
    fillCurve(chart);
    for (auto _ : state)
        benchmark::DoNotOptimize(chart.renderImage());
}
BENCHMARK(BM_ChartRenderImage)->Unit(benchmark::kMillisecond);

} // namespace
