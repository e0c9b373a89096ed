// Placement of acquired values: fixed cells, the continuous range, rounds rows
// and their growth, value texts, failed exchanges, and entries that cannot be
// placed leaving the report as it was.
#include "custom_fixture.h"
#include "support/error_of.h"

#include "platform/runtime/errors.h"
#include "station/custom/custom_placement.h"
#include "station/link/frames.h"

#include <QtTest>

using namespace station;
using testing_support::TemplateBuilder;

namespace {

// Builds an encoded static reply in which each pair sets the value at index k; indices not listed
// keep whatever StaticReply starts with.
QByteArray staticReply(std::initializer_list<std::pair<int, float>> values) {
    frames::StaticReply r;
    for (auto [k, v] : values)
        r.values[std::size_t(k)] = v;
    return frames::encodeStatic(r, 1);
}

// Encodes the reference phase byte and four floats as a FluctuationData four-value frame, the
// input fluctuationValues decodes.
QByteArray fluctuationReply(quint8 phase, std::array<float, 4> values) {
    return frames::encodeFourValues({phase, values}, 1, frames::Command::FluctuationData);
}

// The clock is fixed at 14:05:09, so every time cell written during placement reads "14:05:09".
// Start and end default to empty, and position and next row default to zero.
PlacementInputs inputs(int kind, const QString& start = "", const QString& end = "", int position = 0,
                       qint32 nextRow = 0) {
    PlacementInputs in;
    in.kind = kind;
    in.startRow = start;
    in.endRow = end;
    in.position = position;
    in.nextRow = nextRow;
    in.now = [] { return QTime(14, 5, 9); };
    return in;
}

} // namespace

// Each private slot runs as a test; a slot ending in _data supplies the rows that QFETCH reads in
// the slot of the same name without the suffix.
class TestCustomPlacement : public QObject {
    Q_OBJECT

  private slots:
    // For the ordinary kind each entry lands in its own cell. On success the cell gets its value's
    // text; on a time-out it gets the status text. Cell 3,1 stays empty because the ordinary kind
    // writes no sequence number.
    void fixedCellsTakeValuesOrTheStatus() {
        TemplateBuilder t("1");
        // add takes the category, the value code, then the row and column of the entry's cell.
        t.add(Category::ff, "0", 3, 2).add(Category::ff, "27", 3, 4).add(Category::ff, "23", 9, 1);
        const QByteArray reply = staticReply({{0, 230.5f}, {27, 50.0f}, {23, 0.8f}});
        placeEntries(t.book(), Category::ff, inputs(kOrdinaryKind), statusSuccess(), staticValues(reply));
        QCOMPARE(t.book().textSRC(1, 3, 2), QString("230.5"));
        QCOMPARE(t.book().textSRC(1, 3, 4), QString("50.0"));
        QCOMPARE(t.book().textSRC(1, 9, 1), QString("0.8"));

        // A time-out passes an empty ValueOf, so the status path never asks for values.
        placeEntries(t.book(), Category::ff, inputs(kOrdinaryKind), statusTimeout(), {});
        for (auto [r, c] : {std::pair{3, 2}, {3, 4}, {9, 1}})
            QCOMPARE(t.book().textSRC(1, r, c), QString(",Timeout!"));
        QVERIFY(t.book().textSRC(1, 3, 1).isEmpty());
    }

