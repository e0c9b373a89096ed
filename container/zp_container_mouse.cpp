// Mouse handling of a ZPContainer: hover, size cursors and sizing at the
// edges, dragging by the title bar inside the parent, caption buttons, the
// control-box menu and double clicks.
#include "container/wnd_subclassing.h"
#include "container/zp_container.h"

#include "platform/runtime/conversions.h"
#include "platform/runtime/error_trap.h"
#include "platform/runtime/timer.h"
#include "zglobals/zglobals.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QMouseEvent>

namespace container {

namespace {
// Qt positions are in pixels. Multiplying by this factor converts them to twips, the units used by
// the handlers and the emitted events.
constexpr float kTwips = float(platform::kTwipsPerPixel);

// Maps one button to the framework's code: left 1, right 2, middle 4. Any other button gives 0.
qint16 buttonOf(Qt::MouseButton b) {
    switch (b) {
    case Qt::LeftButton:
        return 1;
    case Qt::RightButton:
        return 2;
    case Qt::MiddleButton:
        return 4;
    default:
        return 0;
    }
}

// Combines all held buttons into one bit set. For example, left and right held together give 3.
qint16 buttonsOf(Qt::MouseButtons b) {
    return qint16(((b & Qt::LeftButton) ? 1 : 0) | ((b & Qt::RightButton) ? 2 : 0) |
                  ((b & Qt::MiddleButton) ? 4 : 0));
}

// Shift gives 1, Ctrl 2 and Alt 4, combined into one value. For example, Ctrl+Shift gives 3.
qint16 shiftOf(Qt::KeyboardModifiers m) {
    return qint16(((m & Qt::ShiftModifier) ? 1 : 0) | ((m & Qt::ControlModifier) ? 2 : 0) |
                  ((m & Qt::AltModifier) ? 4 : 0));
}

// Reads the pointer's position in screen pixels, not relative to the widget.
QPoint cursorPosition() {
    int x = 0, y = 0;
    zglobals::SystemInfo::GetCursorPosition(x, y);
    return QPoint(x, y);
}
} // namespace

// ---- Qt's mouse events, in the framework's terms. ----

void ZPContainer::mousePressEvent(QMouseEvent* e) {
    const QPointF p = e->position();
    handleMouseDown(buttonOf(e->button()), shiftOf(e->modifiers()), float(p.x()) * kTwips,
                    float(p.y()) * kTwips);
}

void ZPContainer::mouseMoveEvent(QMouseEvent* e) {
    // Moves over a contained control belong to it.
    if (!e->buttons() && !mouseIsDown_) {
        QWidget* child = childAt(e->position().toPoint());
        if (child && !child->property("zp_constituent").toBool()) return;
    }
    const QPointF p = e->position();
    handleMouseMove(buttonsOf(e->buttons()), shiftOf(e->modifiers()), float(p.x()) * kTwips,
                    float(p.y()) * kTwips);
}

void ZPContainer::mouseReleaseEvent(QMouseEvent* e) {
    const QPointF p = e->position();
    // mouseIsDown_ is read before handleMouseUp clears it. Click therefore needs a press that was
    // tracked, the left button, and a release inside the widget.
    const bool wasDown = mouseIsDown_;
    handleMouseUp(buttonOf(e->button()), shiftOf(e->modifiers()), float(p.x()) * kTwips,
                  float(p.y()) * kTwips);
    if (wasDown && e->button() == Qt::LeftButton && rect().contains(p.toPoint())) emit Click();
}

void ZPContainer::mouseDoubleClickEvent(QMouseEvent*) {
    handleDblClick();
}

// ---- Hover. ----

void ZPContainer::onHoverTest() {
    // The timer runs only while the pointer is over the container. When it polls the pointer
    // outside, it stops itself and emits MouseLeave. handleMouseMove starts it again and emits
    // MouseEnter, so the two events come in pairs.
    if (!zglobals::MouseTools::IsMouseOver(this)) {
        hoverTest_->setEnabled(false);
        emit MouseLeave();
    }
}

// ---- MouseMove. ----

void ZPContainer::handleMouseMove(qint16 button, qint16 shift, float x, float y) {
    // A button is reported only while a press is being tracked. This hides a button pressed
    // outside the container and carried in.
    if (button > 0 && !mouseIsDown_) button = 0;
    if (!hoverTest_->isEnabled() && zglobals::MouseTools::IsMouseOver(this)) {
        hoverTest_->setEnabled(true);
        emit MouseEnter();
    }
    // sizingMove raises mouseMoveBusy_ before processEvents. Moves delivered during that call stop
    // here, skipping both the geometry work and their MouseMove event. The outer call clears the
    // flag at its end.
    if (mouseMoveBusy_) return;
    int align = 0;
    platform::runSkippingError([&] { align = extenderAlign(); });
    geometryBusy_ = true;
    platform::runSkippingError([&] {
        // A pressed caption button comes first. It is drawn pressed only while the pointer is over
        // it, so moving off shows it released.
        const FaceMetrics& m = face_.metrics();
        if (m.CloseInfo.Pressed) {
            drawButtons(m.CloseInfo.contains(x, y), false, false);
        } else if (m.MaxInfo.Pressed) {
            drawButtons(false, m.MaxInfo.contains(x, y), false);
        } else if (m.MinInfo.Pressed) {
            drawButtons(false, false, m.MinInfo.contains(x, y));
        } else if (align == 0 && dragging_ && !sizing_ && p_.WindowState != zphMaximized && button != 0) {
            // x is relative to the container, which moves with the pointer, so x - dragStartX_ is
            // the movement since the last Move. For example, a move 10 pixels right shifts Left by
            // 10 times the units-per-pixel measured at the press.
            platform::ControlSite* ext = extender();
            ext->Move(platform::clng(ext->Left() + pressUnitsPerPixelX_ * ((x - dragStartX_) / kTwips)),
                      platform::clng(ext->Top() + pressUnitsPerPixelY_ * ((y - dragStartY_) / kTwips)));
        } else if (p_.UserSizeable && !sizing_ && p_.WindowState == zphNormal) {
            zoneDetection(align, x, y);
        } else if (p_.UserSizeable && sizing_) {
            sizingMove();
        }
    });
    geometryBusy_ = false;
    emit MouseMove(button, shift, x, y);
    mouseMoveBusy_ = false;
}

// Only the first entry into a border band saves the pointer. Later calls would otherwise overwrite
// the saved pointer with a size cursor.
void ZPContainer::rememberPointer() {
    if (sizeCursorShown_) return;
    savedMousePointer_ = mousePointer_;
    sizeCursorShown_ = true;
}

void ZPContainer::resetSizeCursor() {
    mousePointer_ = savedMousePointer_;
    showSizeCursor(mousePointer_);
    sizeCursorShown_ = false;
    sizingState_ = 0;
}

// The band is BorderUnit+2 pixels wide, measured in twips. align limits which edges can size: 0
// allows all edges and corners, 4 only the left, 2 the top, 3 the right and 1 the bottom. States:
// 1 left, 2 right, 3 top, 4 bottom, 5 bottom-left, 6 top-left, 7 bottom-right, 8 top-right. The
// left band is tested first, so it wins at the corners. With BorderUnit 3, a point 2 pixels from
// the top-left corner gives state 6.
void ZPContainer::zoneDetection(int align, float x, float y) {
    const float zone = float(face_.metrics().BorderUnit + 2) * kTwips;
    const float W = ScaleWidth(), H = ScaleHeight();
    auto show = [&](qint32 state, qint16 cursor) {
        sizingState_ = state;
        if (mousePointer_ != cursor) {
            mousePointer_ = cursor;
            showSizeCursor(cursor);
        }
    };
    if (0 <= x && x <= zone && (align == 0 || align == 4)) {
        rememberPointer();
        if (0 <= y && y <= zone && align == 0)
            show(6, vbSizeNWSE);
        else if (H - zone <= y && y <= H && align == 0)
            show(5, vbSizeNESW);
        else
            show(1, vbSizeWE);
    } else if (0 <= y && y <= zone && (align == 0 || align == 2)) {
        rememberPointer();
        if (W - zone <= x && x <= W && align == 0)
            show(8, vbSizeNESW);
        else
            show(3, vbSizeNS);
    } else if (W - zone <= x && x <= W && (align == 0 || align == 3)) {
        rememberPointer();
        if (H - zone <= y && y <= H && align == 0)
            show(7, vbSizeNWSE);
        else
            show(2, vbSizeWE);
    } else if (H - zone <= y && y <= H && (align == 0 || align == 1)) {
        rememberPointer();
        show(4, vbSizeNS);
    } else if (sizeCursorShown_) {
        resetSizeCursor();
    }
}

// Uses the pointer's screen position, because the container resizes under it. The offset from the
// press is converted with the ratio measured at the press. Right and bottom are inclusive, so
// width is R+1-L. For example, with start 1000..2999, a minimum of 600 and dx 1800, L becomes
// 2800, is pinned to 2399, and Wd is 601. If the current width is already at most 601, the
// horizontal change is skipped.
void ZPContainer::sizingMove() {
    const QPoint c = cursorPosition();
    const double dx = double(pressUnitsPerPixelX_) * c.x() - sizeStartX_;
    const double dy = double(pressUnitsPerPixelY_) * c.y() - sizeStartY_;
    platform::ControlSite* ext = extender();
    const int s = sizingState_;
    double L = startLeft_, R = startRight_, Wd = 0;
    bool changeX = false;
    if (s == 1 || s == 5 || s == 6) {
        L = startLeft_ + dx;
        changeX = true;
        Wd = R + 1 - L;
        if (Wd <= sizingMinWidth_) {
            L = R - sizingMinWidth_;
            Wd = R + 1 - L;
            if (ext->Width() <= Wd) changeX = false;
        }
    } else if (s == 2 || s == 7 || s == 8) {
        R = startRight_ + dx;
        changeX = true;
        Wd = R + 1 - L;
        if (Wd <= sizingMinWidth_) {
            R = L + sizingMinWidth_;
            Wd = R + 1 - L;
            if (ext->Width() <= Wd) changeX = false;
        }
    } else {
        // An axis the sizing state does not touch keeps its width or height from the press.
        Wd = startRight_ + 1 - startLeft_;
    }
    double T = startTop_, B = startBottom_, Ht = 0;
    bool changeY = false;
    if (s == 3 || s == 6 || s == 8) {
        T = startTop_ + dy;
        changeY = true;
        Ht = B + 1 - T;
        if (Ht <= sizingMinHeight_) {
            T = B - sizingMinHeight_;
            Ht = B + 1 - T;
            if (ext->Height() <= Ht) changeY = false;
        }
    } else if (s == 4 || s == 5 || s == 7) {
        B = startBottom_ + dy;
        changeY = true;
        Ht = B + 1 - T;
        if (Ht <= sizingMinHeight_) {
            B = T + sizingMinHeight_;
            Ht = B + 1 - T;
            if (ext->Height() <= Ht) changeY = false;
        }
    } else {
        Ht = startBottom_ + 1 - startTop_;
    }
    mouseMoveBusy_ = true;
    if (changeX || changeY)
        ext->Move(platform::clng(L), platform::clng(T), platform::clng(Wd), platform::clng(Ht));
    // processEvents repaints the container during the drag. Nested moves it delivers are dropped
    // through mouseMoveBusy_.
    RedrawContainer();
    QCoreApplication::processEvents();
}

// ---- MouseDown. ----

void ZPContainer::handleMouseDown(qint16 button, qint16 shift, float x, float y) {
    // A press outside the border bands clears any size state left from hovering, so that press
    // cannot start a sizing. The top and left tests here use strict < against zone, where
    // zoneDetection uses <=.
    mouseIsDown_ = true;
    const FaceMetrics& m = face_.metrics();
    const float zone = float(m.BorderUnit + 2) * kTwips;
    const float W = ScaleWidth(), H = ScaleHeight();
    if (p_.WindowState == zphNormal && p_.UserSizeable && zglobals::MouseTools::IsMouseOver(this)) {
        const bool inBand = (0 <= y && y < zone) || (W - zone <= x && x <= W) || (H - zone <= y && y <= H) ||
                            (0 <= x && x < zone);
        if (!inBand) {
            sizingState_ = 0;
            mousePointer_ = savedMousePointer_;
            showSizeCursor(mousePointer_);
            sizeCursorShown_ = false;
        }
    }
    platform::runSkippingError([&] {
        // The title-bar bounds are in whole pixels, so the twip position is rounded back to pixels
        // for that test only.
        const float pixelX = float(platform::clng(x / kTwips));
        const float pixelY = float(platform::clng(y / kTwips));
        FaceMetrics& fm = face_.metrics();
        auto hit = [&](const CaptionButtonInfo& i) { return i.Shown && i.Enabled && i.contains(x, y); };
        // Priority order: control box, then Close, Max, Min, then the title bar. A caption button
        // must be shown and enabled. The control box only needs to be shown.
        if (fm.ControlBoxInfo.Shown && fm.ControlBoxInfo.contains(x, y)) {
            controlBoxPress(x, y);
        } else if (hit(fm.CloseInfo)) {
            fm.CloseInfo.Pressed = true;
            drawButtons(true, false, false);
        } else if (hit(fm.MaxInfo)) {
            fm.MaxInfo.Pressed = true;
            drawButtons(false, true, false);
        } else if (hit(fm.MinInfo)) {
            fm.MinInfo.Pressed = true;
            drawButtons(false, false, true);
        } else if (p_.TitleBarDrag && fm.TitleLeft <= pixelX && pixelX <= fm.TitleRight &&
                   fm.TitleTop <= pixelY && pixelY <= fm.TitleBottom) {
            // The cursor is confined to the parent's measured area until releaseCursorClip, so a
            // drag cannot carry the container out of its parent.
            MeasureParentArea();
            zglobals::SystemInfo::ClipCursorToRect(parentLeft_, parentTop_, parentRight_ - parentLeft_ + 1,
                                                   parentBottom_ - parentTop_ + 1);
            cursorClipped_ = true;
            dragging_ = true;
        }
        // These values are recorded on every press. Dragging uses the twip start. sizingMove uses
        // the screen start in the extender's units and the press-time ratios.
        dragStartX_ = x;
        dragStartY_ = y;
        const QPoint c = cursorPosition();
        pressUnitsPerPixelX_ = UnitsPerPixelX();
        pressUnitsPerPixelY_ = UnitsPerPixelY();
        sizeStartX_ = platform::clng(double(pressUnitsPerPixelX_) * c.x());
        sizeStartY_ = platform::clng(double(pressUnitsPerPixelY_) * c.y());
        // Sizing starts only if zoneDetection left a nonzero state. The start edges are inclusive:
        // Left 100 with Width 50 gives a right edge of 149.
        if (sizingState_ != 0) {
            platform::ControlSite* ext = extender();
            startLeft_ = ext->Left();
            startTop_ = ext->Top();
            startRight_ = ext->Left() + ext->Width() - 1;
            startBottom_ = ext->Top() + ext->Height() - 1;
            MeasureParentArea();
            zglobals::SystemInfo::ClipCursorToRect(parentLeft_, parentTop_, parentRight_ - parentLeft_ + 1,
                                                   parentBottom_ - parentTop_ + 1);
            cursorClipped_ = true;
            sizing_ = true;
            // The minimum size comes from the face metrics when there is a title bar. Without one
            // it is 6 pixels on each axis.
            if (p_.TitleBar != zphNoTitleBar) {
                sizingMinWidth_ = UnitsPerPixelX() * float(fm.MinWidth);
                sizingMinHeight_ = UnitsPerPixelY() * float(fm.MinHeight);
            } else {
                sizingMinWidth_ = UnitsPerPixelX() * 6;
                sizingMinHeight_ = UnitsPerPixelY() * 6;
            }
        }
    });
    emit MouseDown(button, shift, x, y);
}

// When Close is shown, a second click within the double-click time closes the container.
// onSelfMessage sees WM_LBUTTONDOWN while closePending_ is set, and the timer clears the flag when
// the time runs out.
void ZPContainer::controlBoxPress(float, float) {
    const FaceMetrics& m = face_.metrics();
    if (m.CloseInfo.Shown) {
        closePending_ = true;
        controlBoxCloseCancel_->setInterval(doubleClickTime());
        controlBoxCloseCancel_->setEnabled(true);
    }
    // The menu opens 3 pixels left of the control box, just below the title bar.
    const QVariant x = m.ControlBoxInfo.Left - 3 * kTwips;
    const QVariant y = float(m.TitleBottom + 1) * kTwips;
    // If the call naming a default item throws, the menu is opened again without one.
    try {
        PopupMenu(mnuControlBox_, QVariant(), x, y, QVariant::fromValue(mnuClose_));
    } catch (const std::exception&) {
        platform::runSkippingError([&] { PopupMenu(mnuControlBox_, QVariant(), x, y); });
    }
}

void ZPContainer::onControlBoxCloseCancel() {
    controlBoxCloseCancel_->setEnabled(false);
    closePending_ = false;
}

// ---- MouseUp. ----

void ZPContainer::recordMinimizedPlace() {
    platform::ControlSite* ext = extender();
    const float ux = UnitsPerPixelX(), uy = UnitsPerPixelY();
    if (ux != 0) minWinLeft_ = float(ext->Left()) / ux;
    if (uy != 0) minWinTop_ = float(ext->Top()) / uy;
    minLocInit_ = true;
    mark("MinLocInit");
    mark("MinWinLeft");
    mark("MinWinTop");
}

// Guarded by the flag, so extra calls from terminate and every mouse-up do nothing.
void ZPContainer::releaseCursorClip() {
    if (!cursorClipped_) return;
    zglobals::SystemInfo::ReleaseCursorClip();
    cursorClipped_ = false;
}

void ZPContainer::handleMouseUp(qint16 button, qint16 shift, float x, float y) {
    // Releases without a tracked press are ignored, including releases carried in from outside the
    // container.
    if (!mouseIsDown_) return;
    mouseIsDown_ = false;
    FaceMetrics& m = face_.metrics();
    if (m.CloseInfo.Pressed) {
        m.CloseInfo.Pressed = false;
        platform::runSkippingError([&] { drawButtons(false, false, false); });
        // A caption button acts only if the pointer is released over it. Moving off before release
        // cancels the action.
        if (m.CloseInfo.contains(x, y)) {
            previousWindowState_ = p_.WindowState;
            extender()->setVisible(false);
            emit ClosePressed();
        }
    } else if (m.MaxInfo.Pressed) {
        m.MaxInfo.Pressed = false;
        platform::runSkippingError([&] { drawButtons(false, false, false); });
        if (m.MaxInfo.contains(x, y)) {
            if (p_.WindowState == zphMaximized) {
                setWindowState(zphNormal);
                emit RestorePressed();
            } else {
                setWindowState(zphMaximized);
                emit MaxPressed();
            }
        }
    } else if (m.MinInfo.Pressed) {
        m.MinInfo.Pressed = false;
        platform::runSkippingError([&] { drawButtons(false, false, false); });
        if (m.MinInfo.contains(x, y)) {
            if (p_.WindowState == zphMinimized) {
                setWindowState(zphNormal);
                emit RestorePressed();
            } else {
                setWindowState(zphMinimized);
                emit MinPressed();
            }
        }
    }
    // A minimized container's new place is stored once the drag ends.
    if (dragging_) {
        if (p_.WindowState == zphMinimized) platform::runSkippingError([&] { recordMinimizedPlace(); });
        dragging_ = false;
        emit ContainerMoved();
    }
    if (sizing_) {
        sizing_ = false;
        emit ContainerSized();
    }
    releaseCursorClip();
    emit MouseUp(button, shift, x, y);
}

// ---- DblClick. ----

void ZPContainer::handleDblClick() {
    // Uses the pointer's current screen position, converted to twips relative to the container,
    // because the double-click event's position is not used.
    const QPoint c = cursorPosition();
    const QPoint win = mapToGlobal(QPoint(0, 0));
    const float relX = float(c.x() - win.x()) * kTwips;
    const float relY = float(c.y() - win.y()) * kTwips;
    const FaceMetrics& m = face_.metrics();
    // A double click on a shown caption button only emits DblClick, without changing the window
    // state.
    for (const CaptionButtonInfo* i : {&m.CloseInfo, &m.MaxInfo, &m.MinInfo})
        if (i->Shown && i->contains(relX, relY)) {
            emit DblClick();
            return;
        }
    // Any non-normal state is restored. A normal container is maximized only if it has a Max
    // button.
    if (p_.WindowState != zphNormal) {
        setWindowState(zphNormal);
        emit RestorePressed();
    } else if (p_.MaxButton) {
        setWindowState(zphMaximized);
        emit MaxPressed();
    }
    emit DblClick();
}

// ---- Messages of the control's own window, delivered later. ----

void ZPContainer::onSelfMessage(qint32 message, qint32, qint32) {
    platform::runSkippingError([&] {
        // Keeps the stored minimized place current when a minimized container is moved by other
        // means. MinLocInit is not touched here.
        if (message == wm::WM_MOVE && p_.WindowState == zphMinimized) {
            const float ux = UnitsPerPixelX(), uy = UnitsPerPixelY();
            if (ux != 0) minWinLeft_ = float(extender()->Left()) / ux;
            if (uy != 0) minWinTop_ = float(extender()->Top()) / uy;
            mark("MinWinLeft");
            mark("MinWinTop");
        } else if (message == wm::WM_LBUTTONDOWN && closePending_) {
            closeFromMenu();
        } else if (message == wm::WM_ERASEBKGND && p_.AutoSize == zphAutoSizeChildren) {
            AutoSizeChildren();
        } else if (message == wm::WM_SETCURSOR && sizeCursorShown_) {
            // The band test is in screen pixels. When the cursor is outside all four bands, the
            // saved pointer is restored.
            const QRect r(mapToGlobal(QPoint(0, 0)), size());
            const QPoint c = cursorPosition();
            const int band = face_.metrics().BorderUnit + 2;
            const int right = r.left() + r.width(), bottom = r.top() + r.height();
            const bool inBand = (r.left() <= c.x() && c.x() <= r.left() + band) ||
                                (r.top() <= c.y() && c.y() <= r.top() + band) ||
                                (right - band <= c.x() && c.x() <= right) ||
                                (bottom - band <= c.y() && c.y() <= bottom);
            if (!inBand) resetSizeCursor();
        }
    });
}

} // namespace container
