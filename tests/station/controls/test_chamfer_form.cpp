/*
 * Checks the chamfered window shape. A data-driven test compares the six vertices that
 * station::chamferPolygon returns for an outer width, a client width and a height. A second test
 * applies station::chamfer_form to a frameless 612 x 95 widget and probes its mask point by point.
 */
#include "station/controls/chamfer_form.h"

#include <QWidget>
#include <QtTest>

class TestChamferForm : public QObject {
    Q_OBJECT
  private slots:
    void polygonVertices_data();
    void polygonVertices();
    void maskCutsTwoCorners();
};

void TestChamferForm::polygonVertices_data() {
    QTest::addColumn<int>("outer");
    QTest::addColumn<int>("client");
    QTest::addColumn<int>("height");
    QTest::addColumn<QPolygon>("expected");
    // In both rows the top cut runs from outer minus 6 down to the client edge 6 pixels lower:
    // outer 612 gives (606,0) to (612,6), and outer 614 gives (608,0). The bottom-left cut spans 6
    // pixels in both rows, from (6,95) to (0,89).
    QTest::newRow("borderless") << 612 << 612 << 95
                                << QPolygon({{0, 0}, {606, 0}, {612, 6}, {612, 95}, {6, 95}, {0, 89}});
    // With a border the top cut starts from the outer width.
    QTest::newRow("bordered") << 614 << 612 << 95
                              << QPolygon({{0, 0}, {608, 0}, {612, 6}, {612, 95}, {6, 95}, {0, 89}});
}

void TestChamferForm::polygonVertices() {
    QFETCH(int, outer);
    QFETCH(int, client);
    QFETCH(int, height);
    QFETCH(QPolygon, expected);
    QCOMPARE(station::chamferPolygon(outer, client, height), expected);
}

void TestChamferForm::maskCutsTwoCorners() {
    QWidget w(nullptr, Qt::FramelessWindowHint);
    w.resize(612, 95);
    station::chamfer_form(w);
    const QRegion m = w.mask();
    // The mask must keep the top-left corner and the top edge up to x 600, and lose only the two
    // chamfered corners.
    QVERIFY(m.contains(QPoint(0, 0)));
    QVERIFY(m.contains(QPoint(600, 0)));
    QVERIFY(!m.contains(QPoint(611, 0))); // top-right cut
    QVERIFY(!m.contains(QPoint(0, 94)));  // bottom-left cut
    QVERIFY(m.contains(QPoint(611, 94))); // other corners kept
    QVERIFY(m.contains(QPoint(0, 80)));
    QVERIFY(m.contains(QPoint(611, 10)));
    QVERIFY(!m.contains(QPoint(612, 50))); // nothing outside the window
}

QTEST_MAIN(TestChamferForm)
#include "test_chamfer_form.moc"
