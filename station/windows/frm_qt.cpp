/*
 * A non-modal dialog that calls the instrument's parameters into its boxes and lists: line,
 * record-wave model, basic phase, deviation ranges, rated values, PT and CT. Each Set button sends
 * one of them back. The dialog also calls the voltage unbalance and the energy counter. Every
 * exchange follows the same path: build a frame, send it through exchangeFrame on the Exchange's
 * port, wait for the reply, show the outcome with the comm label, close the port. List rows send a
 * command whose code is the row's base command plus the chosen index; value rows send an
 * eight-byte frame that carries a float. Form_Load sets the port and the address byte used by
 * every frame except the energy call.
 */
#include "station/windows/frm_qt.h"

#include "platform/runtime/conversions.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/number_format.h"
#include "platform/ui/dialog_service.h"
#include "platform/ui/form_builder.h"
#include "platform/ui/screen_place.h"
#include "platform/ui/shown_error.h"
#include "station/link/frame_conv.h"
#include "station/link/frames.h"
#include "station/main/station_state.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <cmath>

namespace station {

namespace {

using K = platform::ControlKind;
using frames::Command;
using platform::ControlEntry;

// Interval of the Exchange's reply timer, in milliseconds, for every exchange of this dialog.
constexpr int kReplyTimerMs = 6000;
// Object names of the two frames; each entry of kForm names its frame as its parent.
const QString kLeft = QStringLiteral("Frame1");
const QString kRight = QStringLiteral("Frame2");

// Row "Set" buttons of the left panel, and "Electrical control".
struct SetRow {
    // Index into CurtButton; setRowClick finds the row by this number.
    int button;
    // Used as the prefix of the outcome message.
    const char* title;
    Command base; // list rows: the command of item 0; value rows: the write
    // True: the command code is base plus the chosen list index; false: base is sent with the
    // number typed in a text box.
    bool list;
};
// Button 4 sits in the right frame, yet it is handled as a list row like the left panel's list Set
// buttons.
const SetRow kSetRows[] = {
    {2, "Set line", Command::SetLine1P1, true},
    {4, "Electrical control", Command::ElectricStop, true},
    {6, "Set the model of record wave", Command::RecordModelPP, true},
    {7, "Set basic phase", Command::BasicPhaseA, true},
    {8, "Setting  of voltage diviation range", Command::SetVoltageRange, false},
    {9, "Setting  of frequency diviation range", Command::SetFrequencyRange, false},
    {10, "Set rated voltage", Command::SetRatedVoltage, false},
    {11, "Set rated frequency", Command::SetRatedFrequency, false},
    {12, "Set pt", Command::SetPt, false},
    {13, "Set ct", Command::SetCt, false},
};

// Row k of the left panel, 420 twips apart.
constexpr platform::TwipsRect rowLabel(int k) {
    // Row k's top is 330 + 420k twips, e.g. 1590 for row 3; the box starts 30 and the Set button
    // 40 twips higher, so the three line up.
    return {120, 330 + 420 * k, 2100, 300};
}
constexpr platform::TwipsRect rowBox(int k) {
    return {2250, 300 + 420 * k, 1100, 315};
}
constexpr platform::TwipsRect rowSet(int k) {
    return {3450, 290 + 420 * k, 900, 345};
}

// CurtButton numbers follow the rows' commands, not their order: row 0's Set button is
// CurtButton6.
const ControlEntry kForm[] = {
    {K::Label, "TitleShadow", "other parameters", {240, 60, 4800, 540}, {}, {}, "other parameters shadow"},
    {K::Label, "Title", "other parameters", {300, 60, 4800, 540}},
    {K::Button, "CurtButton3", "Exit", {7800, 150, 1050, 420}},

    {K::Frame, kLeft, "Set parameter", {120, 720, 4500, 4680}},
    {K::Label, "", "model of record wave:", rowLabel(0), kLeft},
    {K::DropDownCombo,
     "Combo3",
     "",
     rowBox(0),
     kLeft,
     {},
     "model of record wave:",
     {"P-P", "1000", "2000", "4000", "Har"}},
    {K::Button, "CurtButton6", "Set", rowSet(0), kLeft, {}, "Set the model of record wave"},
    {K::Label, "", "Line:", rowLabel(1), kLeft},
    {K::DropDownCombo, "Combo1", "", rowBox(1), kLeft, {}, "Line:", {"1Φ1", "3Φ3", "3Φ4", "3V3A"}},
    {K::Button, "CurtButton2", "Set", rowSet(1), kLeft, {}, "Set line"},
    {K::Label, "", "basic phase:", rowLabel(2), kLeft},
    {K::DropDownCombo, "Combo4", "", rowBox(2), kLeft, {}, "basic phase:", {"A", "B", "C"}},
    {K::Button, "CurtButton7", "Set", rowSet(2), kLeft, {}, "Set basic phase"},
    {K::Label, "", "voltage   range:", rowLabel(3), kLeft},
    {K::TextBox, "Text1", "5.00", rowBox(3), kLeft, {}, "voltage   range:"},
    {K::Button, "CurtButton8", "Set", rowSet(3), kLeft, {}, "Set voltage range"},
    {K::Label, "", "frequency  range:", rowLabel(4), kLeft},
    {K::TextBox, "Text2", "5.00", rowBox(4), kLeft, {}, "frequency  range:"},
    {K::Button, "CurtButton9", "Set", rowSet(4), kLeft, {}, "Set frequency range"},
    {K::Label, "", "  rated voltage:", rowLabel(5), kLeft},
    {K::TextBox, "Text3", "220", rowBox(5), kLeft, {}, "rated voltage:"},
    {K::Button, "CurtButton10", "Set", rowSet(5), kLeft, {}, "Set rated voltage"},
    {K::Label, "", "    rated frequency:", rowLabel(6), kLeft},
    {K::TextBox, "Text4", "5.00", rowBox(6), kLeft, {}, "rated frequency:"},
    {K::Button, "CurtButton11", "Set", rowSet(6), kLeft, {}, "Set rated frequency"},
    {K::Label, "", "PT:", rowLabel(7), kLeft},
    {K::TextBox, "Text5", "1", rowBox(7), kLeft, {}, "PT:"},
    {K::Button, "CurtButton12", "Set", rowSet(7), kLeft, {}, "Set pt"},
    {K::Label, "", "CT:", rowLabel(8), kLeft},
    {K::TextBox, "Text6", "1", rowBox(8), kLeft, {}, "CT:"},
    {K::Button, "CurtButton13", "Set", rowSet(8), kLeft, {}, "Set ct"},
    {K::Button, "CurtButton1", "Call ", {2250, 4140, 1100, 390}, kLeft},

    {K::Frame, kRight, "parameter", {4740, 720, 4305, 4680}},
    {K::Label, "Label3(25)", "voltage unbalance degree::      ", {120, 360, 2400, 300}, kRight},
    {K::Label, "Label3(28)", "0", {2520, 360, 700, 300}, kRight, {}, "voltage unbalance degree"},
    {K::Button, "CurtButton14", "CALL", {3240, 300, 900, 390}, kRight, {}, "CALL unbalance"},
    {K::Label, "Line1", "", {120, 900, 4060, 30}, kRight},
    {K::Label, "", "Electrical control:", {120, 1140, 1650, 300}, kRight},
    {K::DropDownCombo,
     "Combo2",
     "",
     {1800, 1110, 1400, 315},
     kRight,
     {},
     "Electrical control:",
     {"stop", "start", "reset"}},
    {K::Button, "CurtButton4", "Electrical control", {1800, 1560, 2000, 420}, kRight},
    {K::Label, "Label1(5)", "Electrical Energy:", {120, 2400, 1650, 300}, kRight},
    {K::Label, "Label1(4)", "0", {1800, 2400, 1300, 300}, kRight, {}, "Electrical Energy"},
    {K::Label, "Label3(6)", "kWh", {3150, 2400, 600, 300}, kRight},
    {K::Label, "Label1(2)", "Time:", {120, 2820, 1650, 300}, kRight},
    {K::Label, "Label1(3)", "0", {1800, 2820, 1300, 300}, kRight, {}, "Time"},
    {K::Button, "CurtButton5", "CALL", {1800, 3300, 900, 390}, kRight, {}, "CALL energy"},
};

QFont titleFont() {
    QFont f(QStringLiteral("Arial"));
    f.setPointSize(18);
    f.setBold(true);
    f.setItalic(true);
    f.setUnderline(true);
    return f;
}

// A reply single as the window reads it: its seven-digit text, read as a number.
double replyNumber(const LinkBuffers& link, int field) {
    // Fields are counted from 0 in the reply; platform::val reads the number out of the field's
    // text.
    return platform::val(frame_single(link, field, 3));
}

} // namespace

// A fixed-size dialog with only a title and a close button. The Exchange shares state.link, so the
// request and reply buffers used below are the station's.
frm_qt::frm_qt(StationState& state, std::function<LinkSettings()> mainBoxes,
               std::unique_ptr<platform::ByteTransport> transport, QWidget* parent)
    : CloseGuardedDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                     Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint),
      state_(state), mainBoxes_(std::move(mainBoxes)),
      exchange_(std::make_unique<Exchange>(state.link, kReplyTimerMs, std::move(transport))) {
    setObjectName(QStringLiteral("frm_qt"));
    setModal(false);
    // 5985 - 465 = 5520 twips high.
    setFixedSize(platform::twipsRect(0, 0, 9165, 5985 - 465).size());

    platform::FormBuilder form(this);
    form.build(kForm);
    Combo1 = form.get<QComboBox>("Combo1");
    Combo2 = form.get<QComboBox>("Combo2");
    Combo3 = form.get<QComboBox>("Combo3");
    Combo4 = form.get<QComboBox>("Combo4");
    Text1 = form.get<QLineEdit>("Text1");
    Text2 = form.get<QLineEdit>("Text2");
    Text3 = form.get<QLineEdit>("Text3");
    Text4 = form.get<QLineEdit>("Text4");
    Text5 = form.get<QLineEdit>("Text5");
    Text6 = form.get<QLineEdit>("Text6");
    Label3_28 = form.get<QLabel>("Label3(28)");
    Label1_4 = form.get<QLabel>("Label1(4)");
    Label1_3 = form.get<QLabel>("Label1(3)");
    // CurtButton[0] is never set; the loop at the end skips null entries.
    for (int n = 1; n <= 14; ++n)
        CurtButton[n] = form.get<QPushButton>(QStringLiteral("CurtButton%1").arg(n));

    // The title is drawn twice: an orange-brown shadow and a white copy 60 twips right.
    auto* shadow = form.get<QLabel>("TitleShadow");
    auto* title = form.get<QLabel>("Title");
    for (QLabel* l : {shadow, title})
        l->setFont(titleFont());
    shadow->setStyleSheet(QStringLiteral("color: #C06020; background: transparent;"));
    title->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    // The white copy lies above its shadow.
    title->raise();
    auto* line = form.get<QLabel>("Line1");
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    for (QLabel* l : {Label3_28, Label1_4, Label1_3})
        l->setStyleSheet(QStringLiteral("color: #000080;"));

    // Pixels, so that the rings stand clear of the buttons.
    canvas_ = new FormCanvas(*this, FormCanvas::Scale::Pixels);

    connect(CurtButton[1], &QPushButton::clicked, this, &frm_qt::callClick);
    connect(CurtButton[3], &QPushButton::clicked, this, &frm_qt::exitClick);
    connect(CurtButton[5], &QPushButton::clicked, this, &frm_qt::energyClick);
    connect(CurtButton[14], &QPushButton::clicked, this, &frm_qt::unbalanceClick);
    // Each Set button passes its own number, so one handler serves all ten rows.
    for (const SetRow& row : kSetRows)
        connect(CurtButton[row.button], &QPushButton::clicked, this,
                [this, b = row.button] { setRowClick(b); });
    for (QPushButton* b : CurtButton)
        if (b) b->setAutoDefault(false);
}

