// The settings sheet: the cell map, entries as the designer appends them and the readers
// take them, the kind and the layout cells with their reading defaults.
#include "platform/runtime/errors.h"
#include "platform/workbook/workbook.h"
#include "station/templates/template_format.h"
#include "support/error_of.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <limits>

using namespace station;

namespace {

// A book with a report sheet and a settings sheet.
struct TemplateBook {
    platform::Workbook book;
    // Adds the second sheet that kSettingsSheet addresses, which readers need:
    // bookWithoutSettingsSheet shows that a freshly built workbook, without this call, makes
    // readEntries raise error 9.
    TemplateBook() { book.insertSheets(2, 1); }
    // at and set go through kSettingsSheet, so tests name only the row and column, with rows and
    // columns counted from 1.
    QString at(int row, int column) const { return book.textSRC(kSettingsSheet, row, column); }
    void set(int row, int column, const QString& text) { book.setTextSRC(kSettingsSheet, row, column, text); }
};

} // namespace

// Each slot builds its own TemplateBook or workbook, so no test depends on cells left by another.
class TestTemplateFormat : public QObject {
    Q_OBJECT
  private slots:
    // In each row the count sits in row 1 of the row column, and entry n sits in row n + 1. For
    // ff, the count and row columns are both 2, so (1,2) holds the count and (2,2) holds the first
    // entry's row.
    void categoryColumnsAndPrefixes_data() {
        QTest::addColumn<int>("category");
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<QList<int>>("columns"); // count, code, row, column
        QTest::newRow("ff") << int(TemplateCategory::ff) << "ff" << QList<int>{2, 1, 2, 3};
        QTest::newRow("aa") << int(TemplateCategory::aa) << "aa" << QList<int>{3, 4, 5, 6};
        QTest::newRow("qq") << int(TemplateCategory::qq) << "qq" << QList<int>{4, 7, 8, 9};
        QTest::newRow("tt") << int(TemplateCategory::tt) << "tt" << QList<int>{5, 10, 11, 12};
        QTest::newRow("pp") << int(TemplateCategory::pp) << "pp" << QList<int>{6, 13, 14, 15};
        QTest::newRow("xx") << int(TemplateCategory::xx) << "xx" << QList<int>{7, 16, 17, 18};
        // kk has code column 0, meaning it stores no code. Its entries read back with an empty
        // code, and the code given to writeEntry is dropped.
        QTest::newRow("kk") << int(TemplateCategory::kk) << "kk" << QList<int>{8, 0, 20, 21};
    }
    void categoryColumnsAndPrefixes() {
        QFETCH(int, category);
        QFETCH(QString, prefix);
        QFETCH(QList<int>, columns);
        const auto c = categoryColumns(TemplateCategory(category));
        QCOMPARE((QList<int>{c.countColumn, c.codeColumn, c.rowColumn, c.columnColumn}), columns);
        QCOMPARE(categoryPrefix(TemplateCategory(category)), prefix);
        // The prefix followed by digits must map back to the same category, so prefix and key
        // parsing stay consistent.
        QCOMPARE(categoryOfKey(prefix + "12"), std::optional(TemplateCategory(category)));
    }

    void keysOutsideTheCategories() {
        // Per these cases, a key needs a known lower-case prefix: "FF0" is refused although "ff12"
        // is taken.
        QVERIFY(!categoryOfKey("5172F"));
        QVERIFY(!categoryOfKey("FF0"));
        QVERIFY(!categoryOfKey("f"));
    }

