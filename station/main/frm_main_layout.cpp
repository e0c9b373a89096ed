// The main window's controls, as tables of kind, name, caption, place in twips
// and parent; then what a table cannot say: colours, fonts, icons, the record
// boxes that size to their captions, and the connections to the handlers.
#include "station/main/frm_main.h"
#include "station/main/tool_pictures.h"

#include "platform/runtime/errors.h"
#include "platform/ui/accessibility.h"
#include "platform/ui/form_builder.h"
#include "platform/ui/shown_error.h"
#include "station/controls/xp_canvas.h"
#include "station/main/default_books.h"
#include "station/main/hosted_container.h"
#include "station/main/start_panel_labels.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QLinearGradient>
#include <QMenuBar>
#include <QPushButton>
#include <QSlider>
#include <QStatusBar>
#include <QStyle>
#include <QTime>
#include <QTimer>
#include <QToolButton>

#include <algorithm>
#include <vector>

namespace station {

namespace {

using K = platform::ControlKind;
using platform::Checked;
using platform::ControlEntry;
using platform::Disabled;
using platform::Hidden;
using platform::ReadOnly;

const QString kTop = QStringLiteral("Picture1(2)");
const QString kWork = QStringLiteral("Picture1(0)");
const QString kTests = QStringLiteral("xp_canvas1");
const QString kStatic = QStringLiteral("Frame2");
const QString kStrip = QStringLiteral("VirtualForm(0)");
const QString kStart = QStringLiteral("Picture1(1)");

// Top bar: tool buttons placed New, Save, Edit, DEL, Cancel, Print, Help, Search
// from left to right, the phase box and the communication boxes.
const ControlEntry kTopBar[] = {
    {K::Panel, kTop, "", {0, 0, 15255, 435}},
    {K::ToolButton, "CurtButton2(0)", "", {0, 30, 375, 375}, kTop, {}, "New", {}, "New"},
    {K::ToolButton, "CurtButton2(1)", "", {360, 30, 375, 375}, kTop, Disabled, "Save", {}, "Save"},
    {K::ToolButton, "CurtButton2(2)", "", {720, 30, 375, 375}, kTop, Disabled, "Edit", {}, "Edit"},
    {K::ToolButton, "CurtButton2(3)", "", {2520, 30, 375, 375}, kTop, {}, "Search", {}, "Search"},
    {K::ToolButton, "CurtButton2(4)", "", {1080, 30, 375, 375}, kTop, Disabled, "DEL", {}, "DEL"},
    {K::ToolButton, "CurtButton2(5)", "", {1440, 30, 375, 375}, kTop, Disabled, "Cancel", {}, "Cancel"},
    {K::ToolButton, "CurtButton2(6)", "", {1800, 30, 375, 375}, kTop, Disabled, "Print", {}, "Print"},
    {K::ToolButton, "CurtButton2(7)", "", {2160, 30, 375, 375}, kTop, {}, "Help", {}, "Help"},
    {K::DropDownList, "Combo4", "", {3100, 60, 1500, 315}, kTop, Hidden, "NO."},
    {K::Label, "", "Select:", {4800, 90, 700, 300}, kTop},
    {K::DropDownList,
     "Combo6",
     "",
     {5500, 60, 1700, 315},
     kTop,
     {},
     "Select:",
     {"three phase", "one   phase"}},
    {K::Label, "", "ADDR:", {7500, 90, 700, 300}, kTop},
    {K::DropDownCombo, "Combo1", "", {8200, 60, 900, 315}, kTop, {}, "ADDR:", {"1", "2", "3", "4", "5", "6"}},
    {K::Label, "", "Port:", {9400, 90, 600, 300}, kTop},
    {K::DropDownCombo, "Combo2", "", {10000, 60, 900, 315}, kTop, {}, "Port:", {"1", "2", "3", "4"}},
    {K::Label, "", "BPS:", {11200, 90, 600, 300}, kTop},
    {K::DropDownCombo,
     "Combo3",
     "",
     {11800, 60, 1300, 315},
     kTop,
     {},
     "BPS:",
     {"9600", "19200", "38400", "57600"}},
};

// Working panel and its left test panel: the test buttons in 540-twip steps.
const ControlEntry kTestPanel[] = {
    {K::Panel, kWork, "", {0, 435, 15255, 9800}},
    {K::Custom, kTests, "parameter", {0, 0, 3375, 9735}, kWork},
    {K::Label, "", "Control test", {240, 450, 2800, 210}, kTests},
    {K::Custom, "xpcmdbutton1(2)", "Wave motion", {240, 660, 2880, 450}, kTests, Disabled},
    {K::Custom, "xpcmdbutton1(3)", "Sudden increase load", {240, 1200, 2880, 450}, kTests, Disabled},
    {K::Custom, "xpcmdbutton1(4)", "Sudden decrease load", {240, 1740, 2880, 450}, kTests, Disabled},
    {K::Custom, "xpcmdbutton1(5)", "Harmonic test", {240, 2280, 2880, 450}, kTests, Disabled},
    {K::Custom, "xpcmdbutton1(9)", "Adjust of voltage", {240, 2820, 2880, 450}, kTests, Disabled},
    {K::Custom, "xpcmdbutton1(10)", "Adjust of frequency", {240, 3360, 2880, 450}, kTests, Disabled},
    {K::Custom, "xpcmdbutton1(14)", "Wave record ", {240, 3900, 2880, 450}, kTests, Disabled},
    {K::Custom, "xpcmdbutton1(8)", "Return static", {240, 4440, 2880, 450}, kTests, Disabled},
    {K::Label, "", "Dynamic data", {240, 5040, 2800, 300}, kTests},
    {K::DropDownCombo,
     "Combo5",
     "",
     {240, 5400, 2880, 315},
     kTests,
     Disabled,
     "Dynamic data",
     {"sudden increase voltage", "sudden increase frequency", "sudden increase current",
      "sudden decrease voltage", "sudden decrease frequency", "sudden decrease current", "  harmonic",
      "  Full curve"}},
    {K::Custom, "xpcmdbutton1(6)", "Call data", {240, 5820, 2880, 450}, kTests, Disabled},
    {K::Custom, "xpcmdbutton1(7)", "Print curve", {240, 6360, 2880, 450}, kTests, Disabled},
    {K::Custom, "xpcmdbutton1(15)", "Export", {240, 6900, 2880, 450}, kTests, Disabled},
    {K::ToolButton, "CurtButton2(8)", "Other parameter...", {240, 7440, 2880, 400}, kTests, Disabled},
    {K::TextBox, "Text1", "Running:00h00m00s", {240, 7940, 2880, 315}, kTests, ReadOnly, "Running time"},
};

// The two record panels at the top of the working area; "other" and "Return"
// switch which one is in front. Their boxes follow in kRecordRows.
const ControlEntry kRecordPanels[] = {
    {K::Frame, "Frame3(0)", "Alternator parameter", {3360, 0, 11775, 1290}, kWork},
    {K::Frame, "Frame3(1)", "Alternator parameter", {3360, 0, 11775, 1290}, kWork},
};

// Each panel's boxes in two rows; box 16 ends the first row, above "Return".
struct RecordPanelRows {
    std::vector<std::vector<RecordBox>> rows;
    int boxWidth; // pixels
};
const RecordPanelRows kRecordRows[2] = {
    {{{TypeBox, NumberBox, RatedVoltageBox, RatedFrequencyBox}, {PtBox, CtBox, PfBox, F2Box}}, 80},
    {{{MotiveMotorBox, RegulatingMachineBox, GeneratorBox, ExcitationWayBox, CheckerBox},
      {TemperatureBox, HumidityBox, PressureBox, TesterBox}},
     56},
};

// The record boxes' captions, as the record names them.
const char* const kBoxCaptions[RecordBoxCount] = {
    "Type",   "NO.",          "rated voltage",      "rated frequency",   "PT",
    "CT",     "motive motor", "regulating machine", "generator",         "excitation way",
    "PF",     "F2",           "temperature",        "relative humidity", "atmosphere pressure",
    "tester", "Checker"};

const ControlEntry kRecordButtons[] = {
    {K::Button, "CurtButton1(0)", "Return", {10500, 720, 1000, 360}, "Frame3(1)"},
    {K::Button, "CurtButton1(1)", "OK", {9400, 300, 1000, 360}, "Frame3(0)"},
    {K::Button, "CurtButton1(2)", "other", {10500, 300, 1000, 360}, "Frame3(0)"},
};

// Static panel: the static book, its test buttons down the right side, the cycle
// controls, then the banner over the curve book.
const ControlEntry kStaticPanel[] = {
    {K::Frame, kStatic, "", {3360, 1290, 11775, 2400}, kWork},
    {K::Custom, "F1Book1(3)", "", {60, 120, 8900, 2220}, kStatic, {}, "static book"},
    {K::Custom, "xpcmdbutton1(0)", "static parameters", {9060, 90, 2640, 330}, kStatic, Disabled},
    {K::Custom,
     "xpcmdbutton1(1)",
     "wave motion data",
     {9060, 450, 2640, 330},
     kStatic,
     Disabled,
     {},
     {},
     "Test recall of steady voltage diviation,range of steady frequency"},
    {K::Custom, "xpcmdbutton1(11)", "Adjusting data", {9060, 810, 2640, 330}, kStatic, Disabled},
    {K::Custom, "xpcmdbutton1(13)", "voltage modulation ", {9060, 1170, 2640, 330}, kStatic, Disabled},
    {K::Custom,
     "xpcmdbutton1(12)",
     "Data of frequency adjusted",
     {9060, 1530, 2640, 330},
     kStatic,
     Disabled | Hidden},
    {K::CheckBox, "Check1", "cycle", {9060, 1560, 900, 300}, kStatic},
    {K::TextBox, "Text3", "1", {9990, 1530, 540, 330}, kStatic, {}, "cycle"},
    {K::TextBox, "Text4", "Delay    s", {10560, 1530, 1140, 330}, kStatic, Disabled, "Delay"},
    {K::CheckBox, "Check2(9)", "curve", {9060, 1950, 1050, 300}, kStatic},
    {K::Button, "CurtButton3", "Stop", {10560, 1920, 1140, 360}, kStatic},
    {K::Label,
     "Label2(20)",
     QStringLiteral(" CURVE:") + QString(60, QLatin1Char(' ')),
     {3360, 3690, 11775, 270},
     kWork},
};

// Curve book, print book behind it and the hidden data store; the strip chart's
// container over the curve book's area; the hidden picture holders.
const ControlEntry kBooksAndStripChart[] = {
    {K::Custom, "F1Book1(2)", "", {3360, 3960, 11775, 5775}, kWork, Hidden, "data store"},
    {K::Custom, "F1Book1(1)", "", {3360, 3960, 11775, 5775}, kWork, Hidden, "print book"},
    {K::Custom, "F1Book1(0)", "", {3360, 3960, 11775, 5775}, kWork, {}, "curve book"},
    {K::Custom, kStrip, "static timed curve      ", {3360, 3900, 11805, 5820}, kWork, Hidden},
    {K::Custom, "Pego1", "", {}, kStrip, {}, "Real time curve"},
    {K::Slider, "Slider1(0)", "", {}, kStrip},
    {K::Slider, "Slider1(1)", "", {}, kStrip},
    {K::CheckBox, "Check2(0)", "Ua", {}, kStrip, Checked},
    {K::CheckBox, "Check2(1)", "Ub", {}, kStrip, Checked},
    {K::CheckBox, "Check2(2)", "Uc", {}, kStrip, Checked},
    {K::CheckBox, "Check2(3)", "Ia", {}, kStrip, Checked},
    {K::CheckBox, "Check2(4)", "Ib", {}, kStrip, Checked},
    {K::CheckBox, "Check2(5)", "Ic", {}, kStrip, Checked},
    {K::CheckBox, "Check2(6)", "P", {}, kStrip, Checked},
    {K::CheckBox, "Check2(7)", "cos", {}, kStrip, Checked},
    {K::CheckBox, "Check2(8)", "Hz", {}, kStrip, Checked},
    {K::Picture, "Picture1(3)", "", {}, kWork, Hidden},
    {K::Picture, "Picture1(4)", "", {}, kWork, Hidden},
};

// Start panel, covering the working panel until a record is created or found.
const ControlEntry kStartPanel[] = {
    {K::Panel, kStart, "", {0, 435, 15255, 9800}},
    {K::Picture, "Image1", "", {0, 0, 15255, 9800}, kStart},
};

// Status bar panels 1..6: minimum width in pixels and fixed text.
struct StatusPanelSpec {
    int width;
    const char* text;
};
const StatusPanelSpec kStatusPanels[6] = {{260, ""},          {60, "ADDR"}, {120, ""},
                                          {80, "indication"}, {360, ""},    {90, ""}};

QColor vbColour(quint32 bgr) {
    return QColor(int(bgr & 0xFF), int((bgr >> 8) & 0xFF), int((bgr >> 16) & 0xFF));
}

void setBackColour(QWidget* w, const QColor& colour) {
    w->setAutoFillBackground(true);
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, colour);
    w->setPalette(pal);
}

// The skinned frame of the test panel, loaded with its stored caption; it names the window too.
QWidget* makeFrame(const ControlEntry& entry, QWidget* parent) {
    auto* frame = new xp_canvas(parent);
    platform::ControlSite::attach(frame)->setDisplayName(entry.name);
    platform::PropertyBag stored;
    stored.set(QStringLiteral("Caption"), entry.caption);
    frame->ReadProperties(stored);
    return frame;
}

} // namespace

