// The transient curve reader, the harmonic reader and the full curve run against
// the instrument simulator: what the simulated generator was set to do must come
// out in the cells, the data store and the pictures.
#include "support/sim_fixture.h"

#include "platform/charts/chart.h"
#include "platform/runtime/conversions.h"
#include "platform/runtime/number_format.h"
#include "platform/ui/scripted_dialog_service.h"
#include "platform/workbook/workbook.h"
#include "station/main/frm_main.h"
#include "station/main/frm_main_reader_host.h"
#include "station/main/full_curve.h"
#include "station/main/reader_curves.h"
#include "station/main/reader_harmonics.h"
#include "station/main/test_console.h"

#include <QAction>
#include <QComboBox>
#include <QtTest>

using namespace station;
using platform::MsgAnswer;

namespace {
// The simulator listens on this port, and `init` types the same number into Combo2, so the form's
// exchange reaches the simulator started in `initTestCase`.
constexpr int kPort = 3;

// Every text, picture rectangle and data-store cell a reading could touch.
QStringList snapshot(frm_main& frm) {
    QStringList out;
    for (int b = 0; b < 3; ++b) {
        platform::Workbook& book = frm.book(b);
        // Sheets are 1-based here and 0-based in `data().sheets`, so sheet s is `sheets[s-1]`.
        // Taking the minimum with `sheetCount()` keeps a book with fewer than eight sheets from
        // being indexed past its end.
        for (int s = 1; s <= std::min(8, book.sheetCount()); ++s) {
            for (const auto& [key, cell] : book.data().sheets[std::size_t(s - 1)].cells)
                out << QStringLiteral("%1/%2/%3=%4").arg(b).arg(s).arg(key).arg(cell.text);
            for (const auto& p : book.pictures(s))
                out << QStringLiteral("%1/%2/pic%3").arg(b).arg(s).arg(p.id);
        }
    }
    return out;
}
} // namespace

// One simulator is started for the whole class. `init` resets it and builds a fresh `StationState`
// and `frm_main` for each test, so nothing a reader writes carries over to the next test.
class IntegrationCurves : public QObject {
    Q_OBJECT
    testing_support::SimFixture sim;
    // `scoped` installs these scripted dialogs for the whole run. Each message box a reader or the
    // full run raises is logged there, and it takes the next queued answer.
    platform::ScriptedDialogService dialogs;
    std::unique_ptr<platform::ScopedDialogs> scoped;
    std::unique_ptr<StationState> state;
    std::unique_ptr<frm_main> frm;
    // The sheet numbers that `full_curve` reports through its callback, in the order it reports
    // them. `fullRun` compares them with the expected list.
    QList<int> deviations;

    // Wraps `full_curve` so that each sheet it hands to the callback is appended to `deviations`.
    FullCurveResult runFullCurve() {
        return full_curve(*frm, [this](int sheet) { deviations << sheet; });
    }

  private slots:
    // Without the simulator binary, every test is skipped instead of failing. The dialog scope is
    // set up once and covers all tests.
    void initTestCase() {
        if (!testing_support::SimFixture::available()) QSKIP("sim5172 is not built");
        QVERIFY(sim.start(kPort));
        scoped = std::make_unique<platform::ScopedDialogs>(dialogs);
    }
    // Puts the simulator back to no fault, rated 400 V / 50 Hz and phase A, and clears its command
    // history, so `sim.history()` shows only this test's commands. `fft_init` runs before the form
    // is built on the state. Combo2 and Combo3 hold the port number and 57600.
    void init() {
        QVERIFY(sim.control("fault none").startsWith("ok"));
        QVERIFY(sim.control("rated 400 50").startsWith("ok"));
        QVERIFY(sim.control("basic-phase 0").startsWith("ok"));
        QVERIFY(sim.control("clear").startsWith("ok"));
        dialogs.clear();
        deviations.clear();
        state = std::make_unique<StationState>();
        fft_init(state->harmonics);
        state->rated_u = 400.f;
        state->rated_f = 50.f;
        frm = std::make_unique<frm_main>(*state);
        frm->Combo1->setEditText("1");
        frm->Combo2->setEditText(QString::number(kPort));
        frm->Combo3->setEditText("57600");
        // `badReplies` shortens this interval to 600 ms when it tests a time-out.
        frm->exchange().Timer1().setInterval(60000); // answered exchanges never reach it
        // The readers report into this pop-up, and the tests read its message, OK button and
        // auto-close state, so it is shown before any read.
        frm->popup().showPopup();
    }
    // Tears down in the reverse order of `init`: the pop-up is unloaded first, then the form, then
    // the state it was built on.
    void cleanup() {
        if (frm) frm->popup().unload();
        frm.reset();
        state.reset();
    }

