// The static, fluctuation and adjusting readers of the main window against the
// simulator: the cells and texts of a good reply in three- and one-phase mode,
// failed replies that change nothing, and a rated value of 0.
#include "console_window.h"

#include "station/main/reader_adjust.h"
#include "station/main/reader_fluct.h"
#include "station/main/reader_static.h"

#include <QLineEdit>
#include <QtTest>

using namespace station;
using testing_support::ConsoleWindow;
using testing_support::SimFixture;

namespace {
// Sheet 5 is the one whose outcome texts begin with "100% load"; basicPhaseLetter reads sheet 1
// and expects "0%  load" with two spaces instead.
constexpr int kSheet = 5; // "100%"

// "r,c=text" pairs.
void compareCells(platform::Workbook& book, int sheet, const QStringList& expected) {
    // Each entry is split at its first '=' and the left part at its comma, so "3,2=150.0" expects
    // the text "150.0" in row 3, column 2. The text may itself hold commas or further '=' signs. A
    // failing compare ends only this helper, and the calling test goes on.
    for (const QString& e : expected) {
        const int eq = e.indexOf(QLatin1Char('='));
        const QStringList rc = e.left(eq).split(QLatin1Char(','));
        QCOMPARE(book.textSRC(sheet, rc[0].toInt(), rc[1].toInt()), e.mid(eq + 1));
    }
}
} // namespace

// The simulator is started once for the whole class. init puts it back into one known state before
// every row, so settings from one row never reach the next.
class IntegrationStaticReaders : public QObject {
    Q_OBJECT
    SimFixture sim;

    // A simulator reply that does not start with "ok" fails the test and names the control line
    // that caused it.
    void control(const QStringList& lines) {
        for (const QString& l : lines)
            QVERIFY2(sim.control(l).startsWith("ok"), qPrintable(l));
    }

  private slots:
    void initTestCase() {
        // Without the simulator binary, every test of the class is skipped rather than failed.
        if (!SimFixture::available()) QSKIP("sim5172 is not built");
        QVERIFY(sim.start(7));
    }
    void init() {
        // The static values are cleared, both blocks are switched off, no fault is set and
        // three-phase mode is chosen, whatever the previous row left behind.
        control({"static-value clear", "fluctuation off", "adjusting off", "fault none", "phase 3"});
    }

    // The controls set the simulator's static value by index, and the cells list the texts the
    // reader must write. Together the rows pin the number formats, for example 231.44 giving
    // "231.4" and 229.96 giving "230.0".
    void staticValues_data() {
        QTest::addColumn<bool>("three");
        QTest::addColumn<QStringList>("controls");
        QTest::addColumn<QStringList>("cells");
        QTest::addColumn<QString>("running");
        // Index 11 at 150000 shows as "150.0" with one decimal, and 3725 seconds of running time
        // is 1 h, 2 min and 5 s. Cell 1,1 checks that the label text is kept.
        QTest::newRow("three phase, 150 kW")
            << true << QStringList{"static-value 0 231.44",  "static-value 1 230.06", "static-value 2 229.96",
                                   "static-value 4 2",       "static-value 5 2.5",    "static-value 6 0.5",
                                   "static-value 11 150000", "static-value 23 0.8",   "static-value 27 50.02",
                                   "static-value 33 3725"}
            << QStringList{"1,2=231.4", "1,4=230.1", "1,6=230.0", "2,2=2.000", "2,4=2.50",
                           "2,6=0.500", "3,2=150.0", "3,4=0.800", "3,6=50.02", "1,1=Ua(V):"}
            << "running:01h02m05s";
        // Below 100 kW the power takes two decimals, giving "80.00". 360000 s is 100 h, so the
        // hours field grows past two digits.
        QTest::newRow("three phase, 80 kW, 100 h")
            << true << QStringList{"static-value 11 80000", "static-value 33 360000", "static-value 4 2.004"}
            << QStringList{"3,2=80.00", "2,2=2.00"} << "running:100h00m00s";
        // Exactly 100 kW still takes two decimals, giving "100.00".
        QTest::newRow("three phase, exactly 100 kW, 0 s")
            << true << QStringList{"static-value 11 100000", "static-value 33 0"} << QStringList{"3,2=100.00"}
            << "running:00h00m00s";
        // In one-phase mode cell 3,2 shows index 8 (1500 gives "1.50"), 3,4 shows index 20 and 3,6
        // shows index 24. The three-phase indices 11, 23 and 27 are set too, so that showing them
        // would fail the row. 59.5 s is expected as one minute.
        QTest::newRow("one phase") << false
                                   << QStringList{"phase 1",
                                                  "static-value 0 230.04",
                                                  "static-value 4 3.333",
                                                  "static-value 8 1500",
                                                  "static-value 20 0.9",
                                                  "static-value 24 49.98",
                                                  "static-value 11 99999",
                                                  "static-value 23 0.1",
                                                  "static-value 27 60",
                                                  "static-value 33 59.5"}
                                   << QStringList{"1,2=230.0", "2,2=3.33",  "3,2=1.50",
                                                  "3,4=0.900", "3,6=49.98", "1,4=keep",
                                                  "1,6=keep",  "2,4=keep",  "2,6=keep"}
                                   << "running:00h01m00s";
    }
    void staticValues() {
        QFETCH(bool, three);
        QFETCH(QStringList, controls);
        QFETCH(QStringList, cells);
        QFETCH(QString, running);
        control(controls);
        ConsoleWindow w(sim);
        // The second- and third-phase cells are preset to "keep", so any write to them by the
        // one-phase read shows up.
        if (!three) {
            w.onePhase();
            for (auto [r, c] : {std::pair{1, 4}, {1, 6}, {2, 4}, {2, 6}})
                w.staticBook().setTextSRC(kSheet, r, c, "keep");
        }
        // jt_data returns true only on a good reply. After it, the panel, the pop-up, the OK
        // button and the auto-close all show success, no error dialog appears and the port is
        // closed again.
        QVERIFY(jt_data(*w.frm, kSheet));
        compareCells(w.staticBook(), kSheet, cells);
        QCOMPARE(w.frm->Text1->text(), running);
        QCOMPARE(w.frm->panelText(5), QStringLiteral("100% load,Call static data:,Success!"));
        QCOMPARE(w.frm->popup().message(), QStringLiteral("100% load,Call static data:,Success!"));
        QVERIFY(w.frm->popup().okEnabled());
        QVERIFY(w.frm->popup().autoCloseActive());
        QVERIFY(w.dialogs.messages().isEmpty());
        QVERIFY(!w.frm->exchange().MSComm1().portOpen());
    }

