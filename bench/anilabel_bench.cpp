// One animation frame of the start panel's large label: a pulse tick that
// recolours and redraws a shadowed caption whose letters hold a picture.
#include "anilabel/zp_ani_label.h"
#include "station/main/start_panel_labels.h"
#include "zglobals/zglobals.h"

#include <benchmark/benchmark.h>

namespace {

// The large title as the main window stores it, pulsing as well.
std::unique_ptr<anilabel::ZPAniLabel> stationLabel() {
    platform::PropertyBag bag = station::storedZPAniLabel24();
    bag.set(QStringLiteral("forepulsing"), true);
    auto label = std::make_unique<anilabel::ZPAniLabel>();
    label->ReadProperties(bag);
    label->show(); // laid out and sized to its caption
    return label;
}

void BM_PulseFrame(benchmark::State& state) {
    auto label = stationLabel();
    label->flashPulseTimer().setEnabled(false);
    label->imageTimer().setEnabled(false);
    for (auto _ : state) {
        label->timerFlashPulse_Timer();
        benchmark::DoNotOptimize(label->picture().constBits());
    }
    state.counters["width"] = label->width();
    state.counters["height"] = label->height();
}
BENCHMARK(BM_PulseFrame)->Unit(benchmark::kMicrosecond);

void BM_ImageStep(benchmark::State& state) {
    auto label = stationLabel();
    label->flashPulseTimer().setEnabled(false);
    for (auto _ : state) {
        label->AniTimer_Timer();
        benchmark::DoNotOptimize(label->picture().constBits());
    }
}
BENCHMARK(BM_ImageStep)->Unit(benchmark::kMicrosecond);

} // namespace
