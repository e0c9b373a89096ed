/*
 * Times how the simulated instrument answers single request frames of several kinds, and how
 * quickly the request parser pulls frames out of a stream that has extra bytes between them.
 */
#include "tools/sim5172/frame.h"
#include "tools/sim5172/instrument.h"

#include <benchmark/benchmark.h>

namespace {

// The model and instrument are built once, and every call passes a larger timestamp (++now), so
// the instrument sees time move forward by one on each request.
void replyFor(benchmark::State& state, QByteArray frame) {
    sim::GeneratorModel model;
    sim::Instrument instrument(model, 1);
    qint64 now = 0;
    for (auto _ : state) {
        auto out = instrument.receive(frame, ++now, 1.0);
        benchmark::DoNotOptimize(out);
    }
}

void BM_StaticBlock(benchmark::State& state) {
    replyFor(state, sim::makeRequest(1, 0x99));
}
void BM_HarmonicBlock(benchmark::State& state) {
    replyFor(state, sim::makeRequest(1, 0x71));
}
void BM_TransientCurve(benchmark::State& state) {
    replyFor(state, sim::makeRequest(1, 0x64));
}
void BM_WaveRecordBlock(benchmark::State& state) {
    replyFor(state, sim::makeRequest(1, 0x7A, QByteArray::fromHex("0710ea84")));
}

void BM_ParseNoisyStream(benchmark::State& state) {
    QByteArray stream;
    // 100 copies of four extra bytes followed by one request, so the parser has to step past bytes
    // that belong to no frame.
    for (int i = 0; i < 100; ++i)
        stream += QByteArray::fromHex("00ff5501") + sim::makeRequest(1, 0x61);
    for (auto _ : state) {
        // Built fresh on every pass, so each pass parses the whole stream from an empty state.
        sim::RequestParser parser([](std::uint8_t c) { return sim::requestLength(c); });
        parser.feed(stream, 0);
        int frames = 0;
        while (parser.next())
            ++frames;
        benchmark::DoNotOptimize(frames);
    }
    state.SetBytesProcessed(state.iterations() * stream.size());
}

} // namespace

BENCHMARK(BM_StaticBlock);
BENCHMARK(BM_HarmonicBlock);
BENCHMARK(BM_TransientCurve);
BENCHMARK(BM_WaveRecordBlock)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseNoisyStream);
BENCHMARK_MAIN();
