/*
 * Tests platform::Chart, a grid of text cells addressed by a current row and column, which it
 * draws through QCustomPlot. Each column becomes one graph and each row one key, counting from 1;
 * with Kind::Bar the rows make a single bar series instead. fillCurve builds the reference
 * transient chart the way a caller would: it sets the counts first, then selects a cell with
 * setRow/setColumn before each setData or label call. The tests read the result back from plot(),
 * renderSvg() and renderImage(), and check invalid arguments as error number 380 through errorOf.
 */
#include "platform/charts/chart.h"
#include "platform/runtime/errors.h"
#include "support/error_of.h"

#include <QtTest>
#include <cmath>
#include <qcustomplot.h>

using platform::Chart;

namespace {

// The transient curve as the curve reader leaves the chart: a dip and recovery,
// bands at rated +-5 %, the rated line, labelled time rows and fixed limits.
void fillCurve(Chart& chart, double rated, double tolerance) {
    // 205 rows are filled, but t clamps at min(r, 200), so rows 201 to 205 carry the same sample
    // as row 200.
    chart.setRowCount(205);
    chart.setColumnCount(4);
    for (int r = 1; r <= 205; ++r) {
        // t runs from 0 to 1 over rows 1 to 200. Row 11 gives t = 10/199 ≈ 0.0503, the first row
        // past the 0.05 threshold.
        const double t = (std::min(r, 200) - 1) / 199.0;
        // Rows 1 to 10 stay at rated and the dip starts at row 11: with t ≈ 0.0503, v ≈ 400 × (1 −
        // 0.18 × 0.740) ≈ 346.7. It recovers to about 399.8 by row 200.
        const double v = rated * (1.0 - 0.18 * std::exp(-6 * t) * (t > 0.05 ? 1 : 0));
        chart.setRow(r);
        // Columns 2 to 4 are flat lines; with rated 400 and tolerance 0.05 they are 380, 420 and
        // 400.
        const double cols[4] = {v, (1 - tolerance) * rated, (1 + tolerance) * rated, rated};
        for (int c = 1; c <= 4; ++c) {
            chart.setColumn(c);
            // setData takes text, so each number is written with 15 significant digits and the
            // chart parses it back.
            chart.setData(QString::number(cols[c - 1], 'g', 15));
        }
    }
    for (int k = 1; k <= 12; ++k) {
        // Labels fall every 17 rows from row 18, so label 1 sits on row 18 and label 12 on row
        // 205, the last row.
        chart.setRow(18 + 17 * (k - 1));
        chart.setRowLabel(QString::number(k));
    }
    chart.setValueAxisSwitch(false);
    // With limits 260 and 550 and a setting of 5, the tests expect a tick at 318, which is 260 +
    // (550 − 260)/5.
    chart.setValueAxisNumberSetting(5);
    chart.setValueAxisMaximum(550);
    chart.setValueAxisMinimum(260);
    chart.setColumn(2);
    // Column 1 gets no label; the legend check expects three entries, one for each of these
    // labelled columns.
    chart.setColumnLabel(QStringLiteral("-5%"));
    chart.setColumn(3);
    chart.setColumnLabel(QStringLiteral("+5%"));
    chart.setColumn(4);
    chart.setColumnLabel(QStringLiteral("400"));
    chart.setTitle(QStringLiteral("sudden increase voltage"));
}

} // namespace

class TestChart : public QObject {
    Q_OBJECT
  private slots:
    void curveChartShowsSeriesLimitsAndLabels() {
        Chart chart;
        fillCurve(chart, 400, 0.05);
        chart.setValueAxisLabelFormat(QStringLiteral("0"));
        QCustomPlot* plot = chart.plot();
        QCOMPARE(plot->graphCount(), 4);
        for (int g = 0; g < 4; ++g)
            QCOMPARE(plot->graph(g)->dataCount(), 205);
        // The graph index is the column minus one and the point index is the row minus one. Graph
        // 1 at 100 is therefore column 2, row 101: 0.95 × 400 = 380.
        QCOMPARE(plot->graph(1)->data()->at(100)->value, 380.0);
        QCOMPARE(plot->graph(2)->data()->at(0)->value, 420.0);
        QCOMPARE(plot->graph(3)->data()->at(204)->value, 400.0);
        // Rows 201-205 repeat the last sample.
        QCOMPARE(plot->graph(0)->data()->at(204)->value, plot->graph(0)->data()->at(199)->value);
        // The value axis switch is off, so the range is exactly the limits fillCurve set.
        QCOMPARE(plot->yAxis->range(), QCPRange(260, 550));
        // Keys are row numbers, 1 to 205.
        QCOMPARE(plot->xAxis->range(), QCPRange(1, 205));
        QCOMPARE(plot->legend->itemCount(), 3);
        const QVector<QString> ticks = plot->yAxis->tickVectorLabels();
        // On failure the message lists every tick label, to show what the format produced.
        QVERIFY2(ticks.contains("260") && ticks.contains("318") && ticks.contains("550"),
                 qPrintable(QStringList(ticks.begin(), ticks.end()).join(',')));
        QVERIFY(plot->xAxis->tickVectorLabels().contains("12"));

        const QString svg = QString::fromUtf8(chart.renderSvg());
        // The angle brackets around 400 and 12 make them match only as whole text elements, not as
        // digits inside coordinates or longer numbers.
        for (const char* text : {"-5%", "+5%", ">400<", "sudden increase voltage", ">12<", ">550<"})
            QVERIFY2(svg.contains(QLatin1String(text)), text);
        // Without a size argument the SVG comes out 629 wide.
        QVERIFY(svg.contains("width=\"629\""));
    }

