// The workbook view: cells reachable through the item model, sizes, sheets, selection both ways,
// row and column at a point, pointer and drop signals, editing by setting 22.
#include "platform/runtime/errors.h"
#include "platform/workbook/workbook_view.h"

#include <QHeaderView>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

using platform::RuntimeError;
using platform::Workbook;
using platform::WorkbookView;

namespace {

// Builds the two-sheet report several tests use: insertSheets(2, 1) adds one sheet after the
// first. Text lands on sheet 1, column 2 gets width 4000 and row 3 height 511 in book units, the
// format goes to rows 3 to 4 by columns 1 to 2, an SVG picture is placed, and the active cell ends
// at row 4, column 1.
void fillReport(Workbook& book) {
    book.insertSheets(2, 1);
    book.setSheetName(1, QStringLiteral("sudden increase voltage"));
    book.setSheetName(2, QStringLiteral("voltage harmonic"));
    book.setText(1, 3, QStringLiteral("test system of alternator [station]"));
    book.setText(3, 1, QStringLiteral("Ua"));
    book.setText(3, 2, QStringLiteral("400.5"));
    book.setText(4, 1, QStringLiteral("δu%: 1.25"));
    book.setColumnWidth(2, 4000);
    book.setRowHeight(3, 511);
    platform::CellFormat f;
    f.bold = true;
    f.fontColour = QColor(0, 0, 160);
    f.setPrintValue(1);
    f.patternForeground = QColor(255, 255, 200);
    for (int pos = -2; pos <= 3; ++pos) {
        f.setBorderFlag(pos, true);
        f.setBorderStyle(pos, 1);
    }
    book.selectRange(3, 1, 4, 2);
    book.applyCellFormat(f);
    book.placeSvgPicture(
        3.0, 5.0, 6.0, 12.0,
        "<svg xmlns='http://www.w3.org/2000/svg' viewBox='0 0 100 60'>"
        "<rect width='100' height='60' fill='#e0f0ff' stroke='navy'/>"
        "<polyline fill='none' stroke='red' stroke-width='2' points='0,30 20,5 40,55 60,5 80,55 100,30'/>"
        "</svg>");
    book.setActiveCell(4, 1);
}

// Book rows and columns count from 1 and the model's from 0, so cell (3, 2) is model index (2, 1);
// the centre is mapped from the table's viewport into the view's own coordinates, the frame
// rowAtPoint and columnAtPoint work in.
QPoint cellCentreInView(WorkbookView& view, int row, int column) {
    QTableView* t = view.table();
    const QRect r = t->visualRect(t->model()->index(row - 1, column - 1));
    return t->viewport()->mapTo(&view, r.center());
}

} // namespace

class GuiWorkbookView : public QObject {
    Q_OBJECT
  private slots:
    void showsCellsSizesAndSheets() {
        WorkbookView view;
        view.resize(800, 480);
        fillReport(*view.book());
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QTableView* t = view.table();
        // Book cell (3, 2) holds "400.5".
        QCOMPARE(t->model()->index(2, 1).data().toString(), QStringLiteral("400.5"));
        // Widths become pixels as width × 7 / 256: 4000 × 7 / 256 = 109.375, so model column 1
        // (book column 2) is 109 pixels wide.
        QCOMPARE(t->columnWidth(1), qRound(4000 * 7 / 256.0));
        // Heights divide by 15: 511 / 15 ≈ 34.07, so book row 3 is 34 pixels high.
        QCOMPARE(t->rowHeight(2), qRound(511 / 15.0));
        QCOMPARE(view.tabs()->count(), 2);
        QCOMPARE(view.tabs()->tabText(1), QStringLiteral("voltage harmonic"));
        // The active cell (4, 1) is the table's current index (3, 0).
        QCOMPARE(t->currentIndex(), t->model()->index(3, 0));
        // Saves a picture of the view for inspection; nothing checks it.
        view.grab().save(QStringLiteral("/tmp/workbook_view.png"));

        // Picking the second tab makes sheet 2 current and the table shows its empty cells;
        // setting the sheet in the book moves the tab back, so the link runs both ways.
        view.tabs()->setCurrentIndex(1);
        QCOMPARE(view.book()->sheet(), 2);
        QCOMPARE(t->model()->index(2, 1).data().toString(), QString());
        view.book()->setSheet(1);
        QCOMPARE(view.tabs()->currentIndex(), 0);
        QCOMPARE(t->model()->index(2, 1).data().toString(), QStringLiteral("400.5"));
    }