    // The expected cells are the same for three and one phase, so the phase mode does not move
    // these blocks. In the adjusting rows, 8,4 = 0.63 and 9,4 = 0.65 match (231.46 − 230) / 230 ×
    // 100 and (230 − 228.5) / 230 × 100. Likewise 10,4 = 2.4 and 11,4 = 2.5 match the same against
    // rated_f 50.
    void fluctuationAndAdjusting_data() {
        QTest::addColumn<bool>("adjusting");
        QTest::addColumn<bool>("three");
        QTest::addColumn<QStringList>("cells");
        for (bool three : {true, false}) {
            const char* mode = three ? "three phase" : "one phase";
            QTest::addRow("fluctuation %s", mode)
                << false << three
                << QStringList{"5,2=231.46", "6,2=228.0", "5,4=50.12", "6,4=49.90", "5,6=0.75", "6,6=0.44"};
            QTest::addRow("adjusting %s", mode)
                << true << three
                << QStringList{"8,2=231.46", "9,2=228.5", "10,2=51.20", "11,2=48.75", "8,4=0.63",
                               "9,4=0.65",   "10,4=2.4",  "11,4=2.5",   "8,6=A phase"};
        }
    }
    void fluctuationAndAdjusting() {
        QFETCH(bool, adjusting);
        QFETCH(bool, three);
        // Both blocks are loaded at once, so only the reader that is called decides which rows get
        // written.
        control(
            {"fluctuation 231.456 228 50.123 49.9", "adjusting 231.46 228.5 51.2 48.75", "basic-phase 0"});
        if (!three) control({"phase 1"});
        ConsoleWindow w(sim);
        if (!three) w.onePhase();
        // The rated values are set directly on the state because the derived percentages divide by
        // them; ratedZero shows what a 0 does.
        w.state.rated_u = 230;
        w.state.rated_f = 50;
        adjusting ? zd_data(*w.frm, kSheet) : bd_data(*w.frm, kSheet);
        QFETCH(QStringList, cells);
        compareCells(w.staticBook(), kSheet, cells);
        const QString title =
            adjusting ? "100% load,Call Adjusting data:" : "100% load,Call wave motion data:";
        QCOMPARE(w.frm->panelText(5), title + ",Success!");
        QCOMPARE(w.frm->popup().message(), title + ",Success!");
        // The decoding text went to the pop-up's caption: two commas for the fluctuation block.
        QCOMPARE(w.frm->popup().windowTitle(),
                 title + (adjusting ? "Treat with data,please wait!" : "Treat with data,,please wait!"));
        QVERIFY(w.dialogs.messages().isEmpty());
    }

    // Basic phase 2 gives "C phase", where 0 gave "A phase"; only rated_f is set here.
    void basicPhaseLetter() {
        control({"adjusting 231.46 228.5 51.2 48.75", "basic-phase 2"});
        ConsoleWindow w(sim);
        w.state.rated_f = 50;
        zd_data(*w.frm, 1);
        QCOMPARE(w.staticBook().textSRC(1, 8, 6), QStringLiteral("C phase"));
        QCOMPARE(w.frm->panelText(5), QStringLiteral("0%  load,Call Adjusting data:,Success!"));
    }

