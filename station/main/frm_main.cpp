/*
 * Runs the station's main window. Form_Load reads the settings row of table sys into the menus and
 * combo boxes, loads the phase's static table, zeroes the transient chart and configures the strip
 * chart, and Form_QueryUnload writes the same fields back before closing the database. A close
 * request goes through closeEvent, where closeWaits may hold the window open while the instrument
 * counts down or an exchange is on show, polling until it ends and then calling close again. Most
 * buttons and menu entries hand their work to the functions in hooks_, and a missing hook is only
 * logged. Focus bookkeeping around the test buttons returns the keyboard to a test button pressed
 * by key once the test re-enables it.
 */
#include "station/main/frm_main.h"
#include "station/main/logo.h"

#include "platform/db/station_database.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/program_dir.h"
#include "platform/serial/byte_transport.h"
#include "platform/ui/dialog_service.h"
#include "platform/ui/form_builder.h"
#include "platform/ui/shown_error.h"
#include "station/controls/message_box.h"
#include "station/main/default_books.h"
#include "station/main/harmonics.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <cmath>

namespace station {

namespace {

constexpr const char* kCaptionPrefix = "test system of alternator";

// Copies the widget's palette, changes only the Base role and sets it back, so every other role
// keeps its colour.
void setBaseColour(QWidget* w, const QColor& colour) {
    QPalette pal = w->palette();
    pal.setColor(QPalette::Base, colour);
    w->setPalette(pal);
}

// A Null where the settings row must hold a value.
QString requireText(const QVariant& v) {
    // Raises error 94 for a Null or invalid value; anything else is returned in its string form.
    if (v.isNull() || !v.isValid()) platform::raise(94);
    return v.toString();
}

// Numbers count as true when non-zero, so -1 and 1 are true and 0 false; failing that, text is
// trimmed and lowercased, so " TRUE " reads true. Any other value raises error 13.
bool requireBool(const QVariant& v) {
    if (v.isNull() || !v.isValid()) platform::raise(94);
    bool ok = false;
    const int n = v.toInt(&ok);
    if (ok) return n != 0;
    const QString s = v.toString().trimmed().toLower();
    if (s == QLatin1String("true")) return true;
    if (s == QLatin1String("false")) return false;
    platform::raise(13);
}

} // namespace

// For the title "Lab 2" the caption is "test system of alternator[Lab 2]".
QString frm_main::captionFor(const QString& title) {
    return QString::fromLatin1(kCaptionPrefix) + QLatin1Char('[') + title + QLatin1Char(']');
}

// ---------------------------------------------------------------- load and unload

void frm_main::Form_Load() {
    // Stays false unless every step in the block below finishes; a raise part way through leaves
    // it false.
    loadCompleted_ = false;
    platform::runShowingError([&] {
        // The window keeps no Close command: Exit is the way out.
        setWindowFlag(Qt::WindowCloseButtonHint, false);
        // The database opens first because the settings row and menu_zdy both read from it.
        state_.main_db = platform::openStationDatabase(state_.program_dir);
        helpFile_ = state_.program_dir + QStringLiteral("/hv.chm");
        state_.curve_coef = 1.0f;
        setBaseColour(Text1, QColor(236, 233, 216));
        // The settings row; a Null where a value belongs stops the load here.
        {
            platform::Recordset rs = state_.main_db.openRecordset(QStringLiteral("select * from sys"));
            state_.report_title = requireText(rs.value(QStringLiteral("title")));
            const bool isA3 = requireBool(rs.value(QStringLiteral("a3")));
            // a3 and a4 are set opposite, so exactly one paper size is ticked.
            a3->setChecked(isA3);
            a4->setChecked(!isA3);
            iqxdw->setChecked(requireBool(rs.value(QStringLiteral("dw"))));
            Combo1->setEditText(requireText(rs.value(QStringLiteral("taiwei"))));
            Combo2->setEditText(requireText(rs.value(QStringLiteral("io"))));
            Combo3->setEditText(requireText(rs.value(QStringLiteral("band"))));
            // The curve chooser on "  Full curve", run as its click.
            Combo5->setCurrentIndex(7);
            Combo5_Click();
            // The phase from b1 (Null: three phase), run as its click.
            const QVariant b1 = rs.value(QStringLiteral("b1"));
            int phase = 0;
            if (!b1.isNull()) {
                bool ok = false;
                phase = b1.toInt(&ok);
                if (!ok) platform::raise(13);
            }
            // A number outside Combo6's items raises error 380 before anything is selected. For
            // example b1 = 1 selects the second item, and without a phase hook Combo6_Click then
            // loads the one-phase table JT1.VTS.
            if (phase < 0 || phase >= Combo6->count()) platform::raise(380);
            Combo6->setCurrentIndex(phase);
            // The click reads currentIndex, so the index is set first; without a phase hook it
            // also gives the static book the sheets whose columns are widened below.
            Combo6_Click();
        }
        setWindowTitle(captionFor(state_.report_title));
        setPanelText(TitlePanel, state_.report_title);
        // The logo, decoded once; a file that does not decode is no logo.
        loadLogo(*this);
        // The transient chart starts with every point at zero.
        for (int r = 1; r <= 205; ++r) {
            VtChart1[0]->setRow(r);
            for (int c = 1; c <= 4; ++c) {
                VtChart1[0]->setColumn(c);
                VtChart1[0]->setData(QStringLiteral("0"));
            }
        }
        // Rated voltage until a record gives one; harmonic tables; chart placement on sheets.
        state_.rated_u = 380.0f;
        fft_init(state_.harmonics);
        state_.pic_rect = CellRect{1.0, 0.0, 8.0, 12.0};
        state_.pic_map = 8;
        book(CurveBook).setSheet(1);
        // Rebuilds the custom-report menu from table menu.
        menu_zdy();
        // The station title heads every print sheet.
        for (int s = 1; s <= 8; ++s)
            book(PrintBook).setTextSRC(s, 1, 5, state_.report_title);
        // The static sheets' columns a tenth wider.
        platform::Workbook& st = book(StaticBook);
        st.changeTogether([&st] {
            for (int s = 1; s <= 9; ++s) {
                st.setSheet(s);
                for (int c = 1; c <= 6; ++c)
                    st.setColumnWidth(c, int(std::nearbyint(st.columnWidth(c) * 1.1)));
            }
            st.setSheet(1);
        });
        setUpGraph();
        // Zooming is the master account's; the login switches it back on.
        if (!state_.cur_user_is_master) {
            Pego1->set(platform::GraphControl::BoxZoomOption, false);
            Pego1->set(platform::GraphControl::WheelZoomOption, false);
        }
        // Editing stays off until the pointer nears the top of the static book, as
        // F1Book1_MouseMove handles.
        st.setSetting(platform::Workbook::kSettingEditing, false);
        loadCompleted_ = true;
    });
    // Once: the curve window stands in a plain frame when its control library is missing.
    if (!containerFailure_.isEmpty() && !containerFailureShown_) {
        containerFailureShown_ = true;
        platform::dialogs().message(
            QStringLiteral(
                "The curve window's control library could not be loaded, so the real-time curve is "
                "shown in a plain frame.\n\n%1")
                .arg(containerFailure_),
            platform::MsgButtons::OK, platform::MsgIcon::Information);
    }
}

// The strip chart's graph: nine subsets of 20000 points, 20 in view following the
// newest, values 1 to 500, one colour and label per channel.
void frm_main::setUpGraph() {
    using G = platform::GraphControl;
    G& g = *Pego1;
    g.set(G::BufferedDrawing, true);
    g.set(G::AllowAppending, true);
    g.set(G::Subsets, 9);
    g.set(G::Points, 20000);
    g.set(G::PointsInView, 20);
    g.set(G::FollowNewest, 1);
    g.set(G::PlottingMethod, 0);
    g.set(G::Title, QStringLiteral("Real time curve"));
    g.set(G::Subtitle, QString());
    g.set(G::YRangeMode, 3);
    g.set(G::YMinimum, 1);
    g.set(G::YMaximum, 500);
    g.set(G::YMinimum, 1);
    g.set(G::ValuePromptPattern, QStringLiteral("000.000"));
    g.set(G::PointLabelPattern, QStringLiteral("00:00:00"));
    g.set(G::PointMarkers, true);
    g.set(G::PointLabelsOnXAxis, true);
    g.set(G::DataTableUnderPlot, false);
    g.set(G::Shadows, false);
    g.set(G::FontSizeStep, 3);
    g.set(G::ScrollingStyle, 1);
    g.set(G::PointLabel, 199, QString());
    for (int k = 0; k < 4; ++k)
        g.set(G::PointValue, 0, k, 0.0f);
    // Colours are packed as red + green × 256 + blue × 65536, so 198 is pure red and 198 × 65536
    // pure blue; subset 0 is Ua(V) and subset 6 is P(kW).
    g.set(G::SubsetColour, 0, 198);         // RGB(198, 0, 0)
    g.set(G::SubsetColour, 6, 198 * 65536); // RGB(0, 0, 198)
    const std::array<const char*, 9> labels{"Ua(V)", "Ub(V)", "Uc(V)", "Ia(A)", "Ib(A)",
                                            "Ic(A)", "P(kW)", "CosФ",  "F(Hz)"};
    for (int k = 0; k < 9; ++k)
        g.set(G::SubsetLabel, k, QString::fromUtf8(labels[k]));
    g.set(G::DrawingEngine, 1);
    g.set(G::HorizontalGrid, true);
    g.set(G::VerticalGrid, true);
    g.set(G::ShowLegend, true);
}

// Saves the fields Form_Load read, in forms it accepts back: a3 and dw as 1 or 0, b1 as Combo6's
// index.
void frm_main::Form_QueryUnload(int& cancel, int /*unloadMode*/) {
    platform::runShowingError([&] {
        {
            platform::Recordset rs = state_.main_db.openRecordset(QStringLiteral("select * from sys"));
            rs.edit();
            rs.setValue(QStringLiteral("title"), state_.report_title);
            rs.setValue(QStringLiteral("a3"), a3->isChecked() ? 1 : 0);
            rs.setValue(QStringLiteral("dw"), iqxdw->isChecked() ? 1 : 0);
            rs.setValue(QStringLiteral("taiwei"), Combo1->currentText());
            rs.setValue(QStringLiteral("io"), Combo2->currentText());
            rs.setValue(QStringLiteral("band"), Combo3->currentText());
            rs.setValue(QStringLiteral("b1"), Combo6->currentIndex());
            rs.update();
            rs.close();
        }
        // The search recordset is released before the database is closed and reset.
        state_.search_rs = platform::Recordset();
        state_.main_db.close();
        state_.main_db = platform::Database();
        if (hooks_.unloadParameterWindow) hooks_.unloadParameterWindow();
        frm_press_->unload();
    });
    setWindowTitle(captionFor(state_.report_title));
    // cancel is always 0 here, even when the block stopped on an error, so closeEvent goes on to
    // accept the close.
    cancel = 0;
}

// ---------------------------------------------------------------- closing while the instrument works

namespace {
constexpr int kCloseCheckMs = 100;
} // namespace

// True while the link lock is held, or while the pop-up is loaded and its auto-close is running.
bool frm_main::exchangeOnShow() const {
    return LinkLock::held() || (frm_press_->isLoaded() && frm_press_->autoCloseActive());
}

// Returns true when the close must be put off. A No answer only keeps the window; a Yes with the
// countdown still running schedules stopTestThenClose. Without a countdown, an exchange on show
// starts the poll, and otherwise the close goes ahead.
bool frm_main::closeWaits() {
    if (closeWaiting_) return true;
    if (frm_press_->countdownActive()) {
        // A test the instrument runs alone: ending the program would leave it
        // running for no one, and stopping it may lose a record that is hard to
        // repeat, so the operator decides.
        platform::MessageRequest ask;
        ask.text = QStringLiteral("A test is still running in the instrument. Stop it and exit?");
        ask.buttons = platform::MsgButtons::YesNo;
        ask.icon = platform::MsgIcon::Question;
        ask.defaultButton = 1;
        if (platform::dialogs().message(ask) != platform::MsgAnswer::Yes) return true;
        // The countdown may have ended while the question was open: nothing to stop then.
        if (frm_press_->countdownActive()) {
            closeWaiting_ = true;
            // singleShot(0) runs the stop once control is back in the event loop, after closeEvent
            // has ignored this request.
            QTimer::singleShot(0, this, [this] { stopTestThenClose(); });
            return true;
        }
    }
    if (!exchangeOnShow()) return false;
    closeWaiting_ = true;
    closeWhenDone();
    return true;
}

// Stops the running test by whichever route applies: the curve window's stopRecord when one
// answers to the pop-up's tag, a busy message when the link is locked, which counts as not
// stopped, or a Return static click.
void frm_main::stopTestThenClose() {
    bool stopped = false;
    platform::runShowingError([&] {
        if (CurveWindowButtons* window = curveWindow(frm_press_->tag())) {
            stopped = window->stopRecord();
        } else if (LinkLock::held()) {
            platform::dialogs().message(LinkLock::busyText());
        } else {
            // "Return static", with the outcome on the pop-up's message panel.
            frm_press_->showMessagePanel();
            frm_press_->stopCountdown();
            exchange_->comm_state = kCommWaiting; // what a send that never started leaves
            xpcmdbutton1_Click(ReturnStaticButton);
            // Counts as stopped only when the exchange left by the click is kCommGood.
            stopped = exchange_->comm_state == kCommGood;
        }
    });
    // Unconfirmed, the instrument may still run: the program stays, the pop-up says why.
    closeWaiting_ = stopped;
    if (stopped) closeWhenDone();
}

// The timer is made once and reused. Every 100 ms it checks exchangeOnShow; when that turns false
// it stops, clears closeWaiting_ and calls close(), which runs closeEvent again and now reaches
// the unload.
void frm_main::closeWhenDone() {
    if (!closeWait_) {
        closeWait_ = new QTimer(this);
        closeWait_->setInterval(kCloseCheckMs);
        connect(closeWait_, &QTimer::timeout, this, [this] {
            if (exchangeOnShow()) return;
            closeWait_->stop();
            closeWaiting_ = false;
            close();
        });
    }
    closeWait_->start();
}

void frm_main::closeEvent(QCloseEvent* event) {
    // unloaded_ lets Form_QueryUnload run at most once, so a later close only closes the pop-up
    // and accepts.
    if (!unloaded_) {
        // The instrument's work ends first, and what it gave is seen.
        if (closeWaits()) {
            event->ignore();
            return;
        }
        int cancel = 0;
        Form_QueryUnload(cancel, 0);
        unloaded_ = cancel == 0;
        if (cancel != 0) {
            event->ignore();
            return;
        }
    }
    frm_press_->close();
    event->accept();
}

// ---------------------------------------------------------------- phase, curve chooser, charts

void frm_main::Combo5_Click() {
    // p runs 0 to 6 over the seven curve sheets; index 2, for instance, shows sheet 3 in the curve
    // book and, following it, in the print book.
    const int p = Combo5->currentIndex();
    // Only the seven curve sheets; "  Full curve" keeps the sheet shown.
    if (p < 0 || p > 6) return;
    book(CurveBook).setSheet(p + 1);
    book(PrintBook).setSheet(book(CurveBook).sheet());
}

void frm_main::Combo6_Click() {
    if (hooks_.phaseClick) {
        hooks_.phaseClick(*this);
        return;
    }
    // Index 0 is three phase and stores -1; every other index stores 0.
    state_.phase3 = Combo6->currentIndex() == 0 ? -1 : 0;
    load_static_template(book(StaticBook), state_.program_dir, state_.phase3 == -1);
}

// Labels rows 18, 35, ..., 205 of the transient chart 1 to 12: the row is 18 + 17 × (k − 1), so k
// = 12 gives 205, the last row Form_Load zeroes.
void frm_main::chart_init() {
    platform::Chart& chart = *VtChart1[0];
    for (int k = 1; k <= 12; ++k) {
        chart.setRow(18 + 17 * (k - 1));
        chart.setRowLabel(QString::number(k));
    }
}

// Keeps the menu's first action and deletes the rest, then fills the menu from table menu in id
// order: the first row renames the kept action and each later row adds a new one. An empty table
// leaves one entry, "define 1". izdy must already hold its first action.
void frm_main::menu_zdy() {
    platform::Recordset rs = state_.main_db.openRecordset(QStringLiteral("select * from menu order by id"));
    while (izdy.size() > 1) {
        QAction* a = izdy.takeLast();
        mnuzdy->removeAction(a);
        delete a;
    }
    QAction* first = izdy.first();
    if (rs.eof()) {
        first->setText(QStringLiteral("define 1"));
        first->setData(QString::fromUtf8("空模板"));
        return;
    }
    rs.moveLast();
    rs.moveFirst();
    first->setText(rs.value(QStringLiteral("name")).toString());
    first->setData(rs.value(QStringLiteral("vts")).toString());
    rs.moveNext();
    while (!rs.eof()) {
        // The action's position in izdy, taken before it is appended; the third row gets 2 and
        // passes it to izdy_Click.
        const int index = int(izdy.size());
        auto* a = new QAction(rs.value(QStringLiteral("name")).toString(), this);
        a->setObjectName(QStringLiteral("izdy"));
        a->setData(rs.value(QStringLiteral("vts")).toString());
        connect(a, &QAction::triggered, this, [this, index] { izdy_Click(index); });
        mnuzdy->addAction(a);
        izdy.append(a);
        rs.moveNext();
    }
    rs.close();
}

// ---------------------------------------------------------------- workbooks under the pointer

void frm_main::F1Book1_MouseMove(int index, int x, int y) {
    // Only the active window reacts to the pointer.
    if (QApplication::activeWindow() != this) return;
    // Pointer handling never reports anything.
    platform::runSkippingError([&] {
        if (index == CurveBook) {
            // The lower part of the screen gives the curve book the focus.
            const QScreen* screen = this->screen();
            const double screenTwips =
                screen ? screen->geometry().height() * double(platform::kTwipsPerPixel) : 0.0;
            // The pointer's y is compared with 4500/11520 of the screen height in twips, about 39
            // % of it; with no screen the limit is 0.
            if (y > screenTwips * 4500.0 / 11520.0) F1Book1[CurveBook]->setFocus();
        } else if (index == StaticBook) {
            // Sheet 1's text under the pointer as a tip; near the top the book takes the
            // focus and its cells become editable.
            platform::WorkbookView& view = *F1Book1[StaticBook];
            platform::Workbook& st = book(StaticBook);
            // The row is offset by 14 into sheet 1: a pointer over view row 3 shows the text of
            // row 17, column c. View row 0 and column 0 give no tip.
            const int r = view.rowAtPoint(y) + 14;
            const int c = view.columnAtPoint(x);
            if (r > 14 && c > 0) platform::runSkippingError([&] { view.setToolTip(st.textSRC(1, r, c)); });
            // Within 220 of the top the book turns editable with the active cell at row 1, column
            // 7; any lower position turns editing off again.
            if (y < 220) {
                view.setFocus();
                st.setSetting(platform::Workbook::kSettingEditing, true);
                st.setActiveCell(1, 7);
            } else {
                st.setSetting(platform::Workbook::kSettingEditing, false);
            }
        }
    });
}

// ---------------------------------------------------------------- test controls

void frm_main::en_btn() {
    for (xpcmdbutton* b : xpcmdbutton1)
        b->setEnabled(true);
    F1Book1[CurveBook]->setEnabled(true);
    CurtButton2[OtherParameterTool]->setEnabled(true);
    Combo5->setEnabled(true);
    keepKeyboardOnTest();
}

// dis_btn and en_btn bracket a running test; the control that got the focus while the buttons were
// off is remembered so keepKeyboardOnTest can treat it as untouched.
void frm_main::dis_btn() {
    QWidget* before = focusWidget(); // the window's own, also while the pop-up is in front
    for (xpcmdbutton* b : xpcmdbutton1)
        b->setEnabled(false);
    F1Book1[CurveBook]->setEnabled(false);
    CurtButton2[OtherParameterTool]->setEnabled(false);
    Combo5->setEnabled(false);
    // Disabling the focused button hands the keyboard to the next control ("cycle"),
    // where the next Space would do something else.
    if (keyboardTest_ && before == keyboardTest_) focusWhileOff_ = focusWidget();
}

// Gives the focus back to a test button pressed by key, unless the operator moved it elsewhere
// meanwhile, in which case the record is dropped. Outside a test click both records are cleared
// once the focus is restored.
void frm_main::keepKeyboardOnTest() {
    if (!keyboardTest_ || !keyboardTest_->isEnabled() || !keyboardTest_->isVisible()) return;
    QWidget* at = focusWidget();
    // The end step's curve book counts as untouched too: the keyboard started the test.
    if (at && at != keyboardTest_ && at != focusWhileOff_ && at != F1Book1[CurveBook]) {
        keyboardTest_ = nullptr;
        return;
    }
    keyboardTest_->setFocus(Qt::OtherFocusReason);
    // Within the click the test may still move it (its end step); the click's end looks again.
    if (inTestClick_) return;
    keyboardTest_ = nullptr;
    focusWhileOff_ = nullptr;
}

CurveWindowButtons* frm_main::curveWindow(const QString& tag) {
    return hooks_.curveWindow ? hooks_.curveWindow(tag) : nullptr;
}

// The port settings come from Combo1 to Combo3, the taiwei, io and band fields of the settings
// row.
LinkSettings frm_main::linkSettings() const {
    return LinkSettings{Combo1->currentText(), Combo2->currentText(), Combo3->currentText()};
}

void frm_main::test(const QString& title, int cmd, int delay) {
    runMainTest(*exchange_, linkSettings(), title, cmd, delay, *this);
}

// ---------------------------------------------------------------- reports from the senders

void frm_main::setStatusText(const QString& text) {
    setPanelText(ExchangePanel, text);
}

void frm_main::setPopupMessage(const QString& text) {
    frm_press_->setMessage(text);
}

void frm_main::enablePopupOk() {
    frm_press_->enableOk(true);
}

void frm_main::startPopupAutoClose() {
    frm_press_->startAutoClose();
}

// Only stores the interval; startCountdown uses it later, so showCountdown must come first for
// each test.
void frm_main::showCountdown(int intervalMs, const QString& text) {
    frm_press_->showCountdownPanel();
    state_.popup.gauge_ticks = 0;
    frm_press_->setCountdownText(text);
    pendingCountdownMs_ = intervalMs;
}

void frm_main::startCountdown() {
    frm_press_->startCountdown(pendingCountdownMs_, frm_press_->countdownText());
}

void frm_main::enableReturnStatic() {
    xpcmdbutton1[ReturnStaticButton]->setEnabled(true);
}

void frm_main::hidePopup() {
    frm_press_->hidePopup();
}

void frm_main::setPopupTag(const QString& tag) {
    frm_press_->setTag(tag);
}

void frm_main::showError(const QString& description) {
    platform::dialogs().message(description);
}

// ---------------------------------------------------------------- status bar

QString frm_main::panelText(int panel) const {
    // Panel numbers map to StatusPanels[panel − 1]; outside TitlePanel to ClockPanel a read gives
    // an empty string and a write is dropped.
    if (panel < TitlePanel || panel > ClockPanel) return {};
    return StatusPanels[panel - 1]->text();
}

void frm_main::setPanelText(int panel, const QString& text) {
    if (panel < TitlePanel || panel > ClockPanel) return;
    StatusPanels[panel - 1]->setText(text);
}

// Bytes in upper-case hex without padding, each followed by a space, then eight spaces and the
// byte count: bytes 0A FF give "A FF ", eight spaces, "2". No buffer gives the fixed notice.
QString frm_main::hexViewText(const std::optional<QByteArray>& rx) {
    if (!rx) return QStringLiteral("No accept data!");
    QString text;
    for (char ch : *rx)
        text += QString::number(quint8(ch), 16).toUpper() + QLatin1Char(' ');
    text += QString(8, QLatin1Char(' '));
    text += QString::number(rx->size());
    return text;
}

void frm_main::StatusBar2_PanelClick(int panel) {
    if (panel != ExchangePanel) return;
    show_msg(state_.msg_result, hexViewText(state_.link.rx_buf), int(MsgButtonSet::OK),
             QStringLiteral("communication:receive data"), int(MsgBoxIcon::Information), true, this);
}

bool frm_main::eventFilter(QObject* watched, QEvent* event) {
    // Picture1[0] is shown exactly when Picture1[1] is hidden from its parent.
    if (watched == Picture1[1] &&
        (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent))
        Picture1[0]->setVisible(event->type() == QEvent::HideToParent);
    if (watched == centralWidget() && event->type() == QEvent::Resize) fitWorkingPanel();
    if (watched == VirtualForm[0]) {
        const QEvent::Type type = event->type();
        if (type == QEvent::ShowToParent || type == QEvent::HideToParent || type == QEvent::Move ||
            type == QEvent::Resize)
            coverCurveBook();
    }
    // A press on a status panel counts as that panel's click, numbered from 1, and is consumed.
    if (event->type() == QEvent::MouseButtonPress) {
        for (int i = 0; i < 6; ++i) {
            if (watched == StatusPanels[i]) {
                StatusBar2_PanelClick(i + 1);
                return true;
            }
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void frm_main::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_F1) {
        openHelpFile();
        return;
    }
    QMainWindow::keyPressEvent(event);
}

// ---------------------------------------------------------------- menu handlers

void frm_main::a3_Click() {
    a3->setChecked(true);
    a4->setChecked(false);
}

void frm_main::a4_Click() {
    a4->setChecked(true);
    a3->setChecked(false);
}

void frm_main::iqxdw_Click() {
    // The tick flips from the value read before the prompt, and only when the answer is OK.
    const bool before = iqxdw->isChecked();
    const auto answer = platform::dialogs().message(
        QStringLiteral("Remark:After rebuilding record,change curves to print!"),
        platform::MsgButtons::OKCancel, platform::MsgIcon::None, QStringLiteral("Prompt"));
    if (answer == platform::MsgAnswer::OK) iqxdw->setChecked(!before);
}

void frm_main::bt_Click() {
    const auto answer = platform::dialogs().input(QStringLiteral("Please input printed subject:"),
                                                  QStringLiteral("Title"), state_.report_title);
    // A cancelled or empty answer keeps the title; a new one reaches the caption, the title panel
    // and the report title saved at unload.
    if (!answer || answer->isEmpty()) return;
    setWindowTitle(captionFor(*answer));
    setPanelText(TitlePanel, *answer);
    state_.report_title = *answer;
}

void frm_main::mnuhelp_Click() {
    platform::dialogs().message(
        QStringLiteral("Test system 2.01E of generator,please refer to 'instruction' if you need help!"));
}

void frm_main::openHelpFile() {
    if (helpFile_.isEmpty()) return; // the load step stopped before it set one
    if (!QFileInfo::exists(helpFile_)) {
        platform::dialogs().message(
            QStringLiteral("The help file %1 is missing.").arg(QDir::toNativeSeparators(helpFile_)),
            platform::MsgButtons::OK, platform::MsgIcon::Exclamation);
        return;
    }
    if (!platform::dialogs().openDocument(helpFile_))
        platform::dialogs().message(QStringLiteral("No program on this computer opens the help file %1.")
                                        .arg(QDir::toNativeSeparators(helpFile_)),
                                    platform::MsgButtons::OK, platform::MsgIcon::Exclamation);
}

void frm_main::mnuabout_Click() {
    // Sends a synthetic F1 press, so About opens the help file the same way the F1 key does.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_F1, Qt::NoModifier);
    QApplication::sendEvent(this, &press);
}

void frm_main::mnuexit_Click() {
    close();
}

void frm_main::reportKind_Click(int kind) {
    state_.report_kind = kind;
    showWindow(FrmWindow::frm_bg, true);
}

void frm_main::izdy_Click(int index) {
    state_.custom_report = index;
    showWindow(FrmWindow::frm_bg1, true);
}

void frm_main::CurtButton2_Click(int index) {
    switch (index) {
    case NewTool:
        runHook(hooks_.recordNew, QStringLiteral("New"));
        break;
    case SaveTool:
        runHook(hooks_.recordSave, QStringLiteral("Save"));
        break;
    case EditTool:
        runHook(hooks_.recordEdit, QStringLiteral("Edit"));
        break;
    case SearchTool:
        // The strip chart goes away while a search fills the books.
        VirtualForm[0]->setVisible(false);
        // The curve box is unticked with it so the box matches the hidden chart.
        Check2[9]->setChecked(false);
        runHook(hooks_.recordSearch, QStringLiteral("Search"));
        break;
    case DelTool:
        runHook(hooks_.recordDelete, QStringLiteral("DEL"));
        break;
    case CancelTool:
        runHook(hooks_.recordCancel, QStringLiteral("Cancel"));
        break;
    case PrintTool:
        // The toolbar's print goes through the curve-print hook with the entry name "prnqx".
        printCurve_Click(QStringLiteral("prnqx"));
        break;
    case HelpTool:
        mnuhelp_Click();
        break;
    case OtherParameterTool:
        showWindow(FrmWindow::frm_qt, false);
        break;
    default:
        break;
    }
}

void frm_main::printCurve_Click(const QString& entry) {
    if (hooks_.printCurve)
        platform::runShowingError([&] { hooks_.printCurve(*this, entry); });
    else
        hookMissing(QStringLiteral("curve printing"));
}

// ---------------------------------------------------------------- controls of the panels

void frm_main::xpcmdbutton1_Click(int index) {
    // A mouse click does not take the focus: a focused button was pressed by key.
    keyboardTest_ = xpcmdbutton1[index]->hasFocus() ? xpcmdbutton1[index] : nullptr;
    focusWhileOff_ = nullptr;
    // Each test click starts with no remembered fallback control; inTestClick_ stays set while the
    // hook runs so keepKeyboardOnTest keeps its records for the call after it.
    inTestClick_ = true;
    if (hooks_.testButton)
        platform::runShowingError([&] { hooks_.testButton(*this, index); });
    else
        hookMissing(QStringLiteral("test console"));
    inTestClick_ = false;
    keepKeyboardOnTest(); // a test still counting down gets it at its en_btn
}

// Without the record controller, "Return" and "other" still switch the panels.
void frm_main::CurtButton1_Click(int index) {
    if (hooks_.recordPanelButton)
        platform::runShowingError([&] { hooks_.recordPanelButton(*this, index); });
    else if (index == 0 || index == 2) {
        // Index 0 shows Frame3[0] and hides Frame3[1]; index 2 does the reverse. Other indexes are
        // only logged.
        Frame3[index == 0 ? 0 : 1]->show();
        Frame3[index == 0 ? 1 : 0]->hide();
    } else
        hookMissing(QStringLiteral("record panel"));
}

void frm_main::Check1_Click() {
    if (hooks_.cycleClick) platform::runShowingError([this] { hooks_.cycleClick(*this); });
}

// Check2(9) "curve" shows or hides the strip chart.
void frm_main::Check2_Click(int index) {
    // Only the curve box, index 9, is handled; the channel boxes 0 to 8 do nothing here.
    if (index != 9) return;
    if (hooks_.curveBoxClick)
        platform::runShowingError([this] { hooks_.curveBoxClick(*this); });
    else
        VirtualForm[0]->setVisible(Check2[9]->isChecked());
}

void frm_main::CurtButton3_Click() {
    if (hooks_.stopClick) platform::runShowingError([this] { hooks_.stopClick(*this); });
}

void frm_main::VirtualForm_Resize() {
    if (hooks_.containerResize) {
        platform::runShowingError([this] { hooks_.containerResize(*this); });
        return;
    }
    // Until the strip chart lays them out: graph, sliders below, channels at the right.
    QWidget* in = virtualFormInner_;
    const int w = in->width();
    const int h = in->height();
    // For an inner area of 600 × 400 the graph gets 540 × 356, the sliders sit at y 358 and 378,
    // and the nine boxes at x 544, y 4 to 180 in steps of 22; max(0, …) keeps a small area from
    // giving negative sizes.
    Pego1->setGeometry(0, 0, std::max(0, w - 60), std::max(0, h - 44));
    Slider1[0]->setGeometry(0, h - 42, std::max(0, w - 60), 20);
    Slider1[1]->setGeometry(0, h - 22, std::max(0, w - 60), 20);
    for (int i = 0; i < 9; ++i)
        Check2[i]->setGeometry(w - 56, 4 + i * 22, 54, 20);
}

// The "Port:" box tells which device its number opens and where that is set, so
// an operator with a USB adapter finds the place to name it.
void frm_main::updatePortToolTip() {
    Combo2->setToolTip(platform::portBoxToolTip(Combo2->currentText()));
}

// Logs only; the operator sees no message.
void frm_main::hookMissing(const QString& what) {
    qCritical("frm_main: no hook for %s: the program fills every hook", qUtf8Printable(what));
}

void frm_main::runHook(const std::function<void(frm_main&)>& hook, const QString& window) {
    if (hook)
        platform::runShowingError([&] { hook(*this); });
    else
        hookMissing(window);
}

// A window without an entry, or with an empty function, is logged under its caption from
// windowName.
void frm_main::showWindow(FrmWindow window, bool modal) {
    const auto it = hooks_.windows.find(window);
    if (it != hooks_.windows.end() && it->second)
        platform::runShowingError([&] { it->second(*this, modal); });
    else
        hookMissing(windowName(window));
}

QString windowName(FrmWindow window) {
    switch (window) {
    case FrmWindow::frm_bg:
        return QStringLiteral("Test report");
    case FrmWindow::frm_bg1:
        return QStringLiteral("define");
    case FrmWindow::frm_type:
        return QStringLiteral("design report");
    case FrmWindow::frm_menu:
        return QStringLiteral("model of report");
    case FrmWindow::frm_chart1:
        return QStringLiteral("Wave");
    case FrmWindow::frm_chart2:
        return QStringLiteral("Adjusting voltage");
    case FrmWindow::frm_chart3:
        return QStringLiteral("Adjusting frequency");
    case FrmWindow::frm_qt:
        return QStringLiteral("Other parameter...");
    case FrmWindow::frm_5172a:
        return QStringLiteral("5172A control");
    }
    // Reached only for a value outside the listed enumerators, which gives an empty name.
    return {};
}

} // namespace station
