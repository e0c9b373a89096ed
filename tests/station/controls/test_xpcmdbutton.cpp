/*
 * Exercises the xpcmdbutton control: stored properties, the sprite cell shown for State, Enabled
 * and mouse or key input, the nine-piece scaling of the button art, the rules for Click and
 * MouseOut, keyboard focus, the accessibility bus and the label's recentring. Two helpers build a
 * sited button and deliver synthetic mouse events straight to a widget. Tests that need real focus
 * or real pointer movement show a window and wait until it is exposed or active before acting.
 */
#include "station/controls/xpcmdbutton.h"

#include "support/stored_form_check.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QCursor>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QtTest>

using station::xpcmdbutton;

namespace {

// Returns the button as a platform::UserControl owned by the caller, with a ControlSite attached
// that supplies a display name and an ambient font. newInstanceTakesTheSitesNameAndFont expects
// InitProperties to take these over as Caption and Font.
std::unique_ptr<platform::UserControl> buttonOnSite() {
    auto b = std::make_unique<xpcmdbutton>();
    platform::ControlSite* site = platform::ControlSite::attach(b.get());
    site->setDisplayName(QStringLiteral("xpcmdbutton1(3)"));
    site->setAmbientFont(QFont(QStringLiteral("Liberation Sans"), 10));
    return b;
}

// Builds the event at a local position, maps the global position from it and delivers it
// synchronously with sendEvent, so the button's look can be checked right after the call. button
// is the one that changed; buttons is the set held afterwards.
void mouse(QWidget& w, QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons buttons) {
    QMouseEvent e(type, at, w.mapToGlobal(at), button, buttons, Qt::NoModifier);
    QCoreApplication::sendEvent(&w, &e);
}

} // namespace

class TestXpCmdButton : public QObject {
    Q_OBJECT
  private slots:
    void storedForm() {
        // Each entry pairs a property name with a value to set and the value expected back, and
        // buttonOnSite supplies the sited buttons that checkStoredForm works on.
        testing_support::checkStoredForm(
            buttonOnSite, {
                              {"State", 1, 1},
                              {"Enabled", false, false},
                              {"Caption", QStringLiteral("Harmonic test"), QStringLiteral("Harmonic test")},
                              {"Font", QFont(QStringLiteral("Liberation Serif"), 10, QFont::Bold),
                               QFont(QStringLiteral("Liberation Serif"), 10, QFont::Bold)},
                          });
    }

    void newInstanceTakesTheSitesNameAndFont() {
        auto c = buttonOnSite();
        auto* b = static_cast<xpcmdbutton*>(c.get());
        b->InitProperties();
        QCOMPARE(b->Caption(), QStringLiteral("xpcmdbutton1(3)"));
        QCOMPARE(b->Font().family(), QStringLiteral("Liberation Sans"));
        QVERIFY(b->Enabled());
        QCOMPARE(b->State(), 0);
    }

    // Which sprite cell shows, for a sequence of State and Enabled settings.
    void cellByStateAndEnabled_data() {
        // Cell 0 is normal, 4 is the default look and 2 is disabled. A State other than 0 or 1
        // leaves the previous look, so 1 then 7 stays at 4 while -2 alone stays at 0. Disabling
        // shows 2 whatever State was.
        QTest::addColumn<QList<int>>("states");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<int>("cell");
        QTest::newRow("created") << QList<int>{} << true << 0;
        QTest::newRow("default look") << QList<int>{1} << true << 4;
        QTest::newRow("back to normal") << QList<int>{1, 0} << true << 0;
        QTest::newRow("other state keeps default look") << QList<int>{1, 7} << true << 4;
        QTest::newRow("other state first keeps normal") << QList<int>{-2} << true << 0;
        QTest::newRow("disabled normal") << QList<int>{0} << false << 2;
        QTest::newRow("disabled default look") << QList<int>{1} << false << 2;
    }
    void cellByStateAndEnabled() {
        QFETCH(QList<int>, states);
        QFETCH(bool, enabled);
        QFETCH(int, cell);
        xpcmdbutton b;
        for (int s : states)
            b.setState(s);
        b.setEnabled(enabled);
        QCOMPARE(b.shownCell(), cell);
    }

