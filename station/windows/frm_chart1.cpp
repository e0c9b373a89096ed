/*
 * Builds the wave record window from a control table, then fills its curve and MAX, MIN and
 * modulation read-outs from the data store when it loads. A recording first sets the chosen record
 * model, then sends the wave record command. On success it starts the pop-up countdown and
 * disables Exit and "Call wave data" until the pop-up hands them back through the setters. "Call
 * wave data" fetches pt_ratio once, reads the wave block in slices timed by WholeBlockClock,
 * checks its length and sum, and hands a decoded record to commit, which updates the labels, graph
 * and data store together. Zoom, "100%", slider and print work only on what the labels and graph
 * already hold.
 */
#include "station/windows/frm_chart1.h"

#include "platform/runtime/conversions.h"
#include "platform/runtime/error_trap.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/number_format.h"
#include "platform/runtime/wait.h"
#include "platform/ui/dialog_service.h"
#include "platform/ui/form_builder.h"
#include "platform/ui/screen_place.h"
#include "platform/workbook/cell_paint.h"
#include "platform/workbook/workbook.h"
#include "station/link/link_pt_call.h"
#include "station/link/wait_popup_timing.h"
#include "station/main/frm_press.h"
#include "station/windows/window_link.h"

#include <QComboBox>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QSlider>
#include <QStyle>

#include <algorithm>
#include <cmath>

namespace station {

namespace {

using K = platform::ControlKind;
using G = platform::GraphControl;
using platform::ControlEntry;
namespace wr = frames::wave_record;

// Indices into Label1 in the order of the table's names, Label1(0) to Label1(6); 4 and 5 are the
// MAX: and MIN: captions, which no code here touches after building.
enum LabelElement { MaxValue = 0, MinValue = 1, Modulation = 2, ModulationCaption = 3, Smallest = 6 };

// Rectangles are in twips, as is the window size. Combo2's five items are the record models in
// list order: index 0 (P-P) alone shows the modulation, and indices 0 and 1 print it.
const ControlEntry kForm[] = {
    {K::Slider, "Slider1", "", {0, 0, 11790, 330}, {}, {}, "points in view"},
    {K::Custom, "Pego1", "Curve of record wave", {0, 330, 11790, 5475}},
    {K::Button, "Command2", "100%", {60, 390, 660, 300}},
    {K::Label, "Label1(4)", "MAX:", {120, 5940, 600, 300}},
    {K::Label, "Label1(0)", "0", {720, 5940, 1100, 300}, {}, {}, "MAX"},
    {K::Label, "Label1(5)", "MIN:", {1980, 5940, 600, 300}},
    {K::Label, "Label1(1)", "0", {2580, 5940, 1100, 300}, {}, {}, "MIN"},
    {K::Label, "Label1(3)", "voltage modulation :", {3840, 5940, 2000, 300}, {}, platform::Hidden},
    {K::Label, "Label1(2)", "0", {5840, 5940, 1000, 300}, {}, platform::Hidden, "voltage modulation"},
    {K::Label, "Label1(6)", "0", {6900, 5940, 400, 300}, {}, platform::Hidden, "smallest sample"},
    {K::Label, "", "record model:", {7500, 5940, 1300, 300}},
    {K::DropDownList,
     "Combo2",
     "",
     {8800, 5910, 1100, 315},
     {},
     {},
     "record model:",
     {"P-P", "1000", "2000", "4000", "Har"}},
    {K::Button, "Command3", frm_chart1::kStartCaption, {120, 6480, 3000, 450}},
    {K::Button, "Command4", "Call wave data", {3300, 6480, 2200, 450}},
    {K::Label, "Label2", "Treat with data,please wait..", {5700, 6555, 3000, 300}, {}, platform::Hidden},
    {K::Button, "Command5", "Print", {8760, 6480, 1400, 450}},
    {K::Button, "Command1", "Exit", {10260, 6480, 1400, 450}},
};

// The wave read's slices: each lasts its length, but once the whole block is in
// and a moment more brings no byte past it, the slice ends there. The read then
// takes the wire time instead of one more empty slice, and a byte beyond the
// block is still seen. Measured on the monotonic clock.
class WholeBlockClock final : public SliceClock {
  public:
    // expected is the byte count of the whole block; consumed_ counts the bytes earlier slices
    // have already taken out of the port.
    WholeBlockClock(Exchange& exchange, int expected) : exchange_(exchange), expected_(expected) {}
    // Example: with a 100 ms slice and the block complete at 30 ms, left is 70 and the settle wait
    // is min(70, 20) = 20 ms, so the slice ends at about 50 ms instead of 100.
    void pass(int ms) override {
        // What the previous slice read is in rx_buf; the first slice starts from nothing.
        if (started_ && exchange_.buffers().rx_buf) consumed_ += int(exchange_.buffers().rx_buf->size());
        started_ = true;
        QElapsedTimer slice;
        slice.start();
        // Complete once the bytes earlier slices took plus the bytes waiting in the port's input
        // buffer reach the block length.
        const auto complete = [&] { return consumed_ + exchange_.MSComm1().inBufferCount() >= expected_; };
        if (platform::waitUntil(complete, ms)) {
            const int left = ms - int(slice.elapsed());
            // Only when the block completed inside the slice does the short settle follow, and
            // never past the slice's own length.
            if (left > 0) platform::waitFor(std::min(left, kSettleMs));
        }
    }