    void transientCurves_data() {
        QTest::addColumn<QString>("simRated");
        QTest::addColumn<int>("position"); // chooser position 0-5
        QTest::addColumn<float>("rated");
        QTest::addColumn<QString>("extreme"); // empty: a current curve, checked against its peak
        QTest::addColumn<double>("expectedPeak");
        QTest::addColumn<QString>("recovery");
        QTest::addColumn<double>("axisMin");
        QTest::addColumn<double>("axisMax"); // 0: 1.5 x the whole-number peak
        QTest::addColumn<QStringList>("labels");
        QTest::addColumn<int>("phase");

        // For current curves, the three column labels are expected to be empty.
        const QStringList none{"", "", ""};
        // Position 0 reads into sheet 1 with divisor 10 and phase A. The expected extreme is
        // 340.0V, the recovery 1.2s, the value axis 260 to 550, and the labels -5%, +5% and the
        // rated 400.
        QTest::newRow("increase voltage 400") << "400 50" << 0 << 400.f << "340.0V" << 0.0 << "1.2s" << 260.0
                                              << 550.0 << QStringList{"-5%", "+5%", "400"} << 0;
        QTest::newRow("increase frequency 50") << "400 50" << 1 << 50.f << "48.0Hz" << 0.0 << "2.5s" << 30.0
                                               << 70.0 << QStringList{"-2%", "+2%", "50"} << 1;
        // A current curve has no fixed extreme or axis maximum. Both are derived from the measured
        // peak: about 229.17 gives `floor` 229, so the axis maximum is 1.5 × 229 = 343.5.
        QTest::newRow("increase current")
            << "400 50" << 2 << 0.f << "" << 229.17 << "" << 0.0 << 0.0 << none << 2;
        // The simulator is rated at 380 here, so the extreme, the axis range and the third label
        // all follow 380 instead of 400.
        QTest::newRow("decrease voltage 380") << "380 50" << 3 << 380.f << "425.6V" << 0.0 << "1.2s" << 240.0
                                              << 520.0 << QStringList{"-5%", "+5%", "380"} << 0;
        QTest::newRow("decrease frequency 50") << "400 50" << 4 << 50.f << "51.75Hz" << 0.0 << "2.5s" << 30.0
                                               << 70.0 << QStringList{"-2%", "+2%", "50"} << 0;
        QTest::newRow("decrease current")
            << "400 50" << 5 << 0.f << "" << 208.33 << "" << 0.0 << 0.0 << none << 0;
        // Same position as the first row but rated 230, which shows that the axis range and labels
        // scale with the rated value.
        QTest::newRow("increase voltage 230") << "230 50" << 0 << 230.f << "195.5V" << 0.0 << "1.2s" << 140.0
                                              << 320.0 << QStringList{"-5%", "+5%", "230"} << 0;
    }
    void transientCurves() {
        QFETCH(QString, simRated);
        QFETCH(int, position);
        QFETCH(float, rated);
        QFETCH(QString, extreme);
        QFETCH(double, expectedPeak);
        QFETCH(QString, recovery);
        QFETCH(double, axisMin);
        QFETCH(double, axisMax);
        QFETCH(QStringList, labels);
        QFETCH(int, phase);
        QVERIFY(sim.control("rated " + simRated).startsWith("ok"));
        QVERIFY(sim.control(QStringLiteral("basic-phase %1").arg(phase)).startsWith("ok"));
        // Indexed by chooser position and passed as the last argument to `qxjx_data`; the pattern
        // 10, 100, 1000 repeats for the three increase and the three decrease curves.
        static const int divisors[] = {10, 100, 1000, 10, 100, 1000};
        const int sheet = position + 1;
        // The click handler is called by hand after setting the index, and the title for the call
        // is then taken from the chooser's text.
        frm->Combo5->setCurrentIndex(position);
        frm->Combo5_Click();
        const QString title = frm->Combo5->currentText();
        // Read twice: the second picture replaces the first.
        for (int round = 0; round < 2; ++round)
            QVERIFY(qxjx_data(*frm, title, 100 + position, rated, divisors[position]));
        // Each read sends one command: 100 plus the position, in hex. Position 0 gives "64" twice,
        // once for each round.
        QCOMPARE(sim.history(),
                 (QStringList{QString::number(100 + position, 16), QString::number(100 + position, 16)}));

        // On success the panel and the pop-up carry the same text, built from the chooser title.
        const QString done = "Call " + title + ":,Success!";
        QCOMPARE(frm->panelText(5), done);
        QCOMPARE(frm->popup().message(), done);
        QVERIFY(frm->popup().okEnabled());
        QVERIFY(frm->popup().autoCloseActive());

        // Book 2 is the data store. Rows 1–205 of the column numbered like the sheet hold the
        // samples, and their largest value is the peak.
        platform::Workbook& store = frm->book(2);
        double peak = 0;
        for (int r = 1; r <= 205; ++r)
            peak = std::max(peak, platform::val(store.text(r, sheet)));
        // For a current curve the test builds the expected extreme text and axis maximum from the
        // measured peak: 229.17 formats as "229.17A", and the maximum is 1.5 × 229 = 343.5.
        if (extreme.isEmpty()) {
            // The current's peak as the model made it, to within its noise.
            QVERIFY2(std::abs(peak - expectedPeak) < expectedPeak * 0.002, qPrintable(QString::number(peak)));
            extreme = platform::formatNumber(peak, "######0.0##") + "A";
            axisMax = 1.5 * std::floor(peak);
        }
        // 'A' plus the phase index: phase 0 gives "A phase", 1 gives "B phase".
        const QString phaseText = QString(QChar('A' + phase)) + " phase";
        // Both display books get the phase, extreme and recovery texts in row 13 at columns 4, 6
        // and 8. Each has exactly one picture on the reading's sheet and none on the other seven,
        // so the second round replaced the first picture instead of adding one.
        for (int b : {0, 1}) {
            platform::Workbook& book = frm->book(b);
            QCOMPARE(book.textSRC(sheet, 13, 4), phaseText);
            QCOMPARE(book.textSRC(sheet, 13, 6), extreme);
            QCOMPARE(book.textSRC(sheet, 13, 8), recovery);
            QCOMPARE(int(book.pictures(sheet).size()), 1);
            for (int other = 1; other <= 8; ++other)
                if (other != sheet) QCOMPARE(int(book.pictures(other).size()), 0);
        }
        QCOMPARE(frm->book(1).pictures(sheet)[0].y1, 2.0);
        // Rows 201–205 repeat row 200, padding the curve out to the chart's 205 rows.
        for (int r = 201; r <= 205; ++r)
            QCOMPARE(store.text(r, sheet), store.text(200, sheet));
        // Rows 206–211 of the data store copy the row-13 texts and the rated value. Row 211 is
        // "0.02" only for sheets 2 and 5, the two frequency curves (2 % 3 == 2 and 5 % 3 == 2).
        QCOMPARE(store.text(206, sheet), phaseText);
        QCOMPARE(store.text(207, sheet), extreme);
        QCOMPARE(store.text(208, sheet), recovery);
        QCOMPARE(store.text(210, sheet), platform::singleToText(rated));
        QCOMPARE(store.text(211, sheet), sheet % 3 == 2 ? QStringLiteral("0.02") : QStringLiteral("0.05"));
        // The chart's value axis and its column labels 2–4 must match the table's row; for current
        // curves that means the derived maximum and empty labels.
        const platform::Chart& chart = *frm->VtChart1[0];
        QCOMPARE(chart.valueAxisMinimum(), axisMin);
        QCOMPARE(chart.valueAxisMaximum(), axisMax);
        QCOMPARE((QStringList{chart.columnLabelAt(2), chart.columnLabelAt(3), chart.columnLabelAt(4)}),
                 labels);
    }

