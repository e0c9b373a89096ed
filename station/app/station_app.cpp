#include "station/app/station_app.h"

#include "platform/db/file_commit.h"
#include "platform/db/recordset.h"
#include "platform/db/station_database.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/program_dir.h"
#include "platform/runtime/whole_file.h"
#include "platform/ui/dialog_service.h"
#include "platform/ui/shown_error.h"
#include "station/custom/custom_report_main.h"
#include "station/main/curve_print.h"
#include "station/main/frm_main_reader_host.h"
#include "station/main/test_console.h"
#include "station/records/db_upkeep.h"
#include "station/records/frm_operator.h"
#include "station/records/frmlogin.h"
#include "station/records/master_account.h"
#include "station/records/record_controller.h"
#include "station/records/record_files.h"
#include "station/records/record_store.h"
#include "station/records/user_table.h"
#include "station/reports/frm_bg.h"
#include "station/templates/template_format.h"
#include "station/templates/template_windows.h"
#include "station/windows/frm_5172a.h"
#include "station/windows/frm_chart1.h"
#include "station/windows/frm_chart_regulation.h"
#include "station/windows/frm_qt.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPointer>
#include <QToolButton>

#include <array>
#include <cerrno>
#include <fcntl.h>
#include <memory>
#include <sys/file.h>
#include <unistd.h>

namespace station {

SingleCopyLock::SingleCopyLock(const QString& folder) {
    const QByteArray path = QFile::encodeName(lockPath(folder));
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0) return;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        heldElsewhere_ = errno == EWOULDBLOCK;
        ::close(fd);
        return;
    }
    fd_ = fd;
}

SingleCopyLock::~SingleCopyLock() {
    // The file stays: removing it could let two starts lock two different files.
    if (fd_ >= 0) ::close(fd_);
}

QString SingleCopyLock::lockPath(const QString& folder) {
    return QDir(folder).filePath(QStringLiteral("5172f1.lock"));
}

void applyLogin(frm_main& frm, const LoginResult& result) {
    StationState& state = frm.state();
    for (const MemberState& m : result.rights())
        frm.setMemberState(m.member, m.property == MemberProperty::Visible, m.value);
    state.user_rights = result.user_rights;
    // What the rights lock is locked wherever it can be reached, not only in the menus.
    if (!frm.memberState(QString::fromLatin1(member::mnudata), false))
        if (RecordController* rc = RecordController::of(frm)) rc->lockForRights();
    // An open user window shows the earlier login's view and rights: it closes.
    if (result.outcome != LoginOutcome::Closed)
        for (frm_operator* w : frm.findChildren<frm_operator*>())
            w->close();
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
    // A window closed a moment ago may wait for its deletion: only a visible one is raised.
    for (frm_operator* open : frm.findChildren<frm_operator*>()) {
        if (!open->isVisible()) continue;
        open->raise();
        open->activateWindow();
        return;
    }
    StationState& state = frm.state();
    LoginState login{state.cur_user, state.user_rights, state.cur_user_is_master};
    auto* window = new frm_operator(&state.main_db, login, &frm);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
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

// The parameter window is modeless: one instance, shown again while it is loaded.
QPointer<frm_qt>& parameterWindow() {
    static QPointer<frm_qt> open;
    return open;
}

void showParameterWindow(frm_main& frm) {
    QPointer<frm_qt>& w = parameterWindow();
    if (!w) {
        w = new frm_qt(
            frm.state(), [&frm] { return frm.linkSettings(); }, {}, &frm);
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->Form_Load();
    }
    // Opened again while a close waited for its exchange: the operator wants it open.
    w->cancelPendingClose();
    w->show();
    w->raise();
    w->activateWindow();
}

// The curve windows are modeless: one instance each, shown again while loaded.
enum CurveSlot : std::size_t { WaveSlot, VoltageRegulationSlot, FrequencyRegulationSlot, CurveSlotCount };

std::array<QPointer<CurveWindow>, CurveSlotCount>& curveWindows() {
    static std::array<QPointer<CurveWindow>, CurveSlotCount> open;
    return open;
}

template <class Window> void showCurveWindow(frm_main& frm, CurveSlot slot) {
    QPointer<CurveWindow>& w = curveWindows()[slot];
    if (!w) {
        auto host = std::make_shared<MainReaderHost>(frm);
        auto* window = new Window(*host, frm.popup(), {}, &frm);
        window->setAttribute(Qt::WA_DeleteOnClose);
        // The host lives as long as the window.
        QObject::connect(window, &QObject::destroyed, window, [host] {});
        w = window;
        window->Form_Load();
    }
    w->cancelPendingClose();
    w->show();
    w->raise();
    w->activateWindow();
}

} // namespace

