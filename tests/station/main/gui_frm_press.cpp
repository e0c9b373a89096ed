/*
 * Tests the pressing pop-up FrmPress against a shared WaitPopupState, a counting FakeControls host
 * and real top-level windows standing in for the main and curve windows. Each test gets fresh
 * objects from init. It then drives the pop-up through its public calls (show, hide, message,
 * countdown, auto-close, OK/Cancel, unload) and checks panels, the gauge, host callbacks and which
 * window ends up active. Countdowns are mostly stepped by hand: startCountdown, then
 * stopCountdown, then countdownTick in a loop, so the 150-tick gauge and the 151st closing tick
 * can be checked deterministically. A few tests let the real timers run and wait with QTRY macros
 * instead.
 */
#include "station/controls/bk_cprog.h"
#include "station/controls/chamfer_form.h"
#include "station/link/wait_popup_timing.h"
#include "station/main/frm_press.h"
#include "station/main/wait_popup_host.h"
#include "station/main/wait_popup_state.h"
#include "support/accessibility_walk.h"

#include <QAccessible>
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QtTest>

#include <map>
#include <memory>

using namespace station;

namespace {

// Records whatever the pop-up writes into a curve window's buttons, so a test can tell whether a
// countdown handed control back to that window; stopRecord reports success without doing anything.
struct FakeCurveWindow : CurveWindowButtons {
    QString startCaption;
    bool dataEnabled = false;
    bool exitEnabled = false;
    void setStartCaption(const QString& c) override { startCaption = c; }
    void setDataButtonEnabled(bool on) override { dataEnabled = on; }
    void setExitEnabled(bool on) override { exitEnabled = on; }
    bool stopRecord() override { return true; }
};

// Counts en_btn and dis_btn calls separately, so tests can tell a hand-back to the main window
// (one en_btn) from a close that leaves the main controls alone (zero).
struct FakeControls : TestControls {
    int enabled = 0;
    int disabled = 0;
    std::map<QString, FakeCurveWindow*> open; // windows that still exist
    void en_btn() override { ++enabled; }
    void dis_btn() override { ++disabled; }
    // The fixed title feeds FrmPress::mainCaption in init, so the main window's caption is the one
    // the pop-up derives from this host.
    QString report_title() const override { return QStringLiteral("Bay 3"); }
    // A tag with no entry in open yields null; that is how a test models a curve window that was
    // closed while the countdown ran.
    CurveWindowButtons* curveWindow(const QString& tag) override {
        auto it = open.find(tag);
        return it == open.end() ? nullptr : it->second;
    }
};

// A visible top-level window standing in for the main window or a curve window.
std::unique_ptr<QWidget> window(const QString& caption) {
    auto w = std::make_unique<QWidget>();
    w->setWindowTitle(caption);
    w->resize(200, 100);
    // Shown immediately because only visible windows can become QApplication::activeWindow, which
    // the activation checks compare against.
    w->show();
    return w;
}

} // namespace

// QtTest runs each private slot in declaration order, calling init before it and cleanup after it;
// a slot named X_data feeds rows to slot X.
class TestFrmPress : public QObject {
    Q_OBJECT
  private slots:
    void init();
    void cleanup();

    void countdownIntervals_data();
    void countdownIntervals();
    void opensOnMessagePanelAtDesign();
    void touchingAControlLoadsIt();
    void gaugeModeOpensOnCountdown();
    void countdownShowsOneTo150AndEndsOn151();
    void countdownRunsOnItsTimer();
    void countdownHandsBackByTag_data();
    void countdownHandsBackByTag();
    void countdownSkipsClosedCurveWindow();
    void autoCloseActivatesByTag_data();
    void autoCloseActivatesByTag();
    void autoCloseAfterOneSecondEndsCountdown();
    void okClosesOnlyWhenEnabled();
    void cancelStopsFullRun();
    void hiddenPopupKeepsRunning();
    void unloadRestoresDesign();
    void everyControlIsNamed();
    void keyboardAndScreenReaderReachOk();
    void chamferedAfterOpeningAndScreenshots();
    void newMessageRepaintsCleanly();

  private:
    // Shared with the pop-up and mutated directly by tests (gauge_mode, gauge_ticks, full_run) to
    // set up or observe its state.
    std::unique_ptr<WaitPopupState> state;
    std::unique_ptr<FakeControls> controls;
    // Built from state and controls, so it must not outlive either of them.
    std::unique_ptr<FrmPress> popup;
    std::unique_ptr<QWidget> mainWin;
};

