// The program's own message box: sizes and places for every button set, the
// answer of every button, Esc, and the press dragged off a button.
#include "station/controls/message_box.h"
#include "support/accessibility_walk.h"

#include "platform/controlhost/ole_colour.h"

#include <QAccessibleActionInterface>
#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTimer>
#include <QtTest>

#include <functional>

using station::MessageBox;
using station::MsgBoxLayout;
using Look = MessageBox::Look;

namespace {

using Lefts = QList<double>; // left of each visible button, twips

// Builds a mouse event that carries both the widget-local point and its global equivalent, and
// delivers it synchronously, so a test can check the button's look on the very next line.
void send(QWidget* w, QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons held) {
    QMouseEvent e(type, QPointF(at), QPointF(w->mapToGlobal(at)), button, held, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// Moves onto the point before pressing and releasing there, so the caption passes through the
// hover and pressed looks as a real pointer would drive it; (20, 14) lies inside a 75 x 23 button.
void click(QWidget* w) {
    send(w, QEvent::MouseMove, {20, 14}, Qt::NoButton, Qt::NoButton);
    send(w, QEvent::MouseButtonPress, {20, 14}, Qt::LeftButton, Qt::LeftButton);
    send(w, QEvent::MouseButtonRelease, {20, 14}, Qt::LeftButton, Qt::NoButton);
}

// Runs show_msg; act gets the box once it is shown modally.
QString runBox(int buttons, const std::function<void(MessageBox&)>& act, QString before = {}) {
    // A zero-delay timer fires only once control reaches an event loop, here the modal one run by
    // show_msg, so the box is already the active modal widget when act runs.
    QTimer::singleShot(0, [act] {
        auto* box = qobject_cast<MessageBox*>(QApplication::activeModalWidget());
        // QVERIFY returns from the lambda on failure, so act is never handed a null box.
        QVERIFY(box);
        act(*box);
        if (box->isVisible()) box->done(0); // never leave a test hanging
    });
    // Whatever show_msg leaves in before is returned, so a caller can seed a value and see whether
    // an answer replaced it.
    station::show_msg(before, QStringLiteral("text"), buttons, QStringLiteral("title"), 1);
    return before;
}

} // namespace

class TestMessageBox : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() { QApplication::setApplicationDisplayName(QStringLiteral("5172F1")); }
    void layout_data();
    void layout();
    void windowFollowsLayout();
    void emptyTitleAndIcons();
    void eachButtonAnswers_data();
    void eachButtonAnswers();
    void keyboardAndBusAnswer_data();
    void keyboardAndBusAnswer();
    void escapeAnswers_data();
    void escapeAnswers();
    void pressDraggedOffAnswersNothing();
    void answerCodes_data();
    void answerCodes();
    void titleGradient();
    void screenshot();
};

// Each row gives the text length, the button set, the expected window and message heights in
// twips, the captions shown and the left edge of each shown button.
void TestMessageBox::layout_data() {
    QTest::addColumn<int>("length");
    QTest::addColumn<int>("buttons");
    QTest::addColumn<double>("height");
    QTest::addColumn<double>("messageHeight");
    QTest::addColumn<QStringList>("words");
    QTest::addColumn<Lefts>("lefts");
    const auto words = [](const char* s) { return QString::fromLatin1(s).split(QLatin1Char(' ')); };
    // Every set is centred on the window: one 1125-twip button at 3125 ends at 4250, and its
    // middle, 3687.5, is half of the 7375 width; two buttons start at 2562.5 and three at 2000,
    // each one 1125 further right.
    QTest::newRow("OK") << 10 << 0 << 1980.0 << 795.0 << words("OK") << Lefts{3125};
    QTest::newRow("400 characters keep the field")
        << 400 << 0 << 1980.0 << 795.0 << words("OK") << Lefts{3125};
    // Past 400 characters the message field grows from 795 to 2400 twips, and the window grows by
    // the same 1605, from 1980 to 3585.
    QTest::newRow("401 characters") << 401 << 0 << 3585.0 << 2400.0 << words("OK") << Lefts{3125};
    QTest::newRow("OK Cancel") << 5 << 1 << 1980.0 << 795.0 << words("OK Cancel") << Lefts{2562.5, 3687.5};
    QTest::newRow("Yes No") << 5 << 2 << 1980.0 << 795.0 << words("Yes No") << Lefts{2562.5, 3687.5};
    QTest::newRow("Yes No Cancel") << 5 << 3 << 1980.0 << 795.0 << words("Yes No Cancel")
                                   << Lefts{2000, 3125, 4250};
    QTest::newRow("Retry Cancel") << 5 << 4 << 1980.0 << 795.0 << words("Retry Cancel")
                                  << Lefts{2562.5, 3687.5};
    QTest::newRow("Abort Retry Ignore side by side")
        << 500 << 5 << 3585.0 << 2400.0 << words("Abort Retry Ignore") << Lefts{2000, 3125, 4250};
    // Outside 0-5 the buttons stay as designed, the vertical layout still applies.
    QTest::newRow("set 6") << 5 << 6 << 1980.0 << 795.0 << words("OK Cancel Cancel")
                           << Lefts{2625, 1500, 3750};
    QTest::newRow("set -1") << 5 << -1 << 1980.0 << 795.0 << words("OK Cancel Cancel")
                            << Lefts{2625, 1500, 3750};
}

// Checks the pure layout calculation, without building any widget.
void TestMessageBox::layout() {
    QFETCH(int, length);
    QFETCH(int, buttons);
    QFETCH(double, height);
    QFETCH(double, messageHeight);
    QFETCH(QStringList, words);
    QFETCH(Lefts, lefts);
    const MsgBoxLayout l = station::msgBoxLayout(length, buttons);
    QCOMPARE(l.width, 7375.0);
    QCOMPARE(l.height, height);
    QCOMPARE(l.messageHeight, messageHeight);
    // Buttons sit below 540 twips of top space, the message and a 150-twip gap, e.g. 540 + 795 +
    // 150 = 1485 for a short text.
    QCOMPARE(l.buttonTop, 540 + messageHeight + 150);
    // Only the first words.size() slots are visible; hidden slots are not checked for caption or
    // position.
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(l.buttonVisible[i], i < words.size());
        if (i >= words.size()) continue;
        // Each caption starts with a line break before its word.
        QCOMPARE(l.captions[i], QStringLiteral("\r\n") + words[i]);
        QCOMPARE(l.buttonLeft[i], lefts[i]);
    }
}

