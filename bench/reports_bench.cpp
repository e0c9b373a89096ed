// The report window from the menu click to the filled sheet on screen: load, first
// activation with the template read and the 97 or 90 fill, and the window's repaint.
#include "station/main/frm_main.h"
#include "station/reports/frm_bg.h"

#include "platform/workbook/workbook.h"

#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace station;

namespace {

void BM_OpenPerformanceReport(benchmark::State& state) {
    QTemporaryDir dir;
    for (const char* name : {"JT.VTS", "curve.vts", "print.vts", "store.vts", "qxn.vts", "x.vts"})
        QFile::copy(QStringLiteral(STATION_STAGE_DIR "/") + QLatin1String(name),
                    dir.filePath(QLatin1String(name)));
    StationState st;
    st.program_dir = dir.path();
    st.report_title = QStringLiteral("Station 7");
    frm_main frm(st, {});
    frm.book(StaticBook).readFile(dir.filePath(QStringLiteral("JT.VTS")));
    frm.book(CurveBook).readFile(dir.filePath(QStringLiteral("curve.vts")));
    // A fully measured record: every static cell and every curve result holds a value.
    for (int s = 1; s <= 9; ++s)
        for (int r = 1; r <= 13; ++r)
            for (int c = 2; c <= 6; c += 2)
                frm.book(StaticBook).setTextSRC(s, r, c, QString::number(200 + r * c + s * 0.5));
    for (int s : {1, 2, 4, 5}) {
        frm.book(CurveBook).setTextSRC(s, 13, 2, QStringLiteral("δu%: 2.5  "));
        frm.book(CurveBook).setTextSRC(s, 13, 8, QStringLiteral("1.2s"));
    }
    for (int n = 0; n < RecordBoxCount; ++n)
        frm.Text2[n]->setText(QStringLiteral("50"));
    st.report_kind = int(state.range(0));
    for (auto _ : state) {
        frm_bg window(frm, &frm);
        window.show();
        window.Form_Activate();
        window.repaint();
        benchmark::DoNotOptimize(window.book().text(20, 3));
        window.close();
    }
}
BENCHMARK(BM_OpenPerformanceReport)
    ->Arg(Performance97Report)
    ->Arg(Performance90Report)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(5)
    ->ReportAggregatesOnly(false);

} // namespace
