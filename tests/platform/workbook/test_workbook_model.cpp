// The workbook model: cells, sizes, extent, selection, formats, copy and paste, pictures, settings.
#include "platform/runtime/errors.h"
#include "platform/workbook/workbook.h"
#include "support/error_of.h"

#include <QPainter>
#include <QTemporaryDir>
#include <QtTest>

using platform::CellFormat;
using platform::RuntimeError;
using platform::Workbook;

namespace {

QPicture chartPicture() {
    QPicture pic;
    QPainter p(&pic);
    p.fillRect(QRect(0, 0, 200, 100), Qt::yellow);
    p.drawLine(0, 0, 200, 100);
    return pic;
}

} // namespace

class TestWorkbookModel : public QObject {
    Q_OBJECT
  private slots:
    // Sheets are numbered from 1, so inserting two sheets at position 2 into a new one-sheet book
    // gives three. The SRC calls name their sheet outright, while text and setText act on the
    // selected sheet; that is why text(5, 7) sees what setTextSRC(3, ...) wrote only after
    // setSheet(3), and sheet 1 stays empty.
    void cellsBySheetAndSelectedSheet() {
        Workbook book;
        book.insertSheets(2, 2);
        QCOMPARE(book.sheetCount(), 3);
        book.setTextSRC(3, 5, 7, QStringLiteral("δu%: 1.5"));
        book.setSheet(3);
        QCOMPARE(book.text(5, 7), QStringLiteral("δu%: 1.5"));
        QCOMPARE(book.textSRC(1, 5, 7), QString());
        book.setText(5, 7, QString());
        // data().sheets is indexed from 0, so index 2 holds sheet 3, the one just emptied.
        QVERIFY(book.data().sheets[2].cells.empty()); // an emptied plain cell is not kept
        book.setSheetName(2, QStringLiteral(" 75 %Load "));
        QCOMPARE(book.sheetName(2), QStringLiteral(" 75 %Load "));
        // readText gives the selected sheet's name, here sheet 3, which was never renamed.
        QCOMPARE(book.readText(), book.sheetName(3));
    }

    // Each row holds an index into the calls array of outOfRangeRaises380; the row name says which
    // bound that call breaks.
    void outOfRangeRaises380_data() {
        QTest::addColumn<int>("which");
        QTest::newRow("sheet 0") << 0;
        QTest::newRow("sheet past the end") << 1;
        QTest::newRow("row 0") << 2;
        QTest::newRow("column 257") << 3;
        QTest::newRow("width 32768") << 4;
        QTest::newRow("negative height") << 5;
        QTest::newRow("last row 0") << 6;
        QTest::newRow("unknown setting") << 7;
        QTest::newRow("border position 4") << 8;
        QTest::newRow("paper 1") << 9;
        QTest::newRow("bad print area") << 10;
        QTest::newRow("clear kind 2") << 11;
        QTest::newRow("picture rectangle upside down") << 12;
        QTest::newRow("select unknown picture") << 13;
    }
    // A new book has one sheet, so setSheet(2) is past the end. Column 257 fails while the extent
    // test accepts 256, and a height of -1 fails while the sizes test accepts 0.
    void outOfRangeRaises380() {
        QFETCH(int, which);
        Workbook book;
        // The order of this array must match the numbers given in outOfRangeRaises380_data;
        // inserting a call in the middle shifts every later row onto the wrong call.
        const std::function<void()> calls[] = {
            [&] { book.setSheet(0); },
            [&] { book.setSheet(2); },
            [&] { book.setText(0, 1, QStringLiteral("x")); },
            [&] { book.setText(1, 257, QStringLiteral("x")); },
            [&] { book.setColumnWidth(1, 32768); },
            [&] { book.setRowHeight(1, -1); },
            [&] { book.setLastRow(0); },
            [&] { book.setSetting(23, 1); },
            [&] {
                // The bad border position is rejected by the format itself, before any book is
                // involved.
                CellFormat f;
                f.setBorderFlag(4, true);
            },
            [&] {
                // paper 1 fails only when the set-up is handed back to the book through
                // setPageSetup.
                auto ps = book.newPageSetup();
                ps.paper = 1;
                book.setPageSetup(ps);
            },
            [&] { book.setPrintArea(QStringLiteral("$a$1:nonsense")); },
            [&] { book.clearSelection(2); },
            [&] { book.placeSvgPicture(2, 2, 1, 3, "<svg/>"); },
            [&] { book.selectPicture(99); },
        };
        // Every row expects its call to fail with error 380, as reported through errorOf.
        QCOMPARE(errorOf(calls[which]), 380);
    }