void TestMessageBox::windowFollowsLayout() {
    // A long text in one box does not carry its tall field into the next.
    MessageBox first;
    first.fill(QString(401, QLatin1Char('x')), 3, QStringLiteral("t"), 1, false);
    // The sizes work out at 15 twips per pixel: 7375 / 15 rounds to 492, 3585 / 15 is 239, and the
    // 2400-twip field gives 160.
    QCOMPARE(first.size(), QSize(492, 239)); // 7375 x 3585 twips
    QCOMPARE(first.message->height(), 160);
    // The full text is also kept as the field's tooltip.
    QCOMPARE(first.message->toolTip(), QString(401, QLatin1Char('x')));

    MessageBox box;
    box.fill(QStringLiteral("short"), 5, QStringLiteral("t"), 1, false);
    QCOMPARE(box.size(), QSize(492, 132)); // 7375 x 1980 twips
    // The short field is back to 795 twips (53 pixels) and starts 540 twips (36 pixels) from the
    // top, so nothing from the first box carried over.
    QCOMPARE(box.message->geometry(), QRect(40, 36, 445, 53));
    QCOMPARE(box.message->toPlainText(), QStringLiteral("short"));
    // Abort, Retry, Ignore touch each other and sit in the middle.
    QCOMPARE(box.Picture[0]->geometry(), QRect(133, 99, 75, 23));
    QCOMPARE(box.Picture[1]->geometry().left(), box.Picture[0]->geometry().right() + 1);
    QCOMPARE(box.Picture[2]->geometry().left(), box.Picture[1]->geometry().right() + 1);
    // Captions carry a leading line break, so trimmed() strips it before comparing, while the
    // accessible name is the bare word.
    QCOMPARE(box.Label[2]->text().trimmed(), QStringLiteral("Ignore"));
    QCOMPARE(box.Picture[2]->accessibleName(), QStringLiteral("Ignore"));
    QCOMPARE(box.TitleBar->width(), 487); // window width - 70 twips

    // The last argument of fill turns on right-to-left: the box and its text follow it, while
    // label4 keeps left-to-right.
    box.fill(QStringLiteral("short"), 0, QStringLiteral("t"), 1, true);
    QVERIFY(box.Picture[0]->isVisibleTo(&box));
    QVERIFY(!box.Picture[1]->isVisibleTo(&box));
    QVERIFY(!box.Picture[2]->isVisibleTo(&box));
    QCOMPARE(box.Picture[0]->x(), 208); // 3125 twips
    QCOMPARE(box.message->layoutDirection(), Qt::RightToLeft);
    QCOMPARE(box.layoutDirection(), Qt::RightToLeft);
    QCOMPARE(box.label4->layoutDirection(), Qt::LeftToRight);
    // Refilling with false restores left-to-right on the text, so the direction is set again on
    // each fill.
    box.fill(QStringLiteral("short"), 0, QStringLiteral("t"), 1, false);
    QCOMPARE(box.message->layoutDirection(), Qt::LeftToRight);
}

