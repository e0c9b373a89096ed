/*
 * Checks the station database layer from creation to reopening. Each case gets its own folder
 * under one temporary directory, creates or plants a database file there, opens it through the
 * platform calls and reads it back with SQL through Database and Recordset. The cases cover the
 * shipped schema and defaults, settings written and read after a reopen, and missing or damaged
 * files that are refused without anything being created. They also cover errors from an empty or
 * dropped table and from bad column values, never overwriting an existing file, the staging tool's
 * exit codes, and splitting SQL scripts into statements. Failures are compared by their
 * RuntimeError number and description.
 */
#include "platform/db/station_database.h"
#include "platform/runtime/errors.h"
#include "support/error_of.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using platform::Database;
using platform::Recordset;
using platform::RuntimeError;

namespace {

// Runs the program named by STATION_MKDB with the given arguments and returns its exit code. A run
// that fails to start, crashes or takes longer than 10 seconds returns -1, so a test expecting 0,
// 1 or 2 fails instead of hanging.
int runMkdb(const QStringList& args) {
    QProcess p;
    p.start(QStringLiteral(STATION_MKDB), args);
    if (!p.waitForFinished(10000)) return -1;
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

} // namespace

class TestStationDatabase : public QObject {
    Q_OBJECT

    QTemporaryDir dir_;
    // Numbers the folders made by freshFolder (0, 1, 2 and so on), so no two cases share a
    // database file.
    int counter_ = 0;

    // A fresh station database in a folder of its own.
    QString freshFolder() {
        const QString folder = dir_.filePath(QString::number(counter_++));
        QDir().mkpath(folder);
        // The database is created by path, while the tests open it by folder through
        // openStationDatabase.
        platform::createStationDatabase(platform::stationDatabasePath(folder));
        return folder;
    }

  private slots:
    // Every folder is made under dir_, so no case can run if the temporary directory could not be
    // made.
    void initTestCase() { QVERIFY(dir_.isValid()); }

    // The column lists are compared in order, so adding, dropping or reordering a column in the
    // shipped schema fails here. A new database has exactly one sys row with its defaults, and
    // fdj, user and menu are empty.
    void freshDatabase() {
        Database db = platform::openStationDatabase(freshFolder());
        Recordset sys = db.openRecordset(QStringLiteral("select * from sys"));
        QCOMPARE(sys.recordCount(), 1);
        QCOMPARE(sys.fieldNames(), (QStringList{"title", "a3", "dw", "taiwei", "io", "band", "b1"}));
        QVERIFY(!sys.value(QStringLiteral("title")).toString().isEmpty());
        QCOMPARE(sys.value(QStringLiteral("a3")).toBool(), false); // A4
        QCOMPARE(sys.value(QStringLiteral("dw")).toBool(), true);
        QCOMPARE(sys.value(QStringLiteral("taiwei")).toString(), QStringLiteral("1"));
        QCOMPARE(sys.value(QStringLiteral("io")).toString(), QStringLiteral("1"));
        QCOMPARE(sys.value(QStringLiteral("band")).toString(), QStringLiteral("9600"));
        QCOMPARE(sys.value(QStringLiteral("b1")).toInt(), 0);

        Recordset fdj = db.openRecordset(QStringLiteral("select * from fdj"));
        QCOMPARE(fdj.fieldNames(),
                 (QStringList{"xinghao", "bianhao", "ed_v", "ed_f", "pt", "ct", "yuandongji", "tiaosuqi",
                              "fadianji", "licifangshi", "pf", "f2", "gwendu", "shidu", "daqiyali",
                              "celiangrenyuan", "jiandingrenyuan", "riqi"}));
        // bof and eof both true is how an empty recordset shows.
        QVERIFY(fdj.bof() && fdj.eof());
        Recordset user = db.openRecordset(QStringLiteral("select * from user"));
        QCOMPARE(user.fieldNames(), (QStringList{"name", "pass", "level"}));
        QCOMPARE(user.recordCount(), 0); // no password of any kind is shipped
        Recordset menu = db.openRecordset(QStringLiteral("select * from menu order by id"));
        QCOMPARE(menu.fieldNames(), (QStringList{"id", "name", "vts"}));
        QCOMPARE(menu.recordCount(), 0);

        Recordset wal = db.openRecordset(QStringLiteral("PRAGMA journal_mode"));
        QCOMPARE(wal.value(0).toString(), QStringLiteral("wal"));
        Recordset sync = db.openRecordset(QStringLiteral("PRAGMA synchronous"));
        QCOMPARE(sync.value(0).toInt(), 2); // FULL
    }

