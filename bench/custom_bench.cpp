// A rounds row of a custom report with 50 instrument items: the static reply
// decoded, the start row copied below the last row and the row's cells written.
// The wire time of the 216-byte reply is reported beside it.
#include "station/custom/custom_placement.h"

#include "platform/workbook/workbook.h"
#include "station/link/frames.h"

#include <benchmark/benchmark.h>

using namespace station;

namespace {

constexpr int kItems = 50;
constexpr int kStartRow = 10;
constexpr int kLastRow = 40;
constexpr int kColumns = 52;

// Milliseconds the reply takes on the line at a baud rate, 10 bits a byte.
double wireMs(int baud) {
    return frames::static_data::kLength * 10.0 * 1000.0 / baud;
}

void BM_RoundsRow(benchmark::State& state) {
    platform::Workbook book;
    book.insertSheets(2, 1);
    book.setTextSRC(2, 1, 1, QStringLiteral("3"));
    book.setTextSRC(2, 1, 2, QString::number(kItems));
    for (int i = 1; i <= kItems; ++i) {
        book.setTextSRC(2, i + 1, 1, QString::number(i % 53));
        book.setTextSRC(2, i + 1, 2, QString::number(kStartRow));
        book.setTextSRC(2, i + 1, 3, QString::number(i + 2));
    }
    for (int c = 1; c <= kColumns; ++c)
        book.setTextSRC(1, kStartRow, c, QStringLiteral("item"));
    book.setLastColumn(kColumns);
    book.setLastRow(kLastRow);

    frames::StaticReply r;
    for (int k = 0; k < frames::static_data::kCount; ++k)
        r.values[std::size_t(k)] = 200.0f + 0.37f * float(k);
    const QByteArray reply = frames::encodeStatic(r, 1);

    PlacementInputs in;
    in.kind = kRoundsKind;
    in.startRow = QString::number(kStartRow);
    in.nextRow = kLastRow + 1;
    in.now = [] { return QTime(12, 0, 0); };
    for (auto _ : state) {
        // Every row lies past the last one, so each is copied from the start row first.
        placeEntries(book, Category::ff, in, statusSuccess(), staticValues(reply));
        if (++in.nextRow > 5000) {
            state.PauseTiming();
            book.setLastRow(kLastRow);
            in.nextRow = kLastRow + 1;
            state.ResumeTiming();
        }
    }
    state.counters["wire_ms_9600"] = wireMs(9600);
    state.counters["wire_ms_57600"] = wireMs(57600);
}
BENCHMARK(BM_RoundsRow)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