frm_main::frm_main(StationState& state, FrmMainHooks hooks,
                   std::unique_ptr<platform::ByteTransport> transport, QWidget* parent)
    : QMainWindow(parent), state_(state), hooks_(std::move(hooks)) {
    setObjectName(QStringLiteral("frm_main"));
    resize(1017, 700);

    exchange_ = std::make_unique<Exchange>(state_.link, 6000, std::move(transport), this);
    Timer2 = new platform::Timer(this);
    Timer2->setObjectName(QStringLiteral("Timer2"));

    buildMenus();
    buildLayout();
    buildStatusBar();
    loadDefaultBooks();
    // Tall enough that the status bar does not cover the working panel's lower edge
    // while the window is not maximised.
    resize(1017, menuBar()->sizeHint().height() + Picture1[0]->geometry().bottom() + 1 +
                     statusBar()->sizeHint().height());
    lockRights();

    frm_press_ = new FrmPress(state_.popup, this, this);
}

frm_main::~frm_main() = default;

namespace {

// A test button from its stored form: its caption, stored disabled, in "宋体"
// 10.5 bold (a CJK font stands in where that face is missing).
QWidget* makeTestButton(const ControlEntry& entry, QWidget* parent) {
    auto* b = new xpcmdbutton(parent);
    platform::ControlSite* site = platform::ControlSite::attach(b);
    const qsizetype open = entry.name.indexOf(QLatin1Char('('));
    site->setIndex(entry.name.mid(open + 1).chopped(1).toInt());
    site->setName(entry.name.left(open));
    QFont font(QStringLiteral("SimSun"));
    font.setFamilies({QStringLiteral("SimSun"), QStringLiteral("WenQuanYi Micro Hei")});
    font.setPointSizeF(10.5);
    font.setBold(true);
    site->setAmbientFont(font);
    platform::PropertyBag stored;
    stored.set(QStringLiteral("Enabled"), false);
    stored.set(QStringLiteral("Caption"), entry.caption);
    stored.set(QStringLiteral("Font"), font);
    b->ReadProperties(stored);
    return b;
}

} // namespace