    // The inner block lets the first Database go out of scope before the second open, so the
    // values are read back from the file and not from the open connection. The title holds single
    // quotes to show that they survive the round trip.
    void settingsRoundTrip() {
        const QString folder = freshFolder();
        {
            Database db = platform::openStationDatabase(folder);
            Recordset sys = db.openRecordset(QStringLiteral("select * from sys"));
            // edit comes before the setValue calls, and update writes them; b1 is set as an int
            // and read back with toInt.
            sys.edit();
            sys.setValue(QStringLiteral("title"), QStringLiteral("Line 2 'east'"));
            sys.setValue(QStringLiteral("a3"), true);
            sys.setValue(QStringLiteral("taiwei"), QStringLiteral("6"));
            sys.setValue(QStringLiteral("band"), QStringLiteral("57600"));
            sys.setValue(QStringLiteral("b1"), 1);
            sys.update();
        }
        Database db = platform::openStationDatabase(folder);
        Recordset sys = db.openRecordset(QStringLiteral("select * from sys"));
        QCOMPARE(sys.recordCount(), 1);
        QCOMPARE(sys.value(QStringLiteral("title")).toString(), QStringLiteral("Line 2 'east'"));
        QCOMPARE(sys.value(QStringLiteral("a3")).toBool(), true);
        QCOMPARE(sys.value(QStringLiteral("taiwei")).toString(), QStringLiteral("6"));
        QCOMPARE(sys.value(QStringLiteral("band")).toString(), QStringLiteral("57600"));
        QCOMPARE(sys.value(QStringLiteral("b1")).toInt(), 1);
    }

