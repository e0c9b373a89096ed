#pragma once
// Writing a file all or nothing, with the system's own reason when it fails.
#include <QByteArray>
#include <QString>

namespace platform {

// Replaces `path` with `bytes` in one step (a reader sees the old or the new file), and the
// replacement survives a power cut once this returns. The bytes go to a temporary file beside
// `path` first (see partialWriteName). Raises 75 "Cannot write <path>: <reason>", the reason as
// the system gives it ("No space left on device"); nothing of the new file is left behind.
void writeWholeFile(const QString& path, const QByteArray& bytes);

// The mkstemp template of the temporary file a write of `path` goes to. A process killed during
// a write leaves that file behind; removeUnfinishedWrites clears them.
QByteArray partialWriteName(const QString& path);

// Removes the files that writes into `folder` left unfinished: temporary files of writeWholeFile
// (with the companions a database under such a name has), and those of earlier versions, which
// were named "<file>.XXXXXX": those only while they still carry the owner-only mode the
// temporary file is made with, and only beside the kinds of file the program writes. Returns the
// names removed.
QStringList removeUnfinishedWrites(const QString& folder);

// Removes what unfinished writes of `path` itself left beside it (of this version and of
// earlier ones, as removeUnfinishedWrites tells them apart); other files of its folder stay.
void removeUnfinishedWritesOf(const QString& path);

// Renames in one step (the target is replaced); raises 75 with the system's reason.
void renameFile(const QString& from, const QString& to);

// Makes the names in `folder` (renames, new and removed files) survive a power cut: a commit
// that relies on a rename comes after this. Raises 75 when the system refuses.
void syncFolder(const QString& folder);

} // namespace platform
