// Generator records: saving a record with full workbooks, searching 100,000 rows,
// and the record view of one record (reload and redraw of every chart).
#include "station/main/frm_main.h"
#include "station/records/record_controller.h"
#include "station/records/record_store.h"

#include "platform/db/station_database.h"
#include "platform/ui/scripted_dialog_service.h"
#include "platform/workbook/workbook.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>

using namespace station;

namespace {

void copyStaged(const QString& to) {
    for (const char* name : {"save.vts", "JT.VTS", "JT1.VTS", "curve.vts", "print.vts", "store.vts"})
        QFile::copy(QStringLiteral(STATION_STAGE_DIR "/") + QLatin1String(name),
                    to + u'/' + QLatin1String(name));
}

// A data store as full as a record gets: six curves, two waveforms, the start-up
// wave record (30000 samples and five results) and two regulation curves.
void fillFull(platform::Workbook& ds) {
    ds.setSheet(1);
    for (int i = 1; i <= 6; ++i) {
        const double R = (i == 3 || i == 6) ? 0 : (i == 2 || i == 5 ? 50 : 400);
        for (int r = 1; r <= 205; ++r)
            ds.setText(r, i,
                       QString::number(
                           R > 0 ? R * (1 + 0.05 * std::exp(-r / 30.0)) : 10 * std::exp(-r / 40.0), 'f', 2));
        ds.setText(206, i, QStringLiteral("A phase"));
        ds.setText(207, i, QStringLiteral("412.3V"));
        ds.setText(208, i, QStringLiteral("1.25s"));
        ds.setText(210, i, QString::number(R));
        ds.setText(211, i, QStringLiteral("0.1"));
    }
    for (int k = 1; k <= 128; ++k) {
        const double w = 2 * M_PI * (k - 1) / 128.0;
        ds.setText(k, 7, QString::number(std::lround(1000 * std::sin(w) + 50 * std::sin(3 * w))));
        ds.setText(k, 8, QString::number(std::lround(500 * std::sin(w) + 25 * std::sin(5 * w))));
    }
    for (int r = 1; r <= 30005; ++r)
        ds.setText(r, 9, QString::number(r % 997));
    for (int r = 1; r <= 200; ++r) {
        ds.setText(r, 10, QString::number(400 + r % 7));
        ds.setText(r, 11, QString::number(50 + (r % 3) * 0.1));
    }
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
    fillFull(ds);
    writeRecord(db, dir.path(), values(QStringLiteral("200201")), true, QString(), st.data(), ds.data());
    for (auto _ : state)
        writeRecord(db, dir.path(), values(QStringLiteral("200201")), false, QStringLiteral("200201"),
                    st.data(), ds.data());
    state.counters["data_store_kB"] =
        double(QFileInfo(dir.filePath(QStringLiteral("qx97/hv200201.vts"))).size()) / 1024.0;
}
BENCHMARK(BM_SaveFullRecord)->Unit(benchmark::kMillisecond);

// 100,000 rows; the search as the Search command runs it: the statement, the
// rows' numbers into the chooser.
void BM_Search100k(benchmark::State& state) {
    static QTemporaryDir dir;
    static bool built = false;
    if (!built) {
        platform::createStationDatabase(platform::stationDatabasePath(dir.path()));
        platform::Database db = platform::openStationDatabase(dir.path());
        platform::Transaction tx(db);
        for (int i = 0; i < 100000; ++i) {
            RecordValues v = values(QStringLiteral("%1").arg(100000 + i * 7));
            v.boxes[15] = QStringLiteral("tester");
            db.execute(
                QStringLiteral("insert into fdj(xinghao,bianhao,ed_v,ed_f,pt,ct,yuandongji,tiaosuqi,fadianji,"
                               "licifangshi,pf,f2,gwendu,shidu,daqiyali,celiangrenyuan,jiandingrenyuan,riqi) "
                               "VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)"),
                rowValues(v));
        }
        tx.commit();
        built = true;
    }
    platform::Database db = platform::openStationDatabase(dir.path());
    const QString answer = state.range(0) == 0 ? QStringLiteral("2002") : QStringLiteral("*");
    QComboBox chooser;
    int found = 0;
    for (auto _ : state) {
        platform::Recordset rs = searchRecords(db, answer);
        QStringList numbers;
        numbers.reserve(rs.recordCount());
        const int col = rs.fieldIndex(QStringLiteral("bianhao"));
        for (rs.moveFirst(); !rs.eof(); rs.moveNext())
            numbers << rs.value(col).toString();
        if (state.range(0) != 2) {
            chooser.clear();
            chooser.addItems(numbers);
        }
        found = rs.recordCount();
    }
    state.counters["rows_found"] = found;
    state.SetLabel(answer.toStdString());
}
// Arg 0: a part of a number; 1: "*" (every row); 2: "*" without filling the chooser.
BENCHMARK(BM_Search100k)->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

// The record view of one record, from the chooser's row to redrawn charts.
void BM_RecordView(benchmark::State& state) {
    QTemporaryDir dir;
    QDir(dir.path()).mkdir(QStringLiteral("qx97"));
    copyStaged(dir.path());
    platform::createStationDatabase(platform::stationDatabasePath(dir.path()));
    platform::ScriptedDialogService dialogs;
    platform::ScopedDialogs scoped(dialogs);
    StationState st;
    st.program_dir = dir.path();
    frm_main frm(st);
    frm.Form_Load();
    RecordController* rc = RecordController::attach(frm);
    rc->data_new();
    frm.Text2[1]->setText(QStringLiteral("200201"));
    fillFull(frm.book(2));
    rc->isave_Click();
    st.search_rs = searchRecords(st.main_db, QStringLiteral("200201"));
    for (auto _ : state) {
        st.search_rs.moveFirst();
        if (!rc->cx()) state.SkipWithError("record view failed");
    }
    if (!dialogs.messages().isEmpty())
        state.SkipWithError(dialogs.messages().join(u'|').toStdString().c_str());
}
BENCHMARK(BM_RecordView)->Unit(benchmark::kMillisecond);

} // namespace
