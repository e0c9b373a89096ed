/*
 * Runs a frameless, always-on-top pop-up that shows either a message panel with OK and Cancel or a
 * needle gauge counting down while the instrument runs a test. WaitPopupState carries the state
 * shared with the rest of the program (gauge_mode, gauge_ticks, full_run). TestControls, when
 * given, supplies the report title and the curve windows that get their buttons back. Every setter
 * first calls ensureLoaded, which places, shows and animates the window once per load. unload
 * stops the timers, hides the pop-up and puts back the design values, so the next load starts
 * fresh. When a countdown or auto-close ends, the pop-up raises the curve window named by its tag,
 * or otherwise the main window by its caption.
 */
#include "station/main/frm_press.h"

#include "station/controls/bk_cprog.h"
#include "station/controls/chamfer_form.h"
#include "station/main/wait_popup_host.h"
#include "station/main/wait_popup_state.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <QRegion>
#include <QScreen>
#include <QTimer>
#include <QVariantAnimation>

#include <limits>

namespace station {

namespace {

// Design sizes in pixels (15 twips to the pixel).
constexpr int kWidth = 612;  // 9180 twips
constexpr int kHeight = 95;  // 1425 twips
constexpr int kPanelW = 613; // 9195 twips
constexpr int kPanelH = 97;  // 1455 twips
// The gauge's maximum. The countdown ends on the tick that passes it, the 151st; at the design
// interval of 100 ms that is about 15.1 s, matching the "15s" text.
constexpr int kLastGaugeTick = 150;

// applyDesign puts these texts back on every unload.
const QString kDesignMessage = QStringLiteral("Communication");
const QString kDesignCountdown = QStringLiteral("Testing,Please wait 15s!");

// What the end of a countdown gives back to each curve window. The start
// captions differ on purpose from the windows' own: the window then takes the
// next press of that button as a stop request.
struct CurveHandBack {
    // Compared with the value given to setTag.
    const char* tag;
    // Put back on the curve window's start button when the countdown ends.
    const char* startCaption;
    // The title used to bring that curve window forward.
    const char* windowCaption;
};
constexpr CurveHandBack kCurveWindows[] = {
    {"chart1", "wave record during starting", "Curve of record wave"},
    {"chart2", "adjust of starting voltage", "Adjusted curve of voltage "},
    {"chart3", "adjust of starting frequency", "Adjusted curve of frequency"},
};

// Gives nullptr for any tag not in the table, including an empty one, which sends the end of a
// countdown to the main window.
const CurveHandBack* curveFor(const QString& tag) {
    for (const auto& c : kCurveWindows)
        if (tag == QLatin1String(c.tag)) return &c;
    return nullptr;
}

QFont arialBoldItalic(double points) {
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(points);
    f.setBold(true);
    f.setItalic(true);
    return f;
}

void setBackground(QWidget* w, const QColor& c) {
    QPalette pal = w->palette();
    pal.setColor(QPalette::Window, c);
    w->setPalette(pal);
    w->setAutoFillBackground(true);
}

void setTextColour(QLabel* l, const QColor& c) {
    QPalette pal = l->palette();
    pal.setColor(QPalette::WindowText, c);
    l->setPalette(pal);
}

QPushButton* whiteButton(const QString& caption, QWidget* parent) {
    auto* b = new QPushButton(caption, parent);
    QPalette pal = b->palette();
    pal.setColor(QPalette::Button, Qt::white);
    b->setPalette(pal);
    b->setAccessibleName(caption);
    return b;
}

// The gauge's stored form: only the needle shows, sweeping 270 degrees from
// lower left over the top to lower right as the value runs to 150.
platform::PropertyBag gaugeStoredForm() {
    platform::PropertyBag bag;
    // Max equals kLastGaugeTick, so the needle reaches the end of its sweep on the last counted
    // tick.
    bag.set(QStringLiteral("Max"), kLastGaugeTick);
    bag.set(QStringLiteral("Value"), 0);
    bag.set(QStringLiteral("MidColor"), 0x800000);
    bag.set(QStringLiteral("TextColor"), 0x800000);
    bag.set(QStringLiteral("MaskColor"), 0);
    bag.set(QStringLiteral("Border"), false);
    bag.set(QStringLiteral("Gradient"), false);
    bag.set(QStringLiteral("ShowNeedle"), true);
    bag.set(QStringLiteral("ShowArc"), false);
    bag.set(QStringLiteral("ShowCircle"), false);
    bag.set(QStringLiteral("OffsetAngle"), 228);
    bag.set(QStringLiteral("Span"), 270);
    bag.set(QStringLiteral("BorderWidth"), 2);
    bag.set(QStringLiteral("TickSize"), 2);
    bag.set(QStringLiteral("TickFrequency"), 12.0f);
    bag.set(QStringLiteral("XCenter"), 705.0);
    bag.set(QStringLiteral("YCenter"), 675.0);
    bag.set(QStringLiteral("Radius"), 660.0);
    bag.set(QStringLiteral("TextOffsetX"), -15.0);
    bag.set(QStringLiteral("TextOffsetY"), 450.0);
    QFont font(QStringLiteral("SimSun"));
    font.setFamilies({QStringLiteral("SimSun"), QStringLiteral("WenQuanYi Micro Hei")});
    font.setPointSize(9);
    bag.set(QStringLiteral("Font"), font);
    bag.set(QStringLiteral("TickPosition"), 1);
    bag.set(QStringLiteral("UseMask"), true);
    return bag;
}

// A frameless pop-up shows no caption; without one it is read as what it mostly is.
void showCaption(QWidget* popup, const QString& caption) {
    popup->setWindowTitle(caption);
    popup->setAccessibleName(caption.isEmpty() ? QStringLiteral("countdown") : caption);
}

// Labels are read by their text, so their accessible name follows it.
void setLabelText(QLabel* l, const QString& text) {
    l->setText(text);
    l->setAccessibleName(text);
}

} // namespace

// Looks only at visible top-level widgets. An exact title match stops the search and wins.
// Otherwise the first window whose title starts with the caption is used. If neither exists,
// nothing is raised and the result is false.
bool activateWindowByCaption(const QString& caption) {
    QWidget* match = nullptr;
    QWidget* prefix = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!w->isVisible()) continue;
        const QString title = w->windowTitle();
        if (title == caption) {
            match = w;
            break;
        }
        if (!prefix && title.startsWith(caption)) prefix = w;
    }
    QWidget* target = match ? match : prefix;
    if (!target) return false;
    target->raise();
    target->activateWindow();
    return true;
}