    // Sets a 4 % seventh voltage harmonic on phase B and reads the harmonic position (6, command
    // 113, hex "71") twice. It then zeroes the harmonic so later tests get the simulator's plain
    // output.
    void harmonicReader() {
        QVERIFY(sim.control("harmonic u 7 4").startsWith("ok"));
        QVERIFY(sim.control("basic-phase 1").startsWith("ok"));
        frm->Combo5->setCurrentIndex(6);
        frm->Combo5_Click();
        for (int round = 0; round < 2; ++round)
            QVERIFY(qxxb_data(*frm, frm->Combo5->currentText(), 113));
        QVERIFY(sim.control("harmonic u 7 0").startsWith("ok"));

        const auto& h = state->harmonics;
        // Forty-four spaces sit between the general-harmonic figure and "Unit:%" in the title
        // cells.
        const QString pad(44, ' ');
        for (int b : {0, 1}) {
            platform::Workbook& book = frm->book(b);
            // Sheet 7 holds voltage and sheet 8 current. Orders 01 and 03 sit in row 15 at columns
            // 5 and 7, orders 05 and 07 in row 16, and order 40 ends at row 24, column 8.
            QCOMPARE(book.textSRC(7, 15, 5), QStringLiteral("01:   100.0"));
            QCOMPARE(book.textSRC(7, 15, 7), QStringLiteral("03:   5.0"));
            QCOMPARE(book.textSRC(7, 16, 5), QStringLiteral("05:   3.0"));
            QCOMPARE(book.textSRC(7, 16, 7), QStringLiteral("07:   4.0"));
            QCOMPARE(book.textSRC(7, 24, 8), QStringLiteral("40:   0.0"));
            QCOMPARE(book.textSRC(8, 15, 7), QStringLiteral("03:   2.0"));
            QCOMPARE(book.textSRC(8, 16, 5), QStringLiteral("05:   1.0"));
            // The general figure is the root of the sum of squares of the orders above the first:
            // voltage √(5² + 3² + 4²) = √50 ≈ 7.07, and current √(2² + 1²) = √5 ≈ 2.24.
            QCOMPARE(book.textSRC(7, 14, 1),
                     "1--40 sub-voltage harmonic  voltage general harmonic:7.07%" + pad + "Unit:%");
            QCOMPARE(book.textSRC(8, 14, 1),
                     "1--40 sub-current harmonic  current general harmonic:2.24%" + pad + "Unit:%");
            QCOMPARE(book.textSRC(7, 13, 4), QStringLiteral("B phase"));
            QCOMPARE(book.textSRC(8, 13, 4), QStringLiteral("B phase"));
            // Two pictures per harmonic sheet even after two rounds, so the second round replaced
            // both.
            for (int s : {7, 8})
                QCOMPARE(int(book.pictures(s).size()), 2);
        }
        QCOMPARE(frm->book(1).textSRC(8, 1, 5), QStringLiteral("Call   harmonic"));
        platform::Workbook& store = frm->book(2);
        // The data store keeps the raw FFT input: `fft_in[0..127]` goes into column 7 and
        // `fft_in[128..255]` into column 8, written with `QString::number`.
        for (int r = 1; r <= 128; ++r) {
            QCOMPARE(store.text(r, 7), QString::number(h.fft_in[std::size_t(r - 1)]));
            QCOMPARE(store.text(r, 8), QString::number(h.fft_in[std::size_t(127 + r)]));
        }
        QCOMPARE(store.text(206, 8), QStringLiteral("B phase"));
        // A harmonic read leaves the chart with 205 rows; book 0 is left on the voltage sheet and
        // book 1 on the current sheet.
        QCOMPARE(frm->VtChart1[0]->rowCount(), 205);
        QCOMPARE(frm->book(0).sheet(), 7);
        QCOMPARE(frm->book(1).sheet(), 8);

        // A transient reading after it finds its 205 rows and labels again.
        frm->Combo5->setCurrentIndex(0);
        // After the harmonic read, a transient read must again set the label of row 205 and pad
        // rows up to 205 from row 200.
        frm->Combo5_Click();
        QVERIFY(qxjx_data(*frm, frm->Combo5->currentText(), 100, 400.f, 10));
        QCOMPARE(frm->VtChart1[0]->rowLabelAt(205), QStringLiteral("12"));
        QCOMPARE(frm->book(2).text(205, 1), frm->book(2).text(200, 1));
    }