// A fresh state, host and pop-up per test keep one test's ticks, tags or flags from leaking into
// the next; the main window starts active so hand-backs can be observed.
void TestFrmPress::init() {
    state = std::make_unique<WaitPopupState>();
    controls = std::make_unique<FakeControls>();
    popup = std::make_unique<FrmPress>(*state, controls.get());
    mainWin = window(FrmPress::mainCaption(QStringLiteral("Bay 3")));
    mainWin->activateWindow();
}

// Reverse order of creation: the pop-up goes first, because it was given the state and the host.
void TestFrmPress::cleanup() {
    popup.reset();
    mainWin.reset();
    controls.reset();
    state.reset();
}

// The main interval spreads whole seconds over 150 gauge ticks and truncates. For example, 60 s
// becomes 60000/150 = 400 ms, and 7 s becomes 46.67, stored as 46. The record interval takes a
// fractional delay and rounds to nearest, so 7.5 s becomes 50 and 4.7 s becomes 31.33, stored as
// 31.
void TestFrmPress::countdownIntervals_data() {
    QTest::addColumn<int>("delay");
    QTest::addColumn<int>("mainMs");
    QTest::addColumn<double>("record");
    QTest::addColumn<int>("recordMs");
    QTest::newRow("60 s / 300 s") << 60 << 400 << 300.0 << 2000;
    QTest::newRow("15 s") << 15 << 100 << 15.0 << 100;
    // 100000/150 = 666.67: truncated to 666 on the main path, rounded to 667 on the record path.
    QTest::newRow("100 s: floor vs nearest") << 100 << 666 << 100.0 << 667;
    QTest::newRow("300 s / 30 s") << 300 << 2000 << 30.0 << 200;
    QTest::newRow("7 s / 7.5 s") << 7 << 46 << 7.5 << 50;
    QTest::newRow("1 s / 4.7 s") << 1 << 6 << 4.7 << 31;
    // A zero delay must give a zero interval on both paths rather than failing.
    QTest::newRow("no delay") << 0 << 0 << 0.0 << 0;
}

void TestFrmPress::countdownIntervals() {
    QFETCH(int, delay);
    QFETCH(int, mainMs);
    QFETCH(double, record);
    QFETCH(int, recordMs);
    QCOMPARE(mainCountdownIntervalMs(delay), mainMs);
    QCOMPARE(recordCountdownIntervalMs(record), recordMs);
}

// The pop-up is created unloaded and hidden; showPopup loads it at its design state (message
// panel, 15 s text, OK disabled, Cancel hidden, no timers running) and centres it on the primary
// screen.
void TestFrmPress::opensOnMessagePanelAtDesign() {
    QVERIFY(!popup->isLoaded());
    QVERIFY(!popup->isVisible());
    popup->showPopup();
    QVERIFY(popup->isLoaded());
    QVERIFY(popup->isVisible());
    QVERIFY(popup->windowFlags() & Qt::WindowStaysOnTopHint);
    QCOMPARE(popup->size(), QSize(612, 95));
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    QCOMPARE(popup->geometry().center().x(), screen.center().x());
    // The horizontal centre must match exactly; the vertical one may differ by a pixel of
    // rounding.
    QVERIFY(qAbs(popup->geometry().center().y() - screen.center().y()) <= 1);

    QVERIFY(popup->messagePanelVisible());
    QVERIFY(!popup->countdownPanelVisible());
    QCOMPARE(popup->message(), QStringLiteral("Communication"));
    QCOMPARE(popup->countdownText(), QStringLiteral("Testing,Please wait 15s!"));
    QVERIFY(!popup->okEnabled());
    QVERIFY(!popup->cancelVisible());
    QVERIFY(!popup->autoCloseActive());
    QVERIFY(!popup->countdownActive());
    QCOMPARE(popup->findChild<QWidget*>("Picture1")->geometry(), QRect(0, 0, 606, 89));
    QCOMPARE(popup->findChild<QPushButton*>("Command1")->text(), QStringLiteral("OK"));
    QCOMPARE(popup->findChild<QPushButton*>("Command2")->text(), QStringLiteral("CANCEL"));
    // Max is 150 so that one countdown tick moves the needle by one unit, and the 151st tick lies
    // past the end.
    QCOMPARE(popup->gauge()->Max(), 150L);
    QCOMPARE(popup->gauge()->Value(), 0L);
    // Its stored form shows only the needle, pointing lower left at 0.
    const bkCProg* g = popup->gauge();
    QCOMPARE((QList<long>{g->XCenter(), g->YCenter(), g->Radius()}), (QList<long>{47, 45, 44}));
    QVERIFY(g->ShowNeedle() && !g->ShowArc() && !g->ShowBorder() && !g->ShowCircle() && !g->Gradient());
    QCOMPARE(g->OffsetAngle(), 228L);
    QCOMPARE(g->Span(), 270L);
    // With XCenter 47, the points (31, 59) and (63, 59) mirror each other: the needle at 0 is
    // black on the left, while the right one must show the same colour as the background corner,
    // so no arc or circle is drawn.
    QCOMPARE(g->surface().pixelColor(31, 59), QColor(Qt::black));
    QCOMPARE(g->surface().pixelColor(63, 59), g->surface().pixelColor(2, 2));
}

