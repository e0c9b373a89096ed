#include "station/app/station_app.h"

#include "platform/runtime/program_dir.h"
#include "station/main/curve_print.h"
#include "station/main/test_console.h"
#include "station/records/db_upkeep.h"
#include "station/records/frm_operator.h"
#include "station/records/frmlogin.h"
#include "station/records/master_account.h"
#include "station/records/record_controller.h"
#include "station/records/user_table.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QPointer>
#include <QToolButton>

namespace station {

SingleCopyLock::SingleCopyLock(const QString& folder) : lock_(lockPath(folder)) {
    // Only a live process keeps the lock; age alone never makes it stale.
    lock_.setStaleLockTime(0);
    acquired_ = lock_.tryLock(0);
}

QString SingleCopyLock::lockPath(const QString& folder) {
    return QDir(folder).filePath(QStringLiteral("5172f1.lock"));
}

void applyLogin(frm_main& frm, const LoginResult& result) {
    StationState& state = frm.state();
    for (const MemberState& m : result.rights())
        frm.setMemberState(m.member, m.property == MemberProperty::Visible, m.value);
    state.user_rights = result.user_rights;
    if (!result.accepted) return;
    state.cur_user = result.user;
    state.cur_user_is_master = result.graphOptionsOn;
    if (result.graphOptionsOn) {
        frm.Pego1->set(platform::GraphControl::BoxZoomOption, true);
        frm.Pego1->set(platform::GraphControl::WheelZoomOption, true);
    }
    frm.Text2[CheckerBox]->setText(result.user);
}

void showLogin(frm_main& frm) {
    StationState& state = frm.state();
    LoginState login{state.cur_user, state.user_rights, state.cur_user_is_master};
    frmlogin window(UserTable(&state.main_db), login, MasterAccount::load(state.program_dir), &frm);
    window.exec();
    applyLogin(frm, window.loginResult());
}

namespace {

// The user window is not modal: one instance, raised again when it is already open.
void showUserWindow(frm_main& frm) {
    static QPointer<frm_operator> open;
    if (open) {
        open->raise();
        open->activateWindow();
        return;
    }
    StationState& state = frm.state();
    LoginState login{state.cur_user, state.user_rights, state.cur_user_is_master};
    open = new frm_operator(&state.main_db, login, &frm);
    open->setAttribute(Qt::WA_DeleteOnClose);
    open->show();
}

// Repair and compaction run the main window's unload step, work on the closed file and
// run the load step again; a failure unloads the main window.
DatabaseUpkeep upkeepOf(frm_main& frm) {
    UpkeepSteps steps;
    steps.unloadStep = [&frm] {
        int cancel = 0;
        frm.Form_QueryUnload(cancel, 0);
    };
    steps.loadStep = [&frm] {
        // The load step's phase handler locks Edit of a shown record: the blank static
        // table it loads must not be saved over the stored one.
        frm.Form_Load();
        return frm.loadCompleted();
    };
    steps.unloadWindow = [&frm] { frm.close(); };
    return DatabaseUpkeep(frm.state().program_dir, std::move(steps));
}

} // namespace

FrmMainHooks stationHooks() {
    FrmMainHooks hooks;
    hooks.login = [](frm_main& frm) { showLogin(frm); };
    hooks.userWindow = [](frm_main& frm) { showUserWindow(frm); };
    hooks.compress = [](frm_main& frm) { upkeepOf(frm).compact(); };
    hooks.repair = [](frm_main& frm) { upkeepOf(frm).repair(); };
    installTestConsole(hooks);
    hooks.printCurve = [](frm_main& frm, const QString& entry) { printCurve(frm, entry); };
    return hooks;
}

int runStation(QApplication& app) {
    const QString folder = platform::programDir();
    SingleCopyLock lock(folder);
    if (!lock.acquired()) return 0;

    platform::writeDefaultPortsIni(); // first start: shows where a USB adapter goes
    StationState state;
    state.program_dir = folder;
    frm_main window(state, stationHooks());
    RecordController::attach(window);
    window.Form_Load();
    window.showMaximized();
    showLogin(window);
    return app.exec();
}

} // namespace station
