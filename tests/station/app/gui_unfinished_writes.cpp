// Writes that a kill cut short: the start clears what they left in every folder the station
// writes, and only that, and a template save killed at any moment leaves its file and its menu row together
// (both or neither).
#include "support/station_fixture.h"

#include "platform/db/station_database.h"
#include "platform/workbook/workbook.h"
#include "station/app/station_app.h"
#include "station/templates/template_save.h"

#include <QApplication>
#include <QDir>
#include <QProcess>
#include <QRandomGenerator>
#include <QTest>

#include <csignal>
#include <cstdio>
#include <unistd.h>

using namespace station;
using namespace testing_support;

namespace {

constexpr const char* kSaveLoop = "STATION_TEST_SAVE_LOOP";
// The kill moments come from a seed that the run logs; set it to replay a failed run.
constexpr const char* kKillSeed = "STATION_TEST_KILL_SEED";

// Child: saves templates into mode/ of the folder, over and over, new ones and one that each
// third save replaces, saying "saved" after each, until it is killed.
int saveLoop(const QString& folder) {
    platform::Database db = platform::openStationDatabase(folder);
    for (int i = 0;; ++i) {
        const QString name = i % 3 == 2 ? QStringLiteral("again") : QStringLiteral("t%1").arg(i);
        platform::Workbook book;
        book.setText(1, 1, QStringLiteral("save %1").arg(i));
        saveListedTemplate(db, folder, folder + "/mode/" + name + ".vts", name,
                           [&](const QString& to) { book.writeFile(to, platform::kFileWorkbook); });
        std::fputs("saved\n", stdout);
        std::fflush(stdout);
    }
}

void touch(const QString& path) {
    QFile f(path);
    QVERIFY2(f.open(QIODevice::WriteOnly), qPrintable(path));
    f.write("part");
}

QStringList filesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

} // namespace

class GuiUnfinishedWrites : public QObject {
    Q_OBJECT
  private slots:
    // The start clears what unfinished writes of the station's own files left in the folders it
    // writes them, and nothing else: an operator's file named like a leftover stays, and so does
    // everything outside the program folder, beside a listed template or in a listed folder.
    void startClearsOnlyTheStationsLeftovers() {
        ProgramFolder folder(WithDatabase | WithRecordFiles);
        QTemporaryDir elsewhere;
        const QString dir = folder.path();
        QDir(dir).mkdir("mode");
        QDir(elsewhere.path()).mkdir("reports");
        // Each file ("~/" outside the program folder) and whether the start removes it.
        const QList<std::pair<QString, bool>> files{
            // the station's files
            {"tmp.vts", false},
            {"qxj.vts", false},
            {"mode/t.vts", false},
            {"qx97/d7.vts", false},
            {"qx97/hv7.vts", false},
            // what kills during their writes left
            {"tmp.vts.writing-Ab12Cd", true},
            {"qxj.vts.writing-x9Y8z7", true},
            {"fdj97.mdb.writing-Q1w2E3", true},
            {"fdj97.mdb.writing-Q1w2E3-wal", true},
            {"login.ini.writing-Ab12Cd", true},
            {"mode/t.vts.writing-Ab12Cd", true},
            {"mode/u.vts.saving.writing-Ab12Cd", true},
            {"qx97/d7.vts.writing-Ab12Cd", true},
            // an operator's files with the mark, in the folders the station writes
            {"notes.writing-backup", false},
            {"mode/notes.writing-backup", false},
            {"qx97/readme.txt.writing-Ab12Cd", false},
            // outside: a listed template, what lies beside it, a listed folder's files
            {"~/mine.vts", false},
            {"~/mine.vts.writing-Zz9Yy8", false},
            {"~/mine.vts.previous", false},
            {"~/theirs.vts.writing-Ab12Cd", false},
            {"~/reports/x.vts.writing-Ab12Cd", false},
        };
        const auto pathOf = [&](const QString& name) {
            return name.startsWith("~/") ? elsewhere.filePath(name.mid(2)) : dir + "/" + name;
        };
        for (const auto& [name, goes] : files)
            touch(pathOf(name));
        // Menu rows: a template outside, a folder, a device and one inside.
        for (const QString& row :
             {pathOf("~/mine.vts"), pathOf("~/reports") + "/", QString("/dev/null"), QString("mode/t.vts")})
            folder.exec("insert into menu(name, vts) values(?, ?)", {"row", row});
        StationState state;
        state.program_dir = dir;
        state.main_db = platform::openStationDatabase(dir);
        clearUnfinishedWrites(state, dir);
        for (const auto& [name, goes] : files)
            QVERIFY2(QFileInfo::exists(pathOf(name)) != goes,
                     qPrintable(name + (goes ? " stayed" : " went")));
    }

    // A save killed anywhere: after the next start every template file in mode/ is listed and
    // whole, every listed file is there, and nothing else is left in the folder.
    void killedTemplateSavesKeepFileAndRowTogether() {
        ProgramFolder folder(WithDatabase);
        const QString dir = folder.path();
        QDir(dir).mkdir("mode");
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(kSaveLoop, dir);
        const quint32 seed = qEnvironmentVariableIsSet(kKillSeed) ? qEnvironmentVariable(kKillSeed).toUInt()
                                                                  : QRandomGenerator::global()->generate();
        qInfo("kill moments from %s=%u", kKillSeed, seed);
        QRandomGenerator moments(seed);
        int kills = 0;
        for (; kills < 40; ++kills) {
            QProcess child;
            child.setProcessEnvironment(env);
            child.start(QCoreApplication::applicationFilePath());
            QVERIFY(child.waitForStarted());
            // One save done, then a kill at some moment of the ones that follow.
            while (!child.canReadLine())
                QVERIFY2(child.waitForReadyRead(20000), child.readAllStandardError().constData());
            const quint32 after = moments.bounded(30000u);
            qInfo("kill %d: %u us after the first save", kills + 1, after);
            ::usleep(after);
            ::kill(pid_t(child.processId()), SIGKILL);
            QVERIFY(child.waitForFinished(10000));

            StationState state;
            state.program_dir = dir;
            state.main_db = platform::openStationDatabase(dir);
            clearUnfinishedWrites(state, dir);
            QSet<QString> listed;
            platform::Recordset rs = state.main_db.openRecordset("select name, vts from menu");
            for (; !rs.eof(); rs.moveNext()) {
                QCOMPARE(rs.value(1).toString(), "mode/" + rs.value(0).toString() + ".vts");
                listed.insert(rs.value(0).toString() + ".vts");
            }
            rs.close();
            state.main_db.close();
            QVERIFY(!listed.isEmpty());
            const QStringList files = filesIn(dir + "/mode");
            QCOMPARE(QSet<QString>(files.begin(), files.end()), listed);
            for (const QString& name : files) {
                platform::Workbook book;
                book.readFile(dir + "/mode/" + name);
                QVERIFY(book.text(1, 1).startsWith("save "));
                // The next child starts from an empty folder: each save of a new name counts.
                QVERIFY(QFile::remove(dir + "/mode/" + name));
            }
            folder.exec("delete from menu");
        }
    }
};

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsSet(kSaveLoop)) {
        QApplication app(argc, argv);
        return saveLoop(qEnvironmentVariable(kSaveLoop));
    }
    QApplication app(argc, argv);
    GuiUnfinishedWrites test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "gui_unfinished_writes.moc"
