// Writes that a kill cut short: the start clears what they left in every folder the station
// writes, and a template save killed at any moment leaves its file and its menu row together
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
        saveListedTemplate(db, folder + "/mode/" + name + ".vts", name, "mode/" + name + ".vts",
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
    // The program folder, qx97/ and mode/ lose what unfinished writes left, and so does the
    // folder of a template listed elsewhere, beside that template only.
    void startClearsEveryFolderTheStationWrites() {
        ProgramFolder folder(WithDatabase | WithRecordFiles);
        QTemporaryDir elsewhere;
        const QString dir = folder.path();
        QDir(dir).mkdir("mode");
        for (const char* name : {"tmp.vts", "qxj.vts", "mode/t.vts", "qx97/d7.vts", "qx97/hv7.vts"})
            touch(dir + "/" + name);
        touch(elsewhere.filePath("mine.vts"));
        touch(elsewhere.filePath("theirs.vts.writing-Ab12Cd"));
        folder.exec("insert into menu(name, vts) values(?, ?)", {"mine", elsewhere.filePath("mine.vts")});
        const QStringList leftovers{"tmp.vts.writing-Ab12Cd",           "qxj.vts.writing-x9Y8z7",
                                    "fdj97.mdb.writing-Q1w2E3",         "mode/t.vts.writing-Ab12Cd",
                                    "mode/u.vts.saving.writing-Ab12Cd", "qx97/d7.vts.writing-Ab12Cd"};
        for (const QString& name : leftovers)
            touch(dir + "/" + name);
        touch(elsewhere.filePath("mine.vts.writing-Zz9Yy8"));
        StationState state;
        state.program_dir = dir;
        state.main_db = platform::openStationDatabase(dir);
        const QStringList before = filesIn(dir), beforeMode = filesIn(dir + "/mode"),
                          beforeRecords = filesIn(dir + "/qx97");
        clearUnfinishedWrites(state, dir);

        auto without = [&](QStringList names, const QString& prefix) {
            for (const QString& l : leftovers)
                if (l.startsWith(prefix) && !l.mid(prefix.size()).contains('/'))
                    names.removeAll(l.mid(prefix.size()));
            return names;
        };
        QCOMPARE(filesIn(dir), without(before, ""));
        QCOMPARE(filesIn(dir + "/mode"), without(beforeMode, "mode/"));
        QCOMPARE(filesIn(dir + "/qx97"), without(beforeRecords, "qx97/"));
        QCOMPARE(filesIn(elsewhere.path()), (QStringList{"mine.vts", "theirs.vts.writing-Ab12Cd"}));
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
