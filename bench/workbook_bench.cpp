// Writing and reading the data store book (.vts), the largest workbook the station keeps.
#include "platform/workbook/vts_format.h"
#include "platform/workbook/workbook.h"

#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// Sheet 1: columns 1-6 x 211 rows, 7-8 x 206, column 9 x 30005 rows, 10-11 x 211 rows.
void fillDataStore(platform::Workbook& book) {
    // Each cell gets (r * 37 + column * 11) % 4000 / 10 - 150, written with one decimal, so values
    // run from -150.0 to 249.9; row 1 of column 1 gives 48 / 10 - 150 = -145.2.
    auto fill = [&book](int column, int rows) {
        for (int r = 1; r <= rows; ++r)
            book.setTextSRC(1, r, column,
                            QString::number((r * 37 + column * 11) % 4000 / 10.0 - 150.0, 'f', 1));
    };
    for (int c = 1; c <= 6; ++c)
        fill(c, 211);
    fill(7, 206);
    fill(8, 206);
    // Column 9 carries most of the book: of the 32105 cells filled in all, 30005 are in this
    // column.
    fill(9, 30005);
    fill(10, 211);
    fill(11, 211);
}

void BM_WriteDataStore(benchmark::State& state) {
    platform::Workbook book;
    fillDataStore(book);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("store.vts"));
    // Every iteration rewrites the same path, so the bytes counter reports the size of the last
    // file written.
    for (auto _ : state)
        book.writeFile(path, platform::kFileWorkbook);
    state.counters["bytes"] = double(QFileInfo(path).size());
}
BENCHMARK(BM_WriteDataStore)->Unit(benchmark::kMillisecond);

void BM_ReadDataStore(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("store.vts"));
    {
        // The book that writes the file is gone before timing starts, so the loop measures only
        // reading into the second book.
        platform::Workbook book;
        fillDataStore(book);
        book.writeFile(path, platform::kFileWorkbook);
    }
    platform::Workbook book;
    for (auto _ : state)
        book.readFile(path);
    // Taken after the final read, so it counts the cells that read left in sheet 1.
    state.counters["cells"] = double(book.data().sheets[0].cells.size());
}
BENCHMARK(BM_ReadDataStore)->Unit(benchmark::kMillisecond);

} // namespace
