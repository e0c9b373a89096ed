#pragma once
// The main window: start panel, working panel (test panel, record panels, static
// panel, curve book, strip-chart container, print book, data store), menus, tool
// bar and status bar. It owns the controls every other window reads and writes;
// the module-wide values live in the StationState it is given.
//
// Controls are public members named as the design names them, so readers and
// other windows reach them directly: frm.Text2[CheckerBox]->text(),
// frm.book(StaticBook).setSheet(1). The layout is in frm_main_layout.cpp, the menus
// and rights in frm_main_menus.cpp, the handlers in frm_main.cpp.
// What belongs to the other windows (login, records, reports, curve windows) comes in
// through FrmMainHooks, which the program fills whole.
#include "station/controls/xpcmdbutton.h"
#include "station/link/link_exchange.h"
#include "station/link/link_senders.h"
#include "station/main/frm_main_ids.h"
#include "station/main/frm_press.h"
#include "station/main/station_state.h"
#include "station/main/wait_popup_host.h"

#include "platform/charts/chart.h"
#include "platform/charts/graph_control.h"
#include "platform/runtime/timer.h"
#include "platform/workbook/workbook_view.h"

#include <QMainWindow>
#include <QPointer>

#include <array>
#include <functional>
#include <map>
#include <memory>

class QAction;
class QCheckBox;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QSlider;
class QStatusBar;
class QToolButton;
class QTimer;
class QKeyEvent;

namespace platform {
class ByteTransport;
class FormBuilder;
} // namespace platform

namespace station {

class frm_main;
class xp_canvas;

// What the main window calls in the windows and subsystems outside it. The program
// fills every hook (stationHooks and the controllers that attach to the window). An
// empty hook of a window or an operation is a programming error, logged as such, and
// the click does nothing; the panel hooks that say so fall back to the main window's
// own handling, which tests of the window alone use.
struct FrmMainHooks {
    // Phase box click (also run by the load step): sets phase3 and loads the blank
    // static table. Empty: the main window's own minimal handler.
    std::function<void(frm_main&)> phaseClick;
    // Menu "Login": shows the login window modally and applies its outcome.
    std::function<void(frm_main&)> login;
    // Record operations New, Save, Edit, Search, DEL, Cancel (Data menu, tool buttons 0-5).
    std::function<void(frm_main&)> recordNew, recordSave, recordEdit, recordSearch, recordDelete,
        recordCancel;
    // Record panel buttons CurtButton1 0 "Return", 1 "OK", 2 "other".
    std::function<void(frm_main&, int)> recordPanelButton;
    // Database menu: user window (not modal), compress, repair.
    std::function<void(frm_main&)> userWindow, compress, repair;
    // The test console: click of xpcmdbutton1 with its index.
    std::function<void(frm_main&, int)> testButton;
    // Print curve menu entries ("iaddv", "ijv", ... "ixbu", "ixbi") and tool button 6 ("prnqx").
    std::function<void(frm_main&, const QString& entry)> printCurve;
    // Cycle controls of the static panel: Check1, Check2(9), CurtButton3 "Stop".
    std::function<void(frm_main&)> cycleClick, curveBoxClick, stopClick;
    // Strip chart container resized (laying out Pego1, Slider1, Check2 0-8).
    std::function<void(frm_main&)> containerResize;
    // The other windows, shown from menus and buttons. The bool says modal.
    std::map<FrmWindow, std::function<void(frm_main&, bool modal)>> windows;
    // Unloads the parameter window frm_qt (unload step).
    std::function<void()> unloadParameterWindow;
    // The open curve window for a pop-up tag "chart1".."chart3"; null when closed.
    std::function<CurveWindowButtons*(const QString& tag)> curveWindow;
};

class frm_main : public QMainWindow, public TestControls, public TestReporter {
    Q_OBJECT
  public:
    // transport: the serial device of MSComm1 (tests pass a pty or a fake); none = the real port.
    frm_main(StationState& state, FrmMainHooks hooks = {},
             std::unique_ptr<platform::ByteTransport> transport = {}, QWidget* parent = nullptr);
    ~frm_main() override;

    StationState& state() { return state_; }
    FrmMainHooks& hooks() { return hooks_; }

    // Load step: database, settings from sys, workbooks, charts, graph. Shows the
    // failure's description and stops at the failing step.
    void Form_Load();
    // Unload step: writes sys back, releases search_rs, closes main_db, unloads
    // frm_qt and the pop-up. Never refuses: cancel is always 0.
    void Form_QueryUnload(int& cancel, int unloadMode);
    bool loadCompleted() const { return loadCompleted_; }

