#pragma once
// The fixed report window: built anew at every opening, it loads the template of the
// report kind and phase at its first activation, fills the performance reports and the
// record's header cells, and places the station logo. It talks to the instrument on a
// port of its own: the rounds test (a static block per interval, one table row each,
// autosave and page prints) and the factory record call. Its button bar prints,
// previews, exports the report to Excel and saves it as the kind's template.
#include "platform/runtime/error_trap.h"
#include "platform/runtime/timer.h"
#include "platform/workbook/workbook.h"
#include "station/link/frames.h"
#include "station/link/link_exchange.h"

#include <QDialog>
#include <QString>

#include <array>
#include <functional>
#include <memory>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QCheckBox;

namespace platform {
class ByteTransport;
class WorkbookView;
} // namespace platform

namespace station {

class frm_main;
class xpcmdbutton;

class frm_bg : public QDialog {
    Q_OBJECT
  public:
    // transport: the device of the window's port (tests); none = the real port.
    explicit frm_bg(frm_main& main, QWidget* parent = nullptr,
                    std::unique_ptr<platform::ByteTransport> transport = {});
    ~frm_bg() override;

    // The template of a kind and phase: "qxn.vts" or "qxn1.vts" and so on; empty for an
    // unknown kind.
    static QString templateName(int kind, qint16 phase3);

    void Form_Load();
    void Form_Activate();
    void Form_Deactivate();

    float Cal_TiaoZhengLv(int quantity, int index);
    float bodonglv(float min, float max);

    platform::Workbook& book();
    int shownKind() const { return shown_kind_; }
    int logoId() const { return logo_id_; }

    // Sizes of the last rebuild, in twips.
    double windowWidthTwips() const { return win_w_; }
    double windowHeightTwips() const { return win_h_; }
    double bookWidthTwips() const { return book_w_; }
    double bookHeightTwips() const { return book_h_; }
    // The screen width that decides the scale; tests set a narrow one.
    void setScreenTwips(int width, int height) { screen_w_ = width, screen_h_ = height; }

    // ---- rounds test ----
    void xpcmdbutton5_Click(); // "Rounds Test" starts, "Stop" stops
    void Timer2_Timer();
    // Writes one row at cur_row ("Success", ",Timeout!" or ",Failed!") and advances.
    void bg_result(const QString& status);
    int curRow() const { return cur_row_; }
    int roundsTicks() const { return rounds_ticks_; }
    bool roundsOn() const { return rounds_on_; }
    // The seconds-since-midnight clock the autosave compares; tests step their own.
    void setClock(std::function<float()> secondsSinceMidnight) { clock_ = std::move(secondsSinceMidnight); }

    // ---- factory record call ----
    void xpcmdbutton4_Click(); // "Call Data"

    // ---- button bar ----
    void xpcmdbutton2_Click();          // "Print setup"
    void xpcmdbutton1_Click(int index); // 0 "Print preview", 1 "Print"
    void xpcmdbutton3_Click();          // "Save as(EXCEL)"
    void xpcmdbutton9_Click();          // "Save model"
    const platform::PageSetup& pageSetup() const { return page_setup_; }
    // Where printed pages go: the default printer and the workbook's own preview,
    // unless replaced (tests and unattended runs print to PDF files).
    struct PrintTarget {
        std::function<void(platform::Workbook&)> print;
        std::function<void(platform::Workbook&, QWidget* parent)> preview;
    };
    void setPrintTarget(PrintTarget target) { print_target_ = std::move(target); }

    Exchange& exchange() { return *exchange_; }
    // An exchange of this window waits for its reply.
    bool exchangeRunning() const { return busy_; }

    platform::WorkbookView* F1Book1 = nullptr;
    QFrame* Frame2 = nullptr;
    std::array<QFrame*, 2> Frame1{};
    QComboBox* Combo1 = nullptr; // factory row chooser
    QComboBox* Combo2 = nullptr; // rounds interval
    QCheckBox* Check1 = nullptr; // "Continue from NO."
    QLineEdit* Text1 = nullptr;  // start number
    QCheckBox* Check2 = nullptr; // "Auto print"
    QLineEdit* Text2 = nullptr;  // rows per page
    std::array<QLabel*, 4> Label4{};
    std::array<QLineEdit*, 4> Text3{};
    xpcmdbutton* xpcmdbutton2 = nullptr;
    std::array<xpcmdbutton*, 2> xpcmdbutton1{};
    xpcmdbutton* xpcmdbutton3 = nullptr;
    xpcmdbutton* xpcmdbutton9 = nullptr;
    xpcmdbutton* xpcmdbutton4 = nullptr;
    xpcmdbutton* xpcmdbutton5 = nullptr;
    xpcmdbutton* xpcmdbutton6 = nullptr;
    platform::Timer* Timer2 = nullptr;

  public slots:
    // Exit and the close box: a waiting exchange ends first (as a time-out) and the
    // window closes once its handler has returned.
    void reject() override;

  protected:
    bool event(QEvent* e) override;

  private:
    void build();
    void fitIntervalBox();
    void applyDisplaySettings();
    bool loadTemplate(const QString& name);
    void writeRoundsHeader();
    void writeFactoryHeader();
    void placeLogo();
    void applySize();
    void connectHandlers();
    // Exchange under way: the start button that would begin another is disabled.
    void updateExchangeButtons();
    // Port number and thresholds from the main window's boxes; opens and sets the line.
    void setPortNumber(int receiveThreshold);
    void openPort();
    // Request, send and wait; the exchange state afterwards.
    qint16 exchangeOnce(frames::Command command, const QString& title);
    void roundsAcquire();
    void autosave();
    void pageCheck();
    void autoPrint(const QString& area);
    void printKind(int index);
    void output(int index, platform::Workbook& paper);
    void showMessage(const QString& text);
    // The program's trap, its message shown as this window's own (see own_dialogs_): the
    // text textOf makes of the error's own.
    template <typename F, typename TextOf = std::identity>
    bool runShowingError(F&& step, TextOf&& textOf = {}) {
        return platform::runShowingError(
            step, [&](const std::exception& e) { showMessage(textOf(platform::errorText(e))); });
    }
    // The same for a step of the exchange, which an error also ends (see runClosingPortOnError).
    template <typename F> bool runShowingErrorClosingPort(F&& step) {
        return runClosingPortOnError(
            *exchange_, step, [this](const std::exception& e) { showMessage(platform::errorText(e)); });
    }
    LinkSettings mainLink() const;

    frm_main& main_;
    qint16 shown_kind_ = -1;
    qint16 shown_phase_ = 0;
    bool logo_found_ = false;
    QByteArray logo_svg_;
    int logo_id_ = 0;
    platform::PageSetup page_setup_;
    platform::CellFormat border_preset_a_;
    platform::CellFormat border_preset_b_;
    int cur_row_ = 12;
    int rounds_ticks_ = 0;
    bool rounds_on_ = false;
    float last_autosave_ = 0;
    std::function<float()> clock_;
    std::unique_ptr<Exchange> exchange_;
    bool busy_ = false;     // an exchange of this window waits
    bool printing_ = false; // a print of this window is laid out
    bool closing_ = false;  // closed while waiting: the handler ends, then the window
    PrintTarget print_target_;
    double win_w_ = 0, win_h_ = 0, book_w_ = 0, book_h_ = 0;
    int screen_w_ = 0, screen_h_ = 0;
    int own_dialogs_ = 0; // our own message boxes do not count as leaving the window
};

// Wires the report menu of the main window to the window.
void installReportWindow(struct FrmMainHooks& hooks);

} // namespace station