frm_qt::~frm_qt() {
    exchange_->abort();
}

void frm_qt::Form_Load() {
    platform::runShowingError([&] {
        // Four zero bytes with the address at index 1. para_frame gets the same address byte, and
        // para_set fills its other bytes.
        state_.link.tx_buf = QByteArray(4, '\0');
        const LinkSettings boxes = mainBoxes_();
        auto& port = exchange_->MSComm1();
        // The port is closed before its number and settings change.
        exchange_->closePort();
        port.setCommPort(platform::cint(boxes.port));
        port.setSettings(lineSettingsText(boxes.baud));
        address_ = addressByte(boxes.address);
        state_.link.tx_buf[1] = char(address_);
        para_frame[1] = char(address_);
        setWindowTitle(QStringLiteral("test[") + state_.report_title + QLatin1Char(']'));
        setAccessibleName(windowTitle());
        // Defaults: Combo1 on 3V3A, the other lists on their first item.
        setListIndex(Combo1, 3);
        setListIndex(Combo2, 0);
        setListIndex(Combo3, 0);
        setListIndex(Combo4, 0);
        short width = 2;
        // A sunken ring, 2 pixels wide, drawn round the Call button.
        draw_frame3d(*canvas_, CurtButton[1], width, long(Frame3dStyle::Sunken));
    });
    platform::placeOnScreen(this);
}