    // Inserting 17 sheets at position 2 gives 18. Each sheet keeps its own set-up, and pageSetup
    // and the print calls read and write the selected sheet's one only.
    void pageSetupBelongsToTheSelectedSheet() {
        Workbook book;
        book.insertSheets(2, 17);
        QCOMPARE(book.sheetCount(), 18);
        book.setSheet(1);
        auto curve = book.pageSetup();
        curve.print_area = QStringLiteral("$a$1:$h$24");
        curve.paper = 8;
        curve.page_measure = 2.0;
        curve.footer = QStringLiteral("&20NO.:G-17");
        book.setPageSetup(curve);
        book.setSheet(18);
        book.setPrintFooter(QString());
        book.setPrintHeader(QStringLiteral("strip"));
        book.setPrintArea(QStringLiteral("$a$1:$l$36"));
        // The print area set on sheet 18 reads back unchanged, while sheet 1 keeps its own area.
        QCOMPARE(book.printArea(), QStringLiteral("$a$1:$l$36"));
        // Sheet 18 started from the book's set-up, not from sheet 1's.
        QCOMPARE(book.pageSetup().paper, 9);
        QCOMPARE(book.pageSetup().page_measure, 1.0);

        // Back on sheet 1 the whole set-up compares equal to what was stored, and the header
        // written on sheet 18 has not reached it.
        book.setSheet(1);
        QCOMPARE(book.pageSetup(), curve);
        QCOMPARE(book.printArea(), QStringLiteral("$a$1:$h$24"));
        QCOMPARE(book.printHeader(), QString());
        book.setSheet(7);
        // Sheet 7 was never touched, so it still equals a fresh newPageSetup.
        QCOMPARE(book.pageSetup(), book.newPageSetup());
        // Sheets added later start from the book's set-up too.
        book.insertSheets(19, 1);
        book.setSheet(19);
        // Unlike sheets 1 and 18, the new sheet has no print area.
        QCOMPARE(book.printArea(), QString());
    }

    // Column width reads kDefaultColumnWidth until set, and a row height of 0 is kept as 0.
    // lastRow and lastColumn follow the furthest cell, but setLastRow and setLastColumn override
    // them, even to a value below a filled cell such as row 211.
    void sizesAndExtent() {
        Workbook book;
        QCOMPARE(book.columnWidth(8), platform::kDefaultColumnWidth);
        book.setColumnWidth(8, 7872);
        book.setRowHeight(3, 811);
        book.setRowHeight(4, 0);
        QCOMPARE(book.columnWidth(8), 7872);
        QCOMPARE(book.rowHeight(3), 811);
        QCOMPARE(book.rowHeight(4), 0);
        QCOMPARE(book.lastRow(), 0);
        book.setText(211, 9, QStringLiteral("1"));
        QCOMPARE(book.lastRow(), 211);
        QCOMPARE(book.lastColumn(), 9);
        book.setLastRow(40);
        book.setLastColumn(12);
        QCOMPARE(book.lastRow(), 40);
        QCOMPARE(book.lastColumn(), 12);
        // Row 41 lies past the set last row of 40, yet its heading text is still stored and read
        // back.
        book.setRowHeadingText(41, QStringLiteral(" "));
        QCOMPARE(book.rowHeadingText(41), QStringLiteral(" "));
    }

