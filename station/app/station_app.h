#pragma once
// Start-up of the station: one running copy per program folder, the main window,
// then the login, whose outcome opens or locks the main window's menus.
#include "station/main/frm_main.h"
#include "station/records/login_rights.h"

#include <QString>

class QApplication;

namespace station {

// The program folder's single-copy lock, held while the object lives. The system
// lets go of it when the holder ends, a crash included, so a lock file left behind
// is taken over by the next start. Nothing is synced to disk for it: the lock lives
// in the kernel, not in the file's contents.
class SingleCopyLock {
  public:
    explicit SingleCopyLock(const QString& folder);
    ~SingleCopyLock();
    SingleCopyLock(const SingleCopyLock&) = delete;
    SingleCopyLock& operator=(const SingleCopyLock&) = delete;
    bool acquired() const { return fd_ >= 0; }
    // True when another running copy holds the lock; false when it could not be made at all.
    bool heldByAnotherCopy() const { return heldElsewhere_; }
    static QString lockPath(const QString& folder);

  private:
    int fd_ = -1;
    bool heldElsewhere_ = false;
};

// Applies what a closed login window reported: the rights table to the menus and
// tool buttons; for an accepted login the user into cur_user and Text2(16), and
// the graph's two user options for the master account.
void applyLogin(frm_main& frm, const LoginResult& result);

// Shows the login window modally over the main window and applies its outcome.
void showLogin(frm_main& frm);

// The hooks of the main window that the windows outside it fill in; with the
// controllers that attach to the window, every hook is filled.
FrmMainHooks stationHooks();

// At start, before the main window shows: saves that a kill or a power cut interrupted are put
// back, and what unfinished writes of the station's own files left in the folders it writes
// them (the program folder, the records' and the templates') is cleared; nothing else.
void clearUnfinishedWrites(StationState& state, const QString& folder);

// Main: returns at once with 0 when another copy holds the program folder, and with 1
// after a message when the folder cannot be written; else shows the main window and
// the login and runs the event loop.
int runStation(QApplication& app);

} // namespace station
