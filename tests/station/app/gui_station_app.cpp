// Start-up: the login's outcome on the main window's menus and tool buttons, the
// login window shown over the main window, and one running copy per program folder.
#include "station/app/station_app.h"
#include "station/records/db_upkeep.h"
#include "station/records/frm_operator.h"
#include "station/records/frmlogin.h"
#include "station/records/password_hash.h"
#include "station/records/record_controller.h"
#include "station/windows/frm_5172a.h"
#include "station/windows/frm_qt.h"
#include "support/private_mount.h"
#include "support/station_fixture.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

#include <cstdio>

using namespace station;

namespace {

constexpr const char* kMaster = "mervash";

// The started station: the main window with the subsystems' hooks and the record
// controller, loaded over a fresh database.
struct Station : testing_support::MainWindowFixture {
    Station() : MainWindowFixture(testing_support::WithDatabase, stationHooks()) {
        RecordController::attach(*frm);
        frm->Form_Load();
    }
};

LoginResult result(LoginOutcome outcome, const QString& user = {}) {
    LoginResult r;
    r.outcome = outcome;
    r.accepted = outcome == LoginOutcome::Master || outcome == LoginOutcome::Administrator ||
                 outcome == LoginOutcome::Operator;
    r.user = user;
    r.master = outcome == LoginOutcome::Master;
    r.graphOptionsOn = r.master;
    r.user_rights = outcome == LoginOutcome::Master || outcome == LoginOutcome::Administrator ? 1 : 0;
    return r;
}

// The rights-governed members in a fixed order, as "1" (on) or "0".
QString rights(frm_main& f) {
    QString s;
    for (const char* m :
         {"mnumdb", "mnuzl", "mnuprn", "mnudata", "mnubg", "CurtButton2[0]", "CurtButton2[3]", "mnubb"})
        s += f.memberState(QString::fromLatin1(m), false) ? '1' : '0';
    s += '/';
    s += f.memberState(QStringLiteral("mnubb"), true) ? '1' : '0';
    s += f.memberState(QStringLiteral("mnuzdy"), true) ? '1' : '0';
    return s;
}

// Answers the next login window with a name and password, or closes it another way.
void answerLogin(const QString& how, const QString& name = {}, const QString& password = {}) {
    QTimer::singleShot(0, [=] {
        auto* login = qobject_cast<frmlogin*>(QApplication::activeModalWidget());
        QVERIFY(login);
        if (how == QLatin1String("ok")) {
            login->findChild<QComboBox*>(QStringLiteral("txt1"))->setEditText(name);
            login->findChild<QLineEdit*>(QStringLiteral("txt2"))->setText(password);
            login->lblOK_Click();
        } else if (how == QLatin1String("cancel")) {
            login->lblCancel_Click();
        } else {
            login->close();
        }
    });
}

QProcessEnvironment programEnvironment(const QString& folder) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("STATION_DIR"), folder);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    return env;
}

bool waitForFile(const QString& path, int ms) {
    QElapsedTimer t;
    t.start();
    while (t.elapsed() < ms) {
        if (QFile::exists(path)) return true;
        QTest::qWait(20);
    }
    return false;
}

} // namespace

class StationAppTest : public QObject {
    Q_OBJECT
    platform::ScriptedDialogService dialogs;
    std::unique_ptr<platform::ScopedDialogs> scoped;

  private slots:
    void initTestCase() { scoped = std::make_unique<platform::ScopedDialogs>(dialogs); }
    void init() { dialogs.clear(); }
    void loginOutcomesSetTheMenus_data();
    void loginOutcomesSetTheMenus();
    void masterThenOperatorKeepsTheMenusVisible();
    void cancelAfterLoginLocksButKeepsTheUser();
    void loginWindowOverTheMainWindow_data();
    void loginWindowOverTheMainWindow();
    void databaseMenuKeepsEveryRecord();
    void databaseMenuLocksEditOfTheShownRecord_data();
    void databaseMenuLocksEditOfTheShownRecord();
    void userWindowOpensOnce();
    void parameterAndLoadUnitWindowsReached();
    void operatorReachesOwnRow();
    void userWindowKeepsTheLoginAfterTheMenuReturns();
    void readOnlyFolderStopsWithAMessage();
    void singleCopyLock();
    void secondCopyEndsSilently();
    void everyHookIsFilled();
};

