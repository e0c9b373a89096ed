// The main window: load and unload steps against a station database in a
// temporary program folder, the menus' own handlers, the hex view, the curve
// chooser, the test controls and the senders' reports into panel 5 and the pop-up.
#include "platform/db/station_database.h"
#include "platform/runtime/errors.h"
#include "platform/serial/fake_transport.h"
#include "platform/ui/scripted_dialog_service.h"
#include "station/controls/message_box.h"
#include "station/main/frm_main.h"
#include "support/accessibility_walk.h"
#include "support/station_fixture.h"

#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QToolButton>
#include <QtTest>

using namespace station;
using platform::MsgAnswer;
using testing_support::FakeTransport;

namespace {

using testing_support::WithBooks;
using testing_support::WithDatabase;

// The settings row as the unload step left it.
QVariantList sysRow(const testing_support::ProgramFolder& folder) {
    // The columns are read by index in the order of the select, and unloadWritesTheSettingsBack
    // reads them back by that index.
    platform::Database db = platform::openStationDatabase(folder.path());
    platform::Recordset rs =
        db.openRecordset(QStringLiteral("select title, a3, dw, taiwei, io, band, b1 from sys"));
    QVariantList row;
    for (int i = 0; i < 7; ++i)
        row << rs.value(i);
    return row;
}

// The main window on a fake serial transport.
struct Window : testing_support::MainWindowFixture {
    FakeTransport* fake;
    // The public constructor hands a new transport to the private one. There it is both given to
    // the fixture, which owns it through the unique_ptr, and kept in fake, a non-owning pointer
    // the tests use to script the peer.
    explicit Window(unsigned content = WithDatabase | WithBooks) : Window(content, new FakeTransport) {}

  private:
    Window(unsigned content, FakeTransport* transport)
        : MainWindowFixture(content, {}, std::unique_ptr<platform::ByteTransport>(transport)),
          fake(transport) {}
};

} // namespace

// One ScriptedDialogService serves the whole run. initTestCase installs it through ScopedDialogs,
// and init clears its log and queued answers before each test. Each test builds its own Window
// with a fresh program folder.
class FrmMainTest : public QObject {
    Q_OBJECT
    platform::ScriptedDialogService dialogs;

    std::unique_ptr<platform::ScopedDialogs> scoped;

  private slots:
    // The scope object lives until the test object goes, so every test's dialogs reach the
    // scripted service.
    void initTestCase() { scoped = std::make_unique<platform::ScopedDialogs>(dialogs); }
    void init() { dialogs.clear(); }

    void loadReadsTheSettingsRow_data();
    void loadReadsTheSettingsRow();
    void loadStopsAtTheFailingStep_data();
    void loadStopsAtTheFailingStep();
    void loadWithoutShippedBooksBuildsThem();
    void unloadWritesTheSettingsBack();
    void unloadAfterTheDatabaseClosedStillCloses();
    void customReportMenuFollowsTableMenu();
    void chartInitLabelsTwelveRows();
    void hexView_data();
    void hexView();
    void panelClickShowsTheLastReply();
    void pageSizeShadeAndTitleHandlers();
    void testControlsAndCurveChooser();
    void testTestButtonsArePictureButtons();
    void recordBoxesAndWorkingPanelInView();
    void typedTextLeavesTheLists_data();
    void typedTextLeavesTheLists();
    void senderReportsIntoPanelAndPopup();
    void countdownEndGivesTheControlsBack();
    void rightsMembersStartLocked();
    void emptyHooksAreProgrammingErrors();
    void tabFollowsTheRecordRows_data();
    void tabFollowsTheRecordRows();
    void statusPanelsReadTheirText();
    void portBoxNamesItsDevice();
    void helpKeyOpensTheHelpFile_data();
    void helpKeyOpensTheHelpFile();
    void keyboardAndScreenReaderReachEveryControl_data();
    void keyboardAndScreenReaderReachEveryControl();
    void menuBarOpensFromTheKeyboard_data();
    void menuBarOpensFromTheKeyboard();
    void screenshot();
};

// Each row writes the sys columns title, a3, dw, taiwei, io, band and b1, plus the Combo6 index
// expected for that b1. A Null b1 loads as three phase, index 0, like b1 = 0.
void FrmMainTest::loadReadsTheSettingsRow_data() {
    QTest::addColumn<QString>("title");
    QTest::addColumn<int>("a3");
    QTest::addColumn<int>("dw");
    QTest::addColumn<QString>("address");
    QTest::addColumn<QString>("port");
    QTest::addColumn<QString>("baud");
    QTest::addColumn<QVariant>("b1");
    QTest::addColumn<int>("phaseIndex");
    QTest::newRow("A4, shade, three phase") << "Works 1" << 0 << 1 << "1"
                                            << "1"
                                            << "9600" << QVariant(0) << 0;
    QTest::newRow("A3, plain, one phase") << "Line B" << 1 << 0 << "3"
                                          << "2"
                                          << "38400" << QVariant(1) << 1;
    QTest::newRow("typed texts kept") << "x" << 0 << 0 << "12"
                                      << "7"
                                      << "4800" << QVariant(0) << 0;
    QTest::newRow("b1 Null is three phase") << "T" << 1 << 1 << "2"
                                            << "4"
                                            << "57600" << QVariant() << 0;
}