  private:
    static constexpr int kSettleMs = 20;
    Exchange& exchange_;
    int expected_;
    int consumed_ = 0;
    bool started_ = false;
};

// The value read-outs show a number too wide for them as the print does, as the
// overflow mark: cut at its left it would read as another number (and lose its
// sign). The label keeps the number as its text, for the modulation and the print.
class OverflowMark final : public QObject {
  public:
    using QObject::QObject;

  protected:
    // Takes over a label's painting only when the number does not fit; returning true stops the
    // label from drawing its own clipped text.
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* label = qobject_cast<QLabel*>(watched);
        if (!label || event->type() != QEvent::Paint) return false;
        const QRect room = label->contentsRect();
        const QString shown =
            platform::numberAsShown(label->text(), QFontMetricsF(label->font()), room.width(), 0);
        // A number that fits, or a non-number left as it is, is painted by the label itself.
        if (shown == label->text()) return false;
        QPainter p(label);
        // Same rectangle, alignment, palette and enabled state as the label, so only the text
        // differs from a normal paint.
        label->style()->drawItemText(&p, room, int(label->alignment()), label->palette(), label->isEnabled(),
                                     shown, label->foregroundRole());
        return true;
    }
};

// Factory FormBuilder uses for the Custom entry; the table caption becomes the graph's accessible
// name.
QWidget* makeGraph(const ControlEntry& entry, QWidget* parent) {
    auto* g = new G(parent);
    g->setAccessibleName(entry.caption);
    return g;
}

} // namespace