QString FrmPress::mainCaption(const QString& reportTitle) {
    // For example, the title "Report" gives "test system of alternator[Report]".
    return QStringLiteral("test system of alternator[") + reportTitle + QLatin1Char(']');
}

// As a Qt::Tool window it has no taskbar entry, and it stays above other windows.
FrmPress::FrmPress(WaitPopupState& state, TestControls* controls, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint), state_(state),
      controls_(controls) {
    setObjectName(QStringLiteral("frm_press"));
    setBackground(this, Qt::black);
    resize(kWidth, kHeight);

    Picture2_ = new QWidget(this);
    Picture2_->setObjectName(QStringLiteral("Picture2"));
    Picture2_->setGeometry(0, 0, kPanelW, kPanelH);
    setBackground(Picture2_, QColor(255, 192, 128));

    Label2_ = new QLabel(Picture2_);
    Label2_->setObjectName(QStringLiteral("Label2"));
    Label2_->setGeometry(4, 0, 518, kHeight);
    Label2_->setAlignment(Qt::AlignCenter);
    Label2_->setWordWrap(true);
    Label2_->setFont(arialBoldItalic(20.25));
    setTextColour(Label2_, QColor(0, 0, 192));

    Command1_ = whiteButton(QStringLiteral("OK"), Picture2_);
    Command1_->setObjectName(QStringLiteral("Command1"));
    Command1_->setGeometry(526, 33, 76, 28);
    Command2_ = whiteButton(QStringLiteral("CANCEL"), Picture2_);
    Command2_->setObjectName(QStringLiteral("Command2"));
    // Cancel takes exactly OK's rectangle. Being created later, it lies above OK whenever it is
    // shown.
    Command2_->setGeometry(Command1_->geometry());

    Picture1_ = new QWidget(this);
    Picture1_->setObjectName(QStringLiteral("Picture1"));
    setBackground(Picture1_, palette().color(QPalette::Button));

    bkCProg1_ = new bkCProg(Picture1_);
    bkCProg1_->setObjectName(QStringLiteral("bkCProg1"));
    bkCProg1_->setAccessibleName(QStringLiteral("remaining time"));
    bkCProg1_->setGeometry(0, 0, 94, 90);
    // The gauge takes its whole setup from the stored form built above.
    bkCProg1_->ReadProperties(gaugeStoredForm());

    Label1_ = new QLabel(Picture1_);
    Label1_->setObjectName(QStringLiteral("Label1"));
    Label1_->setGeometry(100, 0, 500, kHeight - 6);
    Label1_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    Label1_->setWordWrap(true);
    Label1_->setFont(arialBoldItalic(18));
    setTextColour(Label1_, QColor(128, 0, 128));

    tmrDemo_ = new QTimer(this);
    tmrDemo_->setObjectName(QStringLiteral("tmrDemo"));
    Timer1_ = new QTimer(this);
    Timer1_->setObjectName(QStringLiteral("Timer1"));
    // A one-second interval. autoCloseTick unloads on its first timeout, so auto-close acts once,
    // a second after it starts.
    Timer1_->setInterval(1000);

    // Over 200 ms the visible area grows from a tenth of the window to all of it.
    opening_ = new QVariantAnimation(this);
    opening_->setDuration(200);
    opening_->setStartValue(0.1);
    opening_->setEndValue(1.0);
    connect(opening_, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        // Grow out of the centre: the chamfered outline, cut to a centred box.
        const double t = v.toDouble();
        // qMax(1, …) keeps the box non-empty. At t = 0.1 a 612×95 window gives a 61×9 box at (275,
        // 43).
        const int w = qMax(1, int(width() * t));
        const int h = qMax(1, int(height() * t));
        const QRect box((width() - w) / 2, (height() - h) / 2, w, h);
        const QRegion outline(chamferPolygon(frameGeometry().width(), width(), height()), Qt::OddEvenFill);
        setMask(outline.intersected(box));
    });
    // When the animation ends, chamfer_form sets the full chamfered outline in place of the last
    // cut mask.
    connect(opening_, &QVariantAnimation::finished, this, [this] { chamfer_form(*this); });

    connect(tmrDemo_, &QTimer::timeout, this, &FrmPress::countdownTick);
    connect(Timer1_, &QTimer::timeout, this, &FrmPress::autoCloseTick);
    connect(Command1_, &QPushButton::clicked, this, &FrmPress::okClicked);
    connect(Command2_, &QPushButton::clicked, this, &FrmPress::cancelClicked);

    applyDesign();
}