void FrmMainTest::loadReadsTheSettingsRow() {
    QFETCH(QString, title);
    QFETCH(int, a3);
    QFETCH(int, dw);
    QFETCH(QString, address);
    QFETCH(QString, port);
    QFETCH(QString, baud);
    QFETCH(QVariant, b1);
    QFETCH(int, phaseIndex);
    Window w;
    // The single sys row is rewritten before Form_Load so the load step reads these values.
    w.folder.exec(
        QStringLiteral("update sys set title = ?, a3 = ?, dw = ?, taiwei = ?, io = ?, band = ?, b1 = ?"),
        {title, a3, dw, address, port, baud, b1});
    frm_main& f = *w.frm;
    f.Form_Load();

    QVERIFY2(dialogs.messages().isEmpty(), qPrintable(dialogs.messages().join('|')));
    QVERIFY(f.loadCompleted());
    QCOMPARE(f.windowTitle(), QStringLiteral("test system of alternator[") + title + "]");
    QCOMPARE(f.panelText(1), title);
    QCOMPARE(f.panelText(2), QStringLiteral("ADDR"));
    QCOMPARE(f.panelText(4), QStringLiteral("indication"));
    // The title lands in row 1, column 5 of each of the eight print sheets.
    for (int s = 1; s <= 8; ++s)
        QCOMPARE(f.book(1).textSRC(s, 1, 5), title);
    QCOMPARE(f.a3->isChecked(), a3 == 1);
    QCOMPARE(f.a4->isChecked(), a3 != 1);
    QCOMPARE(f.iqxdw->isChecked(), dw == 1);
    QCOMPARE(f.Combo1->currentText(), address);
    QCOMPARE(f.Combo2->currentText(), port);
    QCOMPARE(f.Combo3->currentText(), baud);
    QCOMPARE(f.Combo6->currentIndex(), phaseIndex);
    // phase3 is -1 for three phase and 0 for one phase.
    QCOMPARE(w.state.phase3, qint16(phaseIndex == 0 ? -1 : 0));
    // The phase handler loaded the matching table.
    QCOMPARE(f.book(3).textSRC(1, 1, 1),
             phaseIndex == 0 ? QStringLiteral("Ua(V):") : QStringLiteral("U(V):"));
    QCOMPARE(f.book(3).sheetCount(), 9);
    QCOMPARE(f.book(3).sheet(), 1);
    QCOMPARE(f.book(3).setting(22), 0);
    QCOMPARE(f.Combo5->currentIndex(), 7);
    QCOMPARE(f.book(0).sheet(), 1);
    QCOMPARE(w.state.rated_u, 380.0f);
    QCOMPARE(w.state.curve_coef, 1.0f);
    QCOMPARE(w.state.pic_rect, (CellRect{1.0, 0.0, 8.0, 12.0}));
    QCOMPARE(w.state.pic_map, 8);
    QVERIFY(!w.state.has_logo);
    QCOMPARE(w.state.harmonics.fft_cos[0], 1.0f);
    QCOMPARE(f.Pego1->get(13).toInt(), 9);
    QCOMPARE(f.Pego1->get(11).toString(), QStringLiteral("Real time curve"));
    QCOMPARE(f.Pego1->get(139, 8).toString(), QStringLiteral("F(Hz)"));
    QCOMPARE(f.Pego1->get(19).toBool(), false);
    QCOMPARE(f.Pego1->get(16).toBool(), false);
    QCOMPARE(f.VtChart1[0]->value(205, 4), 0.0);
    QVERIFY(w.state.main_db.isOpen());
    QCOMPARE(f.helpFile(), w.folder.path() + "/hv.chm");
}

// Each row breaks one step of the load: an empty sys table, a Null in a read column, b1 outside
// Combo6's list, or no database file, whose message names fdj97.mdb.
void FrmMainTest::loadStopsAtTheFailingStep_data() {
    QTest::addColumn<QString>("sql");
    QTest::addColumn<QString>("message");
    QTest::addColumn<bool>("phaseSet");
    QTest::newRow("empty sys") << "delete from sys"
                               << "No current record." << false;
    QTest::newRow("title Null") << "update sys set title = NULL"
                                << "Invalid use of Null" << false;
    QTest::newRow("band Null") << "update sys set band = NULL"
                               << "Invalid use of Null" << false;
    QTest::newRow("b1 outside the list") << "update sys set b1 = 2"
                                         << "Invalid property value" << false;
    QTest::newRow("no database") << ""
                                 << "fdj97.mdb" << false;
}

void FrmMainTest::loadStopsAtTheFailingStep() {
    QFETCH(QString, sql);
    QFETCH(QString, message);
    // The no-database row builds the folder with books only; the others change the shipped
    // database with the row's SQL.
    Window w(sql.isEmpty() ? WithBooks : WithDatabase | WithBooks);
    if (!sql.isEmpty()) w.folder.exec(sql);
    frm_main& f = *w.frm;
    f.Form_Load();

    // Exactly one message is expected, so the load stops at the first failure rather than
    // reporting each later step.
    QCOMPARE(dialogs.messages().size(), 1);
    QVERIFY2(dialogs.messages().first().contains(message), qPrintable(dialogs.messages().first()));
    QVERIFY(!f.loadCompleted());
    // The steps after the failure are not done: caption, panel 1 and the graph stay as designed.
    QCOMPARE(f.windowTitle(), QStringLiteral("parameter"));
    QCOMPARE(f.panelText(1), QString());
    QVERIFY(f.Pego1->get(11).toString() != QStringLiteral("Real time curve"));
    // The database stays open when the failure comes after it was opened, and stays closed when it
    // was never found.
    QCOMPARE(w.state.main_db.isOpen(), !sql.isEmpty());
}

// Only the database is given, so the load step builds the books itself: 8, 18 and 9 sheets. The
// print sheets get the default database's title, 5172F1.
void FrmMainTest::loadWithoutShippedBooksBuildsThem() {
    Window w(WithDatabase);
    frm_main& f = *w.frm;
    f.Form_Load();
    QVERIFY(f.loadCompleted());
    QCOMPARE(f.book(0).sheetCount(), 8);
    QCOMPARE(f.book(1).sheetCount(), 18);
    QCOMPARE(f.book(3).sheetCount(), 9);
    QCOMPARE(f.book(3).sheetName(5), QStringLiteral("100%"));
    QCOMPARE(f.book(3).textSRC(9, 3, 3), QString::fromUtf8("COSφ:"));
    for (int s = 1; s <= 8; ++s)
        QCOMPARE(f.book(1).textSRC(s, 1, 5), QStringLiteral("5172F1"));
}

void FrmMainTest::unloadWritesTheSettingsBack() {
    Window w;
    frm_main& f = *w.frm;
    f.Form_Load();
    // Each handler changes one stored setting: A3 on, shade off once OK is answered, the title
    // "Bay 4" from the input box, the three combo texts, and one phase through Combo6.
    f.a3_Click();
    dialogs.queueAnswer(MsgAnswer::OK);
    f.iqxdw_Click(); // shade on -> off
    dialogs.queueInput(QStringLiteral("Bay 4"));
    f.bt_Click();
    f.Combo1->setEditText(QStringLiteral("5"));
    f.Combo2->setEditText(QStringLiteral("3"));
    f.Combo3->setEditText(QStringLiteral("19200"));
    f.Combo6->setCurrentIndex(1);
    f.Combo6_Click();

    // cancel starts at 1 so the test sees the unload step set it to 0, letting the window close.
    int cancel = 1;
    f.Form_QueryUnload(cancel, 0);
    QCOMPARE(cancel, 0);
    QVERIFY(!w.state.main_db.isOpen());
    QCOMPARE(f.windowTitle(), QStringLiteral("test system of alternator[Bay 4]"));
    // The row is read through a new connection after the unload closed the form's database, so it
    // shows what was committed.
    const QVariantList row = sysRow(w.folder);
    QCOMPARE(row.at(0).toString(), QStringLiteral("Bay 4"));
    QCOMPARE(row.at(1).toInt(), 1);
    QCOMPARE(row.at(2).toInt(), 0);
    QCOMPARE(row.at(3).toString(), QStringLiteral("5"));
    QCOMPARE(row.at(4).toString(), QStringLiteral("3"));
    QCOMPARE(row.at(5).toString(), QStringLiteral("19200"));
    QCOMPARE(row.at(6).toInt(), 1);

    // Loading again reads back what was written.
    f.Form_Load();
    QVERIFY(f.loadCompleted());
    QCOMPARE(f.Combo1->currentText(), QStringLiteral("5"));
    QCOMPARE(f.Combo6->currentIndex(), 1);
    QVERIFY(f.a3->isChecked());
}

