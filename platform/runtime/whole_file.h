#pragma once
// Writing a file all or nothing, with the system's own reason when it fails.
#include <QByteArray>
#include <QString>

namespace platform {

// Replaces `path` with `bytes` in one step (a reader sees the old or the new file).
// Raises 75 "Cannot write <path>: <reason>", the reason as the system gives it
// ("No space left on device"); nothing of the new file is left behind.
void writeWholeFile(const QString& path, const QByteArray& bytes);

} // namespace platform