    // The used extent follows every way cells come and go, and always equals a scan of the cells.
    void usedExtentFollowsChanges_data() {
        QTest::addColumn<QString>("script"); // steps split by ";", see usedExtentFollowsChanges
        QTest::addColumn<int>("lastRow");
        QTest::addColumn<int>("lastColumn");
        QTest::newRow("empty") << "" << 0 << 0;
        QTest::newRow("one cell") << "t 7 3" << 7 << 3;
        // Emptying (2, 8) drops the column back to 1, while row 9 still comes from (9, 1).
        QTest::newRow("widest cell emptied") << "t 9 1; t 2 8; e 2 8" << 9 << 1;
        // Emptying a cell a second time is harmless and changes nothing.
        QTest::newRow("emptied twice") << "t 2 8; t 3 8; e 2 8; e 2 8" << 3 << 8;
        QTest::newRow("every cell emptied") << "t 2 8; t 9 1; e 9 1; e 2 8" << 0 << 0;
        // Clearing rows 4 to 5, columns 5 to 9 removes (4, 6) and (5, 9), leaving only (1, 1).
        QTest::newRow("clear of the right columns") << "t 1 1; t 4 6; t 5 9; x 4 5 5 9" << 1 << 1;
        // Bold creates cells from (3, 4) to (3, 12) that hold only a format, so emptying the text
        // of (3, 12) still keeps it.
        QTest::newRow("format only keeps a cell") << "t 1 1; f 3 4 3 12; e 3 12" << 3 << 12;
        QTest::newRow("format on text, text emptied") << "t 2 5; f 2 5 2 5; e 2 5" << 2 << 5;
        // A one-by-two block copied to (40, 20) fills (40, 20) and (40, 21).
        QTest::newRow("copy widens") << "t 1 2; c 40 20 1 1 1 2" << 40 << 21;
        // The source's (1, 2) is empty, so its target (5, 30) is cleared, while (5, 29) gets the
        // text of (1, 1).
        QTest::newRow("empty source clears") << "t 1 1; t 5 30; c 5 29 1 1 1 2" << 5 << 29;
        QTest::newRow("last column 256") << "t 1 256; t 2 255" << 2 << 256;
        // The format-only cell (8, 9) survives writing to a file and reading it back.
        QTest::newRow("file round trip") << "t 3 3; f 8 9 8 9; v" << 8 << 9;
        // The set extent of 20 and 2 wins over the cell at (3, 3), yet usedLastRow and
        // usedLastColumn still report the scanned 3 and 3.
        QTest::newRow("set extent wins") << "t 3 3; r 20 2" << 20 << 2;
    }
    // The script runs on sheet 1. Then both the book's reported extent and usedLastRow and
    // usedLastColumn are checked, the latter against a fresh scan of every cell key, so a stored
    // count cannot drift away from the real cells.
    void usedExtentFollowsChanges() {
        QFETCH(QString, script);
        QFETCH(int, lastRow);
        QFETCH(int, lastColumn);
        QTemporaryDir dir;
        Workbook book;
        CellFormat bold;
        bold.bold = true;
        // t R C: text; e R C: empty text; x R1 C1 R2 C2: clear; f R1 C1 R2 C2: bold;
        // c R C R1 C1 R2 C2: copy a block to R C; v: write and read back; r R C: set the extent.
        for (const QString& step : script.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            // Every word after the op is read as an int; each op uses only as many numbers as it
            // needs.
            const QStringList w = step.split(QLatin1Char(' '), Qt::SkipEmptyParts);
            QList<int> n;
            for (int i = 1; i < w.size(); ++i)
                n << w[i].toInt();
            const QString op = w[0];
            if (op == QLatin1String("t")) book.setText(n[0], n[1], QStringLiteral("v"));
            if (op == QLatin1String("e")) book.setText(n[0], n[1], QString());
            // x and f share the selecting step, then x clears with kind 3 and f applies bold.
            if (op == QLatin1String("x") || op == QLatin1String("f"))
                book.selectRange(n[0], n[1], n[2], n[3]);
            if (op == QLatin1String("x")) book.clearSelection(3);
            if (op == QLatin1String("f")) book.applyCellFormat(bold);
            if (op == QLatin1String("c")) {
                // The target's bottom-right corner adds the source block's height and width to the
                // target corner; for "c 40 20 1 1 1 2" that is 40 + 1 - 1 = 40 and 20 + 2 - 1 =
                // 21. The source is sheet 1 of this same book, reached through its handle.
                book.copyRange(1, n[0], n[1], n[0] + n[4] - n[2], n[1] + n[5] - n[3], book.handle(), 1, n[2],
                               n[3], n[4], n[5]);
            }
            if (op == QLatin1String("v")) {
                // The file sits in the temporary directory, which is removed when dir goes out of
                // scope.
                const QString path = dir.filePath(QStringLiteral("b.vts"));
                book.writeFile(path, platform::kFileWorkbook);
                Workbook other;
                other.readFile(path);
                book.replaceData(other.data()); // a copy of the read book
            }
            if (op == QLatin1String("r")) {
                book.setLastRow(n[0]);
                book.setLastColumn(n[1]);
            }
        }
        QCOMPARE(book.lastRow(), lastRow);
        QCOMPARE(book.lastColumn(), lastColumn);
        // Index 0 is sheet 1, the only sheet the script uses.
        const platform::Sheet& sheet = book.data().sheets[0];
        int scanRow = 0, scanColumn = 0;
        for (const auto& [key, cell] : sheet.cells) {
            scanRow = std::max(scanRow, platform::keyRow(key));
            scanColumn = std::max(scanColumn, platform::keyColumn(key));
        }
        QCOMPARE(platform::usedLastRow(sheet), scanRow);
        QCOMPARE(platform::usedLastColumn(sheet), scanColumn);
    }

