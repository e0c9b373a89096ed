// A chart picture placed on a workbook sheet and printed: the picture reaches the page as vector drawing.
#include "platform/charts/chart.h"
#include "platform/workbook/workbook.h"
#include "platform/workbook/workbook_printer.h"
#include "support/tool_output.h"

#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QtTest>

namespace {

void fillCurve(platform::Chart& chart, double dip) {
    chart.setRowCount(205);
    chart.setColumnCount(4);
    for (int row = 1; row <= 205; ++row) {
        chart.setRow(row);
        for (int column = 1; column <= 4; ++column) {
            chart.setColumn(column);
            chart.setData(
                QString::number(column == 1 ? 400 - (row < 20 ? 0 : dip / row) : 380 + 10 * column));
        }
    }
    for (int k = 1; k <= 12; ++k) {
        chart.setRow(18 + 17 * (k - 1));
        chart.setRowLabel(QString::number(k));
    }
    chart.setColumn(2);
    chart.setColumnLabel(QStringLiteral("-5%"));
    chart.setTitle(QStringLiteral("sudden increase voltage"));
}

// Mean difference per colour channel (0-255) of two images of the same size.
double meanDifference(const QImage& a, const QImage& b) {
    const QImage x = a.convertToFormat(QImage::Format_ARGB32);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32);
    double sum = 0;
    for (int r = 0; r < x.height(); ++r)
        for (int c = 0; c < x.width(); ++c) {
            const QRgb p = x.pixel(c, r), q = y.pixel(c, r);
            sum += std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) +
                   std::abs(qBlue(p) - qBlue(q)) + std::abs(qAlpha(p) - qAlpha(q));
        }
    return sum / (4.0 * x.width() * x.height());
}

} // namespace

class TestChartOnSheet : public QObject {
    Q_OBJECT
  private slots:
    // A picture placed now and drawn later is the chart as it stood when placed: the
    // same SVG document as an immediate rendering, kept through a save; and what the
    // screen shows of it looks like that document, at the size the picture covers.
    void laterDrawnPictureMatchesItsSvg_data() {
        QTest::addColumn<int>("fill");
        QTest::addColumn<QSize>("shown");
        QTest::newRow("shaded, design size") << int(platform::Chart::GradientFill) << QSize(629, 237);
        QTest::newRow("clear, stretched") << int(platform::Chart::NoFill) << QSize(540, 260);
        QTest::newRow("shaded, small") << int(platform::Chart::GradientFill) << QSize(300, 120);
    }
    void laterDrawnPictureMatchesItsSvg() {
        QFETCH(int, fill);
        QFETCH(QSize, shown);
        platform::Chart chart;
        fillCurve(chart, 60);
        chart.setBackdropFillStyle(fill);
        const QByteArray now = chart.renderSvg();
        const auto later = chart.picture();
        fillCurve(chart, 300); // the chart moves on; the picture keeps what it showed
        chart.setTitle(QStringLiteral("another"));
        QCOMPARE(later->svg(), now);

        QImage fromSvg(shown, QImage::Format_ARGB32_Premultiplied);
        fromSvg.fill(Qt::transparent);
        {
            QPainter painter(&fromSvg);
            painter.setRenderHint(QPainter::Antialiasing);
            QSvgRenderer(now).render(&painter, QRectF(QPointF(0, 0), QSizeF(shown)));
        }
        const QImage direct = later->image(shown);
        QCOMPARE(direct.size(), shown);
        const QString dir = qEnvironmentVariable("CHARTS_SCREENSHOTS");
        if (!dir.isEmpty()) {
            const QString tag = QString::fromLatin1(QTest::currentDataTag()).replace(u' ', u'_');
            fromSvg.save(dir + "/picture_svg_" + tag + ".png");
            direct.save(dir + "/picture_direct_" + tag + ".png");
        }
        const double difference = meanDifference(direct, fromSvg);
        QVERIFY2(difference < 4.0, qPrintable(QString::number(difference)));
        // A picture of a different chart is far off, so the measure tells them apart.
        platform::Chart other;
        fillCurve(other, 300);
        other.setBackdropFillStyle(fill == platform::Chart::NoFill ? platform::Chart::GradientFill
                                                                   : platform::Chart::NoFill);
        QVERIFY(meanDifference(other.picture()->image(shown), fromSvg) > 2 * difference);

        platform::Workbook book;
        const int id = book.placeSvgPicture(1.0, 0, 8.0, 12.0, later);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("book.vts"));
        book.writeFile(path, platform::kFileWorkbook);
        platform::Workbook again;
        again.readFile(path);
        QCOMPARE(again.pictures(1).size(), size_t(1));
        QCOMPARE(again.pictures(1)[0].id, id);
        QCOMPARE(again.pictures(1)[0].data, now);
    }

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
