// Generator records: saving a record with full workbooks, searching 100,000 rows,
// and the record view of one record (reload and redraw of every chart).
#include "bench/bench_stats.h"
#include "bench/full_record.h"
#include "station/main/frm_main.h"
#include "station/records/record_controller.h"
#include "station/records/record_store.h"
#include "station/records/search_number_model.h"

#include "platform/db/station_database.h"
#include "platform/ui/scripted_dialog_service.h"
#include "platform/workbook/workbook.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>

using namespace station;

namespace {

void copyStaged(const QString& to) {
    for (const char* name : {"save.vts", "JT.VTS", "JT1.VTS", "curve.vts", "print.vts", "store.vts"})
        QFile::copy(QStringLiteral(STATION_STAGE_DIR "/") + QLatin1String(name),
                    to + u'/' + QLatin1String(name));
}

RecordValues values(const QString& number) {
    RecordValues v;
    v.boxes = {
        QStringLiteral("GF"), number, "400", "50", "1", "1", "", "", "", "", "1", "50", "", "", "", "", ""};
    return v;
}

void BM_SaveFullRecord(benchmark::State& state) {
    QTemporaryDir dir;
    QDir(dir.path()).mkdir(QStringLiteral("qx97"));
    copyStaged(dir.path());
    platform::createStationDatabase(platform::stationDatabasePath(dir.path()));
    platform::Database db = platform::openStationDatabase(dir.path());
    platform::Workbook st, ds;
    st.readFile(dir.filePath(QStringLiteral("JT.VTS")));
    for (int s = 1; s <= 9; ++s)
        for (int r = 1; r <= 13; ++r)
            for (int c = 2; c <= 6; c += 2)
                st.setTextSRC(s, r, c, QString::number(r * c + s * 0.5));
    ds.readFile(dir.filePath(QStringLiteral("save.vts")));
    bench::fillFullDataStore(ds);
    writeRecord(db, dir.path(), values(QStringLiteral("200201")), true, QString(), st.data(), ds.data());
    for (auto _ : state)
        writeRecord(db, dir.path(), values(QStringLiteral("200201")), false, QStringLiteral("200201"),
                    st.data(), ds.data());
    state.counters["data_store_kB"] =
        double(QFileInfo(dir.filePath(QStringLiteral("qx97/hv200201.vts"))).size()) / 1024.0;
}
BENCHMARK(BM_SaveFullRecord)->Unit(benchmark::kMillisecond);

const QString kLastFull = QStringLiteral("800000");

// A program folder whose database holds 100,000 records; the first and the last
// are whole records with their static tables and full data stores.
struct HundredThousandRecords {
    QTemporaryDir dir;
    HundredThousandRecords() {
        QDir(dir.path()).mkdir(QStringLiteral("qx97"));
        copyStaged(dir.path());
        platform::createStationDatabase(platform::stationDatabasePath(dir.path()));
        platform::Database db = platform::openStationDatabase(dir.path());
        platform::Workbook st, ds;
        st.readFile(dir.filePath(QStringLiteral("JT.VTS")));
        ds.readFile(dir.filePath(QStringLiteral("save.vts")));
        bench::fillFullDataStore(ds);
        writeRecord(db, dir.path(), values(QStringLiteral("100000")), true, QString(), st.data(), ds.data());
        platform::Transaction tx(db);
        for (int i = 1; i < 99999; ++i) {
            RecordValues v = values(QStringLiteral("%1").arg(100000 + i * 7));
            v.boxes[15] = QStringLiteral("tester");
            db.execute(
                QStringLiteral("insert into fdj(xinghao,bianhao,ed_v,ed_f,pt,ct,yuandongji,tiaosuqi,fadianji,"
                               "licifangshi,pf,f2,gwendu,shidu,daqiyali,celiangrenyuan,jiandingrenyuan,riqi) "
                               "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
                rowValues(v));
        }
        tx.commit();
        writeRecord(db, dir.path(), values(kLastFull), true, QString(), st.data(), ds.data());
    }
    static HundredThousandRecords& shared() {
        static HundredThousandRecords records;
        return records;
    }
};

// The floor of a search: the engine alone reading the number column of the rows found
// (no station code, no text made of them); the least time of a few runs, in ms.
double searchFloorMs(const QString& folder, bool every) {
    sqlite3* db = nullptr;
    const QByteArray path = platform::stationDatabasePath(folder).toUtf8();
    if (sqlite3_open_v2(path.constData(), &db, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(db);
        return 0;
    }
    const char* sql =
        every ? "SELECT bianhao FROM fdj" : "SELECT bianhao FROM fdj WHERE bianhao LIKE '%00000%'";
    double best = 1e9;
    for (int run = 0; run < 5; ++run) {
        const auto t0 = std::chrono::steady_clock::now();
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
        std::size_t bytes = 0;
        while (sqlite3_step(st) == SQLITE_ROW)
            bytes += std::size_t(sqlite3_column_bytes(st, 0)) + (sqlite3_column_text(st, 0) != nullptr);
        sqlite3_finalize(st);
        benchmark::DoNotOptimize(bytes);
        best = std::min(
            best, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    sqlite3_close(db);
    return best;
}

// The whole Search command as the operator runs it on 100,000 records: the answer
// given, the query, the chooser filled and usable, the first record's view, and the
// window repainted with it. Arg 0: "*" (every record); 1: a part of a number.
// floor_ms is the engine alone reading the numbers found; ratio the command over it.
void BM_SearchCommand100k(benchmark::State& state) {
    HundredThousandRecords& records = HundredThousandRecords::shared();
    platform::ScriptedDialogService dialogs;
    platform::ScopedDialogs scoped(dialogs);
    StationState st;
    st.program_dir = records.dir.path();
    frm_main frm(st);
    frm.Form_Load();
    RecordController* rc = RecordController::attach(frm);
    frm.show();
    const QString answer = state.range(0) == 0 ? QStringLiteral("*") : QStringLiteral("00000");
    const double floorMs = searchFloorMs(records.dir.path(), state.range(0) == 0);
    double commandMs = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        dialogs.queueInput(answer);
        rc->iserch_Click();
        frm.repaint();
        commandMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    }
    state.counters["rows_found"] = frm.Combo4->count();
    state.counters["floor_ms"] = floorMs;
    state.counters["ratio"] = commandMs / double(state.iterations()) / floorMs;
    state.SetLabel(answer.toStdString());
    if (!dialogs.messages().isEmpty())
        state.SkipWithError(dialogs.messages().join(u'|').toStdString().c_str());
    if (frm.Text2[NumberBox]->text() != frm.Combo4->itemText(0))
        state.SkipWithError("the first record is not shown");
}
BENCHMARK(BM_SearchCommand100k)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(10)
    ->ComputeStatistics("min", bench::minimum)
    ->ReportAggregatesOnly(true);

// The query alone, as the command runs it: the statement, and the numbers of the
// chooser's first rows read.
void BM_SearchQuery100k(benchmark::State& state) {
    HundredThousandRecords& records = HundredThousandRecords::shared();
    platform::Database db = platform::openStationDatabase(records.dir.path());
    const QString answer = state.range(0) == 0 ? QStringLiteral("*") : QStringLiteral("00000");
    const double floorMs = searchFloorMs(records.dir.path(), state.range(0) == 0);
    int found = 0;
    double queryMs = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        platform::Recordset rs = searchRecords(db, answer);
        benchmark::DoNotOptimize(recordNumbers(db, rs.rowids().mid(0, SearchNumberModel::kBlock)));
        found = rs.recordCount();
        queryMs += std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
    }
    state.counters["rows_found"] = found;
    state.counters["floor_ms"] = floorMs;
    state.counters["ratio"] = queryMs / double(state.iterations()) / floorMs;
    state.SetLabel(answer.toStdString());
}
BENCHMARK(BM_SearchQuery100k)
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(10)
    ->ComputeStatistics("min", bench::minimum)
    ->ReportAggregatesOnly(true);

// The record view with 100,000 records in the database: from choosing the last
// number in the chooser (found at the end of the search's rows) to every sheet
// and chart redrawn and the window repainted.
void BM_RecordView100k(benchmark::State& state) {
    HundredThousandRecords& records = HundredThousandRecords::shared();
    platform::ScriptedDialogService dialogs;
    platform::ScopedDialogs scoped(dialogs);
    StationState st;
    st.program_dir = records.dir.path();
    frm_main frm(st);
    frm.Form_Load();
    RecordController* rc = RecordController::attach(frm);
    frm.show();
    dialogs.queueInput(QStringLiteral("*"));
    rc->iserch_Click();
    const int last = frm.Combo4->count() - 1;
    for (auto _ : state) {
        frm.Combo4->setCurrentIndex(last);
        rc->Combo4_Click();
        frm.repaint();
    }
    if (!dialogs.messages().isEmpty())
        state.SkipWithError(dialogs.messages().join(u'|').toStdString().c_str());
    if (frm.Text2[NumberBox]->text() != kLastFull) state.SkipWithError("the chosen record is not shown");
}
BENCHMARK(BM_RecordView100k)
    ->Unit(benchmark::kMillisecond)
    ->Repetitions(10)
    ->ComputeStatistics("min", bench::minimum)
    ->ReportAggregatesOnly(true);

} // namespace