void TestMessageBox::emptyTitleAndIcons() {
    MessageBox box;
    // An empty title falls back to the application display name set in initTestCase, on both
    // label4 and Label5.
    box.fill(QStringLiteral("m"), 0, QString(), 2, false);
    QCOMPARE(box.label4->text(), QStringLiteral("5172F1"));
    QCOMPARE(box.Label5->text(), QStringLiteral("5172F1"));
    QCOMPARE(box.micon->pixmap().size(), QSize(32, 32));

    // The four icons differ; a value outside 0-3 leaves the image empty.
    QList<QImage> seen;
    for (int icon = 0; icon < 4; ++icon) {
        box.fill(QStringLiteral("m"), 0, QStringLiteral("t"), icon, false);
        const QImage img = box.micon->pixmap().toImage();
        // Comparing each image with every earlier one proves that the four are pairwise different.
        QVERIFY(!seen.contains(img));
        seen << img;
    }
    box.fill(QStringLiteral("m"), 0, QStringLiteral("t"), 4, false);
    QVERIFY(box.micon->pixmap().isNull());
}

// button is the index of the clicked caption within its set; code is the answer that runBox
// returns.
void TestMessageBox::eachButtonAnswers_data() {
    QTest::addColumn<int>("buttons");
    QTest::addColumn<int>("button");
    QTest::addColumn<QString>("code");
    // Answer codes by button: OK 1, Cancel 2, Abort 3, Retry 4, Ignore 5, Yes 6, No 7, whatever
    // the button's place in its set.
    QTest::newRow("OK") << 0 << 0 << "1";
    QTest::newRow("OK of OK Cancel") << 1 << 0 << "1";
    QTest::newRow("Cancel") << 1 << 1 << "2";
    QTest::newRow("Yes") << 2 << 0 << "6";
    QTest::newRow("No") << 2 << 1 << "7";
    QTest::newRow("Cancel of Yes No Cancel") << 3 << 2 << "2";
    QTest::newRow("Retry") << 4 << 0 << "4";
    QTest::newRow("Abort") << 5 << 0 << "3";
    QTest::newRow("Retry of three") << 5 << 1 << "4";
    QTest::newRow("Ignore") << 5 << 2 << "5";
}

void TestMessageBox::eachButtonAnswers() {
    QFETCH(int, buttons);
    QFETCH(int, button);
    QFETCH(QString, code);
    bool closed = false;
    const QString result = runBox(buttons, [&](MessageBox& box) {
        click(box.Label[button]);
        // Read inside act, right after the click, so it shows that the click itself closed the
        // box, not runBox's fallback done(0).
        closed = !box.isVisible();
    });
    QVERIFY(closed);
    QCOMPARE(result, code);
}

void TestMessageBox::keyboardAndBusAnswer_data() {
    QTest::addColumn<int>("buttons");
    QTest::addColumn<int>("button");
    QTest::addColumn<QString>("how"); // a key pressed on the focused button, or "bus"
    QTest::addColumn<QString>("code");
    QTest::newRow("Space on Cancel") << 1 << 1 << "space"
                                     << "2";
    QTest::newRow("Enter on No") << 2 << 1 << "enter"
                                 << "7";
    QTest::newRow("bus presses Retry") << 5 << 1 << "bus"
                                       << "4";
}

