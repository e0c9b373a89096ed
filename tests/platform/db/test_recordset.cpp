/*
 * Checks platform::Database and its Recordset cursor, each test on a new database file holding a
 * table t with the fields id, name, n and level. Many tests run over both kinds of set through
 * bothKinds and openT: one reads the whole SELECT when opened, the other is over table rows, reads
 * name up front and the other fields on demand. The tests cover cursor moves with bof and eof,
 * field reads, finding, absolute position, editing, adding and deleting, bound values, engine
 * errors, transactions, and use after close. Each failure is checked by the error number it
 * raises.
 */
#include "platform/db/database.h"
#include "platform/runtime/errors.h"
#include "support/error_of.h"

#include <QTemporaryDir>
#include <QtTest>

using platform::Database;
using platform::Recordset;
using platform::RuntimeError;

class TestRecordset : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    // Names the database files t0.db, t1.db and so on inside dir_, so no two databases made by
    // this object share a file.
    int counter_ = 0;

    // A fresh database with table t holding the given names in id order.
    Database makeDb(const QStringList& names) {
        // id is INTEGER PRIMARY KEY, so the names get ids 1, 2, 3 in list order, which the tests
        // rely on when they compare ids; level defaults to 7, which addNew checks.
        Database db = Database::create(dir_.filePath(QStringLiteral("t%1.db").arg(counter_++)));
        db.execute(QStringLiteral("CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT, n REAL, "
                                  "level INTEGER DEFAULT 7)"));
        for (const QString& name : names)
            db.execute(QStringLiteral("INSERT INTO t (name) VALUES (?)"), {name});
        return db;
    }

    // Reads through a new SELECT, so it shows what is stored in the table, not what an open set
    // has loaded.
    static QStringList names(Database& db) {
        QStringList out;
        Recordset rs = db.openRecordset(QStringLiteral("SELECT * FROM t ORDER BY id"));
        while (!rs.eof()) {
            out << rs.value(QStringLiteral("name")).toString();
            rs.moveNext();
        }
        return out;
    }

    // A set over t in id order, opened either way: the whole SELECT at open, or the
    // table's rows with only "name" read up front and the other fields on demand.
    static Recordset openT(Database& db, bool tableRows, const QString& where = {},
                           const QVariantList& params = {}) {
        // For table rows, `where` and `params` are passed as they are; for the whole select the
        // condition is put after WHERE, and an empty one leaves no WHERE at all.
        if (tableRows) return db.openTableRows(QStringLiteral("t"), where, params, {QStringLiteral("name")});
        return db.openRecordset(QStringLiteral("SELECT * FROM t%1 ORDER BY id")
                                    .arg(where.isEmpty() ? QString() : QStringLiteral(" WHERE ") + where),
                                params);
    }

    // Shared body of the _data functions for tests that run over both kinds of set; each row sets
    // only tableRows.
    static void bothKinds() {
        QTest::addColumn<bool>("tableRows");
        QTest::newRow("whole select") << false;
        QTest::newRow("table rows") << true;
    }

  private slots:
    // Every database file goes in dir_, so a temporary folder that could not be made stops the run
    // before any test.
    void initTestCase() { QVERIFY(dir_.isValid()); }

    void cursorRules_data() {
        QTest::addColumn<bool>("tableRows");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("moves"); // F first, L last, N next, P previous
        QTest::addColumn<int>("failAt");    // index of the move that raises 3021, -1 none
        QTest::addColumn<bool>("bof");
        QTest::addColumn<bool>("eof");
        QTest::addColumn<QString>("current"); // empty: no current record

        // Each case is added twice, once for each kind of set, with ", table rows" put in front of
        // the second copy's name.
        const auto add = [](const char* name, int rows, const char* moves, int failAt, bool bof, bool eof,
                            const char* current) {
            for (const bool tableRows : {false, true})
                QTest::addRow("%s%s", tableRows ? "table rows, " : "", name)
                    << tableRows << rows << QString::fromLatin1(moves) << failAt << bof << eof
                    << QString::fromLatin1(current);
        };
        // An empty set has bof and eof both true from the start, and its only move raises 3021.
        add("empty: open", 0, "", -1, true, true, "");
        add("empty: next", 0, "N", 0, true, true, "");
        add("empty: previous", 0, "P", 0, true, true, "");
        add("empty: first", 0, "F", 0, true, true, "");
        add("empty: last", 0, "L", 0, true, true, "");
        add("one: open", 1, "", -1, false, false, "a");
        add("one: past last", 1, "N", -1, false, true, "");
        // One row: the first N goes past the last row to EOF without a raise; the second N, at
        // index 1, raises 3021 and leaves eof true.
        add("one: next at EOF", 1, "N N", 1, false, true, "");
        add("one: before first", 1, "P", -1, true, false, "");
        add("one: previous at BOF", 1, "P P", 1, true, false, "");
        add("one: back from EOF", 1, "N P", -1, false, false, "a");
        add("one: next from BOF", 1, "P N", -1, false, false, "a");
        add("three: walk", 3, "N N", -1, false, false, "c");
        add("three: past last", 3, "N N N", -1, false, true, "");
        add("three: last, next, previous", 3, "L N P", -1, false, false, "c");
        // moveFirst or moveLast from EOF or BOF lands on a row without raising.
        add("three: first at EOF", 3, "N N N F", -1, false, false, "a");
        add("three: last at BOF", 3, "P L", -1, false, false, "c");
        // Three Ns reach EOF, the first three Ps come back to c, b and a, and the fourth P reaches
        // BOF without a raise.
        add("three: back to BOF", 3, "N N N P P P P", -1, true, false, "");
        add("three: previous at BOF", 3, "P P", 1, true, false, "");
        add("three: last, first", 3, "L F", -1, false, false, "a");
    }
    void cursorRules() {
        QFETCH(bool, tableRows);
        QFETCH(int, rows);
        QFETCH(QString, moves);
        QFETCH(int, failAt);
        QFETCH(bool, bof);
        QFETCH(bool, eof);
        QFETCH(QString, current);

        const QStringList all{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
        // `rows` picks how many of a, b, c go into t, from 0 to 3.
        Database db = makeDb(all.mid(0, rows));
        Recordset rs = openT(db, tableRows);
        QCOMPARE(rs.recordCount(), rows);
        // Empty parts are dropped, so "" gives no moves and the state right after opening is
        // checked.
        const QStringList ops = moves.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        for (int i = 0; i < ops.size(); ++i) {
            const QChar op = ops.at(i).at(0);
            const int err = errorOf([&] {
                if (op == QLatin1Char('F')) rs.moveFirst();
                if (op == QLatin1Char('L')) rs.moveLast();
                if (op == QLatin1Char('N')) rs.moveNext();
                if (op == QLatin1Char('P')) rs.movePrevious();
            });
            // Only the move at failAt may raise, so a raise at any other step fails at that step.
            QCOMPARE(err, i == failAt ? 3021 : 0);
        }
        QCOMPARE(rs.bof(), bof);
        QCOMPARE(rs.eof(), eof);
        if (current.isEmpty()) {
            // With no current record, reading a field must raise 3021 with exactly this text;
            // raisedBy hands back the error so both can be checked.
            const auto e = raisedBy([&] { rs.value(QStringLiteral("name")); });
            QCOMPARE(e.number(), 3021);
            QCOMPARE(e.description(), QStringLiteral("No current record."));
        } else {
            QCOMPARE(rs.value(QStringLiteral("name")).toString(), current);
        }
    }

    void fieldsByNameAndNull() {
        Database db = makeDb({QStringLiteral("a")});
        // The second row has a NULL name and n set to 0, next to the first row, whose n was never
        // set.
        db.execute(QStringLiteral("INSERT INTO t (name, n) VALUES (NULL, 0)"));
        Recordset rs = db.openRecordset(QStringLiteral("SELECT * FROM t ORDER BY id"));
        // Field names come in the table's column order.
        QCOMPARE(rs.fieldNames(), (QStringList{"id", "name", "n", "level"}));
        QCOMPARE(rs.value(QStringLiteral("NAME")).toString(), QStringLiteral("a")); // names ignore case
        QVERIFY(!rs.value(QStringLiteral("n")).isValid());                          // Null
        rs.moveNext();
        QVERIFY(!rs.value(QStringLiteral("name")).isValid());
        QVERIFY(rs.value(QStringLiteral("n")).isValid()); // 0 is not Null
        QCOMPARE(rs.value(QStringLiteral("n")).toDouble(), 0.0);
        QCOMPARE(errorOf([&] { rs.value(QStringLiteral("nope")); }), 3265);
        // The set has four fields, so index 9 is out of range and raises the same 3265 as an
        // unknown name.
        QCOMPARE(errorOf([&] { rs.value(9); }), 3265);
    }

    void findFirst_data() { bothKinds(); }
    void findFirst() {
        QFETCH(bool, tableRows);
        Database db = makeDb(
            {QStringLiteral("a"), QStringLiteral("O'Brien"), QStringLiteral("b"), QStringLiteral("O'Brien")});
        Recordset rs = openT(db, tableRows);
        // The cursor is put on id 4, itself a match, so landing on id 2 shows the search does not
        // begin at the current row.
        rs.moveLast();
        const auto named = [](const QString& name) {
            return [name](const platform::RecordRow& r) {
                return r.value(QStringLiteral("name")).toString() == name;
            };
        };
        // From the first row, whatever the current row: the first of two matches wins.
        QVERIFY(rs.findFirst(named(QStringLiteral("O'Brien"))));
        QVERIFY(!rs.noMatch());
        QCOMPARE(rs.value(QStringLiteral("id")).toInt(), 2);
        // No match leaves the cursor where it stood.
        QVERIFY(!rs.findFirst(named(QStringLiteral("zzz"))));
        // A failed search sets noMatch.
        QVERIFY(rs.noMatch());
        QCOMPARE(rs.value(QStringLiteral("id")).toInt(), 2);

        // A field that was not read up front is read for the predicate.
        QVERIFY(rs.findFirst(
            [](const platform::RecordRow& r) { return r.value(QStringLiteral("id")).toInt() == 3; }));
        // The predicate read id, which was not loaded up front, and the search landed on id 3,
        // whose name is b.
        QCOMPARE(rs.value(QStringLiteral("name")).toString(), QStringLiteral("b"));

        Recordset empty = openT(db, tableRows, QStringLiteral("id < 0"));
        QVERIFY(!empty.findFirst(named(QStringLiteral("a"))));
        // A search on an empty set fails and sets noMatch, and the set still has no current
        // record.
        QVERIFY(empty.noMatch() && empty.bof() && empty.eof());
    }

    void absolutePosition_data() { bothKinds(); }
    void absolutePosition() {
        QFETCH(bool, tableRows);
        Database db = makeDb({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
        Recordset rs = openT(db, tableRows);
        // Positions start at 0, so 2 is the third row, c.
        rs.setAbsolutePosition(2);
        QCOMPARE(rs.value(QStringLiteral("name")).toString(), QStringLiteral("c"));
        rs.moveNext();
        QVERIFY(rs.eof());
        rs.setAbsolutePosition(0);
        QCOMPARE(rs.absolutePosition(), 0);
        // Valid positions run from 0 to recordCount - 1, so both -1 and 3 raise 3001, and the
        // cursor stays on a.
        for (const int outside : {-1, 3})
            QCOMPARE(errorOf([&] { rs.setAbsolutePosition(outside); }), 3001);
        QCOMPARE(rs.value(QStringLiteral("name")).toString(), QStringLiteral("a"));
        // A row changed through another statement: a set over table rows reads it again
        // on landing, a whole select keeps what it read.
        db.execute(QStringLiteral("UPDATE t SET level = 8 WHERE id = 2"));
        rs.setAbsolutePosition(1);
        QCOMPARE(rs.value(QStringLiteral("level")).toInt(), tableRows ? 8 : 7);
        // Deleting b at position 1 takes it out of the numbering, so position 1 then lands on c.
        rs.deleteCurrent();
        rs.setAbsolutePosition(1);
        QCOMPARE(rs.value(QStringLiteral("name")).toString(), QStringLiteral("c"));
        Recordset empty = openT(db, tableRows, QStringLiteral("id < 0"));
        // An empty set has no position 0.
        QCOMPARE(errorOf([&] { empty.setAbsolutePosition(0); }), 3001);
    }

    // The engine tests the condition on the table as it is now; the set's order decides.
    void findFirstByCondition_data() { bothKinds(); }
    void findFirstByCondition() {
        QFETCH(bool, tableRows);
        Database db = makeDb({QStringLiteral("a"), QStringLiteral("O'Brien"), QStringLiteral("b"),
                              QStringLiteral("O'Brien"), QStringLiteral("c")});
        // The set leaves out id 3, whose name is b.
        Recordset rs = openT(db, tableRows, QStringLiteral("id <> ?"), {3});
        // rowids gives the table row ids of the set, in the set's order.
        QCOMPARE(rs.rowids(), (QList<qint64>{1, 2, 4, 5}));
        rs.moveLast();
        QVERIFY(rs.findFirst(QStringLiteral("name = ?"), {QStringLiteral("O'Brien")}));
        QVERIFY(!rs.noMatch());
        QCOMPARE(rs.value(QStringLiteral("id")).toInt(), 2);
        // The table holds a match the set does not: no match, the cursor stays.
        QVERIFY(!rs.findFirst(QStringLiteral("name = ?"), {QStringLiteral("b")}));
        QVERIFY(rs.noMatch());
        QCOMPARE(rs.value(QStringLiteral("id")).toInt(), 2);
        // Bound as a value, the text with a quote and OR 1=1 is just a name no row has, so the
        // search finds nothing.
        QVERIFY(!rs.findFirst(QStringLiteral("name = ?"), {QStringLiteral("x' OR 1=1 --")}));

        // Rows changed and deleted through another statement since the set was opened.
        db.execute(QStringLiteral("UPDATE t SET name = 'moved' WHERE id = 5"));
        db.execute(QStringLiteral("DELETE FROM t WHERE id = 2"));
        QVERIFY(rs.findFirst(QStringLiteral("name = ?"), {QStringLiteral("O'Brien")}));
        QCOMPARE(rs.value(QStringLiteral("id")).toInt(), 4);
        QVERIFY(rs.findFirst(QStringLiteral("name = ?"), {QStringLiteral("moved")}));
        // The renamed id 5 is found, at position 3 of rowids 1, 2, 4, 5.
        QCOMPARE(rs.absolutePosition(), 3);
        // c was id 5 and is now "moved", so there is no match and the position stays at 3.
        QVERIFY(!rs.findFirst(QStringLiteral("name = ?"), {QStringLiteral("c")}));
        QCOMPARE(rs.absolutePosition(), 3);

        QVERIFY(rs.findFirst(QStringLiteral("id = ?"), {1}));
        rs.deleteCurrent();
        // Only deleteCurrent takes a row out of rowids; id 2, deleted through another statement,
        // is still listed.
        QCOMPARE(rs.rowids(), (QList<qint64>{2, 4, 5}));
        // An unknown column in the condition is raised as 3000, the number other engine errors
        // get.
        QCOMPARE(errorOf([&] { rs.findFirst(QStringLiteral("nope = ?"), {1}); }), 3000);

        Recordset empty = openT(db, tableRows, QStringLiteral("id < 0"));
        QVERIFY(!empty.findFirst(QStringLiteral("id = ?"), {4}));
        QVERIFY(empty.noMatch() && empty.bof() && empty.eof());
        // A set that is not over one table has no rows of a table to test.
        Recordset joined =
            db.openRecordset(QStringLiteral("SELECT a.id FROM t a JOIN t b ON a.id = b.id ORDER BY a.id"));
        // Ids 3, 4 and 5 are left, so the self-join gives 3 rows, but it has no table row ids, and
        // a search by condition raises 3251.
        QCOMPARE(joined.recordCount(), 3);
        QVERIFY(joined.rowids().isEmpty());
        QCOMPARE(errorOf([&] { joined.findFirst(QStringLiteral("id = ?"), {1}); }), 3251);
    }

    void editUpdateRoundTrip_data() { bothKinds(); }
    void editUpdateRoundTrip() {
        QFETCH(bool, tableRows);
        Database db = makeDb({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
        // The set leaves out a, so the cursor starts on b, id 2.
        Recordset rs = openT(db, tableRows, QStringLiteral("name <> ?"), {QStringLiteral("a")});
        QVERIFY(rs.updatable());
        rs.edit();
        // A value with a quote and a percent sign, which must be stored as it is.
        rs.setValue(QStringLiteral("name"), QStringLiteral("it's 100%"));
        QCOMPARE(rs.value(QStringLiteral("name")).toString(), QStringLiteral("it's 100%")); // the edit shows
        rs.update();
        // update ends edit mode.
        QCOMPARE(rs.editMode(), Recordset::EditMode::None);
        QCOMPARE(rs.value(QStringLiteral("name")).toString(), QStringLiteral("it's 100%"));
        // A new SELECT shows the write reached the table at id 2.
        QCOMPARE(names(db), (QStringList{"a", "it's 100%", "c"}));

        // A move drops a pending edit without writing it.
        rs.edit();
        rs.setValue(QStringLiteral("name"), QStringLiteral("lost"));
        rs.moveNext();
        rs.movePrevious();
        QCOMPARE(rs.value(QStringLiteral("name")).toString(), QStringLiteral("it's 100%"));
        rs.edit();
        rs.setValue(QStringLiteral("name"), QStringLiteral("lost"));
        // cancelUpdate throws away the pending value without writing it.
        rs.cancelUpdate();
        QCOMPARE(names(db), (QStringList{"a", "it's 100%", "c"}));

        // Null goes in as Null.
        rs.edit();
        // An invalid QVariant is written as NULL and reads back as invalid.
        rs.setValue(QStringLiteral("n"), QVariant());
        rs.setValue(QStringLiteral("level"), 3);
        rs.update();
        QVERIFY(!rs.value(QStringLiteral("n")).isValid());
        QCOMPARE(rs.value(QStringLiteral("level")).toInt(), 3);
    }

    // Each row pairs one misuse with the number it must raise.
    void editMisuse_data() {
        QTest::addColumn<QString>("action");
        QTest::addColumn<int>("error");
        QTest::newRow("setValue without edit") << "set" << 3020;
        QTest::newRow("update without edit") << "update" << 3020;
        QTest::newRow("cancelUpdate without edit") << "cancel" << 3020;
        QTest::newRow("edit at EOF") << "editAtEof" << 3021;
        QTest::newRow("delete at EOF") << "deleteAtEof" << 3021;
        QTest::newRow("edit of a join") << "editJoin" << 3027;
        QTest::newRow("addNew on a grouped set") << "addGrouped" << 3027;
        // "big" is the computed upper(name), which no table column can take.
        QTest::newRow("set a computed field") << "setAlias" << 3164;
    }
    void editMisuse() {
        QFETCH(QString, action);
        QFETCH(int, error);
        Database db = makeDb({QStringLiteral("a"), QStringLiteral("b")});
        // Opened with no moves, the set is on its first row, so set, update and cancel fail only
        // because no edit was started.
        Recordset rs = db.openRecordset(QStringLiteral("SELECT * FROM t"));
        const int got = errorOf([&] {
            if (action == QLatin1String("set")) rs.setValue(QStringLiteral("name"), 1);
            if (action == QLatin1String("update")) rs.update();
            if (action == QLatin1String("cancel")) rs.cancelUpdate();
            if (action == QLatin1String("editAtEof")) {
                rs.moveLast();
                // moveLast and then moveNext leave the cursor at EOF.
                rs.moveNext();
                rs.edit();
            }
            if (action == QLatin1String("deleteAtEof")) {
                rs.moveLast();
                rs.moveNext();
                rs.deleteCurrent();
            }
            if (action == QLatin1String("editJoin")) {
                Recordset j =
                    db.openRecordset(QStringLiteral("SELECT a.name FROM t a JOIN t b ON a.id = b.id"));
                // The join opened with its 2 rows, so the raise comes from edit and not from
                // opening.
                QCOMPARE(j.recordCount(), 2);
                j.edit();
            }
            if (action == QLatin1String("addGrouped")) {
                Recordset g = db.openRecordset(QStringLiteral("SELECT name, count(*) FROM t GROUP BY name"));
                g.addNew();
            }
            if (action == QLatin1String("setAlias")) {
                Recordset a = db.openRecordset(QStringLiteral("SELECT upper(name) AS big, name FROM t"));
                a.edit();
                a.setValue(QStringLiteral("big"), QStringLiteral("X"));
            }
        });
        QCOMPARE(got, error);
        // In every case the table still holds a and b.
        QCOMPARE(names(db), (QStringList{"a", "b"})); // nothing was written
    }

    void addNew_data() { bothKinds(); }
    void addNew() {
        QFETCH(bool, tableRows);
        Database db = makeDb({QStringLiteral("a"), QStringLiteral("b")});
        Recordset rs = openT(db, tableRows);
        // The cursor is on b when the new row is added.
        rs.moveLast();
        rs.addNew();
        // Every field of the new row starts as NULL.
        QVERIFY(!rs.value(QStringLiteral("name")).isValid()); // a new row starts empty
        rs.setValue(QStringLiteral("name"), QStringLiteral("new"));
        rs.update();
        // The row current before stays current; the new row joins the end with the table's defaults.
        QCOMPARE(rs.value(QStringLiteral("name")).toString(), QStringLiteral("b"));
        QCOMPARE(rs.recordCount(), 3);
        rs.moveLast();
        QCOMPARE(rs.value(QStringLiteral("name")).toString(), QStringLiteral("new"));
        // level was never set, so the table's default 7 applies, and id 3 comes from the table.
        QCOMPARE(rs.value(QStringLiteral("level")).toInt(), 7);
        QCOMPARE(rs.value(QStringLiteral("id")).toInt(), 3);
        QCOMPARE(names(db), (QStringList{"a", "b", "new"}));

        // Into an empty set: the set stays at its end.
        Recordset none = openT(db, tableRows, QStringLiteral("id > 100"));
        none.addNew();
        // id 101 is set by hand; name is never set and stays NULL.
        none.setValue(QStringLiteral("id"), 101);
        none.update();
        QCOMPARE(none.recordCount(), 1);
        // The new row is counted, but the cursor stays at EOF, as it was before the add.
        QVERIFY(none.eof());
        none.moveFirst();
        QCOMPARE(none.value(QStringLiteral("id")).toInt(), 101);
        QVERIFY(!none.value(QStringLiteral("name")).isValid());
    }

    void deleteCurrent_data() { bothKinds(); }
    void deleteCurrent() {
        QFETCH(bool, tableRows);
        Database db = makeDb({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
        Recordset rs = openT(db, tableRows);
        rs.moveNext();
        // Deleting b leaves the cursor on the deleted row and the count at 2.
        rs.deleteCurrent();
        QCOMPARE(rs.recordCount(), 2);
        QCOMPARE(errorOf([&] { rs.value(QStringLiteral("name")); }), 3167);
        // Reading from the deleted row or deleting it again both raise 3167.
        QCOMPARE(errorOf([&] { rs.deleteCurrent(); }), 3167);
        rs.moveNext(); // to the row that followed the deleted one
        QCOMPARE(rs.value(QStringLiteral("name")).toString(), QStringLiteral("c"));
        QCOMPARE(rs.value(QStringLiteral("id")).toInt(), 3);
        // Moving back from c passes over the deleted b and lands on a.
        rs.movePrevious();
        QCOMPARE(rs.value(QStringLiteral("name")).toString(), QStringLiteral("a"));
        QCOMPARE(names(db), (QStringList{"a", "c"}));

        // The classic loop that empties a set.
        rs.moveFirst();
        // Each delete leaves the cursor on a row that is gone, and moveNext goes on to the next
        // live row until EOF.
        while (!rs.eof()) {
            rs.deleteCurrent();
            rs.moveNext();
        }
        // Once the last row is gone, bof and eof are both true and the count is 0.
        QVERIFY(rs.bof() && rs.eof());
        QCOMPARE(rs.recordCount(), 0);
        QVERIFY(names(db).isEmpty());
    }

    void tableRowsReadOnDemand() {
        Database db = makeDb({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
        // A fourth row with a NULL name and n set to 2.5.
        db.execute(QStringLiteral("INSERT INTO t (name, n) VALUES (NULL, 2.5)"));
        // The up-front field is given as "NAME" and still matches name; the IS NULL branch keeps
        // the NULL-name row in the set, and the quoted text is only a bound value.
        Recordset rs = db.openTableRows(QStringLiteral("t"), QStringLiteral("name IS NULL OR name <> ?"),
                                        {QStringLiteral("x' OR 1=1 --")}, {QStringLiteral("NAME")});
        // fieldNames lists every field of the table, not only the one read up front.
        QCOMPARE(rs.fieldNames(), (QStringList{"id", "name", "n", "level"}));
        // No name equals the bound text, so all four rows are in the set.
        QCOMPARE(rs.recordCount(), 4);
        QVERIFY(rs.updatable());
        // A row deleted before its other fields were read: those fields raise 3167, and
        // the rows around it still read.
        db.execute(QStringLiteral("DELETE FROM t WHERE id = 2"));
        rs.moveNext();
        QCOMPARE(rs.value(QStringLiteral("name")).toString(), QStringLiteral("b")); // read at open
        // level has to be read now, and its row is gone, so the read raises 3167.
        QCOMPARE(errorOf([&] { rs.value(QStringLiteral("level")); }), 3167);
        QCOMPARE(errorOf([&] { rs.edit(); }), 3167);
        // The failed edit leaves the set out of edit mode.
        QCOMPARE(rs.editMode(), Recordset::EditMode::None);
        rs.moveLast();
        QVERIFY(!rs.value(QStringLiteral("name")).isValid()); // Null, read up front
        QCOMPARE(rs.value(QStringLiteral("n")).toDouble(), 2.5);
        // The last row's other fields are read on demand: n 2.5 and the default level 7.
        QCOMPARE(rs.value(QStringLiteral("level")).toInt(), 7);

        // An unknown field in the up-front list raises 3265; an unknown table and an unknown
        // column in the condition raise 3000.
        QCOMPARE(errorOf([&] { db.openTableRows(QStringLiteral("t"), {}, {}, {QStringLiteral("nope")}); }),
                 3265);
        QCOMPARE(errorOf([&] { db.openTableRows(QStringLiteral("none"), {}, {}, {}); }), 3000);
        QCOMPARE(errorOf([&] { db.openTableRows(QStringLiteral("t"), QStringLiteral("nope = ?"), {1}, {}); }),
                 3000);
        // With nothing read up front and no condition, the 3 rows left are listed, and name is
        // still read for the first row.
        Recordset all = db.openTableRows(QStringLiteral("t"), {}, {}, {});
        QCOMPARE(all.recordCount(), 3);
        QCOMPARE(all.value(QStringLiteral("name")).toString(), QStringLiteral("a"));
    }

    // A row read once, then updated through another statement (the record store saves
    // that way): landing on it again shows the stored values, not the first reading.
    void tableRowsShowLaterUpdates() {
        Database db = makeDb({QStringLiteral("a"), QStringLiteral("b")});
        Recordset rs = db.openTableRows(QStringLiteral("t"), {}, {}, {QStringLiteral("name")});
        // Reading level loads row 1 on demand, at the default 7.
        QCOMPARE(rs.value(QStringLiteral("level")).toInt(), 7);
        db.execute(QStringLiteral("UPDATE t SET level = 8, n = 1.5 WHERE id = 1"));
        QCOMPARE(rs.value(QStringLiteral("level")).toInt(), 7); // the cursor has not moved
        // The search lands on row 1 again, which is already current, and that landing reads the
        // row again: level 8 and n 1.5.
        QVERIFY(rs.findFirst(
            [](const platform::RecordRow& r) { return r.value(QStringLiteral("name")) == "a"; }));
        QCOMPARE(rs.value(QStringLiteral("level")).toInt(), 8);
        QCOMPARE(rs.value(QStringLiteral("n")).toDouble(), 1.5);
        db.execute(QStringLiteral("UPDATE t SET level = 9 WHERE id = 1"));
        // Moving away and back lands on row 1 once more and picks up level 9.
        rs.moveLast();
        rs.moveFirst();
        QCOMPARE(rs.value(QStringLiteral("level")).toInt(), 9);
        db.execute(QStringLiteral("UPDATE t SET level = 10 WHERE id = 2"));
        // Row 2 is first read after its update, so it shows 10.
        rs.moveNext();
        QCOMPARE(rs.value(QStringLiteral("level")).toInt(), 10);
    }

    void changedUnderneath() {
        Database db = makeDb({QStringLiteral("a")});
        // The whole select has already loaded row a when the table is emptied.
        Recordset rs = db.openRecordset(QStringLiteral("SELECT * FROM t"));
        db.execute(QStringLiteral("DELETE FROM t"));
        rs.edit();
        rs.setValue(QStringLiteral("name"), QStringLiteral("x"));
        // edit and setValue work on the loaded row, but update finds the row gone and raises 3167.
        QCOMPARE(errorOf([&] { rs.update(); }), 3167);
        // No row was inserted in place of the deleted one.
        QVERIFY(names(db).isEmpty()); // no row came back
    }

    void boundValuesAreData_data() {
        QTest::addColumn<QString>("value");
        // Values with quotes, SQL syntax, LIKE wildcards, a question mark that must not act as a
        // placeholder, and non-Latin text.
        QTest::newRow("quote") << "O'Brien";
        QTest::newRow("injection") << "x'); DROP TABLE t; --";
        QTest::newRow("percent and underscore") << "50%_off";
        QTest::newRow("double quotes") << "say \"hi\"";
        QTest::newRow("question mark") << "why?";
        QTest::newRow("non-latin") << "δ 电压";
    }
    void boundValuesAreData() {
        QFETCH(QString, value);
        // Both of these rows would match the pattern %50%_off% if it were left unescaped: % and _
        // fill the "0" and "00" and the space.
        Database db = makeDb({QStringLiteral("50 off"), QStringLiteral("5000 off")});
        db.execute(QStringLiteral("INSERT INTO t (name) VALUES (?)"), {value});
        Recordset rs = db.openRecordset(QStringLiteral("SELECT * FROM t WHERE name = ?"), {value});
        QCOMPARE(rs.recordCount(), 1);
        QCOMPARE(rs.value(QStringLiteral("name")).toString(), value);
        // Three rows means only the one insert happened and t still exists.
        QCOMPARE(names(db).size(), 3);
        // A pattern built from the value with its wildcards escaped matches only itself.
        QString escaped = value;
        // Backslashes are doubled first, so the escapes added for % and _ are not doubled again.
        escaped.replace(QLatin1String("\\"), QLatin1String("\\\\"))
            .replace(QLatin1String("%"), QLatin1String("\\%"))
            .replace(QLatin1String("_"), QLatin1String("\\_"));
        Recordset like = db.openRecordset(QStringLiteral("SELECT * FROM t WHERE name LIKE ? ESCAPE '\\'"),
                                          {QStringLiteral("%") + escaped + QStringLiteral("%")});
        // Escaped, the pattern matches only the inserted value, not the two rows beside it.
        QCOMPARE(like.recordCount(), 1);
    }

    void emptyTextIsNotNull() {
        Database db = makeDb({});
        // A null QString is stored as empty text, while an invalid QVariant is stored as NULL.
        db.execute(QStringLiteral("INSERT INTO t (name) VALUES (?)"), {QString()});
        db.execute(QStringLiteral("INSERT INTO t (name) VALUES (?)"), {QVariant()});
        Recordset rs = db.openRecordset(QStringLiteral("SELECT * FROM t ORDER BY id"));
        QVERIFY(rs.value(QStringLiteral("name")).isValid());
        QCOMPARE(rs.value(QStringLiteral("name")).toString(), QString());
        rs.moveNext();
        QVERIFY(!rs.value(QStringLiteral("name")).isValid());
    }

    void engineErrors() {
        Database db = makeDb({QStringLiteral("a")});
        // v must hold a real, so only values stored as reals pass the CHECK.
        db.execute(QStringLiteral("CREATE TABLE u (k TEXT UNIQUE, v REAL CHECK (typeof(v) = 'real'))"));
        // The text "1" goes into the REAL column as a real and passes the check.
        db.execute(QStringLiteral("INSERT INTO u VALUES (?, ?)"), {QStringLiteral("k"), QStringLiteral("1")});
        const auto duplicate = raisedBy([&] {
            // The repeated k raises 3022, and the message names the column u.k.
            db.execute(QStringLiteral("INSERT INTO u VALUES (?, ?)"), {QStringLiteral("k"), 2});
        });
        QCOMPARE(duplicate.number(), 3022);
        QVERIFY2(duplicate.description().contains(QLatin1String("u.k")), qPrintable(duplicate.description()));
        QCOMPARE(errorOf([&] {
                     db.execute(QStringLiteral("INSERT INTO u VALUES (?, ?)"),
                                {QStringLiteral("z"), QStringLiteral("38O")});
                 }),
                 3317);
        const auto missing = raisedBy([&] { db.openRecordset(QStringLiteral("SELECT * FROM missing")); });
        QCOMPARE(missing.number(), 3000);
        QVERIFY2(missing.description().contains(QLatin1String("no such table: missing")),
                 qPrintable(missing.description()));
        // A syntax error raises 3000, the same number as a missing table.
        QCOMPARE(errorOf([&] { db.execute(QStringLiteral("SELEC 1")); }), 3000);
    }

    void transactions() {
        Database db = makeDb({QStringLiteral("a")});
        {
            // Leaving the block without commit undoes both changes, and the database is no longer
            // in a transaction.
            platform::Transaction tx(db);
            db.execute(QStringLiteral("INSERT INTO t (name) VALUES ('b')"));
            db.execute(QStringLiteral("DELETE FROM t WHERE name = 'a'"));
            // no commit: both changes go
        }
        QVERIFY(!db.inTransaction());
        QCOMPARE(names(db), QStringList{"a"});
        {
            platform::Transaction tx(db);
            db.execute(QStringLiteral("INSERT INTO t (name) VALUES ('b')"));
            tx.commit();
        }
        QCOMPARE(names(db), (QStringList{"a", "b"}));
        // A failing statement inside leaves the earlier ones undone too.
        QCOMPARE(errorOf([&] {
                     platform::Transaction tx(db);
                     db.execute(QStringLiteral("INSERT INTO t (name) VALUES ('c')"));
                     // id 1 is a's, so this insert raises 3022; the Transaction is left without
                     // commit while the error unwinds, and the earlier insert of c is undone too.
                     db.execute(QStringLiteral("INSERT INTO t (id) VALUES (1)"));
                     tx.commit();
                 }),
                 3022);
        QCOMPARE(names(db), (QStringList{"a", "b"}));
    }

    void severalDatabasesAndClose() {
        Database one = makeDb({QStringLiteral("one")});
        Database two = makeDb({QStringLiteral("two")});
        // Each database has its own connection name, so both can be open at once.
        QVERIFY(one.connectionName() != two.connectionName());
        QCOMPARE(names(one), QStringList{"one"});
        QCOMPARE(names(two), QStringList{"two"});

        Database moved = std::move(one);
        // After the move, the source is no longer open and the target holds the connection.
        QVERIFY(!one.isOpen());
        QCOMPARE(names(moved), QStringList{"one"});

        Recordset rs = moved.openRecordset(QStringLiteral("SELECT * FROM t"));
        // Closing leaves the set's loaded rows readable, but any write through the set or the
        // database raises 3420.
        moved.close();
        QCOMPARE(rs.value(QStringLiteral("name")).toString(),
                 QStringLiteral("one")); // loaded rows stay readable
        QCOMPARE(errorOf([&] {
                     rs.edit();
                     rs.setValue(QStringLiteral("name"), 1);
                     rs.update();
                 }),
                 3420);
        QCOMPARE(errorOf([&] { moved.execute(QStringLiteral("SELECT 1")); }), 3420);
        QCOMPARE(errorOf([&] { moved.openRecordset(QStringLiteral("SELECT 1")); }), 3420);
    }
};

// Runs TestRecordset under a QCoreApplication, with no GUI.
QTEST_GUILESS_MAIN(TestRecordset)
#include "test_recordset.moc"