FrmPress::~FrmPress() = default;

// Puts the design state back: countdown panel shown, message panel hidden, OK disabled, Cancel
// hidden, gauge at 0, countdown interval 100 ms, tag empty. Both the constructor and unload call
// it.
void FrmPress::applyDesign() {
    showCaption(this, QString());
    Picture2_->hide();
    Picture1_->setGeometry(0, 0, kPanelW, kPanelH);
    Picture1_->show();
    setLabelText(Label2_, kDesignMessage);
    setLabelText(Label1_, kDesignCountdown);
    Command1_->setEnabled(false);
    Command2_->hide();
    bkCProg1_->setValue(0);
    tmrDemo_->setInterval(100);
    tag_.clear();
}

// Centres the pop-up on the primary screen. With no primary screen it keeps its position and is
// still shown.
void FrmPress::win_init() {
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect s = screen->geometry();
        move(s.x() + (s.width() - width()) / 2, s.y() + (s.height() - height()) / 2);
    }
    resize(kWidth, kHeight);
    show();
}

void FrmPress::playOpening() {
    // Stopping first makes a repeated call restart from the smallest box instead of continuing.
    opening_->stop();
    opening_->start();
    raise();
    activateWindow();
}

// loaded_ is set before any work, so a call made while loading returns at once instead of loading
// again.
void FrmPress::ensureLoaded() {
    if (loaded_) return;
    loaded_ = true;
    win_init();
    // The countdown panel sits 6 pixels short of the window on each axis.
    Picture1_->setGeometry(0, 0, width() - 6, height() - 6);
    playOpening();
    update();
    Picture1_->update();
    chamfer_form(*this);
    // gauge_mode picks the opening panel. In gauge mode the countdown starts at once with whatever
    // interval the timer holds.
    if (state_.gauge_mode) {
        Picture1_->show();
        tmrDemo_->start();
    } else {
        Picture2_->show();
        Picture1_->hide();
    }
}

// The timers stop before the hide, so no tick arrives on a hidden pop-up. The mask is cleared so
// the next opening starts from an empty mask. loaded_ is cleared last, so the next setter loads
// again.
void FrmPress::unload() {
    tmrDemo_->stop();
    Timer1_->stop();
    opening_->stop();
    hide();
    clearMask();
    applyDesign();
    loaded_ = false;
}

void FrmPress::showPopup() {
    ensureLoaded();
    show();
}

void FrmPress::hidePopup() {
    // Unlike the setters, hiding does not load a pop-up that is not loaded.
    if (loaded_) hide();
}

void FrmPress::setMessage(const QString& text) {
    ensureLoaded();
    setLabelText(Label2_, text);
}

// Getters read the widgets as they are and never load the pop-up.
QString FrmPress::message() const {
    return Label2_->text();
}

void FrmPress::setCaption(const QString& text) {
    ensureLoaded();
    showCaption(this, text);
}

void FrmPress::enableOk(bool on) {
    ensureLoaded();
    Command1_->setEnabled(on);
}

bool FrmPress::okEnabled() const {
    return Command1_->isEnabled();
}