void FrmMainTest::unloadAfterTheDatabaseClosedStillCloses() {
    Window w;
    frm_main& f = *w.frm;
    f.Form_Load();
    int cancel = 1;
    // The first unload closes the database. The second finds it closed, shows one message and
    // still sets cancel to 0, so the window never stays open.
    f.Form_QueryUnload(cancel, 0);
    QVERIFY(dialogs.messages().isEmpty());
    cancel = 1;
    f.Form_QueryUnload(cancel, 0);
    QCOMPARE(cancel, 0);
    QCOMPARE(dialogs.messages().size(), 1);
    QCOMPARE(f.windowTitle(), QStringLiteral("test system of alternator[5172F1]"));
}

void FrmMainTest::customReportMenuFollowsTableMenu() {
    Window w;
    frm_main& f = *w.frm;
    f.Form_Load();
    // With an empty menu table a single placeholder entry, "define 1", stands in the custom report
    // menu.
    QCOMPARE(f.izdy.size(), 1);
    QCOMPARE(f.izdy[0]->text(), QStringLiteral("define 1"));
    QCOMPARE(f.izdy[0]->data().toString(), QString::fromUtf8("空模板"));

    // The rows go in with id 2 first, and menu_zdy still lists "first" before "second", so the
    // entries follow id order rather than insert order.
    w.state.main_db.execute(QStringLiteral("insert into menu (id, name, vts) values (?, ?, ?)"),
                            {2, QStringLiteral("second"), QStringLiteral("/m/b.vts")});
    w.state.main_db.execute(QStringLiteral("insert into menu (id, name, vts) values (?, ?, ?)"),
                            {1, QStringLiteral("first"), QStringLiteral("/m/a.vts")});
    f.menu_zdy();
    QCOMPARE(f.izdy.size(), 2);
    QCOMPARE(f.izdy[0]->text(), QStringLiteral("first"));
    QCOMPARE(f.izdy[1]->text(), QStringLiteral("second"));
    QCOMPARE(f.izdy[1]->data().toString(), QStringLiteral("/m/b.vts"));
    QCOMPARE(f.mnuzdy->actions().size(), 2);

    dialogs.clear();
    f.izdy[1]->trigger();
    // custom_report takes the index of the triggered entry, here 1 for the second.
    QCOMPARE(w.state.custom_report, 1);
    f.xn90->trigger();
    QCOMPARE(w.state.report_kind, 7);
    f.ichu->trigger();
    QCOMPARE(w.state.report_kind, 2);

    // Emptying the table brings back the single placeholder, and the menu loses the entries
    // rebuilt before.
    w.state.main_db.execute(QStringLiteral("delete from menu"));
    f.menu_zdy();
    QCOMPARE(f.izdy.size(), 1);
    QCOMPARE(f.mnuzdy->actions().size(), 1);
    QCOMPARE(f.izdy[0]->text(), QStringLiteral("define 1"));
}

void FrmMainTest::chartInitLabelsTwelveRows() {
    Window w;
    frm_main& f = *w.frm;
    f.chart_init();
    // Row 18 carries the first label and row 205 the twelfth; row 19, just after the first,
    // carries none.
    QCOMPARE(f.VtChart1[0]->rowLabelAt(18), QStringLiteral("1"));
    QCOMPARE(f.VtChart1[0]->rowLabelAt(205), QStringLiteral("12"));
    QCOMPARE(f.VtChart1[0]->rowLabelAt(19), QString());
}

void FrmMainTest::hexView_data() {
    QTest::addColumn<std::optional<QByteArray>>("rx");
    QTest::addColumn<QString>("text");
    // The expected text prints each byte in hex with no leading zero (01 as "1", 0A as "A", 00 as
    // "0"), then spaces and the byte count. A missing reply, nullopt, gives the fixed "No accept
    // data!".
    QTest::newRow("acknowledgement") << std::optional<QByteArray>(QByteArray::fromHex("AA010AB5"))
                                     << QStringLiteral("AA 1 A B5         4");
    QTest::newRow("zero bytes") << std::optional<QByteArray>(QByteArray::fromHex("00FF10"))
                                << QStringLiteral("0 FF 10         3");
    QTest::newRow("nothing received") << std::optional<QByteArray>() << QStringLiteral("No accept data!");
}

void FrmMainTest::hexView() {
    QFETCH(std::optional<QByteArray>, rx);
    QFETCH(QString, text);
    QCOMPARE(frm_main::hexViewText(rx), text);
}

void FrmMainTest::panelClickShowsTheLastReply() {
    Window w;
    frm_main& f = *w.frm;
    // Each box shown is read and closed through its OK button.
    QStringList shown;
    // The box is modal and the click that opens it blocks. The zero-delay single shot runs inside
    // the box's own event loop, records its message and title, checks its look and presses OK,
    // which returns control to the click.
    const auto closeNextBox = [&] {
        QTimer::singleShot(0, [&] {
            auto* box = qobject_cast<MessageBox*>(QApplication::activeModalWidget());
            QVERIFY(box);
            shown << box->message->toPlainText() << box->label4->text();
            QVERIFY(box->Picture[0]->isVisibleTo(box) && !box->Picture[1]->isVisibleTo(box));
            QCOMPARE(box->Label[0]->text().trimmed(), QStringLiteral("OK"));
            QVERIFY(!box->micon->pixmap().isNull());
            QCOMPARE(box->message->layoutDirection(), Qt::RightToLeft);
            QTest::mouseClick(box->Label[0], Qt::LeftButton);
        });
    };
    // Panels other than 5 show no box; if one did, nothing would close it and the test would hang.
    for (int panel : {1, 2, 3, 4, 6})
        f.StatusBar2_PanelClick(panel); // nothing shown: these return at once
    closeNextBox();
    // No reply has been received yet, so the first box shows "No accept data!".
    f.StatusBar2_PanelClick(5);
    w.state.link.rx_buf = QByteArray::fromHex("AA010AB5");
    // A real click on the panel goes the same way.
    closeNextBox();
    QTest::mouseClick(f.StatusPanels[4], Qt::LeftButton);
    const QString title = QStringLiteral("communication:receive data");
    QCOMPARE(shown, (QStringList{QStringLiteral("No accept data!"), title,
                                 QStringLiteral("AA 1 A B5         4"), title}));
    // Pressing OK leaves "1" in msg_result.
    QCOMPARE(w.state.msg_result, QStringLiteral("1"));
    QVERIFY(dialogs.log().isEmpty()); // not the standard message box
}

