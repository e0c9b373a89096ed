// The rounds test's rules on their own: the interval and rows-per-page texts, when
// a page is full and which rows it prints, the footers; and the row layouts read
// from replies built with the shared frame layouts.
#include "station/link/frames.h"
#include "station/main/frm_main_ids.h"
#include "station/reports/report_rules.h"

#include "platform/runtime/errors.h"

#include <QTest>

using namespace station;

class TestReportRules : public QObject {
    Q_OBJECT
  private slots:
    // Interval N acquires once the tick count reaches N - 1; texts read their leading number.
    void tickRule_data() {
        QTest::addColumn<QString>("interval");
        QTest::addColumn<int>("ticks");
        QTest::addColumn<bool>("due");
        QTest::newRow("30 at 28") << "30" << 28 << false;
        QTest::newRow("30 at 29") << "30" << 29 << true;
        QTest::newRow("1800 at 1798") << "1800" << 1798 << false;
        QTest::newRow("1800 at 1799") << "1800" << 1799 << true;
        QTest::newRow("typed 45 s") << "45 s" << 44 << true;
        QTest::newRow("not a number") << "abc" << 1 << true;
        QTest::newRow("2") << "2" << 1 << true;
        QTest::newRow("3 at 1") << "3" << 1 << false;
        QTest::newRow("empty") << "" << 1 << true;
    }
    void tickRule() {
        QFETCH(QString, interval);
        QFETCH(int, ticks);
        QFETCH(bool, due);
        QCOMPARE(roundsTickDue(ticks, interval), due);
    }

    void rowsPerPage_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("rows");
        QTest::newRow("40") << "40" << 40;
        QTest::newRow("0") << "0" << 40;
        QTest::newRow("empty") << "" << 40;
        QTest::newRow("negative") << "-5" << 40;
        QTest::newRow("fraction") << "12.5" << 12;
        QTest::newRow("below one") << "0.3" << 40;
        QTest::newRow("text") << "ten" << 40;
        QTest::newRow("huge") << "1e300" << 40;
    }
    void rowsPerPage() {
        QFETCH(QString, text);
        QFETCH(int, rows);
        QCOMPARE(roundsRowsPerPage(text), rows);
    }

    // cur_row is the next free row: the first page ends after row 39, later pages every n rows.
    void pagesAndPrintAreas_data() {
        QTest::addColumn<int>("curRow");
        QTest::addColumn<int>("perPage");
        QTest::addColumn<QString>("area"); // empty: no page full
        QTest::newRow("row 38") << 39 << 40 << "";
        QTest::newRow("first page") << 40 << 40 << "$A$1:$r$39";
        QTest::newRow("first page, 5 per page") << 40 << 5 << "$A$1:$r$39";
        QTest::newRow("row 40") << 41 << 40 << "";
        QTest::newRow("second page") << 80 << 40 << "$A$40:$r$79";
        QTest::newRow("third page") << 120 << 40 << "$A$80:$r$119";
        QTest::newRow("second page of 10") << 50 << 10 << "$A$40:$r$49";
        QTest::newRow("fourth page of 10") << 70 << 10 << "$A$60:$r$69";
        QTest::newRow("not full") << 69 << 10 << "";
    }
    void pagesAndPrintAreas() {
        QFETCH(int, curRow);
        QFETCH(int, perPage);
        QFETCH(QString, area);
        QCOMPARE(roundsPageFull(curRow, perPage), !area.isEmpty());
        if (!area.isEmpty()) QCOMPARE(roundsPrintArea(curRow, perPage), area);
    }

    void footers() {
        QCOMPARE(roundsFooter(
                     {"water temperature 1:", "water temperature 2:", "oil pressure 1:", "oil pressure 2:"},
                     {"80", "0", "0.4", "a&b"}),
                 QString("water temperature 1:80              water temperature 2:0              "
                         "oil pressure 1:0.4              oil pressure 2:a&&b"));
        QCOMPARE(printFooter(RoundsTestReport, "li", "wang"),
                 QString("test person:li              checker:wang              examiner:"
                         "                       signature:"));
        for (int kind : {Performance97Report, FactoryRecordReport, Performance90Report})
            QCOMPARE(printFooter(kind, "li", "wang"), QString());
        QCOMPARE(roundsEndRow(12), 23);
        QCOMPARE(roundsEndRow(24), 23);
        QCOMPARE(roundsEndRow(42), 41);
    }

    // The factors' rounded way there and back: whole for 1.15, 1.35 and 1.4, one unit
    // off for some widths with 0.98 (the window keeps the widths it had instead).
    void scaledSizes() {
        for (double f : {1.15, 1.35, 1.4})
            for (int w = 0; w <= 5000; ++w)
                QCOMPARE(scaledSize(scaledSize(w, f), 1 / f), w);
        QCOMPARE(scaledSize(scaledSize(25, 0.98), 1 / 0.98), 24);
        QCOMPARE(scaledSize(scaledSize(75, 0.98), 1 / 0.98), 76);
        QCOMPARE(scaledSize(1400, 1 / 0.9), 1556);
        QVERIFY_THROWS_EXCEPTION(platform::RuntimeError, scaledSize(30000, 1.4));
    }

    // The rows read every value through the frame layouts; a value that is not a
    // number stops the whole row before anything is written.
    void rowValuesFromReplies() {
        frames::StaticReply r;
        r.values[0] = 230.456f;
        r.values[7] = 10.1234f;
        r.values[11] = 1500.0f;
        r.values[20] = 0.5f;
        r.values[23] = 0.9f;
        r.values[24] = 49.5f;
        r.values[27] = 50.5f;
        LinkBuffers link;
        link.rx_buf = frames::encodeStatic(r, 1);
        const auto three = roundsValues(link, true);
        QCOMPARE(three[0], QString("230.46"));
        QCOMPARE(three[1], QString("0.00"));
        QCOMPARE(three[7], QString("10.123"));
        QCOMPARE(three[8], QString("1.50"));
        QCOMPARE(three[9], QString("0.9"));
        QCOMPARE(three[10], QString("50.50"));
        const auto one = roundsValues(link, false);
        QCOMPARE(one[9], QString("0.5"));
        QCOMPARE(one[10], QString("49.50"));

        frames::ShortStaticReply f;
        for (int k = 0; k < 10; ++k)
            f.values[std::size_t(k)] = float(k + 1);
        f.values[6] = 12345.6f;
        link.rx_buf = frames::encodeShortStatic(f, 1);
        QCOMPARE(factoryValues(link),
                 (std::array<QString, 8>{"1.00", "2.00", "3.00", "4.0", "5.0", "6.0", "12.35", "9.00"}));
        f.values[8] = std::numeric_limits<float>::quiet_NaN();
        link.rx_buf = frames::encodeShortStatic(f, 1);
        QVERIFY_THROWS_EXCEPTION(platform::RuntimeError, factoryValues(link));
        link.rx_buf = link.rx_buf->left(30); // short
        QVERIFY_THROWS_EXCEPTION(platform::RuntimeError, factoryValues(link));
    }
};

QTEST_MAIN(TestReportRules)
#include "test_report_rules.moc"
