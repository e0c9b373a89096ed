/*
 * Drives the frm_operator user window through its widgets against a freshly created station
 * database. The database holds three users: boss at level 1, ann at level 0 and o'neil with a null
 * level. open() sets login_ and builds the window, child() finds widgets by object name, and
 * rows() and storedPass() read the user table directly to check what was stored. Dialog messages
 * go to a scripted service and are compared as text. login() runs frmlogin to show that stored
 * hashes are the ones a real login checks. init() rebuilds the database before every test, and
 * cleanup() destroys the window.
 */
#include "station/records/frm_operator.h"
#include "station/records/frmlogin.h"
#include "station/records/password_hash.h"
#include "support/accessibility_walk.h"

#include "platform/db/database.h"
#include "platform/db/station_database.h"
#include "support/station_fixture.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <memory>

using namespace station;

namespace {

// These are the exact texts expected from the scripted dialog service for each refusal.
const QString noName = QStringLiteral("Please type a user name.");
const QString nameTaken = QStringLiteral("This user name already exists.");
const QString noPassword = QStringLiteral("Please type a password.");
const QString noCurrentRecord = QStringLiteral("No current record.");

// Holds the three button captions and whether ADD and EDIT are enabled; DEL has no enabled flag
// here.
struct ButtonState {
    QString add, update, del;
    bool addEnabled, updateEnabled;
    friend bool operator==(const ButtonState&, const ButtonState&) = default;
};

} // namespace

Q_DECLARE_METATYPE(ButtonState)

namespace QTest {
// Prints a state as captions with (off) after a disabled one, e.g. SAVE EDIT(off) CANCEL. qstrdup
// hands QTest a heap copy, which QTest frees itself.
template <> char* toString(const ButtonState& s) {
    return qstrdup(
        QStringLiteral("%1%2 %3%4 %5")
            .arg(s.add, s.addEnabled ? "" : "(off)", s.update, s.updateEnabled ? "" : "(off)", s.del)
            .toUtf8()
            .constData());
}
} // namespace QTest

class TestFrmOperator : public QObject {
    Q_OBJECT

    testing_support::ProgramFolder dir_{testing_support::EmptyFolder};
    // Records dialogs instead of showing them. dialogs_ is its service, read through messages()
    // and emptied in init().
    testing_support::ScriptedDialogs scripted_;
    platform::ScriptedDialogService& dialogs_ = scripted_.service;
    platform::Database db_;
    // Kept as a member because open() builds the window from it; operatorOk reads it afterwards to
    // see that it is unchanged.
    LoginState login_;
    // Owned here and reset in cleanup(), or earlier when a test goes on to log in through
    // frmlogin.
    std::unique_ptr<frm_operator> window_;

    // Replaces any earlier window; master marks the login as the master account.
    frm_operator* open(const QString& user, quint8 rights, bool master = false) {
        login_ = LoginState{user, rights, master};
        window_ = std::make_unique<frm_operator>(&db_, login_);
        window_->show();
        return window_.get();
    }
    // qFatal stops the whole run when an object name is missing, instead of letting a null pointer
    // fail later.
    template <typename T> T* child(const char* name) {
        T* w = window_->findChild<T*>(QString::fromLatin1(name));
        if (!w) qFatal("no child %s", name);
        return w;
    }
    QComboBox* txt1() { return child<QComboBox>("txt1"); }
    QLineEdit* txtpw() { return child<QLineEdit>("txtpw"); }
    QCheckBox* chkpow() { return child<QCheckBox>("chkpow"); }
    void click(const char* button) { QTest::mouseClick(child<QPushButton>(button), Qt::LeftButton); }
    // setCurrentIndex alone does not emit activated, which Qt sends only for user choices, so the
    // signal is emitted by hand to make the window react as it does to a user's pick.
    void pick(const QString& name) {
        const int i = txt1()->findText(name);
        QVERIFY(i >= 0);
        txt1()->setCurrentIndex(i);
        emit txt1()->activated(i);
    }
    QStringList listed() {
        QStringList names;
        for (int i = 0; i < txt1()->count(); ++i)
            names << txt1()->itemText(i);
        return names;
    }
    ButtonState buttons() {
        auto* a = child<QPushButton>("cmdAdd");
        auto* u = child<QPushButton>("cmdUpdate");
        auto* d = child<QPushButton>("cmdDelete");
        return {a->text(), u->text(), d->text(), a->isEnabled(), u->isEnabled()};
    }
    // name|pass|level of every row, in table order.
    QStringList rows() {
        QStringList out;
        platform::Recordset rs =
            db_.openRecordset(QStringLiteral("select name, pass, level from user order by rowid"));
        // Rows come in rowid order, and a null level prints as null, as o'neil's does.
        for (; !rs.eof(); rs.moveNext())
            out << rs.value(0).toString() + QLatin1Char('|') + rs.value(1).toString() + QLatin1Char('|') +
                       (rs.value(2).isNull() ? QStringLiteral("null") : rs.value(2).toString());
        return out;
    }
    QString storedPass(const QString& name) {
        platform::Recordset rs =
            db_.openRecordset(QStringLiteral("select pass from user where name = ?"), {name});
        return rs.eof() ? QString() : rs.value(0).toString();
    }
    // Logs in through the login window as a user would.
    LoginResult login(const QString& name, const QString& password) {
        LoginState state;
        // Uses a fresh LoginState on each call, so the test's own login_ is not touched.
        frmlogin w(UserTable(&db_), state, MasterAccount(QString()));
        w.show();
        w.findChild<QComboBox*>(QStringLiteral("txt1"))->setEditText(name);
        w.findChild<QLineEdit*>(QStringLiteral("txt2"))->setText(password);
        QTest::mouseClick(w.findChild<QPushButton*>(QStringLiteral("lblOK")), Qt::LeftButton);
        return w.loginResult();
    }

