// The voltage modulation reader and the console's "voltage modulation " sequence
// against the simulator: the block's rules, failed reads and the PT call.
#include "console_window.h"

#include "station/main/reader_modulation.h"

#include <QElapsedTimer>
#include <QPushButton>
#include <QtTest>

using namespace station;
using testing_support::ConsoleWindow;
using testing_support::SimFixture;

namespace {
// The block read ends at the first slice that brings nothing, so a slice must
// outlast any stall of a busy simulator; 436 bytes take 76 ms at 57600 baud.
constexpr BlockTiming kFast{1000, 201};
} // namespace

// One simulator on port 8 serves all tests, and each test builds its own `ConsoleWindow` against
// it. `init` resets the fault, the PT ratio, the wave block and the command history before each
// test.
class IntegrationModulation : public QObject {
    Q_OBJECT
    SimFixture sim;

    // Each control line must be acknowledged; a failure reports the line that was refused.
    void control(const QStringList& lines) {
        for (const QString& l : lines)
            QVERIFY2(sim.control(l).startsWith("ok"), qPrintable(l));
    }
    // Marks sheet 5, row 13, columns 2, 4 and 6, where a block read writes, so a read that must
    // not write leaves "old" behind.
    static void oldRow(ConsoleWindow& w) {
        for (int c = 2; c <= 6; c += 2)
            w.staticBook().setTextSRC(5, 13, c, QStringLiteral("old"));
    }
    static QStringList row13(ConsoleWindow& w) {
        return {w.staticBook().textSRC(5, 13, 2), w.staticBook().textSRC(5, 13, 4),
                w.staticBook().textSRC(5, 13, 6)};
    }

  private slots:
    void initTestCase() {
        if (!SimFixture::available()) QSKIP("sim5172 is not built");
        QVERIFY(sim.start(8));
    }
    // "clear" empties the command history, so each test's expected history starts from nothing.
    void init() { control({"fault none", "pt 1", "wave-block off", "clear"}); }

    // The first number is the scale × 10000, so 5000 means 0.5. The expected cells are the maximum
    // and minimum times scale and PT ratio, then a figure that fits (max − min) / (max + min) ×
    // 200: for 2050 and 1000, 1050 / 3050 × 200 = 68.85. The PT ratio scales the first two cells
    // but not the third, and PT 2 with scale 0.5 cancels out.
    void block_data() {
        QTest::addColumn<QString>("block"); // scale x 10000, values repeated over the 200
        QTest::addColumn<QString>("pt");    // the instrument's PT ratio
        QTest::addColumn<QStringList>("cells");
        QTest::addColumn<QString>("message");
        QTest::newRow("100 to 300") << "10000 100 300 200 -40"
                                    << "1" << QStringList{"300.00", "100.00", "100.00"} << "";
        QTest::newRow("PT ratio 2, scale 0.5") << "5000 100 300 200"
                                               << "2" << QStringList{"300.00", "100.00", "100.00"} << "";
        QTest::newRow("PT ratio 2") << "10000 100 300"
                                    << "2" << QStringList{"600.00", "200.00", "100.00"} << "";
        // With nothing above zero, the expected minimum stays at 2050 and the third figure comes
        // out at −200.
        QTest::newRow("no positive value") << "10000 0 -5 -100"
                                           << "1" << QStringList{"0.00", "2050.00", "-200.00"} << "";
        QTest::newRow("one above 2050") << "10000 100 2051 300"
                                        << "1" << QStringList{"300.00", "0.00", "200.00"} << "";
        QTest::newRow("2050 itself counts") << "10000 2050 1000"
                                            << "1" << QStringList{"2050.00", "1000.00", "68.85"} << "";
        // An undefined modulation is a bad block: no cell written, the " error!" texts.
        QTest::newRow("scale 0") << "0 100 300"
                                 << "1" << QStringList{"old", "old", "old"} << " error!";
        QTest::newRow("all above 2050") << "10000 2051 3000"
                                        << "1" << QStringList{"old", "old", "old"} << " error!";
    }
    // Sheet 5 is the 100 % load sheet. With the PT ratio unknown, the reader first asks the
    // instrument for it ("4a") and then reads the block ("7a"). Both good and bad blocks end
    // without a message box, and with the port closed and the pop-up auto-closing.
    void block() {
        QFETCH(QString, block);
        QFETCH(QString, pt);
        QFETCH(QStringList, cells);
        QFETCH(QString, message);
        control({"wave-block " + block, "pt " + pt});
        ConsoleWindow w(sim);
        oldRow(w);
        tz_data(*w.frm, 5, kFast);
        QCOMPARE(row13(w), cells);
        QCOMPARE(w.state.pt_ratio, pt.toFloat());
        QCOMPARE(sim.history(), (QStringList{"4a", "7a"}));
        QVERIFY(w.dialogs.messages().isEmpty());
        const QString outcome = message.isEmpty() ? QStringLiteral("Success!") : message;
        QCOMPARE(w.frm->panelText(5), "100% load,modulation data:" + outcome);
        QCOMPARE(w.frm->popup().message(), "100% load,modulation data:" + outcome);
        QCOMPARE(w.frm->popup().windowTitle(),
                 QStringLiteral("100% load,modulation data:Treat with data,please wait!"));
        QVERIFY(w.frm->popup().autoCloseActive());
        QVERIFY(!w.frm->exchange().MSComm1().portOpen());
    }

