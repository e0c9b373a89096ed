#pragma once

#include <QString>

namespace sim {

// A pseudo-terminal in raw mode whose slave end is reachable through a symbolic link.
// The simulator keeps a slave descriptor of its own open, so the master never sees the
// line drop when the station closes its port between exchanges.
class PtyLink {
  public:
    PtyLink() = default;
    ~PtyLink();
    PtyLink(const PtyLink&) = delete;
    PtyLink& operator=(const PtyLink&) = delete;

    // Creates the pty and points linkPath at its slave. An existing symbolic link is
    // replaced; any other file at linkPath is left alone and reported as an error.
    bool open(const QString& linkPath, QString* error);
    // Closes both ends: a station holding the slave open sees a hang-up.
    void hangup();
    // A fresh pty behind the same link, after a hang-up.
    bool reopen(QString* error);
    // Removes the link if it still points at this pty.
    void removeLink();

    int masterFd() const { return master_; }
    QString slavePath() const { return slavePath_; }
    QString linkPath() const { return linkPath_; }

  private:
    bool createPty(QString* error);
    bool pointLink(QString* error);
    void closeFds();

    int master_ = -1;
    int slave_ = -1;
    QString slavePath_;
    QString linkPath_;
};

} // namespace sim