void frm_main::buildLayout() {
    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("client"));
    setBackColour(central, vbColour(0xC0C0C0));
    // Disabled texts stay readable on the grey panels.
    QPalette pal = central->palette();
    pal.setColor(QPalette::Disabled, QPalette::WindowText, QColor(96, 96, 96));
    pal.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(161, 161, 146));
    pal.setColor(QPalette::Disabled, QPalette::Text, QColor(96, 96, 96));
    central->setPalette(pal);
    setCentralWidget(central);

    platform::FormBuilder form(central, [this](const ControlEntry& entry, QWidget* parent) -> QWidget* {
        if (entry.name.startsWith(QLatin1String("xpcmdbutton1"))) return makeTestButton(entry, parent);
        if (entry.name.startsWith(QLatin1String("F1Book1"))) return new platform::WorkbookView(parent);
        if (entry.name == kStrip) {
            const HostedContainer hosted = createVirtualForm(parent, state_.program_dir, entry.caption);
            virtualFormInner_ = hosted.inner;
            containerFailure_ = hosted.failure;
            return hosted.widget;
        }
        if (entry.name == QLatin1String("Pego1")) return new platform::GraphControl(parent);
        if (entry.name == kTests) return makeFrame(entry, parent);
        return nullptr;
    });
    form.build(kTopBar);
    form.build(kTestPanel);
    form.build(kRecordPanels);
    form.fill(QStringLiteral("Frame3"), Frame3);
    for (int k = 0; k < 2; ++k) {
        setBackColour(Frame3[k], vbColour(0xC0C0C0));
        layoutRecordPanel(form, k);
    }
    form.build(kRecordButtons);
    orderRecordTabs(form);
    form.build(kStaticPanel);
    form.build(std::span(kBooksAndStripChart).first(4));
    form.setContainer(kStrip, virtualFormInner_);
    form.build(std::span(kBooksAndStripChart).subspan(4));
    form.build(kStartPanel);

    form.fill(QStringLiteral("Picture1"), Picture1);
    form.fill(QStringLiteral("CurtButton2"), CurtButton2);
    form.fill(QStringLiteral("xpcmdbutton1"), xpcmdbutton1);
    form.fill(QStringLiteral("CurtButton1"), CurtButton1);
    form.fill(QStringLiteral("F1Book1"), F1Book1);
    form.fill(QStringLiteral("Check2"), Check2);
    form.fill(QStringLiteral("Slider1"), Slider1);
    form.fill(QStringLiteral("VirtualForm"), VirtualForm);
    Label2[20] = form.get<QLabel>(QStringLiteral("Label2(20)"));
    Combo1 = form.get<QComboBox>(QStringLiteral("Combo1"));
    Combo2 = form.get<QComboBox>(QStringLiteral("Combo2"));
    Combo3 = form.get<QComboBox>(QStringLiteral("Combo3"));
    Combo4 = form.get<QComboBox>(QStringLiteral("Combo4"));
    Combo5 = form.get<QComboBox>(QStringLiteral("Combo5"));
    Combo6 = form.get<QComboBox>(QStringLiteral("Combo6"));
    Text1 = form.get<QLineEdit>(QStringLiteral("Text1"));
    Text3 = form.get<QLineEdit>(QStringLiteral("Text3"));
    Text4 = form.get<QLineEdit>(QStringLiteral("Text4"));
    xp_canvas1 = form.get<xp_canvas>(kTests);
    Frame2 = form.get<QGroupBox>(kStatic);
    Check1 = form.get<QCheckBox>(QStringLiteral("Check1"));
    CurtButton3 = form.get<QPushButton>(QStringLiteral("CurtButton3"));
    Pego1 = form.get<platform::GraphControl>(QStringLiteral("Pego1"));
    Image1 = form.get<QLabel>(QStringLiteral("Image1"));
    // The two title labels come from the animated label library, right aligned and
    // sized to their stored captions.
    const StartPanelLabels titles = createStartPanelLabels(Picture1[1], Picture1[1]->width() - 60, 200);
    ZPAniLabel24 = titles.ZPAniLabel24;
    ZPAniLabel25 = titles.ZPAniLabel25;
    if (!titles.problem.isEmpty()) {
        qWarning("%s Plain labels stand in for the start panel's titles.", qPrintable(titles.problem));
        ZPAniLabel24->setToolTip(titles.problem);
        ZPAniLabel25->setToolTip(titles.problem);
    }

    styleControls();
    connectControls();

    VtChart1[0] = new platform::Chart(platform::Chart::Kind::Line, this);
    VtChart1[0]->setObjectName(QStringLiteral("VtChart1(0)"));
    VtChart1[0]->setRowCount(205);
    VtChart1[0]->setColumnCount(4);
    VtChart1[1] = new platform::Chart(platform::Chart::Kind::Bar, this);
    VtChart1[1]->setObjectName(QStringLiteral("VtChart1(1)"));
    VtChart1[1]->setRowCount(40);

    Frame3[0]->setEnabled(false);
    Frame3[0]->raise();
    // The "other" panel lies under the main one until "other" shows it; hidden, Tab
    // does not walk into boxes nobody can see.
    Frame3[1]->hide();
    // The strip chart's container can lie over the curve book.
    platform::passOverWhenCovered(F1Book1[CurveBook]);
    Picture1[1]->raise();
}

