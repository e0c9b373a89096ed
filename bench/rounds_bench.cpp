// The rounds test's tick on its own: an instrument that answers at once, so what is
// measured is the window's work around the reply (request, port, the reply's check,
// the row written and the autosave of the whole report), set against the time the
// 216-byte reply takes on the wire at the station's baud rates.
#include "platform/serial/byte_transport.h"
#include "station/link/frames.h"
#include "station/main/frm_main.h"
#include "station/reports/frm_bg.h"

#include <QComboBox>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>

#include <benchmark/benchmark.h>

using namespace station;

namespace {

// Answers every request with a static block as soon as the request is sent.
class InstantInstrument : public platform::ByteTransport {
  public:
    bool open(const QString&, platform::OpenFailure*, QString*) override { return open_ = true; }
    void close() override { open_ = false; }
    bool isOpen() const override { return open_; }
    bool configure(const platform::LineSettings&) override { return true; }
    QByteArray takeReceived() override { return std::exchange(in_, {}); }
    void discardReceived() override { in_.clear(); }
    bool send(const QByteArray& bytes) override {
        frames::StaticReply r;
        for (std::size_t k = 0; k < r.values.size(); ++k)
            r.values[k] = 100.0f + float(k) * 1.25f;
        in_ = frames::encodeStatic(r, quint8(bytes.size() > 1 ? bytes[1] : 0));
        QTimer::singleShot(0, this, [this] { emit received(); });
        return true;
    }
    qint64 pendingOutput() const override { return 0; }

  private:
    bool open_ = false;
    QByteArray in_;
};

double wireMs(int baud) {
    return frames::static_data::kLength * 10.0 * 1000.0 / baud;
}

struct Rounds {
    QTemporaryDir dir;
    StationState st;
    std::unique_ptr<frm_main> frm;
    std::unique_ptr<frm_bg> w;
    float clock = 0;
    Rounds() {
        for (const char* name : {"JT.VTS", "curve.vts", "print.vts", "store.vts", "qxj.vts"})
            QFile::copy(QStringLiteral(STATION_STAGE_DIR "/") + QLatin1String(name),
                        dir.filePath(QLatin1String(name)));
        st.program_dir = dir.path();
        st.report_title = QStringLiteral("Station 7");
        st.report_kind = RoundsTestReport;
        frm = std::make_unique<frm_main>(st);
        w = std::make_unique<frm_bg>(*frm, nullptr, std::make_unique<InstantInstrument>());
        w->setScreenTwips(1280 * 15, 1024 * 15);
        w->Form_Activate();
        w->setClock([this] { return clock; });
        w->Combo2->setCurrentText(QStringLiteral("1")); // every tick acquires
        w->xpcmdbutton5_Click();
        w->Timer2->setEnabled(false);
    }
};

// A whole tick with the autosave at every tick (the clock jumps half an hour).
void BM_RoundsTickWithAutosave(benchmark::State& state) {
    Rounds r;
    for (auto _ : state) {
        r.clock += 1801;
        r.w->Timer2_Timer();
    }
    state.counters["rows"] = r.w->curRow() - 12;
    state.counters["wire_ms_9600"] = wireMs(9600);
    state.counters["wire_ms_57600"] = wireMs(57600);
}
BENCHMARK(BM_RoundsTickWithAutosave)->Unit(benchmark::kMillisecond)->Iterations(300)->Repetitions(3);

// The row alone: a good reply decoded and written at the next row.
void BM_RoundsRowFromReply(benchmark::State& state) {
    Rounds r;
    for (auto _ : state)
        r.w->bg_result(QStringLiteral("Success"));
    state.counters["wire_ms_9600"] = wireMs(9600);
}
BENCHMARK(BM_RoundsRowFromReply)->Unit(benchmark::kMicrosecond)->Iterations(1000)->Repetitions(3);

} // namespace
