/*
 * Drives the login dialog through Qt Test. Each test builds a fresh station database in an empty
 * program folder and opens a frmlogin over its user table, sharing one LoginState and the stored
 * master account. It then types into the dialog's named child widgets and clicks or presses keys.
 * Finally it checks the LoginResult, the shared state and the log of scripted message boxes, which
 * records messages instead of showing them. init resets the state before every test, and cleanup
 * destroys the window after it, so no window survives from one test to the next.
 */
#include "station/records/frmlogin.h"
#include "station/records/password_hash.h"

#include "platform/db/database.h"
#include "platform/db/station_database.h"
#include "support/station_fixture.h"

#include <QAccessible>
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <memory>

using namespace station;

// QTest::addColumn and QFETCH can only carry types known to the meta-type system, so the outcome
// column needs this registration.
Q_DECLARE_METATYPE(station::LoginOutcome)

namespace {

// Both texts are compared exactly with the dialog's message log, including the missing space after
// each comma.
const QString invalidName = QStringLiteral("Invalid username,try again!");
const QString invalidPassword = QStringLiteral("Invalid password,try again!Note large and small letter!");

} // namespace

class TestFrmLogin : public QObject {
    Q_OBJECT

    testing_support::ProgramFolder dir_{testing_support::EmptyFolder};
    // dialogs_ is a reference into this member, so scripted_ must stay declared above it to be
    // constructed first.
    testing_support::ScriptedDialogs scripted_;
    platform::ScriptedDialogService& dialogs_ = scripted_.service;
    platform::Database db_;
    // Starts from an empty name and is replaced by the account loaded in initTestCase.
    MasterAccount master_{QString()};
    // Handed to every window by reference; tests read it back to see what a login wrote or left
    // alone.
    LoginState state_;
    // Declared last, so it is destroyed before db_, which the window's UserTable points at.
    std::unique_ptr<frmlogin> window_;

    // Closes the open connection first so the database file can be removed and created anew. The
    // rows cover levels 2, 0, -1 and null, a clear-text password, a null password and a row
    // sharing the master's name with its own password. These seven rows are why the name list
    // later holds seven entries.
    void makeTable(bool withRows) {
        db_.close();
        QFile::remove(dbPath());
        platform::createStationDatabase(dbPath());
        db_ = platform::openStationDatabase(dir_.path());
        // With no rows the table is empty, which the outcome and refusal cases use to test the
        // master login and the silent refusals.
        if (!withRows) return;
        const QList<QVariantList> rows = {
            {QStringLiteral("boss"), hashPassword(QStringLiteral("Boss1")), 2},
            {QStringLiteral("ann"), hashPassword(QStringLiteral("Ann")), 0},
            {QStringLiteral("neg"), hashPassword(QStringLiteral("neg")), -1},
            {QStringLiteral("nul"), hashPassword(QStringLiteral("nul")), QVariant()},
            {QStringLiteral("old"), QStringLiteral("Plain1"), 1},
            {QStringLiteral("nopass"), QVariant(), 1},
            {QStringLiteral("mervash"), hashPassword(QStringLiteral("own")), 0},
        };
        for (const QVariantList& row : rows)
            db_.execute(QStringLiteral("insert into user (name, pass, level) values (?, ?, ?)"), row);
    }
    QString dbPath() const { return dir_.filePath(QStringLiteral("fdj97.mdb")); }

    // Assigning here destroys any earlier window, so a test can open several windows one after
    // another over the same state.
    frmlogin* open() {
        window_ = std::make_unique<frmlogin>(UserTable(&db_), state_, master_);
        window_->show();
        return window_.get();
    }
    // Returns null when no child has that object name; callers dereference without checking, so a
    // renamed widget crashes the test.
    template <typename T> T* child(const char* name) {
        return window_->findChild<T*>(QString::fromLatin1(name));
    }
    // Sets the texts directly, without key events, so no focus changes happen along the way.
    void type(const QString& name, const QString& password) {
        child<QComboBox>("txt1")->setEditText(name);
        child<QLineEdit>("txt2")->setText(password);
    }
    void clickOK() { QTest::mouseClick(child<QPushButton>("lblOK"), Qt::LeftButton); }
    // Reads the first matching row's pass column; a null column comes back as a null QVariant.
    QVariant storedPass(const QString& name) {
        platform::Recordset rs =
            db_.openRecordset(QStringLiteral("select pass from user where name = ?"), {name});
        return rs.value(0);
    }

