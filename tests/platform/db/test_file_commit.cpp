// Files and a row as one unit: a kill inside a commit is put back by the next start in the
// folder where that start runs, also after the folder was moved or copied, and a journal entry
// that names no file of the folder touches nothing.
#include "support/error_of.h"

#include "platform/db/file_commit.h"
#include "platform/db/station_database.h"
#include "platform/runtime/whole_file.h"

#include <QDirIterator>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <cstring>

namespace {

// The two files of every commit here, in two folders of the program folder.
const QStringList kFiles{QStringLiteral("mode/a.vts"), QStringLiteral("qx97/b.vts")};

// QVERIFY2 fails the current test with the path as its message when the file cannot be opened, but
// it only returns from this helper, so the calling test runs on and its later checks still report.
void writeText(const QString& path, const QByteArray& text) {
    QFile f(path);
    QVERIFY2(f.open(QIODevice::WriteOnly), qPrintable(path));
    f.write(text);
}

QByteArray readText(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<none>");
}

// Every file under the folder except the database's own, with its contents.
QMap<QString, QByteArray> filesUnder(const QString& folder) {
    QMap<QString, QByteArray> files;
    // Hidden files are listed too, so a left-behind file counts whatever its name; keys are
    // relative to the folder, so a moved or copied folder gives the same keys as the original.
    QDirIterator it(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QString name = QDir(folder).relativeFilePath(path);
        // Any name that starts with the database's file name is skipped, including longer names
        // that begin with it, so the database's own writes never count as file changes.
        if (!name.startsWith(QLatin1String(platform::kStationDatabaseName)))
            files.insert(name, readText(path));
    }
    return files;
}

// Reads the first column of every row as text, in the query's order; a query with no rows gives an
// empty list.
QStringList column(platform::Database& db, const QString& sql) {
    QStringList values;
    platform::Recordset rs = db.openRecordset(sql);
    for (; !rs.eof(); rs.moveNext())
        values << rs.value(0).toString();
    return values;
}

// Both files with `text`, and a menu row named `text`, as one commit.
bool commitText(platform::Database& db, const QString& folder, const QByteArray& text,
                const std::function<void(int)>& afterWrite = {}, const std::function<void()>& inChange = {}) {
    // Each writer writes `text` to the path it is given and then calls afterWrite with its file's
    // index. The change inserts a menu row named by the text and pointing at the first file, runs
    // inChange, and returns true so the commit goes through.
    QList<platform::CommittedFile> files;
    for (int i = 0; i < kFiles.size(); ++i)
        files.append({kFiles[i], [=](const QString& to) {
                          platform::writeWholeFile(to, text);
                          if (afterWrite) afterWrite(i);
                      }});
    return platform::commitFiles(db, folder, files, [&] {
        db.execute(QStringLiteral("insert into menu(name, vts) values(?, ?)"),
                   {QString::fromLatin1(text), kFiles[0]});
        if (inChange) inChange();
        return true;
    });
}

// Child: one commit of "new" in the folder, killed at the moment named.
int killedCommit(const QString& folder, const QByteArray& moment) {
    // Runs in the child process that main starts with --killed-commit.
    platform::Database db = platform::openStationDatabase(folder);
    // SIGKILL cannot be caught, so the process ends at once with no destructors, no rollback and
    // no cleanup of files.
    const auto kill = [] { std::raise(SIGKILL); };
    commitText(
        db, folder, "new",
        [&](int i) {
            // "write" kills after the first file is written and before the second one is.
            if (moment == "write" && i == 0) kill();
        },
        [&] {
            // "change" kills after the menu row is inserted, inside the change.
            if (moment == "change") kill();
        });
    // Reached only for a moment neither branch knows; the parent then sees a normal exit and fails
    // on CrashExit.
    return 0;
}

// Makes both subfolders so each path in kFiles has its folder, then a new station database at the
// folder's database path.
QString freshFolder(const QTemporaryDir& root, const QString& name) {
    const QString folder = root.filePath(name);
    QDir().mkpath(folder + "/mode");
    QDir().mkpath(folder + "/qx97");
    platform::createStationDatabase(platform::stationDatabasePath(folder));
    return folder;
}

bool copyFolder(const QString& from, const QString& to) {
    // cp -a copies the whole tree with its modes and times; since `to` does not exist yet, cp
    // creates it as the copy. The result is true only for exit status 0.
    return QProcess::execute(QStringLiteral("cp"), {QStringLiteral("-a"), from, to}) == 0;
}

} // namespace

class TestFileCommit : public QObject {
    Q_OBJECT

  private slots:
    // Twelve rows: 2 kill moments × 3 fates of the folder × whether an earlier commit of "old"
    // already made the files.
    void killedCommitIsPutBackWhereTheFolderIs_data() {
        QTest::addColumn<QByteArray>("moment");
        QTest::addColumn<QString>("fate");
        QTest::addColumn<bool>("replacing");
        for (const char* moment : {"write", "change"})
            for (const char* fate : {"stays", "moved", "copied"})
                for (const bool replacing : {false, true})
                    QTest::addRow("killed in %s, folder %s, %s", moment, fate,
                                  replacing ? "replacing" : "new files")
                        << QByteArray(moment) << QString::fromLatin1(fate) << replacing;
    }
    void killedCommitIsPutBackWhereTheFolderIs() {
        QFETCH(QByteArray, moment);
        QFETCH(QString, fate);
        QFETCH(bool, replacing);
        QTemporaryDir root;
        // With replacing, a good commit first writes "old" to both files and a menu row "old", so
        // the restore must bring back the old contents; without it, the files must be gone again.
        const QString original = freshFolder(root, "original");
        if (replacing) {
            platform::Database db = platform::openStationDatabase(original);
            QVERIFY(commitText(db, original, "old"));
        }
        // The state the restore must return to, taken before the child runs.
        const QMap<QString, QByteArray> before = filesUnder(original);

        QProcess child;
        // The test binary starts itself, and main sends these arguments to killedCommit, so the
        // kill ends a separate process while this one goes on.
        child.start(QCoreApplication::applicationFilePath(),
                    {"--killed-commit", original, QString::fromLatin1(moment)});
        QVERIFY(child.waitForFinished(30000));
        // A process ended by a signal is reported as CrashExit; a normal exit would mean the kill
        // point was never reached.
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);
        QVERIFY(filesUnder(original) != before); // the kill left its traces

        // `started` is the folder where the next start runs: the original, the renamed folder, or
        // the copy.
        QString started = original;
        if (fate == "moved") {
            started = root.filePath("moved");
            QVERIFY(QDir().rename(original, started));
        } else if (fate == "copied") {
            started = root.filePath("copy");
            QVERIFY(copyFolder(original, started));
            // The original starts first and commits anew; the copy's start must not undo that.
            platform::Database db = platform::openStationDatabase(original);
            // The original is restored and then commits "again" before the copy is started, so a
            // restore at the copy that reached into the original would undo "again" and fail the
            // checks at the end.
            platform::finishInterruptedCommits(db, original);
            QCOMPARE(filesUnder(original), before);
            QVERIFY(commitText(db, original, "again"));
        }
        // For stays and moved the original is not checked again; for copied it must still hold
        // exactly what "again" left there.
        const QMap<QString, QByteArray> original_after = fate == "copied" ? filesUnder(original) : before;

        platform::Database db = platform::openStationDatabase(started);
        platform::finishInterruptedCommits(db, started);
        QCOMPARE(filesUnder(started), before);
        // The row the killed commit inserted is gone; only the "old" row of the replacing case
        // remains.
        QCOMPARE(column(db, "select name from menu"), replacing ? QStringList{"old"} : QStringList{});
        // Every journal entry is removed once the start has finished the interrupted commit.
        QCOMPARE(column(db, "select path from file_journal"), QStringList{});
        if (fate == "moved") QVERIFY(!QFileInfo::exists(original));
        if (fate == "copied") {
            QCOMPARE(filesUnder(original), original_after);
            QCOMPARE(readText(original + "/mode/a.vts"), QByteArray("again"));
        }
    }

    // Entries an earlier version or another folder left: none names a file of this folder, so
    // each goes without a file being touched.
    void entriesOutsideTheFolderTouchNothing() {
        QTemporaryDir root;
        const QString folder = freshFolder(root, "station");
        // A file beside the station folder, and a sibling with the .previous suffix, whose
        // contents must both survive.
        const QString outside = root.filePath("outside.vts");
        writeText(outside, "operator's");
        writeText(outside + ".previous", "operator's too");
        // A file inside the folder that no entry names, which must stay too.
        writeText(folder + "/mode/kept.vts", "kept");
        platform::Database db = platform::openStationDatabase(folder);
        // An absolute path outside, relative paths that climb out through .., the parent itself
        // and an empty path, all entered with had 0 and committed 0.
        const QList<std::pair<QString, int>> entries{
            {outside, 0}, {"../outside.vts", 0}, {"mode/../../outside.vts", 0}, {"..", 0}, {"", 0}};
        for (const auto& [path, committed] : entries)
            db.execute("insert into file_journal(path, had, committed) values(?, 0, ?)", {path, committed});
        // Depending on the journal's keys, this either replaces the first entry for `outside` or
        // adds a second one; either way an entry with had and committed both 1 names the outside
        // file.
        db.execute("insert or replace into file_journal(path, had, committed) values(?, 1, 1)", {outside});
        const QMap<QString, QByteArray> inside = filesUnder(folder);
        platform::finishInterruptedCommits(db, folder);
        QCOMPARE(readText(outside), QByteArray("operator's"));
        QCOMPARE(readText(outside + ".previous"), QByteArray("operator's too"));
        QCOMPARE(filesUnder(folder), inside);
        // Entries that touched nothing are still removed.
        QCOMPARE(column(db, "select path from file_journal"), QStringList{});
    }

    // A commit that does not go through leaves the files and the rows as they were.
    void failedCommitLeavesEverything_data() {
        // declines: the change returns false and nothing is raised, so the expected number is 0;
        // write: the second writer raises 75 after the first file is already written; change: the
        // second "old" row breaks the unique index and the engine raises 3022.
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("error");
        QTest::newRow("change declines") << "declines" << 0;
        QTest::newRow("second write fails") << "write" << 75;
        QTest::newRow("change fails") << "change" << 3022;
    }
    void failedCommitLeavesEverything() {
        QFETCH(QString, how);
        QFETCH(int, error);
        QTemporaryDir root;
        const QString folder = freshFolder(root, "station");
        platform::Database db = platform::openStationDatabase(folder);
        QVERIFY(commitText(db, folder, "old"));
        // The index is made after the "old" commit, so only the change case's second "old" row
        // conflicts with it.
        db.execute("create unique index menu_name on menu(name)");
        const QMap<QString, QByteArray> before = filesUnder(folder);
        // `result` starts true, so in the declines case false can only come from commitFiles
        // itself.
        bool result = true;
        const int raised = errorOf([&] {
            QList<platform::CommittedFile> files;
            for (int i = 0; i < kFiles.size(); ++i)
                files.append({kFiles[i], [&, i](const QString& to) {
                                  platform::writeWholeFile(to, "new");
                                  if (how == "write" && i == 1) platform::raise(75, "Cannot write " + to);
                              }});
            result = platform::commitFiles(db, folder, files, [&] {
                // The change case inserts a second "old", which the index refuses; the other cases
                // insert "new", which must be gone afterwards.
                db.execute("insert into menu(name, vts) values(?, ?)", {how == "change" ? "old" : "new", ""});
                return how != "declines";
            });
        });
        QCOMPARE(raised, error);
        // `result` is checked only when nothing was raised, because a raise leaves it at its start
        // value.
        if (error == 0) QVERIFY(!result);
        QCOMPARE(filesUnder(folder), before);
        QCOMPARE(column(db, "select name from menu"), QStringList{"old"});
        QCOMPARE(column(db, "select path from file_journal"), QStringList{});
    }

    // A file outside the program folder is committed the same way, and never journaled.
    void fileOutsideTheFolder() {
        QTemporaryDir root;
        const QString folder = freshFolder(root, "station");
        // The target sits in the temporary root, outside the station folder.
        const QString outside = root.filePath("elsewhere.vts");
        writeText(outside, "old");
        platform::Database db = platform::openStationDatabase(folder);
        QStringList journaled;
        // The journal is read from inside the change, while the commit is still under way, so it
        // shows what this commit journaled for the file.
        QVERIFY(platform::commitFiles(
            db, folder, {{outside, [](const QString& to) { platform::writeWholeFile(to, "new"); }}}, [&] {
                journaled = column(db, "select path from file_journal");
                return true;
            }));
        QCOMPARE(journaled, QStringList{});
        QCOMPARE(readText(outside), QByteArray("new"));
        // Only files are listed, so the station folder does not count; the target must be the only
        // file left in the root.
        QCOMPARE(QDir(root.path()).entryList(QDir::Files), QStringList{"elsewhere.vts"});
    }

    // A database made before the journal existed opens and takes it.
    void olderDatabaseGetsTheJournal() {
        QTemporaryDir root;
        const QString folder = freshFolder(root, "station");
        {
            // This handle goes out of scope at the end of the block, so the next open meets a
            // database without file_journal.
            platform::Database db = platform::openStationDatabase(folder);
            db.execute("drop table file_journal");
        }
        platform::Database db = platform::openStationDatabase(folder);
        // The commit goes through and writes the second file, so the open must have made the
        // journal again.
        QVERIFY(commitText(db, folder, "new"));
        QCOMPARE(readText(folder + "/qx97/b.vts"), QByteArray("new"));
    }
};

int main(int argc, char** argv) {
    // Exactly three arguments with --killed-commit first mark the child of
    // killedCommitIsPutBackWhereTheFolderIs, which runs no tests; any other command line goes to
    // QTest as usual.
    if (argc == 4 && std::strcmp(argv[1], "--killed-commit") == 0) {
        QCoreApplication app(argc, argv);
        return killedCommit(QString::fromLocal8Bit(argv[2]), QByteArray(argv[3]));
    }
    QCoreApplication app(argc, argv);
    TestFileCommit test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_file_commit.moc"