// Writing a message to an unloaded pop-up loads and shows it, unlike writing to one that is loaded
// but hidden (see hiddenPopupKeepsRunning).
void TestFrmPress::touchingAControlLoadsIt() {
    popup->setMessage(QStringLiteral("Static:,please wait!"));
    QVERIFY(popup->isLoaded());
    QVERIFY(popup->isVisible());
    QVERIFY(popup->messagePanelVisible());
    QCOMPARE(popup->message(), QStringLiteral("Static:,please wait!"));

    // Hiding a pop-up that is not loaded leaves it unloaded.
    FrmPress other(*state, controls.get());
    // Hiding must not load the pop-up as a side effect.
    other.hidePopup();
    QVERIFY(!other.isLoaded());
}

// With gauge_mode set before showing, the pop-up opens straight onto the countdown at 100 ms,
// which is mainCountdownIntervalMs(15) and matches the design's 15 s text.
void TestFrmPress::gaugeModeOpensOnCountdown() {
    state->gauge_mode = true;
    popup->showPopup();
    QVERIFY(popup->countdownPanelVisible());
    QVERIFY(popup->countdownActive());
    QCOMPARE(popup->countdownInterval(), 100);
}

void TestFrmPress::countdownShowsOneTo150AndEndsOn151() {
    popup->showPopup();
    state->gauge_ticks = 99; // a stale count from an earlier run
    // startCountdown must zero gauge_ticks and switch panels, whatever the count was before.
    popup->startCountdown(mainCountdownIntervalMs(60), QStringLiteral("Testing,please wait60s!"));
    QCOMPARE(state->gauge_ticks, qint16(0));
    QVERIFY(popup->countdownPanelVisible());
    QVERIFY(!popup->messagePanelVisible());
    QCOMPARE(popup->countdownInterval(), 400);
    QVERIFY(popup->countdownActive());
    QCOMPARE(popup->countdownText(), QStringLiteral("Testing,please wait60s!"));
    // Stops the real timer so that only the manual ticks below advance the gauge.
    popup->stopCountdown(); // drive the ticks by hand

    // Ticks 1 to 150 move the gauge value and the shared counter in step, and the pop-up must stay
    // open and must not give back the main window's buttons.
    for (int tick = 1; tick <= 150; ++tick) {
        popup->countdownTick();
        QCOMPARE(popup->gauge()->Value(), long(tick));
        QCOMPARE(state->gauge_ticks, qint16(tick));
    }
    QVERIFY(popup->isLoaded());
    QVERIFY(popup->countdownPanelVisible());
    QCOMPARE(controls->enabled, 0);

    // The tick past Max resets the counter, unloads the pop-up, and, with no tag, re-enables the
    // main controls exactly once and reactivates the main window.
    popup->countdownTick(); // the 151st
    QCOMPARE(state->gauge_ticks, qint16(0));
    QVERIFY(!popup->isLoaded());
    QVERIFY(!popup->isVisible());
    QCOMPARE(controls->enabled, 1);
    QCOMPARE(controls->disabled, 0);
    // Activation goes through the window system and is asynchronous, so the check is retried.
    QTRY_COMPARE(QApplication::activeWindow(), mainWin.get());
}