  private slots:
    // Runs once for the whole run, before init() hashes the seeded passwords.
    void initTestCase() { setMinimalHashCost(true); }
    // Closes and deletes the previous database before creating a new one, so every test starts
    // from the same three rows and an empty message list.
    void init() {
        db_.close();
        QFile::remove(dir_.filePath(QStringLiteral("fdj97.mdb")));
        platform::createStationDatabase(dir_.filePath(QStringLiteral("fdj97.mdb")));
        db_ = platform::openStationDatabase(dir_.path());
        const QList<QVariantList> users = {
            {QStringLiteral("boss"), hashPassword(QStringLiteral("Boss1")), 1},
            {QStringLiteral("ann"), hashPassword(QStringLiteral("Ann1")), 0},
            {QStringLiteral("o'neil"), hashPassword(QStringLiteral("On1")), QVariant()},
        };
        for (const QVariantList& row : users)
            db_.execute(QStringLiteral("insert into user (name, pass, level) values (?, ?, ?)"), row);
        dialogs_.clear();
    }
    void cleanup() { window_.reset(); }

    // Only an administrator sees every name in the list. An operator's list is empty, and his own
    // name shows only as the edit text.
    void views_data() {
        QTest::addColumn<quint8>("rights");
        QTest::addColumn<QString>("user");
        QTest::addColumn<QStringList>("list");
        QTest::addColumn<bool>("admin");
        QTest::newRow("administrator") << quint8(1) << "boss" << QStringList{"boss", "ann", "o'neil"} << true;
        QTest::newRow("operator") << quint8(0) << "ann" << QStringList{} << false;
        QTest::newRow("operator with a quote") << quint8(0) << "o'neil" << QStringList{} << false;
    }
    void views() {
        QFETCH(quint8, rights);
        QFETCH(QString, user);
        QFETCH(QStringList, list);
        QFETCH(bool, admin);
        frm_operator* w = open(user, rights);
        QCOMPARE(w->windowTitle(), QStringLiteral("OPERATOR"));
        QCOMPARE(w->adminView(), admin);
        QCOMPARE(listed(), list);
        QCOMPARE(txt1()->currentText(), user);
        QCOMPARE(txtpw()->text(), QString());
        QCOMPARE(txtpw()->echoMode(), QLineEdit::Password);
        QCOMPARE(chkpow()->isChecked(), user == QLatin1String("boss"));
        // The administrator's buttons, checkbox and label are shown and enabled only for rights 1;
        // an operator gets just the OK button Command1.
        for (const char* name :
             {"cmdAdd", "cmdUpdate", "cmdDelete", "cmdClose", "chkpow", "lblFieldLabel_2"}) {
            QWidget* c = child<QWidget>(name);
            QVERIFY2(c->isVisible() == admin && c->isEnabled() == admin, name);
        }
        auto* ok = child<QPushButton>("Command1");
        QCOMPARE(ok->isVisible(), !admin);
        QCOMPARE(ok->text(), QStringLiteral("OK"));
        // Every control a user reads or operates carries a name for assistive technology.
        for (QWidget* c : w->findChildren<QWidget*>()) {
            // The combo's own line edit is skipped because its parent is txt1, and the combo
            // itself carries the name.
            if (c->isVisible() &&
                (qobject_cast<QLabel*>(c) || qobject_cast<QPushButton*>(c) || qobject_cast<QComboBox*>(c) ||
                 qobject_cast<QCheckBox*>(c) || (qobject_cast<QLineEdit*>(c) && c->parent() != txt1())))
                QVERIFY2(!c->accessibleName().isEmpty(), qPrintable(c->objectName()));
        }
        QCOMPARE(txt1()->accessibleName(), QStringLiteral("Name:"));
        QCOMPARE(txtpw()->accessibleName(), QStringLiteral("PWD:"));
        QCOMPARE(chkpow()->accessibleName(), QStringLiteral("系统管理"));
        // An administrator's window is taller than 200. An operator's ends above cmdAdd's top
        // edge, so the window stops before the administrator's controls.
        QVERIFY(admin ? w->height() > 200
                      : w->height() < child<QWidget>("cmdAdd")->mapTo(w, QPoint(0, 0)).y());
    }

