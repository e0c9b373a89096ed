/*
 * A modal control window for the load unit. Its address, port and baud boxes set up the window's
 * own exchange again for each command. The environment button reads three values into labels; the
 * hand-control buttons send a load level or a switching command, each only after an OK/Cancel
 * confirmation. Every click runs under the close guard and the link lock. It turns the buttons
 * off, waits a settling time after a load or a full-load switch, then shows the status line as a
 * message. runCommand builds the frame, runs and checks the exchange, and closes the port each
 * time.
 */
#include "station/windows/frm_5172a.h"

#include "platform/runtime/conversions.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/number_format.h"
#include "platform/runtime/program_dir.h"
#include "platform/runtime/wait.h"
#include "platform/ui/dialog_service.h"
#include "platform/ui/form_builder.h"
#include "platform/ui/form_font.h"
#include "platform/ui/screen_place.h"
#include "station/link/frame_conv.h"
#include "station/link/frames.h"
#include "station/windows/window_link.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>

namespace station {

namespace {

using K = platform::ControlKind;
using platform::ControlEntry;
namespace unit = frames::load_unit;

// The load unit gets a longer reply timeout than the curve windows do.
constexpr int kReplyTimerMs = 6000;
constexpr int kLoadWaitS = 15;  // announced; the wait lasts until more than 16 s have passed
constexpr int kSwitchWaitS = 2; // after the full-load switch
// The wait loop checks the clock again after each slice of this length.
constexpr int kWaitSliceMs = 20;

const QString kAll = QStringLiteral("Frame4");
const QString kEnv = QStringLiteral("Frame5(0)");
const QString kHand = QStringLiteral("Frame5(1)");

// Buttons 2 to 6 are stacked 300 twips apart: k = 2 starts at 630 and k = 6 at 1830.
constexpr platform::TwipsRect handButton(int k) {
    return {120, 630 + 300 * (k - 2), 3300, 285};
}

// Positions are in twips inside the named parent frame; Command1(0)..(6) and Label6(0)..(2) are
// later collected into arrays by their index.
const ControlEntry kForm[] = {
    {K::Frame, kAll, "-------5172A control--------", {60, 0, 3780, 4770}},
    {K::Label, "", "Addr:", {120, 300, 420, 255}, kAll},
    {K::DropDownList, "Combo9", "", {540, 270, 620, 315}, kAll, {}, "Addr:", {"1", "2", "3", "4", "5", "6"}},
    {K::Label, "", "Port:", {1220, 300, 400, 255}, kAll},
    {K::DropDownCombo, "Combo8", "", {1620, 270, 620, 315}, kAll, {}, "Port:", {"1", "2", "3", "4"}},
    {K::Label, "", "Bps:", {2300, 300, 360, 255}, kAll},
    {K::DropDownCombo,
     "Combo3",
     "",
     {2660, 270, 1060, 315},
     kAll,
     {},
     "Bps:",
     {"9600", "19200", "38400", "57600"}},

    {K::Frame, kEnv, "Environmental parameter", {120, 690, 3540, 1440}, kAll},
    {K::Label, "", "Environmental  temperature:", {120, 270, 2130, 255}, kEnv},
    {K::Label, "Label6(0)", "0", {2250, 270, 900, 255}, kEnv, {}, "Environmental temperature"},
    {K::Label, "", "℃", {3150, 270, 375, 255}, kEnv},
    {K::Label, "", "Relative humidity:", {120, 540, 2130, 255}, kEnv},
    {K::Label, "Label6(1)", "0", {2250, 540, 900, 255}, kEnv, {}, "Relative humidity"},
    {K::Label, "", "%", {3150, 540, 375, 255}, kEnv},
    {K::Label, "", "atmosphere:", {120, 810, 2130, 255}, kEnv},
    {K::Label, "Label6(2)", "0", {2250, 810, 900, 255}, kEnv, {}, "atmosphere"},
    {K::Label, "", " KPa", {3150, 810, 375, 255}, kEnv},
    {K::Button, "Command1(0)", "Call environmental parameter", {360, 1050, 2820, 330}, kEnv},

    {K::Frame, kHand, "hand control", {120, 2190, 3540, 2190}, kAll},
    {K::DropDownCombo,
     "Combo7",
     "",
     {120, 285, 1000, 315},
     kHand,
     {},
     "load level",
     {"0%", "25%", "50%", "75%", "100%"}},
    {K::Button, "Command1(1)", "loading", {1200, 270, 2220, 330}, kHand},
    {K::Button, "Command1(2)", "Unloading", handButton(2), kHand},
    {K::Button, "Command1(3)", "Turn on the inductance load", handButton(3), kHand},
    {K::Button, "Command1(4)", "Turn off the inductance load", handButton(4), kHand},
    {K::Button, "Command1(5)", "Turn off  the switch of full load", handButton(5), kHand},
    {K::Button, "Command1(6)", "Turn on  the switch of full load", handButton(6), kHand},
    {K::Button, "Command2", "Exit", {1320, 4410, 1200, 300}, kAll},

    {K::Label, "Label1", "communication condition", {0, 4800, 3900, 270}, {}, {}, "communication condition"},
};

// Titles and commands of the switching buttons 2 to 6.
struct SwitchRow {
    const char* title;
    unit::Command command;
};
// Indexed by button index minus 2, so the order must match Command1(2)..(6); the title from this
// table, not the button caption, names the exchange.
const SwitchRow kSwitches[] = {
    {"Unloading", unit::Command::Unload},
    {"Turn on the inductance load", unit::Command::InductiveOn},
    {"Turn off the inductance load", unit::Command::InductiveOff},
    {"Turn off the switch of full load", unit::Command::FullLoadOff},
    {"Turn on the switch of full load", unit::Command::FullLoadOn},
};

// The environment reply itself, from the unit at this address.
bool isEnvironmentReply(const QByteArray& reply, quint8 address) {
    // Length, start byte, address, command code, and a last byte equal to frameSum of all the
    // bytes before it.
    return reply.size() == unit::environment::kLength && quint8(reply[0]) == frames::kReplyStart &&
           quint8(reply[1]) == address && quint8(reply[2]) == unit::code(unit::Command::Environment) &&
           quint8(reply.back()) == frameSum(reply, reply.size() - 1);
}

// The read-out of one reply single: its seven-digit text as a number, one or two decimals.
QString readOut(const LinkBuffers& link, int field) {
    // The text is read as a number and shown with at least one decimal and at most two.
    return platform::formatNumber(platform::val(frame_single(link, field, 3)), QStringLiteral("######0.0#"));
}

} // namespace

double frm_5172a::monotonicSeconds() {
    // The timer starts on the first call and is shared by every window; only differences of its
    // value mean anything.
    static QElapsedTimer clock = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }();
    return double(clock.nsecsElapsed()) / 1e9;
}

