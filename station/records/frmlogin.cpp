/*
 * Runs the login dialog: a frameless, shaped window that checks a typed name and password against
 * the user table or the master account and writes the outcome into the shared LoginState. The
 * constructor builds the widgets, Form_Load fills the name list and cuts the window to the mask
 * picture's shape through ChangeMask and RegionFromBitmap, and a timer keeps the clock label
 * current. lblOK_Click, the hidden Command1 and Enter in keyPressEvent all lead to the same check.
 * Every way out goes through finish, which records result_ once, updates state_ and ends the
 * dialog. eventFilter empties the password box when it gains focus and lets a press on MoveForm
 * drag the window.
 */
#include "station/records/frmlogin.h"

#include "station/records/login_pictures.h"
#include "station/records/password_hash.h"

#include "platform/ui/accessibility.h"
#include "platform/ui/dialog_service.h"
#include "platform/ui/form_builder.h"
#include "platform/ui/screen_place.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QTimer>
#include <QWindow>

namespace station {
namespace {

// Shown when the name has no row; badPassword is shown when the row's password does not match.
const QString unknownName = QStringLiteral("Invalid username,try again!");
const QString badPassword = QStringLiteral("Invalid password,try again!Note large and small letter!");
const QColor darkRed(192, 0, 0);

using platform::twipsRect;

QFont boldFont(const QString& family, qreal points) {
    QFont f(family);
    f.setPointSizeF(points);
    f.setBold(true);
    return f;
}

// The system's long time format without the time zone that Qt appends to it.
QString timeText(const QTime& time) {
    const QLocale locale = QLocale::system();
    QString format = locale.timeFormat(QLocale::LongFormat);
    format.remove(QRegularExpression(QStringLiteral("\\s*\\bt+\\b")));
    return locale.toString(time, format.trimmed());
}

} // namespace

// With tab focus only, clicking a caption button does not take the focus from the text boxes.
LabelButton::LabelButton(const QString& caption, QWidget* parent) : QPushButton(caption, parent) {
    setFlat(true);
    setAutoDefault(false);
    setFocusPolicy(Qt::TabFocus);
    setCursor(Qt::PointingHandCursor);
    setFont(boldFont(QStringLiteral("Times New Roman"), 14.25));
    setAccessibleName(caption);
    setTextColour(darkRed);
}

void LabelButton::setTextColour(const QColor& colour) {
    setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; color: %1; }")
                      .arg(colour.name()));
}

// Any mouse button darkens the text, but only the left button reaches QPushButton, so right or
// middle clicks never trigger a click.
void LabelButton::mousePressEvent(QMouseEvent* event) {
    setTextColour(Qt::black);
    if (event->button() == Qt::LeftButton) QPushButton::mousePressEvent(event);
}

// The dark red colour comes back on every release, whichever button was pressed.
void LabelButton::mouseReleaseEvent(QMouseEvent* event) {
    setTextColour(darkRed);
    if (event->button() == Qt::LeftButton) QPushButton::mouseReleaseEvent(event);
}