    // A silent simulator ends in a time-out text. A bad checksum and a partial reply both end in a
    // failure text. Each fault is tried for both readers.
    void badReplies_data() {
        QTest::addColumn<bool>("harmonic");
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("tail");
        for (bool h : {false, true}) {
            const char* which = h ? "harmonic" : "curve";
            QTest::addRow("%s silent", which) << h << "silent"
                                              << ",Timeout!";
            QTest::addRow("%s bad-sum", which) << h << "bad-sum"
                                               << ",Failed!";
            QTest::addRow("%s partial", which) << h << "partial"
                                               << ",Failed!";
        }
    }
    // No reply or a bad one leaves every book, the data store and the chart as they were.
    void badReplies() {
        // A good read comes first, so there is content the failed read could wrongly overwrite.
        // `curve_scale` is set to a marker value that a failed read must leave alone. A bad
        // checksum gets its answer at once, so only the silent and partial cases need the short
        // time-out.
        QFETCH(bool, harmonic);
        QFETCH(QString, fault);
        QFETCH(QString, tail);
        frm->Combo5->setCurrentIndex(harmonic ? 6 : 0);
        frm->Combo5_Click();
        const QString title = frm->Combo5->currentText();
        QVERIFY(harmonic ? qxxb_data(*frm, title, 113) : qxjx_data(*frm, title, 100, 400.f, 10));
        const QStringList before = snapshot(*frm);
        const double maxBefore = frm->VtChart1[0]->valueAxisMaximum();
        state->curve_scale = 7.f;
        if (fault != "bad-sum") frm->exchange().Timer1().setInterval(600); // the time-out under test
        QVERIFY(sim.control("fault " + fault + " 1").startsWith("ok"));
        QVERIFY(!(harmonic ? qxxb_data(*frm, title, 113) : qxjx_data(*frm, title, 100, 400.f, 10)));
        QCOMPARE(frm->panelText(5), "Call " + title + ":" + tail);
        QCOMPARE(frm->popup().message(), "Call " + title + ":" + tail);
        QVERIFY(frm->popup().okEnabled());
        QVERIFY(frm->popup().autoCloseActive());
        QCOMPARE(snapshot(*frm), before);
        QCOMPARE(frm->VtChart1[0]->valueAxisMaximum(), maxBefore);
        QCOMPARE(state->curve_scale, 7.f);
        // Failure still closes the port.
        QVERIFY(!frm->exchange().MSComm1().portOpen());
        platform::waitFor(300); // the rest of a partial reply passes
    }