    // No reply or a bad one: only the outcome texts, no cell and no running time changed.
    void failedReplyChangesNothing_data() {
        // The reader index 0, 1 or 2 picks the entry of names and titles. Each reader gets a
        // silent row ending in "Timeout!" and a bad-sum row ending in "Failed!".
        QTest::addColumn<int>("reader");
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("text");
        const char* names[] = {"static", "fluctuation", "adjusting"};
        const char* titles[] = {"100% load,Call static data:", "100% load,Call wave motion data:",
                                "100% load,Call Adjusting data:"};
        for (int r = 0; r < 3; ++r) {
            QTest::addRow("%s silent", names[r]) << r << "silent" << QString(titles[r]) + ",Timeout!";
            QTest::addRow("%s bad-sum", names[r]) << r << "bad-sum" << QString(titles[r]) + ",Failed!";
        }
    }
    void failedReplyChangesNothing() {
        QFETCH(int, reader);
        QFETCH(QString, fault);
        QFETCH(QString, text);
        // Only the silent instrument waits for the reply timer; a bad sum ends on its bytes.
        ConsoleWindow w(sim, fault == "silent" ? 400 : ConsoleWindow::kAnsweredReplyMs);
        w.state.rated_u = 230;
        w.state.rated_f = 50;
        // Rows 1-13 of columns 2, 4 and 6 are set to "old" and snapshotted, so any cell write by
        // the failed read is caught.
        for (int r = 1; r <= 13; ++r)
            for (int c = 2; c <= 6; c += 2)
                w.staticBook().setTextSRC(kSheet, r, c, QStringLiteral("old"));
        const QStringList before = w.cells(kSheet);
        const QString running = w.frm->Text1->text();
        // The fault is armed only after the window is built and the snapshot taken.
        control({"fault " + fault + " 1"});
        // Only jt_data returns a result. For the other two readers ok stays true, so the check
        // below applies to the static reader alone.
        bool ok = true;
        if (reader == 0) ok = jt_data(*w.frm, kSheet);
        if (reader == 1) bd_data(*w.frm, kSheet);
        if (reader == 2) zd_data(*w.frm, kSheet);
        QVERIFY(!ok || reader != 0);
        QCOMPARE(w.cells(kSheet), before);
        QCOMPARE(w.frm->Text1->text(), running);
        QCOMPARE(w.frm->panelText(5), text);
        QCOMPARE(w.frm->popup().message(), text);
        QVERIFY(w.frm->popup().okEnabled());
        QVERIFY(w.dialogs.messages().isEmpty());
        QVERIFY(!w.frm->exchange().MSComm1().portOpen());
        // After the failure the reply timer is stopped as well as the port closed.
        QVERIFY(!w.frm->exchange().Timer1().isEnabled());
    }

    // rated_f 0 as at start-up: the cells before the division are written, the
    // trap reports it and the later cells keep their texts.
    void ratedZero_data() {
        // The written lists end just before the first cell that divides by rated_f: 6,6 for
        // fluctuation, and 10,4 for adjusting.
        QTest::addColumn<bool>("adjusting");
        QTest::addColumn<QStringList>("written");
        QTest::addColumn<QStringList>("kept");
        QTest::newRow("fluctuation") << false << QStringList{"5,2=231.46", "6,2=228.0", "5,6=0.75"}
                                     << QStringList{"6,6=old"};
        QTest::newRow("adjusting") << true << QStringList{"11,2=48.75", "8,4=0.63", "9,4=0.65"}
                                   << QStringList{"10,4=old", "11,4=old", "8,6=old"};
    }
    void ratedZero() {
        QFETCH(bool, adjusting);
        QFETCH(QStringList, written);
        QFETCH(QStringList, kept);
        control({"fluctuation 231.456 228 50.123 49.9", "adjusting 231.46 228.5 51.2 48.75"});
        ConsoleWindow w(sim);
        w.state.rated_u = 230;
        // 0 is the start-up value of rated_f.
        w.state.rated_f = 0;
        for (int r = 5; r <= 11; ++r)
            for (int c = 2; c <= 6; c += 2)
                w.staticBook().setTextSRC(kSheet, r, c, QStringLiteral("old"));
        // The pop-up is shown first, so the later check proves that the trap hides it.
        w.frm->popup().showPopup();
        adjusting ? zd_data(*w.frm, kSheet) : bd_data(*w.frm, kSheet);
        compareCells(w.staticBook(), kSheet, written);
        compareCells(w.staticBook(), kSheet, kept);
        QCOMPARE(w.dialogs.messages(), QStringList{"Division by zero"});
        QVERIFY(!w.frm->popup().isVisible());
        QVERIFY(!w.frm->exchange().MSComm1().portOpen());
        // No cell may receive an infinite value from the division.
        for (int r = 5; r <= 11; ++r)
            for (int c = 2; c <= 6; c += 2)
                QVERIFY(!w.staticBook().textSRC(kSheet, r, c).contains("inf"));
    }

    // A sheet the static book does not have goes to the trap.
    void missingSheet() {
        // Sheet 12 is not in the static book, so jt_data returns false and exactly one error is
        // reported.
        ConsoleWindow w(sim);
        QVERIFY(!jt_data(*w.frm, 12));
        QCOMPARE(w.dialogs.messages().size(), 1);
    }
};

QTEST_MAIN(IntegrationStaticReaders)
#include "integration_static_readers.moc"