  private slots:
    void initTestCase() {
        setMinimalHashCost(true);
        // Stores the master account in the program folder once for all tests; the
        // masterTextNeverStoredInClear test later expects login.ini among the folder's files.
        QVERIFY(MasterAccount::store(dir_.path(), QStringLiteral("mervash")));
        master_ = MasterAccount::load(dir_.path());
    }
    void init() {
        // cur_user starts as "earlier" so refusal and cancel tests can prove that a failed login
        // leaves the previous user in place.
        state_ = LoginState{};
        state_.cur_user = QStringLiteral("earlier");
        dialogs_.clear();
    }
    void cleanup() { window_.reset(); }

    void outcomes_data() {
        QTest::addColumn<bool>("rows");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::addColumn<LoginOutcome>("outcome");
        // Expected rights: level 2 gives 1, levels 0, -1 and null all give 0, and a master login
        // gives 1.
        QTest::addColumn<int>("rights");
        QTest::addColumn<bool>("graphOptions");
        using O = LoginOutcome;
        QTest::newRow("administrator, level 2") << true << "boss"
                                                << "Boss1" << O::Administrator << 1 << false;
        QTest::newRow("operator, level 0") << true << "ann"
                                           << "Ann" << O::Operator << 0 << false;
        QTest::newRow("operator, negative level") << true << "neg"
                                                  << "neg" << O::Operator << 0 << false;
        QTest::newRow("operator, null level") << true << "nul"
                                              << "nul" << O::Operator << 0 << false;
        QTest::newRow("master with rows") << true << "mervash"
                                          << "mervash" << O::Master << 1 << true;
        QTest::newRow("master, empty table") << false << "mervash"
                                             << "mervash" << O::Master << 1 << true;
        // A row named like the master logs in as an Operator with its own password, yet
        // graphOptions is still expected on, as for the real master.
        QTest::newRow("row named like master") << true << "mervash"
                                               << "own" << O::Operator << 0 << true;
    }
    void outcomes() {
        QFETCH(bool, rows);
        QFETCH(QString, name);
        QFETCH(QString, password);
        QFETCH(LoginOutcome, outcome);
        QFETCH(int, rights);
        QFETCH(bool, graphOptions);
        makeTable(rows);
        frmlogin* w = open();
        type(name, password);
        clickOK();
        // An accepted login hides the window and ends it with QDialog::Accepted.
        QVERIFY(!w->isVisible());
        QCOMPARE(w->result(), int(QDialog::Accepted));
        const LoginResult& r = w->loginResult();
        QVERIFY(r.accepted);
        QCOMPARE(r.outcome, outcome);
        // The master flag must agree with the outcome, while graphOptionsOn and cur_user_is_master
        // follow the name, as the last data row shows.
        QCOMPARE(r.master, outcome == LoginOutcome::Master);
        QCOMPARE(r.user, name);
        QCOMPARE(r.user_rights, quint8(rights));
        QCOMPARE(r.graphOptionsOn, graphOptions);
        QCOMPARE(r.rights(), rightsTable(outcome));
        QCOMPARE(state_.cur_user, name);
        QCOMPARE(state_.user_rights, quint8(rights));
        QCOMPARE(state_.cur_user_is_master, graphOptions);
        // A successful login shows no message at all.
        QVERIFY(dialogs_.messages().isEmpty());
    }

