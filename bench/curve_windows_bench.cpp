// The wave record window with a whole start-up record of 30000 points:
// - decodeAndDraw: from the block's last byte (blk_buf holding a checked block)
//   to the labels, the graph drawn on screen and the data store column written
//   (goal 30 ms);
// - cursorReadout and zoomReadout: one mouse move or one zoom on the full record
//   with the graph redrawn (goal 16 ms, one frame at 60 Hz);
// - wholeReadAt57600: "Call wave data" against the simulator, to set beside the
//   wire time of 60036 bytes at 57600 baud (10.42 s);
// - addedMemory: what the window with a full record adds to the resident size
//   (goal 20 MB).
#include "bench/bench_stats.h"
#include "support/sim_fixture.h"

#include "station/main/frm_main.h"
#include "station/main/frm_main_reader_host.h"
#include "station/windows/frm_chart1.h"

#include <QApplication>
#include <QFile>
#include <QMouseEvent>
#include <qcustomplot.h>

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

namespace {

namespace wr = station::frames::wave_record;
using G = platform::GraphControl;

// A start-up wave: rising envelope with a 50 Hz carrier, model "1000", PT 1.
QByteArray startUpBlock() {
    QByteArray b = station::frames::emptyReply(wr::kLength, 1, 0x7A);
    station::frames::writeRaw(b, wr::kRecordModel, 0, 1);
    station::frames::writeRaw(b, wr::kScale, 0, 2000); // 0.2 V a count
    station::frames::writeRaw(b, wr::kHighest, 0, 2000);
    station::frames::writeRaw(b, wr::kLowest, 0, quint16(qint16(-2000)));
    for (int i = 0; i < wr::kSamples; ++i) {
        const double envelope = 1900.0 * (1 - std::exp(-i / 4000.0));
        const int v = int(envelope * std::sin(2 * M_PI * 50 * i / 1000.0));
        station::frames::writeRaw(b, wr::kSamplesField, i, quint16(qint16(v)));
    }
    return station::frames::finishReply(b);
}

double residentMb() {
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly)) return 0;
    for (const QByteArray& line : f.readAll().split('\n'))
        if (line.startsWith("VmRSS:")) return line.mid(6).trimmed().split(' ').first().toDouble() / 1024.0;
    return 0;
}

struct Station {
    station::StationState state;
    std::unique_ptr<station::frm_main> frm;
    std::unique_ptr<station::MainReaderHost> host;
    std::unique_ptr<station::frm_chart1> w;
    explicit Station(bool window = true) {
        frm = std::make_unique<station::frm_main>(state);
        host = std::make_unique<station::MainReaderHost>(*frm);
        if (window) open();
    }
    void open() {
        w = std::make_unique<station::frm_chart1>(*host, frm->popup());
        w->Form_Load();
        w->pt_ratio = 1;
        w->show();
        w->repaint();
    }
    // The graph as the operator sees it: replotted and painted now.
    void draw() {
        w->graph()->plot()->replot(QCustomPlot::rpImmediateRefresh);
        w->repaint();
    }
};

void decodeAndDraw(benchmark::State& s) {
    Station st;
    const QByteArray block = startUpBlock();
    for (auto _ : s) {
        st.w->decodeAndShow(block);
        st.draw();
    }
    if (st.frm->book(2).textSRC(1, 30005, 9) != QStringLiteral("1"))
        s.SkipWithError("the record was not stored");
}
BENCHMARK(decodeAndDraw)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ComputeStatistics("min", bench::minimum);

void hoverAt(G& g, int x) {
    const QPointF at(x, g.height() / 2);
    QMouseEvent move(QEvent::MouseMove, at, g.plot()->mapToGlobal(at), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    QCoreApplication::sendEvent(g.plot(), &move);
}

void cursorReadout(benchmark::State& s) {
    Station st;
    st.w->decodeAndShow(startUpBlock());
    st.draw();
    G& g = *st.w->graph();
    int x = 80;
    for (auto _ : s) {
        x = x >= g.width() - 40 ? 80 : x + 7;
        hoverAt(g, x); // the readout runs in the graph's mouse event and redraws its table
        QApplication::processEvents();
        st.w->repaint();
    }
}
BENCHMARK(cursorReadout)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ComputeStatistics("min", bench::minimum);

void zoomReadout(benchmark::State& s) {
    Station st;
    st.w->decodeAndShow(startUpBlock());
    st.draw();
    G& g = *st.w->graph();
    int step = 0;
    for (auto _ : s) {
        // Alternately a narrow and a wide range, as a wheel turns.
        const double half = (++step % 2) ? 1500 : 12000;
        g.plot()->xAxis->setRange(15000 - half, 15000 + half); // the zoom event runs the readout
        st.draw();
    }
}
BENCHMARK(zoomReadout)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ComputeStatistics("min", bench::minimum);

void wholeReadAt57600(benchmark::State& s) {
    testing_support::SimFixture sim;
    if (!testing_support::SimFixture::available() || !sim.start(4, 57600)) {
        s.SkipWithError("sim5172 is not staged");
        return;
    }
    Station st;
    st.frm->Combo2->setCurrentText(QStringLiteral("4"));
    st.frm->Combo3->setCurrentText(QStringLiteral("57600"));
    for (auto _ : s) {
        st.w->Command4_Click();
        if (st.frm->popup().message() != QStringLiteral("Success!")) s.SkipWithError("the read failed");
    }
    s.counters["wire_s"] = wr::kLength * 10.0 / 57600.0;
}
// The PT call, the request, the block and a moment after its last byte.
BENCHMARK(wholeReadAt57600)->Unit(benchmark::kSecond)->Iterations(1)->UseRealTime();

void addedMemory(benchmark::State& s) {
    for (auto _ : s) {
        Station st(false);
        QApplication::processEvents();
        const double before = residentMb();
        st.open();
        st.w->decodeAndShow(startUpBlock());
        st.draw();
        QApplication::processEvents();
        s.counters["added_MB"] = residentMb() - before;
    }
}
BENCHMARK(addedMemory)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace
