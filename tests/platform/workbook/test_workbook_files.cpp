// Workbook files: .vts round trips, damaged and foreign files, Excel export and .xls import.
#include "platform/runtime/errors.h"
#include "platform/workbook/vts_format.h"
#include "platform/workbook/workbook.h"
#include "platform/workbook/xlsx_writer.h"
#include "support/error_of.h"

#include "support/private_mount.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QPainter>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>
#include <dlfcn.h>

using platform::CellFormat;
using platform::RuntimeError;
using platform::Workbook;

namespace {

// A small red SVG used as sheet 1's picture.
const QByteArray kSvg = "<svg xmlns='http://www.w3.org/2000/svg' width='20' height='10'>"
                        "<rect width='20' height='10' fill='red'/></svg>";

// Fills a two-sheet book with what a file must keep: names and text with leading and trailing
// spaces, a cell with quote, backslash, tab and newline, non-ASCII text, numeric-looking text, a
// column width, a row height and a hidden row (height 0), a row heading, explicit last row and
// column, a full format on rows 3 to 4 by columns 3 to 4, pictures on both sheets, a far row,
// settings and a page set-up. It ends with sheet 2 current, which the round trip checks.
void fillSample(Workbook& book) {
    book.insertSheets(2, 1);
    book.setSheetName(1, QStringLiteral("  0%Load "));
    book.setSheetName(2, QStringLiteral("75 %Load"));
    book.setText(1, 5, QStringLiteral("  station title  "));
    book.setText(13, 2, QStringLiteral("δu%: 1.25"));
    book.setText(2, 1, QStringLiteral("quote \" back\\slash\ttab\nline"));
    book.setText(3, 3, QStringLiteral("12.50"));
    book.setText(4, 3, QStringLiteral("-3"));
    book.setColumnWidth(8, 7872);
    book.setRowHeight(3, 811);
    book.setRowHeight(12, 0);
    book.setRowHeadingText(41, QStringLiteral(" "));
    book.setLastRow(40);
    book.setLastColumn(12);
    CellFormat f;
    f.bold = true;
    f.fontSize = 14;
    f.fontColour = QColor(0, 0, 255);
    f.horizontalAlignment = 2;
    f.numberFormat = QStringLiteral("0.00");
    f.setPrintValue(1);
    f.patternForeground = QColor(255, 255, 0);
    // Every border position from -2 to 3 gets style 7 in red; the round trip checks the left and
    // bottom styles, and the export expects style 7 to appear as hair.
    for (int pos = -2; pos <= 3; ++pos) {
        f.setBorderFlag(pos, true);
        f.setBorderStyle(pos, 7);
        f.setBorderColour(pos, QColor(255, 0, 0));
    }
    book.selectRange(3, 3, 4, 4);
    book.applyCellFormat(f);
    book.placeSvgPicture(1.0, 0, 8.0, 12.0, kSvg);
    QImage image(16, 8, QImage::Format_RGB32);
    image.fill(Qt::green);
    book.setSheet(2);
    book.placeImagePicture(0, 14.5, 4.25, 24.0, image);
    // Row 30005 checks that a far cell survives the file and the export, where it becomes I30005.
    book.setTextSRC(2, 30005, 9, QStringLiteral("1"));
    book.setActiveCell(7, 3);
    book.setSetting(22, false);
    book.setSetting(109, 0);
    book.setSetting(299, true);
    // The page set-up starts from newPageSetup's defaults and is set while sheet 2 is current, so
    // it belongs to sheet 2.
    auto ps = book.newPageSetup();
    ps.page_flag = true;
    ps.paper = 8;
    ps.page_measure = 0.75;
    ps.header = QStringLiteral("&L&A");
    ps.footer = QStringLiteral("&20NO.: G-17");
    ps.page_switch_c = true;
    ps.print_area = QStringLiteral("$a$1:$o$30");
    book.setPageSetup(ps);
}

// Runs a tool and returns its standard output, or an empty array if it does not finish within 20
// seconds or exits non-zero; an empty result makes the contains checks that follow fail.
QByteArray run(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(20000) || p.exitCode() != 0) return {};
    return p.readAllStandardOutput();
}

} // namespace

class TestWorkbookFiles : public QObject {
    Q_OBJECT
  private:
    // One temporary directory serves the whole test object; each test uses its own file names
    // inside it.
    QTemporaryDir dir_;