    void refusals_data() {
        QTest::addColumn<bool>("rows");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("message"); // empty: refused without a word
        QTest::addColumn<QString>("focus");
        QTest::newRow("wrong password") << true << "boss"
                                        << "boss1" << invalidPassword << "txt2";
        QTest::newRow("null password") << true << "nopass"
                                       << "" << invalidPassword << "txt2";
        // An unknown name is reported with the name message and focus goes back to the name box; a
        // wrong password for a known name gets the password message instead.
        QTest::newRow("unknown name") << true << "nobody"
                                      << "x" << invalidName << "txt1";
        // An apostrophe in the name must not break the lookup; it is simply refused as an unknown
        // name.
        QTest::newRow("quote in name") << true << "o'brien"
                                       << "x" << invalidName << "txt1";
        // Matching the master name is case-sensitive, so the capitalised form is treated as an
        // unknown user.
        QTest::newRow("master in other case") << true << "Mervash"
                                              << "Mervash" << invalidName << "txt1";
        // With an empty table any name but the master is refused without a message and no focus is
        // checked.
        QTest::newRow("empty table, other name") << false << "boss"
                                                 << "Boss1"
                                                 << ""
                                                 << "";
        QTest::newRow("empty table, master name") << false << "mervash"
                                                  << "x"
                                                  << ""
                                                  << "";
    }
    void refusals() {
        QFETCH(bool, rows);
        QFETCH(QString, name);
        QFETCH(QString, password);
        QFETCH(QString, message);
        QFETCH(QString, focus);
        makeTable(rows);
        frmlogin* w = open();
        // The window must be active for QApplication::focusWidget to report its focused child
        // below.
        QApplication::setActiveWindow(w);
        type(name, password);
        clickOK();
        // A refusal keeps the window open so the user can try again.
        QVERIFY(w->isVisible());
        QVERIFY(!w->loginResult().accepted);
        // The rights are expected to stay at the 0 that init left, and cur_user at its sentinel.
        QCOMPARE(state_.cur_user, QStringLiteral("earlier"));
        QCOMPARE(state_.user_rights, quint8(0));
        if (message.isEmpty()) {
            QVERIFY(dialogs_.messages().isEmpty());
            return;
        }
        QCOMPARE(dialogs_.messages(), QStringList{message});
        QCOMPARE(dialogs_.log().first().title, QStringLiteral("Login"));
        QCOMPARE(dialogs_.log().first().icon, platform::MsgIcon::None);
        QCOMPARE(dialogs_.log().first().buttons, platform::MsgButtons::OK);
        QCOMPARE(QApplication::focusWidget()->objectName().left(4), focus.left(4));
        if (focus == QLatin1String("txt1")) {
            // After an unknown name the whole typed name is expected to be selected, so typing
            // replaces it.
            QCOMPARE(child<QComboBox>("txt1")->lineEdit()->selectedText(), name);
        } else {
            // The focus moved over from the name box (the OK caption's click does not take it).
            QCOMPARE(child<QLineEdit>("txt2")->text(), QString());
        }
    }

    // Unlike the refusals case, focus is already in the password box here, so the wrong text is
    // kept and selected rather than cleared.
    void wrongPasswordWithFocusInItsBox() {
        makeTable(true);
        frmlogin* w = open();
        QApplication::setActiveWindow(w);
        child<QComboBox>("txt1")->setEditText(QStringLiteral("boss"));
        auto* txt2 = child<QLineEdit>("txt2");
        txt2->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(txt2, QStringLiteral("boss1"));
        // Return in the password box submits just as OK does.
        QTest::keyClick(txt2, Qt::Key_Return);
        QCOMPARE(dialogs_.messages(), QStringList{invalidPassword});
        QVERIFY(w->isVisible());
        QCOMPARE(txt2->selectedText(), QStringLiteral("boss1"));
        // Typing the right one over the selection logs in.
        QTest::keyClicks(txt2, QStringLiteral("Boss1"));
        QTest::keyClick(txt2, Qt::Key_Return);
        QCOMPARE(w->loginResult().outcome, LoginOutcome::Administrator);
    }

    // The row "old" holds a clear-text password and level 1, so a correct login must both succeed
    // as Administrator and rewrite the row with a hash that verifies against the same text.
    void plainPasswordRehashedOnFirstLogin() {
        makeTable(true);
        open();
        type(QStringLiteral("old"), QStringLiteral("Plain1"));
        clickOK();
        QCOMPARE(window_->loginResult().outcome, LoginOutcome::Administrator);
        const QString stored = storedPass(QStringLiteral("old")).toString();
        QVERIFY(isPasswordHash(stored));
        QVERIFY(verifyPassword(stored, QStringLiteral("Plain1")));
        // The next login goes through the hash.
        open();
        type(QStringLiteral("old"), QStringLiteral("Plain1"));
        clickOK();
        QCOMPARE(window_->loginResult().outcome, LoginOutcome::Administrator);
        QCOMPARE(storedPass(QStringLiteral("old")).toString(), stored);
        // A wrong clear password leaves the row alone.
        db_.execute(QStringLiteral("update user set pass = 'Plain2' where name = 'old'"));
        open();
        type(QStringLiteral("old"), QStringLiteral("plain2"));
        clickOK();
        QVERIFY(!window_->loginResult().accepted);
        QCOMPARE(storedPass(QStringLiteral("old")).toString(), QStringLiteral("Plain2"));
    }