// Runs after Form_Load, so the page size, shade and title start from the default database row: A4,
// shade on, title 5172F1.
void FrmMainTest::pageSizeShadeAndTitleHandlers() {
    Window w;
    frm_main& f = *w.frm;
    f.Form_Load();
    // Page size: the checked item stays checked when clicked again.
    f.a3->trigger();
    QVERIFY(f.a3->isChecked() && !f.a4->isChecked());
    f.a3->trigger();
    QVERIFY(f.a3->isChecked() && !f.a4->isChecked());
    f.a4->trigger();
    QVERIFY(!f.a3->isChecked() && f.a4->isChecked());

    // Shade: Cancel keeps the mark, OK toggles it.
    QVERIFY(f.iqxdw->isChecked());
    // The shade item asks first. Cancel leaves the mark as it is, and only OK flips it.
    dialogs.queueAnswer(MsgAnswer::Cancel);
    f.iqxdw->trigger();
    QVERIFY(f.iqxdw->isChecked());
    dialogs.queueAnswer(MsgAnswer::OK);
    f.iqxdw->trigger();
    QVERIFY(!f.iqxdw->isChecked());
    const auto& shade = dialogs.log().last();
    QCOMPARE(shade.text, QStringLiteral("Remark:After rebuilding record,change curves to print!"));
    QCOMPARE(shade.title, QStringLiteral("Prompt"));
    QCOMPARE(shade.buttons, platform::MsgButtons::OKCancel);

    // Title: empty and cancelled answers change nothing.
    dialogs.queueInput(QString());
    f.bt->trigger();
    dialogs.queueInput(std::nullopt);
    f.bt->trigger();
    QCOMPARE(f.windowTitle(), QStringLiteral("test system of alternator[5172F1]"));
    QCOMPARE(dialogs.log().last().text, QStringLiteral("Please input printed subject:"));
    QCOMPARE(dialogs.log().last().defaultText, QStringLiteral("5172F1"));
    dialogs.queueInput(QStringLiteral("Hall 2"));
    f.bt->trigger();
    QCOMPARE(f.windowTitle(), QStringLiteral("test system of alternator[Hall 2]"));
    QCOMPARE(f.panelText(1), QStringLiteral("Hall 2"));
    QCOMPARE(w.state.report_title, QStringLiteral("Hall 2"));
    QCOMPARE(f.book(1).textSRC(1, 1, 5), QStringLiteral("5172F1")); // until the next load step

    const QString help =
        QStringLiteral("Test system 2.01E of generator,please refer to 'instruction' if you need help!");
    f.mnuhelp->trigger();
    QCOMPARE(dialogs.messages().last(), help);
    // The tool button CurtButton2[7] shows the same help message as the Help menu item, one more
    // message per press.
    const qsizetype shown = dialogs.messages().size();
    f.CurtButton2[7]->click();
    QCOMPARE(dialogs.messages().size(), shown + 1);
    QCOMPARE(dialogs.messages().last(), help);
}

void FrmMainTest::testControlsAndCurveChooser() {
    Window w;
    frm_main& f = *w.frm;
    // Before en_btn all sixteen test buttons are disabled. Button 12 stays hidden whether the
    // buttons are enabled or not.
    for (station::xpcmdbutton* b : f.xpcmdbutton1)
        QVERIFY(!b->isEnabled());
    QVERIFY(f.xpcmdbutton1[12]->isHidden());
    f.en_btn();
    for (station::xpcmdbutton* b : f.xpcmdbutton1)
        QVERIFY(b->isEnabled());
    QVERIFY(f.F1Book1[0]->isEnabled() && f.CurtButton2[8]->isEnabled() && f.Combo5->isEnabled());
    QVERIFY(f.xpcmdbutton1[12]->isHidden());
    f.dis_btn();
    for (station::xpcmdbutton* b : f.xpcmdbutton1)
        QVERIFY(!b->isEnabled());
    QVERIFY(!f.F1Book1[0]->isEnabled() && !f.CurtButton2[8]->isEnabled() && !f.Combo5->isEnabled());

    // Combo5 index 6 selects sheet 7 in the view book and the print book alike. Index 7 leaves the
    // view book on sheet 7.
    f.Combo5->setCurrentIndex(6);
    f.Combo5_Click();
    QCOMPARE(f.book(0).sheet(), 7);
    QCOMPARE(f.book(1).sheet(), 7);
    f.Combo5->setCurrentIndex(7);
    f.Combo5_Click();
    QCOMPARE(f.book(0).sheet(), 7);
}

// Every record box and its label lies inside its frame, clear of the others and of
// the frame's buttons; the status bar leaves the working panel's lower edge in view.
void FrmMainTest::recordBoxesAndWorkingPanelInView() {
    Window w;
    frm_main& f = *w.frm;
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    for (QGroupBox* frame : f.Frame3) {
        // taken starts with the frame's buttons. Each box and its label are added once checked, so
        // every later control must also stay clear of those before it.
        QList<QRect> taken;
        for (QPushButton* b : f.CurtButton1)
            if (b->parentWidget() == frame) taken << b->geometry();
        for (int i = 0; i < 17; ++i) {
            if (f.Text2[std::size_t(i)]->parentWidget() != frame) continue;
            for (QWidget* c :
                 {static_cast<QWidget*>(f.Text2[std::size_t(i)]), static_cast<QWidget*>(f.Label2[i])}) {
                QVERIFY2(frame->contentsRect().contains(c->geometry()), qPrintable(c->objectName()));
                for (const QRect& r : taken)
                    QVERIFY2(!r.intersects(c->geometry()), qPrintable(c->objectName()));
                taken << c->geometry();
            }
        }
    }
    const QWidget* work = f.Picture1[0];
    // The working panel's lower edge in window coordinates must lie at or above the status bar's
    // top.
    const int workBottom = work->mapTo(&f, QPoint(0, work->height())).y();
    QVERIFY(workBottom <= f.statusBar()->geometry().top());
    // The start panel's back colour, stored as &H00D8E9EC& (blue, green, red).
    QCOMPARE(f.Picture1[1]->palette().color(QPalette::Window), QColor(236, 233, 216));
}