  private slots:
    void vtsRoundTripKeepsEverything() {
        Workbook book;
        fillSample(book);
        const QString path = dir_.filePath(QStringLiteral("round.vts"));
        book.writeFile(path, platform::kFileWorkbook);

        Workbook back;
        back.readFile(path);
        // Raw book data is compared field by field, and every cell's text and style through the
        // public accessors.
        const auto& a = book.data();
        const auto& b = back.data();
        QCOMPARE(back.sheetCount(), 2);
        QCOMPARE(back.sheetName(1), QStringLiteral("  0%Load "));
        QCOMPARE(back.sheet(), 2);
        QCOMPARE(back.pageSetup(), book.pageSetup());
        QCOMPARE(b.settings, a.settings);
        // nextPictureId must survive too, so pictures added after loading do not reuse an id.
        QCOMPARE(b.nextPictureId, a.nextPictureId);
        for (int s = 1; s <= 2; ++s) {
            const auto& sa = a.sheets[size_t(s - 1)];
            const auto& sb = b.sheets[size_t(s - 1)];
            QCOMPARE(sb.cells.size(), sa.cells.size());
            for (const auto& [key, cell] : sa.cells) {
                // Cell keys pack row and column; keyRow and keyColumn take them apart.
                const int r = platform::keyRow(key), c = platform::keyColumn(key);
                QCOMPARE(back.textSRC(s, r, c), cell.text);
                QVERIFY(back.cellStyleSRC(s, r, c) == book.cellStyleSRC(s, r, c));
            }
            QCOMPARE(sb.columnWidths, sa.columnWidths);
            QCOMPARE(sb.rowHeights, sa.rowHeights);
            QCOMPARE(sb.rowHeadings, sa.rowHeadings);
            QCOMPARE(sb.lastRow, sa.lastRow);
            QCOMPARE(sb.lastColumn, sa.lastColumn);
            QCOMPARE(sb.selection, sa.selection);
            QCOMPARE(sb.activeRow, sa.activeRow);
            QCOMPARE(sb.pictures.size(), sa.pictures.size());
            for (size_t i = 0; i < sa.pictures.size(); ++i) {
                QCOMPARE(sb.pictures[i].id, sa.pictures[i].id);
                QCOMPARE(sb.pictures[i].x1, sa.pictures[i].x1);
                QCOMPARE(sb.pictures[i].y2, sa.pictures[i].y2);
                QVERIFY(sb.pictures[i].kind == sa.pictures[i].kind);
                QCOMPARE(sb.pictures[i].data, sa.pictures[i].data);
            }
        }
        // The second picture sheet still answers the picture operations after loading.
        QCOMPARE(back.firstPicture(), a.sheets[1].pictures[0].id);
        QCOMPARE(back.cellStyleSRC(1, 3, 3).left.style, 7);
        QCOMPARE(back.cellStyleSRC(1, 3, 3).bottom.style, 7);
    }

    void pageSetupOfEverySheetSurvivesTheFile() {
        Workbook book;
        // Seventeen sheets after the first make 18: sheet 1 gets only a print area, sheet 18 a
        // whole page set-up, and sheet 2 nothing.
        book.insertSheets(2, 17);
        book.setSheet(1);
        book.setPrintArea(QStringLiteral("$a$1:$h$24"));
        book.setSheet(18);
        auto strip = book.pageSetup();
        strip.print_area = QStringLiteral("$a$1:$l$36");
        strip.paper = 8;
        strip.page_measure = 1.25;
        strip.header = QStringLiteral("&A");
        strip.page_switch_b = true;
        book.setPageSetup(strip);
        const QString path = dir_.filePath(QStringLiteral("sheets.vts"));
        book.writeFile(path, platform::kFileWorkbook);

        Workbook back;
        back.readFile(path);
        QCOMPARE(back.sheet(), 18);
        // The book reopens on sheet 18, the last one current, with its page set-up intact.
        QCOMPARE(back.pageSetup(), strip);
        back.setSheet(1);
        QCOMPARE(back.printArea(), QStringLiteral("$a$1:$h$24"));
        // Sheet 1 changed only its print area, so its paper reads 9 here while sheet 18 has 8.
        QCOMPARE(back.pageSetup().paper, 9);
        back.setSheet(2);
        // An untouched sheet reads back with the default page set-up.
        QCOMPARE(back.pageSetup(), back.newPageSetup());
    }