    // Three ff entries, then one tt and one kk: counts, rows and the untouched columns.
    void appendedEntriesAreReadBack() {
        TemplateBook t;
        writeEntry(t.book, TemplateCategory::ff, 1, "0", 5, 3);
        writeEntry(t.book, TemplateCategory::ff, 2, "27", 6, 3);
        writeEntry(t.book, TemplateCategory::ff, 3, "23", 5, 3);
        writeEntry(t.book, TemplateCategory::tt, 1, "18", 2, 7);
        // The code "ignored" is never written, because kk has no code column. Column 19, checked
        // below, stays empty.
        writeEntry(t.book, TemplateCategory::kk, 1, "ignored", 9, 4);
        // writeEntry keeps each category's count in row 1: three ff entries give "3" in column 2,
        // one tt gives "1" in column 5 and one kk gives "1" in column 8.
        QCOMPARE(t.at(1, 2), QStringLiteral("3"));
        // The third ff entry lands in row 4, with its code "23" in column 1 and its row "5" in
        // column 2.
        QCOMPARE(t.at(4, 1), QStringLiteral("23"));
        QCOMPARE(t.at(4, 2), QStringLiteral("5"));
        QCOMPARE(t.at(1, 5), QStringLiteral("1"));
        QCOMPARE(t.at(2, 10), QStringLiteral("18"));
        QCOMPARE(t.at(1, 8), QStringLiteral("1"));
        QCOMPARE(t.at(2, 20), QStringLiteral("9"));
        QCOMPARE(t.at(2, 21), QStringLiteral("4"));
        QCOMPARE(t.at(2, 19), QString());
        // No cell of row 1 from column 9 to 99 is touched, so writing an entry sets only its own
        // category's count.
        for (int c = 9; c <= 99; ++c)
            QCOMPARE(t.at(1, c), QString());

        // Entries come back in the order they were written, so ff[1] is the second call, with code
        // "27".
        const auto ff = readEntries(t.book, TemplateCategory::ff);
        QCOMPARE(int(ff.size()), 3);
        QCOMPARE(ff[1].code, QStringLiteral("27"));
        QCOMPARE(ff[1].rowText, QStringLiteral("6"));
        QCOMPARE(ff[1].columnText, QStringLiteral("3"));
        const auto kk = readEntries(t.book, TemplateCategory::kk);
        QCOMPARE(int(kk.size()), 1);
        QVERIFY(kk[0].code.isEmpty());
        QCOMPARE(kk[0].rowText, QStringLiteral("9"));
        // A category never written yields an empty list, not an error.
        QVERIFY(readEntries(t.book, TemplateCategory::pp).empty());
    }

    // Rows below the count are stale and never read; odd counts read as no entries.
    void countsDecideWhatIsRead_data() {
        QTest::addColumn<QString>("count");
        QTest::addColumn<int>("entries");
        QTest::newRow("one of three") << "1" << 1;
        QTest::newRow("empty") << "" << 0;
        QTest::newRow("zero") << "0" << 0;
        QTest::newRow("negative") << "-2" << 0;
        QTest::newRow("text") << "abc" << 0;
        // The count takes a leading number and drops the rest: "2 rows" gives 2 and "2.7" gives 2.
        // Empty, zero, negative or non-numeric text gives no entries.
        QTest::newRow("leading number") << "2 rows" << 2;
        QTest::newRow("fraction") << "2.7" << 2;
    }
    void countsDecideWhatIsRead() {
        QFETCH(QString, count);
        QFETCH(int, entries);
        TemplateBook t;
        for (int n = 1; n <= 3; ++n)
            writeEntry(t.book, TemplateCategory::xx, n, QString::number(10 + n), n, 1);
        // This overwrites the count of 3 that writeEntry left in xx's count cell, row 1 column 7,
        // while the three stale entry rows stay in place.
        t.set(1, 7, count);
        QCOMPARE(readEntryCount(t.book, TemplateCategory::xx), entries);
        const auto read = readEntries(t.book, TemplateCategory::xx);
        QCOMPARE(int(read.size()), entries);
        // Reading starts at the first entry, so any positive count gives code "11" (10 + 1) first.
        if (entries > 0) QCOMPARE(read.front().code, QStringLiteral("11"));
    }

    void cellIndexes() {
        QCOMPARE(cellIndex("12"), std::optional(12));
        QCOMPARE(cellIndex(" 3 "), std::optional(3));
        QCOMPARE(cellIndex("2.5"), std::optional(2));
        // Unlike a count, a cell index rejects trailing text ("3x"), zero, negatives, and
        // "9999999999", which is past the int range. Surrounding spaces are trimmed and a fraction
        // is cut ("2.5" gives 2).
        for (const char* bad : {"", "0", "-1", "abc", "3x", "9999999999"})
            QVERIFY2(!cellIndex(QString::fromLatin1(bad)), bad);
    }