    // A port box that is no number ends in the trap: the text shows in the pop-up.
    void trappedError_data() {
        QTest::addColumn<bool>("harmonic");
        QTest::newRow("curve") << false;
        QTest::newRow("harmonic") << true;
    }
    // With "COM" in the port box, the call fails before any command is sent: the simulator history
    // stays empty and the timer is never left running. Auto-close is stopped beforehand, and the
    // trap must not start it again, so the error text stays visible.
    void trappedError() {
        QFETCH(bool, harmonic);
        frm->Combo2->setEditText("COM");
        frm->popup().stopAutoClose();
        const QString title = QStringLiteral("sudden increase voltage");
        QVERIFY(!(harmonic ? qxxb_data(*frm, title, 113) : qxjx_data(*frm, title, 100, 400.f, 10)));
        QCOMPARE(frm->popup().message(), QStringLiteral("Type mismatch"));
        QVERIFY(frm->popup().isVisible());
        QVERIFY(frm->popup().okEnabled());
        QVERIFY(!frm->popup().autoCloseActive());
        QVERIFY(!frm->exchange().Timer1().isEnabled());
        QCOMPARE(sim.history(), QStringList());
    }

    // "Call data" writes the chooser's curve onto the chooser's sheet even when
    // the operator looked at another sheet since.
    void callDataUsesChoosersSheet() {
        // Chooser position 3 is the voltage-decrease curve on sheet 4. Its extreme, 448.0V at
        // rated 400, is the same ratio as the 380 row's 425.6V. Both books are turned to sheet 7
        // first, so the checks show that nothing lands on the sheet being viewed.
        station::installTestConsole(*frm);
        frm->Combo5->setCurrentIndex(3);
        frm->Combo5_Click();
        frm->book(0).setSheet(7);
        frm->book(1).setSheet(7);
        station::xpcmdbutton1_Click(*frm, 6);
        QCOMPARE(frm->book(0).textSRC(4, 13, 6), QStringLiteral("448.0V"));
        QCOMPARE(frm->book(2).text(207, 4), QStringLiteral("448.0V"));
        QCOMPARE(frm->book(0).textSRC(7, 13, 6), QString());
        QCOMPARE(int(frm->book(0).pictures(7).size()), 0);
        QCOMPARE(frm->book(2).text(1, 7), QString());
    }

