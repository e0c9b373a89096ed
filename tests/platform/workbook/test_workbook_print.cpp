// Printing: page texts, pages of the chosen paper, texts and page size of a printed PDF.
#include "platform/workbook/workbook.h"
#include "platform/workbook/workbook_printer.h"
#include "support/printed_lines.h"
#include "support/tool_output.h"

#include <QFile>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using platform::kPaperA3;
using platform::kPaperA4;
using platform::paperOf;
using platform::Workbook;
using platform::WorkbookPrinter;
using testing_support::toolOutput;

namespace {

// Both poppler tools must be on the path: the image checks call pdftoppm and the word and text
// checks call pdftotext. A test that needs them skips rather than fails without them.
bool havePoppler() {
    return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty() &&
           !QStandardPaths::findExecutable(QStringLiteral("pdftoppm")).isEmpty();
}

// The first page at 72 dpi, so that one pixel is one point.
QImage pageImage(const QString& pdf) {
    // With -singlefile, pdftoppm writes only the first page, and names it exactly base + ".png"
    // with no page-number suffix.
    const QString base = pdf + QStringLiteral(".page");
    toolOutput(QStringLiteral("pdftoppm"),
               {QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-png"),
                QStringLiteral("-singlefile"), pdf, base});
    // Converting to grayscale lets inkIn test one gray level per pixel. If pdftoppm wrote nothing,
    // the result is a null image, which callers check with isNull.
    return QImage(base + QStringLiteral(".png")).convertToFormat(QImage::Format_Grayscale8);
}

// Counts dark pixels (gray below 128) in the rectangle, bounds included. Points outside the image
// are skipped, so a band reaching past the page edge counts fewer pixels instead of reading out of
// range.
int inkIn(const QImage& image, const QRect& r) {
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            if (image.rect().contains(x, y) && qGray(image.pixel(x, y)) < 128) ++n;
    return n;
}

// Height in points of the first word `word` on the page (pdftotext -bbox), 0 when absent.
double wordHeight(const QString& pdf, const QString& word) {
    const QString html =
        toolOutput(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    // Matches the attributes that precede the word's text in the -bbox output and captures yMin
    // and yMax. The word is escaped, so a dot in it is taken literally. Only the first match
    // counts.
    const QRegularExpression re(QStringLiteral(R"re(yMin="([\d.]+)" xMax="[\d.]+" yMax="([\d.]+)">%1<)re")
                                    .arg(QRegularExpression::escape(word)));
    const auto m = re.match(html);
    return m.hasMatch() ? m.captured(2).toDouble() - m.captured(1).toDouble() : 0.0;
}

// The curve page of the print book: widths and heights of the book, then the layout and page
// set-up that curve printing gives it for the paper (column 8, rows 3 to 13, scale by sheet).
void layOutCurvePage(Workbook& book, int sheet, bool a3, bool fromFile) {
    // The sheet is selected first, so that the widths, texts and page set-up below are applied
    // while this sheet is the current one.
    book.setSheet(sheet);
    // A book read from the staged print book is used with the widths, title format, picture and
    // print area it already holds; only the built-in book gets them here.
    if (!fromFile) {
        // With the sheets the data uses (1, 6 and 7), only sheet 7 takes the harmonic widths and
        // the filled result block.
        const bool harmonic = sheet >= 7;
        const std::vector<int> widths = harmonic ? std::vector<int>{512, 2048, 1664, 2048, 2560, 2560, 2560}
                                                 : std::vector<int>{512, 2944, 1664, 2048, 2048, 1856, 2176};
        for (int c = 1; c <= 7; ++c)
            book.setColumnWidth(c, widths[size_t(c - 1)]);
        book.setRowHeight(1, 600);
        platform::CellFormat title;
        title.bold = true;
        title.fontSize = 14;
        book.selectRange(1, 5, 1, 5);
        book.applyCellFormat(title);
        // Rows 15 to 24 of columns 5 to 8 get "12.34" on harmonic sheets and empty text on the
        // others.
        for (int r = 15; r <= 24; ++r)
            for (int c = 5; c <= 8; ++c)
                book.setText(r, c, harmonic ? QStringLiteral("12.34") : QString());
        book.setText(13, 8, QStringLiteral("0.5s"));
        book.placeSvgPicture(1.0, 2.0, 8.0, 12.0,
                             "<svg xmlns='http://www.w3.org/2000/svg' width='20' height='10'>"
                             "<rect width='20' height='10' fill='red'/></svg>");
        auto base = book.pageSetup();
        // Columns A to H and rows 1 to 24, which covers column 8 and the filled rows 15 to 24.
        base.print_area = QStringLiteral("$a$1:$h$24");
        base.page_flag = true;
        book.setPageSetup(base);
    }
    // Column 8 and rows 3 to 13 are set on both paths: A3 gets 7872 and 811, A4 gets 1968 and 511.
    // The A4 values are the ones the print book already holds.
    book.setColumnWidth(8, a3 ? 7872 : 1968);
    for (int r = 3; r <= 13; ++r)
        book.setRowHeight(r, a3 ? 811 : 511);
    // Written on both paths, so the later wordHeight lookup finds the title in either book.
    book.setText(1, 5, QStringLiteral("STATIONTITLE"));
    auto ps = book.pageSetup();
    ps.page_flag = true;
    ps.header = QString();
    ps.footer = QStringLiteral("&20NO.:G-17");
    // The integer division sheet / 6 is 0 for sheets 1 to 5 and 1 for sheets 6 to 11. Sheet 1 gets
    // 2.0 on A3 and 1.5 on A4; sheets 6 and 7 get 1.25 and 0.75.
    ps.page_measure = (a3 ? 2.0 : 1.5) - (sheet / 6) * 0.75;
    // 8 is A3 and 9 is A4, as printedPdfHoldsTextsAndPaper_data pairs them with the size pdfinfo
    // reports.
    ps.paper = a3 ? 8 : 9;
    book.setPageSetup(ps);
}

} // namespace

class TestWorkbookPrint : public QObject {
    Q_OBJECT
  private:
    // One temporary folder serves every test function and is removed with the test object. Each
    // PDF name carries its data values, so rows do not overwrite each other's files.
    QTemporaryDir dir_;

