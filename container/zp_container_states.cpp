// Window states and geometry of a ZPContainer: the minimized, maximized and
// normal places, fitting the children and the parent, the control-box menu
// and the virtual-form focus.
#include "container/zp_container.h"

#include "platform/controlhost/ole_colour.h"
#include "platform/runtime/conversions.h"
#include "platform/runtime/error_trap.h"

#include <QAction>
#include <QMenu>

namespace container {

namespace {
// A division whose divisor may be a failed factor of 0: it fails, and the
// value concerned keeps its previous content.
void divideInto(float& target, double numerator, float factor) {
    if (factor == 0) return;
    target = float(numerator / factor);
}
} // namespace

int ZPContainer::extenderAlign() const {
    return int(extender()->align());
}

// Each step runs in its own runSkippingError call, so one failing step leaves the later ones to
// run. geometryBusy_ stays raised for the whole pass, including the menu update and redraw at the
// end.
void ZPContainer::ApplyWindowState() {
    geometryBusy_ = true;
    platform::ControlSite* ext = extender();
    // Stores the extender's place and size in pixels: units divided by units per pixel. With Left
    // 1500 and 15 units per pixel, normalLeft_ becomes 100. A zero factor leaves the old value in
    // place.
    auto saveNormal = [&] {
        platform::runSkippingError([&] {
            const float ux = UnitsPerPixelX(), uy = UnitsPerPixelY();
            divideInto(normalLeft_, ext->Left(), ux);
            divideInto(normalTop_, ext->Top(), uy);
            divideInto(normalWidth_, ext->Width(), ux);
            divideInto(normalHeight_, ext->Height(), uy);
        });
    };
    if (p_.WindowState == zphMinimized) {
        // The normal place is saved only when leaving the normal state, so going from maximized to
        // minimized keeps the normal geometry saved earlier.
        if (previousWindowState_ == zphNormal) saveNormal();
        platform::runSkippingError([&] {
            // The align is captured only once; if maximizing already saved it, the original align
            // survives a later minimize.
            if (!alignSaved_) savedAlign_ = qint16(extenderAlign());
        });
        platform::runSkippingError([&] {
            ext->setAlign(platform::Align::None);
            alignSaved_ = true;
        });
        platform::runSkippingError([&] { EnforceMinimumSize(true); });
        platform::runSkippingError([&] {
            if (p_.AutoSize == zphAutoSizeChildren) ShiftChildren();
        });
        platform::runSkippingError([&] {
            // The first minimize records the current spot as the minimized place and marks the
            // three values. Later minimizes move back to that spot, scaled from pixels to units.
            if (minLocInit_) {
                ext->Move(platform::clng(UnitsPerPixelX() * minWinLeft_),
                          platform::clng(UnitsPerPixelY() * minWinTop_));
            } else {
                divideInto(minWinLeft_, ext->Left(), UnitsPerPixelX());
                divideInto(minWinTop_, ext->Top(), UnitsPerPixelY());
                minLocInit_ = true;
                mark("MinLocInit");
                mark("MinWinLeft");
                mark("MinWinTop");
            }
        });
    } else if (p_.WindowState == zphMaximized) {
        if (previousWindowState_ == zphNormal) saveNormal();
        // MeasureParentArea fills parentLeft_, parentTop_, parentRight_ and parentBottom_, which
        // the stretch below reads.
        platform::runSkippingError([&] { MeasureParentArea(); });
        platform::runSkippingError([&] {
            if (!alignSaved_) {
                savedAlign_ = qint16(extenderAlign());
                ext->setAlign(platform::Align::Top);
                alignSaved_ = true;
            } else if (previousWindowState_ == zphMinimized) {
                ext->setAlign(platform::Align::Top);
            }
        });
        int align = 0;
        // The align is read back after being set, so the stretch below follows what the extender
        // reports.
        platform::runSkippingError([&] { align = extenderAlign(); });
        platform::runSkippingError([&] {
            if (p_.AutoSize == zphAutoSizeChildren) AutoSizeChildren();
        });
        const QPoint win = mapToGlobal(QPoint(0, 0));
        platform::runSkippingError([&] {
            const float ux = UnitsPerPixelX(), uy = UnitsPerPixelY();
            switch (align) {
            case 3:
            case 4:
                // Right edge is inclusive, hence +1: with parentRight_ 799 and the container at
                // global x 100, the width is 700 pixels times units per pixel.
                ext->setWidth(platform::clng(ux * float(parentRight_ + 1 - win.x())));
                break;
            case 1:
            case 2:
                ext->setHeight(platform::clng(uy * float(parentBottom_ + 1 - win.y())));
                break;
            case 0:
                // For this align the container fills the whole measured parent area from the
                // origin.
                ext->Move(0, 0, platform::clng(ux * float(parentRight_ - parentLeft_ + 1)),
                          platform::clng(uy * float(parentBottom_ - parentTop_ + 1)));
                break;
            default:
                break;
            }
        });
    } else {
        platform::runSkippingError([&] {
            if (alignSaved_) {
                ext->setAlign(platform::Align(savedAlign_));
                alignSaved_ = false;
            }
        });
        platform::runSkippingError([&] {
            // A width or height of 0 means no normal place was ever saved, so nothing is moved.
            // Coming from the normal state also moves nothing.
            if (normalWidth_ > 0 && previousWindowState_ != zphNormal && normalHeight_ > 0) {
                if (p_.AutoSize == zphAutoSizeChildren) ShiftChildren();
                const float ux = UnitsPerPixelX(), uy = UnitsPerPixelY();
                ext->Move(platform::clng(ux * normalLeft_), platform::clng(uy * normalTop_),
                          platform::clng(ux * normalWidth_), platform::clng(uy * normalHeight_));
            }
        });
    }
    platform::runSkippingError([&] { UpdateControlBoxMenu(); });
    platform::runSkippingError([&] { RedrawContainer(); });
    geometryBusy_ = false;
}

// autoSizeBusy_ stops a nested call from running while a pass is in progress.
void ZPContainer::AutoSizeChildren() {
    if (autoSizeBusy_) return;
    autoSizeBusy_ = true;
    const FaceMetrics& m = face_.metrics();
    const QList<QWidget*> children = Controls();
    // The face metrics are in twips; each is divided by twips per pixel to build the client
    // rectangle in pixels.
    const QRect client(platform::clng(m.ClientLeft / platform::kTwipsPerPixel),
                       platform::clng(m.ClientTop / platform::kTwipsPerPixel),
                       platform::clng(m.ClientWidth / platform::kTwipsPerPixel),
                       platform::clng(m.ClientHeight / platform::kTwipsPerPixel));
    for (QWidget* child : children) {
        platform::runSkippingError([&] {
            // Children already filling the client area are left alone.
            if (child->geometry() == client) return;
            // A list box would otherwise keep whole rows.
            child->setProperty("IntegralHeight", false);
            child->setGeometry(client);
        });
    }
    autoSizeBusy_ = false;
}

void ZPContainer::ShiftChildren() {
    const FaceMetrics& m = face_.metrics();
    for (QWidget* child : Controls())
        platform::runSkippingError([&] {
            // Only the position changes: each child goes to the client's left edge, 4 pixels below
            // its top, and keeps its size.
            child->move(platform::clng(m.ClientLeft / platform::kTwipsPerPixel),
                        platform::clng(m.ClientTop / platform::kTwipsPerPixel) + 4);
        });
}

void ZPContainer::onQueryControls() {
    const qint32 count = qint32(Controls().size());
    // Children are auto-sized only when the count grew; 2 to 3 triggers it, 3 to 2 just records
    // the new count.
    if (count > lastControlCount_ && p_.AutoSize == zphAutoSizeChildren) AutoSizeChildren();
    lastControlCount_ = count;
}

void ZPContainer::FitToParent(bool alignFull) {
    // In user mode a hidden extender is not fitted.
    if (InUserMode() && !extender()->Visible()) return;
    geometryBusy_ = true;
    // Unless alignFull is asked for, only a maximized container is fitted.
    if (!alignFull && p_.WindowState != zphMaximized) {
        geometryBusy_ = false;
        return;
    }
    platform::ControlSite* ext = extender();
    platform::runSkippingError([&] {
        const int align = extenderAlign();
        MeasureParentArea();
        const QPoint win = mapToGlobal(QPoint(0, 0));
        const float ux = UnitsPerPixelX(), uy = UnitsPerPixelY();
        if (align == 3 || align == 4)
            ext->setWidth(platform::clng(ux * float(parentRight_ + 1 - win.x())));
        else if (align == 1 || align == 2)
            ext->setHeight(platform::clng(uy * float(parentBottom_ + 1 - win.y())));
        else if (align == 0)
            ext->Move(0, 0, platform::clng(ux * float(parentRight_ - parentLeft_ + 1)),
                      platform::clng(uy * float(parentBottom_ - parentTop_ + 1)));
    });
    geometryBusy_ = false;
}

void ZPContainer::UpdateControlBoxMenu() {
    mnuClose_->setEnabled(p_.CloseButton);
    // Restore is first set from the maximize state and then may be overridden by the minimize
    // block. With both buttons shown and the container minimized, it ends enabled.
    if (p_.MaxButton) {
        mnuMaximize_->setVisible(true);
        const bool maximized = p_.WindowState == zphMaximized;
        mnuMaximize_->setEnabled(!maximized);
        mnuRestore_->setEnabled(maximized);
    } else {
        mnuMaximize_->setVisible(false);
    }
    if (p_.MinButton) {
        mnuMinimize_->setVisible(true);
        if (p_.WindowState == zphMinimized) {
            mnuMinimize_->setEnabled(false);
            mnuRestore_->setEnabled(true);
        } else {
            mnuMinimize_->setEnabled(true);
            if (p_.WindowState != zphMaximized) mnuRestore_->setEnabled(false);
        }
    } else {
        mnuMinimize_->setVisible(false);
    }
}

void ZPContainer::closeFromMenu() {
    // Only a virtual form with a close button closes from the menu. The state is kept before
    // hiding.
    if (!p_.CloseButton || p_.TitleBar != zphTitleBarVirtualForm) return;
    previousWindowState_ = p_.WindowState;
    extender()->setVisible(false);
    emit ClosePressed();
}

void ZPContainer::virtualFormFocus() {
    if (p_.TitleBar != zphTitleBarVirtualForm) return;
    // focusRoundActive_ is raised only while the other containers' focus flags are cleared.
    focusRoundActive_ = true;
    // One active virtual form per host form, whatever frame or picture box holds it.
    if (QWidget* form = window(); form && form != this) {
        // Every ZPContainer under the top-level window that reports itself focused is cleared,
        // this one included. The flag is then set again just after.
        for (ZPContainer* other : form->findChildren<ZPContainer*>())
            platform::runSkippingError([&] {
                if (other->TitleBar() == zphTitleBarVirtualForm && other->zzzInternalIHaveFocus())
                    other->setzzzInternalIHaveFocus(false);
            });
    }
    focusRoundActive_ = false;
    p_.HasVirtualFocus = true;
    platform::runSkippingError([&] { extender()->ZOrder(0); });
    platform::runSkippingError([&] { RedrawContainer(); });
    emit VirtualFormGotFocus();
}

void ZPContainer::focusInEvent(QFocusEvent* event) {
    platform::UserControl::focusInEvent(event);
    virtualFormFocus();
}

void ZPContainer::AmbientChanged(const QString&) {
    // Any ambient change gives focus to a container that does not yet hold virtual focus.
    if (!p_.HasVirtualFocus) virtualFormFocus();
}

} // namespace container