// clock_ reads the real time by default; setClock can replace it.
frmlogin::frmlogin(UserTable users, LoginState& state, MasterAccount master, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), users_(users), state_(state),
      master_(std::move(master)), clock_([] { return QTime::currentTime(); }),
      background_(loginBackground()) {
    platform::installAccessibility();
    setObjectName(QStringLiteral("frmlogin"));
    setWindowTitle(QStringLiteral("Login"));
    setAccessibleName(QStringLiteral("Login"));
    setModal(true);
    setFixedSize(3750 / 15, 5250 / 15);

    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(0xC0, 0xC0, 0xC0));
    // The background picture brush replaces the plain grey set on the line before it.
    pal.setBrush(QPalette::Window, QBrush(background_));
    setPalette(pal);
    setAutoFillBackground(true);
    // Labels and the clock use the application's highlighted-text colour, so they show against the
    // background picture.
    const QColor highlightText = QApplication::palette().color(QPalette::HighlightedText);

    // MoveForm is the drag handle; Form_Load stretches it over the mask area.
    MoveForm = new QWidget(this);
    MoveForm->setObjectName(QStringLiteral("MoveForm"));
    MoveForm->setGeometry(twipsRect(360, 3720, 375, 375));
    MoveForm->installEventFilter(this);

    // Maskk stays hidden; its picture only gives the window its shape.
    Maskk = new QLabel(this);
    Maskk->setObjectName(QStringLiteral("Maskk"));
    Maskk->move(240 / 15, 2520 / 15);
    Maskk->setPixmap(QPixmap::fromImage(loginMask()));
    Maskk->hide();

    QFont plainFont(QStringLiteral("Arial"));
    plainFont.setPointSizeF(8.25);
    const QStringList captions = {QStringLiteral("Username:"), QStringLiteral("Password:")};
    const QRect labelPlaces[] = {twipsRect(480, 1140, 900, 270), twipsRect(480, 1530, 900, 270)};
    for (int i = 0; i < 2; ++i) {
        auto* label = new QLabel(captions[i], this);
        label->setObjectName(QStringLiteral("lblLabels_%1").arg(i));
        label->setAccessibleName(captions[i]);
        label->setGeometry(labelPlaces[i]);
        label->setFont(plainFont);
        label->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(highlightText.name()));
        lblLabels[static_cast<size_t>(i)] = label;
    }

    txt1 = new QComboBox(this);
    txt1->setObjectName(QStringLiteral("txt1"));
    txt1->setEditable(true);
    txt1->setFont(plainFont);
    txt1->setInsertPolicy(QComboBox::NoInsert);
    txt1->setGeometry(twipsRect(1380, 1080, 1695, 300));
    txt1->setAccessibleName(captions[0]);
    lblLabels[0]->setBuddy(txt1);

    txt2 = new QLineEdit(this);
    txt2->setObjectName(QStringLiteral("txt2"));
    txt2->setEchoMode(QLineEdit::Password);
    txt2->setFont(plainFont);
    // A password longer than 8 characters cannot be typed.
    txt2->setMaxLength(8);
    txt2->setGeometry(twipsRect(1380, 1545, 1665, 270));
    txt2->setAccessibleName(captions[1]);
    // The filter empties this box whenever it gains focus.
    txt2->installEventFilter(this);
    lblLabels[1]->setBuddy(txt2);

    lbltime = new QLabel(this);
    lbltime->setObjectName(QStringLiteral("lbltime"));
    lbltime->setGeometry(twipsRect(1080, 480, 1695, 255));
    lbltime->setAlignment(Qt::AlignCenter);
    lbltime->setFont(boldFont(QStringLiteral("Times New Roman"), 9.75));
    lbltime->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(highlightText.name()));

    // Its placeholder text is cleared by Form_Load.
    Label1 = new QLabel(QStringLiteral("Label1"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(twipsRect(1560, 2640, 1875, 315));
    Label1->setFont(boldFont(QStringLiteral("Arial"), 15.75));
    Label1->setStyleSheet(QStringLiteral("color: white; background: rgb(0, 64, 80);"));

    lblOK = new LabelButton(QStringLiteral("OK"), this);
    lblOK->setObjectName(QStringLiteral("lblOK"));
    lblOK->setGeometry(twipsRect(1800, 3360, 1335, 375));
    lblCancel = new LabelButton(QStringLiteral("CANCEL"), this);
    lblCancel->setObjectName(QStringLiteral("lblCancel"));
    lblCancel->setGeometry(twipsRect(1680, 3960, 1335, 375));
    lblClear = new LabelButton(QStringLiteral("CLEAR"), this);
    lblClear->setObjectName(QStringLiteral("lblClear"));
    lblClear->setGeometry(twipsRect(1800, 4560, 1335, 375));
    connect(lblOK, &QPushButton::clicked, this, &frmlogin::lblOK_Click);
    connect(lblCancel, &QPushButton::clicked, this, &frmlogin::lblCancel_Click);
    connect(lblClear, &QPushButton::clicked, this, &frmlogin::lblClear_Click);

    // Lies outside the window; it is there so that Enter anywhere means OK. Hidden, it is
    // no second "OK" for assistive technology: Enter reaches it through keyPressEvent.
    Command1 = new QPushButton(QStringLiteral("Command1"), this);
    // Command1 never takes focus, so tab order and focus stay with the visible controls.
    Command1->setObjectName(QStringLiteral("Command1"));
    Command1->setGeometry(twipsRect(5960, 5600, 1215, 495));
    Command1->setFocusPolicy(Qt::NoFocus);
    Command1->setDefault(true);
    Command1->hide();
    connect(Command1, &QPushButton::clicked, this, &frmlogin::lblOK_Click);

    // The hidden Command1 is left out of the tab chain.
    setTabOrder(txt1, txt2);
    setTabOrder(txt2, lblOK);
    setTabOrder(lblOK, lblCancel);
    setTabOrder(lblCancel, lblClear);

    // The clock only has to change once a second; a quarter second keeps it on time.
    timTime = new QTimer(this);
    timTime->setObjectName(QStringLiteral("timTime"));
    // 250 ms keeps the shown second at most a quarter second late.
    timTime->setInterval(250);
    timTime->setTimerType(Qt::CoarseTimer);
    connect(timTime, &QTimer::timeout, this, &frmlogin::timTime_Timer);
    timTime->start();

    // The clock is drawn at once rather than waiting for the first tick.
    Form_Load();
    timTime_Timer();

    platform::placeOnScreen(this);
    txt1->setFocus();
}

// An empty table leaves tableHasRows_ false; only the master account can then log in.
void frmlogin::Form_Load() {
    const QStringList names = users_.names();
    tableHasRows_ = !names.isEmpty();
    txt1->addItems(names);
    if (tableHasRows_) txt1->setCurrentIndex(0);
    txt2->clear();
    Label1->clear();
    Maskk->adjustSize();
    // MoveForm covers the mask area but lies below every other widget, so it catches presses only
    // where no control sits.
    MoveForm->setGeometry(0, 0, Maskk->width(), Maskk->height());
    MoveForm->lower();
    ChangeMask();
}

// The label is redrawn at once with the new clock.
void frmlogin::setClock(std::function<QTime()> clock) {
    clock_ = std::move(clock);
    timTime_Timer();
}

void frmlogin::timTime_Timer() {
    lbltime->setText(timeText(clock_()));
}

// Builds the visible region row by row as 1-pixel-high rectangles covering each run of pixels not
// in the transparent colour; alpha is ignored. With T transparent, a row T T A A A T A gives
// rectangles at x=2 width 3 and x=6 width 1. A colour below 1 is replaced by the top-left pixel's
// colour and written back to the caller; a null image gives 0 and an empty region.
QRegion frmlogin::RegionFromBitmap(const QImage& picSource, qint32& lngTransColor) {
    const QImage image = picSource.convertToFormat(QImage::Format_RGB32);
    if (lngTransColor < 1)
        lngTransColor = image.isNull() ? 0 : static_cast<qint32>(image.pixel(0, 0) & 0xFFFFFF);
    const QRgb transparent = static_cast<QRgb>(lngTransColor) & 0xFFFFFF;
    QRegion region;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        int x = 0;
        while (x < image.width()) {
            while (x < image.width() && (line[x] & 0xFFFFFF) == transparent)
                ++x;
            if (x >= image.width()) break;
            const int start = x;
            while (x < image.width() && (line[x] & 0xFFFFFF) != transparent)
                ++x;
            region += QRect(start, y, x - start, 1);
        }
    }
    return region;
}

