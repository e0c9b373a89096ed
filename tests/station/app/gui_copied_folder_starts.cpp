// A template save killed in a program folder that is then copied or moved: each start puts
// back only what lies in its own folder. The copy's start leaves the original's template, which
// the original saved again after its own start, and the moved folder keeps no trace of the save.
#include "support/station_fixture.h"

#include "platform/db/station_database.h"
#include "platform/workbook/workbook.h"
#include "station/app/station_app.h"
#include "station/templates/template_save.h"

#include <QApplication>
#include <QDirIterator>
#include <QProcess>
#include <QTest>

#include <csignal>

using namespace station;
using namespace testing_support;

namespace {

constexpr const char* kKilledSave = "STATION_TEST_KILLED_SAVE";

void saveTemplate(platform::Database& db, const QString& folder, const QString& text,
                  const std::function<void()>& afterWrite = {}) {
    platform::Workbook book;
    book.setText(1, 1, text);
    saveListedTemplate(db, folder, folder + "/mode/t.vts", "t", [&](const QString& to) {
        book.writeFile(to, platform::kFileWorkbook);
        if (afterWrite) afterWrite();
    });
}

// Child: saves mode/t.vts of the folder and dies once the file is written.
int killedSave(const QString& folder) {
    platform::Database db = platform::openStationDatabase(folder);
    saveTemplate(db, folder, "killed", [] { std::raise(SIGKILL); });
    return 0;
}

// A start of the station in the folder, up to its clearing.
void start(const QString& folder) {
    StationState state;
    state.program_dir = folder;
    state.main_db = platform::openStationDatabase(folder);
    clearUnfinishedWrites(state, folder);
}

QStringList templateFiles(const QString& folder) {
    return QDir(folder + "/mode").entryList(QDir::Files, QDir::Name);
}

QStringList menuRows(const QString& folder) {
    platform::Database db = platform::openStationDatabase(folder);
    QStringList rows;
    platform::Recordset rs = db.openRecordset("select name, vts from menu");
    for (; !rs.eof(); rs.moveNext())
        rows << rs.value(0).toString() + " " + rs.value(1).toString();
    return rows;
}

} // namespace

class GuiCopiedFolderStarts : public QObject {
    Q_OBJECT
  private slots:
    void killedSaveStaysInItsFolder_data() {
        QTest::addColumn<QString>("fate");
        QTest::newRow("copied") << "copied";
        QTest::newRow("moved") << "moved";
    }
    void killedSaveStaysInItsFolder() {
        QFETCH(QString, fate);
        QTemporaryDir root;
        const QString original = root.filePath("a");
        QVERIFY(QDir().mkpath(original + "/mode"));
        platform::createStationDatabase(platform::stationDatabasePath(original));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(kKilledSave, original);
        QProcess child;
        child.setProcessEnvironment(env);
        child.start(QCoreApplication::applicationFilePath());
        QVERIFY(child.waitForFinished(30000));
        QCOMPARE(child.exitStatus(), QProcess::CrashExit);
        QCOMPARE(templateFiles(original), QStringList{"t.vts.saving"});

        const QString other = root.filePath("b");
        if (fate == "copied") {
            QCOMPARE(QProcess::execute("cp", {"-a", original, other}), 0);
            start(original);
            platform::Database db = platform::openStationDatabase(original);
            saveTemplate(db, original, "saved");
        } else {
            QVERIFY(QDir().rename(original, other));
        }
        start(other);
        QCOMPARE(templateFiles(other), QStringList{});
        QCOMPARE(menuRows(other), QStringList{});
        if (fate == "copied") {
            QCOMPARE(templateFiles(original), QStringList{"t.vts"});
            QCOMPARE(menuRows(original), QStringList{"t mode/t.vts"});
            platform::Workbook book;
            book.readFile(original + "/mode/t.vts");
            QCOMPARE(book.text(1, 1), QString("saved"));
        }
    }

    // Saves an earlier version journaled in its own tables, keyed by record number and by
    // absolute path: the start puts back those of this folder and leaves any other folder's.
    void earlierVersionsJournal() {
        QTemporaryDir root;
        const QString dir = root.filePath("station"), other = root.filePath("original");
        for (const QString& f : {dir + "/qx97", dir + "/mode", other + "/mode"})
            QVERIFY(QDir().mkpath(f));
        platform::createStationDatabase(platform::stationDatabasePath(dir));
        const auto write = [](const QString& path, const QByteArray& text) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(text);
        };
        // A record save killed after its files moved in, a new template's after its file did,
        // and the entry of a template of the folder this one was copied from.
        for (const char* name : {"/qx97/dK1.vts", "/qx97/hvK1.vts"}) {
            write(dir + name, "new");
            write(dir + name + QString(".previous"), "old");
        }
        write(dir + "/mode/t.vts", "new");
        write(other + "/mode/t.vts", "theirs");
        {
            platform::Database db = platform::openStationDatabase(dir);
            db.execute(
                "create table save_journal (bianhao text primary key, had_static integer, had_data integer)");
            db.execute("insert into save_journal values ('K1', 1, 1)");
            db.execute("create table template_journal (vts text primary key, had integer)");
            db.execute("insert into template_journal values (?, 0)", {dir + "/mode/t.vts"});
            db.execute("insert into template_journal values (?, 0)", {other + "/mode/t.vts"});
        }
        start(dir);
        QCOMPARE(QDir(dir + "/qx97").entryList(QDir::Files), (QStringList{"dK1.vts", "hvK1.vts"}));
        for (const char* name : {"/qx97/dK1.vts", "/qx97/hvK1.vts"}) {
            QFile f(dir + name);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(f.readAll(), QByteArray("old"));
        }
        QCOMPARE(templateFiles(dir), QStringList{});
        QCOMPARE(templateFiles(other), QStringList{"t.vts"});
        platform::Database db = platform::openStationDatabase(dir);
        QVERIFY(db.openRecordset("select name from sqlite_master where name like '%journal'").recordCount() ==
                1);
    }
};

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (qEnvironmentVariableIsSet(kKilledSave)) return killedSave(qEnvironmentVariable(kKilledSave));
    GuiCopiedFolderStarts test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "gui_copied_folder_starts.moc"
