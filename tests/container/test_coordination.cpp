// Several containers on one parent: one controller hooks the parent, the
// parent's size changes fit every container on it, the role passes on when
// the controller ends, and each parent window has its own controller.
#include "container/container_delegate.h"
#include "container/zp_internal_hook.h"
#include "container_fixture.h"
#include "platform/controlhost/handle_table.h"

#include <QApplication>
#include <QTest>

using namespace container;

namespace {

ZPContainer* place(QWidget* parent, const QString& name, bool alignFull) {
    auto* c = new ZPContainer(parent);
    platform::ControlSite::attach(c)->setName(name);
    platform::PropertyBag bag = container_test::stationBag();
    bag.set(QStringLiteral("AlignFull"), alignFull);
    c->ReadProperties(bag);
    c->setGeometry(10, 10, 200, 150);
    return c;
}

bool controls(ZPContainer* c) {
    return c->delegate()->IsController && c->parentHook()->trackingObject()->HookActive;
}

} // namespace

class TestCoordination : public QObject {
    Q_OBJECT

  private slots:
    void oneControllerPerParent() {
        QWidget form;
        form.resize(500, 400);
        ZPContainer* first = place(&form, QStringLiteral("A"), true);
        ZPContainer* second = place(&form, QStringLiteral("B"), true);
        form.show();
        QVERIFY(controls(first));
        QVERIFY(!second->delegate()->IsController);
        QVERIFY(!second->parentHook()->trackingObject()->HookActive);
        QCOMPARE(first->parentHook()->WndToHook(), platform::handleOf(&form));
        // A resize of the form fits both.
        form.resize(640, 480);
        QCOMPARE(first->geometry(), QRect(0, 0, 641, 481));
        QCOMPARE(second->geometry(), QRect(0, 0, 641, 481));
        // Shown again on the same parent: the role stays, no second hook.
        first->hide();
        first->show();
        QVERIFY(controls(first));
        QVERIFY(!second->delegate()->IsController);
        // The controller ends; the other takes over and follows the form.
        delete first;
        QVERIFY(controls(second));
        form.resize(520, 300);
        QCOMPARE(second->geometry(), QRect(0, 0, 521, 301));
    }

    // Setting a style sheet restyles every descendant; the hooks of the
    // containers keep working all the same.
    void styleSheetKeepsTheHooks_data() {
        QTest::addColumn<bool>("onApplication");
        QTest::newRow("on the form") << false;
        QTest::newRow("on the application") << true;
    }
    void styleSheetKeepsTheHooks() {
        QFETCH(bool, onApplication);
        QWidget form;
        form.resize(500, 400);
        ZPContainer* first = place(&form, QStringLiteral("A"), true);
        ZPContainer* second = place(&form, QStringLiteral("B"), true);
        QList<qint32> selfReports;
        connect(second->selfHook(), &ZPInternalHook::IncomingMessage, second,
                [&](qint32& m, qint32&, qint32&) { selfReports << m; });
        form.show();
        QVERIFY(controls(first));
        const QString sheet = QStringLiteral("QWidget { background: #d8d8e0; }");
        struct Restore {
            bool app;
            ~Restore() {
                if (app) qApp->setStyleSheet(QString());
            }
        } restore{onApplication};
        if (onApplication)
            qApp->setStyleSheet(sheet);
        else
            form.setStyleSheet(sheet);
        for (ZPContainer* c : {first, second}) {
            const TrackingPtr self = c->selfHook()->trackingObject();
            QVERIFY(self->HookActive && self->ControlHookActive && !self->SelfTerminated());
        }
        QVERIFY(controls(first));
        // The controller still relays the form's size to both.
        form.resize(640, 480);
        QCOMPARE(first->geometry(), QRect(0, 0, 641, 481));
        QCOMPARE(second->geometry(), QRect(0, 0, 641, 481));
        // And the deferred reports of a container's own window still come.
        selfReports.clear();
        second->resize(300, 200);
        QTRY_VERIFY(selfReports.contains(wm::WM_SIZE));
    }

