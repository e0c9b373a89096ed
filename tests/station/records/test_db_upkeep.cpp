#include "station/records/db_upkeep.h"

#include "platform/db/database.h"
#include "platform/db/station_database.h"
#include "platform/runtime/errors.h"
#include "platform/ui/scripted_dialog_service.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include <unistd.h>

using namespace station;

Q_DECLARE_METATYPE(station::CompactStep)

namespace {

// Puts the shown message texts into the same log as the main window's steps.
class LoggingDialogs : public platform::ScriptedDialogService {
  public:
    explicit LoggingDialogs(QStringList& events) : events_(events) {}
    using platform::ScriptedDialogService::message;
    platform::MsgAnswer message(const platform::MessageRequest& request) override {
        events_ << QStringLiteral("msg: ") + request.text;
        return ScriptedDialogService::message(request);
    }

  private:
    QStringList& events_;
};

struct Settings {
    QString title, taiwei, io, band;
    int b1 = 0;
    friend bool operator==(const Settings&, const Settings&) = default;
};

// The main window as far as the commands see it: its load step opens the database and
// reads `sys`, its unload step writes `sys` and closes the database, each reporting its
// own errors in a message box.
struct FakeMain {
    QString dir;
    QStringList& events;
    platform::Database db;
    Settings settings;
    bool closeOnUnload = true;

    bool load() {
        events << QStringLiteral("load");
        try {
            db = platform::openStationDatabase(dir);
            platform::Recordset rs = db.openRecordset(QStringLiteral("select * from sys"));
            settings = {rs.value(QStringLiteral("title")).toString(),
                        rs.value(QStringLiteral("taiwei")).toString(),
                        rs.value(QStringLiteral("io")).toString(),
                        rs.value(QStringLiteral("band")).toString(), rs.value(QStringLiteral("b1")).toInt()};
            return true;
        } catch (const platform::RuntimeError& e) {
            platform::dialogs().message(e.description());
            return false;
        }
    }
    void unload() {
        events << QStringLiteral("unload");
        try {
            db.execute(QStringLiteral("update sys set title = ?, taiwei = ?, io = ?, band = ?, b1 = ?"),
                       {settings.title, settings.taiwei, settings.io, settings.band, settings.b1});
            if (closeOnUnload) db.close();
        } catch (const platform::RuntimeError& e) {
            platform::dialogs().message(e.description());
        }
    }
    void unloadWindow() {
        events << QStringLiteral("unloadWindow");
        unload();
    }
    UpkeepSteps steps() {
        return {[this] { unload(); }, [this] { return load(); }, [this] { unloadWindow(); }};
    }
};

// One line the other process wrote, without its line end; empty when it wrote none.
QByteArray readLine(QProcess& p) {
    while (!p.canReadLine())
        if (!p.waitForReadyRead(30000)) return {};
    return p.readLine().trimmed();
}

QString msg(const char* text) {
    return QStringLiteral("msg: ") + QString::fromUtf8(text);
}

// Every record and user row, in a comparable form.
QStringList dump(platform::Database& db) {
    QStringList out;
    for (const char* table : {"fdj", "user"}) {
        platform::Recordset rs =
            db.openRecordset(QStringLiteral("select * from %1 order by rowid").arg(QLatin1String(table)));
        for (; !rs.eof(); rs.moveNext()) {
            QStringList fields;
            for (int i = 0; i < rs.fieldCount(); ++i)
                fields << rs.value(i).toString();
            out << QLatin1String(table) + QLatin1Char(':') + fields.join(QLatin1Char('|'));
        }
    }
    return out;
}

void addRecords(platform::Database& db, int count) {
    platform::Transaction t(db);
    for (int i = 0; i < count; ++i)
        db.execute(QStringLiteral(
                       "insert into fdj (xinghao, bianhao, ed_v, ed_f, yuandongji) values (?, ?, ?, ?, ?)"),
                   {QStringLiteral("GF-%1").arg(i), QStringLiteral("N%1").arg(i, 5, 10, QLatin1Char('0')),
                    400.0, 50.0, QString(200, QLatin1Char('x'))});
    db.execute(QStringLiteral("insert into user (name, pass, level) values (?, ?, ?)"),
               {QStringLiteral("boss"), QStringLiteral("$argon2id$v=19$m=8,t=1,p=1$c2FsdA$aGFzaA"), 1});
    t.commit();
}

} // namespace