    void labelFormatShapesValueTicks_data() {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("tick");
        // Each format shapes the tick 318 from fillCurve's limits: 0 gives whole numbers, 0.0 one
        // decimal, and 0000 pads to four digits.
        QTest::newRow("whole") << "0"
                               << "318";
        QTest::newRow("one decimal") << "0.0"
                                     << "318.0";
        QTest::newRow("padded") << "0000"
                                << "0318";
    }
    void labelFormatShapesValueTicks() {
        QFETCH(QString, format);
        QFETCH(QString, tick);
        Chart chart;
        fillCurve(chart, 400, 0.05);
        chart.setValueAxisLabelFormat(format);
        QVERIFY(chart.plot()->yAxis->tickVectorLabels().contains(tick));
    }

    void dataTextRoundTrip_data() {
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("readBack");
        QTest::addColumn<double>("value");
        QTest::newRow("whole") << "400"
                               << "400" << 400.0;
        // Surrounding blanks are dropped from both the text and the number.
        QTest::newRow("blanks") << " 12.5 "
                                << "12.5" << 12.5;
        QTest::newRow("negative") << "-32768"
                                  << "-32768" << -32768.0;
        // An exponent is read as a number and read back in plain form.
        QTest::newRow("exponent") << "1e3"
                                  << "1000" << 1000.0;
        // 1.1 × 380 prints with 17 digits as 418.00000000000006. data() reads back 418, while
        // value() keeps the exact double.
        QTest::newRow("sum noise") << QString::number(1.1 * 380, 'g', 17) << "418" << 1.1 * 380;
        // Text that is not a number is kept as text, but its value is NaN; empty text is NaN as
        // well.
        QTest::newRow("not a number") << "12V"
                                      << "12V" << qQNaN();
        QTest::newRow("empty") << ""
                               << "" << qQNaN();
    }
    void dataTextRoundTrip() {
        QFETCH(QString, given);
        QFETCH(QString, readBack);
        QFETCH(double, value);
        Chart chart;
        chart.setRowCount(3);
        chart.setColumnCount(2);
        // Cell (2, 2) maps to graph 1, point 1, which the last check reads.
        chart.setRow(2);
        chart.setColumn(2);
        chart.setData(given);
        QCOMPARE(chart.data(), readBack);
        if (std::isnan(value))
            QVERIFY(std::isnan(chart.value(2, 2)));
        else
            QCOMPARE(chart.value(2, 2), value);
        // A gap stays a gap in the drawing rather than a zero.
        QCOMPARE(std::isnan(chart.plot()->graph(1)->data()->at(1)->value), std::isnan(value));
    }

    void badArgumentsRaise380() {
        Chart chart;
        chart.setRowCount(5);
        // With 5 rows the valid rows are 1 to 5, so both 0 and 6 raise.
        QCOMPARE(errorOf([&] { chart.setRow(0); }), 380);
        QCOMPARE(errorOf([&] { chart.setRow(6); }), 380);
        // A chart given only a row count also raises for column 2.
        QCOMPARE(errorOf([&] { chart.setColumn(2); }), 380);
        QCOMPARE(errorOf([&] { chart.setRowCount(0); }), 380);
        // Fill styles 0 and 2 are accepted in backdropFillStyles; 3 is rejected.
        QCOMPARE(errorOf([&] { chart.setBackdropFillStyle(3); }), 380);
        QCOMPARE(errorOf([&] { chart.setScaleSwitch(2, true); }), 380);
        QCOMPARE(errorOf([&] { chart.setValueAxisMaximum(qInf()); }), 380);
        // The rejected setRow calls leave the current row at 1.
        QCOMPARE(chart.row(), 1);
    }