void StationAppTest::loginOutcomesSetTheMenus_data() {
    QTest::addColumn<int>("outcome");
    QTest::addColumn<QString>("user");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("graphOptions");
    QTest::addColumn<bool>("admin");
    // Operators keep the Database menu for their own row in the user window.
    QTest::newRow("master") << int(LoginOutcome::Master) << kMaster << "11111111/11" << true << true;
    QTest::newRow("administrator") << int(LoginOutcome::Administrator) << "ann"
                                   << "11111111/00" << false << true;
    QTest::newRow("operator") << int(LoginOutcome::Operator) << "olaf"
                              << "11111110/00" << false << false;
    QTest::newRow("cancel") << int(LoginOutcome::Cancelled) << ""
                            << "00000000/00" << false << false;
    QTest::newRow("closed") << int(LoginOutcome::Closed) << ""
                            << "00000000/00" << false << false;
}

void StationAppTest::loginOutcomesSetTheMenus() {
    QFETCH(int, outcome);
    QFETCH(QString, user);
    QFETCH(QString, expected);
    QFETCH(bool, graphOptions);
    QFETCH(bool, admin);
    Station s;
    frm_main& f = *s.frm;
    QCOMPARE(rights(f), QStringLiteral("00000000/00")); // locked until somebody logs in
    applyLogin(f, result(LoginOutcome(outcome), user));
    QCOMPARE(rights(f), expected);
    QCOMPARE(s.state.cur_user, user);
    QCOMPARE(f.Text2[16]->text(), user);
    QCOMPARE(f.Pego1->get(19).toBool(), graphOptions);
    QCOMPARE(f.Pego1->get(16).toBool(), graphOptions);
    QCOMPARE(s.state.user_rights, quint8(admin ? 1 : 0));
    if (expected.startsWith('1')) {
        QCOMPARE(f.mnuzip->isEnabled(), admin);
        QCOMPARE(f.mnurec->isEnabled(), admin);
    }
    // Members outside the table keep their state.
    QVERIFY(f.mnulogin->isEnabled() && f.mnukz->isEnabled() && f.mnuhlp->menuAction()->isEnabled());
    QVERIFY(!f.CurtButton2[1]->isEnabled());
}

void StationAppTest::masterThenOperatorKeepsTheMenusVisible() {
    Station s;
    frm_main& f = *s.frm;
    applyLogin(f, result(LoginOutcome::Master, kMaster));
    applyLogin(f, result(LoginOutcome::Operator, QStringLiteral("olaf")));
    QCOMPARE(rights(f), QStringLiteral("11111110/11"));
    QVERIFY(!f.mnuzip->isEnabled() && !f.mnurec->isEnabled());
    QCOMPARE(s.state.cur_user, QStringLiteral("olaf"));
    QVERIFY(!s.state.cur_user_is_master);
}

void StationAppTest::cancelAfterLoginLocksButKeepsTheUser() {
    Station s;
    frm_main& f = *s.frm;
    applyLogin(f, result(LoginOutcome::Administrator, QStringLiteral("ann")));
    applyLogin(f, result(LoginOutcome::Cancelled));
    // "Print curve" is not in the cancel column: it stays as the login left it.
    QCOMPARE(rights(f), QStringLiteral("00100000/00"));
    QCOMPARE(s.state.cur_user, QStringLiteral("ann"));
    QCOMPARE(f.Text2[16]->text(), QStringLiteral("ann"));
    QCOMPARE(s.state.user_rights, quint8(0));
}

void StationAppTest::loginWindowOverTheMainWindow_data() {
    QTest::addColumn<QString>("how");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");
    QTest::newRow("master account") << "ok" << kMaster << "11111111/11";
    QTest::newRow("cancel") << "cancel"
                            << ""
                            << "00000000/00";
    QTest::newRow("closed") << "close"
                            << ""
                            << "00000000/00";
}

