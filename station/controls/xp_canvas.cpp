/*
 * Draws an XP-style window frame as a control: a coloured title strip holding an icon and a
 * shadowed caption, side and bottom strips, and grips at the corners and top. The constructor
 * builds the parts from design places in twips and makes the control their event filter; relayout
 * puts the strips around the current size and emits Resize. eventFilter sends title mouse events
 * to titleEvent, which moves the hosting form or toggles maximised on a double click, and strip or
 * grip events to edgeEvent, which records the press and on release sizes the form through
 * resize_parent. showLook picks the active or inactive skin pictures, and make_trans paints the
 * top skin's ends onto a form canvas.
 */
#include "station/controls/xp_canvas.h"

#include "platform/controlhost/ole_colour.h"
#include "station/controls/frame3d.h"
#include "station/controls/late_bound.h"
#include "station/controls/xp_skin.h"

#include <QLabel>
#include <QMouseEvent>
#include <QTimer>
#include <QWindow>

namespace station {

namespace {

// Title strip height and edge strip thickness, in pixels.
constexpr int kTitleHeight = 29;
constexpr int kEdge = 5;
// The ScaleMode value relayout gives the hosting form.
constexpr int kScalePixels = 3;
const QColor kSurface(236, 233, 216);
const QColor kStrip(0, 0, 192); // &H00C00000&

// Design places in twips, 15 to the pixel.
QRect twips(int left, int top, int width, int height) {
    // Integer division truncates: twips(6000, 0, 135, 135) is (400, 0, 9, 9).
    return {left / 15, top / 15, width / 15, height / 15};
}

void fillWith(QWidget* w, const QColor& c) {
    w->setAutoFillBackground(true);
    QPalette p = w->palette();
    p.setColor(QPalette::Window, c);
    w->setPalette(p);
}

// The object name carries the grip's index, and the cursor shows the direction that grip sizes in.
QLabel* grip(QWidget* parent, const QRect& place, Qt::CursorShape pointer, int index) {
    auto* g = new QLabel(parent);
    g->setObjectName(QStringLiteral("imgresize(%1)").arg(index));
    g->setGeometry(place);
    g->setCursor(pointer);
    return g;
}

// 0 normal, 1 minimised, 2 maximised.
int windowStateOf(const QWidget* form) {
    const Qt::WindowStates s = form->windowState();
    if (s & Qt::WindowMinimized) return 1;
    // Full screen counts as maximised, so it blocks moving and sizing as maximised does.
    if (s & (Qt::WindowMaximized | Qt::WindowFullScreen)) return 2;
    return 0;
}

} // namespace

xp_canvas::xp_canvas(QWidget* parent) : platform::UserControl(parent) {
    setObjectName(QStringLiteral("xp_canvas"));
    resize(410, 332); // 6150 x 4980 twips

    // Both timers get a 10 ms interval but are not started here; SetFocus stops them.
    Timer1 = new QTimer(this);
    Timer2 = new QTimer(this);
    for (QTimer* t : {Timer1, Timer2})
        t->setInterval(10);

    QFont captionFont(QStringLiteral("Trebuchet MS"));
    captionFont.setPointSizeF(9.75);
    captionFont.setBold(true);

    pictop = new QWidget(this);
    pictop->setObjectName(QStringLiteral("pictop"));
    fillWith(pictop, kStrip);
    // The design strip is replaced by relayout at the end of the constructor.
    pictop->setGeometry(twips(0, 0, 6150, 435));
    imgicon = new QLabel(pictop);
    imgicon->setObjectName(QStringLiteral("imgicon"));
    imgicon->setGeometry(twips(90, 120, 240, 240));
    imgicon->setScaledContents(true);
    lblcaption = new QLabel(pictop);
    lblcaption->setObjectName(QStringLiteral("lblcaption"));
    lblcaption->setGeometry(twips(390, 120, 1965, 270));
    lblshadow = new QLabel(pictop);
    lblshadow->setObjectName(QStringLiteral("lblshadow"));
    lblshadow->setGeometry(twips(480, 120, 1965, 270));
    // The second copy answers no mouse: presses on the caption reach the caption.
    lblshadow->setAttribute(Qt::WA_TransparentForMouseEvents);
    // White caption over a copy in the system's window-text colour, 6 pixels to its right (480
    // against 390 twips).
    const QColor windowText = platform::toQColor(platform::systemColour(platform::SystemColour::WindowText));
    for (auto [l, c] : {std::pair{lblcaption, QColor(Qt::white)}, std::pair{lblshadow, windowText}}) {
        l->setFont(captionFont);
        l->setTextFormat(Qt::PlainText);
        l->setText(QStringLiteral("Windows XP Controls"));
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, c);
        l->setPalette(p);
    }
    // Grips keep these design places; relayout does not move them.
    imgresize[TopLeftGrip] = grip(pictop, twips(0, 0, 135, 135), Qt::SizeFDiagCursor, TopLeftGrip);
    imgresize[TopGrip] = grip(pictop, twips(120, 0, 5895, 135), Qt::SizeVerCursor, TopGrip);
    imgresize[TopRightGrip] = grip(pictop, twips(6000, 0, 135, 135), Qt::SizeBDiagCursor, TopRightGrip);