frm_chart1::frm_chart1(ReaderHost& main, FrmPress& popup, std::unique_ptr<platform::ByteTransport> transport,
                       QWidget* parent)
    : CurveWindow(main, popup, ChartWindow::Chart1, std::move(transport), parent) {
    setObjectName(QStringLiteral("frm_chart1"));
    setWindowTitle(QString::fromLatin1(kCaption));
    setAccessibleName(windowTitle());
    // The table spans 11790 twips wide; the height leaves room for the button row at 6480 + 450.
    setFixedSize(platform::twipsRect(0, 0, 11790, 7170).size());

    platform::FormBuilder form(this, makeGraph);
    form.build(kForm);
    Pego1 = form.get<G>("Pego1");
    Slider1 = form.get<QSlider>("Slider1");
    Command1 = form.get<QPushButton>("Command1");
    Command2 = form.get<QPushButton>("Command2");
    Command3 = form.get<QPushButton>("Command3");
    Command4 = form.get<QPushButton>("Command4");
    Command5 = form.get<QPushButton>("Command5");
    Combo2 = form.get<QComboBox>("Combo2");
    form.fill(QStringLiteral("Label1"), Label1);
    Label2 = form.get<QLabel>("Label2");
    Command2->setStyleSheet(QStringLiteral("background: white;"));
    // Command2 lies inside Pego1's rectangle (60,390 within 0,330), so it must be raised above the
    // graph to stay visible and clickable.
    Command2->raise();
    for (int e : {MaxValue, MinValue})
        Label1[std::size_t(e)]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Parented to the window, so the filter lives as long as the three labels it watches.
    auto* mark = new OverflowMark(this);
    for (int e : {MaxValue, MinValue, Modulation})
        Label1[std::size_t(e)]->installEventFilter(mark);
    // Slider1_Change multiplies by 10, so 1 to 3000 gives 10 to 30000 points in view; 3000 starts
    // with every point shown.
    Slider1->setRange(1, 3000);
    Slider1->setValue(3000);
    // Without autoDefault no button becomes the default one, so Enter in the dialog cannot start a
    // recording or a read by accident.
    for (QPushButton* b : {Command1, Command2, Command3, Command4, Command5})
        b->setAutoDefault(false);

    // Captions in columns 2, 6 and 10; the values beside them take up to seven
    // characters ("-1208.1").
    designPrintSheet({{2, 2300}, {3, 2200}, {6, 2300}, {7, 2200}, {10, 2300}, {11, 2200}});
    // The print sheet: the picture over columns 1-15, rows 1-30, the values in row 31.
    F1Book1.setTextSRC(1, 31, 2, QStringLiteral("最大值："));
    F1Book1.setTextSRC(1, 31, 6, QStringLiteral("最小值："));
    F1Book1.setTextSRC(1, 31, 10, QStringLiteral("电压调制："));

    connect(Command1, &QPushButton::clicked, this, &frm_chart1::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &frm_chart1::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &frm_chart1::Command3_Click);
    connect(Command4, &QPushButton::clicked, this, &frm_chart1::Command4_Click);
    connect(Command5, &QPushButton::clicked, this, &frm_chart1::Command5_Click);
    connect(Slider1, &QSlider::valueChanged, this, &frm_chart1::Slider1_Change);
    // Cursor moves go to the shared cursor read-out; zoom changes recompute the modulation in
    // zoomReadout.
    connect(Pego1, &G::cursorMoved, this, [this] { cursorReadout(); });
    connect(Pego1, &G::zoomed, this, &frm_chart1::zoomReadout);
}

void frm_chart1::Form_Load() {
    // A port that fails to set up is reported and closed by the wrapper; the graph and stored wave
    // still load after it.
    runShowingErrorClosingPort(*exchange_, [&] { setUpPort(); });
    CurveGraphStyle style;
    style.title = QString::fromLatin1(kCaption);
    style.points = kWavePoints;
    style.lastReadable = kWavePoints;
    style.valuePattern = QStringLiteral("##0.0V");
    style.timePattern = QStringLiteral("##0.000s");
    setUpGraph(style);

    // The stored record restores the last fetched wave, its read-outs and its model, so the window
    // reopens as it was left.
    const StoredWave stored = loadWaveRecord(main_.book(Book::DataStore));
    Label1[MaxValue]->setText(stored.maxText);
    Label1[MinValue]->setText(stored.minText);
    Label1[Modulation]->setText(stored.modulationText);
    Label1[Smallest]->setText(stored.smallestText);
    setListIndex(Combo2, stored.listIndex);
    const std::vector<QString>& labels =
        waveTimeLabels(recordLength(stored.listIndex), LabelOrder::IndexFirst);
    // Every one of the kWavePoints points gets a value and a time label before the single rebuild
    // below.
    for (int k = 0; k < kWavePoints; ++k) {
        Pego1->set(G::PointValue, 0, k, stored.values[std::size_t(k)]);
        Pego1->set(G::PointLabel, k, labels[std::size_t(k)]);
    }
    setUpTable();
    applyUserOptions();
    Pego1->set(G::Action, G::RebuildAndRedraw);
    platform::placeOnScreen(this);
}

void frm_chart1::setStartCaption(const QString& caption) {
    Command3->setText(caption);
}
void frm_chart1::setDataButtonEnabled(bool on) {
    Command4->setEnabled(on);
}
void frm_chart1::setExitEnabled(bool on) {
    Command1->setEnabled(on);
}
// Exit is disabled during a recording countdown and during a block read, so closing is refused in
// exactly those phases.
bool frm_chart1::refusesClose() const {
    return !Command1->isEnabled();
}