void FrmMainTest::typedTextLeavesTheLists_data() {
    QTest::addColumn<QString>("box");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("count");
    // count is the list's item count, which must not grow when typed text is confirmed with
    // Return.
    QTest::newRow("address") << "Combo1"
                             << "7" << 6;
    QTest::newRow("port") << "Combo2"
                          << "12" << 4;
    QTest::newRow("baud rate") << "Combo3"
                               << "4800" << 4;
    QTest::newRow("curve chooser") << "Combo5"
                                   << "my curve" << 8;
}

// The editable boxes take any text, but what is typed never joins their lists.
void FrmMainTest::typedTextLeavesTheLists() {
    QFETCH(QString, box);
    QFETCH(QString, typed);
    QFETCH(int, count);
    Window w;
    frm_main& f = *w.frm;
    // en_btn enables Combo5, whose text could not be typed into otherwise.
    f.en_btn();
    f.show();
    auto* combo = f.findChild<QComboBox*>(box);
    QVERIFY(combo && combo->isEditable());
    const int sheet = f.book(0).sheet();
    combo->lineEdit()->selectAll();
    QTest::keyClicks(combo->lineEdit(), typed);
    QTest::keyClick(combo->lineEdit(), Qt::Key_Return);
    QCOMPARE(combo->count(), count);
    QCOMPARE(combo->currentText(), typed);
    QCOMPARE(combo->findText(typed), -1);
    // Return in Combo5 must not switch the curve sheet, so the view book stays on the sheet it
    // had.
    QCOMPARE(f.book(0).sheet(), sheet);
}

void FrmMainTest::senderReportsIntoPanelAndPopup() {
    Window w;
    frm_main& f = *w.frm;
    f.Form_Load();
    f.show();
    // The fake peer answers every frame with AA 01, the command byte and the low byte of their
    // sum. For command 0x72, 0xAA + 0x01 + 0x72 = 0x11D, so the reply is AA 01 72 1D, as rx_buf
    // shows below.
    w.fake->peer = [](FakeTransport& t, const QByteArray& frame) {
        QByteArray reply = QByteArray::fromHex("AA01");
        reply.append(frame.at(2));
        reply.append(char(quint8(0xAA + 0x01 + quint8(frame.at(2)))));
        t.deliverAfter(2, reply);
    };
    f.dis_btn();
    f.popup().showPopup();
    // The outcome goes both to status panel 5 and to the pop-up, whose OK button is enabled and
    // whose auto-close timer runs.
    f.test(QStringLiteral("return static"), 0x72, 0);
    QCOMPARE(f.panelText(5), QStringLiteral("return static:,Success!"));
    QCOMPARE(f.popup().message(), QStringLiteral("return static:,Success!"));
    QVERIFY(f.popup().okEnabled());
    QVERIFY(f.popup().autoCloseActive());
    QCOMPARE(w.state.link.rx_buf, std::optional<QByteArray>(QByteArray::fromHex("AA01721D")));

    f.popup().unload();
    f.popup().showPopup();
    // A nonzero last argument, here 15, turns the pop-up into a countdown: 100 ms ticks, the
    // seconds in its text, and only test button 8 enabled while it runs.
    f.test(QStringLiteral("sudden increase experiment"), 0x62, 15);
    QVERIFY(f.popup().countdownPanelVisible());
    QCOMPARE(f.popup().countdownInterval(), 100);
    QVERIFY(f.popup().countdownActive());
    QCOMPARE(f.popup().countdownText(), QStringLiteral("Testing,please wait15s!"));
    for (int i = 0; i < 16; ++i)
        QCOMPARE(f.xpcmdbutton1[i]->isEnabled(), i == 8);
    f.popup().unload();

    // No reply: the outcome comes back with the buttons.
    w.fake->peer = nullptr;
    w.state.link.rx_buf.reset();
    f.dis_btn();
    f.popup().showPopup();
    f.exchange().Timer1().setInterval(50);
    f.test(QStringLiteral("harmonic test"), 0x70, 0);
    QCOMPARE(f.panelText(5), QStringLiteral("harmonic test:,Timeout!"));
    QVERIFY(f.xpcmdbutton1[0]->isEnabled());
    f.popup().unload();
}

void FrmMainTest::countdownEndGivesTheControlsBack() {
    Window w;
    frm_main& f = *w.frm;
    f.dis_btn();
    // A countdown of 400 ms ticks. 150 ticks of 400 ms make the 60 s the text names.
    f.showCountdown(400, QStringLiteral("Testing,please wait 60s!"));
    f.startCountdown();
    QCOMPARE(f.popup().countdownInterval(), 400);
    QCOMPARE(w.state.popup.gauge_ticks, qint16(0));
    // After 150 ticks the pop-up is still loaded and the buttons still locked; the 151st tick
    // unloads it and enables every button and Combo5.
    for (int i = 0; i < 150; ++i)
        f.popup().countdownTick();
    QVERIFY(f.popup().isLoaded());
    QVERIFY(!f.xpcmdbutton1[0]->isEnabled());
    f.popup().countdownTick();
    QVERIFY(!f.popup().isLoaded());
    for (station::xpcmdbutton* b : f.xpcmdbutton1)
        QVERIFY(b->isEnabled());
    QVERIFY(f.Combo5->isEnabled());
}

void FrmMainTest::rightsMembersStartLocked() {
    Window w;
    frm_main& f = *w.frm;
    // memberState with false reads whether a member is enabled, with true whether it is visible.
    // Before a login the rights-controlled menus and tool buttons are disabled, and mnubb and
    // mnuzdy are hidden.
    for (const char* m :
         {"mnumdb", "mnuzl", "mnuprn", "mnudata", "mnubg", "mnubb", "CurtButton2[0]", "CurtButton2[3]"})
        QVERIFY2(!f.memberState(QString::fromLatin1(m), false), m);
    QVERIFY(!f.memberState(QStringLiteral("mnubb"), true));
    QVERIFY(!f.memberState(QStringLiteral("mnuzdy"), true));
    QVERIFY(f.mnulogin->isEnabled() && f.mnukz->isEnabled() && f.mnuexit->isEnabled());
    QVERIFY(f.CurtButton2[7]->isEnabled());
    // setMemberState returns true when it finds the name and sets the member. It returns false for
    // CurtButton2[9] and for an unknown menu name.
    QVERIFY(f.setMemberState(QStringLiteral("mnuzdy"), true, true));
    QVERIFY(f.mnuzdy->menuAction()->isVisible());
    QVERIFY(f.setMemberState(QStringLiteral("CurtButton2[3]"), false, true));
    QVERIFY(f.CurtButton2[3]->isEnabled());
    QVERIFY(!f.setMemberState(QStringLiteral("CurtButton2[9]"), false, true));
    QVERIFY(!f.setMemberState(QStringLiteral("mnunothing"), false, true));
}

