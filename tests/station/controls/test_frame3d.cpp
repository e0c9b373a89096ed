// Bevel rings round a control: colours per style, the rings' distances, the
// caller's width variable, corners and end points, twips forms and border styles.
#include "station/controls/frame3d.h"

#include <QFrame>
#include <QWidget>
#include <QtTest>

using station::draw_frame3d;
using station::FormCanvas;

namespace {

// A control with a border style property, as the framework's controls have.
class BorderedBox : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int BorderStyle READ borderStyle WRITE setBorderStyle)
  public:
    using QWidget::QWidget;
    int borderStyle() const { return style_; }
    void setBorderStyle(int s) { style_ = s; }

  private:
    int style_ = 1;
};

// A 200 x 150 form in pixels with a 60 x 30 control at (50, 40).
struct Fixture {
    QWidget form;
    QWidget* control;
    FormCanvas canvas{form, FormCanvas::Scale::Pixels};
    Fixture() : control(new QWidget(&form)) {
        form.resize(200, 150);
        control->setGeometry(50, 40, 60, 30);
    }
    QRgb at(int x, int y) const { return canvas.image().pixel(x, y); }
    bool drawn(int x, int y) const { return qAlpha(at(x, y)) != 0; }
};

QRgb grey(int v) {
    return qRgb(v, v, v);
}

constexpr int L = 50, T = 40, W = 60, H = 30;

} // namespace

class TestFrame3d : public QObject {
    Q_OBJECT
  private slots:
    void colours_data();
    void colours();
    void singleRing();
    void solidRings();
    void cornersAndEndPoints();
    void twipsForm();
    void controlInsidePanels();
    void borderStyleAndNoControl();
};

void TestFrame3d::colours_data() {
    QTest::addColumn<long>("style");
    QTest::addColumn<QList<int>>("levels"); // outer light, outer dark, inner light, inner dark
    QTest::newRow("raised") << 0L << QList<int>{240, 128, 240, 128};
    QTest::newRow("raised outside, sunken inside") << 1L << QList<int>{240, 128, 128, 240};
    QTest::newRow("sunken outside, raised inside") << 2L << QList<int>{128, 240, 240, 128};
    QTest::newRow("sunken") << 3L << QList<int>{128, 240, 128, 240};
    QTest::newRow("flat") << 4L << QList<int>{192, 192, 192, 192};
    QTest::newRow("7 draws as 3") << 7L << QList<int>{128, 240, 128, 240};
    QTest::newRow("-1 all black") << -1L << QList<int>{0, 0, 0, 0};
}

void TestFrame3d::colours() {
    QFETCH(long, style);
    QFETCH(QList<int>, levels);
    Fixture f;
    short width = 3; // outer ring 4 pixels out
    draw_frame3d(f.canvas, f.control, width, style);
    QCOMPARE(f.at(L - 4, T + 10), grey(levels[0])); // outer left
    QCOMPARE(f.at(L + 10, T - 4), grey(levels[0])); // outer top
    QCOMPARE(f.at(L + W + 4, T + 10), grey(levels[1]));
    QCOMPARE(f.at(L + 10, T + H + 4), grey(levels[1]));
    QCOMPARE(f.at(L - 1, T + 10), grey(levels[2])); // inner left
    QCOMPARE(f.at(L + 10, T - 1), grey(levels[2]));
    QCOMPARE(f.at(L + W + 1, T + 10), grey(levels[3]));
    QCOMPARE(f.at(L + 10, T + H + 1), grey(levels[3]));
}

void TestFrame3d::singleRing() {
    Fixture f;
    short width = 2;
    draw_frame3d(f.canvas, f.control, width, 1);
    QCOMPARE(width, short(3));
    QVERIFY(f.drawn(L - 3, T + 10));
    QVERIFY(!f.drawn(L - 2, T + 10)); // nothing between the rings
    QVERIFY(!f.drawn(L - 4, T + 10));
    QVERIFY(f.drawn(L + W + 3, T + 10));
    QVERIFY(!f.drawn(L + W + 2, T + 10));

    // The caller's variable grows with every call.
    draw_frame3d(f.canvas, f.control, width, 1);
    QCOMPARE(width, short(4));
    QVERIFY(f.drawn(L - 4, T + 10));
}

void TestFrame3d::solidRings() {
    Fixture f;
    short width = 2;
    draw_frame3d(f.canvas, f.control, width, 0, 1);
    QCOMPARE(width, short(0)); // the loop counter ends at 0
    for (int n = 1; n <= 3; ++n) {
        QVERIFY2(f.drawn(L - n, T + 10), qPrintable(QString::number(n)));
        QVERIFY(f.drawn(L + 10, T + H + n));
    }
    QVERIFY(!f.drawn(L - 4, T + 10));
    QCOMPARE(f.at(L - 2, T + 10), grey(240));
    QCOMPARE(f.at(L - 1, T + 10), grey(240)); // the inner ring, drawn last

    // A variable that starts below 0 draws no outer ring and keeps its raised value.
    Fixture g;
    short negative = -3;
    draw_frame3d(g.canvas, g.control, negative, 0, 1);
    QCOMPARE(negative, short(-2));
    QVERIFY(g.drawn(L - 1, T + 10));
    QVERIFY(!g.drawn(L + 1, T + 10));
}