frm_5172a::frm_5172a(LinkBuffers& link, std::unique_ptr<platform::ByteTransport> transport, QWidget* parent,
                     Clock clock)
    : CloseGuardedDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                     Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      link_(link), exchange_(std::make_unique<Exchange>(link, kReplyTimerMs, std::move(transport))),
      clock_(std::move(clock)) {
    setObjectName(QStringLiteral("frm_5172a"));
    setWindowTitle(QStringLiteral("5172A control"));
    setAccessibleName(windowTitle());
    setModal(true);
    setFixedSize(platform::twipsRect(0, 0, 3960, 5535 - 465).size());
    platform::placeOnScreen(this);

    platform::FormBuilder form(this);
    form.build(kForm);
    Combo9 = form.get<QComboBox>("Combo9");
    Combo8 = form.get<QComboBox>("Combo8");
    Combo3 = form.get<QComboBox>("Combo3");
    Combo7 = form.get<QComboBox>("Combo7");
    form.fill("Label6", Label6);
    form.fill("Command1", Command1);
    Command2 = form.get<QPushButton>("Command2");
    Label1 = form.get<QLabel>("Label1");
    Label1->setAutoFillBackground(true);
    Label1->setStyleSheet(QStringLiteral("background: #C0C0C0; padding-left: 4px;"));
    for (QLabel* l : Label6)
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The degree sign needs the symbol face to show.
    for (QLabel* l : findChildren<QLabel*>())
        if (l->text() == QStringLiteral("℃")) l->setFont(platform::withSymbolFace(l->font()));

    // The index is captured by value, so each button reports its own position in Command1.
    for (int i = 0; i < int(Command1.size()); ++i) {
        Command1[std::size_t(i)]->setAutoDefault(false);
        connect(Command1[std::size_t(i)], &QPushButton::clicked, this, [this, i] { Command1_Click(i); });
    }
    Command2->setAutoDefault(false);
    connect(Command2, &QPushButton::clicked, this, &frm_5172a::Command2_Click);

    // Loading: the list indexes; the port is set up at each exchange.
    Combo3->setCurrentIndex(0);
    // Index 4 is "100%".
    Combo7->setCurrentIndex(4);
    // The unit usually sits on another port than the instrument: the tip names the device.
    connect(Combo8, &QComboBox::editTextChanged, this,
            [this](const QString& text) { Combo8->setToolTip(platform::portBoxToolTip(text)); });
    Combo8->setCurrentIndex(0);
    Combo8->setToolTip(platform::portBoxToolTip(Combo8->currentText()));
    Combo9->setCurrentIndex(0);
}