    // Sheet tabs too many for the width scroll by their arrows; Tab passes from the grid to
    // the tabs and on, never onto the arrows, whose work the arrow keys do on the tabs.
    void sheetTabArrowsAreNoTabStops() {
        QWidget window;
        auto* view = new WorkbookView(&window);
        view->setGeometry(0, 0, 220, 200);
        // Eight sheets after the first make nine, too many labels for a 220-pixel-wide view, so
        // the tab bar shows its scroll arrows, as checked below.
        view->book()->insertSheets(2, 8);
        for (int sheet = 1; sheet <= view->book()->sheetCount(); ++sheet)
            view->book()->setSheetName(sheet, QStringLiteral("sudden increase %1").arg(sheet));
        auto* after = new QPushButton(QStringLiteral("after"), &window);
        after->setGeometry(0, 210, 80, 24);
        window.resize(240, 240);
        window.show();
        // Focus only moves by Tab in the active window, so the test waits for activation first.
        QApplication::setActiveWindow(&window);
        QVERIFY(QTest::qWaitForWindowActive(&window));
        const QList<QToolButton*> arrows = view->tabs()->findChildren<QToolButton*>();
        QVERIFY(std::any_of(arrows.begin(), arrows.end(), [](QToolButton* a) { return a->isVisible(); }));
        QList<QWidget*> stops;
        view->table()->setFocus(Qt::TabFocusReason);
        // Records each widget that takes focus and presses Tab on it, until one comes round again
        // or six presses are spent; an arrow button taking focus would show up in the list.
        for (int i = 0; i < 6 && !stops.contains(QApplication::focusWidget()); ++i) {
            stops << QApplication::focusWidget();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        QCOMPARE(stops, (QList<QWidget*>{view->table(), view->tabs(), after}));
        view->tabs()->setFocus(Qt::TabFocusReason);
        // Starting from sheet 1, Right makes sheet 2 current in the book.
        QTest::keyClick(view->tabs(), Qt::Key_Right); // the arrow keys walk the sheets
        QCOMPARE(view->book()->sheet(), 2);
    }

    // Changes made together reach the view once, at their end, whole; an error part way
    // still leaves the view showing what was changed.
    void changesTogetherRefreshTheViewOnce() {
        WorkbookView view;
        fillReport(*view.book());
        Workbook& book = *view.book();
        QTableView* t = view.table();
        QSignalSpy resets(&book, &Workbook::bookReset);
        QSignalSpy sizes(&book, &Workbook::sizesChanged);
        // Inside changeTogether the book holds its signals back; at the end a single bookReset
        // replaces the sizesChanged the width changes would otherwise send.
        book.changeTogether([&book] {
            book.setSheet(2);
            book.setColumnWidth(2, 2560);
            book.setSheet(1);
            book.setColumnWidth(2, 5120);
            book.setTextSRC(1, 3, 2, QStringLiteral("7"));
        });
        QCOMPARE(resets.count(), 1);
        QCOMPARE(sizes.count(), 0);
        // The book ended on sheet 1, so the view shows tab 0 with column 2 at 5120 × 7 / 256 = 140
        // pixels and cell (3, 2) now "7".
        QCOMPARE(view.tabs()->currentIndex(), 0);
        QCOMPARE(t->columnWidth(1), qRound(5120 * 7 / 256.0));
        QCOMPARE(t->model()->index(2, 1).data().toString(), QStringLiteral("7"));
        view.tabs()->setCurrentIndex(1);
        // Sheet 2 kept its own width: 2560 × 7 / 256 = 70 pixels.
        QCOMPARE(t->columnWidth(1), qRound(2560 * 7 / 256.0));

        // Sheet 2 is current now; its width change takes effect, then setSheet(99) throws. The
        // book still sends its one reset and unblocks its signals, so the view shows book column 3
        // at 70 pixels.
        QVERIFY_THROWS_EXCEPTION(RuntimeError, book.changeTogether([&book] {
            book.setColumnWidth(3, 2560);
            book.setSheet(99);
        }));
        QCOMPARE(resets.count(), 2);
        QCOMPARE(t->columnWidth(2), qRound(2560 * 7 / 256.0));
        QVERIFY(!book.signalsBlocked());
    }

    void rowAndColumnAtPoint() {
        WorkbookView view;
        view.resize(600, 400);
        fillReport(*view.book());
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        const QPoint p = cellCentreInView(view, 3, 2);
        // rowAtPoint and columnAtPoint take view coordinates multiplied by 15, hence the scaling
        // of the pixel point.
        QCOMPARE(view.rowAtPoint(p.y() * 15), 3);
        QCOMPARE(view.columnAtPoint(p.x() * 15), 2);
        QCOMPARE(view.rowAtPoint(2 * 15), 0);    // on the column headings
        QCOMPARE(view.columnAtPoint(2 * 15), 0); // on the row headings
        // Hiding the row headings moves the cells left, and columnAtPoint must follow the new
        // layout.
        view.book()->setSetting(Workbook::kSettingRowHeadings, false);
        const QPoint q = cellCentreInView(view, 3, 2);
        QVERIFY(q.x() < p.x());
        QCOMPARE(view.columnAtPoint(q.x() * 15), 2);
    }

    void selectionBothWays() {
        WorkbookView view;
        view.resize(600, 400);
        fillReport(*view.book());
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QTableView* t = view.table();
        view.book()->selectRange(2, 2, 5, 3);
        // Rows 2 to 5 by columns 2 to 3 is 4 × 2 = 8 cells, all selected in the table.
        QCOMPARE(t->selectionModel()->selectedIndexes().size(), 8);
        // A click on model index (1, 6) makes book row 2, column 7 active and narrows the
        // selection to that single cell.
        QTest::mouseClick(t->viewport(), Qt::LeftButton, {}, t->visualRect(t->model()->index(1, 6)).center());
        QCOMPARE(view.book()->activeRow(), 2);
        QCOMPARE(view.book()->activeColumn(), 7);
        QCOMPARE(view.book()->selection(), (platform::CellRange{2, 7, 2, 7}));
    }

    void pointerSignalsInTwipsAndPictureSelection() {
        WorkbookView view;
        view.resize(600, 400);
        fillReport(*view.book());
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QSignalSpy down(&view, &WorkbookView::mouseDown);
        QTableView* t = view.table();
        // Model (7, 4) is book row 8, column 5, inside the picture fillReport placed.
        const QPoint inPicture = t->visualRect(t->model()->index(7, 4)).center();
        QTest::mousePress(t->viewport(), Qt::LeftButton, Qt::ShiftModifier, inPicture);
        QCOMPARE(down.count(), 1);
        // The signal carries the view-relative position times 15, not the viewport position.
        const QPoint expected = t->viewport()->mapTo(&view, inPicture) * 15;
        // For a left press with Shift held, the first two arguments both arrive as 1.
        QCOMPARE(down[0][0].toInt(), 1);
        QCOMPARE(down[0][1].toInt(), 1);
        QCOMPARE(down[0][2].toInt(), expected.x());
        QCOMPARE(down[0][3].toInt(), expected.y());
        QTest::mouseRelease(t->viewport(), Qt::LeftButton, {}, inPicture);
        // Releasing over the picture selects it.
        QCOMPARE(view.book()->selectedPicture(), view.book()->firstPicture());
        view.book()->clearSelection(1);
        QCOMPARE(view.book()->firstPicture(), 0);
    }

    void dropReportsTheCell() {
        WorkbookView view;
        view.resize(600, 400);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        QSignalSpy dropped(&view, &WorkbookView::dropped);
        QTableView* t = view.table();
        // Model (4, 2) is book row 5, column 3, which the dropped signal must report.
        const QPoint at = t->visualRect(t->model()->index(4, 2)).center();
        QMimeData mime;
        mime.setText(QStringLiteral("Ua"));
        // The events go straight to the viewport instead of a real drag; the enter must be
        // accepted or no drop would follow.
        QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, {});
        QApplication::sendEvent(t->viewport(), &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(at, Qt::CopyAction, &mime, Qt::LeftButton, {});
        QApplication::sendEvent(t->viewport(), &drop);
        QCOMPARE(dropped.count(), 1);
        QCOMPARE(dropped[0][0].toInt(), 5);
        QCOMPARE(dropped[0][1].toInt(), 3);
    }

    // Texts wider than their cell run on over empty neighbours on screen as on paper.
    void textRunsOnOverEmptyNeighbours_data() {
        QTest::addColumn<int>("align");
        QTest::addColumn<bool>("inkLeft");
        QTest::addColumn<bool>("inkRight");
        // Text spills to the side away from its alignment: centred to both neighbours,
        // right-aligned to the left, left-aligned to the right.
        QTest::newRow("centred") << 2 << true << true;
        QTest::newRow("right") << 3 << true << false;
        QTest::newRow("left") << 1 << false << true;
    }
    void textRunsOnOverEmptyNeighbours() {
        QFETCH(int, align);
        QFETCH(bool, inkLeft);
        QFETCH(bool, inkRight);
        WorkbookView view;
        view.resize(900, 300);
        Workbook* book = view.book();
        // The grid is off and row 1 made high (600, i.e. 40 pixels) so the only dark pixels in a
        // cell come from text.
        book->setSetting(Workbook::kSettingGrid, false);
        book->setRowHeight(1, 600);
        platform::CellFormat f;
        f.horizontalAlignment = align;
        f.bold = true;
        f.fontSize = 14;
        book->selectRange(1, 5, 1, 5);
        book->applyCellFormat(f);
        // Active cell and selection move to (3, 1), away from row 1, so no selection drawing falls
        // on the measured cells.
        book->setActiveCell(3, 1);
        book->selectRange(3, 1, 3, 1);
        view.show();
        QVERIFY(QTest::qWaitForWindowExposed(&view));
        // The long title goes into cell (1, 5) only after the window is shown; cells 4 and 6 stay
        // empty.
        book->setText(1, 5, QStringLiteral("ALTERNATOR TEST STATION TITLE"));
        QTableView* t = view.table();
        const QImage image = t->viewport()->grab().toImage().convertToFormat(QImage::Format_Grayscale8);
        const int top = t->rowViewportPosition(0), height = t->rowHeight(0);
        // Counts pixels darker than mid grey inside a cell of row 1, keeping 2 pixels in from each
        // edge so cell edges do not count.
        auto ink = [&](int column) {
            const int left = t->columnViewportPosition(column - 1), width = t->columnWidth(column - 1);
            int n = 0;
            for (int y = top + 2; y < top + height - 2; ++y)
                for (int x = left + 2; x < left + width - 2; ++x)
                    if (qGray(image.pixel(x, y)) < 128) ++n;
            return n;
        };
        QVERIFY(ink(5) > 0);
        QCOMPARE(ink(4) > 0, inkLeft);
        QCOMPARE(ink(6) > 0, inkRight);
    }

    void editingFollowsSetting22() {
        WorkbookView view;
        QTableView* t = view.table();
        // Model (0, 6) is book cell (1, 7).
        const QModelIndex i = t->model()->index(0, 6);
        QVERIFY(t->model()->flags(i) & Qt::ItemIsEditable);
        // Turning kSettingEditing off removes the editable flag from the model's items; turning it
        // on brings it back.
        view.book()->setSetting(Workbook::kSettingEditing, false);
        QVERIFY(!(t->model()->flags(i) & Qt::ItemIsEditable));
        view.book()->setSetting(Workbook::kSettingEditing, true);
        // A model edit writes straight into the book's text.
        QVERIFY(t->model()->setData(i, QStringLiteral("typed"), Qt::EditRole));
        QCOMPARE(view.book()->text(1, 7), QStringLiteral("typed"));
    }
};

// QTEST_MAIN runs the slots; the .moc include after it supplies the meta-object code for the test
// class defined here.
QTEST_MAIN(GuiWorkbookView)
#include "gui_workbook_view.moc"