    // ADD/SAVE, EDIT/UPDATE and DEL/CANCEL as one state machine; CANCEL goes back to idle
    // showing the logged-in user's row and stores nothing.
    void buttonStates_data() {
        QTest::addColumn<QString>("first");
        QTest::addColumn<ButtonState>("during");
        QTest::newRow("adding") << "cmdAdd" << ButtonState{"SAVE", "EDIT", "CANCEL", true, false};
        QTest::newRow("editing") << "cmdUpdate" << ButtonState{"ADD", "UPDATE", "CANCEL", false, true};
    }
    // idle is the state outside adding or editing. CANCEL returns to it with boss's row shown
    // again, the typed password dropped, chkpow back to boss's level and the table unchanged.
    void buttonStates() {
        QFETCH(QString, first);
        QFETCH(ButtonState, during);
        const ButtonState idle{"ADD", "EDIT", "DEL", true, true};
        open(QStringLiteral("boss"), 1);
        const QStringList before = rows();
        QCOMPARE(buttons(), idle);
        click(first.toLatin1().constData());
        QCOMPARE(buttons(), during);
        QCOMPARE(child<QPushButton>("cmdDelete")->accessibleName(), QStringLiteral("CANCEL"));
        if (first == QLatin1String("cmdAdd")) {
            QCOMPARE(txt1()->currentText(), QString());
            QVERIFY(chkpow()->isChecked()); // kept from the row shown before
        }
        txt1()->setEditText(QStringLiteral("typed"));
        txtpw()->setText(QStringLiteral("typed1"));
        chkpow()->setChecked(false);
        click("cmdDelete");
        QCOMPARE(buttons(), idle);
        QCOMPARE(txt1()->currentText(), QStringLiteral("boss"));
        QCOMPARE(txtpw()->text(), QString());
        QVERIFY(chkpow()->isChecked());
        QCOMPARE(rows(), before);
        QVERIFY(dialogs_.messages().isEmpty());
    }

    // What an administrator does for a new operator, and the operator's own password change.
    void newOperatorLogsIn() {
        // The second cmdAdd click presses the SAVE caption, and the unchecked chkpow stores level
        // 0.
        open(QStringLiteral("boss"), 1);
        click("cmdAdd");
        txt1()->setEditText(QStringLiteral("carl"));
        txtpw()->setText(QStringLiteral("Carl9"));
        chkpow()->setChecked(false);
        click("cmdAdd");
        QVERIFY2(dialogs_.messages().isEmpty(), qPrintable(dialogs_.messages().join(';')));
        QCOMPARE(listed(), (QStringList{"boss", "ann", "o'neil", "carl"}));
        QCOMPARE(txt1()->currentText(), QStringLiteral("boss"));
        const QString stored = storedPass(QStringLiteral("carl"));
        QVERIFY(isPasswordHash(stored));
        QVERIFY(!stored.contains(QLatin1String("Carl9")));
        QCOMPARE(rows().last(), QStringLiteral("carl|") + stored + QStringLiteral("|0"));
        window_.reset();

        LoginResult r = login(QStringLiteral("carl"), QStringLiteral("Carl9"));
        QVERIFY(r.accepted);
        QCOMPARE(r.outcome, LoginOutcome::Operator);

        // In the operator view, Command1 saves the newly typed password and hides the window;
        // afterwards only the new password logs in.
        frm_operator* w = open(QStringLiteral("carl"), 0);
        txtpw()->setText(QStringLiteral("Newer7"));
        click("Command1");
        QVERIFY(!w->isVisible());
        QVERIFY(dialogs_.messages().isEmpty());
        QCOMPARE(login(QStringLiteral("carl"), QStringLiteral("Newer7")).outcome, LoginOutcome::Operator);
        QVERIFY(!login(QStringLiteral("carl"), QStringLiteral("Carl9")).accepted);
    }

