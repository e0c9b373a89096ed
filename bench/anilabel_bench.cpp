// One animation frame of the start panel's large label: a pulse tick that
// recolours and redraws a shadowed caption whose letters hold a picture.
#include "anilabel/zp_ani_label.h"
#include "zglobals/zglobals.h"

#include <benchmark/benchmark.h>

#include <QPainter>

namespace {

QImage stripes(int seed) {
    QImage image(64, 48, QImage::Format_RGB32);
    QPainter p(&image);
    for (int i = 0; i < 8; ++i)
        p.fillRect(i * 8, 0, 8, 48, QColor::fromHsv((seed * 40 + i * 30) % 360, 200, 230));
    return image;
}

// The label as the main window stores it, pulsing as well.
std::unique_ptr<anilabel::ZPAniLabel> stationLabel() {
    platform::PropertyBag bag;
    QFont f(QStringLiteral("Arial"), 24);
    f.setBold(true);
    bag.set(QStringLiteral("font"), f);
    bag.set(QStringLiteral("fontbold"), true);
    bag.set(QStringLiteral("fontname"), QStringLiteral("Arial"));
    bag.set(QStringLiteral("fontsize"), 24.f);
    bag.set(QStringLiteral("autosize"), true);
    bag.set(QStringLiteral("alignment"), 1);
    bag.set(QStringLiteral("caption"), QStringLiteral("test system of alternator 2.0       "));
    bag.set(QStringLiteral("animate"), true);
    bag.set(QStringLiteral("forepulsing"), true);
    bag.set(QStringLiteral("textshadow"), 2);
    bag.set(QStringLiteral("colortextshadow"), 0);
    bag.set(QStringLiteral("textshadowdepth"), 2);
    bag.set(QStringLiteral("colorshadow"), 0);
    bag.set(QStringLiteral("imagecount"), 4);
    for (int n = 1; n <= 4; ++n)
        bag.set(QStringLiteral("image%1").arg(n), stripes(n));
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
