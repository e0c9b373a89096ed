// The message hook and the subclassing under it: message names, targets by
// name, container and handle with their errors, preview and replacement,
// the close path, deferred reports and an unheard report.
#include "container/wnd_subclassing.h"
#include "container/zp_internal_hook.h"
#include "platform/controlhost/control_error.h"
#include "platform/controlhost/handle_table.h"
#include "platform/controlhost/message_service.h"
#include "platform/ui/scripted_dialog_service.h"
#include "support/error_of.h"

#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

using namespace container;

namespace {

// A form with named objects and hooks, as a host places them.
struct Form {
    QList<QList<qint32>> heard; // messages hook1 reported; outlives the form
    // The form owns the picture, the label and both hooks as children; the raw pointers below do
    // not own them.
    QWidget form;
    QWidget* picture = nullptr;
    QLabel* label = nullptr;
    ZPInternalHook* hook1 = nullptr;
    ZPInternalHook* hook2 = nullptr;

    // Objects get names because hooks resolve their targets by object name. Picture1 has a window
    // handle; Label1 is the kind of object the target checks refuse.
    Form() {
        form.setObjectName(QStringLiteral("frm_test"));
        form.resize(300, 200);
        picture = new QWidget(&form);
        picture->setObjectName(QStringLiteral("Picture1"));
        picture->setGeometry(10, 10, 100, 80);
        label = new QLabel(QStringLiteral("x"), &form);
        label->setObjectName(QStringLiteral("Label1"));
        hook1 = place(QStringLiteral("Hook1"));
        hook2 = place(QStringLiteral("Hook2"));
        // Every message hook1 reports is recorded as a triple of message, wParam and lParam.
        // Passing hook1 as the context ends the connection when hook1 is destroyed.
        QObject::connect(hook1, &ZPInternalHook::IncomingMessage, hook1,
                         [this](qint32& m, qint32& w, qint32& l) {
                             heard << QList<qint32>{m, w, l};
                         });
    }
    // Creates a hook as a child of the form and names its site; the error texts quote these names,
    // such as 'Hook1'. It then reads an empty bag.
    ZPInternalHook* place(const QString& name) {
        auto* h = new ZPInternalHook(&form);
        platform::ControlSite::attach(h)->setName(name);
        h->ReadProperties(platform::PropertyBag());
        return h;
    }
    // Matches only the first element of each recorded triple, which is the message number.
    bool heardMessage(qint32 msg) const {
        for (const auto& m : heard)
            if (m.first() == msg) return true;
        return false;
    }
};

} // namespace

class TestMessageHook : public QObject {
    Q_OBJECT

  private slots:
    // Unknown values are named "- Unknown Message - 0x" followed by uppercase hex. A negative
    // value is printed as its 32-bit pattern, so -1 gives FFFFFFFF.
    void messageNames_data() {
        QTest::addColumn<qint32>("msg");
        QTest::addColumn<QString>("name");
        QTest::newRow("null") << 0 << "WM_NULL";
        QTest::newRow("size") << 5 << "WM_SIZE";
        QTest::newRow("commnotify") << 0x44 << "WM_COMMNOTIFYed";
        QTest::newRow("key first") << 0x100 << "WM_KEYFIRST";
        QTest::newRow("ime composition") << 0x10F << "WM_IME__COMPOSITION";
        QTest::newRow("mouse first") << 0x200 << "WM_MOUSEFIRST";
        QTest::newRow("ime key up") << 0x291 << "WM_IME__KEYUP";
        QTest::newRow("ocm ctlcolor") << 0x2000 << "OCM_CTLCOLOR";
        QTest::newRow("ocm command") << 0x2111 << "OCM_COMMAND";
        QTest::newRow("app") << 0x8000 << "WM_APP";
        QTest::newRow("unknown") << 0x401 << "- Unknown Message - 0x401";
        // 0x2019 lies among the OCM values but has no name, so an OCM name is not given by range
        // alone.
        QTest::newRow("not ocm 2019") << 0x2019 << "- Unknown Message - 0x2019";
        QTest::newRow("negative") << -1 << "- Unknown Message - 0xFFFFFFFF";
    }
    void messageNames() {
        QFETCH(qint32, msg);
        QFETCH(QString, name);
        QCOMPARE(MessageName(msg), name);
        // Every row also checks that the name table holds 208 entries.
        QCOMPARE(messageNameCount(), 208);
    }