// The label's text keeps the full number even when OverflowMark paints a shortened one, so the
// value read back is never the clipped form.
double frm_chart1::labelNumber(int element) const {
    return platform::val(Label1[std::size_t(element)]->text());
}

void frm_chart1::setModulationShown(bool on) {
    Label1[Modulation]->setVisible(on);
    Label1[ModulationCaption]->setVisible(on);
}

// ---- recording ---------------------------------------------------------------------

bool frm_chart1::yb_set(int cmd, const QString& title) {
    // Stays false when the wrapper catches an error, so a thrown port error reads as a failed
    // exchange.
    bool good = false;
    runShowingErrorClosingPort(*exchange_, [&] {
        LinkLock lock;
        // A four-byte frame both ways: the thresholds and the frame size match the
        // address-plus-command request and its four-byte reply.
        exchange_->MSComm1().setSThreshold(4);
        exchange_->MSComm1().setRThreshold(4);
        exchange_->redimFrame(4);
        if (!exchange_->MSComm1().portOpen()) exchange_->MSComm1().setPortOpen(true);
        exchange_->buffers().tx_buf = makeFrame(addressByte(main_.linkSettings().address), commandByte(cmd));
        exchange_->start(title);
        good = exchange_->wait() == kCommGood;
        // The port is closed after each exchange; startRecording reopens it for the wave record
        // command that follows.
        exchange_->closePort();
    });
    return good;
}

void frm_chart1::Command3_Click() {
    // Marks the window busy for the close guard for the whole click, including any event pumping
    // during the exchange.
    CloseGuard::Running running(closeGuard_);
    // Refused before anything changes: a stop must not reset the caption and
    // the countdown without sending its command.
    if (refusedWhileLinkBusy()) return;
    // After a countdown the pop-up writes its own spelling of the start caption;
    // it means "at rest" as well, so the next click starts a new record.
    const bool atRest = Command3->text().trimmed().compare(QString::fromLatin1(kStartCaption).trimmed(),
                                                           Qt::CaseInsensitive) == 0;
    // Any caption other than the start caption, such as "Stop", means a recording is running, so
    // the click stops it.
    if (atRest)
        startRecording();
    else
        stopRecording();
}

bool frm_chart1::stopRecording() {
    const bool ran = runShowingErrorClosingPort(*exchange_, [&] {
        // Caption and buttons are reset before the stop command, so even a failed stop leaves the
        // window able to start again and to close.
        Command3->setText(QString::fromLatin1(kStartCaption));
        Command4->setEnabled(true);
        Command1->setEnabled(true);
        popup_.showMessagePanel();
        popup_.stopCountdown();
        runChartTest(*exchange_, main_.linkSettings(), ChartWindow::Chart1, QStringLiteral("Stop wave"),
                     frames::code(frames::Command::ReturnStatic), reporter_);
    });
    // True only when the wrapper ran to its end and the last exchange state is good.
    return ran && exchange_->comm_state == kCommGood;
}

void frm_chart1::startRecording() {
    const int model = listIndex(Combo2);
    // No model chosen would make 0x52, which is no record model command.
    if (model < 0 || model >= kRecordModels) {
        platform::dialogs().message(QStringLiteral("Choose the model of record wave first!"));
        return;
    }
    // The model exchange opens and closes the port on its own; a failure here sends no wave record
    // command.
    if (!yb_set(frames::code(frames::recordModelCommand(model)),
                QStringLiteral("Set the model of record wave"))) {
        platform::dialogs().message(QStringLiteral("Set the model of record wave,Failed!"));
        return;
    }
    runShowingErrorClosingPort(*exchange_, [&] {
        LinkLock lock;
        // The record length sets the countdown tick interval, so the countdown lasts about as long
        // as the recording.
        const double length = recordLength(model);
        exchange_->redimFrame(4);
        auto& port = exchange_->MSComm1();
        port.setSThreshold(4);
        port.setRThreshold(4);
        if (!port.portOpen()) port.setPortOpen(true);
        exchange_->buffers().tx_buf =
            makeFrame(addressByte(main_.linkSettings().address), frames::code(frames::Command::WaveRecord));
        exchange_->start(QStringLiteral("wave record during starting"));
        const qint16 state = exchange_->wait();
        if (state == kCommGood) {
            // The gauge restarts from zero for each recording's countdown.
            main_.state().popup.gauge_ticks = 0;
            popup_.showPopup();
            popup_.setCountdownText(QStringLiteral("Wave record during starting,Success!"));
            popup_.setTag(QStringLiteral("chart1"));
            popup_.startCountdown(recordCountdownIntervalMs(length), QStringLiteral("Testing,Please wait ") +
                                                                         recordLengthText(model) +
                                                                         QStringLiteral("s!"));
            // The caption no longer matches kStartCaption, so the next Command3 click stops the
            // recording. Exit and "Call wave data" stay disabled until the pop-up hands them back.
            Command3->setText(QStringLiteral("Stop"));
            Command4->setEnabled(false);
            Command1->setEnabled(false);
        } else {
            platform::dialogs().message(exchange_->comm_label + outcomeTail(state));
        }
        exchange_->closePort();
    });
}

