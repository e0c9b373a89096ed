#include "station/templates/template_save.h"

#include "platform/db/database.h"
#include "platform/db/recordset.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/program_dir.h"
#include "platform/runtime/whole_file.h"
#include "station/templates/template_format.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

namespace station {

namespace {

// The journal names every template save whose file may have moved while its menu row was not
// yet committed; the commit deletes the entry together with adding the row.
constexpr const char* kJournal = "template_journal";

QString pendingPath(const QString& path) {
    return path + QStringLiteral(".saving");
}
QString previousPath(const QString& path) {
    return path + QStringLiteral(".previous");
}
QString folderOf(const QString& path) {
    return QFileInfo(path).absolutePath();
}

// Back to before the save: the earlier file returns from its previous name, a file that did not
// exist goes, and so do the pending file and what unfinished writes left beside both. Safe to
// repeat.
void rollBack(const QString& path, bool had) {
    if (QFile::exists(previousPath(path))) {
        platform::renameFile(previousPath(path), path);
        // Still the same file under both names when the new one never moved in: rename
        // leaves both then.
        QFile::remove(previousPath(path));
    } else if (!had) {
        QFile::remove(path);
    }
    QFile::remove(pendingPath(path));
    platform::removeUnfinishedWritesOf(pendingPath(path));
    platform::removeUnfinishedWritesOf(path);
    platform::syncFolderQuietly(folderOf(path));
}

void endJournalEntry(platform::Database& db, const QString& path) {
    platform::Transaction tx(db);
    db.execute(QStringLiteral("delete from %1 where vts = ?").arg(QLatin1String(kJournal)), {path});
    tx.commit();
}

bool journalExists(platform::Database& db) {
    platform::Recordset rs =
        db.openRecordset(QStringLiteral("select name from sqlite_master where type = 'table' and name = ?"),
                         {QString::fromLatin1(kJournal)});
    return !rs.eof();
}

} // namespace

void saveListedTemplate(platform::Database& db, const QString& path, const QString& name,
                        const QString& listedAs, const std::function<void(const QString&)>& write) {
    const QString pending = pendingPath(path), previous = previousPath(path);
    const bool had = QFileInfo::exists(path);
    // The journal names the save before anything is written, so a start after a kill finds
    // whatever it left, wherever the template goes.
    {
        platform::Transaction tx(db);
        db.execute(QStringLiteral("create table if not exists %1 (vts text primary key, had integer)")
                       .arg(QLatin1String(kJournal)));
        db.execute(
            QStringLiteral("insert or replace into %1 (vts, had) values (?, ?)").arg(QLatin1String(kJournal)),
            {path, int(had)});
        tx.commit();
    }
    try {
        QFile::remove(pending);
        QFile::remove(previous);
        write(pending);
        // The file as it is now stays reachable until the row is committed.
        if (had &&
            ::link(QFile::encodeName(path).constData(), QFile::encodeName(previous).constData()) != 0 &&
            !QFile::copy(path, previous))
            platform::raise(75, QStringLiteral("Cannot write %1").arg(previous));
        platform::syncFolder(folderOf(path));
        platform::Transaction tx(db);
        db.execute(QStringLiteral("insert into menu(name,vts) VALUES(?,?)"), {name, listedAs});
        platform::renameFile(pending, path);
        // The committed row says the file is in place: so must the disk, power cut or not.
        platform::syncFolder(folderOf(path));
        db.execute(QStringLiteral("delete from %1 where vts = ?").arg(QLatin1String(kJournal)), {path});
        tx.commit();
    } catch (...) {
        rollBack(path, had);
        try {
            endJournalEntry(db, path);
        } catch (const platform::RuntimeError&) {
            // The next start finishes it.
        }
        throw;
    }
    QFile::remove(previous);
}

void finishInterruptedTemplateSaves(platform::Database& db, const QString& programDir) {
    if (journalExists(db)) {
        platform::Recordset rs =
            db.openRecordset(QStringLiteral("select vts, had from %1").arg(QLatin1String(kJournal)));
        QList<std::pair<QString, bool>> open;
        for (; !rs.eof(); rs.moveNext())
            open.append({rs.value(0).toString(), rs.value(1).toInt() != 0});
        rs.close();
        for (const auto& [path, had] : open) {
            rollBack(path, had);
            endJournalEntry(db, path);
        }
    }
    // A save that committed may leave its previous copy behind; writes of a listed template
    // that a kill cut short (this version's or an earlier one's) leave their temporary files.
    platform::Recordset menu = db.openRecordset(QStringLiteral("select vts from menu"));
    for (; !menu.eof(); menu.moveNext()) {
        const QString kept = menu.value(0).toString();
        if (kept.isEmpty()) continue;
        const QString path = platform::pathFromFolder(programDir, kept);
        QFile::remove(previousPath(path));
        platform::removeUnfinishedWritesOf(path);
    }
    menu.close();
    const QString modeFolder = QDir(programDir).filePath(QString::fromUtf16(kTemplateFolder));
    if (QFileInfo(modeFolder).isDir()) platform::removeUnfinishedWrites(modeFolder);
}

} // namespace station