    void designerShowsTheMemberDescriptions() {
        // The six descriptions a designer shows, and the control's own.
        const platform::PropertyTable& t = container::ZPInternalHook::table();
        QCOMPARE(t.description(), QStringLiteral("Windows Message Interceptor ActiveX Object."));
        QCOMPARE(t.memberDescription(QStringLiteral("MessageTranslation")),
                 QStringLiteral("Translates Messages into Mnemonic (Human Readable) strings."));
        // These five members are only required to end with a full stop. Enabled, checked below,
        // has no description at all.
        for (const char* member :
             {"PreviewMessages", "UseNewValues", "SublassCurrentContainer", "SubclasshWnd", "SafetyMode"})
            QVERIFY2(t.memberDescription(QLatin1String(member)).endsWith(u'.'), member);
        QVERIFY(
            t.memberDescription(QStringLiteral("SubclasshWnd")).contains(QLatin1String("USE WITH CAUTION")));
        QVERIFY(t.memberDescription(QStringLiteral("Enabled")).isEmpty());
    }

    void targetByName() {
        Form f;
        f.form.show();
        // Once the form is shown, setting the name resolves Picture1 to its handle and installs
        // the hook straight away.
        f.hook1->setObjectToSubclass(QStringLiteral("Picture1"));
        QCOMPARE(f.hook1->WndToHook(), platform::handleOf(f.picture));
        QVERIFY(f.hook1->trackingObject()->HookActive);
        f.picture->resize(120, 90);
        // The report is checked right after the resize with no wait, so without safety mode
        // reports arrive synchronously.
        QVERIFY(f.heardMessage(wm::WM_SIZE));
        QCOMPARE(f.hook1->MessageTranslation(wm::WM_SIZE), QStringLiteral("WM_SIZE"));
    }

    // The form is never shown here, so the checks do not depend on mapped windows.
    void targetErrors() {
        Form f;
        f.hook1->setObjectToSubclass(QStringLiteral("Picture1"));
        // Another hook, or itself.
        for (const QString& name : {QStringLiteral("Hook1"), QStringLiteral("Hook2")}) {
            const platform::ControlError e =
                raisedBy<platform::ControlError>([&] { f.hook2->setObjectToSubclass(name); });
            QCOMPARE(e.number(), 30011);
            QCOMPARE(e.source(), QStringLiteral("ZPInternalHook.ObjectToSubclass"));
        }
        // No window handle, or no such object.
        for (const QString& name : {QStringLiteral("Label1"), QStringLiteral("Nothing")}) {
            const platform::ControlError e =
                raisedBy<platform::ControlError>([&] { f.hook2->setObjectToSubclass(name); });
            QCOMPARE(e.number(), 30010);
            QCOMPARE(e.description(), "'" + name +
                                          "' does not exist or is not a valid object to subclass.  Valid "
                                          "objects are: \r\r- Hook2's "
                                          "Container   -OR-\r- All other objects that have a 'hWnd' "
                                          "property, and exist on the same "
                                          "Form as 'Hook2'.");
        }
        // A window another hook targets.
        const platform::ControlError c = raisedBy<platform::ControlError>(
            [&] { f.hook2->setObjectToSubclass(QStringLiteral("Picture1")); });
        QCOMPARE(c.number(), 30013);
        QCOMPARE(c.description(),
                 QStringLiteral(
                     "'Hook1', also an ZPInternalHook control, is already set to subclass 'Picture1'."));
        QVERIFY(f.hook2->ObjectToSubclass().isEmpty());
        // By handle, a window already hooked in the thread.
        const qint32 handle = platform::handleOf(f.picture);
        const platform::ControlError d =
            raisedBy<platform::ControlError>([&] { f.hook2->setSubclasshWnd(handle); });
        QCOMPARE(d.number(), 30013);
        QCOMPARE(d.source(), QStringLiteral("ZephraMessageHook.SubclasshWnd"));
        QCOMPARE(d.description(), QStringLiteral("'Hook1', also an ZPInternalHook control, is already set to "
                                                 "subclass 'hWnd 0x%1'.")
                                      .arg(PadHex(QString::number(handle, 16).toUpper(), 8)));
        // PadHex left-pads with zeros to the given width, so "1A2C" at width 8 becomes "00001A2C".
        QCOMPARE(PadHex(QStringLiteral("1A2C"), 8), QStringLiteral("00001A2C"));
    }

    void designTimeRules() {
        platform::ScriptedDialogService dialogs;
        platform::ScopedControlDialogs scoped(dialogs);
        platform::ScopedDesignMode design;
        Form f;
        // In design mode this bad name raises nothing. It produces exactly one dialog through the
        // scripted service, titled "ZephraMessageHook Error".
        f.hook2->setObjectToSubclass(QStringLiteral("Label1"));
        QCOMPARE(dialogs.log().size(), 1);
        QCOMPARE(dialogs.log().first().title, QStringLiteral("ZephraMessageHook Error"));
        QVERIFY(dialogs.log().first().text.contains(QStringLiteral("does not exist")));
        // Names resolve at design time, but nothing is installed.
        f.hook1->setObjectToSubclass(QStringLiteral("Picture1"));
        QCOMPARE(f.hook1->WndToHook(), platform::handleOf(f.picture));
        QVERIFY(!f.hook1->trackingObject()->HookActive);
        // Setting a handle at design time raises error 382 rather than showing a dialog.
        QCOMPARE(errorOf([&] { f.hook1->setSubclasshWnd(1234); }), 382);
        // At design time, writes to NewMessage and UseNewValues are ignored; both read back as
        // their defaults.
        f.hook1->setNewMessage(7);
        f.hook1->setUseNewValues(true);
        QCOMPARE(f.hook1->NewMessage(), 0);
        QCOMPARE(f.hook1->UseNewValues(), false);
    }