    // Removes the row sharing the master's name so the login can only succeed through the stored
    // master account.
    void masterTextNeverStoredInClear() {
        makeTable(true);
        db_.execute(QStringLiteral("delete from user where name = 'mervash'"));
        open();
        type(QStringLiteral("mervash"), QStringLiteral("mervash"));
        clickOK();
        QVERIFY(window_->loginResult().master);
        // The window and the connection are closed first so everything is written to disk before
        // the files are scanned.
        window_.reset();
        db_.close();
        // Neither the setting nor the database (with its journal files) holds the text.
        const QStringList files = QDir(dir_.path()).entryList(QDir::Files);
        QVERIFY(files.contains(QStringLiteral("login.ini")));
        // Every file in the folder is read, so database journal files are checked as well as the
        // settings file.
        for (const QString& file : files) {
            QFile f(dir_.filePath(file));
            QVERIFY(f.open(QIODevice::ReadOnly));
            QVERIFY2(!f.readAll().contains(QByteArrayLiteral("mervash")), qPrintable(file));
        }
    }

    void endsWithoutOk_data() {
        QTest::addColumn<int>("how");
        // 0 clicks the CANCEL caption, 1 closes the window, 2 calls reject directly.
        QTest::newRow("CANCEL") << 0;
        QTest::newRow("window closed") << 1;
        QTest::newRow("rejected by its owner") << 2;
    }
    void endsWithoutOk() {
        QFETCH(int, how);
        makeTable(true);
        // Nonzero rights before opening show that ending without OK resets them to 0 while
        // cur_user is kept.
        state_.user_rights = 1;
        frmlogin* w = open();
        type(QStringLiteral("boss"), QStringLiteral("Boss1"));
        if (how == 0)
            QTest::mouseClick(child<QPushButton>("lblCancel"), Qt::LeftButton);
        else if (how == 1)
            w->close();
        else
            w->reject();
        QVERIFY(!w->isVisible());
        const LoginResult& r = w->loginResult();
        QVERIFY(!r.accepted);
        // Only the CANCEL caption gives Cancelled; closing and rejecting both give Closed, yet all
        // three share Cancelled's rights table.
        QCOMPARE(r.outcome, how == 0 ? LoginOutcome::Cancelled : LoginOutcome::Closed);
        QCOMPARE(r.rights(), rightsTable(LoginOutcome::Cancelled));
        QCOMPARE(state_.user_rights, quint8(0));
        QCOMPARE(state_.cur_user, QStringLiteral("earlier"));
    }

    void keys() {
        makeTable(true);
        frmlogin* w = open();
        QApplication::setActiveWindow(w);
        // Escape is no way out.
        QTest::keyClick(child<QComboBox>("txt1")->lineEdit(), Qt::Key_Escape);
        QVERIFY(w->isVisible());
        // Enter in the name box is OK.
        type(QStringLiteral("ann"), QStringLiteral("Ann"));
        QTest::keyClick(child<QComboBox>("txt1")->lineEdit(), Qt::Key_Return);
        QVERIFY(!w->isVisible());
        QCOMPARE(w->loginResult().outcome, LoginOutcome::Operator);
        // Submitting with Return leaves the name list at the seven rows loaded from the table.
        QCOMPARE(child<QComboBox>("txt1")->count(), 7); // typed name not added to the list
        // Enter in the password box too.
        w = open();
        QApplication::setActiveWindow(w);
        child<QComboBox>("txt1")->setEditText(QStringLiteral("boss"));
        child<QLineEdit>("txt2")->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(child<QLineEdit>("txt2"), QStringLiteral("Boss1"));
        // Key_Enter, the keypad key, also submits from the password box.
        QTest::keyClick(child<QLineEdit>("txt2"), Qt::Key_Enter);
        QCOMPARE(w->loginResult().outcome, LoginOutcome::Administrator);
    }

