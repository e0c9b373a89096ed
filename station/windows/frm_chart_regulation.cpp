/*
 * Builds the voltage and the frequency regulation windows from one class, picking captions,
 * control names, print texts and the readout pattern by RegulationKind. The constructor lays out
 * the graph, the phase list and the buttons, and writes the fixed captions of the print sheet.
 * Form_Load then sets up the port, styles the graph and fills it from the curve kept in the data
 * store. The start button switches between starting a 100-second record, during which the pop-up
 * counts down and Exit and the data read are disabled, and stopping it. The data button reads one
 * phase's curve; a good reply is drawn, stored and summed up on the print sheet.
 */
#include "station/windows/frm_chart_regulation.h"

#include "platform/runtime/conversions.h"
#include "platform/runtime/errors.h"
#include "platform/ui/dialog_service.h"
#include "platform/ui/form_builder.h"
#include "platform/ui/screen_place.h"
#include "station/link/frames.h"
#include "station/link/link_pt_call.h"
#include "station/link/wait_popup_timing.h"
#include "station/main/frm_press.h"
#include "station/windows/window_link.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>

namespace station {

namespace {

using K = platform::ControlKind;
using G = platform::GraphControl;
using platform::ControlEntry;

// Length of the record: the pop-up's countdown interval is derived from it by
// recordCountdownIntervalMs, and both countdown texts quote the same 100 s.
constexpr int kRecordSeconds = 100;
constexpr int kCurvePoints = kRegulationPoints + 1; // point 0 holds 0.1 and no label
// Only Form_Load writes point 0; commit rewrites points 1 to kRegulationPoints, so this first
// point stays in place across reads.
constexpr double kFirstPoint = 0.1;

// What the two windows' controls and texts are called.
struct WindowTexts {
    // Serves as the window title and the graph title, and, trimmed, as the graph control's
    // caption.
    const char* caption;
    // The constructor looks the start and data buttons up again by these same names, so the form
    // entry and the lookup always agree.
    const char* startName;
    const char* dataName;
    const char* dataCaption;
    const char* countdown;
    // Handed to the pop-up with setTag when a record starts.
    const char* tag;
    const char* ratePrint; // row 32 of the print sheet
    const char* copyMin;   // row 33's caption of the minimum
    const char* copyTime;  // row 33's caption of the time
    // Number pattern of the graph's values: one decimal for volts, two for hertz.
    const char* valuePattern;
    // The window is 90 twips narrower than this, e.g. 11985 - 90 = 11895 for voltage.
    int width; // twips
};
const WindowTexts kVoltage{frm_chart2::kCaption,
                           "Command5",
                           "Command6",
                           "Data of voltage adjusted",
                           "Testing,please wait 100s!",
                           "chart2",
                           "adjust of  voltage / Time:",
                           "min :",
                           "Time:",
                           "##0.0V",
                           11985};
// The frequency readout shows hertz.
const WindowTexts kFrequency{frm_chart3::kCaption,
                             "Command7",
                             "Command8",
                             "Data of frequency adjusted",
                             "testing,please wait 100s!",
                             "chart3",
                             "Adjust of  frequency / Time:",
                             "Min :",
                             "Time :",
                             "##0.00Hz",
                             11955};

// Any kind other than Voltage gets the frequency texts.
const WindowTexts& textsOf(RegulationKind kind) {
    return kind == RegulationKind::Voltage ? kVoltage : kFrequency;
}

// Maker handed to the FormBuilder for the Custom entry Pego1; the graph's accessible name is the
// entry's caption.
QWidget* makeGraph(const ControlEntry& entry, QWidget* parent) {
    auto* g = new G(parent);
    g->setAccessibleName(entry.caption);
    return g;
}

} // namespace

// Voltage maps to the Chart2 slot and any other kind to Chart3; the transport is passed on to
// CurveWindow.
RegulationWindow::RegulationWindow(RegulationKind kind, ReaderHost& main, FrmPress& popup,
                                   std::unique_ptr<platform::ByteTransport> transport, QWidget* parent)
    : CurveWindow(main, popup, kind == RegulationKind::Voltage ? ChartWindow::Chart2 : ChartWindow::Chart3,
                  std::move(transport), parent),
      kind_(kind) {
    const WindowTexts& t = textsOf(kind);
    const RegulationTraits& traits = regulationTraits(kind);
    setObjectName(kind == RegulationKind::Voltage ? QStringLiteral("frm_chart2")
                                                  : QStringLiteral("frm_chart3"));
    setWindowTitle(QString::fromLatin1(t.caption));
    // Trimmed because the voltage caption ends in a space.
    setAccessibleName(windowTitle().trimmed());
    // 5100 twips high: the graph takes the top 4155, and the row of controls starts at 4380.
    setFixedSize(platform::twipsRect(0, 0, t.width - 90, 5100).size());

    // The entries' names are the keys of the get calls below.
    const ControlEntry form[] = {
        {K::Custom, "Pego1", QString::fromLatin1(t.caption).trimmed(), {0, 0, t.width - 90, 4155}},
        {K::Button, "Command2", "100%", {60, 60, 660, 300}},
        {K::DropDownList,
         "Combo1",
         "",
         {240, 4440, 1500, 315},
         {},
         {},
         "phase",
         {"A phase", "B phase", "C phase"}},
        {K::Button, QString::fromLatin1(t.startName), traits.startLabel, {1920, 4380, 2900, 450}},
        {K::Button,
         QString::fromLatin1(t.dataName),
         QString::fromLatin1(t.dataCaption),
         {4980, 4380, 2900, 450}},
        {K::Button, "Command3", "Print", {8040, 4380, 1500, 450}},
        {K::Button, "Command1", "Exit", {9700, 4380, 1500, 450}},
        {K::Label, "Label2", "Treat with data,please wait..", {1920, 5040, 3000, 300}, {}, platform::Hidden},
    };
    platform::FormBuilder builder(this, makeGraph);
    builder.build(form);
    Pego1 = builder.get<G>("Pego1");
    Combo1 = builder.get<QComboBox>("Combo1");
    StartButton = builder.get<QPushButton>(QString::fromLatin1(t.startName));
    DataButton = builder.get<QPushButton>(QString::fromLatin1(t.dataName));
    Command1 = builder.get<QPushButton>("Command1");
    Command2 = builder.get<QPushButton>("Command2");
    Command3 = builder.get<QPushButton>("Command3");
    Label2 = builder.get<QLabel>("Label2");
    // The 100% button lies over the graph's corner and is raised to stay above it.
    Command2->setStyleSheet(QStringLiteral("background: white;"));
    Command2->raise();
    for (QPushButton* b : {StartButton, DataButton, Command1, Command2, Command3})
        b->setAutoDefault(false);

    // Captions in columns 1, 4 and 7 with their values beside them; the rate's long
    // caption runs over columns 1-3 up to the rate in column 4.
    designPrintSheet({{1, 2300}, {2, 2300}, {3, 3000}, {4, 2300}, {5, 2300}, {7, 2300}, {8, 2300}});
    // The print sheet: the picture over columns 1-15, rows 1-30, the results below.
    const auto put = [this](int row, int column, const char* text) {
        // Writes on sheet 1, the sheet commit selects before writeRegulationResult.
        F1Book1.setTextSRC(1, row, column, QString::fromUtf8(text));
    };
    // Rows 33 and 34 repeat the captions of rows 31 and 32, the second pair in the kind's own
    // wording; the print range of Command3_Click ends at row 32.
    put(31, 1, "Max :");
    put(31, 4, "Min :");
    put(31, 7, "Time :");
    put(32, 1, t.ratePrint);
    put(33, 1, "Max :");
    put(33, 4, t.copyMin);
    put(33, 7, t.copyTime);
    put(34, 1, t.ratePrint);

    connect(StartButton, &QPushButton::clicked, this, &RegulationWindow::startClick);
    connect(DataButton, &QPushButton::clicked, this, &RegulationWindow::dataClick);
    connect(Command1, &QPushButton::clicked, this, &RegulationWindow::Command1_Click);
    connect(Command2, &QPushButton::clicked, this, &RegulationWindow::Command2_Click);
    connect(Command3, &QPushButton::clicked, this, &RegulationWindow::Command3_Click);
    connect(Pego1, &G::cursorMoved, this, [this] { cursorReadout(); });
}

void RegulationWindow::Form_Load() {
    // The graph setup below runs whatever the outcome of the port setup.
    runShowingErrorClosingPort(*exchange_, [&] { setUpPort(); });
    const WindowTexts& t = textsOf(kind_);
    CurveGraphStyle style;
    style.title = QString::fromLatin1(t.caption);
    // One point more than the record: point 0 is the fixed start value, points 1 to
    // kRegulationPoints are the curve.
    style.points = kCurvePoints;
    style.regulation = true;
    style.voltageOrder = kind_ == RegulationKind::Voltage;
    style.lastReadable = kRegulationPoints;
    style.valuePattern = QString::fromLatin1(t.valuePattern);
    style.timePattern = QStringLiteral("##0.0s");
    setUpGraph(style);
    Pego1->set(G::PointValue, 0, 0, kFirstPoint);
    // Stored values are 0-based: values[0] goes to point 1 and values[kRegulationPoints - 1] to
    // the last point, each with its time label.
    const RegulationCurve stored = loadRegulationCurve(main_.book(Book::DataStore), kind_);
    for (int k = 1; k <= kRegulationPoints; ++k) {
        Pego1->set(G::PointValue, 0, k, stored.values[std::size_t(k - 1)]);
        Pego1->set(G::PointLabel, k, regulationTimeLabel(k));
    }
    setUpTable();
    // The two kinds redraw and apply the user options in opposite order.
    if (kind_ == RegulationKind::Voltage) {
        Pego1->set(G::Action, G::RebuildAndRedraw);
        applyUserOptions();
    } else {
        applyUserOptions();
        Pego1->set(G::Action, G::RebuildAndRedraw);
    }
    setListIndex(Combo1, 0);
    platform::placeOnScreen(this);
}

void RegulationWindow::setStartCaption(const QString& caption) {
    StartButton->setText(caption);
}
void RegulationWindow::setDataButtonEnabled(bool on) {
    DataButton->setEnabled(on);
}
void RegulationWindow::setExitEnabled(bool on) {
    Command1->setEnabled(on);
}
// Closing is refused exactly while Exit is disabled, as start() leaves it during a record and
// lockButtons during a read.
bool RegulationWindow::refusesClose() const {
    return !Command1->isEnabled();
}

// ---- recording ---------------------------------------------------------------------

void RegulationWindow::startClick() {
    CloseGuard::Running running(closeGuard_);
    // Refused before anything changes: a second click must not end the first
    // start, and a refused stop must not reset the caption and the countdown.
    if (refusedWhileLinkBusy()) return;
    // After a countdown the pop-up writes the caption with a small first letter;
    // it still means "at rest", so the next click starts a new record.
    const bool atRest =
        StartButton->text().trimmed().compare(regulationTraits(kind_).startLabel, Qt::CaseInsensitive) == 0;
    // Equal to the kind's start label, ignoring case and outer spaces, means start; anything else,
    // such as "Stop", means stop.
    if (atRest)
        start();
    else
        stopRecording();
}

bool RegulationWindow::stopRecording() {
    // Caption, buttons and countdown are reset before the Stop request is sent, so they are back
    // at rest even when the request fails.
    const bool ran = runShowingErrorClosingPort(*exchange_, [&] {
        StartButton->setText(regulationTraits(kind_).startLabel);
        DataButton->setEnabled(true);
        Command1->setEnabled(true);
        popup_.showMessagePanel();
        popup_.stopCountdown();
        runChartTest(*exchange_, main_.linkSettings(), which_, QStringLiteral("Stop"),
                     frames::code(frames::Command::ReturnStatic), reporter_);
    });
    // True only when the wrapper raised no error and the Stop exchange ended with the link in the
    // good state.
    return ran && exchange_->comm_state == kCommGood;
}

void RegulationWindow::start() {
    runShowingErrorClosingPort(*exchange_, [&] {
        const qint16 state = startRegulation(*exchange_, main_.linkSettings(), kind_);
        // Nothing in the window changes unless the instrument accepts the start.
        if (state == kCommGood) {
            const WindowTexts& t = textsOf(kind_);
            main_.state().popup.gauge_ticks = 0;
            popup_.showPopup();
            popup_.setTag(QString::fromLatin1(t.tag));
            popup_.startCountdown(recordCountdownIntervalMs(kRecordSeconds),
                                  QString::fromLatin1(t.countdown));
            // While the caption reads "Stop", the next click stops, and Exit and the data read
            // stay disabled until stopRecording.
            StartButton->setText(QStringLiteral("Stop"));
            DataButton->setEnabled(false);
            Command1->setEnabled(false);
        } else {
            platform::dialogs().message(exchange_->comm_label + outcomeTail(state));
        }
    });
}

// ---- the curve block ---------------------------------------------------------------

void RegulationWindow::lockButtons(bool locked) {
    Command1->setEnabled(!locked);
    StartButton->setEnabled(!locked);
}

void RegulationWindow::dataClick() {
    CloseGuard::Running running(closeGuard_);
    if (refusedWhileLinkBusy()) return;
    const bool voltage = kind_ == RegulationKind::Voltage;
    if (voltage) {
        // The voltage window asks the PT ratio before every read.
        if (ptCall(*exchange_, main_.linkSettings(), pt_ratio, nullptr) == QLatin1String("cancel")) {
            platform::dialogs().message(QStringLiteral("PT error!Try again!"));
            return;
        }
    }
    lockButtons(true);
    const bool ok = runShowingErrorClosingPort(*exchange_, [&] {
        const int phase = listIndex(Combo1);
        // With no phase selected, error 380 is raised inside the wrapper, which shows it.
        if (phase < 0) platform::raise(380);
        const RegulationRead read =
            readRegulation(*exchange_, main_.linkSettings(), kind_, phase, double(pt_ratio));
        // Only a good reply that carries a curve is drawn and stored; the outcome message is shown
        // either way.
        if (read.state == kCommGood && read.curve) commit(*read.curve);
        platform::dialogs().message(exchange_->comm_label + outcomeTail(read.state));
        exchange_->closePort();
    });
    (void)ok;
    // The result is ignored, so the buttons are unlocked even after a failed read.
    lockButtons(false);
}

void RegulationWindow::commit(const RegulationCurve& curve) {
    StationState& st = main_.state();
    // A double copy of the kind's rated value goes to regulationResult; the copy is written back
    // to the station state below.
    double rated = kind_ == RegulationKind::Voltage ? double(st.rated_u) : double(st.rated_f);
    const RegulationResult result = regulationResult(curve, rated, kind_);
    for (int k = 1; k <= kRegulationPoints; ++k) {
        Pego1->set(G::PointValue, 0, k, curve.values[std::size_t(k - 1)]);
        Pego1->set(G::PointLabel, k, regulationTimeLabel(k));
    }
    // Kept in the data store so that the next Form_Load draws this curve.
    storeRegulationCurve(main_.book(Book::DataStore), kind_, curve);
    // A rated value of 0 was replaced; the record keeps the replacement.
    (kind_ == RegulationKind::Voltage ? st.rated_u : st.rated_f) = float(rated);
    F1Book1.setSheet(1);
    writeRegulationResult(F1Book1, result);
    Pego1->set(G::Action, G::RebuildAndRedraw);
}

// ---- print, exit -------------------------------------------------------------------

void RegulationWindow::Command2_Click() {
    runShowingErrorClosingPort(*exchange_, [&] { Pego1->set(G::Action, G::RestoreFullView); });
}

void RegulationWindow::Command3_Click() {
    // Prints columns A to O, rows 1 to 32, which take in the picture and the first block of
    // results.
    runShowingErrorClosingPort(*exchange_, [&] { printGraph(QStringLiteral("$a$1:$o$32")); });
}

void RegulationWindow::Command1_Click() {
    // The pop-up is hidden before the close request.
    popup_.hidePopup();
    close();
}

} // namespace station