// Columns of caption and box; each column's captions get the room their text needs,
// so none is cut off whatever the font.
void frm_main::layoutRecordPanel(platform::FormBuilder& form, int panel) {
    const RecordPanelRows& layout = kRecordRows[panel];
    const QString frame = QStringLiteral("Frame3(%1)").arg(panel);
    QFont font = Frame3[panel]->font();
    font.setPointSizeF(8);
    const QFontMetrics metrics(font);
    std::size_t columns = 0;
    for (const auto& row : layout.rows)
        columns = std::max(columns, row.size());
    int x = 8;
    for (std::size_t c = 0; c < columns; ++c) {
        int labelWidth = 0;
        for (const auto& row : layout.rows)
            if (c < row.size())
                labelWidth =
                    std::max(labelWidth, metrics.horizontalAdvance(QLatin1String(kBoxCaptions[row[c]])) + 4);
        for (std::size_t r = 0; r < layout.rows.size(); ++r) {
            if (c >= layout.rows[r].size()) continue;
            const RecordBox box = layout.rows[r][c];
            const int y = r == 0 ? 20 : 48;
            const QString caption = QString::fromLatin1(kBoxCaptions[box]);
            Label2[box] = static_cast<QLabel*>(
                form.add({K::Label, QStringLiteral("Label2(%1)").arg(box), caption, {}, frame}));
            Label2[box]->setGeometry(x, y + 2, labelWidth, 18);
            Label2[box]->setFont(font);
            Label2[box]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            Text2[box] = static_cast<QLineEdit*>(
                form.add({K::TextBox, QStringLiteral("Text2(%1)").arg(box), "", {}, frame, {}, caption}));
            Text2[box]->setGeometry(x + labelWidth + 3, y, layout.boxWidth, 21);
        }
        x += labelWidth + 3 + layout.boxWidth + 8;
    }
}