FrmMainHooks stationHooks() {
    FrmMainHooks hooks;
    hooks.login = [](frm_main& frm) { showLogin(frm); };
    hooks.userWindow = [](frm_main& frm) { showUserWindow(frm); };
    hooks.compress = [](frm_main& frm) { upkeepOf(frm).compact(); };
    hooks.repair = [](frm_main& frm) { upkeepOf(frm).repair(); };
    installTestConsole(hooks);
    installReportWindow(hooks);
    installTemplateWindows(hooks);
    installCustomReport(hooks);
    hooks.printCurve = [](frm_main& frm, const QString& entry) { printCurve(frm, entry); };
    hooks.windows[FrmWindow::frm_qt] = [](frm_main& frm, bool) { showParameterWindow(frm); };
    hooks.unloadParameterWindow = [] {
        if (QPointer<frm_qt>& w = parameterWindow()) w->close();
    };
    hooks.windows[FrmWindow::frm_chart1] = [](frm_main& frm, bool) {
        showCurveWindow<frm_chart1>(frm, WaveSlot);
    };
    hooks.windows[FrmWindow::frm_chart2] = [](frm_main& frm, bool) {
        showCurveWindow<frm_chart2>(frm, VoltageRegulationSlot);
    };
    hooks.windows[FrmWindow::frm_chart3] = [](frm_main& frm, bool) {
        showCurveWindow<frm_chart3>(frm, FrequencyRegulationSlot);
    };
    hooks.curveWindow = [](const QString& tag) -> CurveWindowButtons* {
        // The pop-up names the window that handed it its buttons, in slot order.
        static const QString tags[CurveSlotCount] = {QStringLiteral("chart1"), QStringLiteral("chart2"),
                                                     QStringLiteral("chart3")};
        for (std::size_t i = 0; i < CurveSlotCount; ++i)
            if (tag == tags[i]) return curveWindows()[i].data();
        return nullptr;
    };
    hooks.windows[FrmWindow::frm_5172a] = [](frm_main& frm, bool) {
        frm_5172a window(frm.state().link, {}, &frm);
        window.exec();
    };
    return hooks;
}

namespace {

// What the system says when a file cannot be created in the folder.
QString lockProblem(const QString& folder) {
    const QByteArray probe = QFile::encodeName(SingleCopyLock::lockPath(folder) + QStringLiteral(".probe"));
    const int fd = ::open(probe.constData(), O_WRONLY | O_CREAT | O_EXCL, 0600);
    if (fd >= 0) {
        ::close(fd);
        ::unlink(probe.constData());
        return QStringLiteral("the lock file cannot be made");
    }
    return platform::systemReason(errno);
}

// An earlier version journaled its saves in tables of its own: their entries join the file
// journal, so the start finishes them as any (one naming a file of another folder is dropped).
void adoptEarlierJournals(platform::Database& db, const QString& folder) {
    const auto exists = [&db](const QString& table) {
        return !db.openRecordset(
                      QStringLiteral("select name from sqlite_master where type = 'table' and name = ?"),
                      {table})
                    .eof();
    };
    const auto adopt = [&db, &folder](const QString& path, bool had) {
        db.execute(
            QStringLiteral("insert or ignore into file_journal (path, had, committed) values (?, ?, 0)"),
            {platform::pathKeptInFolder(folder, path), int(had)});
    };
    platform::Transaction tx(db);
    if (exists(QStringLiteral("save_journal"))) {
        platform::Recordset rs =
            db.openRecordset(QStringLiteral("select bianhao, had_static, had_data from save_journal"));
        for (; !rs.eof(); rs.moveNext()) {
            const QString number = rs.value(0).toString();
            adopt(recordFilePath(folder, RecordFile::Static, number), rs.value(1).toInt() != 0);
            adopt(recordFilePath(folder, RecordFile::Data, number), rs.value(2).toInt() != 0);
        }
        rs.close();
        db.execute(QStringLiteral("drop table save_journal"));
    }
    if (exists(QStringLiteral("template_journal"))) {
        platform::Recordset rs = db.openRecordset(QStringLiteral("select vts, had from template_journal"));
        for (; !rs.eof(); rs.moveNext())
            adopt(rs.value(0).toString(), rs.value(1).toInt() != 0);
        rs.close();
        db.execute(QStringLiteral("drop table template_journal"));
    }
    tx.commit();
}

} // namespace

void clearUnfinishedWrites(StationState& state, const QString& folder) {
    // Only what this program writes, where it writes it: an operator's file stays, and so does
    // everything outside the program folder. A template save's files are the journal's.
    const QStringList books{QStringLiteral("*.vts"), QStringLiteral("*.vts.saving")};
    platform::removeUnfinishedWrites(folder,
                                     books + QStringList{QString::fromLatin1(platform::kStationDatabaseName),
                                                         QString::fromLatin1(MasterAccount::settingsFile)});
    for (const QString& sub :
         {QFileInfo(recordFilePath(folder, RecordFile::Static, QString())).absolutePath(),
          QDir(folder).filePath(QString::fromUtf16(kTemplateFolder))})
        platform::removeUnfinishedWrites(sub, books);
    if (state.main_db.isOpen()) {
        platform::runShowingError([&] {
            adoptEarlierJournals(state.main_db, folder);
            platform::finishInterruptedCommits(state.main_db, folder);
        });
    }
}

int runStation(QApplication& app) {
    const QString folder = platform::programDir();
    SingleCopyLock lock(folder);
    if (!lock.acquired()) {
        if (lock.heldByAnotherCopy()) return 0;
        // The station keeps its database, settings and records in its folder: without
        // write access it could not store a thing, so it says why and stops.
        platform::dialogs().message(
            QStringLiteral("The program folder %1 cannot be written (%2). The station keeps its database "
                           "and records there; it needs write access to that folder.")
                .arg(QDir::toNativeSeparators(folder), lockProblem(folder)),
            platform::MsgButtons::OK, platform::MsgIcon::Critical);
        return 1;
    }

    platform::writeDefaultPortsIni(); // first start: shows where a USB adapter goes
    StationState state;
    state.program_dir = folder;
    frm_main window(state, stationHooks());
    RecordController::attach(window);
    window.Form_Load();
    clearUnfinishedWrites(state, folder);
    window.showMaximized();
    showLogin(window);
    return app.exec();
}

} // namespace station