    void disabledCaptionIsGreyAndEnabledBlack() {
        xpcmdbutton b;
        b.setState(1);
        b.setEnabled(false);
        // The grey (161,161,146) must be in both the current and the Disabled colour group.
        // Re-enabling restores black and the default-look cell 4 that State 1 chose.
        QCOMPARE(b.label()->palette().color(QPalette::WindowText), QColor(161, 161, 146));
        QCOMPARE(b.label()->palette().color(QPalette::Disabled, QPalette::WindowText), QColor(161, 161, 146));
        b.setEnabled(true);
        QCOMPARE(b.label()->palette().color(QPalette::WindowText), QColor(Qt::black));
        QCOMPARE(b.shownCell(), 4);
    }

    void ninePiecesAtTheDesignSize() {
        // 1695 x 885 twips: 113 x 59 pixels.
        const auto pieces = xpcmdbutton::ninePieces(113, 59);
        // Corners are fixed at 3 x 3, so at 113 x 59 the top and bottom edges stretch to 113 - 6 =
        // 107 and the side edges to 59 - 6 = 53. The expected order is the four corners clockwise
        // from top-left, then the top, right, left and bottom edges, then the centre.
        const QList<QRect> destinations{QRect(0, 0, 3, 3),  QRect(110, 0, 3, 3),  QRect(110, 56, 3, 3),
                                        QRect(0, 56, 3, 3), QRect(3, 0, 107, 3),  QRect(110, 3, 3, 53),
                                        QRect(0, 3, 3, 53), QRect(3, 56, 107, 3), QRect(3, 3, 107, 53)};
        QList<QRect> got;
        QRegion covered;
        for (const auto& [source, destination] : pieces) {
            got << destination;
            covered += destination;
            // Every source rectangle must lie within one 18 x 21 sprite cell.
            QVERIFY(QRect(0, 0, 18, 21).contains(source));
        }
        QCOMPARE(got, destinations);
        // The nine pieces tile the whole button without overlapping.
        QCOMPARE(covered, QRegion(0, 0, 113, 59));
        // The region alone would hide overlaps. The areas add up to 36 + 642 + 318 + 5671 = 6667,
        // exactly 113 * 59, so no pixel is covered twice.
        int area = 0;
        for (const QRect& r : got)
            area += r.width() * r.height();
        QCOMPARE(area, 113 * 59);
    }

    void drawnCellsAtFixedPixels_data() {
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<QColor>("colour");
        // Each row reads one pixel of surface(), the composed image at 113 x 59. x 112 and y 1 or
        // 57 fall in the 3-pixel border and edge pieces, and (56, 29) falls in the stretched
        // centre.
        QTest::newRow("normal right border") << 0 << true << QPoint(112, 30) << QColor(0, 60, 116);
        QTest::newRow("normal top face white") << 0 << true << QPoint(56, 1) << QColor(255, 255, 255);
        QTest::newRow("normal bottom face") << 0 << true << QPoint(50, 57) << QColor(214, 208, 197);
        QTest::newRow("disabled border") << 0 << false << QPoint(112, 30) << QColor(201, 199, 186);
        QTest::newRow("disabled flat face") << 0 << false << QPoint(56, 29) << QColor(245, 244, 234);
        QTest::newRow("disabled white corner") << 0 << false << QPoint(0, 0) << QColor(255, 255, 255);
        QTest::newRow("default look inner frame") << 1 << true << QPoint(56, 1) << QColor(206, 231, 255);
        QTest::newRow("default look bottom frame") << 1 << true << QPoint(56, 57) << QColor(105, 130, 238);
    }
    void drawnCellsAtFixedPixels() {
        QFETCH(int, state);
        QFETCH(bool, enabled);
        QFETCH(QPoint, at);
        QFETCH(QColor, colour);
        xpcmdbutton b;
        b.resize(113, 59);
        b.setState(state);
        b.setEnabled(enabled);
        QCOMPARE(b.surface().size(), QSize(113, 59));
        QCOMPARE(b.surface().pixelColor(at), colour);
    }