void frm_qt::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    // Each time the dialog becomes active, the rings round buttons 1 to 3 are drawn again.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        for (int n : {1, 2, 3}) {
            short width = 6;
            draw_frame3d(*canvas_, CurtButton[n], width, long(Frame3dStyle::SunkenRaised));
        }
}

void frm_qt::exitClick() {
    close();
}

qint16 frm_qt::exchangeFrame(const QByteArray& frame, int replyLength, const QString& title) {
    auto& port = exchange_->MSComm1();
    // The send and receive thresholds are the frame's size and the expected reply length, e.g. 4
    // for a Set command.
    port.setSThreshold(int(frame.size()));
    port.setRThreshold(replyLength);
    if (!port.portOpen()) port.setPortOpen(true);
    // Only the four-byte requests live in the shared request buffer.
    if (frame.size() == 4) state_.link.tx_buf = frame;
    auto& rx = state_.link.rx_buf;
    // Clearing the input and the reply buffer before sending keeps bytes of an earlier exchange
    // out of this reply.
    port.clearInput();
    rx.reset();
    exchange_->comm_state = kCommWaiting;
    // showResult puts this label before the outcome.
    exchange_->comm_label = title + QLatin1Char(':');
    port.output(frame);
    exchange_->Timer1().setEnabled(true);
    return exchange_->wait();
}

