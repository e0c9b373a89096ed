#include "station/custom/frm_bg1.h"

#include "platform/controlhost/user_control.h"
#include "platform/runtime/conversions.h"
#include "platform/runtime/error_trap.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/program_dir.h"
#include "platform/runtime/whole_file.h"
#include "platform/ui/accessibility.h"
#include "platform/ui/dialog_service.h"
#include "platform/ui/form_builder.h"
#include "platform/ui/screen_place.h"
#include "platform/ui/shown_error.h"
#include "platform/workbook/print_lines.h"
#include "platform/workbook/print_sizes.h"
#include "platform/workbook/workbook_printer.h"
#include "platform/workbook/workbook_view.h"
#include "station/controls/xpcmdbutton.h"
#include "station/custom/custom_fills.h"
#include "station/custom/custom_placement.h"
#include "station/custom/custom_settings.h"
#include "station/link/frames.h"
#include "station/main/curve_print.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGroupBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QTimer>

#include <algorithm>

namespace station {

namespace {

using K = platform::ControlKind;
using platform::ControlEntry;

constexpr int kReplyTimerMs = 2000;
constexpr int kTickMs = 1000;
constexpr int kDesignTickMs = 60000;
constexpr int kThinLine = 1;

// Display settings applied at every opening.
constexpr int kSettingDisplayNumber = 109;

const QString kRounds = QStringLiteral("Frame1(0)");
const QString kContinuous = QStringLiteral("Frame1(1)");
const QString kPrint = QStringLiteral("Frame2");

QString damagedText() {
    return QString::fromUtf8("报表已损坏,将Exit!");
}
QString stopCaption() {
    return QStringLiteral("Stop");
}
QString stoppedCaption() {
    return QStringLiteral("Rouds test");
}
QString sheetFullText() {
    return QStringLiteral("The report sheet is full: row %1 is its last row.").arg(platform::kMaxRows);
}

const ControlEntry kForm[] = {
    {K::Label, "Label1(1)", "测试报告", {300, 180, 2400, 540}, {}, {}, "测试报告 shadow"},
    {K::Label, "Label1(0)", "测试报告", {240, 180, 2400, 540}},

    {K::TextBox,
     "Text1(10)",
     "rounds test启始行:",
     {1980, 180, 1020, 300},
     {},
     platform::Hidden | platform::ReadOnly},
    {K::TextBox,
     "Text1(4)",
     "10",
     {3000, 120, 500, 315},
     {},
     platform::Hidden | platform::Disabled,
     "rounds test启始行:"},
    {K::TextBox, "Text1(11)", "终止行:", {2340, 540, 660, 300}, {}, platform::Hidden | platform::ReadOnly},
    {K::TextBox,
     "Text1(5)",
     "20",
     {3000, 480, 500, 315},
     {},
     platform::Hidden | platform::Disabled,
     "终止行:"},

    {K::Frame, kRounds, "", {3540, 0, 2655, 855}, {}, platform::Hidden, "rounds test"},
    {K::DropDownCombo,
     "Combo2",
     "",
     {120, 180, 700, 315},
     kRounds,
     {},
     "interval, s",
     {"30", "45", "60", "600", "1800"}},
    {K::Label, "Label2", "s", {840, 210, 180, 300}, kRounds},
    {K::CheckBox, "Check1", "连续衔接", {1080, 180, 1500, 315}, kRounds},
    {K::Custom, "xpcmdbutton5", "循环检测", {120, 510, 2400, 300}, kRounds},
    {K::Label, "Label3(0)", "起始序号:", {1080, 510, 900, 300}, kRounds, platform::Hidden},
    {K::TextBox, "Text1(0)", "1", {1980, 510, 500, 300}, kRounds, platform::Hidden, "起始序号:"},

    {K::Frame, kContinuous, "", {3600, 0, 2595, 855}, {}, platform::Hidden, "continuous"},
    {K::DropDownList, "Combo1", "", {120, 300, 800, 315}, kContinuous, {}, "position"},
    {K::Custom, "xpcmdbutton4", "Call 数据", {1020, 270, 1440, 375}, kContinuous},

    {K::Frame, kPrint, "", {6480, 0, 2535, 915}},
    {K::Custom, "xpcmdbutton2", "打印设置", {90, 120, 1140, 330}, kPrint},
    {K::Custom, "xpcmdbutton1(0)", "打印预览", {1290, 120, 1140, 330}, kPrint},
    {K::Custom, "xpcmdbutton1(1)", "打印", {90, 510, 1140, 330}, kPrint},
    {K::Custom, "xpcmdbutton3", "另存为EXCEL", {1290, 510, 1140, 330}, kPrint},

    {K::Custom, "xpcmdbutton14", "手动Call ", {9240, 240, 1500, 420}, {}, platform::Hidden},
    {K::Custom, "xpcmdbutton6", "Exit", {10920, 240, 840, 420}},

    {K::Custom, "F1Book1", "", {60, 960, 11895, 7635}, {}, {}, "report"},
};

// The window's control font, "宋体" 9 point (a CJK face stands in where that one
// is missing).
QFont buttonFont() {
    QFont font(QStringLiteral("SimSun"));
    font.setFamilies({QStringLiteral("SimSun"), QStringLiteral("WenQuanYi Micro Hei")});
    font.setPointSizeF(9);
    return font;
}

// A picture button as the window's design stores it.
QWidget* makeButton(const ControlEntry& entry, QWidget* parent) {
    auto* b = new xpcmdbutton(parent);
    platform::ControlSite* site = platform::ControlSite::attach(b);
    site->setName(entry.name);
    const QFont font = buttonFont();
    site->setAmbientFont(font);
    b->setFont(font);
    b->setCaption(entry.caption);
    return b;
}

// A row of the acquisition range from its row box: a row of the sheet, else error 380.
qint32 rangeRow(const QString& text) {
    const qint32 row = platform::clng(platform::val(text));
    if (!isSheetRow(row)) platform::raise(380);
    return row;
}

// The entries placed at every call (ff, qq) and filled at opening (tt, pp, xx) name cells of
// the report sheet, and the instrument items name values of their block: a template that
// fails here would fail at every call.
void checkEntries(const platform::Workbook& b) {
    for (Category category : {Category::ff, Category::qq, Category::tt, Category::pp, Category::xx}) {
        // Entry n lies in settings row n + 1.
        if (readEntryCount(b, category) >= platform::kMaxRows) platform::raise(380);
        for (const TemplateEntry& e : readEntries(b, category)) {
            if (!isSheetCell(wholeNumber(e.rowText), wholeNumber(e.columnText))) platform::raise(380);
            checkBlockCode(category, e.code);
        }
    }
}

QFont titleFont() {
    QFont f(QStringLiteral("Arial"));
    f.setFamilies({QStringLiteral("Arial"), QStringLiteral("WenQuanYi Micro Hei")});
    f.setPointSize(18);
    f.setBold(true);
    f.setItalic(true);
    f.setUnderline(true);
    return f;
}

} // namespace

frm_bg1::frm_bg1(CustomReportHost& host, CustomReportValues& kept, QWidget* parent,
                 std::unique_ptr<platform::ByteTransport> transport)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      host_(host), kept_(kept),
      exchange_(std::make_unique<Exchange>(host.link(), kReplyTimerMs, std::move(transport))),
      clock_([] { return QDateTime::currentDateTime(); }) {
    setObjectName(QStringLiteral("frm_bg1"));
    setModal(true);
    build();
    exchange_->comm_state = kept_.comm_state;
    exchange_->comm_label = kept_.comm_label;
    Timer2.setInterval(kDesignTickMs);
    connect(&Timer2, &platform::Timer::tick, this, &frm_bg1::Timer2_Timer);
    print_ = [this](platform::Workbook& b, int index) {
        if (index == 0)
            b.printPreview(this);
        else
            b.print(false);
    };
}

frm_bg1::~frm_bg1() {
    exchange_->abort();
    kept_.comm_state = exchange_->comm_state;
    kept_.comm_label = exchange_->comm_label;
}

void frm_bg1::build() {
    setFixedSize(platform::twipsRect(0, 0, 11880, 8595 - 465).size());
    platform::FormBuilder form(this, [](const ControlEntry& entry, QWidget* parent) -> QWidget* {
        if (entry.name.startsWith(QLatin1String("xpcmdbutton"))) return makeButton(entry, parent);
        if (entry.name == QLatin1String("F1Book1")) return new platform::WorkbookView(parent);
        return nullptr;
    });
    form.build(kForm);
    form.fill(QStringLiteral("Label1"), Label1);
    form.fill(QStringLiteral("Frame1"), Frame1);
    form.fill(QStringLiteral("Text1"), Text1);
    // The caption boxes are labels: read as what they show, passed over by Tab.
    for (QLineEdit* caption : {Text1[10], Text1[11]})
        platform::markCaption(caption);
    form.fill(QStringLiteral("xpcmdbutton1"), xpcmdbutton1);
    Combo1 = form.get<QComboBox>("Combo1");
    Combo2 = form.get<QComboBox>("Combo2");
    Check1 = form.get<QCheckBox>("Check1");
    Frame2 = form.get<QGroupBox>(kPrint);
    xpcmdbutton2 = form.get<xpcmdbutton>("xpcmdbutton2");
    xpcmdbutton3 = form.get<xpcmdbutton>("xpcmdbutton3");
    xpcmdbutton4 = form.get<xpcmdbutton>("xpcmdbutton4");
    xpcmdbutton5 = form.get<xpcmdbutton>("xpcmdbutton5");
    xpcmdbutton6 = form.get<xpcmdbutton>("xpcmdbutton6");
    xpcmdbutton14 = form.get<xpcmdbutton>("xpcmdbutton14");
    F1Book1 = form.get<platform::WorkbookView>("F1Book1");
    // The interval box is as wide as its longest interval ("1800") needs; the unit and the
    // check box beside it move along and the check box keeps to its frame.
    if (Combo2->sizeHint().width() > Combo2->width()) {
        auto* unit = form.get<QLabel>("Label2");
        const int grow = Combo2->sizeHint().width() - Combo2->width();
        Combo2->resize(Combo2->sizeHint().width(), Combo2->height());
        unit->move(unit->x() + grow, unit->y());
        const int room = Check1->parentWidget()->width() - 4 - (Check1->x() + grow);
        Check1->setGeometry(Check1->x() + grow, Check1->y(), std::min(Check1->width(), room),
                            Check1->height());
    }

    // The title twice, 60 twips apart: white under blue.
    for (QLabel* l : Label1) {
        l->setFont(titleFont());
        l->setAttribute(Qt::WA_TranslucentBackground);
    }
    Label1[0]->setStyleSheet(QStringLiteral("color: #0000C0; background: transparent;"));
    Label1[1]->setStyleSheet(QStringLiteral("color: white; background: transparent;"));
    Label1[0]->raise();
    // The captions of the row boxes look like labels on the window colour.
    for (int i : {10, 11}) {
        QLineEdit* caption = Text1[std::size_t(i)];
        caption->setFrame(false);
        caption->setStyleSheet(QStringLiteral("background: transparent;"));
        caption->setFont(buttonFont());
        caption->setAlignment(Qt::AlignRight);
    }
    for (QGroupBox* f : {Frame1[0], Frame1[1], Frame2})
        f->setFlat(true);

    connect(xpcmdbutton14, &xpcmdbutton::Click, this, &frm_bg1::xpcmdbutton14_Click);
    connect(xpcmdbutton4, &xpcmdbutton::Click, this, &frm_bg1::xpcmdbutton4_Click);
    connect(xpcmdbutton5, &xpcmdbutton::Click, this, &frm_bg1::xpcmdbutton5_Click);
    connect(xpcmdbutton1[0], &xpcmdbutton::Click, this, [this] { prn(0); });
    connect(xpcmdbutton1[1], &xpcmdbutton::Click, this, [this] { prn(1); });
    connect(xpcmdbutton2, &xpcmdbutton::Click, this, &frm_bg1::xpcmdbutton2_Click);
    connect(xpcmdbutton3, &xpcmdbutton::Click, this, &frm_bg1::xpcmdbutton3_Click);
    connect(xpcmdbutton6, &xpcmdbutton::Click, this, &QWidget::close);
}

platform::Workbook& frm_bg1::book() {
    return *F1Book1->book();
}

void frm_bg1::showError(const QString& text) {
    platform::dialogs().message(text);
}

bool frm_bg1::Form_Load() {
    // A listed template that is not there or cannot be read is named, so the operator knows
    // which entry to mend; any other failure shows the text of a damaged template.
    std::optional<QString> unreadable;
    std::optional<QString> unnamed; // an entry without a path opens nothing
    const auto load = [&] {
        const int entry = host_.chosenEntry();
        setWindowTitle(host_.entryCaption(entry));
        setAccessibleName(windowTitle());

        kept_.cell_format = book().newCellFormat();
        for (int position = platform::kBorderInsideVertical; position <= platform::kBorderBottom;
             ++position) {
            // Thin black lines where the report has none of its own (style 0 would be
            // no line, and white would not show on paper).
            kept_.cell_format.setBorderFlag(position, true);
            kept_.cell_format.setBorderStyle(position, kThinLine);
            kept_.cell_format.setBorderColour(position, QColor(0, 0, 0));
        }
        kept_.page_setup = book().newPageSetup();
        kept_.page_setup.paper = platform::kPaperA4;
        kept_.page_setup.page_flag = true;
        Combo2->setCurrentIndex(0);

        // Only the entry of an empty table opens the blank template.
        const QString tag = host_.entryTag(entry);
        if (tag == QString::fromUtf16(kEmptyMenuTag)) {
            openBlank();
        } else if (tag.isEmpty()) {
            unnamed = QStringLiteral("The menu entry %1 names no template file.").arg(windowTitle());
            return;
        } else {
            const QString path = platform::pathFromFolder(host_.programDir(), tag);
            try {
                book().readFile(path);
            } catch (const platform::RuntimeError& e) {
                if (e.number() == 53 || e.number() == 75)
                    unreadable = QStringLiteral("The template %1 cannot be read: %2")
                                     .arg(QDir::toNativeSeparators(path),
                                          platform::fileErrorReason(e.description(), path));
                throw;
            }
            openTemplate();
        }

        platform::Workbook& b = book();
        b.setPageSetup(kept_.page_setup);
        b.setSetting(kSettingDisplayNumber, 0);
        b.setSetting(platform::Workbook::kSettingColumnHeadings, true);
        b.setSetting(platform::Workbook::kSettingGrid, true);
        b.setSetting(platform::Workbook::kSettingRowHeadings, true);
        b.setSetting(platform::Workbook::kSettingSheetTabs, false);

        checkEntries(b);
        FixedSources sources;
        sources.recordBox = [this](int box) { return host_.recordBox(box); };
        sources.staticBook = &host_.staticBook();
        sources.curveBook = &host_.curveBook();
        sources.now = clock_();
        fixedFills(b, sources);

        exchange_->closePort();
        exchange_->MSComm1().setCommPort(platform::cint(host_.linkSettings().port));
    };
    if (!platform::runShowingErrorAs(load,
                                     [&](const QString&) { return unreadable.value_or(damagedText()); }))
        return false;
    if (unnamed) {
        showError(*unnamed);
        return false;
    }
    platform::placeOnScreen(this);
    return true;
}

void frm_bg1::openTemplate() {
    platform::Workbook& b = book();
    b.setSheet(kReportSheet);
    // Display columns above 26 are cut: the print area names its last column by one letter.
    const TemplateLayout layout = readTemplateLayout(b);
    kept_.col_print_factor = layout.columnFactor;
    kept_.row_print_factor = layout.rowFactor;
    b.setLastColumn(layout.displayColumns);
    b.setLastRow(layout.displayRows);

    // One-phase kinds 4 to 6 fill as 1 to 3.
    const int kind = readTemplateKind(b);
    kept_.template_kind = kind > kOnePhaseKindOffset ? kind - kOnePhaseKindOffset : kind;
    host_.setTemplateKind(kept_.template_kind);

    Text1[4]->setText(layout.startRowText);
    Text1[5]->setText(layout.endRowText);
    kept_.page_setup.page_flag = layout.pageSwitch;
    showPanels();
    kept_.next_row = platform::clng(platform::val(Text1[4]->text()));
}

void frm_bg1::openBlank() {
    platform::Workbook& b = book();
    b.readFile(QDir(host_.programDir())
                   .filePath(QString::fromUtf16(kTemplateFolder) + QLatin1Char('/') +
                             QString::fromUtf16(kBlankTemplateName)));
    // The sizes belong to the report sheet, whichever sheet the file had on show.
    b.setSheet(kReportSheet);
    const TemplateLayout layout = blankTemplateLayout();
    kept_.col_print_factor = layout.columnFactor;
    kept_.row_print_factor = layout.rowFactor;
    b.setLastColumn(layout.displayColumns);
    b.setLastRow(layout.displayRows);
}

void frm_bg1::showPanels() {
    const auto show = [](QWidget* w, bool on) { w->setVisible(on); };
    switch (kept_.template_kind) {
    case kOrdinaryKind:
        for (int i : {4, 10, 5, 11})
            show(Text1[std::size_t(i)], false);
        show(xpcmdbutton14, true);
        break;
    case kContinuousKind: {
        for (int i : {4, 10, 5, 11})
            show(Text1[std::size_t(i)], true);
        show(Frame1[1], true);
        show(xpcmdbutton14, false);
        // One position for each row of the range, both ends included; the range lies on the sheet.
        rangeRow(Text1[4]->text());
        rangeRow(Text1[5]->text());
        const qint32 n =
            platform::clng(platform::val(Text1[5]->text()) - platform::val(Text1[4]->text()) + 1);
        QStringList positions;
        for (qint32 p = 1; p <= n; ++p)
            positions.append(QString::number(p));
        Combo1->clear();
        Combo1->addItems(positions);
        if (Combo1->count() == 0) platform::raise(380);
        Combo1->setCurrentIndex(0);
        break;
    }
    case kRoundsKind:
        rangeRow(Text1[4]->text());
        for (int i : {4, 10})
            show(Text1[std::size_t(i)], true);
        for (int i : {5, 11})
            show(Text1[std::size_t(i)], false);
        show(Frame1[0], true);
        show(xpcmdbutton14, true);
        break;
    default:
        break;
    }
}

// ---- acquisition ----

QString frm_bg1::exchangeBlock(quint8 address, quint8 command, int replyLength, const QString& label) {
    LinkLock lock;
    LinkBuffers& link = host_.link();
    link.tx_buf = QByteArray(4, '\0');
    platform::CommPort& port = exchange_->MSComm1();
    port.setSThreshold(4);
    port.setRThreshold(replyLength);
    if (!port.portOpen()) port.setPortOpen(true);
    port.setSettings(lineSettingsText(host_.linkSettings().baud));
    link.tx_buf = makeFrame(address, command);
    exchange_->start(label);
    return statusText(exchange_->wait());
}

void frm_bg1::jt() {
    try {
        // The static call takes the address box as a whole number: a text that is none fails.
        const QString status = exchangeBlock(
            wholeAddressByte(host_.linkSettings().address), frames::code(frames::Command::StaticData),
            frames::static_data::kLength, QString::fromUtf8("数据rounds test"));
        jt_result(status);
        exchange_->closePort();
    } catch (const std::exception& e) {
        // A failed call leaves no open port and no running reply timer behind.
        abortUnlessRefused(*exchange_, e);
        throw;
    }
}

void frm_bg1::bd() {
    const auto call = [&] {
        const quint8 address = addressByte(host_.linkSettings().address);
        const QString status =
            exchangeBlock(address, frames::code(frames::Command::FluctuationData),
                          frames::four_values::kLength, QString::fromUtf8("Call 波动率数据"));
        bd_result(status);
        exchange_->closePort();
    };
    runClosingPortOnError(*exchange_, call,
                          [this](const std::exception& e) { showError(platform::errorText(e)); });
}

PlacementInputs frm_bg1::placementInputs() {
    PlacementInputs in;
    in.kind = kept_.template_kind;
    in.startRow = Text1[4]->text();
    in.endRow = Text1[5]->text();
    in.position = Combo1->currentIndex();
    in.nextRow = kept_.next_row;
    in.now = [this] { return clock_().time(); };
    in.rowFailures = &row_failures_;
    return in;
}

void frm_bg1::jt_result(const QString& status) {
    const LinkBuffers& link = host_.link();
    ValueOf value;
    if (status == statusSuccess()) value = staticValues(link.rx_buf.value_or(QByteArray()));
    if (auto sequence = placeEntries(book(), Category::ff, placementInputs(), status, value))
        Text1[0]->setText(*sequence);
}

void frm_bg1::bd_result(const QString& status) {
    const LinkBuffers& link = host_.link();
    ValueOf value;
    if (status == statusSuccess()) value = fluctuationValues(link.rx_buf.value_or(QByteArray()));
    if (auto sequence = placeEntries(book(), Category::qq, placementInputs(), status, value))
        Text1[0]->setText(*sequence);
}

void frm_bg1::pass() {
    // One pass at a time: clicks and ticks that come during its waits find it running.
    busy_ = true;
    row_failures_.clear();
    struct Idle {
        frm_bg1* w;
        ~Idle() {
            w->busy_ = false;
            w->row_failures_.clear();
            if (w->closeAfterPass_) {
                w->closeAfterPass_ = false;
                QTimer::singleShot(0, w, [form = w] { form->close(); });
            }
        }
    } idle{this};
    // No call is made for a row the sheet cannot take.
    if (roundsSheetFull()) platform::raise(380, sheetFullText());
    const platform::Workbook& b = book();
    if (readEntryCount(b, Category::ff) > 0) jt();
    if (readEntryCount(b, Category::aa) > 0) hj();
    if (readEntryCount(b, Category::qq) > 0) bd();
}

void frm_bg1::xpcmdbutton14_Click() {
    if (busy_) return;
    platform::runShowingError([&] {
        pass();
        ++kept_.next_row;
    });
}

void frm_bg1::xpcmdbutton4_Click() {
    if (busy_) return;
    platform::runShowingError([&] {
        pass();
        // The next call fills the next row of the range; the last position stays.
        if (platform::val(Text1[5]->text()) - platform::val(Text1[4]->text()) > Combo1->currentIndex())
            Combo1->setCurrentIndex(Combo1->currentIndex() + 1);
    });
}

bool frm_bg1::roundsSheetFull() const {
    return kept_.template_kind == kRoundsKind && kept_.next_row > platform::kMaxRows;
}

void frm_bg1::setPrintControls(bool on) {
    for (xpcmdbutton* b : {xpcmdbutton1[0], xpcmdbutton1[1], xpcmdbutton2, xpcmdbutton3})
        b->setEnabled(on);
    F1Book1->setEnabled(on);
}

void frm_bg1::xpcmdbutton5_Click() {
    if (busy_) return;
    if (xpcmdbutton5->Caption() == stopCaption()) {
        // The next tick completes the stop.
        kept_.rounds_ticks = 0;
        xpcmdbutton5->setCaption(stoppedCaption());
        kept_.cyc_on = 0;
        return;
    }
    const QString before = xpcmdbutton5->Caption();
    const bool started = platform::runShowingError([&] {
        kept_.cyc_on = -1;
        setPrintControls(false);
        xpcmdbutton5->setCaption(stopCaption());
        if (!Check1->isChecked()) kept_.next_row = platform::clng(platform::val(Text1[4]->text()));
        pass();
        // Past the sheet's last row too: the first due tick then finds the sheet full
        // rather than calling again for the row just written.
        ++kept_.next_row;
        Timer2.setInterval(kTickMs);
        Timer2.setEnabled(true);
    });
    if (!started) {
        // A start that failed leaves the test stopped and the buttons usable.
        kept_.cyc_on = 0;
        xpcmdbutton5->setCaption(before);
        // A tick still running from a stop gives them back itself.
        if (!Timer2.isEnabled()) setPrintControls(true);
    }
}

void frm_bg1::endRounds() {
    kept_.rounds_ticks = 0;
    Timer2.setEnabled(false);
    setPrintControls(true);
}

void frm_bg1::Timer2_Timer() {
    if (busy_) return;
    if (kept_.cyc_on == 0) {
        endRounds();
        return;
    }
    ++kept_.rounds_ticks;
    // A failing step is skipped; the tick goes on with the next.
    bool due = true;
    platform::runSkippingError(
        [&] { due = !(kept_.rounds_ticks < platform::val(Combo2->currentText()) - 1); });
    if (!due) return;
    kept_.rounds_ticks = 1;
    // A full sheet ends the test: every later pass would fail the same way.
    if (roundsSheetFull()) {
        kept_.cyc_on = 0;
        xpcmdbutton5->setCaption(stoppedCaption());
        endRounds();
        showError(sheetFullText());
        return;
    }
    platform::runSkippingError([&] { pass(); });
    platform::Workbook& b = book();
    platform::runSkippingError([&] {
        if (b.sheet() != kReportSheet) b.setSheet(kReportSheet);
        b.setRowHeadingText(kept_.next_row, QString::number(kept_.next_row));
    });
    platform::runSkippingError([&] {
        b.setActiveCell(kept_.next_row, 1);
        b.showActiveCell();
    });
    ++kept_.next_row;
}

// ---- printing and export ----

void frm_bg1::prn(int index) {
    if (busy_) return;
    platform::runShowingError([&] {
        // The paper's own copy takes the print's set-up, sizes and lines: the report on screen,
        // its designer's borders included, stays as it is.
        const std::unique_ptr<platform::Workbook> paper = platform::paperCopy(book());
        paper->setSheet(kReportSheet);
        const platform::PrintScale scale{paper->lastColumn(), paper->lastRow(), kept_.col_print_factor,
                                         kept_.row_print_factor};
        kept_.page_setup.header.clear();
        kept_.page_setup.page_measure = 1.0;
        kept_.page_setup.print_area = platform::printAreaText(scale.lastColumn, scale.lastRow);
        paper->setPageSetup(kept_.page_setup);
        platform::scaleForPrint(*paper, scale);
        const int firstRow =
            kept_.template_kind <= kOrdinaryKind ? 1 : platform::clng(platform::val(Text1[4]->text()));
        platform::addLinesBesideTexts(*paper, {firstRow, 1, scale.lastRow, scale.lastColumn},
                                      kept_.cell_format);
        paper->selectRange(1, 1, 1, 1);
        print_(*paper, index);
    });
}

void frm_bg1::xpcmdbutton2_Click() {
    platform::runShowingError([&] {
        platform::Workbook& b = book();
        if (b.sheet() != kReportSheet) b.setSheet(kReportSheet);
        b.setPageSetup(kept_.page_setup);
        QPrinter printer;
        platform::WorkbookPrinter(b).setUpPrinter(printer);
        if (!platform::dialogs().pageSetup(printer, windowTitle())) return;
        platform::PageSetup chosen = b.pageSetup();
        chosen.paper = platform::paperOf(printer);
        b.setPageSetup(chosen);
        kept_.page_setup = b.pageSetup();
    });
}

void frm_bg1::xpcmdbutton3_Click() {
    std::optional<QString> path;
    try {
        platform::FileRequest request;
        request.title = QString::fromUtf8("另存为EXCEL");
        request.filter = QStringLiteral("Excel workbook (*.xlsx)|*.xlsx");
        request.defaultExt = QStringLiteral("xlsx");
        request.initialDir = documentsFolder();
        request.fileName = proposedFileName(host_.recordBox(1));
        request.confirmOverwrite = true;
        path = platform::dialogs().saveFile(request);
    } catch (...) {
        return; // the dialog's failures end the step without a word
    }
    if (!path || path->isEmpty()) return;
    // A report that did not reach its file is worth knowing about.
    platform::runShowingError([&] { book().writeFile(*path, platform::kFileExcel); });
}

// ---- closing ----

void frm_bg1::closeEvent(QCloseEvent* event) {
    // A pass waiting for its reply ends first; the window closes after it.
    if (busy_) {
        closeAfterPass_ = true;
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void frm_bg1::done(int result) {
    if (busy_) {
        closeAfterPass_ = true;
        return;
    }
    Timer2.setEnabled(false);
    QDialog::done(result);
}

void showCustomReport(CustomReportHost& host, CustomReportValues& kept, QWidget* parent) {
    frm_bg1 window(host, kept, parent);
    if (!window.Form_Load()) return;
    window.exec();
}

} // namespace station
