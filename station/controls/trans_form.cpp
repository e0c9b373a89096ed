/*
 * Shapes the form a TransForm sits on, lets the user drag that form and pops up its system menu.
 * At run time ReadProperties finds the hosting window, installs the control as its event filter
 * and counts the TransForm controls on it. rebuildShape then reads the form's late-bound Picture,
 * turns every pixel not of MaskColor into a region, sizes the control and then the form to the
 * picture and masks the form with it. The filter rebuilds the shape on each activation and starts
 * a drag on left presses that dragAllowed permits. PopupSysMenu builds a menu of window commands,
 * runs it through the replaceable tracker or QMenu::exec and posts the choice to carryOut.
 */
#include "station/controls/trans_form.h"

#include "platform/controlhost/message_service.h"
#include "platform/controlhost/ole_colour.h"
#include "station/controls/late_bound.h"

#include <QApplication>
#include <QBitmap>
#include <QCursor>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScreen>
#include <QWindow>

#include <cmath>

namespace station {

namespace {

// Pixels; the control's fixed size on the designer and the size of designPicture.
constexpr int kDesignSize = 32; // 480 twips
// Equal red, green and blue bytes, so the value reads as the same silver whichever byte order the
// RGB Long uses; it is both the MaskColor default and the colour cut from the designer picture.
constexpr qint32 kDesignMask = 0xC0C0C0;
constexpr int kTwipsPerPixel = 15;
// The ScaleMode value toPixels treats as twips.
constexpr int kScaleTwips = 1;

// One tracker shared by every instance; while it is empty, PopupSysMenu positions and runs the
// menu itself.
TransForm::MenuTracker& tracker() {
    static TransForm::MenuTracker t;
    return t;
}

// The control's own picture on the designer: a shaped window over silver.
const QImage& designPicture() {
    // Drawn once, on first use, and shared by resizeEvent and paintEvent.
    static const QImage img = [] {
        QImage i(kDesignSize, kDesignSize, QImage::Format_RGB32);
        i.fill(QColor(0xC0, 0xC0, 0xC0));
        QPainter p(&i);
        p.setPen(QColor(0, 0, 128));
        p.setBrush(QColor(64, 96, 200));
        p.drawEllipse(QRect(2, 6, 27, 20));
        p.fillRect(QRect(6, 11, 19, 3), QColor(0, 0, 128));
        p.setPen(Qt::white);
        p.drawLine(9, 17, 22, 17);
        p.drawLine(9, 20, 18, 20);
        return i;
    }();
    return img;
}

// A missing property or a value of any other type gives a null image, which rebuildShape treats as
// no picture and so leaves the form rectangular.
QImage pictureOf(const QWidget* form) {
    const QVariant v = getLateBound(form, "Picture");
    if (v.metaType().id() == QMetaType::QImage) return v.value<QImage>();
    if (v.metaType().id() == QMetaType::QPixmap) return v.value<QPixmap>().toImage();
    return {};
}

// A coordinate in the form's scale units as pixels; forms here draw in pixels
// unless they say they are in twips.
int toPixels(const QWidget* form, double v) {
    const QVariant mode = getLateBound(form, "ScaleMode");
    // Example: ScaleMode 1 and v = 300 gives 20 pixels; without ScaleMode, or with any other mode,
    // 300 stays 300.
    const double px = mode.isValid() && mode.toInt() == kScaleTwips ? v / kTwipsPerPixel : v;
    return int(std::nearbyint(px));
}

bool hasSystemMenu(const QWidget* form) {
    const Qt::WindowFlags f = form->windowFlags();
    // Child widgets and frameless windows never get the menu; a window with CustomizeWindowHint
    // needs WindowSystemMenuHint as well.
    if (!form->isWindow() || (f & Qt::FramelessWindowHint)) return false;
    return !(f & Qt::CustomizeWindowHint) || (f & Qt::WindowSystemMenuHint);
}

} // namespace

TransForm::TransForm(QWidget* parent) : platform::UserControl(parent) {
    setObjectName(QStringLiteral("TransForm"));
    resize(kDesignSize, kDesignSize);
}

TransForm::~TransForm() = default;

const platform::PropertyTable& TransForm::propertyTable() const {
    using namespace platform;
    // Built once and shared by every instance; each entry's name and key are equal.
    static const PropertyTable table({
        [] {
            PropertyDef d;
            d.name = d.key = QStringLiteral("AutoDrag");
            d.type = d.storedType = PropertyType::Long;
            d.defaultValue = constant(int(DragWhenTransparent));
            d.get = getterOf<int>(&TransForm::AutoDrag);
            d.set = setterOf<int>(&TransForm::setAutoDrag);
            return d;
        }(),
        [] {
            PropertyDef d;
            d.name = d.key = QStringLiteral("Transparent");
            d.type = d.storedType = PropertyType::Boolean;
            d.defaultValue = constant(true);
            d.get = getterOf<bool>(&TransForm::Transparent);
            d.set = setterOf<bool>(&TransForm::setTransparent);
            return d;
        }(),
        [] {
            PropertyDef d;
            d.name = d.key = QStringLiteral("MaskColor");
            d.type = d.storedType = PropertyType::Colour;
            d.defaultValue = constant(int(kDesignMask));
            d.get = getterOf<int>(&TransForm::MaskColor);
            d.set = setterOf<int>(&TransForm::setMaskColor);
            return d;
        }(),
    });
    return table;
}

void TransForm::setMenuTracker(MenuTracker t) {
    tracker() = std::move(t);
}

QRegion TransForm::pictureRegion(const QImage& picture, qint32 mask) {
    // A null picture gives an empty region, which rebuildShape takes as a rectangular form.
    if (picture.isNull()) return {};
    const QColor c = platform::toQColor(mask);
    // The bitmap's set bits, the region's pixels, are those of a colour other than the mask colour.
    const QImage bits =
        picture.convertToFormat(QImage::Format_RGB32).createMaskFromColor(c.rgb(), Qt::MaskInColor);
    return QRegion(QBitmap::fromImage(bits));
}

void TransForm::ReadProperties(const platform::PropertyBag& bag) {
    // Stored values are kept as read; only Transparent's setter rebuilds, and
    // nothing is known about the form before the walk below.
    const platform::PropertyValues v = platform::loadProperties(propertyTable(), bag, ambient());
    // Fields are set directly rather than through the setters, so no PropertyChanged is raised
    // while loading.
    AutoDrag_ = v.value(QStringLiteral("AutoDrag")).toInt();
    Transparent_ = v.value(QStringLiteral("Transparent")).toBool();
    MaskColor_ = v.value(QStringLiteral("MaskColor")).toInt();
    if (ambient().userMode) {
        // Dropping the old filter first keeps a repeated load from installing it twice; mParent
        // stays null when the control is itself a top-level window.
        if (mParent) mParent->removeEventFilter(this);
        mParent = window() == this ? nullptr : window();
        if (mParent) {
            mParent->installEventFilter(this);
            // The search counts every TransForm below the form, this one included; reaching a
            // second shows the message from this instance and disables only this instance, and the
            // button chosen is not read.
            int found = 0;
            for (TransForm* other : mParent->findChildren<TransForm*>()) {
                Q_UNUSED(other);
                if (++found < 2) continue;
                platform::controlMessage(QStringLiteral("Only one TransForm control is allowed or ") +
                                             QStringLiteral("needed on a single form.") +
                                             QStringLiteral("\r\n\r\n") +
                                             QStringLiteral("All TransForm functionality will be disabled ") +
                                             QStringLiteral("for this form."),
                                         int(platform::MsgButtons::AbortRetryIgnore),
                                         QStringLiteral("Multiple TransForm Controls"));
                disabled_ = true;
                break;
            }
        }
        hide(); // at run time the control shows nothing of its own
    }
    // On the designer, or without a form, rebuildShape returns at once.
    rebuildShape();
}

void TransForm::setMaskColor(qint32 lData) {
    // Unlike setTransparent, no rebuild: the new colour is used at the next Refresh, activation or
    // Transparent change.
    MaskColor_ = lData;
    PropertyChanged(QStringLiteral("MaskColor"));
}

void TransForm::setTransparent(bool bData) {
    Transparent_ = bData;
    rebuildShape();
    PropertyChanged(QStringLiteral("Transparent"));
}

void TransForm::setAutoDrag(qint32 eData) {
    AutoDrag_ = eData;
    PropertyChanged(QStringLiteral("AutoDrag"));
}

void TransForm::Refresh() {
    rebuildShape();
}

void TransForm::rebuildShape() {
    if (!ambient().userMode || !mParent) return;
    QWidget& form = *mParent;
    // AutoRedraw is forced on while the picture is read and restored afterwards, but only when the
    // form had a value for it.
    const QVariant keep = getLateBound(&form, "AutoRedraw");
    setLateBound(&form, "AutoRedraw", true);
    const QImage picture = pictureOf(&form);
    QRegion shape;
    if (!disabled_ && Transparent_ && !picture.isNull()) {
        // The control takes the picture's size first, so the form.resize(size()) below gives the
        // form's client area that same size.
        resize(picture.size());
        shape = pictureRegion(picture, MaskColor_);
    }
    // Empty when disabled, not transparent, without a picture, or when every pixel has the mask
    // colour.
    if (shape.isEmpty()) {
        form.clearMask(); // rectangular again
    } else {
        // The client area takes the picture's size; the shape sits at its top-left corner.
        form.resize(size());
        form.setMask(shape);
    }
    if (keep.isValid()) setLateBound(&form, "AutoRedraw", keep);
}

bool TransForm::dragAllowed() const {
    // Example: AutoDrag 2 with Transparent false gives no drag; AutoDrag 1 drags whatever
    // Transparent is; AutoDrag 0 never drags.
    return !disabled_ && (AutoDrag_ == AlwaysDrag || (AutoDrag_ == DragWhenTransparent && Transparent_));
}

bool TransForm::eventFilter(QObject* watched, QEvent* event) {
    if (watched != mParent) return platform::UserControl::eventFilter(watched, event);
    QWidget& form = *mParent;
    switch (event->type()) {
    // Each activation reads the picture again, so a picture changed while the form was inactive
    // shows on return.
    case QEvent::WindowActivate:
        rebuildShape();
        break;
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton || !dragAllowed()) break;
        // The system's own move is tried first; only when it cannot start does the filter move the
        // form itself.
        if (form.windowHandle() && form.windowHandle()->startSystemMove()) {
            // The form still gets the button-up of its press after the move.
            QApplication::postEvent(&form, new QMouseEvent(QEvent::MouseButtonRelease, mouse->position(),
                                                           mouse->globalPosition(), Qt::LeftButton,
                                                           Qt::NoButton, mouse->modifiers()));
        } else {
            draggingByHand_ = true;
            // Example: press at screen (500, 300) with the frame's top-left at (450, 280) gives
            // offset (50, 20); a move to (600, 320) then puts the frame at (550, 300).
            dragOffset_ = mouse->globalPosition().toPoint() - form.frameGeometry().topLeft();
        }
        break;
    }
    case QEvent::MouseMove:
        if (draggingByHand_)
            form.move(static_cast<QMouseEvent*>(event)->globalPosition().toPoint() - dragOffset_);
        break;
    case QEvent::MouseButtonRelease:
        draggingByHand_ = false;
        break;
    default:
        break;
    }
    // The filter never consumes an event itself, so the form still receives every press, move and
    // release.
    return platform::UserControl::eventFilter(watched, event);
}

