#pragma once
// The station's module-wide values in one object. The program owns one for its
// whole run; each test makes its own, so nothing leaks from one test to the next.
// Windows reach it through the main window (frm_main::state()).
#include "platform/db/database.h"
#include "platform/db/recordset.h"
#include "station/link/link_buffers.h"
#include "station/main/harmonics.h"
#include "station/main/wait_popup_state.h"

#include <QString>
#include <QtGlobal>

namespace station {

// A rectangle of cells (columns and rows, fractions allowed) where a chart
// picture is placed on a workbook sheet.
struct CellRect {
    double x1 = 0.0;
    double y1 = 0.0;
    double x2 = 0.0;
    double y2 = 0.0;
    friend bool operator==(const CellRect&, const CellRect&) = default;
};

struct StationState {
    // Frame buffers shared by every window that talks to a device:
    // tx_buf, rx_buf, blk_buf, tx_single.
    LinkBuffers link;
    // fft_in, harm_u, harm_i, thd_u, thd_i and the transform tables.
    Harmonics harmonics;
    // gauge_ticks, gauge_mode, full_run.
    WaitPopupState popup;

    // The program folder (platform::programDir() at start; tests use a temporary one).
    QString program_dir;

    // Database and settings.
    platform::Database main_db;    // opened by the main window's load step, closed by its unload step
    platform::Recordset search_rs; // the fdj rows of the last search; released on unload
    QString report_title;          // station title (sys.title), changed by the Title menu

    // Report choice, written by the main window's menus and read by the report windows.
    int report_kind = 0;   // 0 rounds test, 1 performance 97, 2 factory record, 7 performance 90
    int custom_report = 0; // index of the chosen custom report entry

    // The current record.
    qint16 phase3 = -1;     // -1 three phase, 0 one phase
    float rated_u = 380.0f; // rated voltage, 380 until a record is entered
    float rated_f = 0.0f;   // rated frequency, 0 until a record is entered

    // The login.
    QString cur_user; // empty until somebody logs in
    quint8 user_rights = 0;
    bool cur_user_is_master = false; // cur_user is the master account

    // Readers and curve printing.
    float curve_coef = 1.0f;  // coefficient of the transient-curve reader
    float curve_scale = 1.0f; // scale factor of the last good transient reply
    bool has_logo = false;    // logo.wmf found in the program folder and loaded
    CellRect pic_rect{1.0, 0.0, 8.0, 12.0};
    int pic_map = 8;       // map mode of placed pictures
    QString pic_id;        // id of the last picture placed
    float pt_ratio = 0.0f; // PT ratio from the parameter call, kept for the run
    quint8 rec_base = 0;   // record model from the parameter call

    // Answer code of the last box of the program's own message window closed by a button.
    QString msg_result;
};

} // namespace station
