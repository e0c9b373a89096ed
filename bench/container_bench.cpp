// The container: one full redraw at 800 x 600; one mouse move that drags or
// sizes a container holding a strip chart, with the window repainted; one
// tick of the idle check of its children (every 100 ms); one line across the
// back buffer from the end of the int range. Each move includes the event
// loop's turn that delivers the hooks' deferred reports.
#include "container/back_buffer.h"
#include "container_fixture.h"
#include "platform/runtime/timer.h"

#include <QCursor>
#include <QMouseEvent>
#include <qcustomplot.h>

#include <benchmark/benchmark.h>

#include <limits>

using namespace container;

namespace {

struct ChartHost : container_test::Host {
    QCustomPlot* chart = nullptr;
    ChartHost() {
        form.resize(1024, 768);
        box->ReadProperties(container_test::stationBag());
        box->setGeometry(20, 20, 800, 600);
        chart = new QCustomPlot(box);
        chart->setGeometry(10, 30, 760, 540);
        for (int g = 0; g < 9; ++g) {
            QCPGraph* graph = chart->addGraph();
            QVector<double> x(600), y(600);
            for (int i = 0; i < 600; ++i) {
                x[i] = i;
                y[i] = 200 + 50 * std::sin(i / (10.0 + g));
            }
            graph->setData(x, y);
        }
        chart->rescaleAxes();
        // The host lays the chart out on Resize, as the station does.
        QObject::connect(box, &ZPContainer::Resize, chart,
                         [this] { chart->setGeometry(10, 30, box->width() - 40, box->height() - 60); });
        form.show();
        box->setzzzInternalIHaveFocus(true);
    }
    void mouse(QEvent::Type type, QPoint p, Qt::MouseButtons held) {
        QCursor::setPos(box->mapToGlobal(p));
        QMouseEvent e(type, QPointF(p), QPointF(box->mapToGlobal(p)),
                      type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held, Qt::NoModifier);
        QCoreApplication::sendEvent(box, &e);
    }
};

void BM_RedrawContainer800x600(benchmark::State& state) {
    ChartHost h;
    for (auto _ : state) {
        h.box->Refresh();
        benchmark::DoNotOptimize(h.box->WindowPicture().constBits());
    }
}
BENCHMARK(BM_RedrawContainer800x600)->Unit(benchmark::kMillisecond);

void BM_DragMoveWithChart(benchmark::State& state) {
    ChartHost h;
    const QPoint grip(300, 8);
    h.mouse(QEvent::MouseButtonPress, grip, Qt::LeftButton);
    int step = 0;
    for (auto _ : state) {
        const QPoint to = grip + QPoint((step++ % 2) ? 3 : -3, 0);
        h.mouse(QEvent::MouseMove, to, Qt::LeftButton);
        h.form.repaint();
        // What the event loop does next: the deferred reports of the moves.
        QCoreApplication::processEvents();
    }
    h.mouse(QEvent::MouseButtonRelease, grip, Qt::NoButton);
}
BENCHMARK(BM_DragMoveWithChart)->Unit(benchmark::kMillisecond);

void BM_SizeMoveWithChart(benchmark::State& state) {
    ChartHost h;
    const QPoint edge(h.box->width() - 2, 300);
    h.mouse(QEvent::MouseMove, edge, Qt::NoButton);
    h.mouse(QEvent::MouseButtonPress, edge, Qt::LeftButton);
    int step = 0;
    for (auto _ : state) {
        const QPoint to = edge + QPoint((step++ % 2) ? 4 : -4, 0);
        h.mouse(QEvent::MouseMove, to, Qt::LeftButton);
        h.form.repaint();
        // What the event loop does next: the deferred reports of the moves.
        QCoreApplication::processEvents();
    }
    h.mouse(QEvent::MouseButtonRelease, edge, Qt::NoButton);
}
BENCHMARK(BM_SizeMoveWithChart)->Unit(benchmark::kMillisecond);

// Ten ticks a second: the share of a core is the time per tick x 10 / 1 s.
void BM_IdleQueryControlsTick(benchmark::State& state) {
    ChartHost h;
    for (auto _ : state)
        emit h.box->queryControlsTimer()->tick();
}
BENCHMARK(BM_IdleQueryControlsTick)->Unit(benchmark::kMicrosecond);

// Only the part of the line that crosses the buffer costs steps.
void BM_LineFromTheEndOfTheIntRange(benchmark::State& state) {
    BackBuffer b;
    b.setSize(800, 600);
    for (auto _ : state) {
        b.line(std::numeric_limits<int>::min(), 300, 400, 301, qRgb(0, 0, 0));
        benchmark::DoNotOptimize(b.image().constBits());
    }
}
BENCHMARK(BM_LineFromTheEndOfTheIntRange)->Unit(benchmark::kMicrosecond);

} // namespace
