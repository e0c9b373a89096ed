#include "station/controls/bk_cprog.h"

#include <QAccessible>
#include <QtTest>

using station::bkCProg;

class TestBkCProg : public QObject {
    Q_OBJECT
  private slots:
    void valueIsClampedWhenSet_data();
    void valueIsClampedWhenSet();
    void rangeChangesDoNotMoveValue();
    void angles_data();
    void angles();
    void arcAndNeedleNeverBothOff();
    void needleFollowsScale_data();
    void needleFollowsScale();
    void readsAsProgressBar();
};

void TestBkCProg::valueIsClampedWhenSet_data() {
    QTest::addColumn<long>("min");
    QTest::addColumn<long>("max");
    QTest::addColumn<long>("set");
    QTest::addColumn<long>("stored");
    QTest::newRow("above max") << 0L << 150L << 200L << 150L;
    QTest::newRow("one past max") << 0L << 150L << 151L << 150L;
    QTest::newRow("below min") << 0L << 150L << -5L << 0L;
    QTest::newRow("inside") << 0L << 150L << 75L << 75L;
    QTest::newRow("raised min") << 10L << 150L << 3L << 10L;
}

void TestBkCProg::valueIsClampedWhenSet() {
    QFETCH(long, min);
    QFETCH(long, max);
    QFETCH(long, set);
    QFETCH(long, stored);
    bkCProg g;
    g.setMin(min);
    g.setMax(max);
    g.setValue(set);
    QCOMPARE(g.Value(), stored);
}

void TestBkCProg::rangeChangesDoNotMoveValue() {
    bkCProg g;
    g.setMax(150);
    g.setValue(200);
    QCOMPARE(g.Value(), 150L);
    g.setMax(300);
    QCOMPARE(g.Value(), 150L);
    g.setMax(20); // below the value: stored as given, value untouched
    QCOMPARE(g.Max(), 20L);
    QCOMPARE(g.Value(), 150L);
    g.setMin(-10);
    QCOMPARE(g.Min(), 0L);
    g.setMax(-3); // even below Min
    QCOMPARE(g.Max(), -3L);
}

void TestBkCProg::angles_data() {
    QTest::addColumn<long>("offsetIn");
    QTest::addColumn<long>("offsetOut");
    QTest::addColumn<long>("spanIn");
    QTest::addColumn<long>("spanOut");
    QTest::newRow("negative") << -90L << 270L << -90L << 270L;
    QTest::newRow("over a turn") << 725L << 5L << 720L << 360L;
    QTest::newRow("zero") << 0L << 0L << 0L << 45L;
    QTest::newRow("just over a turn") << 360L << 0L << 400L << 45L;
    QTest::newRow("the pop-up's") << 228L << 228L << 270L << 270L;
}

void TestBkCProg::angles() {
    QFETCH(long, offsetIn);
    QFETCH(long, offsetOut);
    QFETCH(long, spanIn);
    QFETCH(long, spanOut);
    bkCProg g;
    g.setOffsetAngle(offsetIn);
    g.setSpan(spanIn);
    QCOMPARE(g.OffsetAngle(), offsetOut);
    QCOMPARE(g.Span(), spanOut);
}

void TestBkCProg::arcAndNeedleNeverBothOff() {
    bkCProg g;
    QVERIFY(g.ShowArc());
    QVERIFY(!g.ShowNeedle());
    g.setShowArc(false);
    QVERIFY(g.ShowNeedle());
    g.setShowNeedle(false);
    QVERIFY(g.ShowArc());
    g.setShowNeedle(true);
    QVERIFY(g.ShowArc() && g.ShowNeedle());
}

void TestBkCProg::needleFollowsScale_data() {
    QTest::addColumn<long>("value");
    QTest::addColumn<int>("angle");
    QTest::addColumn<int>("side");   // -1 left of centre, +1 right
    QTest::addColumn<bool>("below"); // below the centre
    QTest::newRow("start lower left") << 0L << 0 << -1 << true;
    QTest::newRow("half way at the top") << 75L << 135 << 0 << false;
    QTest::newRow("end lower right") << 150L << 270 << 1 << true;
}

void TestBkCProg::needleFollowsScale() {
    QFETCH(long, value);
    QFETCH(int, angle);
    QFETCH(int, side);
    QFETCH(bool, below);
    bkCProg g;
    g.resize(94, 90);
    g.setMax(150);
    g.setOffsetAngle(228);
    g.setSpan(270);
    g.setValue(value);
    QCOMPARE(g.valueAngle(), angle);
    const QPoint tip = g.circlePoint(angle, 44);
    const QPoint c(47, 45);
    if (side < 0)
        QVERIFY(tip.x() < c.x() - 20);
    else if (side > 0)
        QVERIFY(tip.x() > c.x() + 20);
    else
        QVERIFY(qAbs(tip.x() - c.x()) < 3);
    QCOMPARE(tip.y() > c.y(), below);
}

void TestBkCProg::readsAsProgressBar() {
    bkCProg g;
    g.setAccessibleName(QStringLiteral("bkCProg1"));
    g.setMax(150);
    g.setValue(42);
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(&g);
    QVERIFY(iface);
    QCOMPARE(iface->role(), QAccessible::ProgressBar);
    QCOMPARE(iface->text(QAccessible::Name), QStringLiteral("bkCProg1"));
    QVERIFY(iface->valueInterface());
    QCOMPARE(iface->valueInterface()->currentValue().toLongLong(), 42LL);
    QCOMPARE(iface->valueInterface()->maximumValue().toLongLong(), 150LL);
}

QTEST_MAIN(TestBkCProg)
#include "test_bk_cprog.moc"