void frm_qt::showResult(qint16 state) {
    platform::dialogs().message(exchange_->comm_label + outcomeTail(state));
}

void frm_qt::fillFromCall() {
    const LinkBuffers& link = state_.link;
    const QByteArray& reply = *link.rx_buf;
    // Reply fields 0-5 hold PT, CT, voltage range, frequency range, rated voltage and rated
    // frequency. The two ranges are shown times 100, so 0.05 becomes 5.
    Text5->setText(frame_single(link, 0, 3));
    Text6->setText(frame_single(link, 1, 3));
    Text1->setText(platform::doubleToText(replyNumber(link, 2) * 100.0));
    Text2->setText(platform::doubleToText(replyNumber(link, 3) * 100.0));
    Text3->setText(frame_single(link, 4, 3));
    Text4->setText(frame_single(link, 5, 3));
    // The raw reply value is the list index, e.g. 2 selects 3Φ4 in Combo1.
    setListIndex(Combo1, int(frames::readRaw(reply, frames::parameters::kLine)));
    setListIndex(Combo3, int(frames::readRaw(reply, frames::parameters::kRecordModel)));
    setListIndex(Combo4, int(frames::readRaw(reply, frames::parameters::kBasicPhase)));
}

void frm_qt::parameterCall(Message message) {
    runUnderLinkLockShowingError(*exchange_, [&] {
        const QByteArray frame = makeFrame(address_, frames::code(Command::Parameters));
        const qint16 state = exchangeFrame(frame, frames::parameters::kLength, QStringLiteral("Call "));
        if (state == kCommGood) {
            fillFromCall();
            // Silent calls still fill the boxes; only the messages are skipped.
            if (message == Message::Always)
                platform::dialogs().message(exchange_->comm_label + QStringLiteral("Success!"));
        } else if (message == Message::Always) {
            showResult(state);
        }
        exchange_->closePort();
    });
}

