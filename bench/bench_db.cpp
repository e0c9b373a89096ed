// Loading and searching generator records as the search window does.
#include "platform/db/station_database.h"

#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// Creates a station database in a temporary directory and fills fdj with the requested number of
// rows; the directory, and the database in it, is removed when the fixture goes away.
struct Fixture {
    QTemporaryDir dir;
    platform::Database db;
    explicit Fixture(int rows) {
        const QString path = platform::stationDatabasePath(dir.path());
        platform::createStationDatabase(path);
        db = platform::Database::open(path);
        // All inserts run in one transaction committed at the end, so building the fixture stays
        // cheap even at 2000 rows.
        platform::Transaction tx(db);
        // xinghao cycles through 17 values T0 to T16, and bianhao is 2002 followed by i padded to
        // five digits, e.g. i = 42 gives 200200042; every bianhao is unique and contains 2002.
        for (int i = 0; i < rows; ++i)
            db.execute(QStringLiteral("insert into fdj(xinghao,bianhao,ed_v,ed_f,riqi) values(?,?,?,?,?)"),
                       {QStringLiteral("T%1").arg(i % 17),
                        QStringLiteral("2002%1").arg(i, 5, 10, QLatin1Char('0')), 400, 50,
                        QStringLiteral("True")});
        tx.commit();
    }
};

void BM_OpenAllRecords(benchmark::State& state) {
    Fixture f(static_cast<int>(state.range(0)));
    for (auto _ : state) {
        // The pattern matches every row, so each pass returns the whole table.
        platform::Recordset rs = f.db.openRecordset(QStringLiteral("select * from fdj where bianhao like ?"),
                                                    {QStringLiteral("%2002%")});
        benchmark::DoNotOptimize(rs.recordCount());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}
BENCHMARK(BM_OpenAllRecords)->Arg(100)->Arg(2000);

void BM_FindLast(benchmark::State& state) {
    Fixture f(static_cast<int>(state.range(0)));
    platform::Recordset rs = f.db.openRecordset(QStringLiteral("select * from fdj"));
    rs.moveLast();
    // The key is the last row's unique bianhao, so a search that starts at the first row must pass
    // every other row before it matches.
    const QString last = rs.value(QStringLiteral("bianhao")).toString();
    for (auto _ : state) {
        const bool found = rs.findFirst([&](const platform::RecordRow& r) {
            return r.value(QStringLiteral("bianhao")).toString() == last;
        });
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_FindLast)->Arg(2000);

void BM_EditUpdate(benchmark::State& state) {
    Fixture f(100);
    platform::Recordset rs = f.db.openRecordset(QStringLiteral("select * from fdj"));
    int n = 0;
    for (auto _ : state) {
        // Edits the same current row each time, and ++n gives shidu a new value on every update.
        rs.edit();
        rs.setValue(QStringLiteral("shidu"), QString::number(++n));
        rs.update();
    }
}
BENCHMARK(BM_EditUpdate);

} // namespace