// Tab runs along each panel's rows as they read, then to the panel's buttons;
// the boxes were made column by column for their captions' widths.
void frm_main::orderRecordTabs(platform::FormBuilder& form) {
    const char* const buttons[2][2] = {{"CurtButton1(1)", "CurtButton1(2)"}, {"CurtButton1(0)", nullptr}};
    for (int panel = 0; panel < 2; ++panel) {
        std::vector<QWidget*> chain;
        for (const auto& row : kRecordRows[panel].rows)
            for (RecordBox box : row)
                chain.push_back(Text2[box]);
        for (const char* name : buttons[panel])
            if (name) chain.push_back(form.widget(QString::fromLatin1(name)));
        for (std::size_t i = 1; i < chain.size(); ++i)
            QWidget::setTabOrder(chain[i - 1], chain[i]);
    }
}

// Icons, colours and fonts the tables do not carry.
void frm_main::styleControls() {
    // In tool bar order: New, Save, Edit, Search, DEL, Cancel, Print, Help.
    const std::array<ToolPicture, 8> pictures{ToolPicture::New,    ToolPicture::Save,   ToolPicture::Edit,
                                              ToolPicture::Search, ToolPicture::Delete, ToolPicture::Cancel,
                                              ToolPicture::Print,  ToolPicture::Help};
    for (std::size_t i = 0; i < pictures.size(); ++i) {
        CurtButton2[i]->setIcon(toolPicture(pictures[i]));
        CurtButton2[i]->setAutoRaise(true);
    }
    setBackColour(Picture1[0], vbColour(0xC0C0C0));
    QFont banner = Label2[20]->font();
    banner.setBold(true);
    Label2[20]->setFont(banner);
    // Written from the top, as the form draws its labels: the strip chart's container
    // overlaps the banner's lower edge.
    Label2[20]->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    setBackColour(Picture1[1], vbColour(0xD8E9EC)); // RGB 236, 233, 216
    // A diagonal wash over the whole picture, drawn as the label's background brush.
    QLinearGradient wash(0, 0, 1, 1);
    wash.setCoordinateMode(QGradient::ObjectMode);
    wash.setStops(
        {{0, QColor(0xd8, 0xe9, 0xec)}, {0.6, QColor(0xb8, 0xd0, 0xe8)}, {1, QColor(0x78, 0x98, 0xc0)}});
    QPalette washed = Image1->palette();
    washed.setBrush(QPalette::Window, wash);
    Image1->setPalette(washed);
    Image1->setAutoFillBackground(true);
}