    void kind_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("kind");
        // Kinds are read from cell (1,1) of the settings sheet.
        QTest::newRow("continuous one phase") << "5" << 5;
        QTest::newRow("empty") << "" << 0;
        QTest::newRow("text") << "abc" << 0;
        QTest::newRow("half to even") << "2.5" << 2;
        QTest::newRow("byte top") << "255" << 255;
        // Values outside 0..255 raise error 6. The data marks that case with -1, since no valid
        // kind is negative.
        QTest::newRow("past a byte") << "256" << -1;
        QTest::newRow("negative") << "-1" << -1;
    }
    void kind() {
        QFETCH(QString, text);
        QFETCH(int, kind);
        TemplateBook t;
        t.set(1, 1, text);
        // errorOf runs the call and returns the error code it raised, which is compared with 6.
        if (kind < 0) {
            QCOMPARE(errorOf([&] { readTemplateKind(t.book); }), 6);
        } else {
            QCOMPARE(readTemplateKind(t.book), kind);
        }
    }

    void kindHelpers() {
        // Per these cases, kind 5 maps to base 2, while 3 and 0 map to themselves.
        QCOMPARE(baseKind(5), 2);
        QCOMPARE(baseKind(3), 3);
        QCOMPARE(baseKind(0), 0);
        QVERIFY(isOnePhaseKind(4) && !isOnePhaseKind(3) && !isOnePhaseKind(7));
        QVERIFY(kindHasStartRow(6) && kindHasStartRow(2) && !kindHasStartRow(4));
        QVERIFY(kindHasEndRow(5) && !kindHasEndRow(3));
    }

    void reservedCells_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("row");
        QTest::addColumn<int>("column");
        QTest::addColumn<bool>("reserved");
        // start row 10, end row 20
        QTest::newRow("continuous first row col 1") << 2 << 10 << 1 << true;
        QTest::newRow("continuous last row col 2") << 5 << 20 << 2 << true;
        QTest::newRow("continuous below the range") << 2 << 21 << 1 << false;
        QTest::newRow("continuous col 3") << 2 << 15 << 3 << false;
        // Kinds 3 and 6 reserve from the start row down with no end, so row 500 is reserved and
        // row 9 is not.
        QTest::newRow("rounds start row") << 3 << 10 << 1 << true;
        QTest::newRow("rounds far below") << 6 << 500 << 2 << true;
        QTest::newRow("rounds above") << 3 << 9 << 1 << false;
        // Kinds 1, 4 and 0 reserve no cell.
        QTest::newRow("normal") << 1 << 15 << 1 << false;
        QTest::newRow("normal one phase") << 4 << 15 << 2 << false;
        QTest::newRow("no kind") << 0 << 15 << 2 << false;
    }
    void reservedCells() {
        QFETCH(int, kind);
        QFETCH(int, row);
        QFETCH(int, column);
        QFETCH(bool, reserved);
        // Every case uses start row 10 and end row 20.
        QCOMPARE(isReservedCell(kind, 10, 20, row, column), reserved);
    }

    void layoutDefaults_data() {
        // The seven texts fill row 1 from kDisplayColumnsColumn (100) onward, in the order
        // columns, rows, column factor, row factor, start row, end row, page switch.
        QTest::addColumn<QStringList>("cells"); // (1,100) .. (1,106)
        QTest::addColumn<int>("columns");
        QTest::addColumn<int>("rows");
        QTest::addColumn<double>("columnFactor");
        QTest::addColumn<float>("rowFactor");
        QTest::addColumn<bool>("pageSwitch");
        QTest::newRow("as saved") << QStringList{"12", "40", "1.5", "2", "10", "20", "1"} << 12 << 40 << 1.5
                                  << 2.0f << true;
        // A column count of 30 reads back as 26, the same value a blank layout uses.
        QTest::newRow("columns cut") << QStringList{"30", "40", "1", "1", "", "", "0"} << 26 << 40 << 1.0
                                     << 1.0f << false;
        // A stored factor is kept as it reads, for the print to refuse; only an empty one is 1.
        QTest::newRow("factor 0, factor empty")
            << QStringList{"12", "40", "0", "", "", "", ""} << 12 << 40 << 0.0 << 1.0f << false;
        QTest::newRow("negative factors")
            << QStringList{"12", "40", "-3", "-0.5", "", "", "2"} << 12 << 40 << -3.0 << -0.5f << true;
        QTest::newRow("factors that are no number")
            << QStringList{"12", "40", "NaN", "inf", "", "", "1"} << 12 << 40 << 0.0 << 0.0f << true;
        QTest::newRow("factors past single precision")
            << QStringList{"12", "40", "1e39", "1e39", "", "", "1"} << 12 << 40 << 1e39
            << std::numeric_limits<float>::infinity() << true;
        // Empty counts read as 0, and an empty page switch reads as off. Any other non-zero
        // number, such as "2", reads as on.
        QTest::newRow("all empty") << QStringList{"", "", "", "", "", "", ""} << 0 << 0 << 1.0 << 1.0f
                                   << false;
    }
    void layoutDefaults() {
        QFETCH(QStringList, cells);
        QFETCH(int, columns);
        QFETCH(int, rows);
        QFETCH(double, columnFactor);
        QFETCH(float, rowFactor);
        QFETCH(bool, pageSwitch);
        TemplateBook t;
        for (int i = 0; i < cells.size(); ++i)
            t.set(1, kDisplayColumnsColumn + i, cells[i]);
        const TemplateLayout l = readTemplateLayout(t.book);
        QCOMPARE(l.displayColumns, columns);
        QCOMPARE(l.displayRows, rows);
        QCOMPARE(l.columnFactor, columnFactor);
        QCOMPARE(l.rowFactor, rowFactor);
        QCOMPARE(l.pageSwitch, pageSwitch);
        // The start and end rows are kept as raw text, not parsed.
        QCOMPARE(l.startRowText, cells[4]);
        QCOMPARE(l.endRowText, cells[5]);
    }

    void writtenLayoutStandsAsTyped() {
        TemplateBook t;
        // The six texts are written exactly as given, leading space included. The bool is written
        // as "1" or "0" in column 106.
        writeTemplateLayout(t.book, {{"12", "40", "1.5", "1", "10", " 20"}, true});
        QCOMPARE(t.at(1, 100), QStringLiteral("12"));
        QCOMPARE(t.at(1, 102), QStringLiteral("1.5"));
        QCOMPARE(t.at(1, 105), QStringLiteral(" 20"));
        QCOMPARE(t.at(1, 106), QStringLiteral("1"));
        writeTemplateLayout(t.book, {{"12", "40", "1", "1", "10", "20"}, false});
        QCOMPARE(t.at(1, 106), QStringLiteral("0"));
        // writeTemplateKind writes to (1,1), the cell readTemplateKind reads.
        writeTemplateKind(t.book, 6);
        QCOMPARE(t.at(1, 1), QStringLiteral("6"));
    }

    void blankLayout() {
        const TemplateLayout l = blankTemplateLayout();
        QCOMPARE(l.displayColumns, 26);
        QCOMPARE(l.displayRows, 40);
        QCOMPARE(l.columnFactor, 1.0);
        QVERIFY(l.pageSwitch);
    }

    void fileOfAMenuEntry() {
        QTemporaryDir dir;
        const QString existing = dir.filePath("t.vts");
        QFile f(existing);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        // Every fallback points to one fixed file under the directory's "mode" folder, whether or
        // not that file exists.
        const QString blank = dir.path() + QString::fromUtf8("/mode/空模扳.vts");
        for (const QString& tag :
             {QString::fromUtf16(kEmptyMenuTag), dir.filePath("gone.vts"), QString(), dir.path()}) {
            const TemplateFileChoice c = templateFileForTag(tag, dir.path());
            QVERIFY2(c.blank, qPrintable(tag));
            QCOMPARE(c.path, blank);
        }
        // Only a path to an existing regular file is returned as is, with blank false.
        const TemplateFileChoice c = templateFileForTag(existing, dir.path());
        QVERIFY(!c.blank);
        QCOMPARE(c.path, existing);
    }

    void bookWithoutSettingsSheet() {
        platform::Workbook one;
        QCOMPARE(errorOf([&] { readEntries(one, TemplateCategory::ff); }), 9);
    }
};

// QTEST_GUILESS_MAIN runs the slots under a QCoreApplication, so no widgets are needed.
QTEST_GUILESS_MAIN(TestTemplateFormat)
#include "test_template_format.moc"
