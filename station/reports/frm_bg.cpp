#include "station/reports/frm_bg.h"

#include "platform/runtime/conversions.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/twips.h"
#include "platform/ui/dialog_service.h"
#include "platform/workbook/workbook_view.h"
#include "station/controls/xpcmdbutton.h"
#include "station/main/frm_main.h"
#include "station/main/logo.h"
#include "station/reports/performance_report.h"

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

namespace station {

namespace {

constexpr int kTw = platform::kTwipsPerPixel;
int px(double twips) {
    return int(std::lround(twips / kTw));
}

// The report display settings of the workbook, applied at load and at every rebuild.
constexpr int kDisplayNumberA = 96;
constexpr int kDisplayNumberB = 109;
constexpr int kDisplaySwitchA = 299;
constexpr int kDisplaySwitchB = platform::Workbook::kSettingEditing;
constexpr int kDisplayNumberC = 6;

// The six border positions of a cell format.
constexpr std::array<int, 6> kBorders{-2, -1, 0, 1, 2, 3};

// Runs a step so that no error of it ends the program: its description is shown.
template <typename F> bool guarded(int& ownDialogs, F&& step) {
    try {
        step();
        return true;
    } catch (const platform::RuntimeError& e) {
        ++ownDialogs;
        platform::dialogs().message(e.description());
        --ownDialogs;
    } catch (const std::exception& e) {
        ++ownDialogs;
        platform::dialogs().message(QString::fromLocal8Bit(e.what()));
        --ownDialogs;
    }
    return false;
}

xpcmdbutton* pictureButton(QWidget* parent, const QString& caption, int xTwips, int yTwips) {
    auto* b = new xpcmdbutton(parent);
    b->setCaption(caption);
    b->setGeometry(px(xTwips), px(yTwips), px(1500), px(400));
    return b;
}

} // namespace

frm_bg::frm_bg(frm_main& main, QWidget* parent) : QDialog(parent), main_(main) {
    build();
    Form_Load();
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

    F1Book1 = new platform::WorkbookView(this);
    F1Book1->setGeometry(0, px(600), px(15135), px(8895));

    Frame2 = new QFrame(this);
    Frame2->setFrameShape(QFrame::NoFrame);
    Frame2->setGeometry(px(1200), px(9540), px(9000), px(450));
    pictureButton(Frame2, QStringLiteral("Print setup"), 120, 0);
    pictureButton(Frame2, QStringLiteral("Print preview"), 1740, 0);
    pictureButton(Frame2, QStringLiteral("Print"), 3480, 0);
    pictureButton(Frame2, QStringLiteral("Save as(EXCEL)"), 5340, 0);
    pictureButton(Frame2, QStringLiteral("Save model"), 7380, 0);
    xpcmdbutton6 = pictureButton(this, QStringLiteral("Exit"), 9540, 120);
    connect(xpcmdbutton6, &xpcmdbutton::Click, this, &QDialog::reject);

    // The heading: a white copy under a dark blue one, a shadow of 60 twips.
    QFont headingFont(QStringLiteral("Arial"), 18);
    headingFont.setBold(true);
    headingFont.setItalic(true);
    headingFont.setUnderline(true);
    const std::pair<int, const char*> headings[] = {{300, "color: white"}, {240, "color: rgb(0,0,192)"}};
    for (const auto& [x, colour] : headings) {
        auto* heading = new QLabel(QStringLiteral("Test Report"), this);
        heading->setFont(headingFont);
        heading->setStyleSheet(QString::fromLatin1(colour));
        heading->setAttribute(Qt::WA_TranslucentBackground);
        heading->setGeometry(px(x), px(60), px(3600), px(500));
    }

    // The rounds-test panel; its test is another window's work.
    Frame1[0] = new QFrame(this);
    Frame1[0]->setGeometry(px(2760), 0, px(9800), px(560));
    Combo2 = new QComboBox(Frame1[0]);
    Combo2->addItems({QStringLiteral("30"), QStringLiteral("45"), QStringLiteral("60"), QStringLiteral("600"),
                      QStringLiteral("1800")});
    Combo2->setGeometry(px(60), px(120), px(800), px(315));
    (new QLabel(QStringLiteral("s"), Frame1[0]))->setGeometry(px(900), px(150), px(200), px(300));
    (new QCheckBox(QStringLiteral("Continue from NO."), Frame1[0]))
        ->setGeometry(px(1140), px(120), px(2000), px(315));
    auto* start = new QLineEdit(QStringLiteral("1"), Frame1[0]);
    start->setGeometry(px(3140), px(120), px(500), px(315));
    (new QCheckBox(QStringLiteral("Auto print"), Frame1[0]))
        ->setGeometry(px(3700), px(120), px(1300), px(315));
    pictureButton(Frame1[0], QStringLiteral("Rounds Test"), 5100, 80);
    static const char* const names[] = {
        "water temperature 1:", "water temperature 2:", "oil pressure 1:", "oil pressure 2:"};
    for (int i = 0; i < 4; ++i) {
        Label4[i] = new QLabel(QString::fromLatin1(names[i]), Frame1[0]);
        Label4[i]->setGeometry(px(6700 + 1500 * (i % 2)), px(40 + 240 * (i / 2)), px(1500), px(240));
        Label4[i]->hide();
        Text3[i] = new QLineEdit(QStringLiteral("0"), Frame1[0]);
        Text3[i]->setGeometry(px(7900 + 1500 * (i % 2)), px(40 + 240 * (i / 2)), px(300), px(240));
        Text3[i]->hide();
    }
    Frame1[0]->hide();

    // The factory-record panel; its call is another window's work.
    Frame1[1] = new QFrame(this);
    Frame1[1]->setGeometry(px(5340), 0, px(3400), px(560));
    Combo1 = new QComboBox(Frame1[1]);
    for (int i = 1; i <= 12; ++i)
        Combo1->addItem(QString::number(i));
    Combo1->setGeometry(px(60), px(120), px(800), px(315));
    pictureButton(Frame1[1], QStringLiteral("Call Data"), 1000, 80);
    Frame1[1]->hide();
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
    guarded(own_dialogs_, [&] {
        StationState& st = main_.state();
        st.link.tx_buf = QByteArray(4, '\0');
        logo_found_ = false;
        page_setup_ = book().newPageSetup();
        page_setup_.paper = 9;
        page_setup_.page_flag = true;
        book().setPageSetup(page_setup_);
        setWindowTitle(QStringLiteral("Report[") + st.report_title + QStringLiteral("]"));
        // The window's own port is opened only by the rounds test and the factory call;
        // the address goes into the request buffer now.
        st.link.tx_buf[1] = char(quint8(platform::cint(platform::val(main_.Combo1->currentText()))));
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
        for (int pos : kBorders) {
            border_preset_a_.setBorderFlag(pos, true);
            border_preset_a_.setBorderStyle(pos, 0);
            border_preset_a_.setBorderColour(pos, QColor(255, 255, 255));
            border_preset_b_.setBorderFlag(pos, true);
            border_preset_b_.setBorderStyle(pos, 7);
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
    try {
        spare.readFile(path);
    } catch (const platform::RuntimeError& e) {
        ++own_dialogs_;
        platform::dialogs().message(QStringLiteral("The report template %1 cannot be read: %2")
                                        .arg(QDir::toNativeSeparators(path), e.description()));
        --own_dialogs_;
        return false;
    }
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
    guarded(own_dialogs_, [&] {
        applyDisplaySettings();
        int sw = screen_w_, sh = screen_h_;
        if (sw == 0) {
            const QRect g = (screen() ? screen() : QGuiApplication::primaryScreen())->geometry();
            sw = g.width() * kTw;
            sh = g.height() * kTw;
        }
        double sx = 1, sy = 1;
        if (sw < 13000) {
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
        move((sw / kTw - width()) / 2, (sh / kTw - height()) / 3);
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
    guarded(own_dialogs_, [&] {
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
        // Offscreen and on a busy display the first activation may come late: the
        // rebuild runs when the window is shown either way.
        window.show();
        window.Form_Activate();
        window.exec();
    };
}

} // namespace station