void frm_main::connectControls() {
    for (int i = 0; i < int(CurtButton2.size()); ++i)
        connect(CurtButton2[i], &QToolButton::clicked, this, [this, i] { CurtButton2_Click(i); });
    connect(Combo6, &QComboBox::activated, this,
            [this] { platform::runShowingError([this] { Combo6_Click(); }); });
    connect(Combo5, &QComboBox::activated, this,
            [this] { platform::runShowingError([this] { Combo5_Click(); }); });
    for (int i = 0; i < int(xpcmdbutton1.size()); ++i)
        connect(xpcmdbutton1[i], &xpcmdbutton::Click, this, [this, i] { xpcmdbutton1_Click(i); });
    for (int i = 0; i < int(CurtButton1.size()); ++i)
        connect(CurtButton1[i], &QPushButton::clicked, this, [this, i] { CurtButton1_Click(i); });
    connect(Combo2, &QComboBox::editTextChanged, this, [this] { updatePortToolTip(); });
    updatePortToolTip();
    connect(Check1, &QCheckBox::clicked, this, [this] { Check1_Click(); });
    connect(Check2[9], &QCheckBox::clicked, this, [this] { Check2_Click(9); });
    connect(CurtButton3, &QPushButton::clicked, this, [this] { CurtButton3_Click(); });
    for (int i = 0; i < int(F1Book1.size()); ++i)
        connect(F1Book1[i], &platform::WorkbookView::mouseMove, this,
                [this, i](int, int, int x, int y) { F1Book1_MouseMove(i, x, y); });
    onContainerResize(VirtualForm[0], this, [this] { VirtualForm_Resize(); });
}