void TestFrame3d::cornersAndEndPoints() {
    Fixture f;
    short width = 4; // d = 5
    draw_frame3d(f.canvas, f.control, width, 0);
    const int d = 5;
    QCOMPARE(f.at(L - d, T - d), grey(240));         // top-left: left and top
    QCOMPARE(f.at(L + W + d, T - d), grey(128));     // top-right: the right line
    QCOMPARE(f.at(L - d, T + H + d), grey(128));     // bottom-left: the bottom line
    QCOMPARE(f.at(L + W + d, T + H + d), grey(128)); // bottom-right: closed by the bottom line
    QVERIFY(!f.drawn(L + W + d + 1, T + H + d));     // end points are not drawn
    QVERIFY(!f.drawn(L - d, T + H + d + 1));
    QVERIFY(!f.drawn(L + W + d + 1, T - d));
    QCOMPARE(f.at(L + W + 1, T + H + 1), grey(128)); // the inner ring's corner
    QVERIFY(!f.drawn(L + W + 2, T + H + 1));
}

void TestFrame3d::twipsForm() {
    // On a twips form the distance is in twips: 30 twips are 2 pixels.
    QWidget form;
    form.resize(200, 150);
    auto* control = new QWidget(&form);
    control->setGeometry(L, T, W, H);
    FormCanvas canvas(form, FormCanvas::Scale::Twips);
    short width = 29;
    draw_frame3d(canvas, control, width, 3);
    QCOMPARE(width, short(30));
    QCOMPARE(canvas.image().pixel(L - 2, T + 10), grey(128));
    QCOMPARE(canvas.image().pixel(L + W + 2, T + 10), grey(240));
    QCOMPARE(qAlpha(canvas.image().pixel(L - 3, T + 10)), 0);

    // Kept across a resize of the form and cleared on request.
    form.resize(300, 200);
    QCOMPARE(canvas.image().pixel(L - 2, T + 10), grey(128));
    canvas.cls();
    QCOMPARE(qAlpha(canvas.image().pixel(L - 2, T + 10)), 0);
}

void TestFrame3d::controlInsidePanels() {
    // Two panels deep: the control's own position is relative to the inner panel,
    // the rings go round it where it shows on the form.
    QWidget form;
    form.resize(200, 150);
    auto* outer = new QWidget(&form);
    outer->setGeometry(8, 48, 180, 100);
    auto* inner = new QWidget(outer);
    inner->setGeometry(10, 5, 150, 80);
    auto* control = new QWidget(inner);
    control->setGeometry(20, 15, W, H);
    FormCanvas canvas(form, FormCanvas::Scale::Pixels);
    short width = 2;
    draw_frame3d(canvas, control, width, 3);
    const int left = 8 + 10 + 20, top = 48 + 5 + 15;
    QCOMPARE(canvas.image().pixel(left - 3, top + 10), grey(128));
    QCOMPARE(canvas.image().pixel(left + W + 3, top + 10), grey(240));
    QCOMPARE(canvas.image().pixel(left + 10, top - 3), grey(128));
    QCOMPARE(canvas.image().pixel(left + 10, top + H + 3), grey(240));
    QCOMPARE(qAlpha(canvas.image().pixel(20 - 3, 15 + 10)), 0); // nothing at the panel-relative place
}

void TestFrame3d::borderStyleAndNoControl() {
    QWidget form;
    form.resize(100, 100);
    FormCanvas canvas(form, FormCanvas::Scale::Pixels);
    auto* bordered = new BorderedBox(&form);
    auto* frame = new QFrame(&form);
    frame->setFrameShape(QFrame::Box);
    short width = 0;
    draw_frame3d(canvas, bordered, width);
    QCOMPARE(bordered->borderStyle(), 0);
    draw_frame3d(canvas, frame, width);
    QCOMPARE(frame->frameShape(), QFrame::Box); // no such property: left alone

    // Without a control nothing is drawn, but the variable still counts.
    QWidget empty;
    empty.resize(50, 50);
    FormCanvas blank(empty, FormCanvas::Scale::Pixels);
    short w = 2;
    draw_frame3d(blank, nullptr, w, 0, 1);
    QCOMPARE(w, short(0));
    for (int y = 0; y < 50; ++y)
        for (int x = 0; x < 50; ++x)
            QCOMPARE(qAlpha(blank.image().pixel(x, y)), 0);
}

QTEST_MAIN(TestFrame3d)
#include "test_frame3d.moc"