    void safetyModeAndPreview() {
        Form f;
        f.hook1->setPreviewMessages(true);
        // Turning safety mode on switches preview off, and a later request to turn preview on is
        // refused while safety stays on.
        f.hook1->setSafetyMode(true);
        QVERIFY(!f.hook1->PreviewMessages());
        f.hook1->setPreviewMessages(true);
        QVERIFY(!f.hook1->PreviewMessages());
    }

    // In preview mode a handler may turn one message into WM_NULL: the window
    // does not see it; the next passes unchanged.
    void previewReplacesOneMessage() {
        Form f;
        f.form.show();
        bool replace = true;
        // The handler replaces only the first WM_SIZE, then clears the flag so every later message
        // passes unchanged.
        connect(f.hook1, &ZPInternalHook::IncomingMessage, f.hook1, [&](qint32& m, qint32&, qint32&) {
            if (m == wm::WM_SIZE && replace) {
                f.hook1->setNewMessage(wm::WM_NULL);
                f.hook1->setUseNewValues(true);
                replace = false;
            }
        });
        int resizes = 0;
        // Counts the Resize events that actually reach the picture, returning false so that it
        // never consumes one.
        struct Counter : QObject {
            int& n;
            explicit Counter(int& c) : n(c) {}
            bool eventFilter(QObject*, QEvent* e) override {
                if (e->type() == QEvent::Resize) ++n;
                return false;
            }
        } counter(resizes);
        f.picture->installEventFilter(&counter); // installed first, it sees what the window sees
        // Preview is switched on before the target is set, so the hook is installed in preview
        // mode.
        f.hook1->setPreviewMessages(true);
        f.hook1->setObjectToSubclass(QStringLiteral("Picture1"));
        f.picture->resize(50, 50);
        // The first resize is replaced by WM_NULL, so the picture sees no Resize event at all.
        QCOMPARE(resizes, 0);
        f.picture->resize(60, 60);
        QCOMPARE(resizes, 1);
        // UseNewValues is read back as off after the replaced message.
        QVERIFY(!f.hook1->UseNewValues());
    }

    // A hook switched off and on again within one turn of the event loop
    // reports every message once.
    void rehookedInOneTurnReportsOnce_data() {
        QTest::addColumn<bool>("byHandle");
        QTest::newRow("by name, Enabled off and on") << false;
        QTest::newRow("by handle, cleared and set again") << true;
    }
    void rehookedInOneTurnReportsOnce() {
        QFETCH(bool, byHandle);
        Form f;
        f.form.show();
        const qint32 handle = platform::handleOf(f.picture);
        // Rehooks either by handle (set, cleared with 0, set again) or by name, with Enabled
        // switched off and on, all within one turn of the event loop.
        if (byHandle) {
            f.hook1->setSubclasshWnd(handle);
            f.hook1->setSubclasshWnd(0);
            f.hook1->setSubclasshWnd(handle);
        } else {
            f.hook1->setObjectToSubclass(QStringLiteral("Picture1"));
            f.hook1->setEnabledProperty(false);
            f.hook1->setEnabledProperty(true);
        }
        QVERIFY(f.hook1->trackingObject()->HookActive);
        f.heard.clear();
        f.picture->resize(90, 90);
        int sizes = 0;
        for (const auto& m : f.heard)
            if (m.first() == wm::WM_SIZE) ++sizes;
        // One resize gives exactly one WM_SIZE, so the repeated install left a single reporting
        // path.
        QCOMPARE(sizes, 1);
        // Switched off, it reports nothing from the same turn on.
        f.hook1->setEnabledProperty(false);
        f.heard.clear();
        f.picture->resize(95, 95);
        QVERIFY(f.heard.isEmpty());
    }

    void closeEndsTheHook() {
        Form f;
        f.form.show();
        f.hook1->setObjectToSubclass(QStringLiteral("Picture1"));
        QSignalSpy destroyed(f.hook1, &ZPInternalHook::SubclassedObjectDestroyed);
        f.heard.clear();
        // Closing the picture is accepted. It raises SubclassedObjectDestroyed once and ends the
        // hook, without reporting the WM_CLOSE itself.
        QVERIFY(f.picture->close());
        QCOMPARE(destroyed.count(), 1);
        QVERIFY(!f.hook1->trackingObject()->HookActive);
        QVERIFY(!f.heardMessage(wm::WM_CLOSE));
        // The picture, shown and resized again, gets no reports, and its handle no longer has an
        // entry in the target registry.
        f.picture->show();
        f.picture->resize(70, 70);
        QVERIFY(!f.heardMessage(wm::WM_SIZE));
        QVERIFY(!subclassing::targetEntry(platform::handleOf(f.picture)));
    }

