#include "station/reports/frm_bg.h"

#include "platform/runtime/conversions.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/twips.h"
#include "platform/runtime/whole_file.h"
#include "platform/ui/dialog_service.h"
#include "platform/ui/form_builder.h"
#include "platform/ui/screen_place.h"
#include "platform/workbook/workbook_view.h"
#include "station/controls/xpcmdbutton.h"
#include "station/main/frm_main.h"
#include "station/main/logo.h"
#include "station/reports/performance_report.h"
#include "station/reports/report_rules.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QScreen>
#include <QTime>

#include <algorithm>

namespace station {

namespace {

constexpr int kTw = platform::kTwipsPerPixel;
int px(double twips) {
    return int(std::lround(twips / kTw));
}

// The report display settings of the workbook, applied at load and at every rebuild.
// None of them locks the cells: the operator adjusts the report before printing it or
// saving it as the kind's template.
constexpr int kDisplayNumberA = 96;
constexpr int kDisplayNumberB = 109;
constexpr int kDisplaySwitchA = 299;
constexpr int kDisplaySwitchB = 80;
constexpr int kDisplayNumberC = 6;

// The six border positions of a cell format, and the line styles of the print presets.
constexpr std::array<int, 6> kBorders{-2, -1, 0, 1, 2, 3};
constexpr int kThinLine = 1;
constexpr int kHairLine = 7;

using K = platform::ControlKind;
using platform::ControlEntry;
constexpr unsigned kHidden = platform::Hidden;

const QString kRounds = QStringLiteral("Frame1(0)");
const QString kFactory = QStringLiteral("Frame1(1)");
const QString kBar = QStringLiteral("Frame2");

// The window as a table. Positions in twips; the panels lie above the report.
const ControlEntry kForm[] = {
    {K::Custom, "F1Book1", "", {0, 600, 15135, 8895}, {}, 0, "report sheet"},
    {K::Label, "Label1(1)", "Test Report", {300, 60, 2500, 500}, {}, 0, "Test Report shadow"},
    {K::Label, "Label1(0)", "Test Report", {240, 60, 2500, 500}},
    {K::Custom, "xpcmdbutton6", "Exit", {9540, 120, 1000, 360}},

    {K::Custom, kBar, "", {1200, 9540, 9000, 450}},
    {K::Custom, "xpcmdbutton2", "Print setup", {120, 0, 1500, 400}, kBar},
    {K::Custom, "xpcmdbutton1(0)", "Print preview", {1740, 0, 1600, 400}, kBar},
    {K::Custom, "xpcmdbutton1(1)", "Print", {3480, 0, 1500, 400}, kBar},
    {K::Custom, "xpcmdbutton3", "Save as(EXCEL)", {5340, 0, 1900, 400}, kBar},
    {K::Custom, "xpcmdbutton9", "Save model", {7380, 0, 1500, 400}, kBar},

    // The rounds-test panel, left of "Exit": settings and the start button in the first
    // line, the footer boxes in the second.
    {K::Custom, kRounds, "", {2760, 0, 6780, 600}, {}, kHidden},
    {K::DropDownCombo,
     "Combo2",
     "",
     {0, 30, 640, 300},
     kRounds,
     0,
     "interval, s",
     {"30", "45", "60", "600", "1800"}},
    {K::Label, "Label2", "s", {660, 60, 130, 255}, kRounds},
    {K::CheckBox, "Check1", "Continue from NO.", {810, 30, 1870, 300}, kRounds},
    {K::Label, "Label3(0)", "Start NO.", {2690, 60, 800, 255}, kRounds, kHidden},
    {K::TextBox, "Text1", "1", {2690, 30, 400, 300}, kRounds, 0, "Start NO."},
    {K::CheckBox, "Check2", "Auto print", {3120, 30, 1130, 300}, kRounds},
    {K::Label, "Label3(1)", "rows/page:", {4270, 60, 860, 255}, kRounds},
    {K::TextBox, "Text2", "40", {5140, 30, 400, 300}, kRounds, 0, "rows/page:"},
    {K::Custom, "xpcmdbutton5", "Rounds Test", {5570, 10, 1180, 340}, kRounds},
    {K::Label, "Label4(0)", "water temperature 1:", {0, 405, 1440, 195}, kRounds, kHidden},
    {K::TextBox, "Text3(0)", "0", {1440, 390, 380, 210}, kRounds, kHidden, "water temperature 1:"},
    {K::Label, "Label4(1)", "water temperature 2:", {1880, 405, 1440, 195}, kRounds, kHidden},
    {K::TextBox, "Text3(1)", "0", {3320, 390, 380, 210}, kRounds, kHidden, "water temperature 2:"},
    {K::Label, "Label4(2)", "oil pressure 1:", {3760, 405, 1100, 195}, kRounds, kHidden},
    {K::TextBox, "Text3(2)", "0", {4860, 390, 380, 210}, kRounds, kHidden, "oil pressure 1:"},
    {K::Label, "Label4(3)", "oil pressure 2:", {5300, 405, 1100, 195}, kRounds, kHidden},
    {K::TextBox, "Text3(3)", "0", {6400, 390, 380, 210}, kRounds, kHidden, "oil pressure 2:"},

    // The factory-record panel.
    {K::Custom, kFactory, "", {5340, 0, 2300, 600}, {}, kHidden},
    {K::DropDownList,
     "Combo1",
     "",
     {0, 120, 700, 315},
     kFactory,
     0,
     "row",
     {"1", "2", "3", "4", "5", "6", "7", "8", "9", "10", "11", "12"}},
    {K::Custom, "xpcmdbutton4", "Call Data", {800, 80, 1400, 400}, kFactory},
};

QWidget* makeControl(const ControlEntry& entry, QWidget* parent) {
    if (entry.name == QLatin1String("F1Book1")) return new platform::WorkbookView(parent);
    if (entry.name.startsWith(QLatin1String("Frame"))) {
        auto* f = new QFrame(parent);
        f->setFrameShape(QFrame::NoFrame);
        return f;
    }
    auto* b = new xpcmdbutton(parent);
    b->setCaption(entry.caption);
    return b;
}

float secondsSinceMidnight() {
    return float(QTime::currentTime().msecsSinceStartOfDay()) / 1000.0f;
}

} // namespace

frm_bg::frm_bg(frm_main& main, QWidget* parent, std::unique_ptr<platform::ByteTransport> transport)
    : QDialog(parent), main_(main), clock_(secondsSinceMidnight),
      exchange_(std::make_unique<Exchange>(main.state().link, kRoundsReplyTimerMs, std::move(transport))) {
    build();
    connectHandlers();
    Form_Load();
}

frm_bg::~frm_bg() {
    Timer2->setEnabled(false);
    exchange_->abort();
}

QString frm_bg::templateName(int kind, qint16 phase3) {
    const bool three = phase3 == -1;
    switch (kind) {
    case RoundsTestReport:
        return three ? QStringLiteral("qxj.vts") : QStringLiteral("qxj1.vts");
    case Performance97Report:
        return three ? QStringLiteral("qxn.vts") : QStringLiteral("qxn1.vts");
    case FactoryRecordReport:
        return three ? QStringLiteral("qcc.vts") : QStringLiteral("qcc1.vts");
    case Performance90Report:
        return three ? QStringLiteral("x.vts") : QStringLiteral("x1.vts");
    }
    return {};
}

platform::Workbook& frm_bg::book() {
    return *F1Book1->book();
}

void frm_bg::build() {
    setObjectName(QStringLiteral("frm_bg"));
    setWindowTitle(QStringLiteral("Report"));
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowCloseButtonHint |
                   Qt::WindowTitleHint);
    setFixedSize(px(14610), px(10035));

