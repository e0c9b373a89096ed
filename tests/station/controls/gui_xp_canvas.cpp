// The skinned window frame: its strips and skin, caption and stored form, and
// what it does to its form: moving, maximising and the resize table.
#include "station/controls/frame3d.h"
#include "station/controls/xp_canvas.h"
#include "station/controls/xp_skin.h"

#include "platform/controlhost/property_model.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QtTest>

using station::xp_canvas;

namespace {

void send(QWidget* w, QEvent::Type type, QPoint global, Qt::MouseButton button, Qt::MouseButtons held) {
    const QPointF local = w->mapFromGlobal(QPointF(global));
    QMouseEvent e(type, local, QPointF(global), button, held, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// Presses at from, moves first to the midpoint and then to `to` with the button held, and releases
// at `to`. Handlers that act on moves or on release both see the whole gesture, and the button is
// reported as held on each move.
void drag(QWidget* part, QPoint from, QPoint to, Qt::MouseButton button = Qt::LeftButton) {
    send(part, QEvent::MouseButtonPress, from, button, button);
    send(part, QEvent::MouseMove, from + (to - from) / 2, Qt::NoButton, button);
    send(part, QEvent::MouseMove, to, Qt::NoButton, button);
    send(part, QEvent::MouseButtonRelease, to, button, Qt::NoButton);
}

// Sends the four events of a real double click at local point (40, 5), inside the 29-pixel title
// strip and the caption label alike. The press and release come before the double-click event, so
// a handler that also reacts to single presses still sees them first.
void doubleClick(QWidget* part) {
    const QPoint at = part->mapToGlobal(QPoint(40, 5));
    send(part, QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    send(part, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    send(part, QEvent::MouseButtonDblClick, at, Qt::LeftButton, Qt::LeftButton);
    send(part, QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
}

// A form holding the main window's frame: 3375 x 9735 twips.
struct Form {
    QWidget form;
    xp_canvas* canvas;
    QRect start; // the form's outer place and size
    // Puts the form at (100, 100) and the canvas at its top-left corner, then waits for exposure
    // before reading frameGeometry. The window system may move the form or add its own frame on
    // showing, so start is the geometry it actually gave, and every later comparison measures
    // change against that.
    Form() {
        form.setGeometry(100, 100, 600, 500);
        canvas = new xp_canvas(&form);
        canvas->setGeometry(0, 0, 225, 649);
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        start = form.frameGeometry();
    }
};

} // namespace

// Each slot builds its own Form, so no test sees another's window state, flags or stored
// properties.
class TestXpCanvas : public QObject {
    Q_OBJECT
  private slots:
    void strips();
    void captionReachesTheForm();
    void newInstanceAndStoredForm();
    void resizeTable_data();
    void resizeTable();
    void refusedSizeLeavesTheForm();
    void fixedSingle();
    void titleMovesOnlyANormalForm();
    void makeTransPaintsTheTitleCorners();
    void alwaysOnTop();
    void screenshot();
};

// The strips tile the 225 x 649 canvas: top 29 high, bottom 5 high at 649 - 5 = 644, and the sides
// 5 wide between them, 649 - 29 - 5 = 615 high, the right one at 225 - 5 = 220.
void TestXpCanvas::strips() {
    Form f;
    xp_canvas& c = *f.canvas;
    QCOMPARE(c.pictop->geometry(), QRect(0, 0, 225, 29));
    QCOMPARE(c.picbottom->geometry(), QRect(0, 644, 225, 5));
    QCOMPARE(c.picleft->geometry(), QRect(0, 29, 5, 615));
    QCOMPARE(c.picright->geometry(), QRect(220, 29, 5, 615));
    // Grips and caption keep their design places inside the strips.
    QCOMPARE(c.imgresize[xp_canvas::TopRightGrip]->geometry(), QRect(400, 0, 9, 9));
    QCOMPARE(c.lblcaption->geometry(), QRect(26, 8, 131, 18));
    QCOMPARE(c.lblshadow->geometry(), QRect(32, 8, 131, 18));

    // The side strips show the active skin, stretched: outer columns darker.
    const QImage shot = c.grab().toImage();
    // Column 0 against column 4 on the left, and 224 against 220 on the right, compare an outer
    // column of each side strip with an inner one.
    QCOMPARE(shot.pixelColor(0, 300), QColor(0, 25, 207));
    QCOMPARE(shot.pixelColor(4, 300), QColor(22, 106, 238));
    QCOMPARE(shot.pixelColor(224, 300), QColor(0, 19, 140));
    QCOMPARE(shot.pixelColor(220, 300), QColor(0, 72, 241));
    QCOMPARE(shot.pixelColor(100, 300), QColor(236, 233, 216)); // the client area
    QCOMPARE(shot.pixelColor(200, 20), QColor(0, 0, 192));      // the title strip's own colour
    QCOMPARE(shot.pixelColor(100, 646), QColor(0, 0, 192));

    // Every re-layout ends with one Resize.
    QSignalSpy resized(&c, &xp_canvas::Resize);
    // A new size of 300 x 400 moves the right strip to 300 - 5 = 295 and makes it 400 - 29 - 5 =
    // 366 high, and emits exactly one Resize.
    c.resize(300, 400);
    QCOMPARE(resized.size(), 1);
    QCOMPARE(c.picright->geometry(), QRect(295, 29, 5, 366));
    c.setFixed_Single(true);
    QCOMPARE(resized.size(), 2);
    // SetFocus re-lays the frame too, adding the third Resize, and leaves the active look on with
    // neither timer running.
    c.SetFocus();
    QCOMPARE(resized.size(), 3);
    QVERIFY(c.activeLook());
    QVERIFY(!c.Timer1->isActive() && !c.Timer2->isActive());
}

// Setting the caption updates both labels, the form's title, one Resize and the changed list.
// clearChanged beforehand means that only this set's change is seen.
void TestXpCanvas::captionReachesTheForm() {
    Form f;
    xp_canvas& c = *f.canvas;
    c.clearChanged();
    QSignalSpy resized(&c, &xp_canvas::Resize);
    c.setCaption(QStringLiteral("parameter"));
    QCOMPARE(c.Caption(), QStringLiteral("parameter"));
    QCOMPARE(c.lblcaption->text(), QStringLiteral("parameter"));
    QCOMPARE(c.lblshadow->text(), QStringLiteral("parameter"));
    QCOMPARE(f.form.windowTitle(), QStringLiteral("parameter"));
    QCOMPARE(resized.size(), 1);
    QVERIFY(c.changedProperties().contains(QStringLiteral("Caption")));
    c.clearChanged();
    c.setFixed_Single(true); // stored, but never marked changed
    QVERIFY(c.changedProperties().isEmpty());
}

// The display name is set before InitProperties, because a new instance takes its caption from it.
void TestXpCanvas::newInstanceAndStoredForm() {
    QWidget form;
    auto* c = new xp_canvas(&form);
    platform::ControlSite::attach(c)->setDisplayName(QStringLiteral("xp_canvas1"));
    c->InitProperties();
    QCOMPARE(c->Caption(), QStringLiteral("xp_canvas1"));
    QCOMPARE(form.windowTitle(), QStringLiteral("xp_canvas1"));
    QCOMPARE(c->icon(), station::xpDefaultIcon());
    // Both images are converted to ARGB32, so the comparison is about pixels and not about how
    // each image is stored.
    QCOMPARE(c->imgicon->pixmap().toImage().convertToFormat(QImage::Format_ARGB32),
             station::xpDefaultIcon().convertToFormat(QImage::Format_ARGB32));
    QVERIFY(!c->Fixed_Single());

    // Defaults are not stored.
    platform::PropertyBag bag;
    c->WriteProperties(bag);
    QVERIFY(bag.isEmpty());

    // A plain red 16 x 16 icon cannot equal the default icon, so writing it gives a stored Icon
    // entry.
    QImage icon(16, 16, QImage::Format_ARGB32);
    icon.fill(Qt::red);
    c->setCaption(QStringLiteral("parameter"));
    c->setIcon(icon);
    c->setFixed_Single(true);
    c->WriteProperties(bag);
    QStringList keys;
    for (const auto& e : bag.entries())
        keys << e.key;
    QCOMPARE(keys, (QStringList{"Caption", "Icon", "Fixed_Single"}));

    // Read back through the property procedures, keys in any case.
    platform::PropertyBag lower;
    for (const auto& e : bag.entries())
        lower.set(e.key.toLower(), e.value);
    QWidget other;
    auto* d = new xp_canvas(&other);
    platform::ControlSite::attach(d)->setDisplayName(QStringLiteral("xp_canvas2"));
    d->ReadProperties(lower);
    QCOMPARE(d->Caption(), QStringLiteral("parameter"));
    QCOMPARE(other.windowTitle(), QStringLiteral("parameter"));
    QCOMPARE(d->icon(), icon);
    QVERIFY(d->Fixed_Single());

    // An empty bag gives the defaults, with this instance's name.
    auto* e = new xp_canvas(&other);
    platform::ControlSite::attach(e)->setDisplayName(QStringLiteral("xp_canvas3"));
    e->ReadProperties(platform::PropertyBag());
    QCOMPARE(e->Caption(), QStringLiteral("xp_canvas3"));
    QVERIFY(!e->Fixed_Single());
}

// The edge number is the index resize_parent uses. Rows 0, 1 and 3 are strips and the rest are
// grips in imgresize. For the left edge, a drag 30 to the right moves the form right 30 and
// narrows it by 30, so its right side stays put.
void TestXpCanvas::resizeTable_data() {
    QTest::addColumn<int>("edge");
    // Change of the form's left, top, width and height when pressed and released 30 right, 20 down.
    QTest::addColumn<QList<int>>("change");
    QTest::newRow("0 left edge") << 0 << QList<int>{30, 0, -30, 0};
    QTest::newRow("1 right edge") << 1 << QList<int>{0, 0, 30, 0};
    QTest::newRow("2 top grip") << 2 << QList<int>{0, 20, 0, -20};
    QTest::newRow("3 bottom edge") << 3 << QList<int>{0, 0, 0, 20};
    QTest::newRow("4 bottom-right grip") << 4 << QList<int>{0, 0, 30, 20};
    QTest::newRow("5 bottom-left grip") << 5 << QList<int>{30, 0, -30, 20};
    QTest::newRow("6 top-right grip") << 6 << QList<int>{0, 20, 30, -20};
    QTest::newRow("7 top-left grip") << 7 << QList<int>{30, 20, -30, -20};
}

// Only a press and a release are sent, with no moves in between. The form therefore changes on
// release alone, by the offset between press_point and release_point, and with the right button.
void TestXpCanvas::resizeTable() {
    QFETCH(int, edge);
    QFETCH(QList<int>, change);
    Form f;
    xp_canvas& c = *f.canvas;
    // The grips keep their design places, so widen the frame to reach the right-hand ones.
    c.resize(420, 649);
    QWidget* part = edge == 0   ? c.picleft
                    : edge == 1 ? c.picright
                    : edge == 3 ? c.picbottom
                                : c.imgresize[edge];
    QVERIFY(part);
    // Point (2, 2) lies inside every strip's 5-pixel thickness and inside each 9 x 9 grip.
    const QPoint from = part->mapToGlobal(QPoint(2, 2));
    send(part, QEvent::MouseButtonPress, from, Qt::RightButton, Qt::RightButton);
    QCOMPARE(f.form.frameGeometry(), f.start); // nothing while the button is down
    send(part, QEvent::MouseButtonRelease, from + QPoint(30, 20), Qt::RightButton, Qt::NoButton);
    QCOMPARE(c.press_point, from);
    QCOMPARE(c.release_point, from + QPoint(30, 20));
    const QRect s = f.start;
    QCOMPARE(f.form.frameGeometry(),
             QRect(s.x() + change[0], s.y() + change[1], s.width() + change[2], s.height() + change[3]));
}

// Calls resize_parent directly with chosen points. Left edge with release x = start width + 1
// gives width - (width + 1) = -1, which the form refuses. Edge 9 is in no table row, so even a 30,
// 30 offset changes nothing.
void TestXpCanvas::refusedSizeLeavesTheForm() {
    Form f;
    xp_canvas& c = *f.canvas;
    c.press_point = QPoint(0, 0);
    c.release_point = QPoint(f.start.width() + 1, 0); // a negative width
    c.resize_parent(xp_canvas::LeftEdge);
    QCOMPARE(f.form.frameGeometry(), f.start);
    c.release_point = QPoint(30, 30);
    c.resize_parent(9); // no such edge
    QCOMPARE(f.form.frameGeometry(), f.start);
}

// A fixed single form ignores a drag on the side strip and a double-click on the title, but a
// title drag of 40, 25 still moves it by exactly 40, 25.
void TestXpCanvas::fixedSingle() {
    Form f;
    xp_canvas& c = *f.canvas;
    c.setFixed_Single(true);
    const QPoint from = c.picleft->mapToGlobal(QPoint(2, 100));
    drag(c.picleft, from, from + QPoint(30, 0));
    QCOMPARE(f.form.frameGeometry(), f.start);
    doubleClick(c.pictop);
    QCOMPARE(f.form.windowState(), Qt::WindowNoState);
    // The title strip still moves the form.
    const QPoint at = c.pictop->mapToGlobal(QPoint(180, 10));
    drag(c.pictop, at, at + QPoint(40, 25));
    QCOMPARE(f.form.frameGeometry(), f.start.translated(40, 25));
}

// A drag on a maximised form leaves it where it is. A double-click toggles between maximised and
// normal, and from minimised it restores to normal rather than maximising.
void TestXpCanvas::titleMovesOnlyANormalForm() {
    Form f;
    xp_canvas& c = *f.canvas;
    // The caption is a handle too, with any button.
    const QPoint at = c.lblcaption->mapToGlobal(QPoint(5, 5));
    drag(c.lblcaption, at, at + QPoint(-20, 10), Qt::RightButton);
    QCOMPARE(f.form.frameGeometry(), f.start.translated(-20, 10));

    doubleClick(c.pictop);
    QVERIFY(f.form.windowState() & Qt::WindowMaximized);
    const QRect maximised = f.form.frameGeometry();
    const QPoint at2 = c.pictop->mapToGlobal(QPoint(180, 10));
    drag(c.pictop, at2, at2 + QPoint(40, 25));
    QCOMPARE(f.form.frameGeometry(), maximised);
    doubleClick(c.lblcaption);
    QCOMPARE(f.form.windowState(), Qt::WindowNoState);

    f.form.showMinimized();
    doubleClick(c.pictop);
    QCOMPARE(f.form.windowState(), Qt::WindowNoState);
}

// The FormCanvas starts in twips, and make_trans switches it to pixels before painting. Magenta
// marks the rounded-off title corners. Columns 0 to 4 and 220 to 224 are painted, while 5 to 219
// keep alpha 0.
void TestXpCanvas::makeTransPaintsTheTitleCorners() {
    Form f;
    station::FormCanvas canvas(f.form, station::FormCanvas::Scale::Twips);
    f.canvas->make_trans(canvas);
    QCOMPARE(canvas.scale(), station::FormCanvas::Scale::Pixels);
    const QImage& img = canvas.image();
    const QColor magenta(255, 0, 255);
    QCOMPARE(img.pixelColor(0, 0), magenta);   // outside the rounding, left
    QCOMPARE(img.pixelColor(224, 0), magenta); // and right, at the strip's width
    QVERIFY(img.pixelColor(3, 20) != magenta);
    QCOMPARE(qAlpha(img.pixel(5, 20)), 0); // only the 5 columns at each end
    QCOMPARE(qAlpha(img.pixel(219, 20)), 0);
    QVERIFY(qAlpha(img.pixel(220, 20)) != 0);

    // Nothing on a maximised form, after clearing.
    f.form.showMaximized();
    f.canvas->make_trans(canvas);
    QCOMPARE(qAlpha(canvas.image().pixel(3, 20)), 0);
}

// The flag comes back through the bool argument. Changing window flags hides a Qt widget, so the
// test also checks that the form is shown again at its old geometry.
void TestXpCanvas::alwaysOnTop() {
    Form f;
    bool onTop = false;
    f.canvas->AlwaysOnTop(f.form, onTop);
    QVERIFY(onTop);
    QVERIFY(f.form.windowFlags() & Qt::WindowStaysOnTopHint);
    QCOMPARE(f.form.frameGeometry(), f.start);
    QVERIFY(f.form.isVisible());
    onTop = true;
    // The canvas is a child widget, not a window, so the call reports false.
    f.canvas->AlwaysOnTop(*f.canvas, onTop); // not a window
    QVERIFY(!onTop);
}

// Runs only when STATION_SCREENSHOTS names a directory, then saves a grab of a captioned canvas
// there as xp_canvas.png.
void TestXpCanvas::screenshot() {
    const QString out = qEnvironmentVariable("STATION_SCREENSHOTS");
    if (out.isEmpty()) QSKIP("STATION_SCREENSHOTS not set");
    Form f;
    f.canvas->setCaption(QStringLiteral("parameter"));
    f.canvas->setIcon(station::xpDefaultIcon());
    auto* label = new QLabel(QStringLiteral("Control test"), f.canvas);
    label->setGeometry(16, 40, 180, 20);
    label->show();
    f.canvas->grab().save(out + "/xp_canvas.png");
}

// QTEST_MAIN makes the QApplication that the widgets need and runs every private slot in
// declaration order.
QTEST_MAIN(TestXpCanvas)
#include "gui_xp_canvas.moc"