void StationAppTest::loginWindowOverTheMainWindow() {
    QFETCH(QString, how);
    QFETCH(QString, name);
    QFETCH(QString, expected);
    Station s;
    frm_main& f = *s.frm;
    QVERIFY(f.loadCompleted());
    f.show();
    answerLogin(how, name, name);
    f.mnulogin->trigger(); // the menu shows the same window as the start-up
    QCOMPARE(rights(f), expected);
    QCOMPARE(s.state.cur_user, name);
    QCOMPARE(f.Text2[16]->text(), name);
    QCOMPARE(f.Pego1->get(19).toBool(), !name.isEmpty());
    QVERIFY(dialogs.messages().isEmpty());
}

// Repair and compress from the Database menu: the unload step writes sys, the file work runs
// on the closed database, the load step brings every setting back and no record is lost.
void StationAppTest::databaseMenuKeepsEveryRecord() {
    Station st;
    dialogs.clear();
    for (int i = 0; i < 25; ++i)
        st.state.main_db.execute(QStringLiteral("insert into fdj (bianhao, xinghao) values (?, ?)"),
                                 {QStringLiteral("G-%1").arg(i), QStringLiteral("type'%1").arg(i)});
    st.frm->Combo1->setEditText(QStringLiteral("4"));
    st.frm->Combo3->setEditText(QStringLiteral("57600"));

    st.frm->mnurec->trigger();
    st.frm->mnuzip->trigger();

    QCOMPARE(dialogs.messages(),
             QStringList({QString::fromLatin1(kRepairSucceeded), QString::fromLatin1(kCompactSucceeded)}));
    QVERIFY(st.frm->loadCompleted());
    QCOMPARE(st.frm->Combo1->currentText(), QStringLiteral("4"));
    QCOMPARE(st.frm->Combo3->currentText(), QStringLiteral("57600"));
    platform::Recordset rs = st.state.main_db.openRecordset(QStringLiteral("select count(*) as n from fdj"));
    QCOMPARE(rs.value(QStringLiteral("n")).toInt(), 25);
    QVERIFY(!QFile::exists(QDir(st.folder.path()).filePath(QStringLiteral("tmp.mdb"))));
}

void StationAppTest::databaseMenuLocksEditOfTheShownRecord_data() {
    QTest::addColumn<bool>("repair");
    QTest::newRow("repair") << true;
    QTest::newRow("compress") << false;
}

// The load step after repair or compaction puts the blank static table under the record on
// screen, so Edit and Save must not be offered on that view.
void StationAppTest::databaseMenuLocksEditOfTheShownRecord() {
    QFETCH(bool, repair);
    Station st;
    dialogs.clear();
    st.frm->iedit->setEnabled(true);
    st.frm->CurtButton2[2]->setEnabled(true);
    (repair ? st.frm->mnurec : st.frm->mnuzip)->trigger();
    QCOMPARE(dialogs.messages().size(), 1);
    QVERIFY(st.frm->loadCompleted());
    QVERIFY(!st.frm->iedit->isEnabled() && !st.frm->CurtButton2[2]->isEnabled());
}

void StationAppTest::userWindowOpensOnce() {
    Station st;
    applyLogin(*st.frm, result(LoginOutcome::Master, QString::fromLatin1(kMaster)));
    st.frm->mnuopt->trigger();
    st.frm->mnuopt->trigger();
    QCOMPARE(st.frm->findChildren<frm_operator*>().size(), 1);
    QVERIFY(st.frm->findChild<frm_operator*>()->isVisible());
}