    void fullRun_data() {
        QTest::addColumn<QList<int>>("failAt"); // chooser positions whose read fails once
        QTest::addColumn<QList<int>>("answers");
        QTest::addColumn<int>("cancelAt"); // -1 none
        QTest::addColumn<QStringList>("history");
        QTest::addColumn<bool>("endedEarly");
        QTest::addColumn<int>("endSheet");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QList<int>>("deviationSheets");

        // The commands for positions 0–5 and the harmonic position, in hex: 100–105 and 113. `dev`
        // lists the voltage and frequency sheets; the current curves' sheets 3 and 6 are never
        // reported.
        const QStringList all{"64", "65", "66", "67", "68", "69", "71"};
        const QList<int> dev{1, 2, 4, 5};
        QTest::newRow("all good") << QList<int>{} << QList<int>{} << -1 << all << false << 1 << QStringList{}
                                  << dev;
        // Positions 2 and 6 fail once and the operator ignores both. Each failure gets its own
        // message, and a summary at the end joins them with "\n\r".
        QTest::newRow("failures ignored")
            << QList<int>{2, 6} << QList<int>{int(MsgAnswer::Ignore), int(MsgAnswer::Ignore)} << -1 << all
            << false << 1
            << QStringList{"Call current curve,failed!", "Call harmonic curve,failed!",
                           "Call current curve,failed!\n\rCall harmonic curve,failed!\n\r"}
            << dev;
        // Aborting at the failed fourth read stops the run there: no further commands, books left
        // on sheet 4, and no sheet reported through the callback.
        QTest::newRow("abort at step 4")
            << QList<int>{3} << QList<int>{int(MsgAnswer::Abort)} << -1 << QStringList{"64", "65", "66", "67"}
            << true << 4 << QStringList{"Call voltage curve,failed!"} << QList<int>{};
        // Retry repeats the failed frequency read, so "65" appears twice, and the run then
        // finishes normally.
        QTest::newRow("retry at step 2") << QList<int>{1} << QList<int>{int(MsgAnswer::Retry)} << -1
                                         << QStringList{"64", "65", "65", "66", "67", "68", "69", "71"}
                                         << false << 1 << QStringList{"Call frequency curve,failed!"} << dev;
        // A cancel while position 1 is read ends the run on sheet 2 without any prompt.
        QTest::newRow("cancel during step 2") << QList<int>{} << QList<int>{} << 1 << QStringList{"64", "65"}
                                              << true << 2 << QStringList{} << QList<int>{};
        // Even when that read also fails, the cancel wins: no Abort/Retry/Ignore prompt is shown.
        QTest::newRow("cancel with a failed read")
            << QList<int>{1} << QList<int>{} << 1 << QStringList{"64", "65"} << true << 2 << QStringList{}
            << QList<int>{};
    }
    // Answers are queued in the order the prompts will ask for them. The run is steered through
    // the chooser's index changes, since `full_curve` moves the chooser before each read.
    void fullRun() {
        QFETCH(QList<int>, failAt);
        QFETCH(QList<int>, answers);
        QFETCH(int, cancelAt);
        QFETCH(QStringList, history);
        QFETCH(bool, endedEarly);
        QFETCH(int, endSheet);
        QFETCH(QStringList, messages);
        QFETCH(QList<int>, deviationSheets);
        for (int a : answers)
            dialogs.queueAnswer(MsgAnswer(a));
        FrmPress& popup = frm->popup();
        bool cancelShownAtHarmonic = true;
        // For each position the run selects, this arms one bad-checksum fault, or schedules a
        // cancel click. The zero-delay timer makes that click land from the event loop while the
        // read is in progress. At the harmonic step it records whether a cancel button or an
        // enabled OK was showing.
        connect(frm->Combo5, &QComboBox::currentIndexChanged, this, [&](int index) {
            if (failAt.contains(index)) sim.control("fault bad-sum 1");
            if (index == cancelAt) QTimer::singleShot(0, &popup, [&popup] { popup.cancelClicked(); });
            if (index == 6) cancelShownAtHarmonic = popup.cancelVisible() || popup.okEnabled();
        });
        // Starting at 7 makes the move to position 0 a real change, so the signal fires for the
        // first step too.
        frm->Combo5->setCurrentIndex(7);

        const FullCurveResult run = runFullCurve();
        QCOMPARE(sim.history(), history);
        QCOMPARE(run.endedEarly, endedEarly);
        QCOMPARE(frm->book(0).sheet(), endSheet);
        QCOMPARE(frm->book(1).sheet(), endSheet);
        // An early end leaves the chooser on the step that stopped the run. A full run puts it
        // back on 7.
        QCOMPARE(frm->Combo5->currentIndex(), endedEarly ? endSheet - 1 : 7);
        QCOMPARE(dialogs.messages(), messages);
        QVERIFY(dialogs.errors().isEmpty());
        for (const auto& shown : dialogs.log())
            if (shown.buttons == platform::MsgButtons::AbortRetryIgnore)
                QCOMPARE(shown.title, QStringLiteral("Prompt"));
        QCOMPARE(deviations, deviationSheets);
        // After a full run, the harmonic step must have shown neither cancel nor OK. The result
        // and the pop-up's visibility and auto-close all follow whether the harmonic read
        // succeeded. Sheet 1's extreme shows that the earlier steps were written.
        if (!endedEarly) {
            QVERIFY(!cancelShownAtHarmonic);
            const bool harmonicOk = !failAt.contains(6);
            QCOMPARE(run.ok, harmonicOk);
            QCOMPARE(popup.autoCloseActive(), harmonicOk);
            QCOMPARE(popup.isVisible(), harmonicOk);
            QCOMPARE(frm->book(0).textSRC(7, 15, 5), harmonicOk ? QStringLiteral("01:   100.0") : QString());
            QCOMPARE(frm->book(0).textSRC(1, 13, 6), QStringLiteral("340.0V"));
        }
        // Any cancel clears the full-run flag. An abort answer also unloads the pop-up.
        if (cancelAt >= 0) QVERIFY(!state->popup.full_run);
        if (!answers.isEmpty() && answers.first() == int(MsgAnswer::Abort)) QVERIFY(!popup.isLoaded());
    }
};

QTEST_MAIN(IntegrationCurves)
#include "integration_curves.moc"
