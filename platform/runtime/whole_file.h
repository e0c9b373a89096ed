#pragma once
// Writing a file all or nothing, with the system's own reason when it fails.
#include <QByteArray>
#include <QString>

namespace platform {

// Replaces `path` with `bytes` in one step (a reader sees the old or the new file), and the
// replacement survives a power cut once this returns, where the system can sync its folder. The bytes go to a
// temporary file beside `path` first (see partialWriteName). Raises 75 "Cannot write <path>: <reason>", the
// reason as the system gives it ("No space left on device"); nothing of the new file is left behind.
void writeWholeFile(const QString& path, const QByteArray& bytes);

// Error 75 for a file or folder that could not be written: "Cannot write <path>", followed
// by why when that is known ("Cannot write <path>: No space left on device").
[[noreturn]] void raiseCannotWrite(const QString& path, const QString& why = {});

// Reads the whole of the regular file at `path`, refusing one larger than `limit` bytes before
// reading a byte of it. Raises 53 "File not found: <path>" for a missing file, 75 "Cannot read
// <path>: <reason>" for one that cannot be opened, is no regular file (a device, a folder, a
// pipe) or is larger (the reason tooLargeReason(limit)).
QByteArray readWholeFile(const QString& path, qint64 limit);
// "too large (more than 64 MiB)": why a file over `limit` bytes is neither read nor written.
QString tooLargeReason(qint64 limit);

// The reason alone of a file error's description that names `path` (or a file beside it, as
// "<path>.saving"): "File not found", the system's reason, "too large (...)", the damage found.
// A message that names the path itself says it once. Another description is returned whole.
QString fileErrorReason(const QString& description, const QString& path);

// The mkstemp template of the temporary file a write of `path` goes to. A process killed during
// a write leaves that file behind; removeUnfinishedWrites clears them.
QByteArray partialWriteName(const QString& path);

// Removes the temporary files of writeWholeFile (with the companions a database under such a
// name has) that writes of the files named by `names` (wildcards: "*.vts") left in `folder`.
// Only those: an operator's "notes.writing-backup" cannot be told from a leftover by its mark,
// only by the file it would belong to. Earlier versions' "<file>.XXXXXX" stay as well. Returns
// the names removed.
QStringList removeUnfinishedWrites(const QString& folder, const QStringList& names);

// Removes what unfinished writes of `path` itself left beside it; other files of its folder stay.
void removeUnfinishedWritesOf(const QString& path);

// Renames in one step (the target is replaced); raises 75 with the system's reason.
void renameFile(const QString& from, const QString& to);

// Makes the names in `folder` (renames, new and removed files) survive a power cut: a commit
// that relies on a rename comes after this. Raises 75 when the system refuses.
void syncFolder(const QString& folder);
// The same after the names are already as they should be: a refusal only leaves their
// durability in doubt, so it is not an error.
void syncFolderQuietly(const QString& folder);

} // namespace platform