void TestFrmPress::countdownRunsOnItsTimer() {
    // A 1 ms interval lets the real timer run all 151 ticks; the 60 s timeout covers a slow event
    // loop, not the expected duration.
    popup->startCountdown(1, QStringLiteral("Testing,please wait1s!"));
    QTRY_VERIFY_WITH_TIMEOUT(!popup->isLoaded(), 60000); // 150 ticks, however slow
    QCOMPARE(controls->enabled, 1);
    QVERIFY(!popup->countdownActive());
}

// Each chart tag names a curve window, with the start caption to restore and the window caption to
// activate; an empty or unknown tag hands back to the main window.
void TestFrmPress::countdownHandsBackByTag_data() {
    QTest::addColumn<QString>("tag");
    QTest::addColumn<QString>("startCaption");
    QTest::addColumn<QString>("windowCaption");
    QTest::newRow("chart1") << "chart1"
                            << "wave record during starting"
                            << "Curve of record wave";
    // The trailing blank is part of the caption the pop-up looks for.
    QTest::newRow("chart2") << "chart2"
                            << "adjust of starting voltage"
                            << "Adjusted curve of voltage ";
    QTest::newRow("chart3") << "chart3"
                            << "adjust of starting frequency"
                            << "Adjusted curve of frequency";
    QTest::newRow("empty: main") << ""
                                 << ""
                                 << "";
    QTest::newRow("other: main") << "chart4"
                                 << ""
                                 << "";
}

void TestFrmPress::countdownHandsBackByTag() {
    QFETCH(QString, tag);
    QFETCH(QString, startCaption);
    QFETCH(QString, windowCaption);
    // Registered under the row's tag even in the main rows, so the else branch can prove that
    // those buttons stay untouched.
    FakeCurveWindow buttons;
    controls->open[tag] = &buttons;
    // The regulation window's caption ends in a blank: a window whose caption
    // merely begins with it must not be the one activated.
    auto decoy = window(QStringLiteral("Adjusted curve of voltage and more"));
    auto curveWin = windowCaption.isEmpty() ? nullptr : window(windowCaption);
    mainWin->activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), mainWin.get());

    state->gauge_ticks = 0;
    popup->setTag(tag);
    popup->startCountdown(667, QStringLiteral("Testing,please wait 100s!"));
    popup->stopCountdown();
    // 151 ticks: 150 fill the gauge and the last one ends the countdown and runs the hand-back.
    for (int i = 0; i < 151; ++i)
        popup->countdownTick();

    QVERIFY(!popup->isLoaded());
    // The tag is cleared on close, so a later run does not hand back to the same curve window
    // again.
    QCOMPARE(popup->tag(), QString());
    // A curve-window hand-back restores that window's caption and Data and Exit buttons, activates
    // it, and must not re-enable the main controls.
    if (curveWin) {
        QCOMPARE(buttons.startCaption, startCaption);
        QVERIFY(buttons.dataEnabled);
        QVERIFY(buttons.exitEnabled);
        QCOMPARE(controls->enabled, 0);
        QTRY_COMPARE(QApplication::activeWindow(), curveWin.get());
    } else {
        QCOMPARE(buttons.startCaption, QString());
        QVERIFY(!buttons.dataEnabled);
        QCOMPARE(controls->enabled, 1);
        QTRY_COMPARE(QApplication::activeWindow(), mainWin.get());
    }
}

// No chart2 entry is registered, so curveWindow returns null; the countdown must still end, and
// the main controls must not be enabled in its place.
void TestFrmPress::countdownSkipsClosedCurveWindow() {
    // "Exit" hid the pop-up and closed the curve window while the countdown ran.
    popup->setTag(QStringLiteral("chart2"));
    popup->startCountdown(667, QStringLiteral("Testing,please wait 100s!"));
    popup->stopCountdown();
    // Hiding keeps the pop-up loaded, so the ticks that follow still run the countdown to its end.
    popup->hidePopup();
    for (int i = 0; i < 151; ++i)
        popup->countdownTick();
    QVERIFY(!popup->isLoaded());
    QCOMPARE(controls->enabled, 0); // the main window's controls stay as they are
    QCOMPARE(popup->tag(), QString());

    // Without any host at all the pop-up just closes too.
    FrmPress lone(*state, nullptr);
    lone.setTag(QStringLiteral("chart1"));
    lone.startCountdown(300, QStringLiteral("x"));
    lone.stopCountdown();
    for (int i = 0; i < 151; ++i)
        lone.countdownTick();
    QVERIFY(!lone.isLoaded());
    lone.startAutoClose();
    lone.autoCloseTick();
    QVERIFY(!lone.isLoaded());
}

