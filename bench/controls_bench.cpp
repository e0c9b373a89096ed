// One full redraw of the gauge at 150 x 150 (the default look: gradient sector,
// border; and with ticks, needle and value text) and of the picture button at
// its design size. A 60 Hz frame is 16 ms.
#include "station/controls/bk_cprog.h"
#include "station/controls/xpcmdbutton.h"

#include <benchmark/benchmark.h>

namespace {

void gaugeRedraw(benchmark::State& s) {
    station::bkCProg g;
    g.resize(150, 150);
    g.setValue(75);
    if (s.range(0)) {
        g.setTickStyle(1);
        g.setShowNeedle(true);
        g.setShowValue(true);
        g.setSpan(270);
    }
    for (auto _ : s) {
        g.Repaint();
        benchmark::DoNotOptimize(g.surface().constBits());
    }
}
BENCHMARK(gaugeRedraw)->Arg(0)->Arg(1)->ArgName("ticks_needle_text")->Unit(benchmark::kMicrosecond);

void buttonRedraw(benchmark::State& s) {
    station::xpcmdbutton b;
    b.resize(113, 59);
    b.setCaption(QStringLiteral("Sudden increase load"));
    int state = 0;
    for (auto _ : s) {
        b.setState(state ^= 1);
        benchmark::DoNotOptimize(b.surface().constBits());
    }
}
BENCHMARK(buttonRedraw)->Unit(benchmark::kMicrosecond);

} // namespace