void frm_qt::callClick() {
    CloseGuard::Running running(closeGuard_);
    parameterCall(Message::Always);
}

// The silent call that unbalanceClick uses to bring the line list up to date.
void frm_qt::bph() {
    CloseGuard::Running running(closeGuard_);
    parameterCall(Message::Silent);
}

void frm_qt::yb_set(int cmd, const QString& title) {
    CloseGuard::Running running(closeGuard_);
    runUnderLinkLockShowingError(*exchange_, [&] {
        const QByteArray frame = makeFrame(address_, commandByte(cmd));
        // Every list-row command expects a four-byte reply.
        showResult(exchangeFrame(frame, 4, title));
        exchange_->closePort();
    });
}

void frm_qt::para_set(int cmd, float value, const QString& title) {
    CloseGuard::Running running(closeGuard_);
    runUnderLinkLockShowingError(*exchange_, [&] {
        // Frame layout: start byte, address (from Form_Load), command, four value bytes, sum.
        para_frame[0] = char(frames::kRequestStart);
        para_frame[2] = char(commandByte(cmd));
        single_to_frame(state_.link, value);
        // tx_single is copied in reverse: tx_single[3] goes into byte 3 and tx_single[0] into byte
        // 6.
        for (int k = 0; k < 4; ++k)
            para_frame[3 + k] = char(state_.link.tx_single[std::size_t(3 - k)]);
        // The last byte is frameSum over bytes 0 to 6.
        para_frame[7] = char(frameSum(para_frame, 7));
        showResult(exchangeFrame(para_frame, 4, title));
        exchange_->closePort();
    });
}

void frm_qt::setRowClick(int button) {
    CloseGuard::Running running(closeGuard_);
    for (const SetRow& row : kSetRows) {
        if (row.button != button) continue;
        const QString title = QString::fromUtf8(row.title);
        if (row.list) {
            // Only list rows reach this: buttons 2, 4 and 6 map to Combo1, Combo2 and Combo3, and
            // 7 to Combo4.
            QComboBox* box = button == 2 ? Combo1 : button == 4 ? Combo2 : button == 6 ? Combo3 : Combo4;
            const int index = listIndex(box);
            // Typed text that is no item of the list names no command.
            if (index < 0) {
                platform::dialogs().message(platform::standardDescription(380));
                return;
            }
            // E.g. Set line with 3Φ4 chosen sends SetLine1P1's code plus 2.
            yb_set(frames::code(row.base) + index, title);
        } else {
            const QLineEdit* boxes[] = {Text1, Text2, Text3, Text4, Text5, Text6};
            // Values are sent as typed: the leading number of the box, 0 when there is none.
            const QLineEdit* box = boxes[button - 8];
            double v = 0;
            // If reading the number raises an error, the error is shown and nothing is sent.
            if (!platform::runShowingError([&] { v = platform::val(box->text()); })) return;
            para_set(frames::code(row.base), float(v), title);
        }
        return;
    }
}