    picbottom = new QLabel(this);
    picbottom->setObjectName(QStringLiteral("picbottom"));
    fillWith(picbottom, kStrip);
    picbottom->setCursor(Qt::SizeVerCursor);
    imgresize[BottomLeftGrip] = grip(picbottom, twips(0, 0, 135, 135), Qt::SizeBDiagCursor, BottomLeftGrip);
    imgresize[BottomRightGrip] =
        grip(picbottom, twips(6000, 0, 135, 135), Qt::SizeFDiagCursor, BottomRightGrip);

    picleft = new QLabel(this);
    picleft->setObjectName(QStringLiteral("picleft"));
    picright = new QLabel(this);
    picright->setObjectName(QStringLiteral("picright"));
    for (QLabel* side : {picleft, picright}) {
        fillWith(side, kStrip);
        side->setCursor(Qt::SizeHorCursor);
        side->setScaledContents(true);
    }

    // Every part that takes the mouse reports to eventFilter; lblshadow is left out because it
    // lets the mouse through.
    for (QObject* part :
         {static_cast<QObject*>(pictop), static_cast<QObject*>(lblcaption), static_cast<QObject*>(picleft),
          static_cast<QObject*>(picright), static_cast<QObject*>(picbottom)})
        part->installEventFilter(this);
    for (QLabel* g : imgresize)
        if (g) g->installEventFilter(this);

    fillWith(this, kSurface);
    // showLook runs before relayout, so the first layout gives the side strips the active
    // pictures.
    showLook(true);
    relayout();
}

xp_canvas::~xp_canvas() = default;

const platform::PropertyTable& xp_canvas::propertyTable() const {
    using namespace platform;
    static const PropertyTable table({
        [] {
            PropertyDef d;
            d.name = QStringLiteral("Caption");
            d.type = d.storedType = PropertyType::String;
            d.key = QStringLiteral("Caption");
            // Caption's default is the ambient display name.
            d.defaultValue = [](const AmbientProperties& a) { return QVariant(a.displayName); };
            d.get = getterOf<QString>(&xp_canvas::Caption);
            d.set = setterOf<QString>(&xp_canvas::setCaption);
            return d;
        }(),
        [] {
            PropertyDef d;
            d.name = QStringLiteral("Icon");
            d.type = d.storedType = PropertyType::Picture;
            d.key = QStringLiteral("Icon");
            d.defaultValue = constant(xpDefaultIcon());
            d.get = getterOf<QImage>(&xp_canvas::icon);
            d.set = setterOf<QImage>(&xp_canvas::setIcon);
            return d;
        }(),
        [] {
            PropertyDef d;
            d.name = QStringLiteral("Fixed_Single");
            d.type = d.storedType = PropertyType::Boolean;
            d.key = QStringLiteral("Fixed_Single");
            d.defaultValue = constant(false);
            d.get = getterOf<bool>(&xp_canvas::Fixed_Single);
            d.set = setterOf<bool>(&xp_canvas::setFixed_Single);
            return d;
        }(),
    });
    return table;
}

// Null when the control is itself a top-level window.
QWidget* xp_canvas::parentForm() const {
    QWidget* w = window();
    return w == this ? nullptr : w;
}

QString xp_canvas::Caption() const {
    return lblcaption->text();
}