    // Every way into and out of the cell map keeps its count of columns.
    void cellMapCounts() {
        // The map tracks its highest row and column through every insert, overwrite and erase.
        // Writing (4, 9) twice and (6, 2) twice, through emplace_hint and then insert_or_assign,
        // leaves three cells, and the default-built cell at (1, 5) counts too.
        platform::CellMap cells;
        cells[platform::cellKey(4, 9)].text = QStringLiteral("a");
        cells[platform::cellKey(4, 9)].text = QStringLiteral("b"); // same cell
        cells.emplace_hint(cells.end(), platform::cellKey(6, 2), platform::Cell{QStringLiteral("c"), 0});
        cells.insert_or_assign(cells.end(), platform::cellKey(6, 2), platform::Cell{QStringLiteral("d"), 0});
        cells.insert_or_assign(platform::cellKey(1, 5), platform::Cell{});
        QCOMPARE(cells.size(), size_t(3));
        QCOMPARE(cells.lastRow(), 6);
        QCOMPARE(cells.lastColumn(), 9);
        // Erasing by key returns the number removed, so a repeat gives 0. Once (4, 9) is gone, the
        // widest column is 5, from the empty cell at (1, 5).
        QCOMPARE(cells.erase(platform::cellKey(4, 9)), size_t(1));
        QCOMPARE(cells.erase(platform::cellKey(4, 9)), size_t(0));
        QCOMPARE(cells.lastColumn(), 5);
        platform::CellMap copy = cells;
        // The range erase removes every cell ordered before (6, 2); the test expects only column 2
        // to remain, so (1, 5) sorts before (6, 2).
        copy.erase(copy.begin(), copy.find(platform::cellKey(6, 2)));
        QCOMPARE(copy.lastColumn(), 2);
        QCOMPARE(cells.lastColumn(), 5); // the copy counts on its own
        // clear resets both counts to 0.
        cells.clear();
        QCOMPARE(cells.lastRow(), 0);
        QCOMPARE(cells.lastColumn(), 0);
    }

    // kSettingEditing starts at 1. Booleans are stored as 0 and 1, settings 109 and 299 are
    // accepted, and setting 6, never written, reads 0.
    void settingsStoredAndRead() {
        Workbook book;
        QCOMPARE(book.setting(Workbook::kSettingEditing), 1);
        book.setSetting(22, false);
        book.setSetting(109, 0);
        book.setSetting(299, true);
        QCOMPARE(book.setting(22), 0);
        QCOMPARE(book.setting(299), 1);
        QCOMPARE(book.setting(6), 0);
    }