    void loadAndPasswordBox() {
        makeTable(true);
        frmlogin* w = open();
        auto* txt1 = child<QComboBox>("txt1");
        auto* txt2 = child<QLineEdit>("txt2");
        // The list holds all seven user rows, with the first inserted row, "boss", first and
        // preselected.
        QCOMPARE(txt1->count(), 7);
        QCOMPARE(txt1->itemText(0), QStringLiteral("boss"));
        QCOMPARE(txt1->currentText(), QStringLiteral("boss"));
        QCOMPARE(child<QLabel>("Label1")->text(), QString());
        // A maximum length of 8 cuts the nine typed characters to the first eight.
        QCOMPARE(txt2->maxLength(), 8);
        QCOMPARE(txt2->echoMode(), QLineEdit::Password);
        txt2->setText(QStringLiteral("123456789"));
        QCOMPARE(txt2->text(), QStringLiteral("12345678"));
        QTest::mouseClick(child<QPushButton>("lblClear"), Qt::LeftButton);
        QCOMPARE(txt2->text(), QString());
        // Entering the box from another control empties it; coming back to the window does not.
        txt2->setText(QStringLiteral("abc"));
        QApplication::setActiveWindow(w);
        txt1->setFocus(Qt::OtherFocusReason);
        // Arriving by Tab from another control empties the password box.
        txt2->setFocus(Qt::TabFocusReason);
        QCOMPARE(txt2->text(), QString());
        txt2->setText(QStringLiteral("abc"));
        // A focus-in caused by the window becoming active must keep the typed text.
        QFocusEvent back(QEvent::FocusIn, Qt::ActiveWindowFocusReason);
        QApplication::sendEvent(txt2, &back);
        QCOMPARE(txt2->text(), QStringLiteral("abc"));
    }

    void captionColourFollowsMouse() {
        makeTable(false);
        open();
        auto* ok = child<QPushButton>("lblOK");
        // The right button is used so the press and release change the caption's colour without
        // clicking it.
        QTest::mousePress(ok, Qt::RightButton);
        QVERIFY(ok->styleSheet().contains(QStringLiteral("#000000")));
        QTest::mouseRelease(ok, Qt::RightButton);
        QVERIFY(ok->styleSheet().contains(QStringLiteral("#c00000")));
        QVERIFY(window_->isVisible()); // the right button does not click
    }

    void clock() {
        makeTable(false);
        frmlogin* w = open();
        // setClock injects the time source; at 13:05:09 the label is expected to show the minutes
        // and seconds.
        w->setClock([] { return QTime(13, 5, 9); });
        const QString shown = child<QLabel>("lbltime")->text();
        QVERIFY2(shown.contains(QStringLiteral("05")) && shown.contains(QStringLiteral("09")),
                 qPrintable(shown));
        w->setClock([] { return QTime(13, 5, 10); });
        // The new time is not expected to appear at once, so QTRY_VERIFY keeps checking until it
        // does or times out.
        QTRY_VERIFY(child<QLabel>("lbltime")->text().contains(QStringLiteral("10")));
    }

    void layoutAndNames() {
        makeTable(true);
        frmlogin* w = open();
        // Expected fixed size is 250 by 350 with no window frame.
        QCOMPARE(w->size(), QSize(250, 350));
        QVERIFY(w->windowFlags() & Qt::FramelessWindowHint);
        const QList<std::pair<const char*, QString>> names = {
            {"txt1", QStringLiteral("Username:")},
            {"txt2", QStringLiteral("Password:")},
            {"lblOK", QStringLiteral("OK")},
            {"lblCancel", QStringLiteral("CANCEL")},
            {"lblClear", QStringLiteral("CLEAR")},
            {"Label1", QString()},   // read by its text, empty until a message shows
            {"MoveForm", QString()}, // a grip for the pointer: no design name on the bus
            {"lblLabels_0", QStringLiteral("Username:")},
            {"lblLabels_1", QStringLiteral("Password:")},
        };
        // Each named child must exist and carry the listed accessible name; Label1 and MoveForm
        // must have an empty one.
        for (const auto& [object, name] : names) {
            QWidget* widget = child<QWidget>(object);
            QVERIFY2(widget, object);
            QCOMPARE(widget->accessibleName(), name);
        }
        // Screen readers on Linux take a combo box's name from the label it is labelled by.
        QAccessibleInterface* combo = QAccessible::queryAccessibleInterface(child<QComboBox>("txt1"));
        // The combo box must list the "Username:" label among its Label relations.
        const auto labels = combo->relations(QAccessible::Label);
        QVERIFY(std::any_of(labels.begin(), labels.end(), [](const auto& relation) {
            return relation.first->text(QAccessible::Name) == QLatin1String("Username:");
        }));
        QVERIFY(!QAccessible::queryAccessibleInterface(child<QLabel>("lbltime"))
                     ->text(QAccessible::Name)
                     .isEmpty());
        // The outline is cut from the mask: corners out, middle in.
        QVERIFY(!w->mask().contains(QPoint(0, 0)));
        QVERIFY(w->mask().contains(QPoint(125, 175)));
        QVERIFY(!w->mask().contains(QPoint(249, 349)));
        // Command1 starts at or below the window's height, so it lies outside the visible area.
        QVERIFY(child<QWidget>("Command1")->geometry().top() >= w->height());
        // Only the "OK" the window shows is on the bus: the default button outside it is not.
        int oks = 0;
        // Walks the accessibility tree depth first, skipping invisible nodes and everything under
        // them, and counts buttons named "OK".
        std::function<void(QAccessibleInterface*)> count = [&](QAccessibleInterface* node) {
            if (!node || node->state().invisible) return;
            if (node->role() == QAccessible::Button && node->text(QAccessible::Name) == QLatin1String("OK"))
                ++oks;
            for (int i = 0; i < node->childCount(); ++i)
                count(node->child(i));
        };
        count(QAccessible::queryAccessibleInterface(w));
        QCOMPARE(oks, 1);
        // A fixed time makes the saved picture of the window the same on every run.
        w->setClock([] { return QTime(9, 41, 7); });
        QVERIFY(w->grab().save(QStringLiteral("/tmp/login.png")));
    }