    void mouseLooks() {
        xpcmdbutton b;
        b.resize(113, 59);
        b.setState(1);
        QSignalSpy moves(&b, &xpcmdbutton::MouseMove);
        // A move with no button held, over a button in its default look, shows Hover and starts
        // polling; later moves are judged by which buttons they hold.
        mouse(b, QEvent::MouseMove, {10, 10}, Qt::NoButton, Qt::NoButton);
        QCOMPARE(b.shownCell(), int(xpcmdbutton::Hover));
        QVERIFY(b.polling());
        // Only the left button held on its own gives Pressed. The right button alone, or left and
        // right together, fall back to Hover.
        mouse(b, QEvent::MouseMove, {10, 10}, Qt::NoButton, Qt::LeftButton);
        QCOMPARE(b.shownCell(), int(xpcmdbutton::Pressed)); // the left button alone
        mouse(b, QEvent::MouseMove, {10, 10}, Qt::NoButton, Qt::RightButton);
        QCOMPARE(b.shownCell(), int(xpcmdbutton::Hover));
        mouse(b, QEvent::MouseMove, {10, 10}, Qt::NoButton, Qt::LeftButton | Qt::RightButton);
        QCOMPARE(b.shownCell(), int(xpcmdbutton::Hover));
        // The right and bottom edges count as inside.
        mouse(b, QEvent::MouseMove, {113, 59}, Qt::NoButton, Qt::LeftButton);
        // Each of the five moves so far lay inside and raised MouseMove. The last one carries
        // button 1 as its first argument and x 113 as its third.
        QCOMPARE(moves.size(), 5);
        QCOMPARE(moves.last().value(0).toInt(), 1);
        QCOMPARE(moves.last().value(2).toFloat(), 113.0f);
        // Outside: nothing raised, the look stays.
        mouse(b, QEvent::MouseMove, {114, 20}, Qt::NoButton, Qt::NoButton);
        QCOMPARE(moves.size(), 5);
        QCOMPARE(b.shownCell(), int(xpcmdbutton::Pressed));
        // Release anywhere gives the State look back.
        mouse(b, QEvent::MouseButtonRelease, {114, 20}, Qt::LeftButton, Qt::NoButton);
        QCOMPARE(b.shownCell(), int(xpcmdbutton::DefaultLook));
    }

    void clickOnlyWhenEnabledAndReleasedOver() {
        QWidget host;
        auto* b = new xpcmdbutton(&host);
        b->setGeometry(0, 0, 113, 59);
        QSignalSpy clicks(b, &xpcmdbutton::Click);
        mouse(*b, QEvent::MouseButtonPress, {50, 30}, Qt::LeftButton, Qt::LeftButton);
        QCOMPARE(b->shownCell(), int(xpcmdbutton::Pressed));
        mouse(*b, QEvent::MouseButtonRelease, {50, 30}, Qt::LeftButton, Qt::NoButton);
        QCOMPARE(clicks.size(), 1);
        // A press dragged out and released outside is no click.
        mouse(*b, QEvent::MouseButtonPress, {50, 30}, Qt::LeftButton, Qt::LeftButton);
        // The press shows Pressed again, but the release at x 150 lies past the 113-pixel width,
        // so no Click is raised.
        mouse(*b, QEvent::MouseButtonRelease, {150, 30}, Qt::LeftButton, Qt::NoButton);
        QCOMPARE(clicks.size(), 1);
        // A click on the caption reaches the button.
        auto* caption = const_cast<QLabel*>(b->label());
        QTest::mouseClick(caption, Qt::LeftButton, {}, caption->rect().center());
        QCOMPARE(clicks.size(), 2);
        // Once the button is disabled, a full click leaves the count at 2.
        b->setEnabled(false);
        QTest::mouseClick(b, Qt::LeftButton, {}, {50, 30});
        QCOMPARE(clicks.size(), 2);
    }