void TransForm::PopupSysMenu(qint32 eFlags, std::optional<double> x, std::optional<double> y) {
    if (disabled_ || !mParent) return;
    QWidget& form = *mParent;
    QPoint at = QCursor::pos();
    // When either coordinate is given, the missing one counts as 0 and the point is mapped from
    // form pixels to the screen.
    if (x || y) at = form.mapToGlobal(QPoint(toPixels(&form, x.value_or(0)), toPixels(&form, y.value_or(0))));
    if (!hasSystemMenu(&form)) return;

    // The system menu as the window's state allows its entries.
    QMenu menu(&form);
    // Restore is enabled only outside the normal state, and Move and Size only inside it.
    const bool normal = !(form.windowState() & (Qt::WindowMaximized | Qt::WindowMinimized));
    const bool maximised = form.windowState() & Qt::WindowMaximized;
    const bool minimised = form.windowState() & Qt::WindowMinimized;
    const auto entry = [&](const QString& text, int command, bool enabled) {
        QAction* a = menu.addAction(text);
        a->setData(command);
        a->setEnabled(enabled);
    };
    entry(tr("&Restore"), Restore, !normal);
    entry(tr("&Move"), Move, normal);
    entry(tr("&Size"), Size, normal);
    entry(tr("Mi&nimize"), Minimize, !minimised);
    entry(tr("Ma&ximize"), Maximize, !maximised);
    menu.addSeparator();
    entry(tr("&Close"), Close, true);

    // ReturnCommand is always added to the caller's flags before they reach the tracker.
    const qint32 flags = eFlags | ReturnCommand;
    int command = 0;
    if (tracker()) {
        command = tracker()(menu, at, flags);
    } else {
        // Example: a 120-pixel-wide menu with RightAlign at x 400 opens at x 280; RightAlign wins
        // over CentreAlign and BottomAlign over VCentreAlign.
        const QSize s = menu.sizeHint();
        if (flags & RightAlign)
            at.rx() -= s.width();
        else if (flags & CentreAlign)
            at.rx() -= s.width() / 2;
        if (flags & BottomAlign)
            at.ry() -= s.height();
        else if (flags & VCentreAlign)
            at.ry() -= s.height() / 2;
        if (QAction* chosen = menu.exec(at)) command = chosen->data().toInt();
    }
    // 0 stands for a dismissed menu, so nothing is posted.
    if (command == 0) return;
    // Posted, as a chosen system command is: it runs once the menu is gone.
    QMetaObject::invokeMethod(
        &form, [this, command] { carryOut(command); }, Qt::QueuedConnection);
}

