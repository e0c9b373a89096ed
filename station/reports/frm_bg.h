#pragma once
// The fixed report window: built anew at every opening, it loads the template of the
// report kind and phase at its first activation, fills the performance reports and the
// record's header cells, and places the station logo.
#include "platform/workbook/workbook.h"

#include <QDialog>
#include <QString>

#include <array>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QCheckBox;

namespace platform {
class WorkbookView;
}

namespace station {

class frm_main;
class xpcmdbutton;

class frm_bg : public QDialog {
    Q_OBJECT
  public:
    explicit frm_bg(frm_main& main, QWidget* parent = nullptr);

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

    platform::WorkbookView* F1Book1 = nullptr;
    QFrame* Frame2 = nullptr;
    std::array<QFrame*, 2> Frame1{};
    QComboBox* Combo1 = nullptr;
    QComboBox* Combo2 = nullptr;
    std::array<QLabel*, 4> Label4{};
    std::array<QLineEdit*, 4> Text3{};
    xpcmdbutton* xpcmdbutton6 = nullptr;

  protected:
    bool event(QEvent* e) override;

  private:
    void build();
    void applyDisplaySettings();
    bool loadTemplate(const QString& name);
    void writeRoundsHeader();
    void writeFactoryHeader();
    void placeLogo();
    void applySize();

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
    double win_w_ = 0, win_h_ = 0, book_w_ = 0, book_h_ = 0;
    int screen_w_ = 0, screen_h_ = 0;
    int own_dialogs_ = 0; // our own message boxes do not count as leaving the window
};

// Wires the report menu of the main window to the window.
void installReportWindow(struct FrmMainHooks& hooks);

} // namespace station