    // Moving the pointer queues a move for the widget under it: the move onto the button has
    // arrived before the pointer leaves, else it would start the poll again after MouseOut.
    void mouseOutOnceWhenThePointerLeaves() {
        QWidget host;
        host.resize(300, 200);
        auto* b = new xpcmdbutton(&host);
        b->setGeometry(10, 10, 113, 59);
        host.show();
        QVERIFY(QTest::qWaitForWindowExposed(&host));
        QSignalSpy moves(b, &xpcmdbutton::MouseMove);
        QSignalSpy outs(b, &xpcmdbutton::MouseOut);
        // setPos moves the real pointer, and the resulting move is queued, so QTRY_VERIFY keeps
        // the event loop running until it reaches the button.
        QCursor::setPos(b->mapToGlobal(QPoint(20, 20)));
        QTRY_VERIFY(!moves.isEmpty());
        QCOMPARE(b->shownCell(), int(xpcmdbutton::Hover));
        QCursor::setPos(b->mapToGlobal(QPoint(113, 59))); // on the edge: still inside
        QVERIFY(b->polling());
        // Moving the pointer far outside the button ends polling. QTRY waits for that; then
        // MouseOut must have fired exactly once, and the look is back to Normal because State is
        // still 0.
        QCursor::setPos(b->mapToGlobal(QPoint(200, 150)));
        QTRY_VERIFY(!b->polling()); // so no second MouseOut
        QCOMPARE(outs.size(), 1);
        QCOMPARE(b->shownCell(), int(xpcmdbutton::Normal));
    }

