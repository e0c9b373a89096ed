/*
 * Emulates window subclassing on top of Qt widgets. A TrackingObject names a target window
 * (WndToHook) and a provider window (hWnd) by handle. Hooking either one adds the object to a
 * per-thread registry keyed by that handle and puts an event filter (TargetProc or ProviderProc)
 * on the widget. The target filter turns each widget event into window messages and runs
 * WndMessageCallback on them, either before the widget sees the event (preview mode) or after it.
 * In safety mode the callback is posted to the provider as three WM_NULL parts, which
 * providerWindowProc puts back together in the pending record before it calls PostCallback; close
 * or destroy messages on either window end both hooks.
 */
#include "container/wnd_subclassing.h"

#include "platform/controlhost/handle_table.h"

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QHash>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QMoveEvent>
#include <QPointer>
#include <QResizeEvent>
#include <QWidget>

#include <optional>
#include <vector>

namespace container {

using namespace wm;

namespace {

struct Message {
    qint32 msg, wParam, lParam;
};

// Packs the low 16 bits of each value, lo in the low word; makeLong(640, 480) gives 0x01E00280,
// and -1 becomes 0xFFFF.
qint32 makeLong(int lo, int hi) {
    return qint32((quint32(quint16(lo))) | (quint32(quint16(hi)) << 16));
}

// A message posted to a provider window.
class PostedMessage : public QEvent {
  public:
    static QEvent::Type type() {
        // Registered once per process on the first call; every PostedMessage shares this type.
        static const QEvent::Type t = QEvent::Type(QEvent::registerEventType());
        return t;
    }
    PostedMessage(qint32 m, qint32 w, qint32 l) : QEvent(type()), msg(m), wParam(w), lParam(l) {}
    qint32 msg, wParam, lParam;
};

using Registry = QList<QPair<QString, TrackingPtr>>;

class TargetProc;
class ProviderProc;

// The per-thread state of the module.
struct ThreadState {
    // A registry exists only while it has entries: add creates it and remove resets it when it
    // empties, which the registry-exists queries report.
    std::optional<Registry> targets;
    std::optional<Registry> providers;
    // Shared by every provider on the thread, so WM_NULL parts from different providers fill the
    // same record.
    subclassing::PendingCallback pending;
    // At most one procedure per handle, because installing detaches any earlier one.
    QHash<qint32, TargetProc*> targetProcs;
    QHash<qint32, ProviderProc*> providerProcs;
    // Present only while targetProcs is non-empty; installTarget creates it and restoreTarget
    // deletes it.
    QObject* descendantWatcher = nullptr;
};

ThreadState& state() {
    // thread_local: each thread has its own registries, procedures and pending record.
    static thread_local ThreadState s;
    return s;
}

QString keyOf(qint32 handle) {
    return QString::number(handle);
}

// Linear search by the decimal key; gives null when the registry does not exist.
TrackingPtr find(const std::optional<Registry>& r, qint32 handle) {
    if (!r) return nullptr;
    const QString key = keyOf(handle);
    for (const auto& e : *r)
        if (e.first == key) return e.second;
    return nullptr;
}

// Refuses a handle that is already registered and returns false, leaving the existing entry in
// place.
bool add(std::optional<Registry>& r, qint32 handle, const TrackingPtr& t) {
    if (!r) r.emplace();
    if (find(r, handle)) return false;
    r->append({keyOf(handle), t});
    return true;
}

// Removes only the first match, then drops the whole registry if it is now empty.
void remove(std::optional<Registry>& r, qint32 handle) {
    if (!r) return;
    const QString key = keyOf(handle);
    for (int i = 0; i < r->size(); ++i)
        if (r->at(i).first == key) {
            r->removeAt(i);
            break;
        }
    if (r->isEmpty()) r.reset();
}

bool isTargetClose(qint32 msg, qint32 wParam) {
    return (msg == WM_SYSCOMMAND && wParam == SC_CLOSE) || msg == WM_CLOSE || msg == WM_DESTROY ||
           msg == WM_NCDESTROY || msg == WM_QUIT;
}

bool isProviderClose(qint32 msg, qint32 wParam) {
    // Among the callers shown, only sendMessage can pass WM_STYLECHANGING.
    return isTargetClose(msg, wParam) || msg == WM_STYLECHANGING;
}

qint32 mouseKeys(Qt::MouseButtons b, Qt::KeyboardModifiers m) {
    // Bit flags for held buttons and modifiers; the left button held with Shift gives 0x5.
    qint32 k = 0;
    if (b & Qt::LeftButton) k |= 0x1;
    if (b & Qt::RightButton) k |= 0x2;
    if (m & Qt::ShiftModifier) k |= 0x4;
    if (m & Qt::ControlModifier) k |= 0x8;
    if (b & Qt::MiddleButton) k |= 0x10;
    return k;
}

qint32 buttonMessage(Qt::MouseButton b, qint32 left, qint32 right, qint32 middle) {
    // Any button other than right or middle, including extra buttons, maps to the left-button
    // message.
    return b == Qt::RightButton ? right : b == Qt::MiddleButton ? middle : left;
}

// The window messages that stand for one event of a widget.
std::vector<Message> translate(QEvent* e, QWidget* w, qint32 handle) {
    // An event yields zero to three messages; event types not listed yield none, and the filter
    // then lets them pass untouched.
    switch (e->type()) {
    case QEvent::Resize: {
        const QSize s = static_cast<QResizeEvent*>(e)->size();
        return {{WM_SIZE, 0, makeLong(s.width(), s.height())}};
    }
    case QEvent::Move: {
        const QPoint p = static_cast<QMoveEvent*>(e)->pos();
        return {{WM_MOVE, 0, makeLong(p.x(), p.y())}};
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick: {
        auto* m = static_cast<QMouseEvent*>(e);
        const QPoint p = m->position().toPoint();
        const qint32 msg =
            e->type() == QEvent::MouseButtonPress
                ? buttonMessage(m->button(), WM_LBUTTONDOWN, WM_RBUTTONDOWN, WM_MBUTTONDOWN)
            : e->type() == QEvent::MouseButtonRelease
                ? buttonMessage(m->button(), WM_LBUTTONUP, WM_RBUTTONUP, WM_MBUTTONUP)
                : buttonMessage(m->button(), WM_LBUTTONDBLCLK, WM_RBUTTONDBLCLK, WM_MBUTTONDBLCLK);
        // wParam holds the buttons still down after the event, so a press includes the pressed
        // button and a release leaves it out.
        return {{msg, mouseKeys(m->buttons(), m->modifiers()), makeLong(p.x(), p.y())}};
    }
    case QEvent::MouseMove: {
        auto* m = static_cast<QMouseEvent*>(e);
        const QPoint p = m->position().toPoint();
        const QPoint s = m->globalPosition().toPoint();
        // One move yields three messages in order: a hit test in screen coordinates, WM_SETCURSOR
        // naming the target itself with WM_MOUSEMOVE in the high word, and the move in widget
        // coordinates.
        return {{WM_NCHITTEST, 0, makeLong(s.x(), s.y())},
                {WM_SETCURSOR, handle, makeLong(1, WM_MOUSEMOVE)},
                {WM_MOUSEMOVE, mouseKeys(m->buttons(), m->modifiers()), makeLong(p.x(), p.y())}};
    }
    case QEvent::Paint:
        return {{WM_ERASEBKGND, 0, 0}, {WM_PAINT, 0, 0}};
    case QEvent::Show:
        return {{WM_SHOWWINDOW, 1, 0}};
    case QEvent::Hide:
        return {{WM_SHOWWINDOW, 0, 0}};
    case QEvent::FocusIn:
        return {{WM_SETFOCUS, 0, 0}};
    case QEvent::FocusOut:
        return {{WM_KILLFOCUS, 0, 0}};
    case QEvent::KeyPress:
        // wParam carries Qt's key code.
        return {{WM_KEYDOWN, static_cast<QKeyEvent*>(e)->key(), 0}};
    case QEvent::KeyRelease:
        return {{WM_KEYUP, static_cast<QKeyEvent*>(e)->key(), 0}};
    case QEvent::Close:
        return {{WM_CLOSE, 0, 0}};
    case QEvent::Leave:
        return {{WM_MOUSELEAVE, 0, 0}};
    default:
        return {};
    }
    Q_UNUSED(w);
}

void restoreTarget(qint32 handle);
void restoreProvider(qint32 handle);

// The target's close path: the hook lets go before the window handles it.
void targetClosePath(const TrackingPtr& t, qint32 handle) {
    // The filter is removed before the callbacks run. Clearing HookActive and the entry afterwards
    // makes a later UnhookTargetWindow return at once.
    restoreTarget(handle);
    t->WindowBeingDestroyed();
    t->HookActive = false;
    remove(state().targets, handle);
}

// Runs the callbacks of one event's messages; in preview mode before the
// window handles it (and returns whether the window must not see it).
bool targetWindowProc(qint32 handle, const std::vector<Message>& msgs, const std::function<void()>& deliver) {
    const TrackingPtr t = find(state().targets, handle);
    // With no registered object or no messages the widget handles the event as usual.
    if (!t || msgs.empty()) return false;
    for (const Message& m : msgs)
        if (isTargetClose(m.msg, m.wParam)) {
            targetClosePath(t, handle);
            return false;
        }
    if (t->PreviewMessages) {
        bool swallow = false;
        for (const Message& m : msgs) {
            t->WndMessageCallback(m.msg, m.wParam, m.lParam);
            // A replaced message other than the event's own does not reach the window.
            if (t->UseNewValues && t->NewMessage != m.msg) swallow = true;
            // Reset after each message, so one replacement does not carry over to the next
            // message.
            t->UseNewValues = false;
        }
        return swallow;
    }
    // The event reaches the widget first, then the callbacks run; returning true then stops Qt
    // from delivering it a second time. Without deliver (Paint, Close, sendMessage, descendants)
    // false lets the widget handle the event after the callbacks.
    if (deliver) deliver();
    for (const Message& m : msgs)
        t->WndMessageCallback(m.msg, m.wParam, m.lParam);
    return deliver != nullptr;
}

void providerWindowProc(qint32 handle, qint32 msg, qint32 wParam, qint32 lParam) {
    const TrackingPtr t = find(state().providers, handle);
    if (!t) return;
    if (isProviderClose(msg, wParam)) {
        // The target filter goes only while HookActive. SelfBeingDestroyed sets SelfTerminated, so
        // both unhook calls drop their entries whether or not the widgets still exist.
        restoreProvider(t->hWnd);
        if (t->HookActive) restoreTarget(t->WndToHook);
        t->SelfBeingDestroyed();
        subclassing::UnhookProviderWindow(t);
        subclassing::UnhookTargetWindow(t);
    }
    // wParam 1, 2 or 4 says which field lParam fills. Posting (1, WM_SIZE), (2, 0) and (4, packed)
    // sets Arrived to 7, which fires PostCallback(WM_SIZE, 0, packed) and clears the record.
    if (msg == WM_NULL) {
        subclassing::PendingCallback& p = state().pending;
        switch (wParam) {
        case 1:
            p.Message = lParam;
            p.Arrived |= 1;
            break;
        case 2:
            p.WParam = lParam;
            p.Arrived |= 2;
            break;
        case 4:
            p.LParam = lParam;
            p.Arrived |= 4;
            break;
        default:
            break;
        }
        if (p.Arrived == 7) {
            p.Arrived = 0;
            t->PostCallback(p.Message, p.WParam, p.LParam);
        }
    }
}

// The procedure installed on a target window.
class TargetProc : public QObject {
  public:
    TargetProc(qint32 handle, QWidget* w) : handle_(handle), widget_(w) {
        w->installEventFilter(this);
        // The connection uses this as its context, so it ends when the procedure is deleted; if
        // the widget dies while still registered, the close path runs.
        destroyed_ = connect(w, &QObject::destroyed, this, [this] {
            if (const TrackingPtr t = find(state().targets, handle_)) targetClosePath(t, handle_);
        });
    }
    // Off the window at once: a hook installed again in the same turn must be
    // the only one that sees the window's events. The object itself may be
    // inside its own filter, so it goes later.
    void detach() {
        // Stops the destroyed handler, so a widget destroyed after a replacement cannot run the
        // close path through this object.
        disconnect(destroyed_);
        if (widget_) widget_->removeEventFilter(this);
        widget_.clear();
        deleteLater();
    }
    bool eventFilter(QObject* watched, QEvent* e) override {
        // The event that deliver re-sends comes back through this filter, and it is let straight
        // through so that it does not recurse.
        if (watched != widget_ || e == passing_) return false;
        const std::vector<Message> msgs = translate(e, widget_, handle_);
        if (msgs.empty()) return false;
        // Guards the re-send against the widget being destroyed by a callback.
        QPointer<QWidget> w = widget_.data();
        // Paint and Close get no deliver: their callbacks run first and the widget then handles
        // them, unless preview mode swallows them.
        const bool after = e->type() != QEvent::Paint && e->type() != QEvent::Close;
        std::function<void()> deliver;
        if (after)
            deliver = [&] {
                QEvent* previous = passing_;
                passing_ = e;
                if (w) QCoreApplication::sendEvent(w, e);
                passing_ = previous;
            };
        return targetWindowProc(handle_, msgs, deliver);
    }

  private:
    qint32 handle_;
    QPointer<QWidget> widget_;
    QEvent* passing_ = nullptr;
    QMetaObject::Connection destroyed_;
};

// The procedure installed on a provider window.
class ProviderProc : public QObject {
  public:
    ProviderProc(qint32 handle, QWidget* w) : handle_(handle), widget_(w) {
        w->installEventFilter(this);
        destroyed_ =
            connect(w, &QObject::destroyed, this, [this] { providerWindowProc(handle_, WM_DESTROY, 0, 0); });
    }
    void detach() {
        disconnect(destroyed_);
        if (widget_) widget_->removeEventFilter(this);
        widget_.clear();
        deleteLater();
    }
    // A widget has no style bits to change: Qt's StyleChange only says that a
    // style sheet or the style of an ancestor changed, so only closing and
    // destruction end the hook.
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (watched != widget_) return false;
        // Posted WM_NULL parts are used up here and never reach the widget.
        if (e->type() == PostedMessage::type()) {
            auto* m = static_cast<PostedMessage*>(e);
            providerWindowProc(handle_, m->msg, m->wParam, m->lParam);
            return true;
        }
        // The close is reported but not consumed, so the widget still receives it.
        if (e->type() == QEvent::Close) providerWindowProc(handle_, WM_CLOSE, 0, 0);
        return false;
    }

  private:
    qint32 handle_;
    QPointer<QWidget> widget_;
    QMetaObject::Connection destroyed_;
};

// Mouse moves over a child reach a hooked ancestor as WM_SETCURSOR, as the
// system asks the parents before it sets the cursor.
class DescendantWatcher : public QObject {
  public:
    bool eventFilter(QObject* watched, QEvent* e) override {
        // Installed on the application, so it sees every object's events; only mouse moves over
        // widgets matter.
        if (e->type() != QEvent::MouseMove || !watched->isWidgetType()) return false;
        auto* w = static_cast<QWidget*>(watched);
        const qint32 child = platform::handleOf(w);
        // The callbacks may unhook; the targets are collected first.
        QList<qint32> targets;
        // Walks the ancestors from the nearest outward, not the widget itself, and gathers each
        // hooked handle whose widget is that ancestor.
        for (QWidget* a = w->parentWidget(); a; a = a->parentWidget())
            for (auto it = state().targetProcs.constBegin(); it != state().targetProcs.constEnd(); ++it)
                if (platform::widgetOf(it.key()) == a) targets << it.key();
        for (qint32 target : targets)
            targetWindowProc(target, {{WM_SETCURSOR, child, makeLong(1, WM_MOUSEMOVE)}}, {});
        return false;
    }
};

// SetWindowLong with GWL_WNDPROC: a non-zero previous procedure, or 0 when the
// handle names no widget of this program.
qint32 installTarget(qint32 handle) {
    QWidget* w = platform::widgetOf(handle);
    if (!w) return 0;
    ThreadState& s = state();
    // The old procedure leaves at once, so only the new one sees the widget's events.
    if (TargetProc* old = s.targetProcs.take(handle)) old->detach();
    s.targetProcs.insert(handle, new TargetProc(handle, w));
    // Created with the first target procedure, and only when an application object exists.
    if (!s.descendantWatcher && qApp) {
        s.descendantWatcher = new DescendantWatcher;
        qApp->installEventFilter(s.descendantWatcher);
    }
    // Any widget found gives 1, which hookWindow takes as success.
    return 1;
}

void restoreTarget(qint32 handle) {
    ThreadState& s = state();
    if (TargetProc* p = s.targetProcs.take(handle)) p->detach();
    // When the last target procedure goes, the watcher leaves the application's filters.
    // deleteLater is used because this can run from inside the watcher's own filter.
    if (s.targetProcs.isEmpty() && s.descendantWatcher) {
        if (qApp) qApp->removeEventFilter(s.descendantWatcher);
        s.descendantWatcher->deleteLater();
        s.descendantWatcher = nullptr;
    }
}

qint32 installProvider(qint32 handle) {
    QWidget* w = platform::widgetOf(handle);
    if (!w) return 0;
    // Replaces any earlier procedure on the handle, as installTarget does.
    if (ProviderProc* old = state().providerProcs.take(handle)) old->detach();
    state().providerProcs.insert(handle, new ProviderProc(handle, w));
    return 1;
}

void restoreProvider(qint32 handle) {
    if (ProviderProc* p = state().providerProcs.take(handle)) p->detach();
}

// A target and a provider window are hooked and unhooked by the same steps;
// only their table, their fields and their procedure differ.
void hookWindow(std::optional<Registry>& table, qint32 handle, const TrackingPtr& t, bool& active,
                qint32& prevProc, qint32 (*install)(qint32)) {
    // Does nothing if already active or if the handle is already registered. If installing fails,
    // the new entry is removed and the flag stays false.
    if (active) return;
    if (!add(table, handle, t)) return;
    prevProc = install(handle);
    if (prevProc != 0)
        active = true;
    else
        remove(table, handle);
}

void unhookWindow(std::optional<Registry>& table, qint32 handle, const TrackingPtr& t, bool& active,
                  void (*restore)(qint32)) {
    // While the object is not self-terminated, the hook ends only if the widget still exists;
    // otherwise the entry and the flag stay as they are.
    if (!active) return;
    qint32 r = 0;
    if (!t->SelfTerminated()) {
        r = platform::widgetOf(handle) ? 1 : 0;
        // In the live case restore runs twice; the second call finds nothing to take and does
        // nothing.
        if (r) restore(handle);
    }
    if (t->SelfTerminated() || r != 0) {
        // Nothing of ours stays installed on a window whose entry goes.
        restore(handle);
        active = false;
        remove(table, handle);
    }
}

} // namespace

// ---- TrackingObject ----

void TrackingObject::DoHook() {
    // shared_from_this requires that a shared pointer already owns the object.
    subclassing::HookTargetWindow(shared_from_this());
}
void TrackingObject::DoHookControl() {
    subclassing::HookProviderWindow(shared_from_this());
}
void TrackingObject::DoUnhook() {
    subclassing::UnhookTargetWindow(shared_from_this());
}
void TrackingObject::DoUnhookControl() {
    subclassing::UnhookProviderWindow(shared_from_this());
}

void TrackingObject::WndMessageCallback(qint32 uMsg, qint32 wParam, qint32 lParam) {
    // In safety mode a nested call made while a callback runs is dropped; outside safety mode
    // nesting is allowed.
    if (InCallback && SafetyMode) return;
    InCallback = true;
    if (!SafetyMode) {
        // Keeps the object alive if a handler releases the last outside reference.
        const TrackingPtr self = shared_from_this();
        bool received = false;
        emit wndMessage(uMsg, wParam, lParam, received);
        // If no handler sets received, for example when none is connected, the object removes both
        // of its hooks.
        if (!received) {
            DoUnhook();
            DoUnhookControl();
        }
    } else if (ControlHookActive) {
        bool post = true;
        if (uMsg == WM_NCHITTEST) {
            // Hit tests are posted only when the screen point changes; two moves at the same point
            // post only the first. The last value is always stored.
            post = lParam != LastHitTestLParam;
            LastHitTestLParam = lParam;
        }
        if (post) {
            if (QWidget* provider = platform::widgetOf(hWnd)) {
                // Posted in the order 1, 2, 4 to one receiver, so providerWindowProc receives the
                // parts in that order.
                QCoreApplication::postEvent(provider, new PostedMessage(WM_NULL, 1, uMsg));
                QCoreApplication::postEvent(provider, new PostedMessage(WM_NULL, 2, wParam));
                QCoreApplication::postEvent(provider, new PostedMessage(WM_NULL, 4, lParam));
            }
        }
    }
    InCallback = false;
}

void TrackingObject::PostCallback(qint32 uMsg, qint32 wParam, qint32 lParam) {
    // As in WndMessageCallback, only safety mode blocks nested calls.
    if (InPostCallback && SafetyMode) return;
    const TrackingPtr self = shared_from_this();
    InPostCallback = true;
    bool received = false;
    emit wndMessage(uMsg, wParam, lParam, received);
    if (!received) {
        DoUnhook();
        DoUnhookControl();
    }
    InPostCallback = false;
}

void TrackingObject::WindowBeingDestroyed() {
    emit windowBeingDestroyed();
}

void TrackingObject::SelfBeingDestroyed() {
    // Set before the signal, so handlers and any unhook they trigger already see SelfTerminated.
    selfTerminated_ = true;
    emit selfBeingDestroyed();
}

// ---- The module's routines ----

namespace subclassing {

void HookTargetWindow(const TrackingPtr& t) {
    // The target hook uses WndToHook, HookActive and PrevWndProc; the provider hook below uses
    // hWnd, ControlHookActive and ControlWndProc.
    hookWindow(state().targets, t->WndToHook, t, t->HookActive, t->PrevWndProc, installTarget);
}

void UnhookTargetWindow(const TrackingPtr& t) {
    unhookWindow(state().targets, t->WndToHook, t, t->HookActive, restoreTarget);
}

void HookProviderWindow(const TrackingPtr& t) {
    hookWindow(state().providers, t->hWnd, t, t->ControlHookActive, t->ControlWndProc, installProvider);
}

void UnhookProviderWindow(const TrackingPtr& t) {
    unhookWindow(state().providers, t->hWnd, t, t->ControlHookActive, restoreProvider);
}

QList<TrackingPtr> targetEntries() {
    // A copy in registration order, so callers may hook or unhook while they walk it.
    QList<TrackingPtr> list;
    if (state().targets)
        for (const auto& e : *state().targets)
            list << e.second;
    return list;
}

TrackingPtr targetEntry(qint32 handle) {
    return find(state().targets, handle);
}

TrackingPtr providerEntry(qint32 handle) {
    return find(state().providers, handle);
}

bool targetRegistryExists() {
    return state().targets.has_value();
}

bool providerRegistryExists() {
    return state().providers.has_value();
}

PendingCallback& pendingCallback() {
    return state().pending;
}

bool sendMessage(qint32 handle, qint32 uMsg, qint32 wParam, qint32 lParam) {
    ThreadState& s = state();
    // A handle hooked both ways goes to the provider procedure. The target path runs only
    // callbacks, so nothing reaches the widget. Returns whether the handle had any procedure.
    if (s.providerProcs.contains(handle)) {
        providerWindowProc(handle, uMsg, wParam, lParam);
        return true;
    }
    if (s.targetProcs.contains(handle)) {
        targetWindowProc(handle, {{uMsg, wParam, lParam}}, {});
        return true;
    }
    return false;
}

QString SystemDirectory() {
    // There is no system folder on this platform; the help file goes by its bare name.
    return QString();
}

} // namespace subclassing

} // namespace container