void TestFrmPress::autoCloseActivatesByTag_data() {
    QTest::addColumn<QString>("tag");
    QTest::addColumn<QString>("windowCaption");
    QTest::newRow("chart1") << "chart1"
                            << "Curve of record wave";
    QTest::newRow("chart2") << "chart2"
                            << "Adjusted curve of voltage ";
    QTest::newRow("chart3") << "chart3"
                            << "Adjusted curve of frequency";
    // The last two rows have identical data; the test body tells them apart by data tag, renaming
    // the main window in the prefix row.
    QTest::newRow("main") << ""
                          << "";
    // Activation falls back to a caption that begins with the text.
    QTest::newRow("main by prefix") << ""
                                    << "";
}

// Another window is made active first, so that any activation by the pop-up shows up as a change.
void TestFrmPress::autoCloseActivatesByTag() {
    QFETCH(QString, tag);
    QFETCH(QString, windowCaption);
    FakeCurveWindow buttons;
    controls->open[tag] = &buttons;
    auto curveWin = windowCaption.isEmpty() ? nullptr : window(windowCaption);
    // Appending a suffix makes the exact main caption absent, so only a match on the caption's
    // beginning can find the main window.
    if (QTest::currentDataTag() == QByteArray("main by prefix"))
        mainWin->setWindowTitle(FrmPress::mainCaption(QStringLiteral("Bay 3")) +
                                QStringLiteral(" - record 12"));
    QWidget* expected = curveWin ? curveWin.get() : mainWin.get();
    auto elsewhere = window(QStringLiteral("elsewhere"));
    elsewhere->activateWindow();
    QTRY_COMPARE(QApplication::activeWindow(), elsewhere.get());

    popup->setTag(tag);
    popup->setMessage(QStringLiteral("Stop:,Success!"));
    popup->enableOk(true);
    popup->startAutoClose();
    QVERIFY(popup->autoCloseActive());
    // A single auto-close tick closes the pop-up and activates the window for the tag.
    popup->autoCloseTick();

    QVERIFY(!popup->isLoaded());
    QVERIFY(!popup->autoCloseActive());
    QTRY_COMPARE(QApplication::activeWindow(), expected);
    // No buttons come back on an auto-close: the sender does that.
    QCOMPARE(controls->enabled, 0);
    QCOMPARE(buttons.startCaption, QString());
    QVERIFY(!buttons.dataEnabled);
}

// Both timers run for real. A 400 ms countdown would need 60 s to finish, so closing at about one
// second shows the auto-close ended it. The 950 ms bound leaves slack for timer granularity.
void TestFrmPress::autoCloseAfterOneSecondEndsCountdown() {
    // A countdown runs on while another exchange reports; that outcome's
    // auto-close ends the pop-up and the countdown with it.
    popup->startCountdown(400, QStringLiteral("Testing,please wait60s!"));
    popup->setMessage(QStringLiteral("Return static:,Success!"));
    popup->enableOk(true);
    QElapsedTimer clock;
    clock.start();
    popup->startAutoClose();
    QTRY_VERIFY_WITH_TIMEOUT(!popup->isLoaded(), 60000);
    QVERIFY(clock.elapsed() >= 950);
    QVERIFY(!popup->countdownActive());
    QCOMPARE(controls->enabled, 0);
}

// OK is disabled at design, so a click is ignored; once enabled, a click closes the pop-up and
// cancels a pending auto-close without re-enabling the main controls.
void TestFrmPress::okClosesOnlyWhenEnabled() {
    popup->showPopup();
    auto* ok = popup->findChild<QPushButton*>("Command1");
    QTest::mouseClick(ok, Qt::LeftButton);
    QVERIFY(popup->isLoaded()); // disabled until an outcome is shown

    popup->enableOk(true);
    popup->startAutoClose();
    QTest::mouseClick(ok, Qt::LeftButton);
    QVERIFY(!popup->isLoaded());
    QVERIFY(!popup->autoCloseActive());
    QCOMPARE(controls->enabled, 0);
}