  private slots:
    // Rows without a size code expect 10 points. "&20" sets 20 points, "&P" and "&N" become the
    // page and page count passed in, "&&" becomes one ampersand, the sections are joined by
    // spaces, and a lone trailing "&" stays as it is.
    void pageTextCodes_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("plain");
        QTest::addColumn<int>("size");
        QTest::newRow("size code and number") << "&20NO.:G-17"
                                              << "NO.:G-17" << 20;
        QTest::newRow("empty number") << "&20NO.:"
                                      << "NO.:" << 20;
        QTest::newRow("page of pages") << "Page &P of &N"
                                       << "Page 2 of 5" << 10;
        QTest::newRow("literal ampersand") << "R&&D"
                                           << "R&D" << 10;
        QTest::newRow("sections") << "&Lleft&Cmid&Rright"
                                  << "left mid right" << 10;
        QTest::newRow("sheet name and font") << "&\"Times New Roman,Bold\"&A"
                                             << "Sheet X" << 10;
        QTest::newRow("trailing ampersand") << "end&"
                                            << "end&" << 10;
    }
    void pageTextCodes() {
        QFETCH(QString, text);
        QFETCH(QString, plain);
        QFETCH(int, size);
        // Page 2 of 5 and the sheet name "Sheet X" are the values the expected texts are built
        // from.
        const auto expanded = platform::expandPageText(text, 2, 5, QStringLiteral("Sheet X"));
        QCOMPARE(expanded.plain(), plain);
        // The size is read from the last run of the centre section, or of the left section when
        // the centre is empty, as in "literal ampersand".
        const auto& runs = !expanded.centre.empty() ? expanded.centre : expanded.left;
        QCOMPARE(runs.back().font.pointSize(), size);
    }

    // The paper a page set-up keeps for what a page set-up dialog chose: A3 and A4 as they are,
    // any other size the nearer of the two, and the printer set up from it gets that paper back.
    void paperOfTheChosenPage_data() {
        QTest::addColumn<int>("chosen"); // QPageSize::PageSizeId
        QTest::addColumn<int>("paper");
        QTest::newRow("A4") << int(QPageSize::A4) << kPaperA4;
        QTest::newRow("A3") << int(QPageSize::A3) << kPaperA3;
        QTest::newRow("Letter") << int(QPageSize::Letter) << kPaperA4;
        QTest::newRow("Legal") << int(QPageSize::Legal) << kPaperA4;
        QTest::newRow("A5") << int(QPageSize::A5) << kPaperA4;
        QTest::newRow("Tabloid") << int(QPageSize::Tabloid) << kPaperA3;
        QTest::newRow("A2") << int(QPageSize::A2) << kPaperA3;
    }
    void paperOfTheChosenPage() {
        QFETCH(int, chosen);
        QFETCH(int, paper);
        QPrinter printer;
        // A fresh printer takes the chosen size, and paperOf must map it to the paper in the row:
        // Letter, Legal and A5 map to A4, and Tabloid and A2 map to A3.
        printer.setPageSize(QPageSize(QPageSize::PageSizeId(chosen)));
        QCOMPARE(paperOf(printer), paper);
        Workbook book;
        auto ps = book.newPageSetup();
        ps.paper = paper;
        book.setPageSetup(ps);
        QPrinter again;
        // A round trip: a printer set up from the stored paper must report that same paper again.
        WorkbookPrinter(book).setUpPrinter(again);
        QCOMPARE(paperOf(again), paper);
    }