// "Other parameter..." shows the one parameter window modeless, which the unload
// step closes; "  5172A control  " shows the load-unit window modal.
void StationAppTest::parameterAndLoadUnitWindowsReached() {
    Station st;
    st.frm->en_btn(); // the test buttons and "Other parameter..." come with a record
    st.frm->CurtButton2[OtherParameterTool]->click();
    st.frm->CurtButton2[OtherParameterTool]->click();
    QCOMPARE(st.frm->findChildren<frm_qt*>().size(), 1);
    QPointer<frm_qt> qt = st.frm->findChild<frm_qt*>();
    QVERIFY(qt->isVisible() && !qt->isModal());
    QCOMPARE(qt->windowTitle(), QStringLiteral("test[") + st.state.report_title + QLatin1Char(']'));
    int cancel = 0;
    st.frm->Form_QueryUnload(cancel, 0);
    QTRY_VERIFY(qt.isNull());

    bool wasModal = false;
    QTimer::singleShot(0, [&] {
        auto* unit = qobject_cast<frm_5172a*>(QApplication::activeModalWidget());
        if (unit) {
            wasModal = unit->isModal() && unit->windowTitle() == QLatin1String("5172A control");
            unit->Command2->click();
        }
    });
    st.frm->mnukz->trigger();
    QVERIFY(wasModal);
}

// An operator opens the user window from the Database menu in its operator view.
void StationAppTest::operatorReachesOwnRow() {
    Station st;
    applyLogin(*st.frm, result(LoginOutcome::Operator, QStringLiteral("olaf")));
    QVERIFY(st.frm->mnumdb->menuAction()->isEnabled() && st.frm->mnuopt->isEnabled());
    st.frm->mnuopt->trigger();
    auto* window = st.frm->findChild<frm_operator*>();
    QVERIFY(window);
    QVERIFY(!window->adminView());
}

// The user window outlives the menu handler that opened it: after ADD and SAVE it still
// knows the logged-in administrator, so EDIT and DEL find that user's row.
void StationAppTest::userWindowKeepsTheLoginAfterTheMenuReturns() {
    Station st;
    platform::ScopedDialogs scoped(dialogs);
    dialogs.clear();
    setMinimalHashCost(true);
    st.state.main_db.execute(QStringLiteral("insert into user (name, pass, level) values (?, ?, 1)"),
                             {QStringLiteral("ann"), hashPassword(QStringLiteral("Ann1"))});
    applyLogin(*st.frm, result(LoginOutcome::Administrator, QStringLiteral("ann")));
    st.frm->mnuopt->trigger();
    auto* window = st.frm->findChild<frm_operator*>();
    QVERIFY(window);
    const auto button = [window](const char* name) {
        return window->findChild<QPushButton*>(QString::fromLatin1(name));
    };
    // Let the stack of the menu handler be reused before the window reads the login again.
    QTest::qWait(0);
    QTest::mouseClick(button("cmdAdd"), Qt::LeftButton);
    window->findChild<QComboBox*>(QStringLiteral("txt1"))->setEditText(QStringLiteral("bob"));
    window->findChild<QLineEdit*>(QStringLiteral("txtpw"))->setText(QStringLiteral("Bob1"));
    QTest::mouseClick(button("cmdAdd"), Qt::LeftButton);
    QCOMPARE(window->findChild<QComboBox*>(QStringLiteral("txt1"))->currentText(), QStringLiteral("ann"));
    QTest::mouseClick(button("cmdUpdate"), Qt::LeftButton);
    QCOMPARE(dialogs.messages(), QStringList());
    QCOMPARE(button("cmdUpdate")->text(), QStringLiteral("UPDATE"));
}

// A program folder that cannot be written: the station says so and ends with a failure
// code instead of vanishing as if another copy ran.
void StationAppTest::readOnlyFolderStopsWithAMessage() {
    QTemporaryDir dir;
    platform::createStationDatabase(platform::stationDatabasePath(dir.path()));
    const std::optional<testing_support::ChildRun> run = testing_support::runWithMountedFolder(
        testing_support::FolderMount::ReadOnly, dir.path(), {QStringLiteral("--start-in-folder")},
        programEnvironment(dir.path()));
    if (!run) QSKIP("no private mount namespace here");
    QVERIFY(run->exitCode != 0);
    QVERIFY2(run->output.contains("cannot be written (Read-only file system)"), run->output.constData());
}