// Cancel sits exactly where OK does; clicking it clears full_run and switches the message to the
// deleting text, but the pop-up stays open.
void TestFrmPress::cancelStopsFullRun() {
    state->full_run = true;
    popup->showPopup();
    popup->setCancelVisible(true);
    auto* cancel = popup->findChild<QPushButton*>("Command2");
    QVERIFY(cancel->isVisible());
    QCOMPARE(cancel->geometry(), popup->findChild<QPushButton*>("Command1")->geometry());
    QTest::mouseClick(cancel, Qt::LeftButton);
    QVERIFY(!state->full_run);
    QCOMPARE(popup->message(), QStringLiteral("Deleting,please wait!"));
    QVERIFY(popup->isLoaded());
    QVERIFY(popup->isVisible());
}

// Hiding a loaded pop-up keeps its state and its auto-close timer; a later message updates the
// text without showing the pop-up, and showPopup then reveals that latest text.
void TestFrmPress::hiddenPopupKeepsRunning() {
    popup->setMessage(QStringLiteral("Harmonic:,please wait!"));
    popup->startAutoClose();
    popup->hidePopup();
    QVERIFY(popup->isLoaded());
    QVERIFY(!popup->isVisible());
    QVERIFY(popup->autoCloseActive());
    popup->setMessage(QStringLiteral("Harmonic:,Failed!")); // writing alone does not show it
    QVERIFY(!popup->isVisible());
    popup->showPopup();
    QVERIFY(popup->isVisible());
    QCOMPARE(popup->message(), QStringLiteral("Harmonic:,Failed!"));
    QVERIFY(popup->autoCloseActive());
}

// Changes every piece of state (tag, caption, message, buttons, countdown and gauge), then
// unloads; the next show must start from the design values, with the interval back at 100.
void TestFrmPress::unloadRestoresDesign() {
    popup->setTag(QStringLiteral("chart3"));
    popup->setCaption(QStringLiteral("Treat with data"));
    popup->setMessage(QStringLiteral("x"));
    popup->enableOk(true);
    popup->setCancelVisible(true);
    popup->startCountdown(100, QStringLiteral("y"));
    popup->countdownTick();
    popup->unload();
    QVERIFY(!popup->countdownActive());

    popup->showPopup();
    QCOMPARE(popup->tag(), QString());
    QCOMPARE(popup->windowTitle(), QString());
    QCOMPARE(popup->message(), QStringLiteral("Communication"));
    QCOMPARE(popup->countdownText(), QStringLiteral("Testing,Please wait 15s!"));
    QVERIFY(!popup->okEnabled());
    QVERIFY(!popup->cancelVisible());
    QVERIFY(popup->messagePanelVisible());
    QCOMPARE(popup->gauge()->Value(), 0L);
    QCOMPARE(popup->countdownInterval(), 100);
}

// The window reads as "countdown"; Picture containers must carry no name, and every other child
// needs a name that differs from its object name.
void TestFrmPress::everyControlIsNamed() {
    popup->showPopup();
    // What it shows is named by what it is; the two panels only hold it and are read by their role.
    QCOMPARE(QAccessible::queryAccessibleInterface(popup.get())->text(QAccessible::Name),
             QStringLiteral("countdown"));
    for (QWidget* w : popup->findChildren<QWidget*>()) {
        const QString name = QAccessible::queryAccessibleInterface(w)->text(QAccessible::Name);
        if (w->objectName().startsWith(QLatin1String("Picture")))
            QVERIFY2(name.isEmpty(), qPrintable(w->objectName()));
        else
            QVERIFY2(!name.isEmpty() && name != w->objectName(), qPrintable(w->objectName()));
    }
    QCOMPARE(popup->gauge()->accessibleName(), QStringLiteral("remaining time"));
    popup->setMessage(QStringLiteral("Wave motion:,Success!"));
    auto* label2 = popup->findChild<QLabel*>("Label2");
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(label2);
    QVERIFY(iface);
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Wave motion:,Success!"));
    // Label1's accessible name follows the countdown text, just as Label2's follows the message.
    popup->startCountdown(400, QStringLiteral("Testing,please wait60s!"));
    QCOMPARE(popup->findChild<QLabel*>("Label1")->accessibleName(),
             QStringLiteral("Testing,please wait60s!"));
}

// With OK given, Tab reaches it and the bus presses it; the pop-up reads as its caption.
void TestFrmPress::keyboardAndScreenReaderReachOk() {
    popup->showPopup();
    popup->setMessage(QStringLiteral("Wave motion:,Success!"));
    popup->enableOk(true);
    QVERIFY(QTest::qWaitForWindowExposed(popup.get()));
    // Its panels and gauge are named for the pop-up's own naming rule, by their design names.
    const QStringList faults =
        testing_support::keyboardFaults(popup.get(), {"Picture1", "Picture2", "bkCProg1"});
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
    // The window's accessible name must not fall back to its design name.
    QVERIFY(QAccessible::queryAccessibleInterface(popup.get())->text(QAccessible::Name) != "frm_press");
}

