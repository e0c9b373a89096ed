#include "platform/runtime/whole_file.h"

#include "platform/runtime/errors.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform {

namespace {

QString systemReason(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

// The permissions a new file gets, or those of the file it replaces.
mode_t modeFor(const QByteArray& target) {
    struct stat st {};
    if (::stat(target.constData(), &st) == 0) return st.st_mode & 07777;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

} // namespace

void writeWholeFile(const QString& path, const QByteArray& bytes) {
    // Written beside the target and renamed over it. Each system call is checked on its
    // own, so the message carries the system's reason ("No space left on device").
    const QByteArray target = QFile::encodeName(path);
    QByteArray temp = target + ".XXXXXX";
    const auto fail = [&path](int error) {
        raise(75, QStringLiteral("Cannot write %1: %2").arg(path, systemReason(error)));
    };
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
}

} // namespace platform