    // Tab reaches the button and Space or Enter presses it; other keys and access keys
    // do nothing, and the key events are never raised.
    void keysThatPress_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("clicks");
        QTest::newRow("Space") << int(Qt::Key_Space) << int(Qt::NoModifier) << 1;
        QTest::newRow("Return") << int(Qt::Key_Return) << int(Qt::NoModifier) << 1;
        QTest::newRow("Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << 1;
        QTest::newRow("access key") << int(Qt::Key_S) << int(Qt::AltModifier) << 0;
        QTest::newRow("letter") << int(Qt::Key_S) << int(Qt::NoModifier) << 0;
        QTest::newRow("Ctrl+Space") << int(Qt::Key_Space) << int(Qt::ControlModifier) << 0;
    }
    void keysThatPress() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, clicks);
        QWidget window;
        // The line edit comes first in the tab chain, so a Tab from it should land on the button.
        QLineEdit before(&window);
        xpcmdbutton b(&window);
        b.move(0, 30);
        // The & stays in the caption as typed. The access-key row checks that Alt+S still does not
        // press the button.
        b.setCaption(QStringLiteral("&Start"));
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        before.setFocus();
        QTest::keyClick(&before, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), &b);
        QSignalSpy clicked(&b, &xpcmdbutton::Click);
        QSignalSpy keyDowns(&b, &xpcmdbutton::KeyDown);
        QSignalSpy keyPresses(&b, &xpcmdbutton::KeyPress);
        // Space, Return and keypad Enter show Pressed on the key press and raise Click only on the
        // release. Ctrl+Space, a plain letter and Alt+S leave the look at Normal.
        QTest::keyPress(&b, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(b.shownCell(), clicks ? int(xpcmdbutton::Pressed) : int(xpcmdbutton::Normal));
        QCOMPARE(clicked.size(), 0); // on the release, as with the mouse
        QTest::keyRelease(&b, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(clicked.size(), clicks);
        QCOMPARE(b.shownCell(), int(xpcmdbutton::Normal));
        QCOMPARE(keyDowns.size() + keyPresses.size(), 0);
        QCOMPARE(b.label()->text(), QStringLiteral("&Start")); // shown as typed, no access key
        // A mouse click does not take the focus away from where the keyboard is.
        before.setFocus();
        mouse(b, QEvent::MouseButtonPress, {10, 10}, Qt::LeftButton, Qt::LeftButton);
        mouse(b, QEvent::MouseButtonRelease, {10, 10}, Qt::LeftButton, Qt::NoButton);
        QCOMPARE(QApplication::focusWidget(), &before);
    }

    // A disabled button takes no Tab focus and no key press.
    void disabledButtonIsPassedBy() {
        QWidget window;
        QLineEdit first(&window);
        xpcmdbutton b(&window);
        QLineEdit last(&window);
        b.setEnabled(false);
        window.show();
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        first.setFocus();
        // Tab skips the disabled button and lands on the second edit.
        QTest::keyClick(&first, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), &last);
        QSignalSpy clicked(&b, &xpcmdbutton::Click);
        // Even a key sent straight to the disabled button raises no Click.
        QTest::keyClick(&b, Qt::Key_Space);
        QCOMPARE(clicked.size(), 0);
    }

    // On the accessibility bus the button is read by the caption it shows now and
    // pressed by its action, which a disabled button does not offer.
    void pressedAndReadThroughTheBus() {
        xpcmdbutton b;
        b.setAccessibleName(QStringLiteral("Rounds Test")); // a host's name for the design caption
        b.setCaption(QStringLiteral("Rounds Test"));
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(&b);
        QVERIFY(a);
        QCOMPARE(a->role(), QAccessible::Button);
        QVERIFY(a->state().focusable);
        QAccessibleActionInterface* actions = a->actionInterface();
        QVERIFY(actions);
        QVERIFY(actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
        QSignalSpy clicked(&b, &xpcmdbutton::Click);
        // doAction returns before Click is raised. The click arrives later through the event loop,
        // which QTRY_COMPARE keeps running until the count reaches 1.
        actions->doAction(QAccessibleActionInterface::pressAction());
        QCOMPARE(clicked.size(), 0); // the caller has its answer before the click runs its work
        QTRY_COMPARE(clicked.size(), 1);

        b.setCaption(QStringLiteral("Stop"));
        QCOMPARE(a->text(QAccessible::Name), QStringLiteral("Stop"));
        // With an empty caption the accessible name falls back to the name the host set, here
        // Rounds Test.
        b.setCaption(QString());
        QCOMPARE(a->text(QAccessible::Name), QStringLiteral("Rounds Test")); // nothing shown: the host's name

        b.setEnabled(false);
        // Once the button is disabled the press action is no longer listed. Calling it anyway,
        // even after pending events have run, adds no click.
        QVERIFY(!actions->actionNames().contains(QAccessibleActionInterface::pressAction()));
        actions->doAction(QAccessibleActionInterface::pressAction());
        QCoreApplication::processEvents();
        QCOMPARE(clicked.size(), 1);
    }

    void captionAndFontRecentreTheLabel() {
        xpcmdbutton b;
        b.resize(113, 59);
        b.show(); // resize events reach shown widgets at once
        // The label counts as centred if its centre is within one pixel of (56, 29), which is
        // QRect's integer centre of 113 x 59.
        auto centred = [&b] {
            const QRect l = b.label()->geometry();
            return qAbs(l.center().x() - 56) <= 1 && qAbs(l.center().y() - 29) <= 1;
        };
        b.setCaption(QStringLiteral("Sudden increase load"));
        QVERIFY(centred());
        const int narrow = b.label()->width();
        // A larger bold font must widen the label and keep it centred, so the label has to be
        // resized and moved on a font change as well as on a caption change.
        b.setFont(QFont(QStringLiteral("Liberation Sans"), 14, QFont::Bold));
        QVERIFY(b.label()->width() > narrow);
        QVERIFY(centred());
        b.resize(200, 40);
        // A resize also recentres the label. At 200 wide the integer centre is (0 + 199) / 2 = 99.
        QCOMPARE(b.label()->geometry().center().x(), 99);
    }

    void readsAsButtonNamedByItsCaption() {
        xpcmdbutton b;
        b.setCaption(QStringLiteral("Harmonic test"));
        // No accessible name is set here, so the name can only come from the caption.
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&b);
        QVERIFY(iface);
        QCOMPARE(iface->role(), QAccessible::Button);
        QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("Harmonic test"));
    }
};

QTEST_MAIN(TestXpCmdButton)
#include "test_xpcmdbutton.moc"