void xp_canvas::setCaption(const QString& vNewCaption) {
    lblcaption->setText(vNewCaption);
    lblshadow->setText(vNewCaption);
    pictop->setAccessibleName(vNewCaption);
    // The hosting form's own title follows the caption.
    if (QWidget* form = parentForm()) form->setWindowTitle(vNewCaption);
    relayout();
    PropertyChanged(QStringLiteral("Caption"));
}

void xp_canvas::setIcon(const QImage& New_Icon) {
    icon_ = New_Icon;
    imgicon->setPixmap(QPixmap::fromImage(New_Icon));
    PropertyChanged(QStringLiteral("Icon"));
}

void xp_canvas::setFixed_Single(bool vNewValue) {
    Fixed_Single_ = vNewValue;
    // Only relayout; the value is read by titleEvent and edgeEvent on the next mouse event.
    relayout();
}

void xp_canvas::SetFocus() {
    Timer1->stop();
    Timer2->stop();
    showLook(true);
    relayout();
}

// Copies of the skin pictures: relayout shows the left and right ones, and make_trans paints from
// the top one.
void xp_canvas::showLook(bool active) {
    active_ = active;
    const XpSkin& s = xpSkin(active);
    imgleft_ = s.left;
    imgright_ = s.right;
    imgtop_ = s.top;
    imgtopmax_ = s.topMax;
    imgbottom_ = s.bottom;
}

void xp_canvas::relayout() {
    // Each layout sets the hosting form's ScaleMode to pixels.
    if (QWidget* form = parentForm()) setLateBound(form, "ScaleMode", kScalePixels);
    const int w = width();
    const int h = height();
    // Top and bottom strips span the width; the side strips fill the height between them.
    pictop->setGeometry(0, 0, w, kTitleHeight);
    // Example at 410 x 332: title 410 x 29, bottom strip at y 327, sides 298 high with the right
    // one at x 405; qMax keeps positions and heights from going negative on small sizes.
    picbottom->setGeometry(0, qMax(0, h - kEdge), w, kEdge);
    const int sideHeight = qMax(0, h - kTitleHeight - kEdge);
    picleft->setGeometry(0, kTitleHeight, kEdge, sideHeight);
    picright->setGeometry(qMax(0, w - kEdge), kTitleHeight, kEdge, sideHeight);
    picleft->setPixmap(QPixmap::fromImage(imgleft_));
    picright->setPixmap(QPixmap::fromImage(imgright_));
    update();
    // Raised on every relayout, including those from setCaption, setFixed_Single and SetFocus.
    emit Resize();
}

void xp_canvas::resizeEvent(QResizeEvent* event) {
    platform::UserControl::resizeEvent(event);
    relayout();
}

void xp_canvas::make_trans(FormCanvas& Frm) {
    Frm.cls();
    Frm.setScale(FormCanvas::Scale::Pixels);
    // Only a form in the normal state gets the ends painted; otherwise it stays cleared.
    if (windowStateOf(Frm.form().window()) != 0) return;
    const int th = imgtop_.height();
    const int ph = pictop->height();
    // The 5-pixel left and right columns of the top picture are stretched to the title strip's
    // height; with a 100-pixel-wide picture the right end comes from x 95 to 99.
    Frm.paintPicture(imgtop_, QRectF(0, 0, kEdge, ph), QRect(0, 0, kEdge, th));
    Frm.paintPicture(imgtop_, QRectF(pictop->width() - kEdge, 0, kEdge, ph),
                     QRect(imgtop_.width() - kEdge, 0, kEdge, th));
}

void xp_canvas::AlwaysOnTop(QWidget& FrmID, bool& OnTop) {
    // OnTop reports whether FrmID is a window; a child widget is left untouched.
    OnTop = FrmID.isWindow();
    if (!OnTop) return;
    const bool shown = FrmID.isVisible();
    const QRect place = FrmID.geometry();
    // Changing a window flag hides the window, so its place is put back and it is shown again if
    // it was visible.
    FrmID.setWindowFlag(Qt::WindowStaysOnTopHint, true);
    FrmID.setGeometry(place);
    if (shown) FrmID.show();
}