void FrmMainTest::emptyHooksAreProgrammingErrors() {
    Window w;
    frm_main& f = *w.frm;
    // Logged for the developer; the operator is shown nothing.
    QTest::ignoreMessage(QtCriticalMsg, "frm_main: no hook for Test report: the program fills every hook");
    f.ixjbg->trigger();
    QCOMPARE(w.state.report_kind, 0);
    QTest::ignoreMessage(QtCriticalMsg, "frm_main: no hook for Wave: the program fills every hook");
    f.mnulb->trigger();
    QVERIFY2(dialogs.messages().isEmpty(), qPrintable(dialogs.messages().join('|')));
    bool opened = false;
    // Once a window hook is filled, the adjust menu calls it, passing modal as true.
    f.hooks().windows[FrmWindow::frm_5172a] = [&](frm_main&, bool modal) { opened = modal; };
    f.mnukz->trigger();
    QVERIFY(opened);
    QVERIFY(dialogs.messages().isEmpty());
    // Search on the tool bar hides the strip chart before the record search.
    f.Check2[9]->setChecked(true);
    f.VirtualForm[0]->show();
    int searches = 0;
    f.hooks().recordSearch = [&](frm_main&) { ++searches; };
    // Tool button 3 hides the strip chart and clears Check2[9] before calling the record search
    // hook once.
    f.CurtButton2_Click(3);
    QCOMPARE(searches, 1);
    QVERIFY(f.VirtualForm[0]->isHidden());
    QVERIFY(!f.Check2[9]->isChecked());
}

void FrmMainTest::tabFollowsTheRecordRows_data() {
    QTest::addColumn<int>("panel");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    // Pairs of object names in the "(i)" form: Tab from the first lands on the second. Panel 0
    // shows the main record frame and panel 1 the other.
    const std::pair<const char*, const char*> main[] = {{"Text2(0)", "Text2(1)"},
                                                        {"Text2(1)", "Text2(2)"},
                                                        {"Text2(3)", "Text2(4)"},
                                                        {"Text2(4)", "Text2(5)"},
                                                        {"Text2(5)", "Text2(10)"},
                                                        {"Text2(11)", "CurtButton1(1)"},
                                                        {"CurtButton1(1)", "CurtButton1(2)"}};
    const std::pair<const char*, const char*> other[] = {{"Text2(6)", "Text2(7)"},
                                                         {"Text2(9)", "Text2(16)"},
                                                         {"Text2(16)", "Text2(12)"},
                                                         {"Text2(12)", "Text2(13)"},
                                                         {"Text2(15)", "CurtButton1(0)"}};
    for (auto [from, to] : main)
        QTest::addRow("main %s", from) << 0 << from << to;
    for (auto [from, to] : other)
        QTest::addRow("other %s", from) << 1 << from << to;
}

// A row typed in order lands in its boxes: Tab runs along the rows of the frame in front.
void FrmMainTest::tabFollowsTheRecordRows() {
    QFETCH(int, panel);
    QFETCH(QString, from);
    QFETCH(QString, to);
    Window w;
    frm_main& f = *w.frm;
    // The start panel is hidden and the chosen frame alone is shown, so Tab cannot step into the
    // hidden frame's boxes.
    f.Picture1[1]->hide();
    f.Frame3[0]->setEnabled(true);
    f.Frame3[panel]->show();
    f.Frame3[1 - panel]->hide();
    f.show();
    f.activateWindow();
    // Focus and key events need the active window; without it focusWidget could be null.
    QVERIFY(QTest::qWaitForWindowActive(&f));
    auto* start = f.findChild<QWidget*>(from);
    QVERIFY(start);
    start->setFocus(Qt::TabFocusReason);
    QCOMPARE(QApplication::focusWidget(), start);
    QTest::keyClick(start, Qt::Key_Tab);
    QVERIFY(QApplication::focusWidget());
    QCOMPARE(QApplication::focusWidget()->objectName(), to);
}

void FrmMainTest::statusPanelsReadTheirText() {
    Window w;
    frm_main& f = *w.frm;
    f.setPanelText(5, QStringLiteral("100% load,Call static data:,Success!"));
    for (int panel = 1; panel <= 6; ++panel) {
        // Each status panel reads as "status panel N" and reports panelText(N) as its value, here
        // with panel 5 set beforehand.
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(f.StatusPanels[panel - 1]);
        QVERIFY(a);
        QCOMPARE(a->text(QAccessible::Name), QStringLiteral("status panel %1").arg(panel));
        QCOMPARE(a->text(QAccessible::Value), f.panelText(panel));
    }
    QCOMPARE(QAccessible::queryAccessibleInterface(f.StatusPanels[4])->text(QAccessible::Value),
             QStringLiteral("100% load,Call static data:,Success!"));
    QCOMPARE(QAccessible::queryAccessibleInterface(f.StatusPanels[1])->text(QAccessible::Value),
             QStringLiteral("ADDR"));
}

void FrmMainTest::portBoxNamesItsDevice() {
    Window w;
    frm_main& f = *w.frm;
    // STATION_DIR is pointed at the test folder so the tooltip names that folder's ports.ini. The
    // old value is restored at the end and STATION_COM3 is unset.
    const QByteArray programDir = qgetenv("STATION_DIR");
    qputenv("STATION_DIR", w.folder.path().toUtf8());
    qputenv("STATION_COM3", "/dev/ttyUSB0");
    const QString ini = w.folder.path() + "/ports.ini";
    f.Combo2->setEditText(QStringLiteral("3"));
    QCOMPARE(f.Combo2->toolTip(), "COM3 opens /dev/ttyUSB0 (from the environment variable STATION_COM3).\n"
                                  "For a USB adapter (/dev/ttyUSB0, /dev/ttyACM0) write COM3=<device> in " +
                                      ini + ".");
    qunsetenv("STATION_COM3");
    // With no environment variable for COM2, the default device /dev/ttyS1 is named.
    f.Combo2->setEditText(QStringLiteral("2"));
    QVERIFY2(f.Combo2->toolTip().startsWith("COM2 opens /dev/ttyS1 (from the default)."),
             qPrintable(f.Combo2->toolTip()));
    // Text that is not a port number gets the general tooltip, which only points to ports.ini.
    f.Combo2->setEditText(QStringLiteral("COM"));
    QCOMPARE(f.Combo2->toolTip(), "The port number chooses a serial device; " + ini + " lists them.");
    qputenv("STATION_DIR", programDir);
}