    void pagesFollowPaperAndScale() {
        Workbook book;
        // 120 rows down and a text in column 20 make the sheet run beyond one A4 page, both down
        // and across.
        for (int r = 1; r <= 120; ++r)
            book.setText(r, 1, QString::number(r));
        book.setText(1, 20, QStringLiteral("far right"));
        auto ps = book.newPageSetup();
        ps.paper = 9;
        book.setPageSetup(ps);
        // A new WorkbookPrinter is made after each setPageSetup, so each count reflects the set-up
        // in force at that moment.
        const int a4 = WorkbookPrinter(book).pageCount();
        ps.paper = 8;
        book.setPageSetup(ps);
        const int a3 = WorkbookPrinter(book).pageCount();
        // The larger A3 paper must need fewer pages; the message shows both counts.
        QVERIFY2(a3 < a4, qPrintable(QStringLiteral("%1 vs %2").arg(a3).arg(a4)));
        // Enlarging the print to 2.0 on the same A3 paper must add pages again.
        ps.page_measure = 2.0;
        book.setPageSetup(ps);
        QVERIFY(WorkbookPrinter(book).pageCount() > a3);
        // Limiting printing to A1:O30 at scale 1.0 leaves out rows 31 to 120 and column 20 (T),
        // and the result must be one page.
        ps.print_area = QStringLiteral("$a$1:$o$30");
        ps.page_measure = 1.0;
        book.setPageSetup(ps);
        QCOMPARE(WorkbookPrinter(book).pageCount(), 1);
    }