void FrmPress::setCancelVisible(bool on) {
    ensureLoaded();
    Command2_->setVisible(on);
}

bool FrmPress::cancelVisible() const {
    return !Command2_->isHidden();
}

void FrmPress::startAutoClose() {
    ensureLoaded();
    Timer1_->start();
}

void FrmPress::stopAutoClose() {
    ensureLoaded();
    Timer1_->stop();
}

bool FrmPress::autoCloseActive() const {
    return Timer1_->isActive();
}

void FrmPress::showMessagePanel() {
    ensureLoaded();
    Picture1_->hide();
    Picture2_->show();
}

void FrmPress::showCountdownPanel() {
    ensureLoaded();
    Picture2_->hide();
    Picture1_->show();
}

bool FrmPress::messagePanelVisible() const {
    return !Picture2_->isHidden();
}
bool FrmPress::countdownPanelVisible() const {
    return !Picture1_->isHidden();
}

// gauge_ticks restarts at 0, but the gauge keeps its needle until the first tick sets it to 1.
void FrmPress::startCountdown(int intervalMs, const QString& text) {
    showCountdownPanel();
    state_.gauge_ticks = 0;
    setLabelText(Label1_, text);
    // An interval of 0 means a timer that is off.
    if (intervalMs < 1) {
        tmrDemo_->stop();
        return;
    }
    tmrDemo_->setInterval(intervalMs);
    tmrDemo_->start();
}

void FrmPress::stopCountdown() {
    ensureLoaded();
    tmrDemo_->stop();
}

void FrmPress::setCountdownText(const QString& text) {
    ensureLoaded();
    setLabelText(Label1_, text);
}

QString FrmPress::countdownText() const {
    return Label1_->text();
}
int FrmPress::countdownInterval() const {
    return tmrDemo_->interval();
}
bool FrmPress::countdownActive() const {
    return tmrDemo_->isActive();
}

void FrmPress::setTag(const QString& tag) {
    ensureLoaded();
    tag_ = tag;
}

void FrmPress::activateMain() {
    // Without controls the title is empty, so the search is for "test system of alternator[]"
    // exactly or as a prefix.
    activateWindowByCaption(mainCaption(controls_ ? controls_->report_title() : QString()));
}

void FrmPress::countdownTick() {
    // Counting stops at 32767, so the counter cannot overflow.
    if (state_.gauge_ticks < std::numeric_limits<qint16>::max()) ++state_.gauge_ticks;
    bkCProg1_->setValue(state_.gauge_ticks); // the gauge holds anything above its maximum at 150
    // Returns for ticks 1 to 150; only tick 151 falls through to end the countdown.
    if (state_.gauge_ticks <= kLastGaugeTick) return;

    state_.gauge_ticks = 0;
    Picture1_->hide();
    Picture2_->show();
    // A curve tag gives that window its start caption and its data and exit buttons back. Any
    // other tag calls en_btn and raises the main window.
    if (const CurveHandBack* curve = curveFor(tag_)) {
        // The curve window may have been closed meanwhile: then there is nothing to give back.
        if (CurveWindowButtons* window = controls_ ? controls_->curveWindow(tag_) : nullptr) {
            window->setStartCaption(QString::fromLatin1(curve->startCaption));
            window->setDataButtonEnabled(true);
            window->setExitEnabled(true);
        }
        tag_.clear();
        activateWindowByCaption(QString::fromLatin1(curve->windowCaption));
    } else {
        if (controls_) controls_->en_btn();
        activateMain();
    }
    unload();
}

void FrmPress::autoCloseTick() {
    // Only brings the window to the front; the sender gives the buttons back.
    if (const CurveHandBack* curve = curveFor(tag_)) {
        // Every curve tag except "chart1" is cleared here; unload then resets the tag in every
        // case.
        if (tag_ != QLatin1String("chart1")) tag_.clear();
        activateWindowByCaption(QString::fromLatin1(curve->windowCaption));
    } else {
        activateMain();
    }
    unload();
}

void FrmPress::closeEvent(QCloseEvent* event) {
    // While it counts, the instrument runs its test alone and the pop-up is what
    // shows it: its close is refused, as the recording curve window's is. The
    // countdown's end or the window's "Stop" ends it.
    if (tmrDemo_->isActive()) {
        event->ignore();
        return;
    }
    // Outside a countdown, a close unloads the pop-up just as OK does, so the next use starts from
    // design values.
    unload();
    event->accept();
}

// OK only unloads; the remaining time is not touched.
void FrmPress::okClicked() {
    unload();
}

void FrmPress::cancelClicked() {
    // Cancel clears full_run and shows a waiting message, but leaves the pop-up open and loaded.
    state_.full_run = false;
    setLabelText(Label2_, QStringLiteral("Deleting,please wait!"));
}

} // namespace station
