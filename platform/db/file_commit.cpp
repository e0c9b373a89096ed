#include "platform/db/file_commit.h"

#include "platform/db/database.h"
#include "platform/db/recordset.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/program_dir.h"
#include "platform/runtime/whole_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <cerrno>
#include <unistd.h>

namespace platform {

namespace {

QString pendingName(const QString& path) {
    return path + QStringLiteral(".saving");
}
QString previousName(const QString& path) {
    return path + QStringLiteral(".previous");
}
QString folderOf(const QString& path) {
    return QFileInfo(path).absolutePath();
}

// A file of one commit: `kept` is its journal key, empty for a file outside the folder.
struct Entry {
    QString path;
    QString kept;
    bool had = false;
};

// Keeps the current file under its previous name; a hard link costs nothing and leaves the
// file itself in place.
void keepPrevious(const QString& path) {
    const QString previous = previousName(path);
    if (::link(QFile::encodeName(path).constData(), QFile::encodeName(previous).constData()) == 0) return;
    const int error = errno;
    if (!QFile::copy(path, previous)) raiseCannotWrite(previous, systemReason(error));
}

// Back to before the commit: the earlier file returns from its previous name, a file that was
// not there goes, and so does what the write of the new one left. Safe to repeat.
void putBack(const QString& path, bool had) {
    const QString previous = previousName(path);
    if (QFileInfo::exists(previous)) {
        renameFile(previous, path);
        // Still one file under both names when the new one never moved in: rename leaves both.
        QFile::remove(previous);
    } else if (!had) {
        QFile::remove(path);
    }
    QFile::remove(pendingName(path));
    removeUnfinishedWritesOf(pendingName(path));
    syncFolderQuietly(folderOf(path));
}

// After the commit: only the previous file is left to go.
void tidyUp(const QString& path) {
    QFile::remove(previousName(path));
    QFile::remove(pendingName(path));
    removeUnfinishedWritesOf(pendingName(path));
}

void endEntries(Database& db, const QStringList& kept) {
    if (kept.isEmpty()) return;
    Transaction tx(db);
    for (const QString& k : kept)
        db.execute(QStringLiteral("delete from file_journal where path = ?"), {k});
    tx.commit();
}

// The same where a failure only leaves the entries to the next start.
void endEntriesQuietly(Database& db, const QStringList& kept) {
    try {
        endEntries(db, kept);
    } catch (const RuntimeError&) {
    }
}

// A journal key that names a file inside the folder: relative and not climbing out of it.
bool insideFolder(const QString& kept) {
    return !kept.isEmpty() && !QDir::isAbsolutePath(kept) && kept != QLatin1String("..") &&
           !kept.startsWith(QLatin1String("../"));
}

} // namespace

bool commitFiles(Database& db, const QString& programDir, const QList<CommittedFile>& files,
                 const std::function<bool()>& change) {
    QList<Entry> entries;
    QStringList kept;
    QSet<QString> folders;
    for (const CommittedFile& f : files) {
        Entry e;
        e.path = pathFromFolder(programDir, f.path);
        const QString key = pathKeptInFolder(programDir, e.path);
        if (insideFolder(key)) e.kept = key, kept << key;
        e.had = QFileInfo::exists(e.path);
        folders.insert(folderOf(e.path));
        entries << e;
    }
    // The journal names the files before anything is written, so a start after a kill finds
    // whatever the commit left.
    {
        Transaction tx(db);
        for (const Entry& e : entries)
            if (!e.kept.isEmpty())
                db.execute(QStringLiteral(
                               "insert or replace into file_journal (path, had, committed) values (?, ?, 0)"),
                           {e.kept, int(e.had)});
        tx.commit();
    }
    // Back to before the commit, the journal included.
    const auto undo = [&] {
        for (const Entry& e : entries)
            putBack(e.path, e.had);
        endEntriesQuietly(db, kept);
    };
    bool changed = false;
    try {
        for (qsizetype i = 0; i < entries.size(); ++i) {
            QFile::remove(pendingName(entries[i].path));
            QFile::remove(previousName(entries[i].path));
            files[i].write(pendingName(entries[i].path));
        }
        // The files as they are now stay reachable until the change is committed, and their
        // previous names must outlive a power cut before any file moves.
        for (const Entry& e : entries)
            if (e.had) keepPrevious(e.path);
        for (const QString& folder : folders)
            syncFolder(folder);
        Transaction tx(db);
        changed = change();
        if (changed) {
            for (const Entry& e : entries)
                renameFile(pendingName(e.path), e.path);
            // The committed change says the files are in place: so must the disk, power cut or not.
            for (const QString& folder : folders)
                syncFolder(folder);
            for (const QString& k : kept)
                db.execute(QStringLiteral("update file_journal set committed = 1 where path = ?"), {k});
            tx.commit();
        }
    } catch (...) {
        undo();
        throw;
    }
    if (!changed) {
        undo();
        return false;
    }
    for (const Entry& e : entries)
        tidyUp(e.path);
    endEntriesQuietly(db, kept);
    return true;
}

void finishInterruptedCommits(Database& db, const QString& programDir) {
    struct Open {
        QString kept;
        bool had;
        bool committed;
    };
    QList<Open> open;
    {
        Recordset rs = db.openRecordset(QStringLiteral("select path, had, committed from file_journal"));
        for (; !rs.eof(); rs.moveNext())
            open.append({rs.value(0).toString(), rs.value(1).toInt() != 0, rs.value(2).toInt() != 0});
    }
    for (const Open& o : open) {
        // An entry that names no file of this folder touches nothing: whatever it names
        // belongs to another folder (this one's original, for a copy) or to nobody.
        const QString kept = QDir::cleanPath(o.kept);
        if (insideFolder(kept)) {
            const QString path = QDir(programDir).filePath(kept);
            if (o.committed)
                tidyUp(path);
            else
                putBack(path, o.had);
        }
        endEntries(db, {o.kept});
    }
}

} // namespace platform