void FrmMainTest::helpKeyOpensTheHelpFile_data() {
    QTest::addColumn<bool>("present");
    QTest::addColumn<bool>("viaAbout");
    QTest::newRow("F1, file there") << true << false;
    QTest::newRow("About, file there") << true << true;
    QTest::newRow("F1, file missing") << false << false;
    QTest::newRow("About, file missing") << false << true;
}

void FrmMainTest::helpKeyOpensTheHelpFile() {
    QFETCH(bool, present);
    QFETCH(bool, viaAbout);
    Window w;
    frm_main& f = *w.frm;
    f.Form_Load();
    dialogs.clear();
    const QString help = w.folder.path() + "/hv.chm";
    if (present) {
        // Opening for writing makes an empty hv.chm. The QFile closes at the end of this block,
        // before the key is pressed.
        QFile file(help);
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    if (viaAbout)
        f.mnuabout->trigger();
    else
        QTest::keyClick(&f, Qt::Key_F1);
    // Exactly one dialog entry is expected: the help document opened when the file is there, or a
    // message naming the missing file with native separators.
    QCOMPARE(dialogs.log().size(), 1);
    const auto& shown = dialogs.log().first();
    if (present) {
        QCOMPARE(shown.kind, platform::ScriptedDialogService::Kind::OpenDocument);
        QCOMPARE(shown.text, help);
    } else {
        QCOMPARE(shown.kind, platform::ScriptedDialogService::Kind::Message);
        QCOMPARE(shown.text, "The help file " + QDir::toNativeSeparators(help) + " is missing.");
    }
}

void FrmMainTest::keyboardAndScreenReaderReachEveryControl_data() {
    QTest::addColumn<int>("panel"); // the record panel in front
    QTest::addColumn<bool>("stripChart");
    QTest::addColumn<bool>("searchChooser");
    QTest::addColumn<bool>("startPicture");
    QTest::newRow("main record panel") << 0 << false << false << false;
    QTest::newRow("other record panel") << 2 << false << false << false;
    QTest::newRow("strip chart") << 0 << true << false << false;
    QTest::newRow("search result chooser") << 0 << false << true << false;
    QTest::newRow("start picture over all of it") << 0 << true << true << true;
}

// With the test buttons given back, Tab reaches every shown control and nothing that
// is covered, and the accessibility bus names and presses each of them.
void FrmMainTest::keyboardAndScreenReaderReachEveryControl() {
    QFETCH(int, panel);
    QFETCH(bool, stripChart);
    QFETCH(bool, searchChooser);
    QFETCH(bool, startPicture);
    Window w;
    frm_main& f = *w.frm;
    f.Form_Load();
    // The start picture stays up only in the last row, which checks that it hides everything
    // except the top bar.
    if (!startPicture) f.Picture1[1]->hide();
    f.Frame3[0]->setEnabled(true);
    f.en_btn();
    for (QToolButton* tool : f.CurtButton2)
        tool->setEnabled(true);
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    // The CurtButton1 button given by the row brings a record panel to the front; covered below is
    // the frame left behind.
    f.CurtButton1[panel]->click();
    if (stripChart) f.Check2[9]->click();
    if (searchChooser) {
        f.Combo4->addItems({QStringLiteral("A1001"), QStringLiteral("A1002")});
        f.Combo4->show();
    }
    const QStringList faults = testing_support::keyboardFaults(&f);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
    // Not one box of the covered panel is a Tab stop.
    const QList<QWidget*> walk = testing_support::tabWalk(&f);
    // Along the top bar Tab goes from left to right, as the bar reads.
    QList<QWidget*> topBar;
    for (QWidget* stop : walk)
        if (f.Picture1[2]->isAncestorOf(stop)) topBar << stop;
    // Top-bar Tab stops run left to right by their x in window coordinates, one tool button fewer
    // than CurtButton2 holds.
    QVERIFY(topBar.size() >= int(f.CurtButton2.size()) - 1); // the Other parameter button stands elsewhere
    for (qsizetype i = 1; i < topBar.size(); ++i)
        QVERIFY2(topBar[i - 1]->mapTo(&f, QPoint()).x() < topBar[i]->mapTo(&f, QPoint()).x(),
                 qPrintable(topBar[i - 1]->objectName() + " before " + topBar[i]->objectName()));
    QGroupBox* covered = f.Frame3[panel == 0 ? 1 : 0];
    for (QWidget* stop : walk)
        QVERIFY2(!covered->isAncestorOf(stop), qPrintable(stop->objectName()));
    if (startPicture) {
        // Only the top bar lies outside the start picture; once it goes, all is back.
        for (QWidget* stop : walk)
            QVERIFY2(!f.Picture1[0]->isAncestorOf(stop), qPrintable(stop->objectName()));
        for (QAccessibleInterface* control : testing_support::walkAccessibility(&f).operable)
            QVERIFY2(!f.Picture1[0]->isAncestorOf(static_cast<QWidget*>(control->object())),
                     qPrintable(control->object()->objectName()));
        // Once the start picture goes, the static parameters button is a Tab stop again and
        // CurtButton3 is visible.
        f.Picture1[1]->hide();
        QVERIFY(testing_support::tabWalk(&f).contains(f.xpcmdbutton1[StaticParametersButton]));
        QVERIFY(f.CurtButton3->isVisible());
    }
    // A test button is pressed through the bus as by the mouse.
    int pressed = -1;
    // The hook records which test button was pressed, so the bus press can be checked without
    // running a test.
    f.hooks().testButton = [&pressed](frm_main&, int index) { pressed = index; };
    QAccessibleInterface* harmonic = QAccessible::queryAccessibleInterface(f.xpcmdbutton1[5]);
    QCOMPARE(harmonic->text(QAccessible::Name), QStringLiteral("Harmonic test"));
    harmonic->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QTRY_COMPARE(pressed, 5); // the bus press returns first; the click follows
}

void FrmMainTest::menuBarOpensFromTheKeyboard_data() {
    QTest::addColumn<bool>("viaF10");
    QTest::newRow("F10") << true;
    QTest::newRow("Alt") << false;
}

// F10 or a tap on Alt puts the keyboard on the menu bar; the arrows and Enter then
// open a menu, Escape gives the keyboard back, and the captions stay as they are.
void FrmMainTest::menuBarOpensFromTheKeyboard() {
    QFETCH(bool, viaF10);
    Window w;
    frm_main& f = *w.frm;
    f.Form_Load();
    f.show();
    f.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&f));
    f.Combo1->setFocus();
    // A tap is F10, or Alt pressed and released with no key between. The release goes to whatever
    // has focus after the press.
    auto tap = [&] {
        QWidget* at = QApplication::focusWidget();
        if (viaF10) {
            QTest::keyClick(at, Qt::Key_F10);
        } else {
            QTest::keyPress(at, Qt::Key_Alt, Qt::AltModifier);
            QTest::keyRelease(QApplication::focusWidget(), Qt::Key_Alt);
        }
    };
    QMenuBar* bar = f.menuBar();
    // The titles as drawn: the one the keyboard is on must stand out from its idle look.
    auto title = [bar](QAction* menu) { return bar->grab(bar->actionGeometry(menu)).toImage(); };
    const QImage idleLogin = title(f.mnulogin);
    const QImage idleAdjust = title(f.mnukz);
    tap();
    QCOMPARE(QApplication::focusWidget(), bar);
    QCOMPARE(bar->activeAction(), f.mnulogin);
    QVERIFY(title(f.mnulogin) != idleLogin);
    QCOMPARE(title(f.mnukz), idleAdjust);
    // Before a login only the database-free menus are there: Login, then the adjust menu.
    QTest::keyClick(bar, Qt::Key_Right);
    QCOMPARE(bar->activeAction(), f.mnukz);
    QCOMPARE(title(f.mnulogin), idleLogin);
    QVERIFY(title(f.mnukz) != idleAdjust);
    QTest::keyClick(bar, Qt::Key_Right);
    QCOMPARE(bar->activeAction(), f.mnuhlp->menuAction());
    QTest::keyClick(bar, Qt::Key_Down);
    QTRY_VERIFY(f.mnuhlp->isVisible());
    // The first Escape closes the open menu, and the second gives focus back to Combo1.
    QTest::keyClick(f.mnuhlp, Qt::Key_Escape);
    QTRY_VERIFY(!f.mnuhlp->isVisible());
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f.Combo1));
    QCOMPARE(title(f.mnulogin), idleLogin);
    // Alt held for a shortcut leaves the bar alone.
    QTest::keyPress(f.Combo1, Qt::Key_Alt, Qt::AltModifier);
    QTest::keyClick(f.Combo1, Qt::Key_X, Qt::AltModifier);
    QTest::keyRelease(f.Combo1, Qt::Key_Alt);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f.Combo1));
    // The other way round: the keyboard leaves the bar.
    tap();
    tap();
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f.Combo1));
}