// ---- the wave block ----------------------------------------------------------------

void frm_chart1::Command4_Click() {
    CloseGuard::Running running(closeGuard_);
    // One exchange at a time: a second click while a read pumps events is refused.
    if (refusedWhileLinkBusy()) return;
    // Zero means no PT ratio has been fetched yet; it is asked for once and kept, because
    // decodeWaveRecord scales with it. A cancel stops before any button is disabled.
    if (pt_ratio == 0) {
        if (ptCall(*exchange_, main_.linkSettings(), pt_ratio, nullptr) == QLatin1String("cancel")) {
            platform::dialogs().message(QStringLiteral("Call pt error!Try it again!"));
            return;
        }
    }
    // No close and no recording start may interleave with the read; both buttons come back below,
    // whatever the read's end.
    Command1->setEnabled(false);
    Command3->setEnabled(false);
    const auto readBlock = [&] {
        const LinkSettings link = main_.linkSettings();
        WholeBlockClock wholeBlock(*exchange_, wr::kLength);
        // A copy of timing: a clock set by tests wins, otherwise the slices use WholeBlockClock on
        // this exchange.
        BlockTiming slices = timing;
        if (!slices.clock) slices.clock = &wholeBlock;
        BlockRead read(*exchange_, wr::kAddress, wr::kLength, slices);
        Label2->show();
        read.prepare(link);
        popup_.setMessage(waveWaitText(link.baud));
        popup_.showPopup();
        read.send();
        const BlockReadResult got = read.poll();
        // The length is checked first, because the sum is meaningful only over a complete block.
        if (got.count != wr::kLength) {
            popup_.setMessage(QStringLiteral("Failed!"));
        } else if (!BlockRead::sumOk(main_.state().link, got)) {
            popup_.setMessage(QStringLiteral("CRC Error!"));
        } else {
            // got.count equals wr::kLength here, so exactly the checked bytes are decoded.
            decodeAndShow(QByteArrayView(main_.state().link.blk_buf).first(got.count));
            popup_.setMessage(QStringLiteral("Success!"));
        }
        exchange_->closePort();
    };
    runShowingErrorClosingPort(*exchange_, readBlock);
    // Whatever the read's end, the pop-up closes by itself and the buttons come back.
    popup_.setTag(QStringLiteral("chart1"));
    popup_.startAutoClose();
    Label2->hide();
    Command1->setEnabled(true);
    Command3->setEnabled(true);
}

void frm_chart1::decodeAndShow(QByteArrayView block) {
    // Decoded whole first: a block that cannot be shown changes nothing.
    commit(decodeWaveRecord(block, pt_ratio));
}