    // Border positions -2..3 act inside and on the edges of the selection; other members stay.
    void applyFormatBordersOnRange() {
        // Bold is first put on (2, 2) alone. The preset from newCellFormat then flags all six
        // positions, -2 to 3, with style 7 in red over the 3 by 3 block, and (2, 2) is expected to
        // gain borders while keeping both its bold and its text.
        Workbook book;
        book.setText(2, 2, QStringLiteral("keep"));
        CellFormat bold;
        bold.bold = true;
        book.selectRange(2, 2, 2, 2);
        book.applyCellFormat(bold);

        CellFormat preset = book.newCellFormat();
        for (int pos = -2; pos <= 3; ++pos) {
            preset.setBorderFlag(pos, true);
            preset.setBorderStyle(pos, 7);
            preset.setBorderColour(pos, QColor(255, 0, 0));
        }
        book.selectRange(1, 1, 3, 3);
        book.applyCellFormat(preset);
        const auto& centre = book.cellStyle(2, 2);
        QVERIFY(centre.bold);
        QCOMPARE(centre.left.style, 7);
        QCOMPARE(centre.bottom.colour, QColor(255, 0, 0));
        QCOMPARE(book.text(2, 2), QStringLiteral("keep"));
        QCOMPARE(book.cellStyle(1, 1).top.style, 7);
        QCOMPARE(book.cellStyle(4, 1).top.style, 0); // outside the selection

        // Only flagged positions change: the outline alone leaves the inside lines.
        CellFormat outline;
        // Positions 0 to 3 reach only the outer edges: the left of (1, 1) lies on the edge and is
        // cleared, while its right and the left of (2, 2) are inside lines and keep style 7.
        for (int pos = 0; pos <= 3; ++pos) {
            outline.setBorderFlag(pos, true);
            outline.setBorderStyle(pos, 0);
        }
        book.applyCellFormat(outline);
        QCOMPARE(book.cellStyle(1, 1).left.style, 0);
        QCOMPARE(book.cellStyle(1, 1).right.style, 7);
        QCOMPARE(book.cellStyle(2, 2).left.style, 7);
    }

    // With no selectRange call, cellFormat and applyCellFormat work on the active cell, so the
    // print value and colour land on (1, 1) and do not reach (2, 1).
    void printValueOfActiveCell() {
        Workbook book;
        book.setActiveCell(1, 1);
        CellFormat f = book.cellFormat();
        QCOMPARE(f.printValue(), 0);
        f.setPrintValue(1);
        f.patternForeground = QColor(200, 200, 0);
        book.applyCellFormat(f);
        QCOMPARE(book.cellFormat().printValue(), 1);
        QCOMPARE(book.cellStyle(1, 1).patternForeground, QColor(200, 200, 0));
        book.setActiveCell(2, 1);
        QCOMPARE(book.cellFormat().printValue(), 0);
    }

    // copy takes the range still selected, row 10 from column 1 to column 4; setting text in row
    // 41 does not change the selection. pasteSpecial(3, 0) brings over both texts and formats, so
    // the empty (10, 2) wipes "old", and (41, 4) becomes italic although it has no text.
    void copyAndPasteSpecialTakesValuesAndFormats() {
        Workbook book;
        book.setText(10, 1, QStringLiteral("seq"));
        book.setText(10, 3, QStringLiteral("12.5"));
        CellFormat f;
        f.italic = true;
        book.selectRange(10, 1, 10, 4);
        book.applyCellFormat(f);
        book.setText(41, 2, QStringLiteral("old"));
        book.copy();
        book.selectRange(41, 1, 41, 4);
        book.pasteSpecial(3, 0);
        QCOMPARE(book.text(41, 1), QStringLiteral("seq"));
        QCOMPARE(book.text(41, 2), QString()); // empty source cells clear their targets
        QCOMPARE(book.text(41, 3), QStringLiteral("12.5"));
        QVERIFY(book.cellStyle(41, 4).italic);
        // A selection holding the block twice gets it twice.
        book.selectRange(50, 1, 51, 4);
        book.paste();
        QCOMPARE(book.text(51, 3), QStringLiteral("12.5"));
        // A second argument of 1 is rejected with 380.
        QCOMPARE(errorOf([&] { book.pasteSpecial(3, 1); }), 380);
    }

