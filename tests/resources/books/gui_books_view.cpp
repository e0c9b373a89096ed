// The static table on screen: only the table shows (13 rows, the cursor column hidden), the
// sheet tabs carry the load steps with their blanks, and the labels reach the item model.
// Set BOOKS_GRAB to a file name to keep a picture of the view.
#include "platform/workbook/workbook_view.h"
#include "resources/books/book_description.h"

#include <QHeaderView>
#include <QTabBar>
#include <QTableView>
#include <QtTest>

class GuiBooksView : public QObject {
    Q_OBJECT
  private slots:
    void staticTableOnScreen();
};

void GuiBooksView::staticTableOnScreen() {
    platform::WorkbookView view;
    view.book()->replaceData(station::readBookDescription(STATION_SOURCE_DIR "/resources/books/jt.book"));
    view.resize(720, 330);
    view.show();
    QVERIFY(QTest::qWaitForWindowExposed(&view));

    QAbstractItemModel* model = view.table()->model();
    QCOMPARE(model->rowCount(), 13);
    QCOMPARE(model->columnCount(), 7);
    QVERIFY(view.table()->horizontalHeader()->sectionSize(6) == 0 || view.table()->isColumnHidden(6));
    QCOMPARE(model->index(0, 0).data().toString(), QString("Ua(V):"));
    QCOMPARE(model->index(2, 2).data().toString(), QString("COSφ:"));
    QCOMPARE(model->index(12, 4).data().toString(), QString("^Umod,s%:"));
    QCOMPARE(view.tabs()->count(), 9);
    QCOMPARE(view.tabs()->tabText(0), QString("0% "));
    QCOMPARE(view.tabs()->tabText(8), QString(" 0%"));

    const QString grab = qEnvironmentVariable("BOOKS_GRAB");
    if (!grab.isEmpty()) QVERIFY(view.grab().save(grab));
}

QTEST_MAIN(GuiBooksView)
#include "gui_books_view.moc"
