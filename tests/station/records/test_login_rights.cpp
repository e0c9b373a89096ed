/*
 * Checks two things: which menu items and buttons each login outcome turns on, and how passwords
 * and the master account are hashed, stored and checked. The rights test is table-driven. Each row
 * pairs an outcome with its full expected RightsTable, built from the en and vis helpers, and
 * compares it with station::rightsTable. The password and master-account slots call hashPassword,
 * verifyPassword, MasterAccount::store and MasterAccount::load directly, with login.ini files in
 * temporary folders.
 */
#include "station/records/login_rights.h"
#include "station/records/master_account.h"
#include "station/records/password_hash.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace station;

// These declarations let QTest::addColumn and QFETCH carry these types as data columns.
Q_DECLARE_METATYPE(station::LoginOutcome)
Q_DECLARE_METATYPE(station::RightsTable)

namespace {

// Builds an entry that sets the named member's Enabled property to v.
MemberState en(const char* name, bool v) {
    return {QString::fromUtf8(name), MemberProperty::Enabled, v};
}
// Builds an entry that makes the named member visible; it never hides one.
MemberState vis(const char* name) {
    return {QString::fromUtf8(name), MemberProperty::Visible, true};
}

} // namespace

class TestLoginRights : public QObject {
    Q_OBJECT
  private slots:
    // Runs once before every other slot, so every hash made by these tests uses the minimal cost.
    // The compiled-in master hash does not use it.
    void initTestCase() { setMinimalHashCost(true); }

    void rightsTable_data() {
        QTest::addColumn<LoginOutcome>("outcome");
        QTest::addColumn<RightsTable>("expected");
        using namespace member;
        // Only the master row makes mnubb and mnuzdy visible, and it lists them before its Enabled
        // entries.
        QTest::newRow("master")
            << LoginOutcome::Master
            << RightsTable{vis(mnubb),       vis(mnuzdy),         en(mnumdb, true),       en(mnuzip, true),
                           en(mnurec, true), en(mnuzl, true),     en(mnuprn, true),       en(mnudata, true),
                           en(mnubg, true),  en(newButton, true), en(searchButton, true), en(mnubb, true)};
        QTest::newRow("administrator")
            << LoginOutcome::Administrator
            << RightsTable{en(mnumdb, true),       en(mnuzip, true),  en(mnurec, true), en(mnuzl, true),
                           en(mnuprn, true),       en(mnudata, true), en(mnubg, true),  en(newButton, true),
                           en(searchButton, true), en(mnubb, true)};
        // The operator row matches the administrator row except that mnuzip, mnurec and mnubb are
        // disabled.
        QTest::newRow("operator") << LoginOutcome::Operator
                                  << RightsTable{en(mnumdb, true),       en(mnuzip, false),
                                                 en(mnurec, false),      en(mnuzl, true),
                                                 en(mnuprn, true),       en(mnudata, true),
                                                 en(mnubg, true),        en(newButton, true),
                                                 en(searchButton, true), en(mnubb, false)};
        // Cancelling and closing the login give the same seven disabled members. mnuzip, mnurec
        // and mnuprn have no entry at all.
        const RightsTable locked{en(mnumdb, false), en(mnuzl, false),     en(mnudata, false),
                                 en(mnubg, false),  en(newButton, false), en(searchButton, false),
                                 en(mnubb, false)};
        QTest::newRow("cancel") << LoginOutcome::Cancelled << locked;
        QTest::newRow("closed") << LoginOutcome::Closed << locked;
    }
    void rightsTable() {
        QFETCH(LoginOutcome, outcome);
        QFETCH(RightsTable, expected);
        // The qualifier is needed because, inside the class, the slot named rightsTable hides the
        // free function.
        QCOMPARE(station::rightsTable(outcome), expected);
    }

    void passwordHashes() {
        const QString hash = hashPassword(QStringLiteral("Abc1"));
        QVERIFY(isPasswordHash(hash));
        QVERIFY(!hash.contains(QStringLiteral("Abc1")));
        QVERIFY(verifyPassword(hash, QStringLiteral("Abc1")));
        QVERIFY(!verifyPassword(hash, QStringLiteral("abc1")));
        QVERIFY(!verifyPassword(hash, QString()));
        // Hashing the same text twice gives different results, so a fixed lookup of known hashes
        // cannot work.
        QVERIFY(hashPassword(QStringLiteral("Abc1")) != hash); // salted
        // Clear or damaged stored texts never verify.
        QVERIFY(!isPasswordHash(QStringLiteral("Abc1")));
        // A clear password stored where a hash belongs is refused, even when it equals the typed
        // text.
        QVERIFY(!verifyPassword(QStringLiteral("Abc1"), QStringLiteral("Abc1")));
        // A correct prefix followed by a damaged body still fails.
        QVERIFY(!verifyPassword(QStringLiteral("$argon2id$garbage"), QStringLiteral("x")));
        QVERIFY(!verifyPassword(QString(), QString()));
    }

    void masterAccountDefault() {
        // The compiled-in hash, made with the full work factors.
        const MasterAccount master;
        QVERIFY(master.matches(QStringLiteral("mervash")));
        QVERIFY(!master.matches(QStringLiteral("Mervash")));
        QVERIFY(!master.matches(QStringLiteral("mervash ")));
        QTemporaryDir dir;
        // Without a login.ini in the folder, load falls back to the compiled-in account.
        QVERIFY(MasterAccount::load(dir.path()).matches(QStringLiteral("mervash"))); // no file
    }

    void masterAccountSetting() {
        QTemporaryDir dir;
        QString error;
        QVERIFY2(MasterAccount::store(dir.path(), QStringLiteral("Keeper9"), &error), qPrintable(error));
        QFile file(dir.filePath(QStringLiteral("login.ini")));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        // The stored line is a key followed by the hash itself, and the clear password never
        // reaches the file.
        QVERIFY(text.startsWith("master_hash=$argon2id$"));
        QVERIFY(!text.contains("Keeper9"));
        const MasterAccount master = MasterAccount::load(dir.path());
        QVERIFY(master.matches(QStringLiteral("Keeper9")));
        // Once a password is stored, the compiled-in one stops working.
        QVERIFY(!master.matches(QStringLiteral("mervash")));
    }

    void masterAccountDamagedSettingLocksOut() {
        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral("login.ini")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // A value that is not a hash locks the account. Neither the compiled-in password nor an
        // empty one is accepted.
        file.write("master_hash=mervash\n");
        file.close();
        const MasterAccount master = MasterAccount::load(dir.path());
        QVERIFY(!master.matches(QStringLiteral("mervash")));
        QVERIFY(!master.matches(QString()));
    }

    void masterAccountStoreIntoMissingFolderFails() {
        QString error;
        // store reports failure through its return value and also fills the error text.
        QVERIFY(!MasterAccount::store(QStringLiteral("/nonexistent/folder"), QStringLiteral("x"), &error));
        QVERIFY(!error.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestLoginRights)
#include "test_login_rights.moc"
