// One full redraw of the gauge at 150 x 150 (the default look: gradient sector,
// border; and with ticks, needle and value text) and of the picture button at
// its design size. The skinned window frame while its form is sized by mouse:
// each step is one edge drag released (the form moves and sizes once), the frame
// laid out again and painted with the controls it holds. A 60 Hz frame is 16 ms.
#include "station/controls/bk_cprog.h"
#include "station/controls/xp_canvas.h"
#include "station/controls/xpcmdbutton.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPushButton>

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

void BM_XpCanvasRedrawWhileFormIsSized(benchmark::State& state) {
    QWidget form;
    form.setGeometry(0, 0, 1280, 760);
    auto* canvas = new station::xp_canvas(&form);
    canvas->setGeometry(0, 0, 225, 649); // 3375 x 9735 twips, as on the main window
    canvas->setCaption(QStringLiteral("parameter"));
    for (int i = 0; i < 16; ++i) {
        auto* b = new QPushButton(QStringLiteral("Test %1").arg(i), canvas);
        b->setGeometry(16, 40 + i * 34, 190, 28);
    }
    form.show();
    QApplication::processEvents();

    QImage frame(canvas->size() + QSize(0, 200), QImage::Format_ARGB32_Premultiplied);
    int step = 0;
    for (auto _ : state) {
        // Bottom-right grip dragged out and back by 12 pixels.
        const int d = (step++ % 2) ? -12 : 12;
        canvas->press_point = QPoint(500, 500);
        canvas->release_point = QPoint(500 + d, 500 + d);
        canvas->resize_parent(station::xp_canvas::BottomRightGrip);
        // The frame follows the form's height, as a docked panel does.
        canvas->resize(canvas->width(), form.height() - 111);
        QApplication::sendPostedEvents();
        QPainter p(&frame);
        canvas->render(&p);
        benchmark::DoNotOptimize(frame.bits());
    }
}
BENCHMARK(BM_XpCanvasRedrawWhileFormIsSized)->Unit(benchmark::kMillisecond);

} // namespace
