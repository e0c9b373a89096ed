#pragma once
// Watching the messages of windows the library does not own. A window here is
// a widget of the program, named by its handle in the host's handle table; its
// "window procedure" is an event filter that turns the widget's events into
// the window messages the hooks report. Two registries per thread know which
// hook watches which target window and which provider window.
#include <QObject>
#include <QString>

#include <memory>

class QWidget;

namespace container {

// Window messages used by the hooks.
namespace wm {
inline constexpr qint32 WM_NULL = 0x0000;
inline constexpr qint32 WM_DESTROY = 0x0002;
inline constexpr qint32 WM_MOVE = 0x0003;
inline constexpr qint32 WM_SIZE = 0x0005;
inline constexpr qint32 WM_SETFOCUS = 0x0007;
inline constexpr qint32 WM_KILLFOCUS = 0x0008;
inline constexpr qint32 WM_PAINT = 0x000F;
inline constexpr qint32 WM_CLOSE = 0x0010;
inline constexpr qint32 WM_QUIT = 0x0012;
inline constexpr qint32 WM_ERASEBKGND = 0x0014;
inline constexpr qint32 WM_SHOWWINDOW = 0x0018;
inline constexpr qint32 WM_SETCURSOR = 0x0020;
inline constexpr qint32 WM_STYLECHANGING = 0x007C;
inline constexpr qint32 WM_NCDESTROY = 0x0082;
inline constexpr qint32 WM_NCHITTEST = 0x0084;
inline constexpr qint32 WM_KEYDOWN = 0x0100;
inline constexpr qint32 WM_KEYUP = 0x0101;
inline constexpr qint32 WM_SYSCOMMAND = 0x0112;
inline constexpr qint32 WM_MOUSEMOVE = 0x0200;
inline constexpr qint32 WM_LBUTTONDOWN = 0x0201;
inline constexpr qint32 WM_LBUTTONUP = 0x0202;
inline constexpr qint32 WM_LBUTTONDBLCLK = 0x0203;
inline constexpr qint32 WM_RBUTTONDOWN = 0x0204;
inline constexpr qint32 WM_RBUTTONUP = 0x0205;
inline constexpr qint32 WM_RBUTTONDBLCLK = 0x0206;
inline constexpr qint32 WM_MBUTTONDOWN = 0x0207;
inline constexpr qint32 WM_MBUTTONUP = 0x0208;
inline constexpr qint32 WM_MBUTTONDBLCLK = 0x0209;
inline constexpr qint32 WM_MOUSELEAVE = 0x02A3;
inline constexpr qint32 SC_CLOSE = 0xF060;
} // namespace wm

// The name of a window message: "WM_SIZE", "OCM_COMMAND", or
// "- Unknown Message - 0x" with the number in upper-case hexadecimal.
QString MessageName(qint32 msg);
// Number of named messages in the table.
int messageNameCount();

class TrackingObject;

// The state of one hook and the callbacks that carry a message from a window
// procedure to the hook control.
class TrackingObject : public QObject, public std::enable_shared_from_this<TrackingObject> {
    Q_OBJECT
  public:
    QString ControlName;
    qint32 NewLParameter = 0;
    qint32 NewMessage = 0;
    qint32 NewWParameter = 0;
    bool PreviewMessages = false;
    bool UseNewValues = false;
    bool SafetyMode = false;
    qint32 WndToHook = 0;
    qint32 PrevWndProc = 0;
    bool HookActive = false;
    qint32 hWnd = 0;
    qint32 ControlWndProc = 0;
    bool ControlHookActive = false;
    bool InCallback = false;
    qint32 LastHitTestLParam = 0;
    bool InPostCallback = false;

    bool SelfTerminated() const { return selfTerminated_; }

    void DoHook();
    void DoHookControl();
    void DoUnhook();
    void DoUnhookControl();
    void WndMessageCallback(qint32 uMsg, qint32 wParam, qint32 lParam);
    void PostCallback(qint32 uMsg, qint32 wParam, qint32 lParam);
    void WindowBeingDestroyed();
    void SelfBeingDestroyed();

  signals:
    void selfBeingDestroyed();
    void windowBeingDestroyed();
    // Received starts False; a handler that takes the message sets it True.
    void wndMessage(qint32 uMsg, qint32 wParam, qint32 lParam, bool& Received);

  private:
    bool selfTerminated_ = false;
};

using TrackingPtr = std::shared_ptr<TrackingObject>;

// The routines of the subclassing module.
namespace subclassing {
void HookTargetWindow(const TrackingPtr& t);
void UnhookTargetWindow(const TrackingPtr& t);
void HookProviderWindow(const TrackingPtr& t);
void UnhookProviderWindow(const TrackingPtr& t);
// The registered hooks of this thread, in registration order.
QList<TrackingPtr> targetEntries();
TrackingPtr targetEntry(qint32 handle);
TrackingPtr providerEntry(qint32 handle);
bool targetRegistryExists();
bool providerRegistryExists();
// The deferred report being collected: bit 1 message, 2 wParam, 4 lParam.
struct PendingCallback {
    qint32 Message = 0, WParam = 0, LParam = 0;
    qint16 Arrived = 0;
};
PendingCallback& pendingCallback();
// Sends a window message to the procedure installed on a window, as the
// system does for messages that have no event of their own (a test's WM_NULL
// to a provider window, for instance). Returns false when nothing is installed.
bool sendMessage(qint32 handle, qint32 uMsg, qint32 wParam, qint32 lParam);
// The library's folder for its help file: the system directory with a
// trailing separator, or "" when there is none.
QString SystemDirectory();
} // namespace subclassing

} // namespace container