    // Deferred mode: reports come later from the message loop; a repeated hit
    // test at the same place is not reported again.
    void deferredReports() {
        Form f;
        f.form.show();
        // Safety mode is set before the target, so reports are collected and delivered later from
        // the message loop.
        f.hook1->setSafetyMode(true);
        f.hook1->setObjectToSubclass(QStringLiteral("Picture1"));
        f.heard.clear();
        f.picture->resize(80, 80);
        // Nothing has arrived yet right after the resize. The QTRY_VERIFY below waits for the
        // deferred WM_SIZE.
        QVERIFY(f.heard.isEmpty());
        QTRY_VERIFY(f.heardMessage(wm::WM_SIZE));
        const qint32 handle = platform::handleOf(f.picture);
        f.heard.clear();
        subclassing::sendMessage(handle, wm::WM_NCHITTEST, 0, 0); // lParam 0: as the start value
        // Hit tests are compared with the last hit-test position, not the last message. The lParam
        // of 0 matches the start value, 77 is reported, and the second 77 is dropped even though
        // WM_SETFOCUS came between them.
        subclassing::sendMessage(handle, wm::WM_NCHITTEST, 0, 77);
        subclassing::sendMessage(handle, wm::WM_SETFOCUS, 0, 0);
        subclassing::sendMessage(handle, wm::WM_NCHITTEST, 0, 77);
        QTRY_VERIFY(f.heardMessage(wm::WM_SETFOCUS));
        int hits = 0;
        for (const auto& m : f.heard)
            if (m.first() == wm::WM_NCHITTEST) ++hits;
        QCOMPARE(hits, 1);
        // A WM_NULL with an unknown part passes and leaves the collected report alone.
        const subclassing::PendingCallback before = subclassing::pendingCallback();
        QVERIFY(subclassing::sendMessage(f.hook1->trackingObject()->hWnd, wm::WM_NULL, 3, 99));
        QCOMPARE(subclassing::pendingCallback().Arrived, before.Arrived);
        QCOMPARE(subclassing::pendingCallback().Message, before.Message);
    }

    // A report nobody takes unhooks both windows at the first message.
    void unheardReportUnhooks() {
        QWidget target;
        QPushButton provider;
        auto t = std::make_shared<TrackingObject>();
        t->WndToHook = platform::handleOf(&target);
        t->hWnd = platform::handleOf(&provider);
        // Builds the tracking object by hand with no hook control connected, then installs on the
        // provider and on the target.
        t->DoHookControl();
        t->DoHook();
        QVERIFY(t->HookActive && t->ControlHookActive);
        // Resizing and showing the target produce messages. Since no handler takes the report, the
        // first one unhooks both windows and the target registry is removed.
        target.resize(40, 40);
        target.show();
        QVERIFY(!t->HookActive);
        QVERIFY(!t->ControlHookActive);
        QVERIFY(!subclassing::targetRegistryExists());
    }

    void enabledRehooksNamesNotHandles() {
        Form f;
        // A target set by name is removed when Enabled goes off and installed again by name when
        // it comes back on.
        f.hook1->setObjectToSubclass(QStringLiteral("Picture1"));
        f.hook1->setEnabledProperty(false);
        QVERIFY(!f.hook1->trackingObject()->HookActive);
        f.hook1->setEnabledProperty(true);
        QVERIFY(f.hook1->trackingObject()->HookActive);
        QWidget other;
        // A target set by handle is not installed again when Enabled returns, so the hook stays
        // inactive.
        f.hook2->setSubclasshWnd(platform::handleOf(&other));
        QVERIFY(f.hook2->trackingObject()->HookActive);
        f.hook2->setEnabledProperty(false);
        f.hook2->setEnabledProperty(true);
        QVERIFY(!f.hook2->trackingObject()->HookActive);
        // A handle that names no window of this program leaves the hook inactive, silently.
        f.hook2->setSubclasshWnd(0x7FFF0000);
        QVERIFY(!f.hook2->trackingObject()->HookActive);
        // The unmatched handle is still stored and read back, even though no hook was installed.
        QCOMPARE(f.hook2->SubclasshWnd(), 0x7FFF0000);
    }
};

// QTEST_MAIN creates the application and runs each private slot in turn, feeding every _data row
// to its test.
QTEST_MAIN(TestMessageHook)
#include "test_message_hook.moc"