    // The source lives on the heap so that it can be destroyed partway through. copyRange takes
    // the target sheet and corners first, then the source handle, sheet and corners. Because the
    // source's (2, 2) is empty, "stale" is cleared, while text and font colour arrive at the same
    // places.
    void copyRangeBetweenBooks() {
        auto source = std::make_unique<Workbook>();
        Workbook target;
        source->insertSheets(2, 1);
        source->setTextSRC(2, 1, 1, QStringLiteral("Ua"));
        source->setTextSRC(2, 14, 6, QStringLiteral(" 400.1 "));
        source->setSheet(2);
        CellFormat f;
        f.fontColour = QColor(0, 0, 255);
        source->selectRange(14, 6, 14, 6);
        source->applyCellFormat(f);
        target.insertSheets(2, 9);
        target.setTextSRC(9, 2, 2, QStringLiteral("stale"));
        target.copyRange(9, 1, 1, 14, 6, source->handle(), 2, 1, 1, 14, 6);
        QCOMPARE(target.textSRC(9, 1, 1), QStringLiteral("Ua"));
        QCOMPARE(target.textSRC(9, 2, 2), QString());
        QCOMPARE(target.textSRC(9, 14, 6), QStringLiteral(" 400.1 "));
        QCOMPARE(target.cellStyleSRC(9, 14, 6).fontColour, QColor(0, 0, 255));
        const int gone = source->handle();
        source.reset();
        // Once the source book is destroyed its handle no longer resolves, and copying from that
        // handle fails with 380.
        QVERIFY(Workbook::fromHandle(gone) == nullptr);
        QCOMPARE(errorOf([&] { target.copyRange(1, 1, 1, 1, 1, gone, 1, 1, 1, 1, 1); }), 380);
    }

    // Clear kind 3 over the block from (1, 1) to (2, 2) removes only the cells inside it, so (3,
    // 3) keeps its text.
    void clearSelectionOfCells() {
        Workbook book;
        book.setText(1, 1, QStringLiteral("a"));
        book.setText(2, 2, QStringLiteral("b"));
        book.setText(3, 3, QStringLiteral("c"));
        book.selectRange(1, 1, 2, 2);
        book.clearSelection(3);
        QCOMPARE(book.text(1, 1), QString());
        QCOMPARE(book.text(2, 2), QString());
        QCOMPARE(book.text(3, 3), QStringLiteral("c"));
    }

    // Two rounds of "first picture, select, delete" clear a sheet of two pictures and nothing else.
    void placeFindSelectDeletePictures() {
        // firstPicture gives 0 on a sheet without pictures. Placed pictures get positive ids that
        // grow with each placement, and pictures(2) lists the pictures of sheet 2 whichever sheet
        // is selected.
        Workbook book;
        book.insertSheets(2, 1);
        book.setSheet(2);
        book.setText(15, 5, QStringLiteral("01:   0.5"));
        QCOMPARE(book.firstPicture(), 0);
        const int wave = book.placePicture(1.0, 0, 8.0, 12.0, chartPicture(), 8, 200, 100);
        const int bars =
            book.placeSvgPicture(0, 14.0, 4.0, 24.0, "<svg xmlns='http://www.w3.org/2000/svg'/>");
        QVERIFY(wave > 0 && bars > wave);
        QVERIFY(book.pictures(2)[0].data.contains("<svg"));
        book.setSheet(1);
        QCOMPARE(book.firstPicture(), 0);
        QCOMPARE(errorOf([&] { book.selectPicture(wave); }), 380); // not on this sheet
        // With no picture selected, clearing kind 1 does nothing and raises no error.
        book.clearSelection(1);                                    // nothing selected: quiet
        book.setSheet(2);
        // The third round finds 0 and skips, so the loop copes with any number of pictures up to
        // three. Each round deletes only the selected picture and leaves the text at (15, 5).
        for (int round = 0; round < 3; ++round) {
            const int id = book.firstPicture();
            if (id <= 0) continue;
            book.selectPicture(id);
            book.clearSelection(1);
        }
        QCOMPARE(book.firstPicture(), 0);
        QCOMPARE(book.text(15, 5), QStringLiteral("01:   0.5"));
        // A picture placed after both were deleted still gets an id above bars.
        QVERIFY(book.placeImagePicture(1, 0, 3, 2, QImage(8, 8, QImage::Format_RGB32)) >
                bars); // ids never reused
    }
};

// QTEST_MAIN builds the application and runs every private slot; the moc include supplies the
// Q_OBJECT code for a class declared in this .cpp file.
QTEST_MAIN(TestWorkbookModel)
#include "test_workbook_model.moc"