void frm_chart1::commit(const WaveRecord& r) {
    // A negative model means the block carried none, and the combo keeps the user's choice.
    if (r.recordModel >= 0) setListIndex(Combo2, r.recordModel);
    wave_scale = r.wave_scale;
    Label1[MaxValue]->setText(r.maxText);
    Label1[MinValue]->setText(r.minText);
    // One series of 30000 points; the graph keeps its buffers when it has them already.
    if (Pego1->subsetCount() != 1) Pego1->set(G::Subsets, 1);
    if (Pego1->pointCount() != kWavePoints) Pego1->set(G::Points, kWavePoints);
    const std::vector<QString>& labels = waveTimeLabels(r.length, LabelOrder::LengthFirst);
    for (int i = 0; i < kWavePoints; ++i) {
        Pego1->set(G::PointValue, 0, i, r.values[std::size_t(i)]);
        Pego1->set(G::PointLabel, i, labels[std::size_t(i)]);
    }
    Label1[Modulation]->setText(r.modulationText);
    Label1[Smallest]->setText(r.smallestText);
    // The modulation read-out is shown only for the P-P model at list index 0.
    setModulationShown(listIndex(Combo2) == 0);
    // Stored with the combo's index after any update from the block, so Form_Load restores the
    // same model.
    storeWaveRecord(main_.book(Book::DataStore), r, listIndex(Combo2));
    Pego1->set(G::Action, G::RebuildAndRedraw);
}

// ---- readouts, print, exit -----------------------------------------------------------

namespace {
// 100 x 2 x (MAX - m) / (MAX + m); without a value when both are 0.
QString modulationOf(double maxV, double m) {
    // Example: MAX 100 and m 90 give 200 x 10 / 190 = 10.53; a sum of 0 gives 0.00 instead of
    // dividing by zero.
    if (maxV + m == 0) return platform::formatNumber(0, QStringLiteral("#####0.00"));
    return platform::formatNumber(100.0 * 2.0 * (maxV - m) / (maxV + m), QStringLiteral("#####0.00"));
}
} // namespace

void frm_chart1::zoomReadout() {
    try {
        // The smallest positive sample in the zoomed range; it stays at the limit when the range
        // holds none.
        double m = wr::kSampleLimit;
        const int n = Pego1->pointCount();
        const double first = std::floor(Pego1->get(G::ZoomFirstX).toDouble());
        const double last = std::floor(Pego1->get(G::ZoomLastX).toDouble());
        // Only points that exist take part: the zoomed range may reach past either end.
        const int from = int(std::clamp(first, 0.0, double(n - 1)));
        const int to = int(std::clamp(last, -1.0, double(n - 1)));
        for (int p = from; p <= to; ++p) {
            const double v = Pego1->value(0, p);
            if (v > 0 && v < m) m = v;
        }
        Label1[Modulation]->setText(modulationOf(labelNumber(MaxValue), m));
    } catch (const platform::RuntimeError&) {
    }
}

void frm_chart1::Slider1_Change() {
    runShowingErrorClosingPort(*exchange_, [&] {
        // Example: slider 3000 gives 30000 points in view, the whole record; slider 1 gives 10.
        Pego1->set(G::PointsInView, Slider1->value() * 10);
        // Left of the first point the view starts at the first point.
        Pego1->set(G::FirstPointInView, std::max(0, cursor_point));
    });
}

void frm_chart1::Command2_Click() {
    runShowingErrorClosingPort(*exchange_, [&] {
        Pego1->set(G::Action, G::RestoreFullView);
        // The full-view modulation uses the stored smallest sample instead of rescanning all
        // points.
        Label1[Modulation]->setText(modulationOf(labelNumber(MaxValue), labelNumber(Smallest)));
    });
}

void frm_chart1::Command5_Click() {
    runShowingErrorClosingPort(*exchange_, [&] {
        F1Book1.setSheet(1);
        // Values go in columns 3, 7 and 11 of row 31, beside the captions the constructor put in
        // columns 2, 6 and 10.
        F1Book1.setText(31, 3, Label1[MaxValue]->text());
        F1Book1.setText(31, 7, Label1[MinValue]->text());
        // The modulation means something for the slow models only.
        F1Book1.setText(31, 11, listIndex(Combo2) < 2 ? Label1[Modulation]->text() : QStringLiteral("0"));
        // Columns A to O and rows 1 to 31: the picture plus the value row.
        printGraph(QStringLiteral("$A$1:$O$31"));
    });
}

void frm_chart1::Command1_Click() {
    // Close still goes through refusesClose, so Exit only closes while it is enabled.
    close();
}

} // namespace station