    // ---- operations other windows call ----
    void en_btn() override;
    void dis_btn() override;
    QString report_title() const override { return state_.report_title; }
    CurveWindowButtons* curveWindow(const QString& tag) override;
    void menu_zdy();
    void chart_init();
    // Combo5 and Combo6 click handlers (run also when the list index is set in code).
    void Combo5_Click();
    void Combo6_Click();
    // Main caption for a title: "test system of alternator[title]".
    static QString captionFor(const QString& title);

    // The four workbooks, by MainBook: curve book, print book, data store, static book.
    platform::Workbook& book(int index) { return *F1Book1[index]->book(); }
    Exchange& exchange() { return *exchange_; }
    LinkSettings linkSettings() const; // Combo1 address, Combo2 port, Combo3 baud
    FrmPress& popup() { return *frm_press_; }

    // Status bar panels 1..6 (StatusPanel).
    QString panelText(int panel) const;
    void setPanelText(int panel, const QString& text);
    // Hex view of rx_buf: "AA 1 A B5 " + 8 blanks + "4", or "No accept data!".
    static QString hexViewText(const std::optional<QByteArray>& rx);
    void StatusBar2_PanelClick(int panel);

    // Rights: switch a governed member ("mnudata", "CurtButton2[0]", ...) by name.
    // Returns false for an unknown name.
    bool setMemberState(const QString& member, bool visibleProperty, bool value);
    // The member's current state (enabled or visible); false for an unknown name.
    bool memberState(const QString& member, bool visibleProperty) const;
    // Every rights-governed menu and tool button locked (before any login).
    void lockRights();

    // ---- TestReporter: what the senders report into panel 5 and the pop-up ----
    void setStatusText(const QString& text) override;
    void setPopupMessage(const QString& text) override;
    void enablePopupOk() override;
    void startPopupAutoClose() override;
    void showCountdown(int intervalMs, const QString& text) override;
    void startCountdown() override;
    void enableReturnStatic() override;
    void hidePopup() override;
    void setPopupTag(const QString& tag) override;
    void showError(const QString& description) override;

    // frm_main.test: one command through the main exchange, reported here.
    void test(const QString& title, int cmd, int delay);

    // ---- menu handlers ----
    void a3_Click();
    void a4_Click();
    void iqxdw_Click();
    void bt_Click();
    void mnuhelp_Click();
    void mnuabout_Click();
    void mnuexit_Click();
    void reportKind_Click(int kind);
    void izdy_Click(int index);
    void CurtButton2_Click(int index);
    // Logs the programming error of an empty hook; what names its window or operation.
    static void hookMissing(const QString& what);
    QString helpFile() const { return helpFile_; }
    // F1: the help file in the desktop's viewer, or a message naming the missing file.
    void openHelpFile();

    // ---- controls (names as designed) ----
    std::array<QWidget*, 5>
        Picture1{};           // 0 working, 1 start, 2 top bar, 3 logo (hidden), 4 picture holder (hidden)
    QLabel* Image1 = nullptr; // start panel background
    QWidget* ZPAniLabel24 = nullptr; // "test system of alternator 2.0       "
    QWidget* ZPAniLabel25 = nullptr; // "5172F1"
    xp_canvas* xp_canvas1 = nullptr; // left test panel, caption "parameter"
    std::array<xpcmdbutton*, 16> xpcmdbutton1{};
    std::array<QPushButton*, 3> CurtButton1{}; // 0 "Return", 1 "OK", 2 "other"
    std::array<QToolButton*, 9> CurtButton2{}; // tool bar 0-7, 8 "Other parameter..."
    QPushButton* CurtButton3 = nullptr;        // "Stop"
    QComboBox* Combo1 = nullptr;               // address
    QComboBox* Combo2 = nullptr;               // port
    QComboBox* Combo3 = nullptr;               // baud rate
    QComboBox* Combo4 = nullptr;               // search chooser (hidden)
    QComboBox* Combo5 = nullptr;               // curve chooser
    QComboBox* Combo6 = nullptr;               // phase
    QLineEdit* Text1 = nullptr;                // "Running:00h00m00s"
    std::array<QLineEdit*, RecordBoxCount> Text2{};
    QLineEdit* Text3 = nullptr;          // cycle period
    QLineEdit* Text4 = nullptr;          // "Delay    s"
    std::array<QGroupBox*, 2> Frame3{};  // record panels
    QGroupBox* Frame2 = nullptr;         // static panel
    QCheckBox* Check1 = nullptr;         // "cycle"
    std::array<QCheckBox*, 10> Check2{}; // 0-8 channels, 9 "curve"
    std::array<QLabel*, 21> Label2{};    // 0-16 record box labels, 20 the " CURVE:" banner
    std::array<platform::WorkbookView*, 4> F1Book1{};
    std::array<platform::Chart*, 2> VtChart1{}; // 0 transient curves (hidden), 1 harmonic bars
    std::array<QWidget*, 1> VirtualForm{};      // the container control (see hosted_container.h)
    platform::GraphControl* Pego1 = nullptr;
    std::array<QSlider*, 2> Slider1{};
    QStatusBar* StatusBar2 = nullptr;
    std::array<QLabel*, 6> StatusPanels{}; // panels 1..6 at index 0..5
    platform::Timer* Timer2 = nullptr;     // cyclic static measurement

