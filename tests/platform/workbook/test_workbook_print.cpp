// Printing: page texts, pages of the chosen paper, texts and page size of a printed PDF.
#include "platform/workbook/workbook.h"
#include "platform/workbook/workbook_printer.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using platform::Workbook;
using platform::WorkbookPrinter;

namespace {

QString tool(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    if (!p.waitForFinished(20000)) return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

} // namespace

class TestWorkbookPrint : public QObject {
    Q_OBJECT
private:
    QTemporaryDir dir_;

private slots:
    void pageTextCodes_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("plain");
        QTest::addColumn<int>("size");
        QTest::newRow("size code and number") << "&20NO.:G-17" << "NO.:G-17" << 20;
        QTest::newRow("empty number") << "&20NO.:" << "NO.:" << 20;
        QTest::newRow("page of pages") << "Page &P of &N" << "Page 2 of 5" << 10;
        QTest::newRow("literal ampersand") << "R&&D" << "R&D" << 10;
        QTest::newRow("sections") << "&Lleft&Cmid&Rright" << "left mid right" << 10;
        QTest::newRow("sheet name and font") << "&\"Times New Roman,Bold\"&A" << "Sheet X" << 10;
        QTest::newRow("trailing ampersand") << "end&" << "end&" << 10;
    }
    void pageTextCodes() {
        QFETCH(QString, text);
        QFETCH(QString, plain);
        QFETCH(int, size);
        const auto expanded = platform::expandPageText(text, 2, 5, QStringLiteral("Sheet X"));
        QCOMPARE(expanded.plain(), plain);
        const auto& runs = !expanded.centre.empty() ? expanded.centre : expanded.left;
        QCOMPARE(runs.back().font.pointSize(), size);
    }

    void pagesFollowPaperAndScale() {
        Workbook book;
        for (int r = 1; r <= 120; ++r) book.setText(r, 1, QString::number(r));
        book.setText(1, 20, QStringLiteral("far right"));
        auto ps = book.newPageSetup();
        ps.paper = 9;
        book.setPageSetup(ps);
        const int a4 = WorkbookPrinter(book).pageCount();
        ps.paper = 8;
        book.setPageSetup(ps);
        const int a3 = WorkbookPrinter(book).pageCount();
        QVERIFY2(a3 < a4, qPrintable(QStringLiteral("%1 vs %2").arg(a3).arg(a4)));
        ps.page_measure = 2.0;
        book.setPageSetup(ps);
        QVERIFY(WorkbookPrinter(book).pageCount() > a3);
        ps.print_area = QStringLiteral("$a$1:$o$30");
        ps.page_measure = 1.0;
        book.setPageSetup(ps);
        QCOMPARE(WorkbookPrinter(book).pageCount(), 1);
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
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty()) QSKIP("poppler-utils missing");
        Workbook book;
        book.setText(1, 5, QStringLiteral("test system title"));
        book.setText(3, 2, QStringLiteral("400.5"));
        book.setText(40, 1, QStringLiteral("outside the print area"));
        book.setColumnWidth(8, 1968);
        for (int r = 3; r <= 13; ++r) book.setRowHeight(r, 511);
        platform::CellFormat borders;
        for (int pos = -2; pos <= 3; ++pos) {
            borders.setBorderFlag(pos, true);
            borders.setBorderStyle(pos, 7);
        }
        book.selectRange(3, 1, 13, 9);
        book.applyCellFormat(borders);
        QImage logo(40, 20, QImage::Format_RGB32);
        logo.fill(Qt::blue);
        book.placeImagePicture(1.0, 0, 3.0, 2.0, logo);
        auto ps = book.newPageSetup();
        ps.page_flag = true;
        ps.paper = paper;
        ps.page_measure = 0.75;
        ps.header = QStringLiteral("&LR&&D");
        ps.footer = QStringLiteral("&20NO.:G-17 page &P");
        ps.print_area = QStringLiteral("$a$1:$l$30");
        book.setPageSetup(ps);
        const QString pdf = dir_.filePath(QStringLiteral("sheet%1.pdf").arg(paper));
        WorkbookPrinter(book).printToPdf(pdf);

        const QString info = tool(QStringLiteral("pdfinfo"), {pdf});
        QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Pages: +1\n"))), qPrintable(info));
        QVERIFY2(info.contains(size), qPrintable(info));
        const QString text = tool(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        QVERIFY2(text.contains(QStringLiteral("test system title")), qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("400.5")));
        QVERIFY(text.contains(QStringLiteral("R&D")));
        QVERIFY(text.contains(QStringLiteral("NO.:G-17 page 1")));
        QVERIFY(!text.contains(QStringLiteral("outside the print area")));
        const QString images = tool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf});
        QVERIFY2(images.count(QStringLiteral("image")) >= 1 && images.contains(QStringLiteral(" 40    20 ")),
                 qPrintable(images));
    }
};

QTEST_MAIN(TestWorkbookPrint)
#include "test_workbook_print.moc"