// The started station fills every hook of the main window, so no menu, button or panel
// of it reaches an empty one (a programming error).
void StationAppTest::everyHookIsFilled() {
    Station s;
    const FrmMainHooks& h = s.frm->hooks();
    const std::pair<const char*, bool> filled[] = {
        {"phaseClick", bool(h.phaseClick)},
        {"login", bool(h.login)},
        {"recordNew", bool(h.recordNew)},
        {"recordSave", bool(h.recordSave)},
        {"recordEdit", bool(h.recordEdit)},
        {"recordSearch", bool(h.recordSearch)},
        {"recordDelete", bool(h.recordDelete)},
        {"recordCancel", bool(h.recordCancel)},
        {"recordPanelButton", bool(h.recordPanelButton)},
        {"userWindow", bool(h.userWindow)},
        {"compress", bool(h.compress)},
        {"repair", bool(h.repair)},
        {"testButton", bool(h.testButton)},
        {"printCurve", bool(h.printCurve)},
        {"cycleClick", bool(h.cycleClick)},
        {"curveBoxClick", bool(h.curveBoxClick)},
        {"stopClick", bool(h.stopClick)},
        {"containerResize", bool(h.containerResize)},
        {"unloadParameterWindow", bool(h.unloadParameterWindow)},
        {"curveWindow", bool(h.curveWindow)},
    };
    QStringList empty;
    for (const auto& [name, set] : filled)
        if (!set) empty << QString::fromLatin1(name);
    for (int i = 0; i < kFrmWindowCount; ++i) {
        const auto it = h.windows.find(FrmWindow(i));
        if (it == h.windows.end() || !it->second) empty << windowName(FrmWindow(i));
    }
    QVERIFY2(empty.isEmpty(), qPrintable(empty.join(", ")));
}

void StationAppTest::singleCopyLock() {
    QTemporaryDir dir;
    {
        SingleCopyLock first(dir.path());
        QVERIFY(first.acquired());
        SingleCopyLock second(dir.path());
        QVERIFY(!second.acquired());
    }
    SingleCopyLock again(dir.path());
    QVERIFY(again.acquired());
}

void StationAppTest::secondCopyEndsSilently() {
    const testing_support::ProgramFolder dir(testing_support::WithDatabase);
    const QString program = QStringLiteral(STATION_STAGE_DIR "/5172f1");
    const QString lock = SingleCopyLock::lockPath(dir.path());

    QProcess first;
    first.setProcessEnvironment(programEnvironment(dir.path()));
    first.start(program);
    QVERIFY(first.waitForStarted());
    QVERIFY(waitForFile(lock, 10000));

    QProcess second;
    second.setProcessEnvironment(programEnvironment(dir.path()));
    second.start(program);
    QVERIFY(second.waitForFinished(10000));
    QCOMPARE(second.exitStatus(), QProcess::NormalExit);
    QCOMPARE(second.exitCode(), 0);
    QVERIFY(second.readAllStandardOutput().isEmpty());
    QCOMPARE(first.state(), QProcess::Running);

    // A copy that crashed leaves its lock behind; the next start takes it over.
    first.kill();
    QVERIFY(first.waitForFinished(5000));
    QVERIFY(QFile::exists(lock));
    QProcess third;
    third.setProcessEnvironment(programEnvironment(dir.path()));
    third.start(program);
    QVERIFY(third.waitForStarted());
    QVERIFY(!third.waitForFinished(1500));
    QProcess fourth;
    fourth.setProcessEnvironment(programEnvironment(dir.path()));
    fourth.start(program);
    QVERIFY(fourth.waitForFinished(10000));
    QCOMPARE(fourth.exitCode(), 0);
    third.kill();
    QVERIFY(third.waitForFinished(5000));
}

// The other side of readOnlyFolderStopsWithAMessage: starts the station in its folder,
// answering its messages, and tells what they said.
int startInFolder() {
    std::fputs("started\n", stdout);
    platform::ScriptedDialogService dialogs;
    platform::ScopedDialogs scoped(dialogs);
    const int code = runStation(*qApp);
    for (const QString& m : dialogs.messages())
        std::fputs(qPrintable(m + QLatin1Char('\n')), stdout);
    return code;
}

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc == 2 && qstrcmp(argv[1], "--start-in-folder") == 0) return startInFolder();
    StationAppTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}
#include "gui_station_app.moc"
