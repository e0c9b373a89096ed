// Several containers on one parent window: the delegates' registry, the
// election of the controller that hooks the parent, the relay of the parent's
// size changes, and the container's Show and end.
#include "container/container_delegate.h"
#include "container/zp_container.h"
#include "container/zp_internal_hook.h"

#include "platform/controlhost/handle_table.h"
#include "platform/runtime/error_trap.h"
#include "platform/runtime/timer.h"

#include <QAction>
#include <QMenu>
#include <QShowEvent>

namespace container {

namespace {
// Each hook is parented to the container, kept hidden and tagged "zp_constituent". mouseMoveEvent
// reads that tag, so moves over a hook still reach the container instead of being dropped as moves
// over a contained control.
ZPInternalHook* makeConstituentHook(ZPContainer* owner, const char* name) {
    auto* hook = new ZPInternalHook(owner);
    hook->setObjectName(QString::fromLatin1(name));
    hook->setProperty("zp_constituent", true);
    hook->hide();
    return hook;
}
} // namespace

// Only the first call reads. The parent hook reads an empty bag. The self hook gets a bag with
// both of its flags set to true.
void ZPContainer::loadConstituentHooks() {
    // The hooks read their stored values once the host has sited the
    // container, so that they know whether the host runs or is being designed.
    if (hooksLoaded_) return;
    hooksLoaded_ = true;
    platform::runSkippingError([&] { parentHook_->ReadProperties(platform::PropertyBag()); });
    platform::PropertyBag bag;
    bag.set(QStringLiteral("SublassCurrentContainer"), true);
    bag.set(QStringLiteral("SafetyMode"), true);
    platform::runSkippingError([&] { selfHook_->ReadProperties(bag); });
}

// Each timer and delegate handler runs inside runSkippingError, so an error raised in a handler is
// skipped rather than passed on to the timer or the delegate.
void ZPContainer::buildCoordination() {
    connect(hoverTest_, &platform::Timer::tick, this,
            [this] { platform::runSkippingError([this] { onHoverTest(); }); });
    connect(controlBoxCloseCancel_, &platform::Timer::tick, this,
            [this] { platform::runSkippingError([this] { onControlBoxCloseCancel(); }); });
    connect(mnuRestore_, &QAction::triggered, this, [this] {
        setWindowState(zphNormal);
        emit RestorePressed();
    });
    connect(mnuMinimize_, &QAction::triggered, this, [this] {
        setWindowState(zphMinimized);
        emit MinPressed();
    });
    connect(mnuMaximize_, &QAction::triggered, this, [this] {
        setWindowState(zphMaximized);
        emit MaxPressed();
    });
    connect(mnuClose_, &QAction::triggered, this, [this] { closeFromMenu(); });
    addAction(mnuClose_);

    // If the delegate cannot be made, delegate_ stays null. Every coordination method below that
    // checks delegate_ then does nothing, and the container works alone without taking part in the
    // registry.
    try {
        delegate_ = new ContainerDelegate;
        connect(delegate_, &ContainerDelegate::SetupAsController, this,
                [this] { platform::runSkippingError([this] { onSetupAsController(); }); });
        connect(delegate_, &ContainerDelegate::OwnerSizing, this,
                [this] { platform::runSkippingError([this] { onOwnerSizing(); }); });
    } catch (const std::exception&) {
        delegate_ = nullptr;
    }
    parentHook_ = makeConstituentHook(this, "ParentHook");
    selfHook_ = makeConstituentHook(this, "SelfHook");
    connect(parentHook_, &ZPInternalHook::IncomingMessage, this,
            [this](qint32& m, qint32& w, qint32& l) { onParentMessage(m, w, l); });
    connect(selfHook_, &ZPInternalHook::IncomingMessage, this,
            [this](qint32& m, qint32& w, qint32& l) { onSelfMessage(m, w, l); });
}

// Giving up the role needs both flags cleared before ElectController runs. CanBeController=false
// keeps this delegate from being picked again, so the role goes to another delegate on the same
// parent, if one qualifies.
void ZPContainer::terminate() {
    releaseCursorClip();
    platform::runSkippingError([&] { parentHook_->setEnabledProperty(false); });
    platform::runSkippingError([&] { selfHook_->setEnabledProperty(false); });
    if (!delegate_) return;
    delegate_->CanBeController = false;
    if (delegate_->IsController) {
        delegate_->IsController = false;
        platform::runSkippingError([&] { ElectController(); });
    }
    delete delegate_;
    delegate_ = nullptr;
}

// Scans the shared registry for any delegate on the same parent window that holds the role, this
// container's own delegate included.
bool ZPContainer::ControllerExists() const {
    if (!delegate_) return false;
    for (ContainerDelegate* d : ContainerDelegate::registry())
        if (d->ParenthWnd == delegate_->ParenthWnd && d->IsController) return true;
    return false;
}

// Hands the role to the first qualifying delegate in registry order through YouAreController. If
// none qualifies, nothing is called and the parent stays unhooked.
void ZPContainer::ElectController() {
    if (!InUserMode() || !delegate_) return;
    for (ContainerDelegate* d : ContainerDelegate::registry())
        if (d->ParenthWnd == delegate_->ParenthWnd && d->CanBeController) {
            d->YouAreController();
            return;
        }
}

// A delegate that cannot take the role passes the request on. If another delegate already holds
// it, this one returns, so the parent is not hooked a second time.
void ZPContainer::onSetupAsController() {
    if (!delegate_->CanBeController) {
        ElectController();
        return;
    }
    if (ControllerExists()) return;
    delegate_->IsController = true;
    platform::runSkippingError([&] { parentHook_->setSubclasshWnd(delegate_->ParenthWnd); });
    platform::runSkippingError([&] { parentHook_->setEnabledProperty(true); });
}

// Only the controller's parent hook delivers these messages, and only WM_SIZE is relayed. The loop
// walks a copy of the registry and checks membership on each step, because NotifyOwnerSizing can
// lead to handlers that add or remove delegates. With three containers on one parent, all three
// are notified, the controller included.
void ZPContainer::onParentMessage(qint32 message, qint32, qint32) {
    if (message != wm::WM_SIZE || !delegate_) return;
    const QList<ContainerDelegate*> all = ContainerDelegate::registry();
    const qint32 parent = delegate_->ParenthWnd;
    for (ContainerDelegate* d : all)
        if (ContainerDelegate::registry().contains(d) && d->ParenthWnd == parent) d->NotifyOwnerSizing();
}

// Each container refits itself to the resized parent, using its own full-alignment setting.
void ZPContainer::onOwnerSizing() {
    FitToParent(p_.AlignFull);
}

void ZPContainer::showEvent(QShowEvent* event) {
    platform::UserControl::showEvent(event);
    // Spontaneous shows come from the window system. Only shows the application causes run the
    // setup below.
    if (event->spontaneous()) return;
    platform::runSkippingError([&] {
        if (p_.WindowState != zphNormal && p_.TitleBar == zphTitleBarVirtualForm) ApplyWindowState();
    });
    // A container moved to a new parent while it held the role releases the old parent and gives
    // it up. ElectController runs while ParenthWnd still names the old parent, so the election is
    // among the old parent's delegates. The container then records the new parent and claims the
    // role there if no delegate holds it.
    if (InUserMode() && delegate_) {
        platform::runSkippingError([&] {
            const qint32 parent = platform::handleOf(parentWidget());
            if (parent != delegate_->ParenthWnd && delegate_->IsController) {
                delegate_->CanBeController = false;
                delegate_->IsController = false;
                // The previous parent is let go first, so its next controller can hook it.
                platform::runSkippingError([&] { parentHook_->setSubclasshWnd(0); });
                ElectController();
            }
            delegate_->ParenthWnd = parent;
            delegate_->CanBeController = true;
            if (!ControllerExists()) {
                delegate_->IsController = true;
                platform::runSkippingError([&] { parentHook_->setSubclasshWnd(parent); });
                platform::runSkippingError([&] { parentHook_->setEnabledProperty(true); });
            }
        });
    }
    platform::runSkippingError([&] {
        if (p_.AutoSize == zphAutoSizeChildren) AutoSizeChildren();
    });
    // Show is emitted only after the controller setup and the children's auto-size have run.
    emit Show();
}

} // namespace container