// Re-checks the form, since it may have gone between posting and running.
void TransForm::carryOut(int command) {
    if (!mParent) return;
    QWidget& form = *mParent;
    switch (command) {
    case Restore:
        form.showNormal();
        break;
    case Move:
        if (form.windowHandle()) form.windowHandle()->startSystemMove();
        break;
    case Size:
        // Size starts a system resize from the bottom-right corner.
        if (form.windowHandle()) form.windowHandle()->startSystemResize(Qt::BottomEdge | Qt::RightEdge);
        break;
    case Minimize:
        form.showMinimized();
        break;
    case Maximize:
        form.showMaximized();
        break;
    case Close:
        form.close();
        break;
    default:
        break;
    }
}

void TransForm::resizeEvent(QResizeEvent* event) {
    platform::UserControl::resizeEvent(event);
    if (ambient().userMode) return;
    // On the designer the control stays 32 x 32 pixels, its silver pixels see-through.
    if (width() != kDesignSize) return resize(kDesignSize, height());
    if (height() != kDesignSize) return resize(kDesignSize, kDesignSize);
    setMask(pictureRegion(designPicture(), kDesignMask));
}

void TransForm::paintEvent(QPaintEvent*) {
    // At run time the control is hidden and draws nothing.
    if (ambient().userMode) return;
    QPainter p(this);
    p.drawImage(0, 0, designPicture());
}

} // namespace station