    platform::FormBuilder form(this, makeControl);
    form.build(kForm);
    F1Book1 = form.get<platform::WorkbookView>("F1Book1");
    Frame2 = form.get<QFrame>(kBar);
    Frame1 = {form.get<QFrame>(kRounds), form.get<QFrame>(kFactory)};
    // Panels that only group controls are read by their role; a design name tells nothing.
    for (QFrame* panel : {Frame2, Frame1[0], Frame1[1]})
        panel->setAccessibleName(QString());
    Combo1 = form.get<QComboBox>("Combo1");
    Combo2 = form.get<QComboBox>("Combo2");
    Check1 = form.get<QCheckBox>("Check1");
    Check2 = form.get<QCheckBox>("Check2");
    Text1 = form.get<QLineEdit>("Text1");
    Text2 = form.get<QLineEdit>("Text2");
    form.fill(QStringLiteral("Label4"), Label4);
    form.fill(QStringLiteral("Text3"), Text3);
    xpcmdbutton2 = form.get<xpcmdbutton>("xpcmdbutton2");
    form.fill(QStringLiteral("xpcmdbutton1"), xpcmdbutton1);
    xpcmdbutton3 = form.get<xpcmdbutton>("xpcmdbutton3");
    xpcmdbutton9 = form.get<xpcmdbutton>("xpcmdbutton9");
    xpcmdbutton4 = form.get<xpcmdbutton>("xpcmdbutton4");
    xpcmdbutton5 = form.get<xpcmdbutton>("xpcmdbutton5");
    xpcmdbutton6 = form.get<xpcmdbutton>("xpcmdbutton6");