    // A password is stored only when one is typed, and never comes back into the box.
    void passwordsNeverShown() {
        open(QStringLiteral("boss"), 1);
        // This is the hash init() stored for Ann1, kept to show which actions replace it.
        const QString annHash = storedPass(QStringLiteral("ann"));
        pick(QStringLiteral("ann"));
        QCOMPARE(txtpw()->text(), QString());
        QVERIFY(!chkpow()->isChecked());
        // Renaming without typing a password keeps the stored hash.
        click("cmdUpdate");
        txt1()->setEditText(QStringLiteral("anna"));
        click("cmdUpdate");
        QCOMPARE(storedPass(QStringLiteral("anna")), annHash);
        QCOMPARE(listed().at(1), QStringLiteral("ann")); // the list waits for the next refresh
        // A typed password replaces it by a new hash and leaves the box empty.
        click("cmdUpdate");
        txtpw()->setText(QStringLiteral("Anna2"));
        click("cmdUpdate");
        QCOMPARE(txtpw()->text(), QString());
        const QString newHash = storedPass(QStringLiteral("anna"));
        QVERIFY(newHash != annHash);
        QVERIFY(verifyPassword(newHash, QStringLiteral("Anna2")));
        pick(QStringLiteral("boss"));
        QCOMPARE(txtpw()->text(), QString());
        QVERIFY(dialogs_.messages().isEmpty());
    }

    // Refusals keep the pending row or edit, so it can be put right or cancelled.
    void refusals_data() {
        // The refused cases cover a name of spaces or empty, a name already in the table, and a
        // new row with no password. The edit case with a taken name also leaves the password
        // empty.
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("message");
        QTest::newRow("new: empty name") << "cmdAdd"
                                         << "  "
                                         << "pw" << noName;
        QTest::newRow("new: taken name") << "cmdAdd"
                                         << "ann"
                                         << "pw" << nameTaken;
        QTest::newRow("new: empty password") << "cmdAdd"
                                             << "dave"
                                             << "" << noPassword;
        QTest::newRow("edit: empty name") << "cmdUpdate"
                                          << ""
                                          << "pw" << noName;
        QTest::newRow("edit: taken name") << "cmdUpdate"
                                          << "o'neil"
                                          << "" << nameTaken;
    }
    void refusals() {
        QFETCH(QString, button);
        QFETCH(QString, name);
        QFETCH(QString, password);
        QFETCH(QString, message);
        // Starting as boss means an edit works on boss's row, so the corrected edit renames boss
        // to eve and the row count stays the same.
        open(QStringLiteral("boss"), 1);
        const QStringList before = rows();
        const QByteArray b = button.toLatin1();
        click(b.constData());
        const ButtonState pending = buttons();
        txt1()->setEditText(name);
        txtpw()->setText(password);
        click(b.constData());
        QCOMPARE(dialogs_.messages(), QStringList{message});
        QCOMPARE(buttons(), pending);
        QCOMPARE(rows(), before);
        // Put right, the same pending row or edit is stored.
        txt1()->setEditText(QStringLiteral("eve"));
        txtpw()->setText(QStringLiteral("Eve1"));
        click(b.constData());
        // A count still at 1 shows the corrected save raised no new message, and DEL shows the
        // buttons are idle again.
        QCOMPARE(dialogs_.messages().size(), 1);
        QCOMPARE(buttons().del, QStringLiteral("DEL"));
        QVERIFY(verifyPassword(storedPass(QStringLiteral("eve")), QStringLiteral("Eve1")));
        QCOMPARE(rows().size(), before.size() + (button == QLatin1String("cmdAdd") ? 1 : 0));
    }

