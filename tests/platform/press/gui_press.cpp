/*
 * Tests the press helpers. isPressKey decides which key events count as a press. markPressable
 * makes a plain widget appear on the accessibility bus with a press action that runs a given
 * callback, and installPressable changes how Qt's own buttons and menu entries answer a press from
 * the bus. The bus tests set a flag right after doAction returns and check it inside the handler,
 * so a handler run inside the bus call fails its QVERIFY. QTRY_COMPARE then spins the event loop
 * until the handler has run.
 */
#include "platform/press/press.h"

#include <QAccessibleActionInterface>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

#include <memory>

using namespace platform;

class TestPress : public QObject {
    Q_OBJECT
  private slots:
    void keyRule_data();
    void keyRule();
    void busPressAnswersFirst();
    void qtControlsAnswerFirstAndClick_data();
    void qtControlsAnswerFirstAndClick();
};

// Only Space, Return and keypad Enter count, and only when the key is not repeating and has no
// modifier besides the keypad flag. Any Ctrl, Shift or Alt, or any other key, is not a press.
void TestPress::keyRule_data() {
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("repeat");
    QTest::addColumn<bool>("presses");
    QTest::newRow("Space") << int(Qt::Key_Space) << int(Qt::NoModifier) << false << true;
    QTest::newRow("Return") << int(Qt::Key_Return) << int(Qt::NoModifier) << false << true;
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << false << true;
    QTest::newRow("held Space repeating") << int(Qt::Key_Space) << int(Qt::NoModifier) << true << false;
    QTest::newRow("Ctrl+Space") << int(Qt::Key_Space) << int(Qt::ControlModifier) << false << false;
    QTest::newRow("Shift+Return") << int(Qt::Key_Return) << int(Qt::ShiftModifier) << false << false;
    QTest::newRow("Alt+Enter") << int(Qt::Key_Enter) << int(Qt::AltModifier | Qt::KeypadModifier) << false
                               << false;
    QTest::newRow("a letter") << int(Qt::Key_A) << int(Qt::NoModifier) << false << false;
}

void TestPress::keyRule() {
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, repeat);
    QFETCH(bool, presses);
    // The event is built with empty text, so the rows differ only in key, modifiers and the repeat
    // flag.
    const QKeyEvent event(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers), QString(), repeat);
    QCOMPARE(isPressKey(&event), presses);
}

// A press over the bus answers before the work starts (the work may run a dialog of its
// own); the work runs right after, once, and not on a disabled widget.
void TestPress::busPressAnswersFirst() {
    QLabel picture;
    picture.setAccessibleName(QStringLiteral("picture"));
    int presses = 0;
    bool answered = false;
    markPressable(&picture, [&] {
        QVERIFY(answered);
        ++presses;
    });
    // markPressable makes the label answer as a Button named by its accessible name and offering
    // the press action.
    QAccessibleInterface* made = QAccessible::queryAccessibleInterface(&picture);
    QCOMPARE(made->role(), QAccessible::Button);
    QCOMPARE(made->text(QAccessible::Name), QStringLiteral("picture"));
    QVERIFY(made->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
    made->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    answered = true;
    // Zero right after doAction shows that the callback did not run inside the bus call.
    QCOMPARE(presses, 0);
    QTRY_COMPARE(presses, 1);

    // A disabled widget lists no press action, and a press sent anyway does nothing even after the
    // event loop has run.
    picture.setEnabled(false);
    QVERIFY(!made->actionInterface()->actionNames().contains(QAccessibleActionInterface::pressAction()));
    made->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCoreApplication::processEvents();
    QCOMPARE(presses, 1);

    // Marked again (a link that reads by a caption of its own): the same object on the bus.
    picture.setEnabled(true);
    // Marking again with a role and a caption function replaces the callback and the name but
    // keeps the same interface object. presses reaches 11 because only the new callback adds 10 to
    // the earlier 1.
    markPressable(
        &picture, [&] { presses += 10; }, QAccessible::Link, [] { return QStringLiteral("caption"); });
    QCOMPARE(QAccessible::queryAccessibleInterface(&picture), made);
    QCOMPARE(made->text(QAccessible::Name), QStringLiteral("caption"));
    made->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QTRY_COMPARE(presses, 11);
}

// Qt's tool buttons and menu entries run their handler inside the bus call, and its check
// boxes and option buttons toggle without the click their handlers listen for.
void TestPress::qtControlsAnswerFirstAndClick_data() {
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("action");
    QTest::addColumn<int>("role");
    QTest::newRow("tool button") << "tool" << QAccessibleActionInterface::pressAction()
                                 << int(QAccessible::Button);
    QTest::newRow("check box") << "check" << QAccessibleActionInterface::toggleAction()
                               << int(QAccessible::CheckBox);
    QTest::newRow("option button") << "option" << QAccessibleActionInterface::toggleAction()
                                   << int(QAccessible::RadioButton);
    QTest::newRow("menu entry") << "menu" << QAccessibleActionInterface::pressAction()
                                << int(QAccessible::MenuItem);
}

void TestPress::qtControlsAnswerFirstAndClick() {
    QFETCH(QString, kind);
    QFETCH(QString, action);
    QFETCH(int, role);
    // Called in every row, before any of the controls' interfaces is asked for.
    installPressable();
    QWidget window;
    int clicks = 0;
    bool answered = false;
    const auto clicked = [&] {
        QVERIFY(answered);
        ++clicks;
    };
    QObject* target = nullptr;
    QAbstractButton* button = nullptr;
    // The menu has no parent, so the unique_ptr owns it; the buttons are owned and deleted by
    // window.
    std::unique_ptr<QMenu> menu;
    if (kind == QLatin1String("menu")) {
        menu = std::make_unique<QMenu>();
        QAction* entry = menu->addAction(QStringLiteral("&Search"));
        QObject::connect(entry, &QAction::triggered, clicked);
        QAccessible::queryAccessibleInterface(menu.get())->child(0); // as the bus reaches it
        target = entry;
    } else {
        if (kind == QLatin1String("tool"))
            button = new QToolButton(&window);
        else if (kind == QLatin1String("check"))
            button = new QCheckBox(&window);
        else
            button = new QRadioButton(&window);
        button->setText(QStringLiteral("&Search"));
        QObject::connect(button, &QAbstractButton::clicked, clicked);
        target = button;
    }
    QAccessibleInterface* made = QAccessible::queryAccessibleInterface(target);
    QVERIFY(made);
    QCOMPARE(int(made->role()), role);
    // The ampersand marks a mnemonic and is not part of the name read on the bus.
    QCOMPARE(made->text(QAccessible::Name), QStringLiteral("Search"));
    QVERIFY(made->actionInterface()->actionNames().contains(action));
    made->actionInterface()->doAction(action);
    answered = true;
    QCOMPARE(clicks, 0);
    QTRY_COMPARE(clicks, 1);
    // Check boxes and option buttons must end up checked as well as send clicked.
    if (button && button->isCheckable()) QVERIFY(button->isChecked());

    // Disabled: nothing to press, and a press already under way does not run.
    made->actionInterface()->doAction(action);
    // The second press is sent while the control is still enabled, and the control is disabled
    // before processEvents, so a count still at 1 shows that the queued press looks at the enabled
    // state when it runs.
    if (button)
        button->setEnabled(false);
    else
        static_cast<QAction*>(target)->setEnabled(false);
    QVERIFY(!made->actionInterface()->actionNames().contains(action));
    QCoreApplication::processEvents();
    QCOMPARE(clicks, 1);
}

QTEST_MAIN(TestPress)
#include "gui_press.moc"