    void failedRead_data() {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("panel");
        QTest::addColumn<QString>("popup");
        QTest::newRow("silent") << "silent"
                                << "0% load,modulation data: error!"
                                << "0% load,modulation data: error!";
        QTest::newRow("bad-sum") << "bad-sum"
                                 << "0% load,modulation data: CRC Error!"
                                 << "0% load,modulation data: RC Error!";
        QTest::newRow("partial") << "partial"
                                 << "0% load,modulation data: error!"
                                 << "0% load,modulation data: error!";
    }
    // A PT ratio already set skips the parameter call, so only the block command "7a" is sent. A
    // failed block read leaves sheet 1's row 13 untouched and reports in the panel and the pop-up,
    // without a message box.
    void failedRead() {
        QFETCH(QString, fault);
        QFETCH(QString, panel);
        QFETCH(QString, popup);
        control({"wave-block 10000 100 300"});
        ConsoleWindow w(sim);
        w.state.pt_ratio = 1; // an earlier call failed: no new parameter call
        for (int c = 2; c <= 6; c += 2)
            w.staticBook().setTextSRC(1, 13, c, QStringLiteral("old"));
        control({"fault " + fault + " 1"});
        tz_data(*w.frm, 1, kFast);
        QCOMPARE(w.staticBook().textSRC(1, 13, 2), QStringLiteral("old"));
        QCOMPARE(w.staticBook().textSRC(1, 13, 6), QStringLiteral("old"));
        QCOMPARE(w.frm->panelText(5), panel);
        QCOMPARE(w.frm->popup().message(), popup);
        QCOMPARE(sim.history(), QStringList{"7a"});
        QVERIFY(w.frm->popup().autoCloseActive());
        QVERIFY(w.dialogs.messages().isEmpty());
    }

    // With the PT call unanswered, the operator gets a message box, the block is never requested,
    // and the cells stay as they were.
    void ptCallFails() {
        ConsoleWindow w(sim);
        w.timeOutOnce(300);
        oldRow(w);
        control({"fault silent 1"});
        tz_data(*w.frm, 5, kFast);
        QCOMPARE(w.dialogs.messages(), QStringList{"PT error!Try it again!"});
        QCOMPARE(sim.history(), QStringList{"4a"});
        QCOMPARE(row13(w), (QStringList{"old", "old", "old"}));
    }

    // A failed PT call leaves the ratio unknown: the operator's retry asks the
    // instrument again and scales by the ratio it sends.
    void retryAfterFailedPtCallAsksAgain() {
        // The instrument's PT ratio is 2, so a good retry doubles the values: 300 and 100 become
        // 600 and 200, while the third figure stays 100.
        control({"wave-block 10000 100 300", "pt 2"});
        ConsoleWindow w(sim);
        w.timeOutOnce(300);
        oldRow(w);
        control({"fault silent 1"});
        tz_data(*w.frm, 5, kFast);
        QCOMPARE(w.dialogs.messages(), QStringList{"PT error!Try it again!"});
        QCOMPARE(w.state.pt_ratio, 0.0f);
        QCOMPARE(sim.history(), QStringList{"4a"});
        // Clearing the history makes the retry's own commands, "4a" then "7a", the whole history.
        control({"fault none", "clear"});
        tz_data(*w.frm, 5, kFast);
        QCOMPARE(sim.history(), (QStringList{"4a", "7a"}));
        QCOMPARE(w.state.pt_ratio, 2.0f);
        QCOMPARE(row13(w), (QStringList{"600.00", "200.00", "100.00"}));
        QCOMPARE(w.frm->panelText(5), QStringLiteral("100% load,modulation data:Success!"));
        QCOMPARE(w.dialogs.messages(), QStringList{"PT error!Try it again!"});
    }

    // "voltage modulation ": P-P model, record, 2 s, return static, then the block,
    // whatever the commands answered.
    void consoleSequence_data() {
        QTest::addColumn<QString>("fault");
        QTest::newRow("all answered") << "none";
        QTest::newRow("first command silent") << "silent 1";
    }
    // The PT ratio is preset so no "4a" is sent, and sheet 5 is shown so the block lands in the
    // cells `row13` reads. The three console commands go out in order, then the block "7a", even
    // when the first command gets no answer. The button is re-enabled at the end, and the
    // simulator's record model is back at 0.
    void consoleSequence() {
        QFETCH(QString, fault);
        control({"wave-block 10000 100 300", "record-model 2"});
        ConsoleWindow w(sim);
        if (fault != "none") w.timeOutOnce(300);
        w.state.pt_ratio = 1;
        w.frm->en_btn();
        w.staticBook().setSheet(5);
        control({"fault " + fault});
        QElapsedTimer clock;
        clock.start();
        xpcmdbutton1_Click(*w.frm, 13);
        // The sequence's 2 s wait must really elapse between its commands.
        QVERIFY(clock.elapsed() >= 2000);
        QCOMPARE(sim.history(), (QStringList{"53", "78", "72", "7a"}));
        QCOMPARE(row13(w), (QStringList{"300.00", "100.00", "100.00"}));
        QVERIFY(w.frm->xpcmdbutton1[0]->isEnabled());
        QVERIFY(sim.control("status").contains("record-model=0"));
    }
};

QTEST_MAIN(IntegrationModulation)
#include "integration_modulation.moc"