void frmlogin::ChangeMask() {
    // Passing 0 makes RegionFromBitmap take the top-left pixel's colour as the transparent one.
    qint32 transparent = 0;
    setMask(RegionFromBitmap(Maskk->pixmap().toImage(), transparent));
}

void frmlogin::lblOK_Click() {
    const QString name = txt1->currentText();
    const QString password = txt2->text();
    // One hash check serves both texts: the master account's name and password are the same text.
    const bool master = name == password && master_.matches(name);
    if (master) return finish(LoginOutcome::Master, 1);
    // Without table rows a wrong entry does nothing, with no message.
    if (!tableHasRows_) return;

    const std::optional<UserRow> row = users_.find(name);
    if (!row) return refuse(unknownName, txt1);

    // A null or missing password counts as none: it cannot match in clear, even when the typed
    // password is empty.
    const QString stored = row->pass.isValid() && !row->pass.isNull() ? row->pass.toString() : QString();
    bool good = false;
    if (isPasswordHash(stored)) {
        good = verifyPassword(stored, password);
    } else if (row->pass.isValid() && !row->pass.isNull() && stored == password) {
        // A password still kept in clear is accepted this once and replaced by its hash.
        good = true;
        // The row's old clear text goes along with the new hash.
        users_.replacePlainPassword(row->name, stored, hashPassword(password));
    }
    if (!good) return refuse(badPassword, txt2);

    // Administrator when the level is above 0; the level is passed on as an int.
    const bool admin = row->level.isValid() && !row->level.isNull() && row->level.toDouble() > 0;
    finish(admin ? LoginOutcome::Administrator : LoginOutcome::Operator, row->level.toInt());
}

