// A later login that takes rights away, or a CANCEL, locks the record operations on every
// path that reaches them, and closes a user window the earlier login opened.
#include "station/records/record_fixture.h"

#include "station/app/station_app.h"
#include "station/records/frm_operator.h"
#include "station/records/password_hash.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

using namespace station;
using namespace station::test;

namespace {

// Builds the result a login window would give: accepted unless Cancelled or Closed, master and
// graph options only for Master, and user_rights 1 for Master or Administrator, else 0. For
// example, login(Operator, "olaf") is accepted with master false and user_rights 0.
LoginResult login(LoginOutcome outcome, const QString& user = {}) {
    LoginResult r;
    r.outcome = outcome;
    r.accepted = outcome != LoginOutcome::Cancelled && outcome != LoginOutcome::Closed;
    r.user = user;
    r.master = outcome == LoginOutcome::Master;
    r.graphOptionsOn = r.master;
    r.user_rights = outcome == LoginOutcome::Master || outcome == LoginOutcome::Administrator ? 1 : 0;
    return r;
}

const QString kMaster = QStringLiteral("mervash");

// Any name other than "master" or "administrator" falls through to the operator login "olaf".
LoginResult earlierLogin(const QString& who) {
    if (who == QLatin1String("master")) return login(LoginOutcome::Master, kMaster);
    if (who == QLatin1String("administrator"))
        return login(LoginOutcome::Administrator, QStringLiteral("ann"));
    return login(LoginOutcome::Operator, QStringLiteral("olaf"));
}

// Anything but "cancel" gives the operator login "otto", whose user_rights are 0.
LoginResult laterLogin(const QString& how) {
    return how == QLatin1String("cancel") ? login(LoginOutcome::Cancelled)
                                          : login(LoginOutcome::Operator, QStringLiteral("otto"));
}

// An empty string means R1's row is gone from fdj, which is how the DEL case detects a deletion.
QString storedType(RecordWindow& w, const QString& number) {
    platform::Recordset rs =
        w.state.main_db.openRecordset(QStringLiteral("select xinghao from fdj where bianhao = ?"), {number});
    return rs.eof() ? QString() : rs.value(0).toString();
}

// Clicks a tool button and triggers its menu entry, as a user would reach the operation.
void reach(QToolButton* button, QAction* entry) {
    // The click reaches the operation the way a user does, through the tool button; triggering the
    // menu entry then runs it.
    QTest::mouseClick(button, Qt::LeftButton);
    entry->trigger();
}

// The user window on screen; a closed one may still wait for its deletion.
frm_operator* openUserWindow(frm_main& f) {
    // Checking visibility skips a window that is closed but still a child while it waits for
    // deletion; returns null when none is visible.
    for (frm_operator* w : f.findChildren<frm_operator*>())
        if (w->isVisible()) return w;
    return nullptr;
}

} // namespace

class TestLoginLocks : public QObject {
    Q_OBJECT