// Pictures of the main window and the wait pop-up, written when STATION_SCREENSHOTS names a folder.
void FrmMainTest::screenshot() {
    const QString out = qEnvironmentVariable("STATION_SCREENSHOTS");
    // Without the variable the test is skipped, so ordinary runs write no files.
    if (out.isEmpty()) QSKIP("STATION_SCREENSHOTS not set");
    Window w;
    frm_main& f = *w.frm;
    f.Form_Load();
    f.resize(1280, 760);
    f.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f));
    QTest::qWait(50);
    f.grab().save(out + "/main_start.png");
    f.Picture1[1]->hide();
    f.en_btn();
    // A value in the static table makes the main.png picture show a filled cell.
    f.book(3).setTextSRC(1, 1, 2, QStringLiteral("400.1"));
    QTest::qWait(50);
    f.grab().save(out + "/main.png");
    f.xpcmdbutton1[5]->setFocus(Qt::TabFocusReason);
    QTest::qWait(50);
    f.grab().save(out + "/main_keyboard.png");
    f.Check2[9]->click();
    QTest::qWait(50);
    f.grab().save(out + "/main_curve.png");
    f.popup().showPopup();
    f.popup().setMessage(QStringLiteral("return static:,please wait!"));
    QTest::qWait(300);
    f.popup().grab().save(out + "/popup_message.png");
    f.showCountdown(400, QStringLiteral("Testing,please wait 60s!"));
    f.startCountdown();
    // 60 ticks move the gauge partway before the pop-up is grabbed.
    for (int i = 0; i < 60; ++i)
        f.popup().countdownTick();
    QTest::qWait(50);
    f.popup().grab().save(out + "/popup.png");
    f.popup().unload();
}

// The sixteen test buttons are picture buttons named by their captions; they
// show the disabled look and grey captions until the console enables them, and
// key presses do nothing on them.
void FrmMainTest::testTestButtonsArePictureButtons() {
    Window w;
    frm_main& f = *w.frm;
    // The caption colour of a disabled button; it turns black after en_btn.
    const QColor grey(161, 161, 146);
    for (int i = 0; i < 16; ++i) {
        xpcmdbutton* b = f.xpcmdbutton1[i];
        QCOMPARE(b->objectName(), QStringLiteral("xpcmdbutton1(%1)").arg(i));
        QVERIFY(!b->Enabled());
        QCOMPARE(b->shownCell(), int(xpcmdbutton::Disabled));
        QCOMPARE(b->label()->palette().color(QPalette::WindowText), grey);
        QVERIFY(!b->Caption().isEmpty());
        QCOMPARE(b->accessibleName(), b->Caption().trimmed());
        QCOMPARE(b->ambient().displayName, b->objectName());
    }
    QCOMPARE(f.xpcmdbutton1[5]->Caption(), QStringLiteral("Harmonic test"));
    // 450 twips at 15 twips per pixel (1440 per inch at 96 dpi) give 30 pixels.
    QCOMPARE(f.xpcmdbutton1[2]->height(), 30); // 450 twips
    f.en_btn();
    for (int i = 0; i < 16; ++i) {
        QCOMPARE(f.xpcmdbutton1[i]->shownCell(), int(xpcmdbutton::Normal));
        QCOMPARE(f.xpcmdbutton1[i]->label()->palette().color(QPalette::WindowText), QColor(Qt::black));
    }
    QSignalSpy clicks(f.xpcmdbutton1[5], &xpcmdbutton::Click);
    QTest::keyClick(f.xpcmdbutton1[5], Qt::Key_Space);
    QTest::keyClick(f.xpcmdbutton1[5], Qt::Key_Return);
    // Space and Return each emit one Click, so a keyboard user can start a test as with the mouse.
    QCOMPARE(clicks.size(), 2); // the keyboard starts a test as the mouse does
    f.dis_btn();
    QCOMPARE(f.xpcmdbutton1[5]->shownCell(), int(xpcmdbutton::Disabled));
}

QTEST_MAIN(FrmMainTest)
#include "gui_frm_main.moc"