    void printsTheSelectedSheetsOwnArea() {
        if (!havePoppler()) QSKIP("poppler-utils missing");
        Workbook book;
        // Adds the sheets the test reaches, up to sheet 18, which is selected below.
        book.insertSheets(2, 17);
        book.setSheet(1);
        book.setText(20, 1, QStringLiteral("insidecurve"));
        book.setText(30, 1, QStringLiteral("belowcurve"));
        // Column 11 (K) lies right of column H, and row 30 lies below row 24, so both texts fall
        // outside sheet 1's print area.
        book.setText(1, 11, QStringLiteral("rightofcurve"));
        book.setPrintArea(QStringLiteral("$a$1:$h$24"));
        book.setSheet(18);
        book.setPrintFooter(QString());
        book.setPrintHeader(QString());
        // Sheet 18 gets a wider and taller area. Printing sheet 1 must still use A1:H24 and not
        // the area set last.
        book.setPrintArea(QStringLiteral("$a$1:$l$36"));
        // Sheet 1 is selected again before printing, because the check is that the selected
        // sheet's own area is the one printed.
        book.setSheet(1);
        const QString pdf = dir_.filePath(QStringLiteral("sheet1.pdf"));
        WorkbookPrinter(book).printToPdf(pdf);
        const QString text =
            toolOutput(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        QVERIFY2(text.contains(QStringLiteral("insidecurve")), qPrintable(text));
        QVERIFY2(!text.contains(QStringLiteral("belowcurve")), qPrintable(text));
        QVERIFY2(!text.contains(QStringLiteral("rightofcurve")), qPrintable(text));
    }

    // A text wider than its cell runs on over empty neighbours: to the right when left-aligned,
    // to the left when right-aligned, both ways when centred; a neighbour with text stops it.
    void textRunsOnOverEmptyNeighbours_data() {
        QTest::addColumn<int>("align");
        QTest::addColumn<bool>("blockLeft");
        QTest::addColumn<bool>("inkLeft");
        QTest::addColumn<bool>("inkRight");
        QTest::newRow("centred") << 2 << false << true << true;
        QTest::newRow("right") << 3 << false << true << false;
        QTest::newRow("left") << 1 << false << false << true;
        QTest::newRow("general text") << 0 << false << false << true;
        QTest::newRow("centred, blank text on the left") << 2 << true << false << true;
    }
    void textRunsOnOverEmptyNeighbours() {
        QFETCH(int, align);
        QFETCH(bool, blockLeft);
        QFETCH(bool, inkLeft);
        QFETCH(bool, inkRight);
        if (!havePoppler()) QSKIP("poppler-utils missing");
        Workbook book;
        book.setRowHeight(1, 600);
        book.setText(1, 5, QStringLiteral("ALTERNATOR TEST STATION TITLE"));
        // A single space still counts as text, so column 4 is no longer an empty neighbour and a
        // centred title cannot run on to the left.
        if (blockLeft) book.setText(1, 4, QStringLiteral(" "));
        book.setText(2, 9, QStringLiteral("x"));
        platform::CellFormat f;
        f.horizontalAlignment = align;
        f.bold = true;
        f.fontSize = 14;
        book.selectRange(1, 5, 1, 5);
        book.applyCellFormat(f);
        const QString pdf = dir_.filePath(QStringLiteral("runon%1%2.pdf").arg(align).arg(blockLeft));
        WorkbookPrinter(book).printToPdf(pdf);
        const QImage page = pageImage(pdf);
        QVERIFY(!page.isNull());
        // Default columns are 47.25 pt wide from the 50 pt margin; row 1 is 30 pt high from 54 pt.
        const double w = 2304 * 7.0 / 256 * 0.75;
        auto band = [&](int c1, int c2) {
            // Each band is inset 2 points on every side of the cell, and spans 56 to 82 within row
            // 1's 54 to 84, so grid lines and other rows add no ink. For example, band(5, 5)
            // starts at int(50 + 4 * 47.25) + 2 = 241 and is int(47.25) - 4 = 43 wide.
            return QRect(int(50 + (c1 - 1) * w) + 2, 56, int((c2 - c1 + 1) * w) - 4, 26);
        };
        QCOMPARE(inkIn(page, band(5, 5)) > 0, true);
        QCOMPARE(inkIn(page, band(4, 4)) > 0, inkLeft);
        QCOMPARE(inkIn(page, band(6, 6)) > 0, inkRight);
    }

    // The check of printed lines against texts finds a line through a text that runs on over
    // its neighbour, a hair line too, and passes a text that keeps inside its lines or runs on
    // where no line stands.
    void lineThroughATextIsFound_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("width");     // of column 2, which holds the text
        QTest::addColumn<int>("lineStyle"); // on the right of column 2; 0 none
        QTest::addColumn<bool>("crossed");
        QTest::newRow("label wider than its lined cell") << "Temperature:" << 600 << 1 << true;
        QTest::newRow("hair line through a value") << "2026-12-14" << 700 << 7 << true;
        QTest::newRow("text inside its lines") << "Temperature:" << 2600 << 1 << false;
        QTest::newRow("no line beside a running text") << "Temperature:" << 600 << 0 << false;
    }
    void lineThroughATextIsFound() {
        QFETCH(QString, text);
        QFETCH(int, width);
        QFETCH(int, lineStyle);
        QFETCH(bool, crossed);
        if (!havePoppler()) QSKIP("poppler-utils missing");
        Workbook book;
        book.setColumnWidth(2, width);
        book.setText(3, 2, text);
        platform::CellFormat f;
        f.horizontalAlignment = 1;
        f.fontSize = 8;
        // The left, top and bottom borders of the text cell are always solid (style 1); only the
        // right border, the one a run-on text crosses, varies by row.
        for (int side : {platform::kBorderLeft, platform::kBorderTop, platform::kBorderBottom})
            f.setBorderFlag(side, true), f.setBorderStyle(side, 1);
        f.setBorderFlag(platform::kBorderRight, lineStyle > 0);
        f.setBorderStyle(platform::kBorderRight, lineStyle);
        book.selectRange(3, 2, 3, 2);
        book.applyCellFormat(f);
        book.setText(6, 6, QStringLiteral("end"));
        QTemporaryDir folder;
        // Renders the book into the folder and reports whether rendering worked and which texts a
        // printed line crosses.
        const testing_support::PrintedLines printed = testing_support::linesThroughTexts(book, folder.path());
        QVERIFY(printed.rendered);
        QCOMPARE(printed.crossed.size() > 0, crossed);
    }