    // Opening raises 3024 with the expected path in its description. The folder stays without any
    // file, hidden ones included, so opening never creates a database as a side effect.
    void missingDatabaseIsAnErrorAndNotCreated() {
        const QString folder = dir_.filePath(QStringLiteral("empty"));
        QDir().mkpath(folder);
        const RuntimeError e = raisedBy([&] { platform::openStationDatabase(folder); });
        QCOMPARE(e.number(), 3024);
        QVERIFY2(e.description().contains(platform::stationDatabasePath(folder)),
                 qPrintable(e.description()));
        QVERIFY(!QFile::exists(platform::stationDatabasePath(folder)));
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden).size(), 0);
        // A missing folder as well.
        QCOMPARE(errorOf([&] { platform::openStationDatabase(dir_.filePath(QStringLiteral("nowhere"))); }),
                 3024);
    }

    // A file that is not a database, also one that lost all its contents, is refused as
    // damaged and left as it was; it never becomes a new empty database.
    void notADatabase_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::newRow("garbage") << QByteArray(4096, 'x');
        QTest::newRow("zero length") << QByteArray();
    }
    void notADatabase() {
        QFETCH(QByteArray, content);
        // The folder name carries the content size (garbage4096, garbage0), so the two rows do not
        // share a folder.
        const QString folder = dir_.filePath(QStringLiteral("garbage%1").arg(content.size()));
        QDir().mkpath(folder);
        QFile f(platform::stationDatabasePath(folder));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(content);
        f.close();
        // Both rows raise 3343 naming fdj97.mdb. The size check and the file list then show the
        // file was neither truncated nor rewritten, and that no other file appeared beside it.
        const RuntimeError e = raisedBy([&] { platform::openStationDatabase(folder); });
        QCOMPARE(e.number(), 3343);
        QVERIFY(e.description().contains(QLatin1String("fdj97.mdb")));
        QCOMPARE(QFileInfo(f.fileName()).size(), content.size());
        QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList{QStringLiteral("fdj97.mdb")});
    }

    // Once the sys row is deleted, reading a field and starting an edit both raise 3021 instead of
    // giving a default. After the table is dropped, the error's description carries the engine's
    // own message text.
    void emptySettingsTable() {
        const QString folder = freshFolder();
        Database db = platform::openStationDatabase(folder);
        db.execute(QStringLiteral("delete from sys"));
        Recordset sys = db.openRecordset(QStringLiteral("select * from sys"));
        QVERIFY(sys.bof() && sys.eof());
        const RuntimeError e = raisedBy([&] { sys.value(QStringLiteral("title")); });
        QCOMPARE(e.number(), 3021);
        QCOMPARE(e.description(), QStringLiteral("No current record."));
        QCOMPARE(errorOf([&] { sys.edit(); }), 3021);

        db.execute(QStringLiteral("drop table sys"));
        const RuntimeError gone = raisedBy([&] { db.openRecordset(QStringLiteral("select * from sys")); });
        QVERIFY2(gone.description().contains(QLatin1String("no such table: sys")),
                 qPrintable(gone.description()));
    }

    // ed_v accepts only text that reads as a number with a point as its decimal mark. A letter O,
    // empty text or a comma makes the insert fail with 3317.
    void recordColumns_data() {
        QTest::addColumn<QString>("edV");
        QTest::addColumn<int>("error");
        QTest::newRow("number") << "380" << 0;
        QTest::newRow("decimal") << "50.5" << 0;
        QTest::newRow("letter O for zero") << "38O" << 3317;
        QTest::newRow("empty") << "" << 3317;
        QTest::newRow("comma decimal") << "50,5" << 3317;
    }
    void recordColumns() {
        QFETCH(QString, edV);
        QFETCH(int, error);
        Database db = platform::openStationDatabase(freshFolder());
        const QString insert = QStringLiteral("insert into fdj(bianhao,ed_v,riqi) values(?,?,?)");
        QCOMPARE(errorOf([&] {
                     db.execute(insert, {QStringLiteral("G1"), edV, QStringLiteral("True")});
                 }),
                 error);
        Recordset rs = db.openRecordset(QStringLiteral("select * from fdj"));
        // A rejected insert stores nothing, so the count is 0 exactly when error is non-zero.
        QCOMPARE(rs.recordCount(), error ? 0 : 1);
        if (!error) QCOMPARE(rs.value(QStringLiteral("ed_v")).toDouble(), edV.toDouble());
        // The generator number is the key.
        if (!error)
            QCOMPARE(errorOf([&] {
                         // Only bianhao repeats in this insert, and ed_v is the valid integer 1,
                         // so the 3022 comes from the duplicate G1.
                         db.execute(insert, {QStringLiteral("G1"), 1, QStringLiteral("False")});
                     }),
                     3022);
    }

    // A title is changed through a plain Database::open. For the existing path,
    // createStationDatabase must then raise 58 and stageStationDatabase must return false, and the
    // changed title must still be there afterwards.
    void createNeverOverwrites() {
        const QString folder = freshFolder();
        const QString path = platform::stationDatabasePath(folder);
        {
            // Scoped so this connection is closed before create and stage touch the path.
            Database db = Database::open(path);
            db.execute(QStringLiteral("update sys set title = ?"), {QStringLiteral("kept")});
        }
        QCOMPARE(errorOf([&] { platform::createStationDatabase(path); }), 58);
        QVERIFY(!platform::stageStationDatabase(path));
        // Nothing is left behind beside it.
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{"fdj97.mdb"});
        Database db = Database::open(path);
        QCOMPARE(db.openRecordset(QStringLiteral("select title from sys")).value(0).toString(),
                 QStringLiteral("kept"));
    }

    // On a fresh path the tool exits 0 and creates the file. Run again on the existing file, it
    // still exits 0 and keeps the row inserted in between. With no argument it exits 2, and with a
    // path in a folder that does not exist it exits 1.
    void stagingToolKeepsAnExistingDatabase() {
        const QString folder = dir_.filePath(QStringLiteral("stage"));
        QDir().mkpath(folder);
        const QString path = platform::stationDatabasePath(folder);
        QCOMPARE(runMkdb({path}), 0);
        QVERIFY(QFile::exists(path));
        {
            Database db = Database::open(path);
            db.execute(QStringLiteral("insert into fdj(bianhao) values(?)"), {QStringLiteral("200201")});
        }
        QCOMPARE(runMkdb({path}), 0);
        Database db = Database::open(path);
        QCOMPARE(db.openRecordset(QStringLiteral("select * from fdj")).recordCount(), 1);

        QCOMPARE(runMkdb({}), 2);
        QCOMPARE(runMkdb({dir_.filePath(QStringLiteral("no/such/folder/fdj97.mdb"))}), 1);
    }

    // Semicolons split the script only outside single-quoted text, double-quoted names and
    // comments. A doubled quote does not end text, pieces are trimmed, and comment-only pieces are
    // dropped. For example, in "a -- 'x; y\n; b" the comment runs to the line feed, so the result
    // is a and b.
    void splitScript_data() {
        QTest::addColumn<QString>("script");
        QTest::addColumn<QStringList>("statements");
        QTest::newRow("plain") << "a; b;" << QStringList{"a", "b"};
        QTest::newRow("no final semicolon") << "a;\n b" << QStringList{"a", "b"};
        QTest::newRow("semicolon in text") << "insert 'x;y'; b" << QStringList{"insert 'x;y'", "b"};
        QTest::newRow("doubled quote") << "'it''s;'; b" << QStringList{"'it''s;'", "b"};
        QTest::newRow("quoted name") << "\"a;b\"; c" << QStringList{"\"a;b\"", "c"};
        QTest::newRow("line comment") << "a -- 'x; y\n; b" << QStringList{"a", "b"};
        QTest::newRow("block comment") << "a /* ; ' */; b" << QStringList{"a", "b"};
        QTest::newRow("only comments") << "-- nothing;\n/* ; */" << QStringList{};
    }
    void splitScript() {
        QFETCH(QString, script);
        QFETCH(QStringList, statements);
        QCOMPARE(platform::splitSqlScript(script), statements);
    }
};

QTEST_GUILESS_MAIN(TestStationDatabase)
#include "test_station_database.moc"
