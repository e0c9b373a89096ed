/*
 * Creates a raw-mode pseudo-terminal and publishes its slave path through a symbolic link. open
 * records the link path, then runs createPty and pointLink in that order; reopen does the same on
 * a fresh pty behind the same path, and hangup only closes both descriptors. removeLink deletes
 * the link only when it still names this pty's slave, and the destructor calls it before closing.
 */
#include "tools/sim5172/pty_link.h"

#include <QFile>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <termios.h>
#include <unistd.h>

namespace sim {

namespace {

// Reads errno at the moment of the call, so it must come straight after the failing system call,
// before anything else can change errno.
QString systemError(const char* what) {
    return QStringLiteral("%1: %2").arg(QLatin1String(what), QString::fromLocal8Bit(std::strerror(errno)));
}

} // namespace

PtyLink::~PtyLink() {
    removeLink();
    closeFds();
}

bool PtyLink::open(const QString& linkPath, QString* error) {
    linkPath_ = linkPath;
    return createPty(error) && pointLink(error);
}

// The old descriptors are closed first; the new slave may have a different name, so pointLink
// repoints the link at it.
bool PtyLink::reopen(QString* error) {
    closeFds();
    return createPty(error) && pointLink(error);
}

void PtyLink::hangup() {
    closeFds();
}

// Both fields go back to -1, so a second call (the destructor after a hangup) closes nothing
// twice.
void PtyLink::closeFds() {
    if (slave_ >= 0) ::close(slave_);
    if (master_ >= 0) ::close(master_);
    slave_ = master_ = -1;
}

bool PtyLink::createPty(QString* error) {
    master_ = ::posix_openpt(O_RDWR | O_NOCTTY);
    if (master_ < 0) {
        *error = systemError("posix_openpt");
        return false;
    }
    ::fcntl(master_, F_SETFL, ::fcntl(master_, F_GETFL) | O_NONBLOCK);
    ::fcntl(master_, F_SETFD, FD_CLOEXEC);
    char name[128];
    // grantpt and unlockpt must succeed before the slave can be opened; ptsname_r gives its path
    // into the buffer.
    if (::grantpt(master_) != 0 || ::unlockpt(master_) != 0 || ::ptsname_r(master_, name, sizeof name) != 0) {
        *error = systemError("pty set-up");
        closeFds();
        return false;
    }
    slavePath_ = QString::fromLocal8Bit(name);
    slave_ = ::open(name, O_RDWR | O_NOCTTY | O_CLOEXEC);
    if (slave_ < 0) {
        *error = systemError("open pty slave");
        closeFds();
        return false;
    }
    // Raw bytes both ways: no echo, no line editing, no CR/LF translation.
    termios tio{};
    ::tcgetattr(slave_, &tio);
    ::cfmakeraw(&tio);
    // VMIN 1 with VTIME 0: a read on the slave waits until at least one byte is there, with no
    // timer.
    tio.c_cc[VMIN] = 1;
    tio.c_cc[VTIME] = 0;
    ::tcsetattr(slave_, TCSANOW, &tio);
    ::tcgetattr(master_, &tio);
    ::cfmakeraw(&tio);
    ::tcsetattr(master_, TCSANOW, &tio);
    return true;
}

bool PtyLink::pointLink(QString* error) {
    const QByteArray link = QFile::encodeName(linkPath_);
    struct stat st {};
    // lstat does not follow the link, so a dangling symbolic link is still recognised and
    // replaced; a path that does not exist is also accepted.
    if (::lstat(link.constData(), &st) == 0 && !S_ISLNK(st.st_mode)) {
        *error = QStringLiteral("%1 exists and is not a symbolic link").arg(linkPath_);
        return false;
    }
    // Made beside the link and renamed over it, so the link is never missing.
    const QByteArray temp = link + ".new" + QByteArray::number(::getpid());
    ::unlink(temp.constData());
    if (::symlink(QFile::encodeName(slavePath_).constData(), temp.constData()) != 0) {
        *error = systemError("symlink");
        return false;
    }
    // rename replaces the old link in a single step; on failure the temporary link is removed so
    // none is left behind.
    if (::rename(temp.constData(), link.constData()) != 0) {
        *error = systemError("rename link");
        ::unlink(temp.constData());
        return false;
    }
    return true;
}

void PtyLink::removeLink() {
    if (linkPath_.isEmpty() || slavePath_.isEmpty()) return;
    const QByteArray link = QFile::encodeName(linkPath_);
    char target[256];
    // readlink does not end the text with a zero, so only n bytes are used; a target of 255 bytes
    // or more is cut short, never matches, and the link is kept.
    const ssize_t n = ::readlink(link.constData(), target, sizeof target - 1);
    if (n > 0 && QFile::decodeName(QByteArray(target, int(n))) == slavePath_) ::unlink(link.constData());
}

} // namespace sim