    // The heading: a white copy under a dark blue one, a shadow of 60 twips.
    QFont headingFont(QStringLiteral("Arial"), 18);
    headingFont.setBold(true);
    headingFont.setItalic(true);
    headingFont.setUnderline(true);
    const std::pair<const char*, const char*> headings[] = {{"Label1(1)", "color: white"},
                                                            {"Label1(0)", "color: rgb(0,0,192)"}};
    for (const auto& [name, colour] : headings) {
        auto* heading = form.get<QLabel>(QLatin1String(name));
        heading->setFont(headingFont);
        heading->setStyleSheet(QString::fromLatin1(colour));
        heading->setAttribute(Qt::WA_TranslucentBackground);
        heading->raise();
    }
    // The panel's texts are small, to fit its two lines above the report.
    QFont panel = font();
    panel.setPointSizeF(8);
    for (QWidget* child : Frame1[0]->findChildren<QWidget*>())
        child->setFont(panel);
    QFont small = font();
    small.setPointSizeF(7);
    for (int i = 0; i < 4; ++i) {
        Label4[i]->setFont(small);
        Text3[i]->setFont(small);
        Text3[i]->setTextMargins(0, 0, 0, 0);
        Text3[i]->setStyleSheet(QStringLiteral("padding: 0px;"));
    }

    Combo2->setCurrentIndex(0);
    fitIntervalBox();

    Timer2 = new platform::Timer(this);
    Timer2->setInterval(60000);
}

void frm_bg::fitIntervalBox() {
    // The box shows its longest entry ("1800") whole at the panel's font, and the
    // controls after it in its line move along. The line has no room to spare, so
    // the panel reaches further left, into the free space after the heading's
    // text, and stays clear of "Exit".
    const int grow = Combo2->sizeHint().width() - Combo2->width();
    if (grow <= 0) return;
    QFrame* panel = Frame1[0];
    int lineEnd = 0;
    for (QWidget* c : panel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (c->y() >= Combo2->y() + Combo2->height()) continue; // the second line
        if (c != Combo2 && c->x() > Combo2->x()) c->move(c->x() + grow, c->y());
        lineEnd = std::max(lineEnd, c->geometry().right() + (c == Combo2 ? grow : 0) + 1);
    }
    Combo2->resize(Combo2->width() + grow, Combo2->height());
    const int over = lineEnd - panel->width();
    if (over > 0) panel->setGeometry(panel->x() - over, panel->y(), panel->width() + over, panel->height());
}