void xp_canvas::resize_parent(int index) {
    QWidget* form = parentForm();
    // A minimised or maximised form cannot be moved or sized.
    if (!form || windowStateOf(form) != 0) return;
    // In pixels: the twips of the table divided by the same twips per pixel.
    const int dx = release_point.x() - press_point.x();
    const int dy = release_point.y() - press_point.y();
    const QRect outer = form->frameGeometry();
    int l = outer.x(), t = outer.y(), w = outer.width(), h = outer.height();
    switch (index) {
    case LeftEdge:
        l += dx, w -= dx;
        break;
    case RightEdge:
        w += dx;
        break;
    case TopGrip:
        t += dy, h -= dy;
        break;
    case BottomEdge:
        h += dy;
        break;
    case BottomRightGrip:
        w += dx, h += dy;
        break;
    case BottomLeftGrip:
        l += dx, w -= dx, h += dy;
        break;
    case TopRightGrip:
        t += dy, w += dx, h -= dy;
        break;
    case TopLeftGrip:
        l += dx, t += dy, w -= dx, h -= dy;
        break;
    default:
        return;
    }
    // A size the form refuses leaves it as it was.
    const QSize frame = outer.size() - form->size();
    const QSize client(w - frame.width(), h - frame.height());
    if (client.width() < 0 || client.height() < 0) return;
    form->move(l, t);
    form->resize(client);
}

// Strips are checked first, then grips by index; -1 for any other object.
int xp_canvas::edgeOf(QObject* watched) const {
    if (watched == picleft) return LeftEdge;
    if (watched == picright) return RightEdge;
    if (watched == picbottom) return BottomEdge;
    for (int i = 0; i < int(imgresize.size()); ++i)
        if (imgresize[i] && watched == imgresize[i]) return i;
    return -1;
}

bool xp_canvas::titleEvent(QEvent* event) {
    QWidget* form = parentForm();
    // Without a hosting form the event passes on.
    if (!form) return false;
    auto* mouse = static_cast<QMouseEvent*>(event);
    switch (event->type()) {
    case QEvent::MouseButtonDblClick:
        titlePressed_ = false;
        // With Fixed_Single the double click is consumed but changes nothing.
        if (!Fixed_Single_) {
            if (windowStateOf(form) == 0)
                form->showMaximized();
            else
                form->showNormal();
        }
        return true;
    case QEvent::MouseButtonPress:
        // Any button moves the form, but only from its normal state.
        titlePressed_ = windowStateOf(form) == 0;
        movingByHand_ = false;
        // The offset is taken at every press, even when the form cannot move.
        moveOffset_ = mouse->globalPosition().toPoint() - form->frameGeometry().topLeft();
        return true;
    case QEvent::MouseMove:
        // A move only counts after a press in the normal state and while a button is held.
        if (!titlePressed_ || mouse->buttons() == Qt::NoButton) return false;
        if (!movingByHand_) {
            // The system's move loop moves the form; the press stays free for a double click.
            titlePressed_ = false;
            // When the system move starts, titlePressed_ is cleared so later moves do nothing;
            // otherwise the form follows the mouse by hand.
            if (form->windowHandle() && form->windowHandle()->startSystemMove()) return true;
            titlePressed_ = movingByHand_ = true;
        }
        form->move(mouse->globalPosition().toPoint() - moveOffset_);
        return true;
    case QEvent::MouseButtonRelease:
        titlePressed_ = movingByHand_ = false;
        return true;
    default:
        return false;
    }
}

bool xp_canvas::edgeEvent(int edge, QEvent* event) {
    const auto type = event->type();
    // Moves and double clicks on strips and grips pass on.
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease) return false;
    // Fixed_Single swallows presses and releases without sizing.
    if (Fixed_Single_) return true;
    const QPoint at = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
    if (type == QEvent::MouseButtonPress) {
        press_point = at;
    } else {
        release_point = at;
        // The size changes once, on release, by the whole distance from the press.
        resize_parent(edge);
    }
    return true;
}

bool xp_canvas::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    // Only mouse events are routed; everything else goes to the base class.
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
        break;
    default:
        return platform::UserControl::eventFilter(watched, event);
    }
    if (watched == pictop || watched == lblcaption) return titleEvent(event);
    const int edge = edgeOf(watched);
    if (edge >= 0) return edgeEvent(edge, event);
    // Mouse events on objects that are neither title nor edge fall through to the base class.
    return platform::UserControl::eventFilter(watched, event);
}

} // namespace station