void frmlogin::refuse(const QString& message, QWidget* box) {
    showLoginMessage(message);
    // Focusing txt2 this way makes eventFilter empty it, so a wrong password has to be retyped; a
    // wrong name is selected for overtyping.
    box->setFocus(Qt::OtherFocusReason);
    if (box == txt1)
        txt1->lineEdit()->selectAll();
    else
        txt2->selectAll();
}

void frmlogin::showLoginMessage(const QString& text) {
    platform::dialogs().message(text, platform::MsgButtons::OK, platform::MsgIcon::None,
                                QStringLiteral("Login"));
}

// Cancelling sets state_.user_rights to 0 but leaves cur_user as it was.
void frmlogin::lblCancel_Click() {
    finish(LoginOutcome::Cancelled, 0);
}

void frmlogin::lblClear_Click() {
    txt2->clear();
}

void frmlogin::finish(LoginOutcome outcome, int level) {
    // Only the first outcome counts; later calls do nothing.
    if (finished_) return;
    finished_ = true;
    result_ = LoginResult{};
    result_.outcome = outcome;
    const bool accepted = outcome == LoginOutcome::Master || outcome == LoginOutcome::Administrator ||
                          outcome == LoginOutcome::Operator;
    // Rights are 1 for the master account and administrators and 0 for operators, cancels and
    // closes, and are written to state_ in every case.
    result_.user_rights = outcome == LoginOutcome::Master || outcome == LoginOutcome::Administrator ? 1 : 0;
    state_.user_rights = result_.user_rights;
    if (accepted) {
        result_.accepted = true;
        result_.user = txt1->currentText();
        result_.level = level;
        result_.master = outcome == LoginOutcome::Master;
        // Graph options are also on when a table user has a name master_ accepts.
        result_.graphOptionsOn = result_.master || master_.matches(result_.user);
        state_.cur_user = result_.user;
        state_.cur_user_is_master = result_.graphOptionsOn;
    }
    // Calls the base done directly, so the override's Closed path is not taken.
    QDialog::done(accepted ? QDialog::Accepted : QDialog::Rejected);
}

// Any way out other than OK or CANCEL that reaches here is recorded as Closed.
void frmlogin::done(int r) {
    // Any way out but OK and CANCEL: the escape key is off, so this is a closed window.
    if (!finished_) return finish(LoginOutcome::Closed, 0);
    QDialog::done(r);
}

void frmlogin::keyPressEvent(QKeyEvent* event) {
    // Escape is swallowed, so it never rejects the dialog.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    // Enter that no focused caption button took is the default button's (a dialog clicks
    // only a shown default button itself).
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        event->accept();
        Command1->click();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool frmlogin::eventFilter(QObject* watched, QEvent* event) {
    // Tabbing or clicking into the password box empties it; regaining window focus or closing a
    // popup does not.
    if (watched == txt2 && event->type() == QEvent::FocusIn) {
        const auto reason = static_cast<QFocusEvent*>(event)->reason();
        // Coming back to the window is not a move of the focus between controls.
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason) txt2->clear();
    } else if (auto* mouse = dynamic_cast<QMouseEvent*>(event); mouse && watched == MoveForm) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            if (mouse->button() == Qt::LeftButton) {
                // A platform move is tried first; when it is not available, the window is dragged
                // by hand using the offset from its frame corner.
                const bool systemMove = windowHandle() && windowHandle()->startSystemMove();
                dragging_ = !systemMove;
                dragOffset_ = mouse->globalPosition().toPoint() - frameGeometry().topLeft();
                return true;
            }
            break;
        case QEvent::MouseMove:
            if (dragging_) {
                // The press, and the moves while dragging, are consumed, so the base handling does
                // not see them.
                move(mouse->globalPosition().toPoint() - dragOffset_);
                return true;
            }
            break;
        case QEvent::MouseButtonRelease:
            // Any button release ends a manual drag.
            dragging_ = false;
            break;
        default:
            break;
        }
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace station