void TestFrmPress::chamferedAfterOpeningAndScreenshots() {
    popup->setMessage(QStringLiteral("Sudden increase load:,Success!"));
    popup->enableOk(true);
    const QRegion chamfered(chamferPolygon(612, 612, 95), Qt::OddEvenFill);
    // The mask is retried because it only becomes the chamfered shape once the opening effect has
    // finished.
    QTRY_COMPARE(popup->mask(), chamfered); // once the opening effect is over
    // The screenshots are written for inspection; only a failed save fails the test.
    QVERIFY(popup->grab().save(QStringLiteral("/tmp/press_message.png")));

    popup->startCountdown(400, QStringLiteral("Testing,please wait60s!"));
    popup->stopCountdown();
    // 60 of 150 ticks leave the needle partway round for the countdown screenshot.
    for (int i = 0; i < 60; ++i)
        popup->countdownTick();
    QVERIFY(popup->grab().save(QStringLiteral("/tmp/press_countdown.png")));
}

// Counts the paints of a widget: a grab waits for the repaint a change asked for.
struct PaintCount : QObject {
    int paints = 0;
    // Returning false lets every paint through; the filter only counts.
    bool eventFilter(QObject*, QEvent* e) override {
        if (e->type() == QEvent::Paint) ++paints;
        return false;
    }
};

// What the screen shows of the message panel: the window's pixels as they were
// flushed, not a fresh rendering, so stale pieces of an old text show up.
static QImage onScreen(QWidget* panel) {
    QWidget* top = panel->window();
    // The panel's origin is mapped into top-level coordinates, so the grab covers exactly the
    // panel's rectangle within its window.
    const QRect r(panel->mapTo(top, QPoint(0, 0)), panel->size());
    const QPixmap shot = top->screen()->grabWindow(top->winId(), r.x(), r.y(), r.width(), r.height());
    return shot.toImage().convertToFormat(QImage::Format_RGB32);
}

// Shows a long message, then a short one. The short one's on-screen pixels must equal a pop-up
// that only ever showed the short text, so any leftover piece of the longer text fails the check.
void TestFrmPress::newMessageRepaintsCleanly() {
    popup->setMessage(QStringLiteral("return static:,Testing,please wait!"));
    const QRegion chamfered(chamferPolygon(612, 612, 95), Qt::OddEvenFill);
    QTRY_COMPARE(popup->mask(), chamfered);
    auto* label = popup->findChild<QLabel*>(QStringLiteral("Label2"));
    QVERIFY(label);
    PaintCount count;
    label->installEventFilter(&count);
    // The first grab is taken only after the label has painted at least once.
    QTRY_VERIFY(count.paints > 0);
    const QImage first = onScreen(label);
    const int before = count.paints;
    popup->setMessage(QStringLiteral("OK"));
    // The grab waits for the repaint that the new message requested; grabbing earlier would read
    // the old pixels.
    QTRY_VERIFY(count.paints > before);
    const QImage second = onScreen(label);
    QVERIFY(second != first);

    // The same short text on a pop-up that never showed another one.
    FrmPress fresh(*state, controls.get());
    fresh.setMessage(QStringLiteral("OK"));
    QTRY_COMPARE(fresh.mask(), chamfered);
    auto* freshLabel = fresh.findChild<QLabel*>(QStringLiteral("Label2"));
    PaintCount freshCount;
    freshLabel->installEventFilter(&freshCount);
    // The filter was installed after the label may already have painted, so an update forces a
    // counted paint before the grab.
    freshLabel->update();
    QTRY_VERIFY(freshCount.paints > 0);
    const QImage clean = onScreen(freshLabel);
    // The two images are saved only on mismatch, so the difference can be inspected.
    if (second != clean) {
        second.save(QStringLiteral("/tmp/press_repaint_after.png"));
        clean.save(QStringLiteral("/tmp/press_repaint_clean.png"));
    }
    QCOMPARE(second, clean);
    fresh.unload();
}

// Creates the QApplication that the widgets, screens and accessibility queries need, then runs the
// slots.
QTEST_MAIN(TestFrmPress)
#include "gui_frm_press.moc"