    // Menus (a QMenu's own enabled/visible state is its menuAction()).
    QAction* mnulogin = nullptr;
    QMenu* mnudata = nullptr;
    QAction *inew = nullptr, *isave = nullptr, *iedit = nullptr, *iserch = nullptr, *idel = nullptr,
            *icancel = nullptr;
    QMenu* mnuprn = nullptr;
    QMenu* iqxsz = nullptr;
    QAction* iqxdw = nullptr;
    QMenu* iqxym = nullptr;
    QAction *a4 = nullptr, *a3 = nullptr;
    QMenu* iqx = nullptr;
    QAction *iaddv = nullptr, *ijv = nullptr, *iaddi = nullptr, *iji = nullptr, *iaddf = nullptr,
            *ijf = nullptr, *ixbu = nullptr, *ixbi = nullptr;
    QMenu* mnubg = nullptr;
    QAction *ixjbg = nullptr, *ichu = nullptr, *xn97 = nullptr, *xn90 = nullptr;
    QMenu* mnubb = nullptr;
    QAction *mnubbadd = nullptr, *mnubbgl = nullptr;
    QMenu* mnuzdy = nullptr;
    QList<QAction*> izdy; // entry 0 always exists
    QMenu* mnuzl = nullptr;
    QAction *mnulb = nullptr, *mnuzdv = nullptr, *mnuzdf = nullptr;
    QMenu* mnumdb = nullptr;
    QAction *mnuopt = nullptr, *mnuzip = nullptr, *mnurec = nullptr;
    QAction* mnukz = nullptr;
    QMenu* mnuhlp = nullptr;
    QAction *bt = nullptr, *mnuhelp = nullptr, *mnuabout = nullptr;
    QAction* mnuexit = nullptr;

    // Why the container library could not be used; empty when the real control stands.
    const QString& containerFailure() const { return containerFailure_; }

  protected:
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    // frm_main_layout.cpp
    void buildLayout();
    void layoutRecordPanel(platform::FormBuilder& form, int panel);
    void orderRecordTabs(platform::FormBuilder& form);
    void updatePortToolTip();
    void styleControls();
    void connectControls();
    void buildStatusBar();
    void loadDefaultBooks();
    // The working panel ends where the client area does, with the books inside it.
    void fitWorkingPanel();
    // The curve book is hidden while the strip chart's container lies over its middle.
    void coverCurveBook();
    // frm_main_menus.cpp
    void buildMenus();

    // Control handlers.
    void xpcmdbutton1_Click(int index);
    // A test started from the keyboard leaves the keyboard on its button once the
    // buttons are back, unless the operator has moved it meanwhile.
    void keepKeyboardOnTest();
    void CurtButton1_Click(int index);
    void Check1_Click();
    void Check2_Click(int index);
    void CurtButton3_Click();
    void VirtualForm_Resize();
    void F1Book1_MouseMove(int index, int xTwips, int yTwips);
    void printCurve_Click(const QString& entry);
    void setUpGraph();
    void runHook(const std::function<void(frm_main&)>& hook, const QString& window);
    // A close during a countdown asks first and, on Yes, stops the test; one
    // during an exchange, or while the pop-up shows its outcome, waits for it.
    // True when the close must not happen now.
    bool closeWaits();
    bool exchangeOnShow() const;
    // The countdown's "Stop"; the close follows once the instrument confirmed it.
    void stopTestThenClose();
    void closeWhenDone();
    void showWindow(FrmWindow window, bool modal);
    QAction* memberAction(const QString& member) const;
    QWidget* memberWidget(const QString& member) const;

    StationState& state_;
    QWidget* virtualFormInner_ = nullptr;
    QString containerFailure_;
    bool containerFailureShown_ = false;
    FrmMainHooks hooks_;
    std::unique_ptr<Exchange> exchange_;
    FrmPress* frm_press_ = nullptr;
    QTimer* clock_ = nullptr; // status panel 6
    QString helpFile_;
    int pendingCountdownMs_ = 0;
    QPointer<QWidget> keyboardTest_;  // the test button Space or Enter pressed
    QPointer<QWidget> focusWhileOff_; // where the keyboard went while that button was off
    bool inTestClick_ = false;
    std::map<QWidget*, int> designedHeights_; // what fitWorkingPanel shortens
    bool loadCompleted_ = false;
    bool unloaded_ = false;
    bool closeWaiting_ = false;
    QTimer* closeWait_ = nullptr;
};

} // namespace station
