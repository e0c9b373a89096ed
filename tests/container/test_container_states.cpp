// Window states of a virtual form: the control-box menu's item states, state
// round trips with the saved rectangle and docking, the minimized place, the
// fitting of children, the fit to the parent and the virtual-form focus.
#include "container_fixture.h"

#include <QAction>
#include <QFrame>
#include <QListWidget>
#include <QSignalSpy>
#include <QTest>

using namespace container;
using container_test::Host;

class TestContainerStates : public QObject {
    Q_OBJECT

    static void virtualForm(Host& h) {
        h.box->ReadProperties(container_test::stationBag());
        h.form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&h.form));
    }

  private slots:
    // Each row gives the window state (0, 1 and 2 in the rows named normal, minimized and
    // maximized), which title buttons exist, and how the three menu items should look afterwards.
    // The word kept means the restore item must keep whatever enabled flag it had before the
    // update. For example, "maximized min" has no max button, so maximize is hidden, minimize is
    // enabled and restore is left alone.
    void controlBoxMenuTable_data() {
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("maxButton");
        QTest::addColumn<bool>("minButton");
        QTest::addColumn<QString>("maximize"); // hidden, enabled, disabled
        QTest::addColumn<QString>("minimize");
        QTest::addColumn<QString>("restore"); // enabled, disabled, kept
        QTest::newRow("normal max") << 0 << true << false << "enabled"
                                    << "hidden"
                                    << "disabled";
        QTest::newRow("normal max min") << 0 << true << true << "enabled"
                                        << "enabled"
                                        << "disabled";
        QTest::newRow("normal min") << 0 << false << true << "hidden"
                                    << "enabled"
                                    << "disabled";
        QTest::newRow("normal none") << 0 << false << false << "hidden"
                                     << "hidden"
                                     << "kept";
        QTest::newRow("minimized max min") << 1 << true << true << "enabled"
                                           << "disabled"
                                           << "enabled";
        QTest::newRow("minimized max") << 1 << true << false << "enabled"
                                       << "hidden"
                                       << "disabled";
        QTest::newRow("minimized min") << 1 << false << true << "hidden"
                                       << "disabled"
                                       << "enabled";
        QTest::newRow("minimized none") << 1 << false << false << "hidden"
                                        << "hidden"
                                        << "kept";
        QTest::newRow("maximized max") << 2 << true << false << "disabled"
                                       << "hidden"
                                       << "enabled";
        QTest::newRow("maximized max min") << 2 << true << true << "disabled"
                                           << "enabled"
                                           << "enabled";
        QTest::newRow("maximized min") << 2 << false << true << "hidden"
                                       << "enabled"
                                       << "kept";
        QTest::newRow("maximized none") << 2 << false << false << "hidden"
                                        << "hidden"
                                        << "kept";
    }
    // Runs every row twice, with restore first disabled and then enabled before the update. A kept
    // row therefore proves UpdateControlBoxMenu leaves the flag untouched, and every other row
    // proves the flag is set whatever it was.
    void controlBoxMenuTable() {
        QFETCH(int, state);
        QFETCH(bool, maxButton);
        QFETCH(bool, minButton);
        QFETCH(QString, maximize);
        QFETCH(QString, minimize);
        QFETCH(QString, restore);
        // Visibility is tested before enablement, so a hidden action reads hidden even if its
        // enabled flag is still on.
        auto look = [](QAction* a) {
            return !a->isVisible() ? QStringLiteral("hidden") : a->isEnabled() ? "enabled" : "disabled";
        };
        for (bool before : {false, true}) {
            Host h;
            platform::PropertyBag bag = container_test::stationBag();
            bag.set(QStringLiteral("MaxButton"), maxButton);
            bag.set(QStringLiteral("MinButton"), minButton);
            bag.set(QStringLiteral("CloseButton"), true);
            bag.set(QStringLiteral("WindowState"), state);
            h.box->ReadProperties(bag);
            // Preset before the update, so the update either overrides this value or must leave it
            // as it is.
            h.box->mnuRestore()->setEnabled(before);
            h.box->UpdateControlBoxMenu();
            QCOMPARE(look(h.box->mnuMaximize()), maximize);
            QCOMPARE(look(h.box->mnuMinimize()), minimize);
            // Resolves kept from the preset. For example, "normal none" expects disabled on the
            // first pass and enabled on the second.
            const QString r = restore == QLatin1String("kept") ? (before ? "enabled" : "disabled") : restore;
            QCOMPARE(look(h.box->mnuRestore()), r);
            // Close is expected visible and enabled in every row, because each row sets
            // CloseButton to true.
            QVERIFY(h.box->mnuClose()->isVisible() && h.box->mnuClose()->isEnabled());
        }
    }

    // Normal, maximized, minimized, normal: the rectangle and docking saved
    // when leaving normal come back; the minimized place is where the
    // maximized container stood.
    void stateRoundTrip() {
        Host h;
        virtualForm(h);
        // The normal rectangle is captured before any state change; the final restore must return
        // exactly this rectangle.
        const QRect normal = h.box->geometry();
        h.box->setWindowState(zphMaximized);
        // Docked at the top: the parent's width, its client height plus one pixel.
        QCOMPARE(h.box->geometry(), QRect(0, 0, 600, 401));
        QCOMPARE(h.site->align(), platform::Align::Top);
        // While maximized, the metrics report MaxInfo.Shown as true.
        QCOMPARE(h.box->metrics().MaxInfo.Shown, true);
        h.box->setWindowState(zphMinimized);
        // Minimizing drops the top docking. The container then sits at the origin, where the
        // maximized one stood, one pixel larger than its minimum metrics in each direction.
        QCOMPARE(h.site->align(), platform::Align::None);
        QCOMPARE(h.box->pos(), QPoint(0, 0));
        QCOMPARE(h.box->size(), QSize(h.box->metrics().MinWidth + 1, h.box->metrics().MinHeight + 1));
        // Clears the change list so the check below sees only what the restore to normal marks as
        // changed.
        h.box->clearChanged();
        h.box->setWindowState(zphNormal);
        // The rectangle saved at the first change comes back exactly, and alignment returns to
        // None, as it was before maximizing.
        QCOMPARE(h.box->geometry(), normal);
        QCOMPARE(h.site->align(), platform::Align::None);
        QVERIFY(h.box->changedProperties().contains(QStringLiteral("WindowState")));
    }

    void minimizedPlaceIsKept() {
        Host h;
        virtualForm(h);
        h.box->setWindowState(zphMinimized);
        // The first minimize uses (30, 40), the fixture's normal position, because no minimized
        // place has been recorded yet.
        QCOMPARE(h.box->pos(), QPoint(30, 40));
        // The host moves it while minimized; the window's move reaches the control later.
        h.box->clearChanged();
        // The site's Move takes 15 units per pixel here: 1500 and 1800 become the pixel position
        // (100, 120) checked below.
        h.site->Move(100 * 15, 120 * 15);
        QTRY_VERIFY(h.box->changedProperties().contains(QStringLiteral("MinWinLeft")));
        h.box->setWindowState(zphNormal);
        // Restoring goes back to the normal place; moving the minimized window did not disturb it.
        QCOMPARE(h.box->pos(), QPoint(30, 40));
        h.box->setWindowState(zphMinimized);
        // Minimizing again reuses the place the host moved it to, not the normal position.
        QCOMPARE(h.box->pos(), QPoint(100, 120));
        platform::PropertyBag bag;
        h.box->WriteProperties(bag);
        // The stored MinWinLeft is in the same pixel units as pos, and MinLocInit marks the
        // minimized place as recorded.
        QCOMPARE(bag.read(QStringLiteral("MinWinLeft"), {}).toFloat(), 100.f);
        QCOMPARE(bag.read(QStringLiteral("MinLocInit"), {}).toBool(), true);
    }

    // With MinLocInit true in the bag, the stored MinWinLeft and MinWinTop are used as the pixel
    // position at the first minimize, instead of the normal place.
    void storedMinimizedPlace() {
        Host h;
        platform::PropertyBag bag = container_test::stationBag();
        bag.set(QStringLiteral("MinLocInit"), true);
        bag.set(QStringLiteral("MinWinLeft"), 250.f);
        bag.set(QStringLiteral("MinWinTop"), 300.f);
        h.box->ReadProperties(bag);
        h.form.show();
        h.box->setWindowState(zphMinimized);
        QCOMPARE(h.box->pos(), QPoint(250, 300));
    }

    // A stored state takes effect at Show; closing through the menu hides
    // without changing it, and showing again puts it back the same way.
    void closeWhileMinimizedAndShowAgain() {
        Host h;
        platform::PropertyBag bag = container_test::stationBag();
        bag.set(QStringLiteral("CloseButton"), true);
        bag.set(QStringLiteral("WindowState"), 1);
        h.box->ReadProperties(bag);
        h.form.show();
        // WindowState 1 from the bag is applied at Show, so the first shown size is already the
        // minimized size.
        QCOMPARE(h.box->size(), QSize(h.box->metrics().MinWidth + 1, h.box->metrics().MinHeight + 1));
        QSignalSpy closed(h.box, &ZPContainer::ClosePressed);
        // Triggering Close raises ClosePressed exactly once and hides the container, while its
        // WindowState still reads minimized.
        h.box->mnuClose()->trigger();
        QCOMPARE(closed.count(), 1);
        QVERIFY(h.box->isHidden());
        QCOMPARE(h.box->WindowState(), qint32(zphMinimized));
        h.box->show();
        QCOMPARE(h.box->pos(), QPoint(30, 40));
        h.box->setWindowState(zphNormal);
        // A restore from a minimized state that came from the bag yields the fixture's normal
        // rectangle.
        QCOMPARE(h.box->geometry(), QRect(30, 40, 200, 150));
    }

    void menuItemsRaiseTheirEvents() {
        Host h;
        virtualForm(h);
        QSignalSpy maxed(h.box, &ZPContainer::MaxPressed);
        QSignalSpy restored(h.box, &ZPContainer::RestorePressed);
        // Each menu item both changes the state and raises its own event once. Restore is enabled
        // only while the state is not normal.
        h.box->mnuMaximize()->trigger();
        QCOMPARE(h.box->WindowState(), qint32(zphMaximized));
        QVERIFY(h.box->mnuRestore()->isEnabled());
        h.box->mnuRestore()->trigger();
        QCOMPARE(h.box->WindowState(), qint32(zphNormal));
        QVERIFY(!h.box->mnuRestore()->isEnabled());
        QCOMPARE(maxed.count(), 1);
        QCOMPARE(restored.count(), 1);
    }

    void autoSizeFitsEveryChild() {
        Host h;
        virtualForm(h);
        auto* list = new QListWidget(h.box);
        auto* other = new QWidget(h.box);
        list->show();
        other->show();
        // With zphAutoSizeChildren, every shown child is fitted to the client area, whatever its
        // type.
        h.box->setAutoSize(zphAutoSizeChildren);
        const FaceMetrics& m = h.box->metrics();
        // Metrics are in 15 units per pixel, so each one is divided to get a pixel rectangle. For
        // example, a ClientWidth of 3000 gives 200.
        const QRect client(int(m.ClientLeft / 15), int(m.ClientTop / 15), int(m.ClientWidth / 15),
                           int(m.ClientHeight / 15));
        QCOMPARE(list->geometry(), client);
        QCOMPARE(other->geometry(), client);
        QCOMPARE(list->property("IntegralHeight").toBool(), false);
        // A child added at run time is fitted by the next check of the children.
        auto* late = new QWidget(h.box);
        // Starts far from the client rectangle, so only a later fit can make the comparison pass.
        late->setGeometry(1, 1, 5, 5);
        QTRY_COMPARE(late->geometry(), client);
    }

    void fitToParentOnlyWhenAsked() {
        Host h;
        virtualForm(h);
        // FitToParent(false) leaves the rectangle as it is.
        h.box->FitToParent(false);
        QCOMPARE(h.box->geometry(), QRect(30, 40, 200, 150));
        h.box->hide();
        // While hidden, even FitToParent(true) changes nothing.
        h.box->FitToParent(true);
        QCOMPARE(h.box->geometry(), QRect(30, 40, 200, 150));
        h.box->show();
        h.box->setAlignFull(true);
        // AlignFull on a shown box fills the 600 by 400 parent plus one pixel each way, which
        // gives 601 by 401.
        QCOMPARE(h.box->geometry(), QRect(0, 0, 601, 401));
    }

    // Only one virtual form of a parent shows the active look.
    void virtualFormFocus() {
        Host h;
        virtualForm(h);
        // A second container on the same form competes for the single active look.
        auto* second = new ZPContainer(&h.form);
        // The site and its name are attached before the properties are read, as a host would do
        // it.
        platform::ControlSite::attach(second)->setName(QStringLiteral("Second"));
        second->ReadProperties(container_test::stationBag());
        second->setGeometry(300, 40, 200, 150);
        second->show();
        QSignalSpy got(second, &ZPContainer::VirtualFormGotFocus);
        h.box->SetVirtualFormFocus();
        QVERIFY(h.box->zzzInternalIHaveFocus());
        second->SetVirtualFormFocus();
        QVERIFY(second->zzzInternalIHaveFocus());
        QVERIFY(!h.box->zzzInternalIHaveFocus());
        // The spy is checked only for at least one VirtualFormGotFocus on the second form.
        QVERIFY(got.count() >= 1);
        // An ambient change brings a form without the active look to the front.
        QSignalSpy front(h.box, &ZPContainer::VirtualFormGotFocus);
        h.site->setAmbientFont(QFont());
        // The ambient change on the first site raises its event exactly once, and the active look
        // moves back from the second form.
        QCOMPARE(front.count(), 1);
        QVERIFY(h.box->zzzInternalIHaveFocus());
        QVERIFY(!second->zzzInternalIHaveFocus());
    }

    // The active look is one per host form: a virtual form inside a frame of
    // the form competes with those placed on the form itself.
    void oneActiveVirtualFormPerHostForm() {
        Host h;
        virtualForm(h);
        auto* frame = new QFrame(&h.form);
        frame->setGeometry(300, 20, 280, 360);
        // This container's parent is the frame, not the form, yet it shares one active slot with
        // the box placed directly on the form.
        auto* inFrame = new ZPContainer(frame);
        platform::ControlSite::attach(inFrame)->setName(QStringLiteral("InFrame"));
        inFrame->ReadProperties(container_test::stationBag());
        inFrame->setGeometry(10, 10, 200, 150);
        frame->show();
        h.box->SetVirtualFormFocus();
        inFrame->SetVirtualFormFocus();
        QVERIFY(inFrame->zzzInternalIHaveFocus());
        QVERIFY(!h.box->zzzInternalIHaveFocus());
        h.box->SetVirtualFormFocus();
        QVERIFY(h.box->zzzInternalIHaveFocus());
        QVERIFY(!inFrame->zzzInternalIHaveFocus());
        // The inactive one is drawn so: its title bar leaves the active colour.
        const FaceMetrics& m = inFrame->metrics();
        // Samples the inactive form's WindowPicture at column TitleRight, one row below TitleTop,
        // inside its title bar.
        QVERIFY(QColor(inFrame->WindowPicture().pixel(m.TitleRight, m.TitleTop + 1)) != QColor(0, 0xC0, 0));
    }
};

// QTEST_MAIN creates the application and runs each private slot in turn, feeding every _data row
// to its test.
QTEST_MAIN(TestContainerStates)
#include "test_container_states.moc"