    // Which cell an entry lands in: its own, or its column of the acquisition row.
    void rangeRows_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("nextRow");
        QTest::addColumn<int>("row");        // the acquisition row
        QTest::addColumn<QString>("number"); // its sequence number
        QTest::addColumn<bool>("rounds");
        // For continuous, row = start + position and number = position + 1. Position 0 gives row
        // 10 and number "1"; position 10 gives row 20 and number "11".
        QTest::newRow("continuous, first position") << int(kContinuousKind) << 0 << 0 << 10 << "1" << false;
        QTest::newRow("continuous, last position") << int(kContinuousKind) << 10 << 0 << 20 << "11" << false;
        // For rounds, row = nextRow and number = nextRow - start + 1. Row 12 gives 12 - 10 + 1 =
        // 3, and row 25 gives 16. The range end of 20 does not cap rounds rows.
        QTest::newRow("rounds, third row") << int(kRoundsKind) << 0 << 12 << 12 << "3" << true;
        QTest::newRow("rounds, far below the range end") << int(kRoundsKind) << 0 << 25 << 25 << "16" << true;
    }
    void rangeRows() {
        QFETCH(int, kind);
        QFETCH(int, position);
        QFETCH(int, nextRow);
        QFETCH(int, row);
        QFETCH(QString, number);
        QFETCH(bool, rounds);
        TemplateBuilder t(QString::number(kind));
        t.layout("8", "40");
        // Rows 9 and 21 lie outside 10..20; for rounds only row 9 does.
        t.add(Category::ff, "0", 9, 3).add(Category::ff, "1", 10, 4).add(Category::ff, "2", 20, 5);
        // Code 27 sits below the range end. Continuous leaves it in its own cell 21,6, while
        // rounds moves it to column 6 of the acquisition row.
        t.add(Category::ff, "27", 21, 6);
        t.book().setSheet(1);
        t.book().setLastRow(40);
        const QByteArray reply = staticReply({{0, 1.0f}, {1, 2.0f}, {2, 3.0f}, {27, 50.0f}});
        const auto seq = placeEntries(t.book(), Category::ff, inputs(kind, "10", "20", position, nextRow),
                                      statusSuccess(), staticValues(reply));
        const platform::Workbook& b = t.book();
        // The entry at row 9 is above the range start, so in every kind it stays in its own cell.
        QCOMPARE(b.textSRC(1, 9, 3), QString("1.0"));
        // Column 1 of the acquisition row holds the sequence number and column 2 the time from the
        // fixed clock. Range entries keep their own column.
        QCOMPARE(b.textSRC(1, row, 1), number);
        QCOMPARE(b.textSRC(1, row, 2), QString("14:05:09"));
        QCOMPARE(b.textSRC(1, row, 4), QString("2.0"));
        QCOMPARE(b.textSRC(1, row, 5), QString("3.0"));
        // Only rounds returns the sequence number; continuous returns nullopt.
        if (rounds) {
            QCOMPARE(b.textSRC(1, row, 6), QString("50.0"));
            QCOMPARE(seq, std::optional<QString>(number));
        } else {
            QCOMPARE(b.textSRC(1, 21, 6), QString("50.0"));
            QCOMPARE(seq, std::nullopt);
        }
    }

    // A failed exchange leaves its row the number and the status: the item cells lose
    // what an earlier round put there; cells of no item keep theirs.
    void failedExchangeMarksTheRowOnly_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("nextRow");
        QTest::addColumn<QString>("number");
        // nextRow 12 with start 10 gives number 12 - 10 + 1 = 3. Continuous uses position 0, so
        // its number is "1".
        QTest::newRow("rounds") << int(kRoundsKind) << 12 << "3";
        QTest::newRow("continuous") << int(kContinuousKind) << 0 << "1";
    }
    void failedExchangeMarksTheRowOnly() {
        QFETCH(int, kind);
        QFETCH(int, nextRow);
        QFETCH(QString, number);
        // With position 0, the continuous acquisition row is the start row 10.
        const int row = kind == kRoundsKind ? nextRow : 10;
        TemplateBuilder t(QString::number(kind));
        t.add(Category::qq, "1", 10, 3).add(Category::qq, "2", 10, 4);
        t.cell(row, 3, "earlier");
        // Column 7 carries no item, so its text must survive the failure; column 3 carries one, so
        // "earlier" must be cleared.
        t.cell(row, 7, "note");
        placeEntries(t.book(), Category::qq, inputs(kind, "10", "20", 0, nextRow), statusFailed(), {});
        QCOMPARE(t.book().textSRC(1, row, 1), number);
        QCOMPARE(t.book().textSRC(1, row, 2), QString(",Failed!"));
        QVERIFY(t.book().textSRC(1, row, 3).isEmpty());
        QVERIFY(t.book().textSRC(1, row, 4).isEmpty());
        QCOMPARE(t.book().textSRC(1, row, 7), QString("note"));
    }

    // A rounds row past the last row takes the start row's formats but none of its texts
    // (the first round's values, the designer's labels); one on the last row grows nothing.
    void roundsRowsGrowTheSheet() {
        // Kind 3 is the rounds template, with start row 10 and no end.
        TemplateBuilder t("3");
        t.add(Category::ff, "0", 10, 3);
        t.cell(10, 7, "unit V");
        t.book().setSheet(1);
        // Makes the whole start row bold across columns 1 to 8, so grown rows can be checked for
        // the copied format.
        t.book().selectRange(10, 1, 10, 8);
        platform::CellFormat bold;
        bold.bold = true;
        t.book().applyCellFormat(bold);
        // Sets the last column to 8, the column checked for bold on the grown rows.
        t.book().setLastColumn(8);
        t.book().setLastRow(40);
        const QByteArray reply = staticReply({{0, 400.0f}});
        const auto place = [&](int nextRow, const QString& status) {
            placeEntries(t.book(), Category::ff, inputs(kRoundsKind, "10", "", 0, nextRow), status,
                         staticValues(reply));
        };

        place(10, statusSuccess());
        QCOMPARE(t.book().textSRC(1, 10, 3), QString("400.0"));
        // Row 40 equals the last row, so the sheet keeps its size. The start row's label in column
        // 7 is not copied there.
        place(40, statusSuccess());
        QCOMPARE(t.book().lastRow(), 40);
        QVERIFY(t.book().textSRC(1, 40, 7).isEmpty());

        // Row 41 is one past the last row, so the sheet grows to 41 even though the exchange timed
        // out.
        place(41, statusTimeout());
        QCOMPARE(t.book().lastRow(), 41);
        // The number is 41 - 10 + 1 = 32.
        QCOMPARE(t.book().textSRC(1, 41, 1), QString("32"));
        QCOMPARE(t.book().textSRC(1, 41, 2), QString(",Timeout!"));
        QVERIFY(t.book().textSRC(1, 41, 3).isEmpty());
        QVERIFY(t.book().textSRC(1, 41, 7).isEmpty());
        QVERIFY(t.book().cellStyleSRC(1, 41, 8).bold);
        // The grown row's heading reads a single space.
        QCOMPARE(t.book().rowHeadingText(41), QString(" "));

        place(42, statusSuccess());
        QCOMPARE(t.book().textSRC(1, 42, 3), QString("400.0"));
        QVERIFY(t.book().textSRC(1, 42, 7).isEmpty());
        QVERIFY(t.book().cellStyleSRC(1, 42, 8).bold);
    }

    void valueTexts_data() {
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<bool>("fluctuation");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("expected");
        // The rows show the value texts. A whole value gains ".0", decimals are kept to at most
        // three places (0.12345 gives "0.123"), and 1234567.8 rounds to seven digits as
        // "1234568.0".
        QTest::newRow("50") << staticReply({{4, 50.0f}}) << false << "4"
                            << "50.0";
        QTest::newRow("220.5") << staticReply({{4, 220.5f}}) << false << "4"
                               << "220.5";
        QTest::newRow("0.12345") << staticReply({{4, 0.12345f}}) << false << "4"
                                 << "0.123";
        // Code 52 is the highest static code accepted; 53 is rejected below.
        QTest::newRow("a million cut to seven digits") << staticReply({{52, 1234567.8f}}) << false << "52"
                                                       << "1234568.0";
        QTest::newRow("negative") << staticReply({{8, -3.25f}}) << false << "8"
                                  << "-3.25";
        // In a fluctuation reply, code 0 names the reference phase from the phase byte: 0 gives "A
        // phase" and 2 gives "C phase".
        QTest::newRow("reference phase C") << fluctuationReply(2, {}) << true << "0"
                                           << "C phase";
        QTest::newRow("reference phase A") << fluctuationReply(0, {}) << true << "0"
                                           << "A phase";
        // Codes 1 to 4 take the four floats in order. Code 4 is 49.75 and code 1 is 401, shown as
        // "401.0".
        QTest::newRow("Fbmin") << fluctuationReply(0, {401, 399, 50.5f, 49.75f}) << true << "4"
                               << "49.75";
        QTest::newRow("Ubmax") << fluctuationReply(0, {401, 399, 50.5f, 49.75f}) << true << "1"
                               << "401.0";
    }
    void valueTexts() {
        QFETCH(QByteArray, reply);
        QFETCH(bool, fluctuation);
        QFETCH(QString, code);
        QFETCH(QString, expected);
        // Both decoders return a ValueOf, a callable that maps a code string to its text.
        const ValueOf value = fluctuation ? fluctuationValues(reply) : staticValues(reply);
        QCOMPARE(value(code), expected);
    }

    // An entry that cannot be placed raises before any cell changes.
    void badEntriesLeaveTheReportAsItWas_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("row");
        QTest::addColumn<int>("error");
        // A code outside the static block raises error 9. A code or row that does not parse,
        // including an empty row, raises error 13.
        QTest::newRow("code past the static block") << "53"
                                                    << "5" << 9;
        QTest::newRow("negative code") << "-1"
                                       << "5" << 9;
        QTest::newRow("code not a number") << "U"
                                           << "5" << 13;
        QTest::newRow("row not a number") << "0"
                                          << "x" << 13;
        QTest::newRow("empty row") << "0"
                                   << "" << 13;
    }
    void badEntriesLeaveTheReportAsItWas() {
        QFETCH(QString, code);
        QFETCH(QString, row);
        QFETCH(int, error);
        TemplateBuilder t("1");
        // The fifth argument is the cell's starting text. It must still read "Ua" afterwards,
        // which shows the check runs before this valid entry is written.
        t.add(Category::ff, "0", 3, 2, "Ua");
        // addRaw keeps code, row and column as unparsed strings so that malformed ones reach
        // placement.
        t.addRaw(Category::ff, code, row, "4");
        const QByteArray reply = staticReply({{0, 230.0f}});
        QCOMPARE(errorOf([&] {
                     placeEntries(t.book(), Category::ff, inputs(kOrdinaryKind), statusSuccess(),
                                  staticValues(reply));
                 }),
                 error);
        QCOMPARE(t.book().textSRC(1, 3, 2), QString("Ua"));
    }

    // A cell past the sheet is found before the entries ahead of it are written.
    void cellsPastTheSheetLeaveTheReportAsItWas_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("start");
        QTest::addColumn<int>("nextRow");
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("column");
        // Every case raises error 380: a row or column beyond the sheet, a negative continuous
        // start, or a rounds row far past the last row.
        QTest::newRow("row 70000") << int(kOrdinaryKind) << "" << 0 << "70000"
                                   << "4";
        QTest::newRow("column 300") << int(kOrdinaryKind) << "" << 0 << "5"
                                    << "300";
        QTest::newRow("continuous start row -5") << int(kContinuousKind) << "-5" << 0 << "5"
                                                 << "4";
        // nextRow 65537 puts the acquisition row past the sheet, so row 45 of the entry never
        // matters.
        QTest::newRow("rounds row past the sheet") << int(kRoundsKind) << "40" << 65537 << "45"
                                                   << "4";
    }
    void cellsPastTheSheetLeaveTheReportAsItWas() {
        QFETCH(int, kind);
        QFETCH(QString, start);
        QFETCH(int, nextRow);
        QFETCH(QString, row);
        QFETCH(QString, column);
        TemplateBuilder t(QString::number(kind));
        t.add(Category::ff, "0", 30, 2, "Ua"); // its own cell in every kind here
        t.addRaw(Category::ff, "1", row, column);
        t.book().setSheet(1);
        t.book().setLastRow(40);
        const QByteArray reply = staticReply({{0, 230.0f}, {1, 231.0f}});
        QCOMPARE(errorOf([&] {
                     placeEntries(t.book(), Category::ff, inputs(kind, start, "20", 0, nextRow),
                                  statusSuccess(), staticValues(reply));
                 }),
                 380);
        QCOMPARE(t.book().textSRC(1, 30, 2), QString("Ua"));
        // The last row stays 40, so a rejected rounds row does not grow the sheet first.
        QCOMPARE(t.book().lastRow(), 40);
    }

    void shortReplyRaisesBeforePlacing() {
        // The decoders check length when they are built. A static reply cut to 100 bytes and a
        // 10-byte fluctuation reply both raise RuntimeError before any ValueOf exists.
        QVERIFY_THROWS_EXCEPTION(platform::RuntimeError, staticValues(staticReply({}).left(100)));
        QVERIFY_THROWS_EXCEPTION(platform::RuntimeError, fluctuationValues(QByteArray(10, 'x')));
    }

    // The settings sheet on show does not receive the rows.
    void rowsGoToTheReportSheet() {
        TemplateBuilder t("3");
        t.add(Category::ff, "0", 10, 3);
        // Sheet 2 is on show, but placement writes to sheet 1. Its number is 11 - 10 + 1 = 2.
        t.book().setSheet(2);
        placeEntries(t.book(), Category::ff, inputs(kRoundsKind, "10", "", 0, 11), statusSuccess(),
                     staticValues(staticReply({{0, 7.0f}})));
        QCOMPARE(t.book().textSRC(1, 11, 3), QString("7.0"));
        QCOMPARE(t.book().textSRC(1, 11, 1), QString("2"));
        QVERIFY(t.book().textSRC(2, 11, 3).isEmpty());
        QVERIFY(t.book().textSRC(2, 11, 1).isEmpty());
    }

    void nothingPlaced_data() {
        QTest::addColumn<QString>("count");
        QTest::addColumn<int>("kind");
        // An empty, zero or non-numeric count places nothing, and so do kinds 0 and 4.
        QTest::newRow("count empty") << "" << int(kOrdinaryKind);
        QTest::newRow("count zero") << "0" << int(kRoundsKind);
        QTest::newRow("count not a number") << "many" << int(kOrdinaryKind);
        QTest::newRow("kind 0") << "1" << 0;
        QTest::newRow("kind 4 not reduced") << "1" << 4;
    }
    void nothingPlaced() {
        QFETCH(QString, count);
        QFETCH(int, kind);
        TemplateBuilder t("1");
        t.add(Category::qq, "1", 12, 3, "Ubmax");
        // Writes the count under 4 in the settings.
        t.settings(4, count);
        const auto seq = placeEntries(t.book(), Category::qq, inputs(kind, "10", "20", 0, 12),
                                      statusSuccess(), fluctuationValues(fluctuationReply(0, {1, 2, 3, 4})));
        // When nothing is placed, no sequence number returns, the entry's cell keeps "Ubmax", and
        // column 1 gets no number.
        QCOMPARE(seq, std::nullopt);
        QCOMPARE(t.book().textSRC(1, 12, 3), QString("Ubmax"));
        QVERIFY(t.book().textSRC(1, 12, 1).isEmpty());
    }
};

QTEST_MAIN(TestCustomPlacement)
#include "test_custom_placement.moc"