void frm_bg::connectHandlers() {
    connect(xpcmdbutton6, &xpcmdbutton::Click, this, &frm_bg::reject);
    connect(xpcmdbutton5, &xpcmdbutton::Click, this, &frm_bg::xpcmdbutton5_Click);
    connect(xpcmdbutton4, &xpcmdbutton::Click, this, &frm_bg::xpcmdbutton4_Click);
    connect(xpcmdbutton2, &xpcmdbutton::Click, this, &frm_bg::xpcmdbutton2_Click);
    for (int i = 0; i < 2; ++i)
        connect(xpcmdbutton1[i], &xpcmdbutton::Click, this, [this, i] { xpcmdbutton1_Click(i); });
    connect(xpcmdbutton3, &xpcmdbutton::Click, this, &frm_bg::xpcmdbutton3_Click);
    connect(xpcmdbutton9, &xpcmdbutton::Click, this, &frm_bg::xpcmdbutton9_Click);
    // Queued: a tick's acquisition waits for its reply outside the timer's own handler,
    // where a timer is never delivered again, so the seconds of a wait still count.
    connect(Timer2, &platform::Timer::tick, this, &frm_bg::Timer2_Timer, Qt::QueuedConnection);
}

void frm_bg::applyDisplaySettings() {
    platform::Workbook& b = book();
    b.setSetting(kDisplayNumberA, 2);
    b.setSetting(kDisplayNumberB, 2);
    b.setSetting(kDisplaySwitchA, false);
    b.setSetting(kDisplaySwitchB, false);
    b.setSetting(kDisplayNumberC, 0);
}

void frm_bg::Form_Load() {
    runShowingError([&] {
        StationState& st = main_.state();
        st.link.tx_buf = QByteArray(4, '\0');
        logo_found_ = false;
        page_setup_ = book().newPageSetup();
        page_setup_.paper = platform::kPaperA4;
        page_setup_.page_flag = true;
        book().setPageSetup(page_setup_);
        setWindowTitle(QStringLiteral("Report[") + st.report_title + QStringLiteral("]"));
        // The window's own port, numbered and paced as the main window's boxes say; it
        // is opened only by the rounds test and the factory call.
        exchange_->MSComm1().setCommPort(platform::cint(main_.Combo2->currentText()));
        exchange_->MSComm1().setSettings(lineSettingsText(main_.Combo3->currentText()));
        st.link.tx_buf[1] = char(addressByte(main_.Combo1->currentText()));
        cur_row_ = 12;
        rounds_ticks_ = 0;
        const QString logo = QDir(st.program_dir).filePath(QStringLiteral("logo.wmf"));
        if (QFileInfo::exists(logo)) {
            if (auto svg = wmfToSvg(logo)) {
                logo_svg_ = *svg;
                logo_found_ = true;
            }
        }
        applyDisplaySettings();
        border_preset_a_ = book().newCellFormat();
        border_preset_b_ = book().newCellFormat();
        // The table lines a print adds where the report has none: thin black ones, and
        // hair lines for the performance reports. (Style 0 is no line, and white would
        // not show on paper.)
        for (int pos : kBorders) {
            border_preset_a_.setBorderFlag(pos, true);
            border_preset_a_.setBorderStyle(pos, kThinLine);
            border_preset_a_.setBorderColour(pos, QColor(0, 0, 0));
            border_preset_b_.setBorderFlag(pos, true);
            border_preset_b_.setBorderStyle(pos, kHairLine);
        }
        shown_kind_ = -1;
        shown_phase_ = 0;
    });
}

void frm_bg::applySize() {
    resize(px(win_w_), px(win_h_));
    setFixedSize(px(win_w_), px(win_h_));
    F1Book1->resize(px(book_w_), px(book_h_));
}