    void maximizedFollowsTheParent() {
        QWidget form;
        form.resize(500, 400);
        ZPContainer* box = place(&form, QStringLiteral("A"), false);
        ZPContainer* other = place(&form, QStringLiteral("B"), false);
        form.show();
        other->setWindowState(zphMaximized);
        form.resize(560, 420);
        // Docked at the top by the maximize: the form's width, the height plus one pixel.
        QCOMPARE(other->geometry(), QRect(0, 0, 560, 421));
        QCOMPARE(box->geometry(), QRect(10, 10, 200, 150));
    }

    void twoParentsTwoControllers() {
        QWidget form;
        form.resize(500, 400);
        auto* frame = new QWidget(&form);
        frame->setGeometry(250, 0, 250, 400);
        ZPContainer* onForm = place(&form, QStringLiteral("A"), false);
        ZPContainer* onFrame = place(frame, QStringLiteral("B"), false);
        form.show();
        QVERIFY(controls(onForm));
        QVERIFY(controls(onFrame));
        QCOMPARE(onFrame->parentHook()->WndToHook(), platform::handleOf(frame));
    }

    void keysAreDrawnAgainWhenTaken() {
        QStringList keys{QStringLiteral("k1"), QStringLiteral("k1"), QStringLiteral("k1"),
                         QStringLiteral("k2")};
        ContainerDelegate::setKeySource([&] { return keys.takeFirst(); });
        ContainerDelegate a;
        ContainerDelegate b;
        ContainerDelegate::setKeySource(nullptr);
        QCOMPARE(a.Key, QStringLiteral("k1"));
        QCOMPARE(b.Key, QStringLiteral("k2"));
        QVERIFY(keys.isEmpty());
    }

    void designerInstancesHookNothing() {
        platform::ScopedDesignMode design;
        QWidget form;
        ZPContainer* box = place(&form, QStringLiteral("A"), true);
        form.show();
        QVERIFY(!box->delegate()->IsController);
        QVERIFY(!box->delegate()->CanBeController);
        QCOMPARE(box->delegate()->ParenthWnd, 0);
        QVERIFY(!box->parentHook()->trackingObject()->HookActive);
        QVERIFY(!box->selfHook()->trackingObject()->HookActive);
    }

    // A host sites the control before it gives it its values; only a running
    // host gets window procedures on the container's own window.
    void ownHookFollowsTheHostsMode_data() {
        QTest::addColumn<bool>("userMode");
        QTest::addColumn<bool>("fromBag");
        QTest::newRow("designed, new instance") << false << false;
        QTest::newRow("designed, stored form") << false << true;
        QTest::newRow("running, new instance") << true << false;
        QTest::newRow("running, stored form") << true << true;
    }
    void ownHookFollowsTheHostsMode() {
        QFETCH(bool, userMode);
        QFETCH(bool, fromBag);
        QWidget form;
        auto* box = new ZPContainer(&form);
        platform::ControlSite* site = platform::ControlSite::attach(box);
        site->setName(QStringLiteral("A"));
        site->setUserMode(userMode);
        if (fromBag)
            box->ReadProperties(container_test::stationBag());
        else
            box->InitProperties();
        form.show();
        const TrackingPtr self = box->selfHook()->trackingObject();
        QCOMPARE(self->HookActive, userMode);
        QCOMPARE(self->ControlHookActive, userMode);
        QCOMPARE(bool(subclassing::targetEntry(platform::handleOf(box))), userMode);
        QCOMPARE(subclassing::targetRegistryExists(), userMode);
        QCOMPARE(subclassing::providerRegistryExists(), userMode);
    }

    void registryEndsWithItsLastDelegate() {
        {
            QWidget form;
            place(&form, QStringLiteral("A"), false);
            QVERIFY(ContainerDelegate::registryExists());
        }
        QVERIFY(!ContainerDelegate::registryExists());
    }
};

QTEST_MAIN(TestCoordination)
#include "test_coordination.moc"