void frm_main::buildStatusBar() {
    StatusBar2 = new QStatusBar(this);
    StatusBar2->setObjectName(QStringLiteral("StatusBar2"));
    StatusBar2->setSizeGripEnabled(false);
    setStatusBar(StatusBar2);
    for (int i = 0; i < 6; ++i) {
        auto* l = new QLabel(QString::fromLatin1(kStatusPanels[i].text), StatusBar2);
        l->setObjectName(QStringLiteral("StatusBar2.Panel(%1)").arg(i + 1));
        // Read as "status panel n" with what the panel says as its value.
        l->setAccessibleName(QStringLiteral("status panel %1").arg(i + 1));
        platform::markReadOut(l);
        l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        l->setMinimumWidth(kStatusPanels[i].width);
        l->installEventFilter(this);
        StatusBar2->addWidget(l, i + 1 == ExchangePanel ? 1 : 0);
        StatusPanels[i] = l;
    }
    clock_ = new QTimer(this);
    auto showTime = [this] {
        setPanelText(ClockPanel, QTime::currentTime().toString(QStringLiteral("HH:mm:ss")));
    };
    connect(clock_, &QTimer::timeout, this, showTime);
    showTime();
    clock_->start(1000);
}

// The curve book, print book and data store as the program ships them; a missing
// or unreadable file gives the sheets built in code.
void frm_main::loadDefaultBooks() {
    for (int i : {CurveBook, PrintBook, DataStore}) {
        platform::Workbook& b = book(i);
        const QString path = defaultBookPath(state_.program_dir, i);
        bool loaded = false;
        if (!path.isEmpty() && QFileInfo::exists(path)) {
            try {
                b.readFile(path);
                loaded = true;
            } catch (const platform::RuntimeError&) {
            }
        }
        if (!loaded) buildDefaultBook(b, i);
    }
    buildStaticBook(book(StaticBook), true);
}

} // namespace station
