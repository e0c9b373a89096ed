// A chart picture placed on a workbook sheet and printed: the picture reaches the page as vector drawing.
#include "platform/charts/chart.h"
#include "platform/workbook/workbook.h"
#include "platform/workbook/workbook_printer.h"
#include "support/tool_output.h"

#include <QImage>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

class TestChartOnSheet : public QObject {
    Q_OBJECT
  private slots:
    void placedChartPrintsToPdf() {
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("poppler-utils missing");
        platform::Chart chart;
        chart.setRowCount(205);
        chart.setColumnCount(4);
        for (int row = 1; row <= 205; ++row) {
            chart.setRow(row);
            for (int column = 1; column <= 4; ++column) {
                chart.setColumn(column);
                chart.setData(
                    QString::number(column == 1 ? 400 - (row < 20 ? 0 : 60.0 / row) : 380 + 10 * column));
            }
        }
        chart.setTitle(QStringLiteral("sudden increase voltage"));

        platform::Workbook book;
        book.setTextSRC(1, 13, 1, QStringLiteral("result row"));
        book.setPrintArea(QStringLiteral("$A$1:$J$14"));
        const int id = book.placeSvgPicture(1.0, 0, 8.0, 12.0, chart.renderSvg(QSize(629, 237)));
        QVERIFY(id > 0);
        QCOMPARE(book.firstPicture(), id);

        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("chart.pdf"));
        platform::WorkbookPrinter(book).printToPdf(pdf);
        QVERIFY(testing_support::toolOutput(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")})
                    .contains(QStringLiteral("result row")));

        // The chart's text is drawn as outlines, so look at the page: the picture's
        // rectangle above the result row must carry the chart's drawing.
        QVERIFY(QProcess::execute(QStringLiteral("pdftoppm"),
                                  {QStringLiteral("-r"), QStringLiteral("40"), QStringLiteral("-png"),
                                   QStringLiteral("-singlefile"), pdf,
                                   dir.filePath(QStringLiteral("page"))}) == 0);
        QImage page(dir.filePath(QStringLiteral("page.png")));
        QVERIFY(!page.isNull());
        int inked = 0;
        for (int y = 0; y < page.height() / 4; ++y)
            for (int x = 0; x < page.width(); ++x)
                if (qGray(page.pixel(x, y)) < 200) ++inked;
        QVERIFY2(inked > 200, qPrintable(QString::number(inked)));
    }
};

QTEST_MAIN(TestChartOnSheet)
#include "test_chart_on_sheet.moc"