    // The operator's OK writes his own name and password only; a taken name is refused.
    void operatorOk() {
        // An operator's Command1 writes his own row only. The level stays 0 although chkpow is
        // checked, and with the password box empty the stored hash still verifies Ann1.
        frm_operator* w = open(QStringLiteral("ann"), 0);
        chkpow()->setChecked(true); // out of reach, and not written even when set
        txt1()->setEditText(QStringLiteral("boss"));
        click("Command1");
        QCOMPARE(dialogs_.messages(), QStringList{nameTaken});
        QVERIFY(w->isVisible());
        txt1()->setEditText(QStringLiteral("annie"));
        click("Command1");
        QVERIFY(!w->isVisible());
        QCOMPARE(rows().at(1),
                 QStringLiteral("annie|") + storedPass(QStringLiteral("annie")) + QStringLiteral("|0"));
        QVERIFY(verifyPassword(storedPass(QStringLiteral("annie")), QStringLiteral("Ann1")));
        QCOMPARE(login_.cur_user, QStringLiteral("ann")); // until the next login
    }

    // EDIT, DEL and OK act only on a row that was found; DEL removes the picked row.
    void actsOnFoundRowOnly_data() {
        QTest::addColumn<QString>("user");
        QTest::addColumn<bool>("master");
        QTest::addColumn<quint8>("rights");
        QTest::newRow("master account") << "mervash" << true << quint8(1);
        QTest::newRow("name missing from the table") << "gone" << false << quint8(1);
        QTest::newRow("operator missing from the table") << "gone" << false << quint8(0);
    }
    // mervash is added to the table, so the master account's name exists there too; still, no row
    // is shown as found for any of the three logins.
    void actsOnFoundRowOnly() {
        QFETCH(QString, user);
        QFETCH(bool, master);
        QFETCH(quint8, rights);
        db_.execute(QStringLiteral("insert into user (name, pass, level) values ('mervash', 'x', 0)"));
        frm_operator* w = open(user, rights, master);
        const QStringList before = rows();
        QCOMPARE(txt1()->currentText(), QString());
        QCOMPARE(txtpw()->text(), QString());
        // Hidden buttons are skipped. An administrator presses cmdUpdate and cmdDelete and an
        // operator only Command1, so 2 or 1 No current record messages are expected.
        for (const char* b : {"cmdUpdate", "cmdDelete", "Command1"}) {
            if (!child<QPushButton>(b)->isVisible()) continue;
            click(b);
        }
        const int expected = rights ? 2 : 1;
        QCOMPARE(dialogs_.messages(), QStringList(expected, noCurrentRecord));
        QCOMPARE(rows(), before);
        QVERIFY(w->isVisible());
        if (!rights) return;
        // Only an administrator goes on to pick ann and delete her row, which removes her from
        // both the list and the table.
        pick(QStringLiteral("ann"));
        click("cmdDelete");
        QCOMPARE(listed(), (QStringList{"boss", "o'neil", "mervash"}));
        QVERIFY(storedPass(QStringLiteral("ann")).isEmpty());
    }

    // An engine failure is reported with its text and the pending row waits.
    void engineFailureReported() {
        // Closing db_ after the pending row is typed makes the save fail in the engine. The
        // message is only checked for being non-empty, and SAVE stays so the row can be saved
        // again.
        open(QStringLiteral("boss"), 1);
        click("cmdAdd");
        txt1()->setEditText(QStringLiteral("fred"));
        txtpw()->setText(QStringLiteral("Fred1"));
        db_.close(); // as a repair or compaction does behind the window's back
        click("cmdAdd");
        QCOMPARE(dialogs_.messages().size(), 1);
        QVERIFY(!dialogs_.messages().first().isEmpty());
        QCOMPARE(buttons().add, QStringLiteral("SAVE"));
        // Reopened only to show that fred was never written.
        db_ = platform::openStationDatabase(dir_.path());
        QVERIFY(storedPass(QStringLiteral("fred")).isEmpty());
    }

    // For an administrator and for an operator, Tab reaches every box and button and the
    // bus names and presses each of them.
    void keyboardAndScreenReaderReachEveryControl_data() {
        QTest::addColumn<quint8>("rights");
        QTest::newRow("administrator") << quint8(1);
        QTest::newRow("operator") << quint8(0);
    }
    // Both rows log in as boss, so rights alone decide which controls exist. The window is waited
    // for until exposed before keyboardFaults walks it, and each fault it returns becomes one line
    // of the failure message.
    void keyboardAndScreenReaderReachEveryControl() {
        QFETCH(quint8, rights);
        frm_operator* w = open(QStringLiteral("boss"), rights);
        QVERIFY(QTest::qWaitForWindowExposed(w));
        const QStringList faults = testing_support::keyboardFaults(w);
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
    }
};

QTEST_MAIN(TestFrmOperator)
#include "gui_frm_operator.moc"