// Tab reaches each button; Space, Enter or the bus's press action answers with it.
void TestMessageBox::keyboardAndBusAnswer() {
    QFETCH(int, buttons);
    QFETCH(int, button);
    QFETCH(QString, how);
    QFETCH(QString, code);
    QStringList faults;
    bool closed = false;
    const QString result = runBox(buttons, [&](MessageBox& box) {
        // Collected while the box is up and checked only after runBox returns, because a failing
        // check inside the lambda would end only the lambda, not the test.
        faults = testing_support::keyboardFaults(&box);
        QWidget* target = box.Picture[size_t(button)];
        if (how == QLatin1String("bus")) {
            QAccessibleInterface* a = QAccessible::queryAccessibleInterface(target);
            // The press goes through the accessibility layer, as an assistive tool would send it.
            a->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
            QTRY_VERIFY(!box.isVisible()); // the press answers the bus first, then the box answers
        } else {
            target->setFocus(Qt::TabFocusReason);
            // Any value of how other than "space" sends Return.
            QTest::keyClick(target, how == QLatin1String("space") ? Qt::Key_Space : Qt::Key_Return);
        }
        closed = !box.isVisible();
    });
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
    QVERIFY(closed);
    QCOMPARE(result, code);
}

// Escape answers Cancel when the set has one, and otherwise the last button of the set: No for Yes
// No, Ignore for Abort Retry Ignore, OK when it is alone.
void TestMessageBox::escapeAnswers_data() {
    QTest::addColumn<int>("buttons");
    QTest::addColumn<QString>("code");
    QTest::newRow("OK only") << 0 << "1";
    QTest::newRow("OK Cancel") << 1 << "2";
    QTest::newRow("Yes No: the last") << 2 << "7";
    QTest::newRow("Yes No Cancel") << 3 << "2";
    QTest::newRow("Retry Cancel") << 4 << "2";
    QTest::newRow("Abort Retry Ignore: the last") << 5 << "5";
}

void TestMessageBox::escapeAnswers() {
    QFETCH(int, buttons);
    QFETCH(QString, code);
    const QString result = runBox(buttons, [](MessageBox& box) { QTest::keyClick(&box, Qt::Key_Escape); });
    QCOMPARE(result, code);
}

void TestMessageBox::pressDraggedOffAnswersNothing() {
    bool stillOpen = false;
    // The seeded "6" must be replaced by Cancel's "2" from the final click, which proves that the
    // dragged-off press gave no answer of its own.
    const QString result = runBox(
        1,
        [&](MessageBox& box) {
            // In set 1 the first caption is OK.
            QLabel* cap = box.Label[0];
            send(cap, QEvent::MouseMove, {20, 14}, Qt::NoButton, Qt::NoButton);
            QCOMPARE(box.look(0), Look::Hover);
            send(cap, QEvent::MouseButtonPress, {20, 14}, Qt::LeftButton, Qt::LeftButton);
            QCOMPARE(box.look(0), Look::Pressed);
            send(cap, QEvent::MouseMove, {120, 14}, Qt::NoButton, Qt::LeftButton); // off the button
            QCOMPARE(box.look(0), Look::Hover);
            // (75, 23) still counts as being on a 75 x 23 button, so the hit test includes the far
            // edge, while x 76 below is off it.
            send(cap, QEvent::MouseMove, {75, 23}, Qt::NoButton, Qt::LeftButton); // its far corner
            QCOMPARE(box.look(0), Look::Pressed);
            send(cap, QEvent::MouseMove, {76, 5}, Qt::NoButton, Qt::LeftButton);
            // Releasing off the button leaves the box open with no answer, and the look falls back
            // to hover, not to normal.
            send(cap, QEvent::MouseButtonRelease, {76, 5}, Qt::LeftButton, Qt::NoButton);
            stillOpen = box.isVisible();
            QCOMPARE(box.look(0), Look::Hover);
            QVERIFY(box.answer().isEmpty());
            // Moving over the window's surface or the text restores the normal look.
            send(&box, QEvent::MouseMove, {5, 120}, Qt::NoButton, Qt::NoButton);
            QCOMPARE(box.look(0), Look::Normal);
            send(box.message->viewport(), QEvent::MouseMove, {5, 5}, Qt::NoButton, Qt::NoButton);
            QCOMPARE(box.look(0), Look::Normal);
            // Clicks Cancel, so runBox returns "2".
            click(box.Label[1]);
        },
        QStringLiteral("6"));
    QVERIFY(stillOpen);
    QCOMPARE(result, QStringLiteral("2"));
}

