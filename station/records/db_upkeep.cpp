#include "station/records/db_upkeep.h"

#include "platform/db/database.h"
#include "platform/db/station_database.h"
#include "platform/runtime/errors.h"
#include "platform/ui/dialog_service.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlDatabase>
#include <QUrl>

#include <filesystem>
#include <system_error>

namespace station {
namespace {

const QStringList journalSuffixes = {QStringLiteral("-wal"), QStringLiteral("-shm"),
                                     QStringLiteral("-journal")};

[[noreturn]] void fail(const QString& description) {
    platform::raise(platform::dberr::EngineError, description);
}

void show(const char* text) {
    platform::dialogs().message(QString::fromUtf8(text));
}

// True when the engine finds nothing wrong with the file.
bool integrityOk(platform::Database& db) {
    platform::Recordset rs = db.openRecordset(QStringLiteral("PRAGMA integrity_check"));
    return rs.recordCount() == 1 && rs.value(0).toString() == QLatin1String("ok");
}

void removeFile(const QString& path) {
    if (QFileInfo::exists(path) && !QFile::remove(path))
        fail(QStringLiteral("Could not delete '%1'.").arg(path));
}

// The file with its journals; a journal left behind would be replayed into whatever file
// later carries the name.
void removeDatabaseFile(const QString& path) {
    for (const QString& suffix : journalSuffixes)
        removeFile(path + suffix);
    removeFile(path);
}

} // namespace

DatabaseUpkeep::DatabaseUpkeep(QString programDir, UpkeepSteps steps)
    : dir_(std::move(programDir)), steps_(std::move(steps)) {}

QString DatabaseUpkeep::databasePath() const {
    return QDir(dir_).absoluteFilePath(QString::fromLatin1(platform::kStationDatabaseName));
}

QString DatabaseUpkeep::tempPath() const {
    return QDir(dir_).absoluteFilePath(QString::fromLatin1(kCompactTempName));
}

bool DatabaseUpkeep::isOpenInProcess(const QString& path) {
    const QFileInfo target(path);
    for (const QString& name : QSqlDatabase::connectionNames()) {
        const QSqlDatabase db = QSqlDatabase::database(name, false);
        if (!db.isOpen()) continue;
        const QString dbName = db.databaseName();
        const QString file = dbName.startsWith(QLatin1String("file:")) ? QUrl(dbName).toLocalFile() : dbName;
        const QFileInfo info(file);
        if (info.absoluteFilePath() == target.absoluteFilePath()) return true;
        if (info.exists() && target.exists() && info.canonicalFilePath() == target.canonicalFilePath())
            return true;
    }
    return false;
}

void DatabaseUpkeep::fault(CompactStep step) const {
    if (faultHook_) faultHook_(step);
}

bool DatabaseUpkeep::repair() {
    if (steps_.unloadStep) steps_.unloadStep();
    bool ok = false;
    try {
        const QString path = databasePath();
        // Working on a file that a connection still holds would race with that connection.
        if (isOpenInProcess(path)) fail(QStringLiteral("The database is still open."));
        platform::Database db = platform::Database::open(path);
        bool sound = integrityOk(db);
        db.execute(QStringLiteral("REINDEX"));
        // Damage confined to indexes is gone after the rebuild.
        if (!sound) sound = integrityOk(db);
        db.close();
        ok = sound && (!steps_.loadStep || steps_.loadStep());
    } catch (const std::exception&) {
        ok = false;
    }
    if (ok) {
        show(kRepairSucceeded);
        return true;
    }
    show(kRepairFailed);
    if (steps_.unloadWindow) steps_.unloadWindow();
    return false;
}

bool DatabaseUpkeep::compact() {
    if (steps_.unloadStep) steps_.unloadStep();
    try {
        compactFile();
    } catch (const std::exception&) {
        failCompaction();
        return false;
    }
    // The compacted file is in place: the reload reports its own errors, and a failing
    // reload never turns the shown success into a failure.
    show(kCompactSucceeded);
    if (steps_.loadStep) steps_.loadStep();
    return true;
}

void DatabaseUpkeep::compactFile() {
    const QString path = databasePath();
    const QString temp = tempPath();
    if (isOpenInProcess(path) || isOpenInProcess(temp)) fail(QStringLiteral("The database is still open."));
    // Without the database a left-over copy may be the only one there is: keep it.
    if (!QFileInfo(path).isFile())
        platform::raise(platform::dberr::FileNotFound, QStringLiteral("Could not find file '%1'.").arg(path));

    // A copy left by an earlier way of compacting holds nothing the database lacks.
    removeDatabaseFile(temp);
    fault(CompactStep::StaleCopyRemoved);

    // The file is compacted in place through the engine, never replaced: another program
    // that holds it open (a query tool, a backup) keeps writing into the same database,
    // and the engine's locks make the compaction wait for it or refuse, never lose its write.
    platform::Database db = platform::Database::open(path);
    if (!integrityOk(db)) fail(QStringLiteral("The database is damaged; repair it first."));
    fault(CompactStep::Checked);
    db.execute(QStringLiteral("VACUUM"));
    fault(CompactStep::Compacted);
    if (!integrityOk(db)) fail(QStringLiteral("The compacted database is damaged."));
    // Everything goes into the main file, so the file shrinks now and the log is empty.
    platform::Recordset cp = db.openRecordset(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
    if (cp.recordCount() != 1 || cp.value(0).toInt() != 0) fail(QStringLiteral("The database is busy."));
    db.close();
}

void DatabaseUpkeep::failCompaction() {
    show(kCompactFailed);
    try {
        const QString path = databasePath();
        const QString temp = tempPath();
        if (QFileInfo::exists(temp)) {
            if (!QFileInfo::exists(path)) {
                // The copy is all that is left of the database: it takes the name.
                std::error_code ec;
                std::filesystem::rename(std::filesystem::path(QFile::encodeName(temp).toStdString()),
                                        std::filesystem::path(QFile::encodeName(path).toStdString()), ec);
            } else if (!isOpenInProcess(temp)) {
                removeDatabaseFile(temp);
            }
        }
    } catch (const std::exception&) {
        // From the failure text on, nothing more is reported.
    }
    if (steps_.unloadWindow) steps_.unloadWindow();
}

} // namespace station