void frm_qt::unbalanceClick() {
    CloseGuard::Running running(closeGuard_);
    // Checked up front, so that on a busy link neither the silent parameter call nor the read
    // starts.
    if (LinkLock::held()) {
        platform::dialogs().message(LinkLock::busyText());
        return;
    }
    // bph updates Combo1 from the instrument; if that call fails, Combo1 keeps its current choice.
    bph();
    // Indices 0 and 1 are 1Φ1 and 3Φ3; only 3Φ4 and 3V3A go on to the read.
    if (listIndex(Combo1) < 2) {
        platform::dialogs().message(QStringLiteral("Invalid line!"));
        return;
    }
    runUnderLinkLockShowingError(*exchange_, [&] {
        const QByteArray frame = makeFrame(address_, frames::code(Command::UnbalanceData));
        const qint16 state = exchangeFrame(frame, frames::unbalance::kLength, QStringLiteral("Call "));
        if (state == kCommGood) {
            const LinkBuffers& link = state_.link;
            // Fields 0-2 are the three voltages; for 3V3A their squares are used as they are.
            const double a = replyNumber(link, 0), b = replyNumber(link, 1), c = replyNumber(link, 2);
            double x1 = a * a, x2 = b * b, x3 = c * c;
            if (listIndex(Combo1) == 2) {
                // Phase voltages 120° apart: the squares of the line voltages.
                x1 = a * a + b * b + a * b;
                x2 = b * b + c * c + b * c;
                x3 = c * c + a * a + c * a;
            }
            const double sum = x1 + x2 + x3;
            // beta is the sum of the squares over the square of the sum. Equal x give 3x²/(3x)² =
            // 1/3, so 3 - 6·beta = 1, r = 1, q = 0, and the readout is 0.00.
            const double beta = platform::divide(x1 * x1 + x2 * x2 + x3 * x3, sum * sum);
            // When beta is above 1/2, e.g. x1 = 1 and x2 = x3 = 0 give beta = 1, no root is taken
            // and the readout is 0.
            if (3 - 6 * beta >= 0) {
                const double r = std::sqrt(3 - 6 * beta);
                // Rounding can put r a little above 1 for balanced voltages.
                const double q = std::max(0.0, (1 - r) / (1 + r));
                // sqrt(q) is shown times 100 with two decimals.
                Label3_28->setText(platform::formatNumber(std::sqrt(q) * 100, QStringLiteral("###0.00")));
            } else {
                Label3_28->setText(QStringLiteral("0"));
            }
        }
        // The outcome is shown for good and failed calls alike; the label changes only on a good
        // reply.
        showResult(state);
        exchange_->closePort();
    });
}

void frm_qt::energyClick() {
    CloseGuard::Running running(closeGuard_);
    runUnderLinkLockShowingError(*exchange_, [&] {
        // The energy call addresses the instrument as the main window's box says now.
        state_.link.tx_buf = QByteArray(4, '\0');
        const quint8 address = addressByte(mainBoxes_().address);
        const QByteArray frame = makeFrame(address, frames::code(Command::EnergyData));
        const qint16 state = exchangeFrame(frame, frames::energy::kLength,
                                           QStringLiteral("Test call of electric performance"));
        if (state == kCommGood) {
            const LinkBuffers& link = state_.link;
            const QString energy =
                platform::formatNumber(replyNumber(link, 0) / 1000.0, QStringLiteral("######0.000"));
            // Field 1 times 60, rounded to whole seconds by clng, e.g. 90.5 gives 5430.
            const qint32 t = platform::clng(replyNumber(link, 1) * 60.0);
            const auto two = [](qint32 v) { return platform::formatNumber(v, QStringLiteral("00")); };
            // 5430 seconds give 01h30m30s: 5430 / 3600 = 1, 1830 / 60 = 30, 1830 % 60 = 30.
            const QString time = two(t / 3600) + QLatin1Char('h') + two((t % 3600) / 60) + QLatin1Char('m') +
                                 two((t % 3600) % 60) + QLatin1Char('s');
            Label1_4->setText(energy);
            Label1_3->setText(time);
        }
        showResult(state);
        exchange_->closePort();
    });
}

} // namespace station