    // The waveform form: 128 rows, scales hidden, automatic value axis; going
    // back to 205 rows leaves the new rows at zero and without labels.
    void waveformFormAndBack() {
        Chart chart;
        fillCurve(chart, 400, 0.05);
        // Switching both scales on hides the value axis ticks and the tick labels of both axes, as
        // the checks below read.
        chart.setScaleSwitch(Chart::ValueAxis, true);
        chart.setScaleSwitch(Chart::CategoryAxis, true);
        // Shrinking to 128 rows keeps rows 1 to 128 together with their labels.
        chart.setRowCount(128);
        // Switching the value axis to automatic replaces fillCurve's fixed 260 to 550 limits.
        chart.setValueAxisSwitch(true);
        for (int r = 1; r <= 128; ++r) {
            chart.setRow(r);
            chart.setColumn(1);
            // This writes one sine period over 128 rows, with peaks of ±20000 near rows 32 and 96,
            // so the automatic range has to reach past ±19000.
            chart.setData(QString::number(std::lround(20000 * std::sin(r * 2 * M_PI / 128))));
            for (int c = 2; c <= 4; ++c) {
                chart.setColumn(c);
                chart.setData("0");
            }
        }
        QCustomPlot* plot = chart.plot();
        QCOMPARE(plot->graph(0)->dataCount(), 128);
        QVERIFY(!plot->yAxis->ticks() && !plot->yAxis->tickLabels() && !plot->xAxis->tickLabels());
        QVERIFY(plot->yAxis->range().lower < -19000 && plot->yAxis->range().upper > 19000);
        // Label 7 sits on row 18 + 17 × 6 = 120, inside the kept rows, so it survives the shrink.
        QCOMPARE(chart.rowLabelAt(120), QStringLiteral("7"));

        // Growing back adds rows 129 to 205 empty: row 205 loses its earlier label 12 and its
        // value reads 0.
        chart.setRowCount(205);
        chart.setRow(205);
        QCOMPARE(chart.rowLabel(), QString());
        QCOMPARE(chart.value(205, 1), 0.0);
        QCOMPARE(chart.value(128, 1), std::lround(20000 * std::sin(128 * 2 * M_PI / 128)) * 1.0);
    }

    void harmonicBarChartHasFortyBars() {
        Chart chart(Chart::Kind::Bar);
        // A bar chart needs only a row count; each row becomes one bar.
        chart.setRowCount(40);
        for (int r = 1; r <= 40; ++r) {
            chart.setRow(r);
            // This gives a fundamental of 100 with smaller harmonics of 12/r. The checks expect
            // the value axis to start at 0 and reach at least 100.
            chart.setData(QString::number(r == 1 ? 100.0 : 12.0 / r));
        }
        QCustomPlot* plot = chart.plot();
        QCOMPARE(plot->plottableCount(), 1);
        // The single plottable must be a QCPBars, not a graph.
        auto* bars = qobject_cast<QCPBars*>(plot->plottable(0));
        QVERIFY(bars);
        QCOMPARE(bars->dataCount(), 40);
        QCOMPARE(bars->data()->at(0)->value, 100.0);
        QCOMPARE(plot->yAxis->range().lower, 0.0);
        QVERIFY(plot->yAxis->range().upper >= 100.0);
        QVERIFY(chart.renderSvg(QSize(300, 200)).contains("<svg"));
    }

    // Fill style 0 leaves the picture's background clear, 2 paints it.
    void backdropFillStyles() {
        Chart chart;
        fillCurve(chart, 400, 0.05);
        chart.setBackdropFillStyle(0);
        // The alpha of the corner pixel tells the fill styles apart: 0 with style 0 and 255 with
        // style 2.
        QCOMPARE(chart.renderImage(QSize(200, 100)).pixelColor(0, 0).alpha(), 0);
        chart.setBackdropFillStyle(2);
        QCOMPARE(chart.renderImage(QSize(200, 100)).pixelColor(0, 0).alpha(), 255);
    }

    // Pictures for a look by eye, when asked for.
    void screenshots() {
        const QString dir = qEnvironmentVariable("CHARTS_SCREENSHOTS");
        // The test is skipped unless CHARTS_SCREENSHOTS names a folder. It only saves pictures and
        // checks that the saves succeed.
        if (dir.isEmpty()) QSKIP("set CHARTS_SCREENSHOTS to a folder to save pictures");
        Chart curve;
        fillCurve(curve, 400, 0.05);
        curve.setValueAxisLabelFormat("0");
        QVERIFY(curve.renderImage(QSize(629, 237)).save(dir + "/chart_curve.png"));
        Chart bars(Chart::Kind::Bar);
        bars.setRowCount(40);
        for (int r = 1; r <= 40; ++r) {
            bars.setRow(r);
            // Odd harmonics get 20/r and even ones 1/r, so the bar heights alternate.
            bars.setData(QString::number(r == 1 ? 100.0 : (r % 2 ? 20.0 / r : 1.0 / r)));
        }
        bars.setTitle("harmonic");
        QVERIFY(bars.renderImage(QSize(400, 300)).save(dir + "/chart_harmonic.png"));
    }
};

QTEST_MAIN(TestChart)
#include "test_chart.moc"