frm_5172a::~frm_5172a() {
    exchange_->abort();
}

void frm_5172a::setButtonsEnabled(bool on) {
    for (QPushButton* b : Command1)
        b->setEnabled(on);
}

qint16 frm_5172a::runCommand(const QString& title, int command, int requestLength, int replyLength, int level,
                             const QString& waitText) {
    // Load steps get an 8-byte buffer and other commands a 4-byte one before setUpPort. The
    // environment command's buffer is reset only after setUpPort; keep this order.
    if (requestLength == 8)
        link_.tx_buf = QByteArray(8, '\0');
    else if (command != unit::code(unit::Command::Environment))
        link_.tx_buf = QByteArray(4, '\0');
    const LinkSettings settings{Combo9->currentText(), Combo8->currentText(), Combo3->currentText()};
    exchange_->setUpPort(settings, requestLength, replyLength);
    if (command == unit::code(unit::Command::Environment)) link_.tx_buf = QByteArray(4, '\0');
    // The address byte goes into the frame and is also used to check the environment reply.
    const quint8 address = addressByte(settings.address);
    if (requestLength == 8) {
        // Three zero bytes, then the level; a level of no list item fails here, before sending.
        link_.tx_buf = makeFrame(address, quint8(command), QByteArray(3, '\0') + char(commandByte(level)));
    } else {
        link_.tx_buf = makeFrame(address, quint8(command));
    }
    // The status line shows the exchange label with the wait text while wait() blocks; wait() then
    // returns the outcome state.
    exchange_->start(title);
    Label1->setText(exchange_->comm_label + waitText);
    qint16 state = exchange_->wait();
    // Another device on this port, or another unit, may answer with a framed reply
    // of its own: only this unit's environment reply fills the read-outs.
    if (state == kCommGood && command == unit::code(unit::Command::Environment) &&
        !isEnvironmentReply(link_.rx_buf.value_or(QByteArray()), address))
        state = kCommBad;
    // Decoding only runs for a checked environment reply; other commands change no read-out.
    if (state == kCommGood && command == unit::code(unit::Command::Environment)) {
        try {
            // All three read-outs are decoded before any of them changes.
            const QString t = readOut(link_, 0), h = readOut(link_, 1), p = readOut(link_, 2);
            Label6[0]->setText(t);
            Label6[1]->setText(h);
            Label6[2]->setText(p);
        } catch (const platform::RuntimeError&) {
            // A value that cannot be shown (NaN, infinity) fails the exchange; the
            // trap shows why.
            Label1->setText(exchange_->comm_label + outcomeTail(kCommBad));
            // The status line already shows the failure when the error is rethrown to the caller's
            // handler; the port is not closed on this path.
            throw;
        }
    }
    // The port is closed after every command, so the next one takes address, port and baud from
    // the boxes again.
    Label1->setText(exchange_->comm_label + outcomeTail(state));
    exchange_->closePort();
    return state;
}

