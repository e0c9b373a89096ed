// The mouse on a virtual form: size cursors by zone and docking, sizing with
// its minimum, dragging (maximized, minimized), caption buttons pressed and
// released, double clicks, hover and the control-box menu.
#include "container_fixture.h"

#include "zglobals/zglobals.h"

#include <QAction>
#include <QCursor>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>

using namespace container;
using container_test::Host;

namespace {

// Moves the cursor and sends the events a real mouse would, at a pixel of the control.
void moveTo(ZPContainer* c, QPoint p, Qt::MouseButtons held = Qt::NoButton) {
    // Placing the real cursor first keeps QCursor::pos() at the same pixel as the event, for code
    // that reads the global cursor rather than the event. A move event carries no button of its
    // own, so buttons still down go only in held.
    QCursor::setPos(c->mapToGlobal(p));
    QMouseEvent e(QEvent::MouseMove, QPointF(p), QPointF(c->mapToGlobal(p)), Qt::NoButton, held,
                  Qt::NoModifier);
    QCoreApplication::sendEvent(c, &e);
}

// Sends only the left-button press, with the left button both as the event's button and as the set
// held down.
void press(ZPContainer* c, QPoint p) {
    QCursor::setPos(c->mapToGlobal(p));
    QMouseEvent e(QEvent::MouseButtonPress, QPointF(p), QPointF(c->mapToGlobal(p)), Qt::LeftButton,
                  Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(c, &e);
}

// After a release no button is held, so the held set is empty while the event's button stays the
// left one.
void release(ZPContainer* c, QPoint p) {
    QCursor::setPos(c->mapToGlobal(p));
    QMouseEvent e(QEvent::MouseButtonRelease, QPointF(p), QPointF(c->mapToGlobal(p)), Qt::LeftButton,
                  Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(c, &e);
}

// Sends the double-click event alone, with no press or release around it, so each test sees how
// the control handles that single event.
void doubleClick(ZPContainer* c, QPoint p) {
    QCursor::setPos(c->mapToGlobal(p));
    QMouseEvent e(QEvent::MouseButtonDblClick, QPointF(p), QPointF(c->mapToGlobal(p)), Qt::LeftButton,
                  Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(c, &e);
}

// CaptionButtonInfo edges are in units of 15 to a pixel, as icon.Left / 15 below also converts;
// halving their sum and dividing by 15 gives the middle pixel. Example: Left 1500 and Right 1800
// give 3300 / 30 = 110.
QPoint centre(const CaptionButtonInfo& i) {
    return QPoint(int((i.Left + i.Right) / 30), int((i.Top + i.Bottom) / 30));
}

} // namespace

// Each private slot builds its own Host, so no state is carried from one test to the next.
class TestContainerMouse : public QObject {
    Q_OBJECT

    static void virtualForm(Host& h, bool closeAndMin = false) {
        // The station bag makes the container a virtual form; closeAndMin also switches on the
        // Close and Min buttons, which the caption-button and menu tests need. Showing the form
        // and waiting until it is exposed lets grab() and the cursor calls work on a real window.
        platform::PropertyBag bag = container_test::stationBag();
        if (closeAndMin) {
            bag.set(QStringLiteral("CloseButton"), true);
            bag.set(QStringLiteral("MinButton"), true);
        }
        h.box->ReadProperties(bag);
        h.form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&h.form));
    }

  private slots:
    void sizingCursors_data() {
        // align 0 leaves the control free; 1 docks it at the top and 3 at the left.
        QTest::addColumn<int>("align");
        QTest::addColumn<QPoint>("at"); // pixels of the 200 x 150 control
        QTest::addColumn<int>("cursor");
        // Each edge point lies one pixel inside the border, at x 1 or 198 and y 1 or 148.
        QTest::newRow("left edge") << 0 << QPoint(1, 75) << int(vbSizeWE);
        QTest::newRow("right edge") << 0 << QPoint(198, 75) << int(vbSizeWE);
        QTest::newRow("top edge") << 0 << QPoint(100, 1) << int(vbSizeNS);
        QTest::newRow("bottom edge") << 0 << QPoint(100, 148) << int(vbSizeNS);
        QTest::newRow("top-left corner") << 0 << QPoint(1, 1) << int(vbSizeNWSE);
        QTest::newRow("bottom-right corner") << 0 << QPoint(198, 148) << int(vbSizeNWSE);
        QTest::newRow("bottom-left corner") << 0 << QPoint(1, 148) << int(vbSizeNESW);
        QTest::newRow("top-right corner") << 0 << QPoint(198, 1) << int(vbSizeNESW);
        QTest::newRow("inside") << 0 << QPoint(100, 75) << int(vbDefault);
        // Docked at the top: only the free bottom edge sizes, no corners.
        QTest::newRow("top-docked, bottom") << 1 << QPoint(1, 148) << int(vbSizeNS);
        QTest::newRow("top-docked, left") << 1 << QPoint(1, 75) << int(vbDefault);
        QTest::newRow("top-docked, top") << 1 << QPoint(100, 1) << int(vbDefault);
        // The top-right corner of a left-docked control gives only the horizontal cursor, like a
        // corner of the top-docked one gives only the vertical one.
        QTest::newRow("left-docked, right") << 3 << QPoint(198, 1) << int(vbSizeWE);
    }
    void sizingCursors() {
        QFETCH(int, align);
        QFETCH(QPoint, at);
        QFETCH(int, cursor);
        Host h;
        virtualForm(h);
        if (align) h.site->setAlign(platform::Align(align));
        // Docking can change the control's size, so each point is pulled back to at most the
        // second-to-last column and row. Example: if docking leaves a height of 30, y 148 becomes
        // 28.
        at = QPoint(std::min(at.x(), h.box->width() - 2), std::min(at.y(), h.box->height() - 2));
        moveTo(h.box, at);
        // The pointer is read back as MousePointer(), so the test checks the value the control
        // stores, not the system cursor shape.
        QCOMPARE(int(h.box->MousePointer()), cursor);
        // Back inside, the pointer is the one before the size cursor.
        moveTo(h.box, QPoint(h.box->width() / 2, h.box->height() / 2));
        QCOMPARE(int(h.box->MousePointer()), int(vbDefault));
    }

    void noSizeCursorsUnlessNormal() {
        Host h;
        virtualForm(h);
        // (1, 5) lies in the left-edge zone, which gives vbSizeWE in the normal state; minimized
        // it must give the default pointer.
        h.box->setWindowState(zphMinimized);
        moveTo(h.box, QPoint(1, 5));
        QCOMPARE(int(h.box->MousePointer()), int(vbDefault));
    }

    // Sizing from the left edge stops at the minimum with the right edge fixed.
    void sizingStopsAtTheMinimum() {
        Host h;
        virtualForm(h);
        QSignalSpy sized(h.box, &ZPContainer::ContainerSized);
        const int right = h.box->geometry().right();
        // The hover comes before the press, as it would with a real mouse.
        moveTo(h.box, QPoint(1, 75));
        press(h.box, QPoint(1, 75));
        // From a press at x 1, moving to x -20 pulls the left edge out by 21 pixels, so the width
        // grows from 200 to 221 while the right edge stays put.
        moveTo(h.box, QPoint(-20, 75), Qt::LeftButton);
        QCOMPARE(h.box->geometry().right(), right);
        QCOMPARE(h.box->width(), 200 + 21);
        // Moving to x 190 would shrink the width by 189, below the minimum, so the width stops at
        // MinWidth + 1 and the right edge still does not move.
        moveTo(h.box, QPoint(190, 75), Qt::LeftButton);
        QCOMPARE(h.box->width(), h.box->metrics().MinWidth + 1);
        QCOMPARE(h.box->geometry().right(), right);
        // The release ends the sizing even away from the edge, and the whole drag yields a single
        // ContainerSized.
        release(h.box, QPoint(5, 75));
        QCOMPARE(sized.count(), 1);
        QVERIFY(!zglobals::SystemInfo::isCursorClipped());
    }

    void dragging() {
        Host h;
        virtualForm(h);
        QSignalSpy moved(h.box, &ZPContainer::ContainerMoved);
        const QPoint grip(80, 10); // on the title bar
        press(h.box, grip);
        // A press on the title bar clips the cursor for the length of the drag.
        QVERIFY(zglobals::SystemInfo::isCursorClipped());
        moveTo(h.box, grip + QPoint(25, 30), Qt::LeftButton);
        // A move of (25, 30) leaves the control at (55, 70), so it started at (30, 40).
        QCOMPARE(h.box->pos(), QPoint(55, 70));
        release(h.box, grip);
        QCOMPARE(moved.count(), 1);
        QVERIFY(!zglobals::SystemInfo::isCursorClipped());

        // A maximized container does not move, yet the drag ends with ContainerMoved.
        h.box->setWindowState(zphMaximized);
        const QPoint at = h.box->pos();
        press(h.box, grip);
        moveTo(h.box, grip + QPoint(25, 30), Qt::LeftButton);
        QCOMPARE(h.box->pos(), at);
        release(h.box, grip + QPoint(25, 30));
        QCOMPARE(moved.count(), 2);

        // A minimized one records its new place.
        h.box->setWindowState(zphMinimized);
        // Clearing the change list first means MinLocInit can only have been marked by this drag.
        h.box->clearChanged();
        press(h.box, QPoint(40, 10));
        // This drag moves the minimized control by (20, 10).
        moveTo(h.box, QPoint(60, 20), Qt::LeftButton);
        release(h.box, QPoint(40, 10));
        QVERIFY(h.box->changedProperties().contains(QStringLiteral("MinLocInit")));
        // Restoring and minimizing again shows that the recorded minimized place is put back,
        // offset by the (20, 10) of the drag.
        h.box->setWindowState(zphNormal);
        h.box->setWindowState(zphMinimized);
        QCOMPARE(h.box->pos(), at + QPoint(20, 10));
    }

    void closeButtonPressMoveRelease() {
        Host h;
        virtualForm(h, true);
        QSignalSpy closed(h.box, &ZPContainer::ClosePressed);
        const QPoint c = centre(h.box->metrics().CloseInfo);
        // The unpressed look is captured before the press, so every later grab can be compared
        // against it.
        const QImage up = h.box->grab().toImage();
        press(h.box, c);
        QVERIFY(h.box->metrics().CloseInfo.Pressed);
        QVERIFY(h.box->grab().toImage() != up);
        // The pressed look shows only on the window, not in the composed picture.
        QCOMPARE(h.box->WindowPicture(), up);
        // Leaving the button while still holding shows the raised look again; coming back shows
        // the pressed one.
        moveTo(h.box, QPoint(100, 100), Qt::LeftButton);
        QCOMPARE(h.box->grab().toImage(), up);
        moveTo(h.box, c, Qt::LeftButton);
        QVERIFY(h.box->grab().toImage() != up);
        // A release away from the button fires nothing and leaves the control shown.
        release(h.box, QPoint(100, 100));
        QCOMPARE(closed.count(), 0);
        QVERIFY(!h.box->isHidden());
        press(h.box, c);
        release(h.box, c);
        QCOMPARE(closed.count(), 1);
        QVERIFY(h.box->isHidden());
    }

    void maxAndMinButtons() {
        Host h;
        virtualForm(h, true);
        QSignalSpy maxed(h.box, &ZPContainer::MaxPressed);
        QSignalSpy restored(h.box, &ZPContainer::RestorePressed);
        // The centre is taken again after each state change, since the buttons can sit elsewhere
        // once the size changes.
        QPoint c = centre(h.box->metrics().MaxInfo);
        press(h.box, c);
        release(h.box, c);
        QCOMPARE(h.box->WindowState(), qint32(zphMaximized));
        c = centre(h.box->metrics().MaxInfo);
        press(h.box, c);
        release(h.box, c);
        QCOMPARE(h.box->WindowState(), qint32(zphNormal));
        QCOMPARE(restored.count(), 1);
        // From minimized the maximize button maximizes.
        h.box->setWindowState(zphMinimized);
        c = centre(h.box->metrics().MaxInfo);
        press(h.box, c);
        release(h.box, c);
        QCOMPARE(h.box->WindowState(), qint32(zphMaximized));
        // Both maximizes, from normal and from minimized, are counted.
        QCOMPARE(maxed.count(), 2);
    }

    void doubleClicks() {
        Host h;
        virtualForm(h, true);
        QStringList order;
        connect(h.box, &ZPContainer::MaxPressed, h.box, [&] { order << "MaxPressed"; });
        connect(h.box, &ZPContainer::RestorePressed, h.box, [&] { order << "RestorePressed"; });
        connect(h.box, &ZPContainer::DblClick, h.box, [&] { order << "DblClick"; });
        // A double click on the title bar of a virtual form maximizes, with MaxPressed reported
        // before DblClick; a second one restores with RestorePressed.
        doubleClick(h.box, QPoint(80, 10));
        QCOMPARE(h.box->WindowState(), qint32(zphMaximized));
        doubleClick(h.box, QPoint(80, 10));
        QCOMPARE(h.box->WindowState(), qint32(zphNormal));
        // On the close button only DblClick is reported and the state does not change.
        doubleClick(h.box, centre(h.box->metrics().CloseInfo));
        QCOMPARE(order, QStringList({"MaxPressed", "DblClick", "RestorePressed", "DblClick", "DblClick"}));
        // Not a virtual form: the events come, the state stays.
        order.clear();
        h.box->setTitleBar(zphTitleBarCaption);
        doubleClick(h.box, QPoint(80, 60));
        QCOMPARE(h.box->WindowState(), qint32(zphNormal));
        QCOMPARE(order, QStringList({"MaxPressed", "DblClick"}));
    }

    void releaseWithoutPressAndHover() {
        Host h;
        virtualForm(h);
        int ups = 0, enters = 0, leaves = 0;
        // MouseUp passes its arguments by reference, so the lambda must take references too.
        connect(h.box, &ZPContainer::MouseUp, h.box, [&](qint16&, qint16&, float&, float&) { ++ups; });
        connect(h.box, &ZPContainer::MouseEnter, h.box, [&] { ++enters; });
        connect(h.box, &ZPContainer::MouseLeave, h.box, [&] { ++leaves; });
        // A release with no press before it must not report MouseUp.
        release(h.box, QPoint(100, 100));
        QCOMPARE(ups, 0);
        moveTo(h.box, QPoint(100, 100));
        // A second move inside does not enter again.
        moveTo(h.box, QPoint(110, 100));
        QCOMPARE(enters, 1);
        // No event is sent here, so MouseLeave can only come from the control noticing the cursor
        // has gone; QTRY_COMPARE keeps the event loop running until that happens or it times out.
        QCursor::setPos(h.form.mapToGlobal(QPoint(500, 350)));
        QTRY_COMPARE(leaves, 1);
        moveTo(h.box, QPoint(100, 100));
        QCOMPARE(enters, 2);
    }

    // A press on the control-box icon opens the menu below the title bar, 3
    // pixels left of the icon, with Close bold; a second press at once closes.
    void controlBoxMenuAndQuickClose() {
        Host h;
        virtualForm(h, true);
        QPoint shownAt;
        QAction* shownDefault = nullptr;
        // The popup hook stands in for showing the menu, recording where it would open and which
        // action is the default, so the test never blocks in a menu loop.
        h.box->setPopup([&](QMenu*, QPoint at, QAction* def) {
            shownAt = at;
            shownDefault = def;
            return true;
        });
        QSignalSpy closed(h.box, &ZPContainer::ClosePressed);
        const CaptionButtonInfo icon = h.box->metrics().ControlBoxInfo;
        press(h.box, centre(icon));
        release(h.box, centre(icon));
        QCOMPARE(shownAt,
                 h.box->mapToGlobal(QPoint(int(icon.Left / 15) - 3, h.box->metrics().TitleBottom + 1)));
        QCOMPARE(shownDefault, h.box->mnuClose());
        // The press's own report arrives once the menu has closed, within the double-click time.
        QTRY_COMPARE(closed.count(), 1);
        QVERIFY(h.box->isHidden());
    }
};

// QTEST_MAIN creates the application and runs every private slot, running sizingCursors once for
// each row of its data.
QTEST_MAIN(TestContainerMouse)
#include "test_container_mouse.moc"