    // RegionFromBitmap is expected to return the pixels whose colour differs from the given one. A
    // colour of 0 or below is replaced, through the reference, by the top-left pixel's colour.
    void regionFromBitmap_data() {
        QTest::addColumn<QImage>("picture");
        QTest::addColumn<qint32>("colour");
        QTest::addColumn<qint32>("expectedColour");
        QTest::addColumn<QRegion>("expected");
        const QRgb corner = qRgb(10, 20, 30);
        QImage rows(4, 3, QImage::Format_RGB32);
        rows.fill(corner);
        // Blue differs by one, 31 against 30, and that alone puts this pixel in the region; the
        // white bottom row adds the 4 by 1 strip.
        rows.setPixel(1, 1, qRgb(10, 20, 31)); // one unit off: part of the window
        for (int x = 0; x < 4; ++x)
            rows.setPixel(x, 2, qRgb(255, 255, 255));
        QTest::newRow("top-left colour, near miss, full row")
            << rows << 0 << qint32(0x0A141E) << (QRegion(1, 1, 1, 1) + QRegion(0, 2, 4, 1));
        QImage runs(6, 1, QImage::Format_RGB32);
        runs.fill(qRgb(0, 0, 0));
        runs.setPixel(0, 0, qRgb(9, 9, 9));
        runs.setPixel(3, 0, qRgb(9, 9, 9));
        // Colour 0x090909 leaves pixels 0 and 3 out, so the black pixels form two runs: x 1 to 2
        // and x 4 to 5.
        QTest::newRow("given colour, two runs")
            << runs << qint32(0x090909) << qint32(0x090909) << (QRegion(1, 0, 2, 1) + QRegion(4, 0, 2, 1));
        // A negative colour is also replaced by the corner pixel, 0x090909 here, giving the same
        // two runs.
        QTest::newRow("black given as 0 means the corner")
            << runs << -5 << qint32(0x090909) << (QRegion(1, 0, 2, 1) + QRegion(4, 0, 2, 1));
        QImage plain(3, 3, QImage::Format_RGB32);
        plain.fill(corner);
        // When every pixel matches the corner colour the region is empty.
        QTest::newRow("nothing but the corner colour") << plain << 0 << qint32(0x0A141E) << QRegion();
    }
    void regionFromBitmap() {
        QFETCH(QImage, picture);
        QFETCH(qint32, colour);
        QFETCH(qint32, expectedColour);
        QFETCH(QRegion, expected);
        QCOMPARE(frmlogin::RegionFromBitmap(picture, colour), expected);
        // Checks the colour after the call, since RegionFromBitmap writes the colour it used back
        // into its argument.
        QCOMPARE(colour, expectedColour);
    }
};

// Builds the QApplication the widget tests need and runs every private slot in order.
QTEST_MAIN(TestFrmLogin)
#include "gui_frmlogin.moc"