    void versionOneBookAreaReachesEverySheet() {
        // A file of the first version: one page set-up for the whole book.
        const QByteArray v1 = R"({"format":"vts","version":1,"selectedSheet":2,"nextPictureId":1,
"settings":{"21":1,"72":1},
"pageSetup":{"pageFlag":true,"pageSwitchA":false,"paper":8,"pageMeasure":1.5,"header":"","footer":"&20NO.:",
"pageSwitchB":false,"pageSwitchC":false,"printArea":"$a$1:$h$24"},
"styles":[{"font":"Arial","size":10,"bold":false,"italic":false,"underline":false,"colour":"#000000",
"pattern":0,"patternFg":"#ffffff","patternBg":"#ffffff","hAlign":0,"vAlign":2,"wrap":false,
"numberFormat":"General","borders":[[0,"#000000"],[0,"#000000"],[0,"#000000"],[0,"#000000"]]}],
"sheets":[
{"name":"one","lastRow":0,"lastColumn":0,"selection":[1,1,1,1],"active":[1,1],"columnWidths":[],"rowHeights":[],
"rowHeadings":[],"cells":[[1,5,"title"]],"pictures":[]},
{"name":"two","lastRow":0,"lastColumn":0,"selection":[1,1,1,1],"active":[1,1],"columnWidths":[],"rowHeights":[],
"rowHeadings":[],"cells":[],"pictures":[]}]}
)";
        const QString path = dir_.filePath(QStringLiteral("v1.vts"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(v1);
        f.close();
        Workbook book;
        book.readFile(path);
        // On reading, the book-level set-up is copied into each sheet.
        for (int s : {1, 2}) {
            book.setSheet(s);
            QCOMPARE(book.printArea(), QStringLiteral("$a$1:$h$24"));
            QCOMPARE(book.pageSetup().paper, 8);
            QCOMPARE(book.pageSetup().page_measure, 1.5);
            QCOMPARE(book.printFooter(), QStringLiteral("&20NO.:"));
        }
        // From here on each sheet goes its own way, and keeps it in the current format.
        book.setPrintArea(QStringLiteral("$a$1:$l$36"));
        // Sheet 2 is current after the loop, so only its print area changed; written in the
        // current format, sheet 1 keeps the copied area and sheet 2 its own, while the copied page
        // measure 1.5 stays.
        const QString again = dir_.filePath(QStringLiteral("v1again.vts"));
        book.writeFile(again, platform::kFileWorkbook);
        Workbook back;
        back.readFile(again);
        back.setSheet(1);
        QCOMPARE(back.printArea(), QStringLiteral("$a$1:$h$24"));
        back.setSheet(2);
        QCOMPARE(back.printArea(), QStringLiteral("$a$1:$l$36"));
        QCOMPARE(back.pageSetup().page_measure, 1.5);
    }

    void badFilesFailAndLeaveTheBook_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<int>("error");
        QTest::addColumn<QString>("reason");
        Workbook sample;
        fillSample(sample);
        // Each damaged row is made from a real serialisation by replacing an exact piece of its
        // text, so the rows depend on how serialiseVts spells keys and values; a piece that is not
        // found leaves the file unchanged, which is why the print area is counted first.
        const QByteArray good = platform::serialiseVts(sample.data());
        QTest::newRow("empty file") << QByteArray() << 321 << "not a workbook";
        // Half of a good file is broken JSON, reported as damaged rather than as a foreign file.
        QTest::newRow("truncated") << good.left(good.size() / 2) << 321 << "damaged";
        QTest::newRow("binary garbage")
            << QByteArray("\x01\x02\xff\xfe garbage", 13) << 321 << "not a workbook";
        // Valid JSON without the vts marker is not taken as a workbook.
        QTest::newRow("other JSON") << QByteArray(R"({"sheets":[]})") << 321 << "not a workbook";
        QByteArray newer = good;
        // The file is written as version 2; one claiming 3 is refused with the version in the
        // message.
        newer.replace("\"version\":2", "\"version\":3");
        QTest::newRow("newer version") << newer << 321 << "version 3";
        QByteArray badSheetArea = good;
        QVERIFY(badSheetArea.count("\"printArea\":\"$a$1:$o$30\"") == 1);
        badSheetArea.replace("\"printArea\":\"$a$1:$o$30\"", "\"printArea\":\"$a$1:nonsense\"");
        QTest::newRow("sheet print area") << badSheetArea << 321 << "print area";
        QByteArray badSheetSetup = good;
        // Replacing the sheet's set-up with 7 and moving the object under an unused key "x" keeps
        // the JSON valid, so only the wrong type is at fault.
        badSheetSetup.replace("\"pageSetup\":{\"pageFlag\":true", "\"pageSetup\":7,\"x\":{\"pageFlag\":true");
        QTest::newRow("sheet page set-up not an object") << badSheetSetup << 321 << "sheet page set-up";
        QByteArray badStyle = good;
        // The cell "12.50" carries style index 1; 99 points past the style list.
        badStyle.replace("\"12.50\",1]", "\"12.50\",99]");
        QTest::newRow("style out of range") << badStyle << 321 << "cell style";
        QByteArray badPicture = good;
        badPicture.replace("\"data\":\"", "\"data\":\"!!");
        QTest::newRow("picture not base64") << badPicture << 321 << "picture data";
        QByteArray badRow = good;
        // The cell at row 13, column 2 is moved to row 0, before the first row.
        badRow.replace("[13,2,", "[0,2,");
        QTest::newRow("row 0") << badRow << 321 << "cell row";
        QByteArray noSheets = good;
        // The sheets array becomes empty and the old sheets move under "x", leaving valid JSON
        // with no sheet.
        noSheets.replace("\"sheets\":[", "\"sheets\":[] ,\"x\":[");
        QTest::newRow("no sheets") << noSheets << 321 << "sheets";
        // The damaged file holds a number too large for any integer type, refused through the
        // selected sheet check.
        QFile huge(QStringLiteral(TEST_DATA_DIR "/damaged/vts-huge-number.vts"));
        QVERIFY(huge.open(QIODevice::ReadOnly));
        QTest::newRow("number beyond every integer")
            << huge.readAll() << 321 << "selected sheet out of range";
    }
    void badFilesFailAndLeaveTheBook() {
        QFETCH(QByteArray, content);
        QFETCH(int, error);
        QFETCH(QString, reason);
        const QString path = dir_.filePath(QStringLiteral("bad.vts"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
        f.close();
        Workbook book;
        book.setText(1, 1, QStringLiteral("before"));
        QString description;
        // errorOf runs the call and returns the number of the RuntimeError it throws, filling in
        // the description; every bad file gives 321 with the reason and the path in the text.
        QCOMPARE(errorOf([&] { book.readFile(path); }, &description), error);
        QVERIFY2(description.contains(reason), qPrintable(description));
        QVERIFY(description.contains(path));
        // Reading is all or nothing: a refused file leaves the earlier text and the single sheet
        // as they were.
        QCOMPARE(book.text(1, 1), QStringLiteral("before"));
        QCOMPARE(book.sheetCount(), 1);
    }

    // A cell as it may stand in a file written by hand or by another program: the book
    // holds what the JSON reader makes of it (the cell read alone), or the file is
    // refused where the cell's place is out of range.
    void cellsReadAsJsonWritesThem_data() {
        QTest::addColumn<QByteArray>("cell");
        QTest::addColumn<bool>("accepted");
        // Rows marked true are files the reader takes; the book must then hold what QJsonDocument
        // makes of the same cell alone.
        QTest::newRow("plain") << QByteArray("[3,2,\"12.50\"]") << true;
        QTest::newRow("spaces and a style") << QByteArray(" [ 4 , 5 , \"a b\" , 0 ] ") << true;
        QTest::newRow("escapes") << QByteArray("[1,1,\"q\\\"b\\\\s\\/\\b\\f\\n\\r\\t\"]") << true;
        QTest::newRow("unicode escapes") << QByteArray("[1,1,\"\\u00e9\\u03b4\\ud83d\\ude00x\"]") << true;
        QTest::newRow("UTF-8 and escapes mixed")
            << QByteArray("[1,1,\"\xce\xb4u%: \\\"1\\\" \xe2\x82\xac\"]") << true;
        // 2.0 and 1e1 are whole numbers in other spellings: row 2, column 10.
        QTest::newRow("number forms") << QByteArray("[2.0,1e1,\"\"]") << true;
        // A lone surrogate, an unknown escape and a raw control character are taken, while bad
        // UTF-8, a leading zero, a negative row and column 257 are refused.
        QTest::newRow("lone surrogate") << QByteArray("[1,1,\"\\ud83d\"]") << true;
        QTest::newRow("unknown escape") << QByteArray("[1,1,\"\\x\"]") << true;
        QTest::newRow("control character") << QByteArray("[1,1,\"a\nb\"]") << true;
        QTest::newRow("bad UTF-8") << QByteArray("[1,1,\"\xc3(\"]") << false;
        QTest::newRow("leading zero") << QByteArray("[01,1,\"\"]") << false;
        QTest::newRow("negative row") << QByteArray("[-1,1,\"\"]") << false;
        QTest::newRow("column past the last") << QByteArray("[1,257,\"\"]") << false;
    }
    void cellsReadAsJsonWritesThem() {
        QFETCH(QByteArray, cell);
        QFETCH(bool, accepted);
        Workbook sample;
        sample.setText(7, 7, QStringLiteral("MARK"));
        QByteArray file = platform::serialiseVts(sample.data());
        QVERIFY(file.count("[7,7,\"MARK\"]") == 1);
        // The hand-written cell replaces the MARK cell and is followed by a cell (9, 9) "after",
        // which shows the reader carried on correctly past it.
        file.replace("[7,7,\"MARK\"]", cell + ",[9,9,\"after\"]");
        if (!accepted) {
            // A refused cell refuses the whole file with 321.
            QCOMPARE(errorOf([&] { platform::parseVts(file); }), 321);
            return;
        }
        // The cell parsed alone by Qt's JSON reader gives the expected row, column and text.
        const QJsonArray alone = QJsonDocument::fromJson("[" + cell + "]").array().at(0).toArray();
        QCOMPARE(alone.size() >= 3, true);
        const platform::BookData book = platform::parseVts(file);
        const platform::CellMap& cells = book.sheets.at(0).cells;
        QCOMPARE(cells.size(), std::size_t(2));
        // The cell map is ordered by key; every accepted cell here lies above row 9, so the
        // hand-written cell comes first and "after" second.
        QCOMPARE(cells.begin()->first, platform::cellKey(alone.at(0).toInt(), alone.at(1).toInt()));
        QCOMPARE(cells.begin()->second.text, alone.at(2).toString());
        QCOMPARE(std::next(cells.begin())->second.text, QStringLiteral("after"));
    }

    void missingFileAndUnwritablePath() {
        Workbook book;
        // A missing file gives 53, a directory that does not exist 75, and a type number writeFile
        // does not write, 5, gives 380.
        QCOMPARE(errorOf([&] { book.readFile(dir_.filePath(QStringLiteral("none.vts"))); }), 53);
        QCOMPARE(errorOf([&] { book.writeFile(dir_.filePath(QStringLiteral("no/such/dir/x.vts")), 12); }),
                 75);
        QCOMPARE(errorOf([&] { book.writeFile(dir_.filePath(QStringLiteral("x.vts")), 5); }), 380);
    }

    void failedWriteKeepsTheOldFile() {
        // A directory standing where the temporary file would go makes the commit fail.
        const QString path = dir_.filePath(QStringLiteral("keep.vts"));
        Workbook book;
        book.setText(1, 1, QStringLiteral("first"));
        book.writeFile(path, platform::kFileWorkbook);
        const QByteArray before = [&] {
            QFile f(path);
            f.open(QIODevice::ReadOnly);
            return f.readAll();
        }();
        // With the directory read-only to its owner no file can be created in it, so the write
        // fails while the old file stays.
        QFile::setPermissions(dir_.path(), QFileDevice::ReadOwner | QFileDevice::ExeOwner);
        book.setText(1, 1, QStringLiteral("second"));
        const int err = errorOf([&] { book.writeFile(path, platform::kFileWorkbook); });
        // Write permission comes back before any check, since a failed check returns early and
        // would leave the directory unwritable.
        QFile::setPermissions(dir_.path(),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        // 0 means the write went through, which happens for a user that ignores folder
        // permissions; the test is then skipped.
        if (err == 0) QSKIP("running with rights that ignore folder permissions");
        QCOMPARE(err, 75);
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), before);
    }

    void excelExportHoldsCellsSizesAndPictures_data() {
        QTest::addColumn<int>("type");
        // Both type numbers produce an .xlsx file; each run writes its own.
        QTest::newRow("report windows (11)") << 11;
        QTest::newRow("main window export (4)") << 4;
    }
    void excelExportHoldsCellsSizesAndPictures() {
        QFETCH(int, type);
        // The export is checked by reading members of the zip archive with unzip, so the test is
        // skipped where the tool is absent.
        if (QStandardPaths::findExecutable(QStringLiteral("unzip")).isEmpty()) QSKIP("unzip is missing");
        Workbook book;
        fillSample(book);
        book.setSheetName(2, QStringLiteral("a[b]:c*d?e/f\\g and a very long name indeed"));
        // A hatch keeps both its colours; the sample's solid fill shows its pattern colour.
        book.setSheet(1);
        book.selectRange(6, 6, 6, 6);
        CellFormat hatch;
        // setPrintValue(2) with both colours: the styles must keep red as foreground and blue as
        // background, while the sample's setPrintValue(1) shows as a solid fill in its yellow.
        hatch.setPrintValue(2);
        hatch.patternForeground = QColor(255, 0, 0);
        hatch.patternBackground = QColor(0, 0, 255);
        book.applyCellFormat(hatch);
        const QString path = dir_.filePath(QStringLiteral("export%1.xlsx").arg(type));
        book.writeFile(path, type);

        const QString wb = QString::fromUtf8(
            run(QStringLiteral("unzip"), {QStringLiteral("-p"), path, QStringLiteral("xl/workbook.xml")}));
        // Leading and trailing spaces of the sheet name are kept.
        QVERIFY2(wb.contains(QStringLiteral("name=\"  0%Load \"")), qPrintable(wb));
        QVERIFY(wb.contains(QStringLiteral("name=\"a_b__c_d_e_f_g and a very long \"")));
        const QString strings = QString::fromUtf8(run(
            QStringLiteral("unzip"), {QStringLiteral("-p"), path, QStringLiteral("xl/sharedStrings.xml")}));
        QVERIFY(strings.contains(QStringLiteral("  station title  ")));
        QVERIFY(strings.contains(QStringLiteral("δu%: 1.25")));
        const QString sheet1 =
            QString::fromUtf8(run(QStringLiteral("unzip"),
                                  {QStringLiteral("-p"), path, QStringLiteral("xl/worksheets/sheet1.xml")}));
        // Numeric-looking text is written as a number: "12.50" becomes 12.5 in styled cell C3, and
        // "-3" becomes -3.
        QVERIFY2(sheet1.contains(QStringLiteral("<c r=\"C3\" s=\"")) &&
                     sheet1.contains(QStringLiteral("<v>12.5</v>")),
                 qPrintable(sheet1));
        QVERIFY(sheet1.contains(QStringLiteral("<v>-3</v>")));
        QVERIFY(sheet1.contains(QStringLiteral("<col min=\"8\" max=\"8\" width=\"31.")));
        // Row 3's height 811 becomes ht 40.55, i.e. 811 / 20.
        QVERIFY(sheet1.contains(QStringLiteral("<row r=\"3\" ")) &&
                sheet1.contains(QStringLiteral("ht=\"40.55\"")));
        QVERIFY(sheet1.contains(QStringLiteral("<drawing ")));
        const QString styles = QString::fromUtf8(
            run(QStringLiteral("unzip"), {QStringLiteral("-p"), path, QStringLiteral("xl/styles.xml")}));
        QVERIFY(styles.contains(QStringLiteral("<b/>")));
        QVERIFY(styles.contains(QStringLiteral("style=\"hair\"")));
        QVERIFY(styles.contains(QStringLiteral("formatCode=\"0.00\"")));
        QVERIFY2(
            styles.contains(QStringLiteral("<patternFill patternType=\"solid\"><fgColor rgb=\"FFFFFF00\"/>")),
            qPrintable(styles));
        QVERIFY2(styles.contains(QStringLiteral("<fgColor rgb=\"FFFF0000\"/><bgColor rgb=\"FF0000FF\"/>")),
                 qPrintable(styles));
        // unzip -l lists the members; both pictures, the SVG included, are stored as PNG media.
        const QString list = QString::fromUtf8(run(QStringLiteral("unzip"), {QStringLiteral("-l"), path}));
        QVERIFY(list.contains(QStringLiteral("xl/media/image1.png")));
        QVERIFY(list.contains(QStringLiteral("xl/media/image2.png")));
        const QString sheet2 =
            QString::fromUtf8(run(QStringLiteral("unzip"),
                                  {QStringLiteral("-p"), path, QStringLiteral("xl/worksheets/sheet2.xml")}));
        QVERIFY(sheet2.contains(QStringLiteral("<c r=\"I30005\"")));
    }

    // The writer runs in a module of its own; the errors it raises reach the caller as before.
    void excelExportToAnUnwritablePathGivesItsError() {
        Workbook book;
        book.setText(1, 1, QStringLiteral("x"));
        const QString path = dir_.filePath(QStringLiteral("no/such/dir/x.xlsx"));
        QString description;
        // The failure keeps 75 and the system's reason in the message and leaves no file behind.
        QCOMPARE(errorOf([&] { book.writeFile(path, platform::kFileExcelExport); }, &description), 75);
        QCOMPARE(description, QStringLiteral("Cannot write %1: No such file or directory").arg(path));
        QVERIFY(!QFile::exists(path));
    }

    // A writer module that cannot be loaded is an unwritable file, with the loader's reason.
    void unloadableWriterModuleGivesError75_data() {
        QTest::addColumn<QString>("module");
        QTest::addColumn<QString>("reason");
        // Three ways loading fails: a path with no file, a 256-byte file of 'x' that is no
        // library, and a real library lacking the entry point.
        QTest::newRow("missing") << dir_.filePath(QStringLiteral("libnone.so"))
                                 << QStringLiteral("No such file or directory");
        const QString garbage = dir_.filePath(QStringLiteral("libgarbage.so"));
        QFile f(garbage);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(256, 'x'));
        f.close();
        QTest::newRow("not a library") << garbage << QStringLiteral("invalid ELF header");
        // A loadable library without the entry point: the one Qt runs from.
        Dl_info info{};
        // dladdr gives the file of the shared library holding qVersion: a library that loads but
        // does not export kXlsxModuleEntry, so the reason must name that symbol.
        QVERIFY(dladdr(reinterpret_cast<void*>(&qVersion), &info) && info.dli_fname);
        QTest::newRow("no entry point")
            << QString::fromLocal8Bit(info.dli_fname) << QString::fromLatin1(platform::kXlsxModuleEntry);
    }
    void unloadableWriterModuleGivesError75() {
        QFETCH(QString, module);
        QFETCH(QString, reason);
        const QString path = dir_.filePath(QStringLiteral("export.xlsx"));
        QString description;
        // loadXlsxModule is called directly; each failure is error 75 naming the target path and
        // the module, with the loader's reason after them in parentheses.
        QCOMPARE(errorOf([&] { platform::loadXlsxModule(module, path); }, &description), 75);
        QVERIFY2(description.startsWith(
                     QStringLiteral("Cannot write %1: the Excel writer %2 could not be loaded (")
                         .arg(path, module)),
                 qPrintable(description));
        QVERIFY2(description.contains(reason), qPrintable(description));
    }

    void xlsImportReplacesTheBook() {
        const QString fixture = QStringLiteral(TEST_DATA_DIR "/workbook/values.xls");
        if (!QFile::exists(fixture)) QSKIP("no .xls fixture");
        Workbook book;
        book.setText(9, 9, QStringLiteral("old"));
        // Reading a .xls file replaces the whole book: both sheets come from the file and the old
        // text at (9, 9) is gone.
        book.readFile(fixture);
        QCOMPARE(book.sheetCount(), 2);
        QCOMPARE(book.sheetName(1), QStringLiteral("static"));
        QCOMPARE(book.sheetName(2), QStringLiteral("curve"));
        QCOMPARE(book.textSRC(1, 1, 1), QStringLiteral("Ua"));
        QCOMPARE(book.textSRC(1, 2, 1), QStringLiteral("400.5"));
        QCOMPARE(book.textSRC(1, 3, 2), QStringLiteral("-12"));
        QCOMPARE(book.textSRC(2, 5, 3), QStringLiteral("δf%"));
        QCOMPARE(book.textSRC(1, 9, 9), QString());
    }

    // A full disk: the message gives the system's reason, not "Unknown error".
    void fullDiskNamesTheCause() {
        QTemporaryDir mountPoint;
        // runWithMountedFolder starts a child with the arguments main below hands to
        // writeIntoFullFolder and a full folder mounted at mountPoint; an empty result leads to a
        // skip. The child's output must give error 75 with the system's own text.
        const std::optional<testing_support::ChildRun> run = testing_support::runWithMountedFolder(
            testing_support::FolderMount::Full, mountPoint.path(),
            {QStringLiteral("--write-into-full-folder"), mountPoint.path()});
        if (!run) QSKIP("no private mount namespace here");
        QVERIFY2(run->output.startsWith("75 ") && run->output.contains("No space left on device"),
                 run->output.constData());
    }

    // A book whose file could not be read back is refused before a byte is written: the file
    // that was there stays whole, and nothing is left beside it.
    void bookTooLargeToReadBackIsNotWritten() {
        const QString path = dir_.filePath(QStringLiteral("large.vts"));
        Workbook small;
        small.setText(1, 1, QStringLiteral("kept"));
        small.writeFile(path, platform::kFileWorkbook);
        Workbook book;
        platform::BookData data = book.data();
        platform::Picture picture;
        picture.id = 1;
        picture.x2 = picture.y2 = 1;
        picture.kind = platform::PictureKind::Png;
        // 49 MiB of raw bytes grow by 4/3 in base64 to about 65.3 MiB, over the 64 MiB limit.
        picture.data = QByteArray(49 * 1024 * 1024, 'x'); // above 64 MiB in the file's base64
        data.sheets[0].pictures.push_back(std::move(picture));
        book.replaceData(std::move(data));
        QString description;
        // The size check comes before writing: error 75 with the limit in the message.
        QCOMPARE(errorOf([&] { book.writeFile(path, platform::kFileWorkbook); }, &description), 75);
        QCOMPARE(description, QStringLiteral("Cannot write %1: too large (more than 64 MiB)").arg(path));
        Workbook back;
        back.readFile(path);
        QCOMPARE(back.text(1, 1), QStringLiteral("kept"));
        // Only the original file is in the directory: no temporary file is left beside it.
        QCOMPARE(QDir(dir_.path()).entryList({QStringLiteral("large.vts*")}, QDir::Files),
                 QStringList{QStringLiteral("large.vts")});
    }

    // Files that made the spreadsheet library allocate without bound or read past its
    // buffers: each gives a clear message and the program and its book stay as they were.
    void damagedXlsFailsAndLeavesTheBook_data() {
        QTest::addColumn<QString>("path");
        const QString path = dir_.filePath(QStringLiteral("broken.xls"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // Eight header bytes followed by 600 zero bytes: the file starts like the real format but
        // holds nothing readable.
        f.write(QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + QByteArray(600, '\0'));
        f.close();
        QTest::newRow("signature only") << path;
        QTest::newRow("huge allocation") << QStringLiteral(TEST_DATA_DIR "/damaged/xls-huge-allocation.xls");
        QTest::newRow("stack over-read") << QStringLiteral(TEST_DATA_DIR "/damaged/xls-stack-overread.xls");
    }
    void damagedXlsFailsAndLeavesTheBook() {
        QFETCH(QString, path);
        Workbook book;
        book.setText(1, 1, QStringLiteral("kept"));
        QString description;
        // Each damaged file gives 321 and a message naming the file, and the book keeps its text.
        QCOMPARE(errorOf([&] { book.readFile(path); }, &description), 321);
        QVERIFY2(description.contains(QStringLiteral("not a readable Excel workbook")),
                 qPrintable(description));
        QVERIFY2(description.contains(path), qPrintable(description));
        QCOMPARE(book.text(1, 1), QStringLiteral("kept"));
    }

    // Damaged variants of a good workbook through the whole import: each one either gives
    // a book or the error, never ends the program. Cut, flipped and overwritten bytes
    // and sizes, with a fixed seed so a failure can be repeated.
    void xlsImportSurvivesDamage() {
        QFile good(QStringLiteral(TEST_DATA_DIR "/workbook/values.xls"));
        QVERIFY(good.open(QIODevice::ReadOnly));
        const QByteArray original = good.readAll();
        // A fixed seed gives the same 120 damaged files on every run.
        QRandomGenerator random(5172);
        const QString path = dir_.filePath(QStringLiteral("fuzzed.xls"));
        int read = 0, refused = 0;
        for (int round = 0; round < 120; ++round) {
            QByteArray bytes = original;
            // Rounds cycle through four kinds of damage; every position chosen is 8 or more, so
            // the first eight bytes stay as in the original.
            switch (round % 4) {
            case 0: // cut short
                // Keeps between 8 and size - 1 bytes.
                bytes.truncate(8 + random.bounded(int(bytes.size()) - 8));
                break;
            case 1: // a few flipped bits
                for (int i = random.bounded(1, 9); i > 0; --i)
                    bytes[random.bounded(8, int(bytes.size()))] ^= char(1 << random.bounded(8));
                break;
            case 2: // a size or count turned huge
                for (int i = random.bounded(1, 4); i > 0; --i) {
                    const int at = random.bounded(8, int(bytes.size()) - 4);
                    // Sets the three bytes after a random position to 0x7f, at 1 to 3 positions;
                    // at stays below size - 4, so at + 3 is in range.
                    bytes[at + 1] = bytes[at + 2] = bytes[at + 3] = char(0x7f);
                }
                break;
            default: // a run of random bytes
                // Overwrites positions at + 1 to at + n with n below 64; at lies below size - 64,
                // so every write stays inside the file.
                for (int at = random.bounded(8, int(bytes.size()) - 64), n = random.bounded(1, 64); n > 0;
                     --n)
                    bytes[at + n] = char(random.bounded(256));
                break;
            }
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(bytes);
            f.close();
            Workbook book;
            // A clean read and a RuntimeError both count; a refusal must be 321, and any other
            // exception or a crash fails the test.
            try {
                book.readFile(path);
                ++read;
            } catch (const RuntimeError& e) {
                QVERIFY2(e.number() == 321, qPrintable(e.description()));
                ++refused;
            }
        }
        // The counts are only reported, not checked.
        qInfo("%d damaged workbooks read, %d refused", read, refused);
    }
};

// The other side of fullDiskNamesTheCause: writes a book into a full folder and tells
// what the error said.
int writeIntoFullFolder(const QString& folder) {
    // Each step prints a line to standard output, where the parent test reads the outcome.
    std::fputs("started\n", stdout);
    Workbook book;
    book.setText(1, 1, QString(200000, QLatin1Char('x')));
    try {
        book.writeFile(QDir(folder).filePath(QStringLiteral("full.vts")), platform::kFileWorkbook);
        std::fputs("written\n", stdout);
    } catch (const RuntimeError& e) {
        // On failure the error number and description are printed as "number description", the
        // form fullDiskNamesTheCause looks for.
        std::fputs(qPrintable(QStringLiteral("%1 %2\n").arg(e.number()).arg(e.description())), stdout);
    }
    // Returns 0 either way; the outcome travels only in the printed text.
    return 0;
}

int main(int argc, char** argv) {
    // The application exists before either path runs.
    QApplication app(argc, argv);
    // With exactly this flag and a folder, the program acts as the child for fullDiskNamesTheCause
    // and never runs the tests.
    if (argc == 3 && qstrcmp(argv[1], "--write-into-full-folder") == 0)
        return writeIntoFullFolder(QString::fromLocal8Bit(argv[2]));
    TestWorkbookFiles test;
    // A hand-written main replaces QTEST_MAIN so the child mode can be added;
    // QTEST_SET_MAIN_SOURCE_PATH records this source's path for Qt Test.
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "test_workbook_files.moc"