class TestDbUpkeep : public QObject {
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> dir_;
    QStringList events_;
    std::unique_ptr<LoggingDialogs> dialogs_;
    std::unique_ptr<platform::ScopedDialogs> installed_;
    std::unique_ptr<FakeMain> main_;
    QStringList before_;

    QString path(const char* name) const { return dir_->filePath(QString::fromLatin1(name)); }
    QString dbPath() const { return path("fdj97.mdb"); }

    // What the database holds now, read through a connection of the test's own.
    QStringList stored() {
        platform::Database db = platform::openStationDatabase(dir_->path());
        QStringList rows = dump(db);
        return rows;
    }
    bool sound() {
        platform::Database db = platform::openStationDatabase(dir_->path());
        platform::Recordset rs = db.openRecordset(QStringLiteral("PRAGMA integrity_check"));
        return rs.value(0).toString() == QLatin1String("ok");
    }
    // Closes the main window's database so the file can be handled directly.
    void closeMain() { main_->db.close(); }
    void overwrite(qint64 offset, qint64 length) {
        QFile f(dbPath());
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.seek(offset));
        f.write(QByteArray(length, '\xA5'));
    }

  private slots:
    void init() {
        dir_ = std::make_unique<QTemporaryDir>();
        events_.clear();
        dialogs_ = std::make_unique<LoggingDialogs>(events_);
        installed_ = std::make_unique<platform::ScopedDialogs>(*dialogs_);
        platform::createStationDatabase(dbPath());
        main_ = std::make_unique<FakeMain>(FakeMain{dir_->path(), events_, {}, {}, true});
        QVERIFY(main_->load());
        addRecords(main_->db, 300);
        // Free pages for the compaction to drop.
        main_->db.execute(QStringLiteral("delete from fdj where rowid % 3 = 0"));
        before_ = dump(main_->db);
        // Settings changed on the main window just before the command; only its unload step writes them.
        main_->settings = {QStringLiteral("Bench 7"), QStringLiteral("3"), QStringLiteral("2"),
                           QStringLiteral("19200"), 1};
        events_.clear();
    }
    void cleanup() {
        main_.reset();
        installed_.reset();
        dir_.reset();
    }

    // Both commands keep every row and bring the settings back, in the order of the main
    // window's steps and messages that each of them has.
    void commandsKeepRecords_data() {
        QTest::addColumn<bool>("compaction");
        QTest::addColumn<QStringList>("order");
        QTest::newRow("repair") << false << QStringList{"unload", "load", msg(kRepairSucceeded)};
        QTest::newRow("compaction") << true << QStringList{"unload", msg(kCompactSucceeded), "load"};
    }
    void commandsKeepRecords() {
        QFETCH(bool, compaction);
        QFETCH(QStringList, order);
        const Settings written = main_->settings;
        closeMain();
        const qint64 sizeBefore = QFileInfo(dbPath()).size();
        QVERIFY(main_->load());
        main_->settings = written;
        events_.clear();
        DatabaseUpkeep upkeep(dir_->path(), main_->steps());
        QVERIFY(compaction ? upkeep.compact() : upkeep.repair());
        QCOMPARE(events_, order);
        QVERIFY(main_->db.isOpen());
        QCOMPARE(main_->settings, written); // read back by the load step
        QCOMPARE(dump(main_->db), before_);
        QVERIFY(!QFileInfo::exists(path("tmp.mdb")));
        if (compaction) {
            closeMain();
            QVERIFY(QFileInfo(dbPath()).size() < sizeBefore);
            QVERIFY(sound());
        }
    }

    // Repair reports the failure text for a file it cannot make sound, then unloads the
    // main window, whose second unload step reports the closed database.
    void repairOfDamagedFile_data() {
        QTest::addColumn<qint64>("offset");
        QTest::addColumn<qint64>("length");
        QTest::newRow("header overwritten") << qint64(0) << qint64(100);
        QTest::newRow("table pages overwritten") << qint64(4096 * 3) << qint64(4096 * 4);
        QTest::newRow("file missing") << qint64(-1) << qint64(0);
    }
    void repairOfDamagedFile() {
        QFETCH(qint64, offset);
        QFETCH(qint64, length);
        // Damage the file between the unload step and the repair.
        UpkeepSteps steps = main_->steps();
        steps.unloadStep = [&] {
            main_->unload();
            if (offset < 0)
                QFile::remove(dbPath());
            else
                overwrite(offset, length);
        };
        DatabaseUpkeep damaged(dir_->path(), steps);
        QVERIFY(!damaged.repair());
        QCOMPARE(events_.mid(0, 4), (QStringList{"unload", msg(kRepairFailed), "unloadWindow", "unload"}));
        QCOMPARE(events_.size(), 5); // the second unload step's own error text
        QVERIFY(events_.last().startsWith(QLatin1String("msg: ")));
        QVERIFY(!main_->db.isOpen());
        QCOMPARE(QFileInfo::exists(dbPath()), offset >= 0); // repair never creates a file
    }

    // Damage confined to an index is what REINDEX mends.
    void repairRebuildsDamagedIndex() {
        main_->db.execute(QStringLiteral("create index fdj_model on fdj (xinghao)"));
        // The index keeps its entries but now claims another column, so it no longer fits the rows.
        main_->db.execute(QStringLiteral("PRAGMA writable_schema = ON"));
        main_->db.execute(QStringLiteral("update sqlite_master set sql = ? where name = 'fdj_model'"),
                          {QStringLiteral("CREATE INDEX fdj_model on fdj (yuandongji)")});
        closeMain();
        main_->load();
        {
            platform::Recordset rs = main_->db.openRecordset(QStringLiteral("PRAGMA integrity_check"));
            QVERIFY(rs.value(0).toString() != QLatin1String("ok"));
        }
        events_.clear();
        DatabaseUpkeep upkeep(dir_->path(), main_->steps());
        QVERIFY(upkeep.repair());
        QCOMPARE(events_.last(), msg(kRepairSucceeded));
        QCOMPARE(dump(main_->db), before_);
        closeMain();
        QVERIFY(sound());
    }

    // A reload that does not run through: repair fails after the reload's own text; a
    // compaction already done stays a success, the reload's own text is all that follows.
    void reloadFailing_data() {
        QTest::addColumn<bool>("compaction");
        QTest::addColumn<QStringList>("order");
        QTest::newRow("repair") << false << QStringList{"unload",           "load",         "msg: reload",
                                                        msg(kRepairFailed), "unloadWindow", "unload"};
        QTest::newRow("compaction") << true
                                    << QStringList{"unload", msg(kCompactSucceeded), "load", "msg: reload"};
    }
    void reloadFailing() {
        QFETCH(bool, compaction);
        QFETCH(QStringList, order);
        UpkeepSteps steps = main_->steps();
        steps.loadStep = [this] {
            events_ << QStringLiteral("load");
            platform::dialogs().message(QStringLiteral("reload"));
            return false;
        };
        DatabaseUpkeep upkeep(dir_->path(), steps);
        QCOMPARE(compaction ? upkeep.compact() : upkeep.repair(), compaction);
        QCOMPARE(events_.mid(0, order.size()), order);
        if (compaction) QCOMPARE(events_.size(), order.size()); // the window stays
        QCOMPARE(stored(), before_);
    }

    // A file the unload step did not close is not worked on.
    void databaseStillOpen_data() {
        QTest::addColumn<bool>("compaction");
        QTest::newRow("repair") << false;
        QTest::newRow("compaction") << true;
    }
    void databaseStillOpen() {
        QFETCH(bool, compaction);
        main_->closeOnUnload = false;
        DatabaseUpkeep upkeep(dir_->path(), main_->steps());
        QVERIFY(!(compaction ? upkeep.compact() : upkeep.repair()));
        QCOMPARE(events_, (QStringList{"unload", compaction ? msg(kCompactFailed) : msg(kRepairFailed),
                                       "unloadWindow", "unload"}));
        QVERIFY(!QFileInfo::exists(path("tmp.mdb")));
        QCOMPARE(dump(main_->db), before_);
    }

    // A copy left by an earlier compaction is removed first instead of blocking every later one.
    void staleCopyRemoved() {
        for (const char* name : {"tmp.mdb", "tmp.mdb-wal", "tmp.mdb-shm"}) {
            QFile f(path(name));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("left over from a crash");
        }
        DatabaseUpkeep upkeep(dir_->path(), main_->steps());
        QVERIFY(upkeep.compact());
        QCOMPARE(dump(main_->db), before_);
        for (const char* name : {"tmp.mdb", "tmp.mdb-wal", "tmp.mdb-shm"})
            QVERIFY2(!QFileInfo::exists(path(name)), name);
    }

    // A failure at any point leaves the original file whole and no copy behind; the next
    // compaction then works.
    void failureLeavesOriginal_data() {
        QTest::addColumn<CompactStep>("step");
        QTest::newRow("after stale copy removal") << CompactStep::StaleCopyRemoved;
        QTest::newRow("checked") << CompactStep::Checked;
        QTest::newRow("compacted") << CompactStep::Compacted;
    }
    void failureLeavesOriginal() {
        QFETCH(CompactStep, step);
        DatabaseUpkeep upkeep(dir_->path(), main_->steps());
        upkeep.setFaultHook([step](CompactStep at) {
            if (at == step) platform::raise(70, QStringLiteral("Permission denied"));
        });
        QVERIFY(!upkeep.compact());
        QCOMPARE(events_.mid(0, 4), (QStringList{"unload", msg(kCompactFailed), "unloadWindow", "unload"}));
        QCOMPARE(events_.size(), 5);
        QVERIFY(!main_->db.isOpen());
        QVERIFY(!QFileInfo::exists(path("tmp.mdb")));
        QVERIFY(sound());
        QCOMPARE(stored(), before_);

        events_.clear();
        upkeep.setFaultHook({});
        QVERIFY(upkeep.compact());
        QCOMPARE(dump(main_->db), before_);
    }

    // Rows committed but still only in the write-ahead log (a crash left it) are in the result.
    void walContentKept() {
        QTemporaryDir crashed;
        {
            const QString file = crashed.filePath(QStringLiteral("fdj97.mdb"));
            platform::createStationDatabase(file);
            platform::Database db = platform::Database::open(file);
            db.execute(QStringLiteral("PRAGMA wal_autocheckpoint = 0"));
            addRecords(db, 20);
            QVERIFY(QFileInfo(file + QStringLiteral("-wal")).size() > 0);
            // What a crash leaves: the file and its log, without the shared-memory index.
            QVERIFY(QFile::copy(file, dir_->filePath(QStringLiteral("crash.mdb"))));
            QVERIFY(
                QFile::copy(file + QStringLiteral("-wal"), dir_->filePath(QStringLiteral("crash.mdb-wal"))));
        }
        closeMain();
        QFile::remove(dbPath());
        QVERIFY(QFile::rename(path("crash.mdb"), dbPath()));
        QVERIFY(QFile::rename(path("crash.mdb-wal"), dbPath() + QStringLiteral("-wal")));

        UpkeepSteps steps{{}, {}, {}};
        DatabaseUpkeep upkeep(dir_->path(), steps);
        QVERIFY(upkeep.compact());
        QVERIFY(!QFileInfo::exists(dbPath() + QStringLiteral("-wal")));
        const QStringList rows = stored();
        QCOMPARE(rows.filter(QRegularExpression(QStringLiteral("^fdj:"))).size(), 20);
        QCOMPARE(rows.filter(QRegularExpression(QStringLiteral("^user:boss"))).size(), 1);
        QVERIFY(sound());
    }

    // Another program holds the database open across the compaction (a query tool, a backup):
    // the write it makes afterwards and is told succeeded is in the database.
    void otherConnectionKeepsItsWrite() {
        QProcess other;
        other.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--hold-open"), dir_->path()});
        QVERIFY(other.waitForStarted());
        QVERIFY2(readLine(other).startsWith("ready"), other.readAllStandardError().constData());
        DatabaseUpkeep upkeep(dir_->path(), main_->steps());
        QVERIFY(upkeep.compact());
        other.write("insert\n");
        QCOMPARE(readLine(other), QByteArray("inserted"));
        other.closeWriteChannel();
        QVERIFY(other.waitForFinished());
        closeMain();
        platform::Database db = platform::openStationDatabase(dir_->path());
        platform::Recordset rs = db.openRecordset(
            QStringLiteral("select count(*) from fdj where bianhao = ?"), {QStringLiteral("LATE")});
        QCOMPARE(rs.value(0).toInt(), 1);
        QCOMPARE(dump(db).size(), before_.size() + 1);
    }

    // A database file that lost its contents is damaged: the compaction refuses it and
    // leaves it as it was instead of building an empty database in it.
    void zeroLengthFileRefused() {
        UpkeepSteps steps = main_->steps();
        steps.unloadStep = [&] {
            main_->unload();
            QFile f(dbPath());
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        };
        DatabaseUpkeep upkeep(dir_->path(), steps);
        QVERIFY(!upkeep.compact());
        QCOMPARE(events_.mid(0, 3), (QStringList{"unload", msg(kCompactFailed), "unloadWindow"}));
        QCOMPARE(QFileInfo(dbPath()).size(), 0);
    }

    // With the database file gone and a copy left over, the copy takes the name back.
    void copyRestoredWhenDatabaseMissing() {
        UpkeepSteps steps = main_->steps();
        steps.unloadStep = [this] {
            main_->unload();
            QFile::rename(dbPath(), path("tmp.mdb"));
        };
        DatabaseUpkeep upkeep(dir_->path(), steps);
        QVERIFY(!upkeep.compact());
        QCOMPARE(events_.mid(0, 3), (QStringList{"unload", msg(kCompactFailed), "unloadWindow"}));
        QVERIFY(!QFileInfo::exists(path("tmp.mdb")));
        QCOMPARE(stored(), before_);
    }
};

// The other program of otherConnectionKeepsItsWrite: opens the database, says so, and
// inserts a row when told to.
int holdOpen(const QString& dir) {
    platform::Database db = platform::openStationDatabase(dir);
    db.openRecordset(QStringLiteral("select count(*) from fdj"));
    QFile in, out;
    if (!in.open(STDIN_FILENO, QIODevice::ReadOnly) ||
        !out.open(STDOUT_FILENO, QIODevice::WriteOnly | QIODevice::Unbuffered))
        return 1;
    out.write("ready\n");
    if (in.readLine().trimmed() != "insert") return 1;
    try {
        db.execute(QStringLiteral("insert into fdj (bianhao) values (?)"), {QStringLiteral("LATE")});
        out.write("inserted\n");
    } catch (const platform::RuntimeError& e) {
        out.write(e.description().toUtf8() + '\n');
    }
    return 0;
}

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc == 3 && qstrcmp(argv[1], "--hold-open") == 0) return holdOpen(QString::fromLocal8Bit(argv[2]));
    TestDbUpkeep test;
    return QTest::qExec(&test, argc, argv);
}
#include "test_db_upkeep.moc"