bool frm_bg::loadTemplate(const QString& name) {
    const QString path = QDir(main_.state().program_dir).filePath(name);
    // Read into a spare book first: a missing or damaged file leaves no half-built report.
    platform::Workbook spare;
    if (!runShowingError([&] { spare.readFile(path); },
                         [&](const QString& why) {
                             return QStringLiteral("The report template %1 cannot be read: %2")
                                 .arg(QDir::toNativeSeparators(path), platform::fileErrorReason(why, path));
                         }))
        return false;
    book().replaceData(spare.data());
    return true;
}

void frm_bg::writeRoundsHeader() {
    platform::Workbook& b = book();
    const auto box = [&](int n) { return main_.Text2[n]->text(); };
    b.setText(2, 6, main_.state().report_title);
    b.setText(2, 16, QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
    b.setText(4, 3, box(HumidityBox));
    b.setText(4, 6, box(TemperatureBox));
    b.setText(4, 9, box(PressureBox));
    b.setText(5, 3, box(TypeBox));
    b.setText(5, 6, box(NumberBox));
    b.setText(5, 15, box(PfBox));
    b.setText(5, 18, box(RatedFrequencyBox));
}

void frm_bg::writeFactoryHeader() {
    platform::Workbook& b = book();
    const auto box = [&](int n) { return main_.Text2[n]->text(); };
    b.setText(2, 1, main_.state().report_title);
    b.setText(3, 3, box(TypeBox));
    b.setText(4, 3, box(NumberBox));
    b.setText(6, 3, box(MotiveMotorBox));
    b.setText(7, 3, box(RegulatingMachineBox));
    b.setText(3, 10, box(TemperatureBox));
    b.setText(4, 10, box(HumidityBox));
    b.setText(3, 16, box(PressureBox));
    b.setText(4, 16, QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat));
    b.setText(6, 10, box(GeneratorBox));
    b.setText(7, 10, box(GeneratorBox));
    b.setText(6, 16, box(ExcitationWayBox));
    b.setText(7, 16, box(PfBox));
    b.setText(6, 19, box(TesterBox));
    b.setText(7, 19, box(CheckerBox));
}

