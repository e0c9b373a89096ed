#pragma once
// Files and a database change that land as one unit: after a failure, a kill or a power cut
// at any moment, either every file is new and the change is committed, or every file is as
// it was and the change never happened.
#include <QList>
#include <QString>

#include <functional>

namespace platform {

class Database;

// A file a commit puts in place: its path (relative to the program folder, or absolute) and
// what writes it whole, given the path to write to.
struct CommittedFile {
    QString path;
    std::function<void(const QString& to)> write;
};

// Writes every file beside its final name ("<file>.saving"), keeps the file it replaces as
// "<file>.previous", then runs `change` inside one transaction with the moves into place.
// When `change` returns false, the files stay as they were, the transaction is dropped and
// this returns false. Raises the first failure after putting every file back.
//
// Table file_journal of the database names the files of a commit by path relative to
// `programDir` from before the first byte is written until the last trace is gone, so the
// next start (finishInterruptedCommits) can finish the commit, also after the folder was
// moved or copied. A file outside the folder is written the same way but not journaled: the
// program never tidies up outside its folder.
bool commitFiles(Database& db, const QString& programDir, const QList<CommittedFile>& files,
                 const std::function<bool()>& change);

// Run at start before the files are read: puts back the files of every commit a kill or a
// power cut interrupted before its transaction, and removes what a committed one left. An
// entry that does not name a file inside `programDir` is dropped without touching a file.
void finishInterruptedCommits(Database& db, const QString& programDir);

} // namespace platform
