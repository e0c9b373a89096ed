#pragma once
// The custom report window: opens the designed template of the chosen "define"
// entry, fills the record, static and transient items once, then acquires the
// instrument items on its own serial port (manual call, "Call 数据" over a range
// of rows, or the rounds test on a one-second tick), prints the report sheet and
// saves the workbook as an Excel file.
#include "platform/runtime/timer.h"
#include "platform/workbook/workbook.h"
#include "station/custom/custom_report_host.h"
#include "station/link/link_exchange.h"

#include <QDateTime>
#include <QDialog>

#include <array>
#include <functional>
#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;

namespace platform {
class ByteTransport;
class WorkbookView;
} // namespace platform

namespace station {

class xpcmdbutton;

// The window's own values: they outlive a closing and are found again at the
// next opening, which sets only those its steps name.
struct CustomReportValues {
    qint32 next_row = 0;
    qint16 cyc_on = 0;
    int rounds_ticks = 0;
    double col_print_factor = 0;
    float row_print_factor = 0;
    platform::PageSetup page_setup;
    platform::CellFormat cell_format;
    qint16 comm_state = 0;
    QString comm_label;
    int template_kind = 0;
};

class frm_bg1 : public QDialog {
    Q_OBJECT
  public:
    // transport: the port's device (tests); none = the real port of the number
    // the main window's port box gives.
    frm_bg1(CustomReportHost& host, CustomReportValues& kept, QWidget* parent = nullptr,
            std::unique_ptr<platform::ByteTransport> transport = {});
    ~frm_bg1() override;

    // The opening. False after a failure, whose message "报表已损坏,将Exit!" was
    // shown: the window is not to be shown then.
    bool Form_Load();

    // Acquisition: one pass asks for the blocks the template's entries need.
    void pass();
    void jt();
    void hj() {}
    void bd();
    void jt_result(const QString& status);
    void bd_result(const QString& status);

    // Handlers.
    void xpcmdbutton14_Click(); // "手动Call "
    void xpcmdbutton4_Click();  // "Call 数据"
    void xpcmdbutton5_Click();  // "循环检测" / "Stop"
    void Timer2_Timer();
    void prn(int index);       // 0 preview, any other value print
    void xpcmdbutton2_Click(); // "打印设置"
    void xpcmdbutton3_Click(); // "另存为EXCEL"

    platform::Workbook& book();
    Exchange& exchange() { return *exchange_; }
    CustomReportValues& values() { return kept_; }
    bool passRunning() const { return busy_; }

    // The time of day the fills and rows show (tests fix it).
    void setClock(std::function<QDateTime()> clock) { clock_ = std::move(clock); }
    // What preview and print do with the prepared report sheet (tests look at it there).
    void setPrintAction(std::function<void(platform::Workbook&, int index)> action) {
        print_ = std::move(action);
    }

    std::array<QLabel*, 2> Label1{};
    std::array<QGroupBox*, 2> Frame1{};
    std::array<QLineEdit*, 12> Text1{}; // elements 0, 4, 5, 10, 11
    QComboBox* Combo1 = nullptr;        // continuous position
    QComboBox* Combo2 = nullptr;        // rounds interval, seconds
    QCheckBox* Check1 = nullptr;        // "连续衔接"
    QGroupBox* Frame2 = nullptr;
    std::array<xpcmdbutton*, 2> xpcmdbutton1{};
    xpcmdbutton* xpcmdbutton2 = nullptr;
    xpcmdbutton* xpcmdbutton3 = nullptr;
    xpcmdbutton* xpcmdbutton4 = nullptr;
    xpcmdbutton* xpcmdbutton5 = nullptr;
    xpcmdbutton* xpcmdbutton6 = nullptr;
    xpcmdbutton* xpcmdbutton14 = nullptr;
    platform::WorkbookView* F1Book1 = nullptr;
    platform::Timer Timer2;

  public slots:
    void done(int result) override;

  protected:
    void closeEvent(QCloseEvent* event) override;

  private:
    void build();
    // The template just read: its layout, kind, range and panels.
    void openTemplate();
    void openBlank();
    void showPanels();
    // One exchange of jt or bd; returns its status text.
    QString exchangeBlock(quint8 address, quint8 command, int replyLength, const QString& label);
    struct PlacementInputs placementInputs();
    void setPrintControls(bool on);
    // The rounds timer's end of a stopped test: the timer off, the print controls back.
    void endRounds();
    // A rounds row to fill below the sheet's last row.
    bool roundsSheetFull() const;
    void showError(const QString& text);

    CustomReportHost& host_;
    CustomReportValues& kept_;
    std::unique_ptr<Exchange> exchange_;
    std::function<QDateTime()> clock_;
    std::function<void(platform::Workbook&, int)> print_;
    bool busy_ = false;
    bool closeAfterPass_ = false;
    QString row_failures_; // statuses of the failed calls of the running pass in its row
};

// Opens the window for the chosen entry and keeps it modal until it closes;
// returns at once when its opening failed.
void showCustomReport(CustomReportHost& host, CustomReportValues& kept, QWidget* parent);

} // namespace station