void frm_bg::Form_Activate() {
    StationState& st = main_.state();
    if (shown_kind_ == st.report_kind && shown_phase_ == st.phase3) return;
    // The rebuild counts as done even when its template fails, so that closing the
    // message does not start it again.
    shown_kind_ = qint16(st.report_kind);
    shown_phase_ = st.phase3;
    runShowingError([&] {
        applyDisplaySettings();
        int sw = screen_w_, sh = screen_h_;
        QRect freeArea(0, 0, sw / kTw, sh / kTw);
        if (sw == 0) {
            const QRect g = (screen() ? screen() : QGuiApplication::primaryScreen())->geometry();
            sw = g.width() * kTw;
            sh = g.height() * kTw;
            freeArea = platform::freeScreenArea(this);
        }
        double sx = 1, sy = 1;
        // A screen too low for the window and its title bar would hide its button bar: it
        // gets the small size too.
        if (sw < 13000 || freeArea.height() < px(10575) + platform::kTitleBarAllowance) {
            sx = 12000.0 / 15360;
            sy = 9000.0 / 11520;
        }
        win_h_ = float(10575 * sy);
        win_w_ = float(15360 * sx);
        book_h_ = float(8895 * sy);
        book_w_ = float(15135 * sx);
        Frame1[0]->hide();
        Frame1[1]->hide();
        if (st.report_kind > 0) {
            for (int i = 0; i < 4; ++i) {
                Label4[i]->hide();
                Text3[i]->hide();
            }
        }
        const bool three = st.phase3 == -1;
        const QString name = templateName(st.report_kind, st.phase3);
        bool loaded = false;
        switch (st.report_kind) {
        case RoundsTestReport:
            win_w_ = float((three ? 14360 : 13160) * sx);
            book_w_ = float((three ? 14200 : 13000) * sx);
            if ((loaded = loadTemplate(name))) {
                Frame1[0]->show();
                for (int i = 0; i < 4; ++i) {
                    Label4[i]->show();
                    Text3[i]->show();
                }
                writeRoundsHeader();
                Combo2->setCurrentIndex(0);
            }
            break;
        case FactoryRecordReport:
            win_h_ = float(8000 * sy);
            book_h_ = float(6100 * sy);
            win_w_ = float((three ? 14350 : 11350) * sx);
            book_w_ = float((three ? 14135 : 11135) * sx);
            if ((loaded = loadTemplate(name))) {
                writeFactoryHeader();
                Combo1->setCurrentIndex(0);
                Frame1[1]->show();
            }
            break;
        case Performance97Report:
        case Performance90Report:
            if ((loaded = loadTemplate(name))) {
                ReportSources src;
                for (int n = 0; n < RecordBoxCount; ++n)
                    src.boxes[n] = main_.Text2[n]->text();
                src.report_title = st.report_title;
                src.static_book = &main_.book(StaticBook);
                src.curve_book = &main_.book(CurveBook);
                src.thd_u = st.harmonics.thd_u;
                src.rated_u = &st.rated_u;
                src.rated_f = &st.rated_f;
                src.phase3 = st.phase3;
                src.now = QDateTime::currentDateTime();
                if (st.report_kind == Performance97Report)
                    fill97(book(), src);
                else
                    fill90(book(), src);
            }
            break;
        }
        book().setSetting(kDisplaySwitchB, false);
        applySize();
        move(platform::screenPlace(freeArea, frameGeometry().size(), 3));
        Frame2->move(Frame2->x(), px(win_h_ - 1010 * sy));
        if (loaded) placeLogo();
    });
}

void frm_bg::placeLogo() {
    if (!logo_found_) return;
    logo_id_ = book().placeSvgPicture(1.0, 0.0, 4.0, 2.0, logo_svg_);
}

void frm_bg::Form_Deactivate() {
    if (own_dialogs_ > 0 || logo_id_ <= 0) return;
    // Only the logo this window placed goes; a picture of the template stays.
    runShowingError([&] {
        platform::Workbook& b = book();
        b.selectPicture(logo_id_);
        if (b.selectedPicture() == logo_id_) b.clearSelection(1);
        logo_id_ = 0;
    });
}

float frm_bg::Cal_TiaoZhengLv(int quantity, int index) {
    StationState& st = main_.state();
    ReportSources src;
    for (int n = 0; n < RecordBoxCount; ++n)
        src.boxes[n] = main_.Text2[n]->text();
    src.rated_u = &st.rated_u;
    src.rated_f = &st.rated_f;
    src.phase3 = st.phase3;
    return station::Cal_TiaoZhengLv(book(), quantity, index, src);
}

float frm_bg::bodonglv(float min, float max) {
    return station::bodonglv(min, max);
}

bool frm_bg::event(QEvent* e) {
    const bool handled = QDialog::event(e);
    if (e->type() == QEvent::WindowActivate)
        Form_Activate();
    else if (e->type() == QEvent::WindowDeactivate)
        Form_Deactivate();
    return handled;
}

void installReportWindow(FrmMainHooks& hooks) {
    hooks.windows[FrmWindow::frm_bg] = [](frm_main& frm, bool) {
        frm_bg window(frm, &frm);
        // Modal from the start: a window already shown would stay modeless under exec(),
        // and the main window's menus could change the kind or phase underneath it.
        window.setWindowModality(Qt::ApplicationModal);
        // Offscreen and on a busy display the first activation may come late: the
        // rebuild runs when the window is shown either way.
        window.show();
        window.Form_Activate();
        window.exec();
    };
}

} // namespace station
