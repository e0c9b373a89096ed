// The load-unit window against the simulator's load unit on its own pty: the
// exact request frames, the confirmations, the status texts, the waits measured
// on an injected clock, the environment read-outs and a silent unit.
#include "support/accessibility_walk.h"
#include "support/sim_fixture.h"

#include "platform/serial/fake_transport.h"
#include "platform/ui/scripted_dialog_service.h"
#include "station/link/frames.h"
#include "station/link/link_buffers.h"
#include "station/windows/frm_5172a.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <limits>
#include <memory>
#include <vector>

using namespace station;
using testing_support::SimFixture;

namespace {

// The COM number handed to the simulator for the instrument, kept apart from the load unit's so
// the two links never share a port.
constexpr int kInstrumentPort = 1;
// The window is told this COM number; initTestCase points STATION_COM2 at the load unit's pty, so
// typing 2 in Combo8 opens the simulator's unit.
constexpr int kUnitPort = 2;

// A clock that moves half a second at every reading, and keeps what it gave.
struct StepClock {
    // Each call records the current value, then advances it by 0.5. A wait of 16.5 is therefore 33
    // steps, from 1000.0 to 1016.5. A test that never reads the clock leaves readings empty.
    double now = 1000.0;
    std::vector<double> readings;
    double operator()() {
        readings.push_back(now);
        now += 0.5;
        return readings.back();
    }
};

// Members are built in declaration order, so dialogs exists before ScopedDialogs installs it. They
// are destroyed in reverse, so the window goes first while its link, clock and dialogs still
// exist.
struct Window {
    platform::ScriptedDialogService dialogs;
    platform::ScopedDialogs installed{dialogs};
    LinkBuffers link;
    std::shared_ptr<StepClock> clock = std::make_shared<StepClock>();
    std::unique_ptr<frm_5172a> w;

    explicit Window(int address = 1) {
        // Passing no transport sends the requests through the port resolved from Combo8. The
        // lambda holds its own shared_ptr copy, so the clock outlives neither the window nor the
        // test's reads of readings.
        w = std::make_unique<frm_5172a>(link, nullptr, nullptr, [c = clock] { return (*c)(); });
        // Combo9 lists addresses from 1 at index 0, as its default of "1" shows, so address n is
        // index n-1.
        w->Combo9->setCurrentIndex(address - 1);
        w->Combo8->setEditText(QString::number(kUnitPort));
        // Replaces the 9600 default with 57600, the same rate given to sim.start.
        w->Combo3->setEditText("57600");
    }
};

} // namespace