  private slots:
    // Each pair (earlier login, later outcome) with each operation that a CANCEL locks;
    // a later operator login keeps them all.
    void recordOperationsLocked_data() {
        QTest::addColumn<QString>("earlier");
        QTest::addColumn<QString>("later");
        QTest::addColumn<QString>("operation");
        // 3 earlier logins × 2 later outcomes × 8 operations gives 48 rows, named like "master,
        // then cancel: DEL".
        for (const char* earlier : {"master", "administrator", "operator"})
            for (const char* later : {"cancel", "operator"})
                for (const char* operation :
                     {"DEL", "Edit", "Save", "Cancel", "New", "Search", "chooser", "test buttons"})
                    QTest::addRow("%s, then %s: %s", earlier, later, operation)
                        << earlier << later << operation;
    }
    void recordOperationsLocked() {
        QFETCH(QString, earlier);
        QFETCH(QString, later);
        QFETCH(QString, operation);
        // Only a CANCEL locks; a later operator login must let every operation take effect.
        const bool locked = later == QLatin1String("cancel");
        RecordWindow w;
        frm_main& f = *w.frm;
        applyLogin(f, earlierLogin(earlier));
        // The final lock check expects R1's stored type to still be "T1".
        w.saveNew(QStringLiteral("R1"), 1);
        w.saveNew(QStringLiteral("R2"), 2);
        w.search(QStringLiteral("*")); // R1 shown, R2 in the chooser
        // Save, Cancel and the test buttons only matter during an edit, so the record is put in
        // edit mode and changed before the later login.
        const bool editing = operation == QLatin1String("Save") || operation == QLatin1String("Cancel") ||
                             operation == QLatin1String("test buttons");
        if (editing) {
            w.rc->iedit_Click();
            f.Text2[0]->setText(QStringLiteral("changed"));
        }
        // Clears the dialog service so that only the answers queued below are consumed by the
        // operation.
        w.dialogs.clear();
        applyLogin(f, laterLogin(later));

        bool happened = false;
        if (operation == QLatin1String("DEL")) {
            // Two OK answers are queued for the confirmations DEL may ask.
            w.dialogs.queueAnswer(platform::MsgAnswer::OK);
            w.dialogs.queueAnswer(platform::MsgAnswer::OK);
            reach(f.CurtButton2[4], f.idel);
            happened = storedType(w, QStringLiteral("R1")).isEmpty();
        } else if (operation == QLatin1String("Edit")) {
            reach(f.CurtButton2[2], f.iedit);
            // Edit counts as done if Save became reachable from either the menu entry or its
            // button.
            happened = f.isave->isEnabled() || f.CurtButton2[1]->isEnabled();
        } else if (operation == QLatin1String("Save")) {
            reach(f.CurtButton2[1], f.isave);
            happened = storedType(w, QStringLiteral("R1")) == QLatin1String("changed");
        } else if (operation == QLatin1String("Cancel")) {
            reach(f.CurtButton2[5], f.icancel);
            // A done Cancel restores R1's stored type into the edited field.
            happened = f.Text2[0]->text() == QLatin1String("T1");
        } else if (operation == QLatin1String("New")) {
            reach(f.CurtButton2[0], f.inew);
            happened = w.rc->new_mode == -1;
        } else if (operation == QLatin1String("Search")) {
            w.dialogs.queueInput(QStringLiteral("R2"));
            w.dialogs.queueInput(QStringLiteral("R2"));
            reach(f.CurtButton2[3], f.iserch);
            happened = f.Text2[1]->text() == QLatin1String("R2");
        } else if (operation == QLatin1String("chooser")) {
            // The Down key moves the chooser from R1 to R2, which would load R2 unless locked.
            f.Combo4->setFocus();
            QTest::keyClick(f.Combo4, Qt::Key_Down);
            happened = f.Text2[1]->text() == QLatin1String("R2");
        } else {
            // Any enabled test button, or the first frame, counts as the test buttons being
            // reachable.
            for (auto* b : f.xpcmdbutton1)
                happened = happened || b->isEnabled();
            happened = happened || f.Frame3[0]->isEnabled();
        }
        QCOMPARE(happened, !locked);
        // When locked, neither DEL nor Save may have changed R1's stored row.
        if (locked) QCOMPARE(storedType(w, QStringLiteral("R1")), QStringLiteral("T1"));
    }

    // A user window the earlier login opened closes when the login changes, so a later
    // operator cannot use an administrator's view.
    void userWindowClosesWhenTheLoginChanges_data() {
        QTest::addColumn<QString>("earlier");
        QTest::addColumn<QString>("later");
        for (const char* earlier : {"master", "administrator", "operator"})
            for (const char* later : {"cancel", "operator"})
                QTest::addRow("%s, then %s", earlier, later) << earlier << later;
    }
    void userWindowClosesWhenTheLoginChanges() {
        QFETCH(QString, earlier);
        QFETCH(QString, later);
        RecordWindow w;
        frm_main& f = *w.frm;
        // Copies the station's user-window hook into the fixture so that mnuopt opens a real
        // frm_operator.
        f.hooks().userWindow = stationHooks().userWindow;
        applyLogin(f, earlierLogin(earlier));
        f.mnuopt->trigger();
        // The QPointer turns null if the window is deleted, so the later check accepts either
        // deletion or hiding.
        QPointer<frm_operator> window = openUserWindow(f);
        QVERIFY(window && window->isVisible());
        applyLogin(f, laterLogin(later));
        QVERIFY(!window || !window->isVisible());
        // A login window closed without OK or CANCEL changes nothing, the user window included.
        applyLogin(f, earlierLogin(earlier));
        f.mnuopt->trigger();
        window = openUserWindow(f);
        QVERIFY(window && window->isVisible());
        // A Closed outcome is neither accepted nor a CANCEL, so the reopened window must stay
        // visible.
        applyLogin(f, login(LoginOutcome::Closed));
        QVERIFY(window && window->isVisible());
    }
};

QTEST_MAIN(TestLoginLocks)
#include "gui_login_locks.moc"
