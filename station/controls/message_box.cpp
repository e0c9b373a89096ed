/*
 * A frameless modal message dialog with a gradient title strip, a scrolling message area, an icon
 * and up to three picture buttons, all placed from twip design values converted at 15 twips per
 * pixel. fill() takes the text, button set, title and icon, gets positions from msgBoxLayout and
 * applies them; show_msg builds a box, fills it, runs it modally and copies the answer code out.
 * Each button is a picture label whose look (normal, hover or pressed) the event filter switches
 * on mouse, focus and key events. A click or press key answers through answerWith, which turns the
 * caption into a code with msgAnswerCode, while Esc and closing go through reject().
 */
#include "station/controls/message_box.h"

#include "platform/controlhost/ole_colour.h"
#include "platform/press/press.h"
#include "platform/ui/screen_place.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPointer>
#include <QWindow>

#include <cmath>

namespace station {

namespace {

constexpr double kTwipsPerPixel = 15.0;
// Rounds twips to whole pixels at 15 to one, e.g. 7530 twips gives 502 pixels and 795 gives 53.
int px(double twips) {
    return int(std::nearbyint(twips / kTwipsPerPixel));
}
// Each value is rounded on its own, so pxRect(600, 540, 6675, 795) is the pixel rectangle 40, 36,
// 445, 53.
QRect pxRect(double left, double top, double width, double height) {
    return {px(left), px(top), px(width), px(height)};
}

// Design values in twips.
constexpr double kDesignWidth = 7530;
constexpr double kDesignHeight = 6975;
constexpr double kMessageLeft = 600;
constexpr double kMessageTop = 540;
constexpr double kMessageWidth = 6675;
constexpr double kMessageHeight = 795;
constexpr double kLongMessageHeight = 2400;
// Texts longer than this many characters get kLongMessageHeight, 160 pixels, instead of 53.
constexpr qsizetype kLongText = 400;
constexpr double kButtonWidth = 1125; // the buttons size to their 75 x 23 pictures
constexpr double kButtonHeight = 345;
constexpr double kButtonGap = 150; // above and below the buttons
constexpr double kDesignButtonTop = 6360;
constexpr std::array<double, 3> kDesignButtonLeft{2625, 1500, 3750};
constexpr double kTitleBarLeft = 25;
constexpr double kTitleBarTop = 30;
constexpr double kTitleBarHeight = 335;

const QColor kSilver(0xC0, 0xC0, 0xC0);
const QColor kCaptionBlue(0x73, 0x87, 0xBD); // &H00BD8773&
const QColor kEdgeLight(0x80, 0x97, 0xCF);   // &H00CF9780&
const QColor kEdgeDark(0x50, 0x68, 0x9F);    // &H009F6850&

// Used when the button value matches no known set: all three buttons then stay visible at their
// design places.
const std::array<QString, 3> kDesignCaptions{QStringLiteral("\r\nOK"), QStringLiteral("\r\nCancel"),
                                             QStringLiteral("\r\nCancel")};

// Values that match no case fall through the switch to an empty list, which msgBoxLayout reads as
// keeping the design buttons.
QStringList captionsOf(int buttons) {
    switch (MsgButtonSet(buttons)) {
    case MsgButtonSet::OK:
        return {QStringLiteral("OK")};
    case MsgButtonSet::OKCancel:
        return {QStringLiteral("OK"), QStringLiteral("Cancel")};
    case MsgButtonSet::YesNo:
        return {QStringLiteral("Yes"), QStringLiteral("No")};
    case MsgButtonSet::YesNoCancel:
        return {QStringLiteral("Yes"), QStringLiteral("No"), QStringLiteral("Cancel")};
    case MsgButtonSet::RetryCancel:
        return {QStringLiteral("Retry"), QStringLiteral("Cancel")};
    case MsgButtonSet::AbortRetryIgnore:
        return {QStringLiteral("Abort"), QStringLiteral("Retry"), QStringLiteral("Ignore")};
    }
    return {};
}

// The three button looks, 75 x 23 pixels: normal, hover (up), pressed (down).
QPixmap buttonLook(MessageBox::Look look) {
    QPixmap pm(75, 23);
    pm.fill(kSilver);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    // The half-pixel offset puts the one-pixel antialiased outline on pixel centres, so it stays
    // sharp.
    const QRectF body(0.5, 0.5, 74, 22);
    QLinearGradient g(0, 0, 0, 23);
    if (look == MessageBox::Look::Pressed) {
        g.setColorAt(0, QColor(214, 208, 197));
        g.setColorAt(1, QColor(244, 243, 238));
    } else {
        g.setColorAt(0, QColor(255, 255, 255));
        g.setColorAt(0.85, QColor(236, 235, 230));
        g.setColorAt(1, QColor(214, 208, 197));
    }
    QPainterPath path;
    path.addRoundedRect(body, 3, 3);
    p.fillPath(path, g);
    // Only the hover look gets the inner orange ring; the pressed look differs by its reversed
    // gradient.
    if (look == MessageBox::Look::Hover) {
        p.setPen(QPen(QColor(248, 179, 48), 2));
        p.drawRoundedRect(body.adjusted(1.5, 1.5, -1.5, -1.5), 2, 2);
    }
    p.setPen(QPen(QColor(0, 60, 116), 1));
    p.drawPath(path);
    return pm;
}

// The four 32 x 32 icons: stop sign, information, exclamation mark, question mark.
QPixmap iconPicture(MsgBoxIcon icon) {
    QPixmap pm(32, 32);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QFont f(QStringLiteral("Arial"));
    f.setBold(true);
    f.setPixelSize(22);
    p.setFont(f);
    const QRectF box(1, 1, 30, 30);
    switch (icon) {
    case MsgBoxIcon::Stop: {
        QPolygonF octagon;
        for (int i = 0; i < 8; ++i) {
            // Vertices at 22.5 degrees plus multiples of 45, radius 15 round the centre (16, 16),
            // so the octagon has flat top, bottom and side edges.
            const double a = (22.5 + 45.0 * i) * M_PI / 180.0;
            octagon << QPointF(16 + 15 * std::cos(a), 16 + 15 * std::sin(a));
        }
        p.setPen(QPen(QColor(128, 0, 0), 1));
        p.setBrush(QColor(214, 30, 30));
        p.drawPolygon(octagon);
        p.setPen(QPen(Qt::white, 4, Qt::SolidLine, Qt::RoundCap));
        p.drawLine(QPointF(10, 10), QPointF(22, 22));
        p.drawLine(QPointF(22, 10), QPointF(10, 22));
        break;
    }
    case MsgBoxIcon::Exclamation: {
        QPolygonF triangle{QPointF(16, 1.5), QPointF(30.5, 29), QPointF(1.5, 29)};
        p.setPen(QPen(QColor(120, 90, 0), 1.5, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
        p.setBrush(QColor(255, 214, 0));
        p.drawPolygon(triangle);
        p.setPen(Qt::black);
        p.drawText(QRectF(0, 7, 32, 24), Qt::AlignCenter, QStringLiteral("!"));
        break;
    }
    // Information and Question share the blue disc and differ only by the letter drawn on it.
    case MsgBoxIcon::Information:
    case MsgBoxIcon::Question: {
        QRadialGradient g(QPointF(12, 10), 20);
        g.setColorAt(0, QColor(120, 170, 255));
        g.setColorAt(1, QColor(20, 70, 190));
        p.setPen(QPen(QColor(10, 40, 120), 1));
        p.setBrush(g);
        p.drawEllipse(box);
        p.setPen(Qt::white);
        p.drawText(box, Qt::AlignCenter,
                   icon == MsgBoxIcon::Information ? QStringLiteral("i") : QStringLiteral("?"));
        break;
    }
    }
    return pm;
}

// The gradient title strip for a strip of the given width and height in twips:
// one vertical line per twip, from the active caption colour to its gradient end.
QImage titleGradient(double widthTwips, double heightTwips) {
    const int w = qMax(1, px(widthTwips));
    const int h = qMax(1, px(heightTwips));
    QImage img(w, h, QImage::Format_RGB32);
    const double scale = std::floor(widthTwips);
    const auto channel = [&](int start, int end, double i) {
        return int(std::nearbyint(start + i * (double(end - start) / scale)));
    };
    // From the active caption's system colour to its gradient end.
    const QColor a = platform::toQColor(platform::systemColour(platform::SystemColour::ActiveCaption));
    const QColor b =
        platform::toQColor(platform::systemColour(platform::SystemColour::GradientActiveCaption));
    for (int x = 0; x < w; ++x) {
        // The last twip line that falls in this pixel column is the one that shows.
        const double i = qMin(scale - 1, x * kTwipsPerPixel + kTwipsPerPixel - 1);
        const QRgb c = qRgb(channel(a.red(), b.red(), i), channel(a.green(), b.green(), i),
                            channel(a.blue(), b.blue(), i));
        for (int y = 0; y < h; ++y)
            img.setPixel(x, y, c);
    }
    return img;
}

// A caption's first line is empty, so the word sits in the lower part of the button.
void setCaption(QLabel* label, const QString& caption) {
    // Only '\r' is removed, so "\r\nOK" shows as an empty first line followed by OK.
    label->setText(QString(caption).remove(QLatin1Char('\r')));
}

} // namespace

MsgBoxLayout msgBoxLayout(qsizetype textLength, int buttons) {
    MsgBoxLayout l;
    l.messageHeight = textLength > kLongText ? kLongMessageHeight : kMessageHeight;
    // 600 + 6675 + 100 = 7375 twips, the same for every button set.
    l.width = kMessageLeft + kMessageWidth + 100;
    l.buttonLeft = kDesignButtonLeft;
    l.buttonVisible = {true, true, true};
    l.captions = kDesignCaptions;
    const QStringList words = captionsOf(buttons);
    // For YesNo: two buttons, total 2250, left = (7375 - 2250) / 2 = 2562.5, so the buttons start
    // at 2562.5 and 3687.5 and the third is hidden.
    if (!words.isEmpty()) {
        double total = 0;
        for (int i = 0; i < 3; ++i) {
            l.buttonVisible[i] = i < words.size();
            if (l.buttonVisible[i]) {
                l.captions[i] = QStringLiteral("\r\n") + words[i];
                total += kButtonWidth;
            }
        }
        // The visible buttons touch each other and are centred as a group.
        double left = (l.width - total) / 2;
        for (int i = 0; i < words.size(); ++i) {
            l.buttonLeft[i] = left;
            left += kButtonWidth;
        }
    }
    // Buttons sit 150 below the message and the window ends 150 below them: a short text gives
    // buttonTop 540 + 795 + 150 = 1485 and height 1980 (132 pixels), a long one 3090 and 3585.
    l.buttonTop = kMessageTop + l.messageHeight + kButtonGap;
    l.height = l.buttonTop + kButtonHeight + kButtonGap;
    return l;
}

QString msgAnswerCode(const QString& caption) {
    // Every word is tested, case-sensitively, and the last match in this order wins, so a caption
    // holding both Yes and No yields "7"; with no match the result stays empty.
    static const std::array<std::pair<const char*, const char*>, 7> words{{{"OK", "1"},
                                                                           {"Cancel", "2"},
                                                                           {"Yes", "6"},
                                                                           {"No", "7"},
                                                                           {"Abort", "3"},
                                                                           {"Retry", "4"},
                                                                           {"Ignore", "5"}}};
    QString code;
    for (const auto& [word, answer] : words)
        if (caption.contains(QLatin1String(word), Qt::CaseSensitive)) code = QLatin1String(answer);
    return code;
}

MessageBox::MessageBox(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
    setObjectName(QStringLiteral("MessageBox"));
    setWindowTitle(QStringLiteral("Error"));
    setModal(true);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, kSilver);
    setPalette(pal);
    setMouseTracking(true);
    // The box stays alive after closing, so show_msg can still read answer() once exec returns.
    setAttribute(Qt::WA_DeleteOnClose, false);

    // Built in the order Normal, Hover, Pressed and read by int(look) in setLook.
    lookPictures_ = {buttonLook(Look::Normal), buttonLook(Look::Hover), buttonLook(Look::Pressed)};

    TitleBar = new QWidget(this);
    TitleBar->setObjectName(QStringLiteral("TitleBar"));
    // The load step's place and width; the gradient is drawn once, for this width.
    const double loadWidth = kDesignWidth - 80;
    TitleBar->setGeometry(pxRect(kTitleBarLeft, kTitleBarTop, loadWidth, kTitleBarHeight));
    auto* strip = new QLabel(TitleBar);
    strip->setObjectName(QStringLiteral("TitleBarImage"));
    strip->setPixmap(QPixmap::fromImage(titleGradient(loadWidth, kTitleBarHeight)));
    strip->setGeometry(0, 0, strip->pixmap().width(), strip->pixmap().height());
    strip->setAttribute(Qt::WA_TransparentForMouseEvents);

    QFont titleFont(QStringLiteral("Arial"));
    titleFont.setPointSizeF(9.75);
    titleFont.setBold(true);
    // Label5 is created first, so label4 is drawn above it; at (9, 5) against (8, 3) it shows the
    // same text in blue, one pixel right and two down, behind the white title.
    Label5 = new QLabel(TitleBar);
    Label5->setObjectName(QStringLiteral("Label5"));
    Label5->setGeometry(pxRect(135, 75, 3675, 375));
    label4 = new QLabel(TitleBar);
    label4->setObjectName(QStringLiteral("label4"));
    label4->setGeometry(pxRect(120, 45, 4515, 375));
    for (auto [l, c] : {std::pair{Label5, QColor(0, 0, 255)}, std::pair{label4, QColor(255, 255, 255)}}) {
        l->setFont(titleFont);
        l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        l->setTextFormat(Qt::PlainText);
        QPalette lp = l->palette();
        lp.setColor(QPalette::WindowText, c);
        l->setPalette(lp);
        l->setLayoutDirection(Qt::LeftToRight);
    }
    // The shadow lets mouse events through to the title bar beneath it; label4 is filtered
    // directly so a drag can also start on the title text.
    Label5->setAttribute(Qt::WA_TransparentForMouseEvents);
    Label5->setAccessibleDescription(QStringLiteral("title shadow"));
    TitleBar->installEventFilter(this);
    label4->installEventFilter(this);
    TitleBar->setMouseTracking(true);
    label4->setMouseTracking(true);

    message = new QPlainTextEdit(this);
    message->setObjectName(QStringLiteral("message"));
    message->setTabChangesFocus(true); // Tab goes on to the buttons
    message->setFrameShape(QFrame::NoFrame);
    message->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    message->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    message->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    QPalette mp = message->palette();
    mp.setColor(QPalette::Base, kSilver);
    message->setPalette(mp);
    message->setGeometry(pxRect(kMessageLeft, kMessageTop, kMessageWidth, kMessageHeight));
    message->viewport()->setMouseTracking(true);
    // Moves over the text reset the buttons, as moves over the dialog itself do.
    message->viewport()->installEventFilter(this);

    micon = new QLabel(this);
    micon->setObjectName(QStringLiteral("micon"));
    micon->setGeometry(pxRect(60, 540, 480, 480));

    QFont captionFont(QStringLiteral("Arial"));
    captionFont.setPointSize(8);
    for (int i = 0; i < 3; ++i) {
        auto* pic = new QLabel(this);
        pic->setObjectName(QStringLiteral("Picture%1").arg(i + 1));
        pic->setLayoutDirection(Qt::LeftToRight);
        pic->setGeometry(pxRect(kDesignButtonLeft[i], kDesignButtonTop, kButtonWidth, kButtonHeight));
        auto* cap = new QLabel(pic);
        cap->setObjectName(QStringLiteral("Label%1").arg(i + 1));
        // 73 x 33 pixels starting 8 pixels above the 75 x 23 picture, so the caption covers the
        // picture and receives its mouse events; the leading empty line pushes the word into the
        // lower part.
        cap->setGeometry(pxRect(0, -120, 1095, 495));
        cap->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        cap->setFont(captionFont);
        cap->setTextFormat(Qt::PlainText);
        QPalette cp = cap->palette();
        cp.setColor(QPalette::WindowText, kCaptionBlue);
        cap->setPalette(cp);
        cap->setMouseTracking(true);
        cap->installEventFilter(this);
        Picture[i] = pic;
        Label[i] = cap;
        looks_[i] = Look::Pressed; // so that the first setLook paints
        setLook(i, Look::Normal);
        setCaption(cap, kDesignCaptions[i]);
        pic->setAccessibleName(kDesignCaptions[i].trimmed());
        // Tab reaches the buttons and Space or Enter answers with one, as a click does.
        pic->setFocusPolicy(Qt::TabFocus);
        pic->installEventFilter(this);
        // Hands platform::markPressable a callback that answers with this button's index.
        platform::markPressable(pic, [this, i] { answerWith(i); });
    }

    // 502 x 465 pixels until fill applies the layout's size.
    resize(px(kDesignWidth), px(kDesignHeight));
}

MessageBox::~MessageBox() = default;

// The gradient as drawn at load; an empty image if the strip label is not found.
QImage MessageBox::titleImage() const {
    const auto* strip = TitleBar->findChild<QLabel*>(QStringLiteral("TitleBarImage"));
    return strip ? strip->pixmap().toImage() : QImage();
}

void MessageBox::fill(const QString& text, int buttons, const QString& title, int icon, bool rightToLeft) {
    // An empty title falls back to the application's display name.
    const QString shownTitle = title.isEmpty() ? QApplication::applicationDisplayName() : title;
    const MsgBoxLayout l = msgBoxLayout(text.size(), buttons);

    // Only the height follows the text length; left, top and width stay at their design values.
    message->setGeometry(pxRect(kMessageLeft, kMessageTop, kMessageWidth, l.messageHeight));
    message->setToolTip(text);
    message->setPlainText(text);
    label4->setText(shownTitle);
    Label5->setText(label4->text());
    label4->setAccessibleName(shownTitle);
    message->setAccessibleName(shownTitle); // the text is read under the box's title
    setWindowTitle(shownTitle);

    const Qt::LayoutDirection dir = rightToLeft ? Qt::RightToLeft : Qt::LeftToRight;
    setLayoutDirection(dir);
    message->setLayoutDirection(dir);

    // Captions, places and visibility all come from the layout; hidden buttons still get their
    // captions updated.
    for (int i = 0; i < 3; ++i) {
        setCaption(Label[i], l.captions[i]);
        Picture[i]->setAccessibleName(l.captions[i].trimmed());
        Picture[i]->setGeometry(pxRect(l.buttonLeft[i], l.buttonTop, kButtonWidth, kButtonHeight));
        Picture[i]->setVisible(l.buttonVisible[i]);
    }

    // Values outside 0 to 3 leave the icon empty.
    if (icon >= 0 && icon <= 3)
        micon->setPixmap(iconPicture(MsgBoxIcon(icon)));
    else
        micon->clear();

    resize(px(l.width), px(l.height));
    followWidth(); // at once, also while the window is not shown yet
    platform::placeOnScreen(this);
}

void MessageBox::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    followWidth();
}

void MessageBox::followWidth() {
    // The title strip follows the window; its gradient stays as drawn at load.
    const double w = width() * kTwipsPerPixel;
    TitleBar->setGeometry(pxRect(kTitleBarLeft, kTitleBarTop, w - 70, kTitleBarHeight));
}

void MessageBox::paintEvent(QPaintEvent* event) {
    QDialog::paintEvent(event);
    // Edges two pixels wide: light on top and left, dark on the right and bottom.
    QPainter p(this);
    const int w = width();
    const int h = height();
    // The right and bottom strips are painted last, so the top-right and bottom-left corner
    // squares come out dark.
    p.fillRect(0, 0, w, 2, kEdgeLight);
    p.fillRect(0, 0, 2, h, kEdgeLight);
    p.fillRect(w - 2, 0, 2, h, kEdgeDark);
    p.fillRect(0, h - 2, w, 2, kEdgeDark);
}

void MessageBox::setLook(int button, Look look) {
    // The pixmap is set only on a change; the constructor seeds Pressed so its first call to
    // Normal still sets one.
    if (looks_[button] == look) return;
    looks_[button] = look;
    Picture[button]->setPixmap(lookPictures_[int(look)]);
}

void MessageBox::allNormal() {
    for (int i = 0; i < 3; ++i)
        setLook(i, Look::Normal);
}

// Reached for moves over the dialog's own background, since mouse tracking is on, so leaving a
// button that way drops its hover or pressed look.
void MessageBox::mouseMoveEvent(QMouseEvent* event) {
    allNormal();
    QDialog::mouseMoveEvent(event);
}

// -1 for any object that is not one of the three caption labels.
int MessageBox::buttonOfLabel(QObject* watched) const {
    for (int i = 0; i < 3; ++i)
        if (watched == Label[i]) return i;
    return -1;
}

// The first fallback move only records the offset and the window moves from the next one;
// dragging_ is cleared by the release in the event filter.
void MessageBox::startDrag(QMouseEvent* event) {
    // The system's move loop moves the window; without one, follow the mouse here.
    if (!dragging_) {
        if (windowHandle() && windowHandle()->startSystemMove()) return;
        dragging_ = true;
        dragOffset_ = event->globalPosition().toPoint() - pos();
        return;
    }
    move(event->globalPosition().toPoint() - dragOffset_);
}

bool MessageBox::eventFilter(QObject* watched, QEvent* event) {
    const auto type = event->type();
    // The picture widgets themselves only see focus and key events here; mouse events land on
    // their caption labels.
    for (int b = 0; b < 3; ++b) {
        if (watched != Picture[b]) continue;
        if (type == QEvent::FocusIn) setLook(b, Look::Hover); // where the keyboard is
        if (type == QEvent::FocusOut) setLook(b, Look::Normal);
        // Only keys platform::isPressKey accepts are consumed: the press shows Pressed, and the
        // release answers only if the button is still pressed.
        if (type == QEvent::KeyPress || type == QEvent::KeyRelease) {
            if (!platform::isPressKey(static_cast<QKeyEvent*>(event)))
                return QDialog::eventFilter(watched, event);
            if (type == QEvent::KeyPress)
                setLook(b, Look::Pressed);
            else if (looks_[b] == Look::Pressed)
                answerWith(b);
            return true;
        }
        return QDialog::eventFilter(watched, event);
    }
    // Events other than press, move and release get the default handling.
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
        return QDialog::eventFilter(watched, event);
    auto* mouse = static_cast<QMouseEvent*>(event);

    // Returning false lets the title bar and its label handle the events as well.
    if (watched == TitleBar || watched == label4) {
        if (type == QEvent::MouseMove && (mouse->buttons() & Qt::LeftButton))
            startDrag(mouse);
        else if (type == QEvent::MouseButtonRelease)
            dragging_ = false;
        return false;
    }
    if (watched == message->viewport()) {
        if (type == QEvent::MouseMove) allNormal();
        return false;
    }
    // Events for a caption label are consumed by the true at the end.
    const int b = buttonOfLabel(watched);
    if (b < 0) return QDialog::eventFilter(watched, event);
    switch (type) {
    case QEvent::MouseButtonPress:
        if (mouse->button() == Qt::LeftButton) setLook(b, Look::Pressed);
        break;
    case QEvent::MouseMove: {
        // Hover; with the left button held, pressed while the pointer is within the button's size.
        Look look = Look::Hover;
        if (mouse->buttons() & Qt::LeftButton) {
            // The position is in the caption label's own coordinates and is compared with the
            // picture's size, edges included.
            const QPoint at = mouse->position().toPoint();
            const QSize inner = Picture[b]->size();
            if (at.x() >= 0 && at.x() <= inner.width() && at.y() >= 0 && at.y() <= inner.height())
                look = Look::Pressed;
        }
        setLook(b, look);
        break;
    }
    case QEvent::MouseButtonRelease:
        // A press dragged off the button shows the hover look and answers nothing.
        if (mouse->button() == Qt::LeftButton && looks_[b] != Look::Hover) answerWith(b);
        break;
    default:
        break;
    }
    return true;
}

// The code comes from the caption text currently shown, so it follows what fill wrote;
// done(Accepted) ends exec.
void MessageBox::answerWith(int button) {
    answer_ = msgAnswerCode(Label[button]->text());
    done(QDialog::Accepted);
}

void MessageBox::reject() {
    // Esc and closing the window answer as Cancel does, or as the last button when there is no Cancel.
    int chosen = -1;
    for (int i = 0; i < 3; ++i) {
        // isVisibleTo works before the box is shown, so only the buttons fill hid are skipped.
        if (!Picture[i]->isVisibleTo(this)) continue;
        chosen = i;
        if (msgAnswerCode(Label[i]->text()) == QLatin1String("2")) break;
    }
    if (chosen >= 0) return answerWith(chosen);
    // Reached only when no button is visible; the answer then stays empty.
    QDialog::reject();
}

void show_msg(QString& msg_result, const QString& text, int buttons, const QString& title, int icon,
              bool rightToLeft, QWidget* parent) {
    // The QPointer turns null if the box is destroyed during exec, for example together with its
    // parent, and the caller's value is then left as it was.
    QPointer<MessageBox> box = new MessageBox(parent);
    box->fill(text, buttons, title, icon, rightToLeft);
    box->exec();
    if (!box) return;
    // msg_result changes only for a non-empty answer, so a box closed without one keeps the
    // caller's value.
    if (!box->answer().isEmpty()) msg_result = box->answer();
    delete box;
}

} // namespace station