class IntegrationFrm5172a : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    SimFixture sim;

    // Drops the first two characters of the simulator's reply and splits the rest on spaces. An
    // empty list means the unit received no request since init's "unit clear".
    QStringList frames() { return sim.control("unit frames").mid(2).split(' ', Qt::SkipEmptyParts); }

  private slots:
    void initTestCase() {
        // Skips every test when the simulator binary is absent, rather than failing each one.
        if (!SimFixture::available()) QSKIP("sim5172 is not staged");
        const QString unitLink = dir.path() + "/ttyUNIT";
        QVERIFY(sim.start(kInstrumentPort, 57600, {"--load-unit", unitLink}));
        // Must be set before any window resolves port 2. The tooltip check in opensWithItsOwnBoxes
        // confirms that the window reads this variable.
        qputenv(QStringLiteral("STATION_COM%1").arg(kUnitPort).toLatin1().constData(),
                unitLink.toLocal8Bit());
    }
    void init() {
        // Runs before every test and every data row, undoing a previous row's fault mode, address,
        // frames and load. Each line must answer "ok", so a stale simulator fails here instead of
        // later.
        for (const char* line : {"unit fault none", "unit address 1", "unit clear", "load 100"})
            QCOMPARE(sim.control(line), QString("ok"));
    }

    void opensWithItsOwnBoxes() {
        platform::ScriptedDialogService dialogs;
        LinkBuffers link;
        frm_5172a w(link);
        QCOMPARE(w.windowTitle(), QString("5172A control"));
        QCOMPARE(w.Combo9->currentText(), QString("1"));
        QCOMPARE(w.Combo8->currentText(), QString("1"));
        QCOMPARE(w.Combo3->currentText(), QString("9600"));
        QCOMPARE(w.Combo7->currentText(), QString("100%"));
        // Building the window does not open its port; a port is only opened during an exchange.
        QVERIFY(!w.exchange().MSComm1().portOpen());
        // The port box names the device its number opens, as the main window's does.
        QVERIFY2(w.Combo8->toolTip().startsWith("COM1 opens "), qPrintable(w.Combo8->toolTip()));
        w.Combo8->setEditText(QString::number(kUnitPort));
        // Once the box holds 2, the tooltip names the pty path that initTestCase stored in
        // STATION_COM2.
        QVERIFY2(w.Combo8->toolTip().startsWith(
                     QString("COM2 opens %1 (from the environment variable STATION_COM2).")
                         .arg(dir.filePath("ttyUNIT"))),
                 qPrintable(w.Combo8->toolTip()));
    }

    // Each button's request as the unit received it, the status line, the final
    // message and how long the click waited after the acknowledgement.
    void commands_data() {
        QTest::addColumn<int>("address");
        // Index into Command1: 0 reads the environment and takes no confirmation, and 1 to 6 each
        // ask "Sure?" first.
        QTest::addColumn<int>("button");
        // Index into Combo7. Index 4 is "100%", 2 is 50% and 1 is 25%, and the value appears as
        // the level byte in the load frames.
        QTest::addColumn<int>("level");
        QTest::addColumn<QString>("frame");
        QTest::addColumn<QString>("status");
        // The clock span in seconds across the click. -1 means the window must not read the clock
        // at all.
        QTest::addColumn<double>("waited");
        // In every frame the second byte is the row's address and the last byte is the low byte of
        // the sum of the others; for example, 0x55+0x01+0x74 = 0xCA.
        QTest::newRow("environment at 1") << 1 << 0 << 4 << "550174ca"
                                          << "Call environmental parameter:,Success!" << -1.0;
        QTest::newRow("load 100% at 1") << 1 << 1 << 4 << "55016a00000004c4"
                                        << "Loading 100%,wait 15s!" << 16.5;
        QTest::newRow("load 50% at 3") << 3 << 1 << 2 << "55036a00000002c4"
                                       << "Loading 50%,wait 15s!" << 16.5;
        QTest::newRow("unload at 2") << 2 << 2 << 4 << "55026bc2"
                                     << "Unloading:,Success!" << -1.0;
        QTest::newRow("inductive on") << 1 << 3 << 4 << "55016cc2"
                                      << "Turn on the inductance load:,Success!" << -1.0;
        QTest::newRow("inductive off") << 1 << 4 << 4 << "55016dc3"
                                       << "Turn off the inductance load:,Success!" << -1.0;
        QTest::newRow("full load off") << 1 << 5 << 4 << "55016ec4"
                                       << "Turn off the switch of full load:,Success!" << 2.5;
        QTest::newRow("full load on") << 1 << 6 << 4 << "55016fc5"
                                      << "Turn on the switch of full load:,Success!" << 2.5;
    }
    void commands() {
        QFETCH(int, address);
        QFETCH(int, button);
        QFETCH(int, level);
        QFETCH(QString, frame);
        QFETCH(QString, status);
        QFETCH(double, waited);
        // The simulated unit only answers its own address, so it is moved to match the window's
        // Combo9.
        QCOMPARE(sim.control(QString("unit address %1").arg(address)), QString("ok"));
        Window f(address);
        f.w->Combo7->setCurrentIndex(level);
        f.w->Command1[std::size_t(button)]->click();
        QCOMPARE(frames(), QStringList{frame});
        QCOMPARE(f.w->Label1->text(), status);
        QStringList shown;
        // The confirmation text is the button's caption followed by ",Sure?". The final message
        // repeats the status line.
        if (button > 0) shown << f.w->Command1[std::size_t(button)]->text() + ",Sure?";
        shown << status;
        QCOMPARE(f.dialogs.messages(), shown);
        if (waited < 0)
            QVERIFY(f.clock->readings.empty());
        else
            QCOMPARE(f.clock->readings.back() - f.clock->readings.front(), waited);
        // Every button must be enabled again after the exchange, whatever its outcome.
        for (QPushButton* b : f.w->Command1)
            QVERIFY(b->isEnabled());
        // The exchange closes the port when it ends, so the next window can open it again.
        QVERIFY(!f.w->exchange().MSComm1().portOpen());
    }

    // The load step moves the generator's load, as the instrument then measures it.
    void loadStepsReachTheGenerator() {
        Window f;
        f.w->Combo7->setCurrentIndex(1);
        f.w->Command1[1]->click();
        // Combo7 index 1 reaches the unit as level 1 and the generator as a 25% load.
        QVERIFY(sim.control("unit status").contains("level=1"));
        QVERIFY(sim.control("status").contains("load=25"));
        f.w->Command1[2]->click();
        QVERIFY(sim.control("status").contains("load=0"));
        // The two exchanges also leave four entries in the shared LinkBuffers' tx_buf.
        QCOMPARE(f.link.tx_buf.size(), 4);
    }

    void environmentReadOuts() {
        // The read-outs round temperature to two decimals (23.456 gives 23.46) and humidity and
        // pressure to one.
        QCOMPARE(sim.control("unit environment 23.456 60 101.3"), QString("ok"));
        Window f;
        f.w->Command1[0]->click();
        QCOMPARE(f.w->Label6[0]->text(), QString("23.46"));
        QCOMPARE(f.w->Label6[1]->text(), QString("60.0"));
        QCOMPARE(f.w->Label6[2]->text(), QString("101.3"));
    }

    void cancelSendsNothing() {
        Window f;
        // The queued Cancel answers the confirmation, so the click ends before anything is sent.
        f.dialogs.queueAnswer(platform::MsgAnswer::Cancel);
        f.w->Command1[5]->click();
        QVERIFY(frames().isEmpty());
        // The double space comes from the button's caption, which the confirmation repeats.
        QCOMPARE(f.dialogs.messages(), QStringList{"Turn off  the switch of full load,Sure?"});
        // A cancelled click leaves the status line at its initial text.
        QCOMPARE(f.w->Label1->text(), QString("communication condition"));
    }

    // No acknowledgement: no wait, and the final message says so.
    void silentUnit() {
        QCOMPARE(sim.control("unit fault silent"), QString("ok"));
        Window f;
        // Shortens the exchange timer so the missing acknowledgement times out quickly.
        f.w->exchange().Timer1().setInterval(300);
        f.w->Command1[1]->click();
        QCOMPARE(f.dialogs.messages().last(), QString("Loading 100%:,Timeout!"));
        // Without an acknowledgement the post-acknowledgement wait is never started, so the clock
        // is never read.
        QVERIFY(f.clock->readings.empty());
        QCOMPARE(f.link.rx_buf.has_value(), false);
    }

    void badReplyFails() {
        // The unit now replies with a corrupted sum, which counts as Failed! rather than Timeout!.
        // As with a timeout, no wait follows.
        QCOMPARE(sim.control("unit fault bad-sum 1"), QString("ok"));
        Window f;
        f.w->Command1[6]->click();
        QCOMPARE(f.dialogs.messages().last(), QString("Turn on the switch of full load:,Failed!"));
        QVERIFY(f.clock->readings.empty());
    }

    // Boxes the exchange cannot use end in the trap before anything is sent; the
    // buttons come back and the final message repeats the status line.
    void trappedBeforeSending_data() {
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("level");
        QTest::addColumn<QString>("error");
        // "60%" is not one of Combo7's levels. The level fails to convert, so the error message
        // reads "Overflow" and nothing reaches the unit.
        QTest::newRow("typed level") << "2"
                                     << "60%"
                                     << "Overflow";
        // A port with no number after "COM" gives "Type mismatch". Either error shows as the
        // second of three messages, after the confirmation and before the unchanged status line.
        QTest::newRow("port no number") << "COM"
                                        << "100%"
                                        << "Type mismatch";
    }
    void trappedBeforeSending() {
        QFETCH(QString, port);
        QFETCH(QString, level);
        QFETCH(QString, error);
        Window f;
        f.w->Combo8->setEditText(port);
        f.w->Combo7->setEditText(level);
        f.w->Command1[1]->click();
        QVERIFY(frames().isEmpty());
        const QStringList shown = f.dialogs.messages();
        QCOMPARE(shown.size(), 3);
        QCOMPARE(shown[1], error);
        QCOMPARE(shown[2], QString("communication condition"));
        QVERIFY(f.w->Command1[0]->isEnabled());
        QVERIFY(!f.w->exchange().MSComm1().portOpen());
    }

    // Tab reaches every box and button; the read-outs and the status line are read by
    // their names with the values they show.
    void keyboardAndScreenReaderReachEveryControl() {
        QCOMPARE(sim.control("unit environment 23.456 60 101.3"), QString("ok"));
        Window f;
        // The keyboard walk needs the window on screen. The environment read gives the read-outs
        // values to announce.
        f.w->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.w.get()));
        f.w->Command1[0]->click();
        const QStringList faults = testing_support::keyboardFaults(f.w.get());
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
        QAccessibleInterface* temperature = QAccessible::queryAccessibleInterface(f.w->Label6[0]);
        QCOMPARE(temperature->text(QAccessible::Name), QStringLiteral("Environmental temperature"));
        QCOMPARE(temperature->text(QAccessible::Value), QStringLiteral("23.46"));
        QAccessibleInterface* status = QAccessible::queryAccessibleInterface(f.w->Label1);
        QCOMPARE(status->text(QAccessible::Name), QStringLiteral("communication condition"));
        QCOMPARE(status->text(QAccessible::Value), f.w->Label1->text());
        // Proves the status line has changed, so the Value check is not merely repeating the
        // initial text.
        QVERIFY(f.w->Label1->text() != QStringLiteral("communication condition"));
    }

    // Only this unit's environment reply fills the read-outs: a framed reply of
    // another length, command or address (another device on the port) or a wrong
    // sum fails, and so does a value the read-out cannot show; the status line
    // ends with the outcome, which the final message repeats.
    void environmentReplyChecked_data() {
        namespace unit = frames::load_unit;
        QTest::addColumn<QByteArray>("reply");
        QTest::addColumn<QString>("outcome");
        QTest::addColumn<QStringList>("trapped");
        // A valid reply from address 1. The other rows alter one aspect of it each.
        const QByteArray good = unit::encodeEnvironment({23.456f, 60.0f, 101.3f}, 1);
        QByteArray otherCommand = good;
        // Byte 2 holds the command in the request frames above; 0x4A replaces the environment code
        // there.
        otherCommand[2] = char(0x4A);
        QByteArray badSum = good;
        // Raises byte 15 by one. badSum does not go through finishReply, unlike otherCommand and
        // longer, so its sum is the row's only fault.
        badSum[15] = char(badSum[15] + 1);
        QByteArray longer = frames::emptyReply(36, 1, unit::code(unit::Command::Environment));
        // Copies the 12 value bytes after the first three into a 36-byte reply for the same
        // address and command, so only the length differs.
        longer.replace(3, 12, good.mid(3, 12));
        const float nan = std::numeric_limits<float>::quiet_NaN();
        const QStringList none;
        QTest::newRow("environment reply") << good << ",Success!" << none;
        QTest::newRow("another command") << frames::finishReply(otherCommand) << ",Failed!" << none;
        QTest::newRow("longer reply") << frames::finishReply(longer) << ",Failed!" << none;
        QTest::newRow("wrong sum") << badSum << ",Failed!" << none;
        QTest::newRow("another address")
            << unit::encodeEnvironment({23.456f, 60.0f, 101.3f}, 2) << ",Failed!" << none;
        QTest::newRow("NaN humidity")
            << unit::encodeEnvironment({23.456f, nan, 101.3f}, 1) << ",Failed!" << QStringList{"Overflow"};
    }
    void environmentReplyChecked() {
        QFETCH(QByteArray, reply);
        QFETCH(QString, outcome);
        QFETCH(QStringList, trapped);
        platform::ScriptedDialogService dialogs;
        platform::ScopedDialogs installed{dialogs};
        LinkBuffers link;
        auto* line = new testing_support::FakeTransport;
        // Every request is answered with the row's reply after 2. The lambda captures reply by
        // reference, which stays valid because w lives only inside this function.
        line->peer = [&](testing_support::FakeTransport& t, const QByteArray&) { t.deliverAfter(2, reply); };
        // The window takes ownership of the fake transport, so there is no simulator on this path.
        // The clock is fixed at 0.0.
        frm_5172a w(link, std::unique_ptr<platform::ByteTransport>(line), nullptr, [] { return 0.0; });
        w.Combo8->setEditText(QString::number(kUnitPort));
        w.Command1[0]->click();
        QCOMPARE(w.Label1->text(), "Call environmental parameter:" + outcome);
        // The environment button asks no confirmation, so only the trapped errors and the final
        // status message appear.
        QCOMPARE(dialogs.messages(), trapped + QStringList{w.Label1->text()});
        const bool good = outcome == ",Success!";
        // Any failure leaves all three read-outs at "0"; none is filled in part.
        QCOMPARE(w.Label6[0]->text(), good ? QString("23.46") : QString("0"));
        QCOMPARE(w.Label6[1]->text(), good ? QString("60.0") : QString("0"));
        QCOMPARE(w.Label6[2]->text(), good ? QString("101.3") : QString("0"));
    }
};

// Runs the test class's slots in declaration order, under a QApplication.
QTEST_MAIN(IntegrationFrm5172a)
#include "integration_frm_5172a.moc"