// A switching command uses a 4-byte request and a 4-byte reply with level 0; the result stays
// false unless runCommand returns kCommGood inside the lock.
bool frm_5172a::test1(const QString& title, int cmd) {
    bool good = false;
    runUnderLinkLockShowingError(*exchange_, [&] {
        good = runCommand(title, commandByte(cmd), 4, 4, 0, QStringLiteral(",Please wait!")) == kCommGood;
    });
    return good;
}

// A load step sends an 8-byte request that carries the level and expects a 4-byte reply.
bool frm_5172a::add_fz(const QString& title, int level) {
    bool good = false;
    runUnderLinkLockShowingError(*exchange_, [&] {
        good = runCommand(title, unit::code(unit::Command::LoadStep), 8, 4, level,
                          QStringLiteral(",Please wait!")) == kCommGood;
    });
    return good;
}

// The outcome is not returned; runCommand has already updated the read-outs and the status line.
void frm_5172a::call_hj() {
    runUnderLinkLockShowingError(*exchange_, [&] {
        runCommand(QStringLiteral("Call environmental parameter"), unit::code(unit::Command::Environment), 4,
                   unit::environment::kLength, 0, QStringLiteral(",please wait!"));
    });
}

// Waits above 2 s are announced and stretched by one second: 15 shows ",wait 15s!" and loops while
// elapsed time is at most 16, so it ends just past 16 s. A wait of 2 shows nothing and ends just
// past 2 s.
void frm_5172a::delay(int seconds, const QString& title) {
    if (seconds > 2) {
        Label1->setText(title + QStringLiteral(",wait ") + QString::number(seconds) + QStringLiteral("s!"));
        seconds += 1;
    }
    const double start = clock_();
    while (clock_() - start <= seconds)
        platform::waitFor(kWaitSliceMs);
}

void frm_5172a::Command1_Click(int index) {
    // A second click while a handler runs is ignored; Running is then held to the end, final
    // message included, so a close waits for it.
    if (closeGuard_.running()) return;
    CloseGuard::Running running(closeGuard_);
    const QString caption = Command1[std::size_t(index)]->text();
    // Only the environment button, index 0, runs without a confirmation.
    if (index > 0 && platform::dialogs().message(caption + QStringLiteral(",Sure?"),
                                                 platform::MsgButtons::OKCancel) != platform::MsgAnswer::OK)
        return;
    // The buttons stay off through the exchange and the settling wait, and come back on before the
    // final message.
    setButtonsEnabled(false);
    if (index == 0) {
        call_hj();
    } else if (index == 1) {
        const QString title = QStringLiteral("Loading ") + Combo7->currentText();
        // The level is the list position of the load box, so "100%" gives 4; the settling wait
        // follows only a good reply.
        if (add_fz(title, listIndex(Combo7))) delay(kLoadWaitS, title);
    } else {
        // Indexes 2..6 map to kSwitches[0..4]; indexes 5 and 6 are the full-load switches, which
        // are followed by the 2 s wait.
        const SwitchRow& row = kSwitches[index - 2];
        const bool good = test1(QString::fromUtf8(row.title), unit::code(row.command));
        if (good && index >= 5) delay(kSwitchWaitS);
    }
    setButtonsEnabled(true);
    // The message repeats the final status line, which holds the outcome of the exchange.
    platform::dialogs().message(Label1->text());
}

// close() passes through the guarded closeEvent, so it waits while a click handler runs.
void frm_5172a::Command2_Click() {
    close();
}

} // namespace station
