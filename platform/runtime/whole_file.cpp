#include "platform/runtime/whole_file.h"

#include "platform/runtime/errors.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

// The permissions a new file gets, or those of the file it replaces.
mode_t modeFor(const QByteArray& target) {
    struct stat st {};
    if (::stat(target.constData(), &st) == 0) return st.st_mode & 07777;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// The mark that names a temporary file of an unfinished write: "<file>.writing-XXXXXX".
constexpr const char* kWritingMark = ".writing-";

} // namespace

QByteArray partialWriteName(const QString& path) {
    return QFile::encodeName(path) + kWritingMark + "XXXXXX";
}

namespace {

// Removes the unfinished writes among the files of `folder` whose written file's name passes
// `ofFile`.
QStringList removeLeftovers(const QString& folder, const std::function<bool(const QString&)>& ofFile) {
    static const QRegularExpression current(
        QStringLiteral("^(.+)\\.writing-[A-Za-z0-9]{6}(-wal|-shm|-journal)?$"));
    QStringList removed;
    const QDir dir(folder);
    for (const QFileInfo& info : dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (info.isSymLink()) continue;
        const QString name = info.fileName();
        // Only this version's own mark: an earlier version's "<file>.XXXXXX" cannot be told
        // from an operator's "qxj.vts.backup", so it stays.
        const QRegularExpressionMatch m = current.match(name);
        if (m.hasMatch() && ofFile(m.captured(1)) && QFile::remove(info.filePath())) removed << name;
    }
    return removed;
}

} // namespace

QStringList removeUnfinishedWrites(const QString& folder, const QStringList& names) {
    QList<QRegularExpression> patterns;
    for (const QString& n : names)
        patterns << QRegularExpression::fromWildcard(n, Qt::CaseSensitive);
    return removeLeftovers(folder, [&patterns](const QString& file) {
        return std::any_of(patterns.begin(), patterns.end(),
                           [&file](const QRegularExpression& p) { return p.match(file).hasMatch(); });
    });
}

void removeUnfinishedWritesOf(const QString& path) {
    const QFileInfo info(path);
    const QString name = info.fileName();
    removeLeftovers(info.absolutePath(), [&name](const QString& file) { return file == name; });
}

QString tooLargeReason(qint64 limit) {
    constexpr qint64 kMiB = 1024 * 1024;
    return limit % kMiB == 0 ? QStringLiteral("too large (more than %1 MiB)").arg(limit / kMiB)
                             : QStringLiteral("too large (more than %1 bytes)").arg(limit);
}

QString fileErrorReason(const QString& description, const QString& path) {
    if (path.isEmpty()) return description;
    for (const QString& prefix :
         {QStringLiteral("File not found: "), QStringLiteral("Cannot read "), QStringLiteral("Cannot write "),
          QStringLiteral("Invalid file format: "), QString()}) {
        if (!description.startsWith(prefix + path)) continue;
        const QString rest = description.mid(prefix.size() + path.size());
        if (rest.isEmpty() && !prefix.isEmpty()) return prefix.chopped(2); // "File not found"
        // The path itself, or a file beside it ("<path>.saving"), then ": " and the reason.
        const qsizetype colon = rest.indexOf(QLatin1String(": "));
        if (colon >= 0 && !rest.left(colon).contains(QLatin1Char('/'))) return rest.mid(colon + 2);
    }
    return description;
}

QByteArray readWholeFile(const QString& path, qint64 limit) {
    const QByteArray name = QFile::encodeName(path);
    // Not blocking: opening a pipe for reading would wait for a writer.
    const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
    if (fd < 0) {
        if (errno == ENOENT) raise(53, QStringLiteral("File not found: %1").arg(path));
        raise(75, QStringLiteral("Cannot read %1: %2").arg(path, systemReason(errno)));
    }
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0) raise(75, QStringLiteral("Cannot read %1: %2").arg(path, systemReason(errno)));
    if (!S_ISREG(st.st_mode)) raise(75, QStringLiteral("Cannot read %1: not a regular file").arg(path));
    const auto tooLarge = [&] {
        raise(75, QStringLiteral("Cannot read %1: %2").arg(path, tooLargeReason(limit)));
    };
    if (st.st_size > limit) tooLarge();
    // One byte more than the size shows the end; a file that grows meanwhile still stops at the
    // limit.
    QByteArray bytes(qsizetype(st.st_size) + 1, Qt::Uninitialized);
    qsizetype done = 0;
    for (;;) {
        if (done == bytes.size()) {
            if (done > limit) tooLarge();
            bytes.resize(qsizetype(std::min<qint64>(limit + 1, 2 * qint64(done))));
        }
        const ssize_t n = ::read(fd, bytes.data() + done, std::size_t(bytes.size() - done));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) raise(75, QStringLiteral("Cannot read %1: %2").arg(path, systemReason(errno)));
        if (n == 0) break;
        done += n;
    }
    bytes.truncate(done);
    return bytes;
}

void raiseCannotWrite(const QString& path, const QString& why) {
    raise(75, why.isEmpty() ? QStringLiteral("Cannot write %1").arg(path)
                            : QStringLiteral("Cannot write %1: %2").arg(path, why));
}

void renameFile(const QString& from, const QString& to) {
    if (::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        raiseCannotWrite(to, systemReason(errno));
}

void syncFolder(const QString& folder) {
    const QByteArray name = QFile::encodeName(folder.isEmpty() ? QStringLiteral(".") : folder);
    const int fd = ::open(name.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    int error = fd < 0 ? errno : 0;
    // A file system that cannot sync a folder (EINVAL) keeps its names by other means.
    if (fd >= 0 && ::fsync(fd) != 0 && errno != EINVAL) error = errno;
    if (fd >= 0) ::close(fd);
    if (error != 0) raiseCannotWrite(folder, systemReason(error));
}

void syncFolderQuietly(const QString& folder) {
    try {
        syncFolder(folder);
    } catch (const RuntimeError&) {
    }
}

void writeWholeFile(const QString& path, const QByteArray& bytes) {
    // Written beside the target and renamed over it. Each system call is checked on its
    // own, so the message carries the system's reason ("No space left on device").
    const QByteArray target = QFile::encodeName(path);
    QByteArray temp = partialWriteName(path);
    const auto fail = [&path](int error) { raiseCannotWrite(path, systemReason(error)); };
    const int fd = ::mkstemp(temp.data());
    if (fd < 0) fail(errno);
    int error = 0;
    for (qsizetype done = 0; done < bytes.size() && error == 0;) {
        const ssize_t n = ::write(fd, bytes.constData() + done, std::size_t(bytes.size() - done));
        if (n < 0 && errno != EINTR) error = errno;
        if (n > 0) done += n;
    }
    if (error == 0 && ::fchmod(fd, modeFor(target)) != 0) error = errno;
    if (error == 0 && ::fsync(fd) != 0) error = errno;
    if (::close(fd) != 0 && error == 0) error = errno;
    if (error == 0 && ::rename(temp.constData(), target.constData()) != 0) error = errno;
    if (error != 0) {
        ::unlink(temp.constData());
        fail(error);
    }
    // The new file is in place: a folder that cannot be synced makes it no less written.
    syncFolderQuietly(QFileInfo(path).absolutePath());
}

} // namespace platform