void TestMessageBox::answerCodes_data() {
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("code");
    QTest::newRow("OK") << "\r\nOK"
                        << "1";
    QTest::newRow("Cancel") << "\r\nCancel"
                            << "2";
    QTest::newRow("Abort") << "\r\nAbort"
                           << "3";
    QTest::newRow("Retry") << "\r\nRetry"
                           << "4";
    QTest::newRow("Ignore") << "\r\nIgnore"
                            << "5";
    QTest::newRow("Yes") << "\r\nYes"
                         << "6";
    QTest::newRow("No") << "\r\nNo"
                        << "7";
    // Matching is case-sensitive and needs no leading line break; a caption that names no answer
    // gives an empty code.
    QTest::newRow("case matters") << "ok"
                                  << "";
    // "OK No" gives No's 7 and "Retry OK" gives Retry's 4, so the word that comes later in the
    // code order wins, whatever its place in the caption.
    QTest::newRow("a later word wins") << "OK No"
                                       << "7";
    QTest::newRow("the order of the test, not of the text") << "Retry OK"
                                                            << "4";
}

void TestMessageBox::answerCodes() {
    QFETCH(QString, caption);
    QFETCH(QString, code);
    QCOMPARE(station::msgAnswerCode(caption), code);
}

void TestMessageBox::titleGradient() {
    using platform::SystemColour;
    // The colours are set before the box is built, because its title strip is drawn when the box
    // loads.
    platform::setSystemColourValue(SystemColour::ActiveCaption, platform::rgbLong(0, 84, 227));
    platform::setSystemColourValue(SystemColour::GradientActiveCaption, platform::rgbLong(61, 149, 255));
    MessageBox box;
    const QImage strip = box.titleImage();
    // 7450 / 15 rounds to 497 and 335 / 15 to 22.
    QCOMPARE(strip.size(), QSize(497, 22)); // drawn at load for 7450 x 335 twips
    // From the active caption colour at the left towards its gradient end at the right.
    const QColor left = strip.pixelColor(0, 5);
    const QColor right = strip.pixelColor(strip.width() - 1, 5);
    // A tolerance of one allows for rounding in the interpolation.
    QVERIFY(qAbs(left.blue() - 227) <= 1 && left.red() == 0);
    QVERIFY(qAbs(right.red() - 61) <= 1 && qAbs(right.green() - 149) <= 1);
    // Halfway along, green has risen above the left colour's 84 towards 149, so the strip blends
    // between its two ends.
    QVERIFY(strip.pixelColor(250, 0).green() > left.green());
}

void TestMessageBox::screenshot() {
    const QString out = qEnvironmentVariable("STATION_SCREENSHOTS");
    // Pictures are written only when STATION_SCREENSHOTS names a folder; otherwise the test is
    // skipped and a normal run leaves no files.
    if (out.isEmpty()) QSKIP("STATION_SCREENSHOTS not set");
    MessageBox hex;
    // A short text with runs of spaces, shown right-to-left.
    hex.fill(QStringLiteral("AA 1 A B5         4"), 0, QStringLiteral("communication:receive data"), 1, true);
    hex.show();
    QVERIFY(QTest::qWaitForWindowExposed(&hex));
    hex.grab().save(out + "/msg_hex.png");
    MessageBox three;
    // Repeating "word " and cutting at 450 gives 450 characters of wrapping words, past the 400
    // that make the field tall.
    three.fill(QString(450, QLatin1Char('w')).replace(QLatin1Char('w'), QStringLiteral("word ")).left(450), 5,
               QString(), 2, false);
    three.show();
    QVERIFY(QTest::qWaitForWindowExposed(&three));
    // Hovering the second caption and pressing the third captures both looks in one picture.
    send(three.Label[1], QEvent::MouseMove, {20, 14}, Qt::NoButton, Qt::NoButton);
    send(three.Label[2], QEvent::MouseButtonPress, {20, 14}, Qt::LeftButton, Qt::LeftButton);
    three.grab().save(out + "/msg_three.png");
}

QTEST_MAIN(TestMessageBox)
#include "gui_message_box.moc"