    // A number wider than its cell prints as the overflow mark, never cut to another
    // number; a number that fits prints as it is, and a text still runs on.
    void numberTooWideForItsCellShowsTheMark() {
        if (!havePoppler()) QSKIP("poppler-utils missing");
        Workbook book;
        // At width 800, "1208.1" and "-641.9" do not fit column 2 but "7" does; the caption is
        // text and may run on.
        book.setColumnWidth(2, 800);
        book.setText(1, 2, QStringLiteral("1208.1"));
        book.setText(2, 2, QStringLiteral("-641.9"));
        book.setText(3, 2, QStringLiteral("7"));
        book.setText(4, 2, QStringLiteral("overlong caption"));
        const QString pdf = dir_.filePath(QStringLiteral("overflow.pdf"));
        WorkbookPrinter(book).printToPdf(pdf);
        const QString text =
            toolOutput(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        // "208" and "641" would show up in any cut-down form of the numbers, such as "208.1" or
        // "1208", so their absence rules out truncation.
        QVERIFY2(!text.contains(QStringLiteral("208")) && !text.contains(QStringLiteral("641")),
                 qPrintable(text));
        // Exactly two runs of at least two '#' marks: one for each number that is too wide.
        QCOMPARE(text.count(QRegularExpression(QStringLiteral("#{2,}"))), 2);
        QVERIFY2(text.contains(QStringLiteral("7")) && text.contains(QStringLiteral("overlong caption")),
                 qPrintable(text));
    }

    // Curve printing widens column 8 and rows 3 to 13 for the paper and enlarges the page
    // (A3 2.0 and A4 1.5, harmonic sheets 1.25 and 0.75): the curve page stays one page, filled.
    void curvePageIsOnePage_data() {
        QTest::addColumn<QString>("book");
        QTest::addColumn<int>("sheet");
        QTest::addColumn<bool>("a3");
        QTest::addColumn<double>("minScale");
        // The staged print book gets its rows only when the build has placed it; the empty source
        // always adds the rows for the layout built here.
        const QString staged = QStringLiteral(STATION_DEFAULTS_DIR "/print.vts");
        for (const QString& source : {QString(), staged}) {
            if (!source.isEmpty() && !QFile::exists(source)) continue; // books not staged in this build
            const QString tag = source.isEmpty() ? QStringLiteral("layout") : QStringLiteral("print book");
            for (int sheet : {1, 6, 7}) {
                QTest::addRow("%s sheet %d A3", qPrintable(tag), sheet)
                    << source << sheet << true << (sheet < 6 ? 1.5 : 1.2);
                QTest::addRow("%s sheet %d A4", qPrintable(tag), sheet)
                    << source << sheet << false << (sheet < 6 ? 1.45 : 0.7);
            }
        }
    }
    void curvePageIsOnePage() {
        QFETCH(QString, book);
        QFETCH(int, sheet);
        QFETCH(bool, a3);
        QFETCH(double, minScale);
        if (!havePoppler()) QSKIP("poppler-utils missing");
        Workbook print;
        if (book.isEmpty())
            print.insertSheets(2, 17);
        else
            print.readFile(book);
        layOutCurvePage(print, sheet, a3, !book.isEmpty());
        // The layout's page count is checked before printing, and pdfinfo then confirms it on the
        // PDF itself.
        QCOMPARE(WorkbookPrinter(print).pageCount(), 1);
        const QString pdf =
            dir_.filePath(QStringLiteral("curve%1%2%3.pdf").arg(sheet).arg(a3).arg(book.isEmpty()));
        WorkbookPrinter(print).printToPdf(pdf);
        const QString info = toolOutput(QStringLiteral("pdfinfo"), {pdf});
        // One or more spaces, then 1, then the line end, so a count like 10 or 11 does not match.
        QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Pages: +1\n"))), qPrintable(info));
        QVERIFY2(info.contains(a3 ? QStringLiteral("(A3)") : QStringLiteral("(A4)")), qPrintable(info));
        // The 14-point title shows how far the page was enlarged.
        const double height = wordHeight(pdf, QStringLiteral("STATIONTITLE"));
        // The reference is the same 14-point bold title printed without enlargement, in one wide
        // cell on a plain book.
        const double at100 = [&] {
            Workbook plain;
            plain.setText(1, 1, QStringLiteral("STATIONTITLE"));
            plain.setColumnWidth(1, 8000); // room for the whole title, which would shrink to fit
            platform::CellFormat f;
            f.bold = true;
            f.fontSize = 14;
            plain.selectRange(1, 1, 1, 1);
            plain.applyCellFormat(f);
            const QString p = dir_.filePath(QStringLiteral("title100.pdf"));
            WorkbookPrinter(plain).printToPdf(p);
            return wordHeight(p, QStringLiteral("STATIONTITLE"));
        }();
        // For example, sheet 1 on A3 must print the title at least 1.5 times its reference height.
        QVERIFY2(at100 > 0 && height >= minScale * at100,
                 qPrintable(QStringLiteral("title %1 pt, at 100 %: %2 pt").arg(height).arg(at100)));
        // Never beyond the page measure (type sizes are whole points, so allow for the rounding).
        QVERIFY2(height <= (print.pageSetup().page_measure * 14 + 0.5) / 14 * at100 * 1.01,
                 qPrintable(QString::number(height)));
    }

    void printedPdfHoldsTextsAndPaper_data() {
        QTest::addColumn<int>("paper");
        QTest::addColumn<QString>("size");
        QTest::newRow("A4") << 9 << "(A4)";
        QTest::newRow("A3") << 8 << "(A3)";
    }
    void printedPdfHoldsTextsAndPaper() {
        QFETCH(int, paper);
        QFETCH(QString, size);
        // Only pdftotext is checked here, although pdfinfo and pdfimages are called below as well.
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("poppler-utils missing");
        Workbook book;
        book.setText(1, 5, QStringLiteral("test system title"));
        book.setText(3, 2, QStringLiteral("400.5"));
        book.setText(40, 1, QStringLiteral("outside the print area"));
        book.setColumnWidth(8, 1968);
        for (int r = 3; r <= 13; ++r)
            book.setRowHeight(r, 511);
        platform::CellFormat borders;
        // Every border position from -2 to 3 is flagged and given style 7, and the format is
        // applied to rows 3 to 13 of columns 1 to 9.
        for (int pos = -2; pos <= 3; ++pos) {
            borders.setBorderFlag(pos, true);
            borders.setBorderStyle(pos, 7);
        }
        book.selectRange(3, 1, 13, 9);
        book.applyCellFormat(borders);
        QImage logo(40, 20, QImage::Format_RGB32);
        logo.fill(Qt::blue);
        // The 40 by 20 blue image is what pdfimages must later list with those dimensions.
        book.placeImagePicture(1.0, 0, 3.0, 2.0, logo);
        auto ps = book.newPageSetup();
        ps.page_flag = true;
        ps.paper = paper;
        // Shrinking to 0.75 is meant to keep the A1:L30 area on the single page that pdfinfo
        // checks.
        ps.page_measure = 0.75;
        // The "&L" section holds "R&&D", which prints as "R&D"; in the footer, "&20" only sets the
        // size and "&P" becomes 1 on the single page.
        ps.header = QStringLiteral("&LR&&D");
        ps.footer = QStringLiteral("&20NO.:G-17 page &P");
        // The print area stops at row 30, so the text in row 40 must be absent from the PDF.
        ps.print_area = QStringLiteral("$a$1:$l$30");
        book.setPageSetup(ps);
        const QString pdf = dir_.filePath(QStringLiteral("sheet%1.pdf").arg(paper));
        WorkbookPrinter(book).printToPdf(pdf);

        const QString info = toolOutput(QStringLiteral("pdfinfo"), {pdf});
        QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Pages: +1\n"))), qPrintable(info));
        QVERIFY2(info.contains(size), qPrintable(info));
        const QString text =
            toolOutput(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        QVERIFY2(text.contains(QStringLiteral("test system title")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("400.5")));
        QVERIFY(text.contains(QStringLiteral("R&D")));
        QVERIFY(text.contains(QStringLiteral("NO.:G-17 page 1")));
        QVERIFY(!text.contains(QStringLiteral("outside the print area")));
        const QString images = toolOutput(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf});
        // The listing must name at least one image, with a row whose width and height columns read
        // 40 and 20.
        QVERIFY2(images.count(QStringLiteral("image")) >= 1 && images.contains(QStringLiteral(" 40    20 ")),
                 qPrintable(images));
    }
};

// Creates the application object that the printer and image code run under, then runs every
// private slot with its data rows.
QTEST_MAIN(TestWorkbookPrint)
#include "test_workbook_print.moc"
