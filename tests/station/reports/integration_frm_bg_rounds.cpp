// The report window against the simulator: the rounds test's rows, numbering,
// tick rule, time-outs, failures, row formats, autosave and page prints, the
// factory record call, and what happens to a waiting exchange when the window
// closes or another click comes.
#include "support/sim_fixture.h"
#include "support/station_fixture.h"
#include "support/tool_output.h"

#include "platform/runtime/wait.h"
#include "platform/workbook/workbook_printer.h"
#include "platform/workbook/workbook_view.h"
#include "station/controls/xpcmdbutton.h"
#include "station/reports/frm_bg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTimer>
#include <QtTest>

using namespace station;
using namespace testing_support;

namespace {

constexpr int kPort = 1;

// Fixed static values: ordinal -> value (three-phase ordinals and the one-phase ones).
const std::pair<int, double> kStatic[] = {
    {0, 401.25}, {1, 399.5},   {2, 400.126}, {3, 400.3},  {4, 12.3456}, {5, 12.5},    {6, 12.75},
    {7, 12.6},   {11, 8123.4}, {20, 0.81},   {23, 0.875}, {24, 49.98},  {27, 50.016},
};

// One page print as the window hands it over: the page set-up and widths then.
struct Printed {
    platform::PageSetup setup;
    std::vector<int> widths;
    QString pdf;
};

struct Station {
    ScriptedDialogs dialogs;
    MainWindowFixture main;
    std::unique_ptr<frm_bg> w;
    float clock = 1000; // seconds since midnight, stepped by the test
    std::vector<Printed> printed;
    QTemporaryDir pdfs;

    explicit Station(int kind = RoundsTestReport, qint16 phase3 = -1) {
        main.state.report_title = QStringLiteral("Station 7");
        main.frm->Combo1->setCurrentText("1");
        main.frm->Combo2->setCurrentText(QString::number(kPort));
        main.frm->Combo3->setCurrentText("57600");
        main.frm->Text2[TesterBox]->setText("li");
        main.frm->Text2[CheckerBox]->setText("wang");
        main.state.report_kind = kind;
        main.state.phase3 = phase3;
        w = std::make_unique<frm_bg>(*main.frm);
        w->setScreenTwips(1280 * 15, 1024 * 15);
        w->Form_Activate();
        w->setClock([this] { return clock; });
        frm_bg::PrintTarget target;
        target.print = [this](platform::Workbook& b) {
            Printed p{b.pageSetup(), {}, pdfs.filePath(QString("page%1.pdf").arg(printed.size() + 1))};
            for (int c = 1; c <= 18; ++c)
                p.widths.push_back(b.columnWidth(c));
            platform::WorkbookPrinter(b).printToPdf(p.pdf);
            printed.push_back(p);
        };
        w->setPrintTarget(target);
    }
    platform::Workbook& book() { return w->book(); }
    // Starts the test; the ticks are the test's to give from here on.
    void start() {
        w->xpcmdbutton5_Click();
        w->Timer2->setEnabled(false);
    }
    void tick(int n = 1) {
        for (int i = 0; i < n; ++i) {
            clock += 1;
            w->Timer2_Timer();
        }
    }
};

} // namespace

class IntegrationFrmBgRounds : public QObject {
    Q_OBJECT
    SimFixture sim;

    int requests() { return int(sim.history().size()); }

  private slots:
    void initTestCase() {
        if (!SimFixture::available()) QSKIP("sim5172 is not staged");
        QVERIFY(sim.start(kPort));
    }
    void init() {
        for (const char* line : {"fault none", "address 1", "clear", "phase 3", "static-value clear"})
            QCOMPARE(sim.control(line), QString("ok"));
        for (const auto& [ordinal, value] : kStatic)
            QCOMPARE(sim.control(QString("static-value %1 %2").arg(ordinal).arg(value)), QString("ok"));
    }

    // A good reply fills columns 1-13 of row 12 at once; one phase takes power factor
    // and frequency from their own ordinals.
    void startWritesTheFirstRow_data() {
        QTest::addColumn<qint16>("phase3");
        QTest::addColumn<QStringList>("values"); // columns 3-13
        QTest::newRow("three phase") << qint16(-1)
                                     << QStringList{"401.25", "399.50", "400.13", "400.30", "12.346", "12.5",
                                                    "12.75",  "12.6",   "8.12",   "0.875",  "50.02"};
        QTest::newRow("one phase") << qint16(0)
                                   << QStringList{"401.25", "399.50", "400.13", "400.30", "12.346", "12.5",
                                                  "12.75",  "12.6",   "8.12",   "0.81",   "49.98"};
    }
    void startWritesTheFirstRow() {
        QFETCH(qint16, phase3);
        QFETCH(QStringList, values);
        Station s(RoundsTestReport, phase3);
        s.start();
        QCOMPARE(sim.control("frames"), QString("ok 550199ef"));
        QCOMPARE(s.book().text(12, 1), QString("1"));
        QVERIFY(QRegularExpression("^\\d\\d:\\d\\d:\\d\\d$").match(s.book().text(12, 2)).hasMatch());
        for (int c = 3; c <= 13; ++c)
            QCOMPARE(s.book().text(12, c), values[c - 3]);
        QCOMPARE(s.w->curRow(), 13);
        QCOMPARE(s.w->Text1->text(), QString("1"));
        QCOMPARE(s.w->xpcmdbutton5->Caption(), QString("Stop"));
        QVERIFY(!s.w->Text2->isEnabled());
        QVERIFY(!s.w->exchange().MSComm1().portOpen());
        QVERIFY(s.dialogs.service.messages().isEmpty());
        // Stop: the caption the system leaves, the rows stay.
        s.w->xpcmdbutton5_Click();
        QCOMPARE(s.w->xpcmdbutton5->Caption(), QString("Rouds Test"));
        QVERIFY(s.w->Text2->isEnabled());
        QVERIFY(!s.w->roundsOn());
        QCOMPARE(s.book().text(12, 3), values[0]);
    }

    // Rows come at the interval's seconds: for "30" 29 and 57 s after the start, for
    // "1800" 1799 and 3597 s, and only the second of those autosaves.
    void ticksAcquireAtTheirSeconds_data() {
        QTest::addColumn<QString>("interval");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("second");
        QTest::addColumn<bool>("autosaved");
        QTest::newRow("30") << "30" << 29 << 57 << false;
        QTest::newRow("1800") << "1800" << 1799 << 3597 << true;
    }
    void ticksAcquireAtTheirSeconds() {
        QFETCH(QString, interval);
        QFETCH(int, first);
        QFETCH(int, second);
        QFETCH(bool, autosaved);
        Station s;
        const QString autosave = s.main.folder.filePath("tmp.vts");
        s.w->Combo2->setCurrentText(interval);
        s.start();
        QCOMPARE(requests(), 1);
        s.tick(first - 1);
        QCOMPARE(requests(), 1);
        s.tick();
        QCOMPARE(requests(), 2);
        QCOMPARE(s.book().text(13, 1), QString("2"));
        QVERIFY(!QFileInfo::exists(autosave));
        s.tick(second - first - 1);
        QCOMPARE(requests(), 2);
        s.tick();
        QCOMPARE(requests(), 3);
        QCOMPARE(s.book().text(14, 1), QString("3"));
        QCOMPARE(QFileInfo::exists(autosave), autosaved);
        if (autosaved) {
            platform::Workbook saved;
            saved.readFile(autosave);
            QCOMPARE(saved.text(13, 1), QString("2")); // saved before the row of its tick
        }
    }

    // The autosave goes on through midnight, when the clock starts again from 0.
    void autosaveThroughMidnight() {
        Station s;
        const QString autosave = s.main.folder.filePath("tmp.vts");
        s.w->Combo2->setCurrentText("1");
        s.clock = 86000;
        s.start();
        s.clock = 99;
        s.tick(); // 500 s after the start
        QVERIFY(!QFileInfo::exists(autosave));
        s.clock = 1400;
        s.tick(); // 1801 s
        QVERIFY(QFileInfo::exists(autosave));
    }

    // An interval that is not a number, or 2 or less, acquires at every tick.
    void shortIntervalsAcquireEveryTick() {
        for (const QString interval : {"abc", "2", "1"}) {
            QCOMPARE(sim.control("clear"), QString("ok"));
            Station s;
            s.w->Combo2->setCurrentText(interval);
            s.start();
            s.tick(3);
            QCOMPARE(requests(), 4);
        }
    }

    // Continued numbering: the start number's row, or row 12 for a start number below 1.
    void continuedNumbering_data() {
        QTest::addColumn<QString>("startNo");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<int>("row");
        QTest::newRow("28") << "28"
                            << "28" << 39;
        QTest::newRow("0") << "0"
                           << "1" << 12;
        QTest::newRow("empty") << ""
                               << "1" << 12;
        QTest::newRow("negative") << "-4"
                                  << "1" << 12;
        QTest::newRow("not a number") << "abc"
                                      << "1" << 12;
    }
    void continuedNumbering() {
        QFETCH(QString, startNo);
        QFETCH(QString, shown);
        QFETCH(int, row);
        Station s;
        s.book().setText(12, 5, "kept");
        s.w->Check1->setChecked(true);
        s.w->Text1->setText(startNo);
        s.start();
        QCOMPARE(s.book().text(row, 1), shown);
        QCOMPARE(s.w->Text1->text(), shown);
        QCOMPARE(s.w->curRow(), row + 1);
        if (row != 12) QCOMPARE(s.book().text(12, 5), QString("kept")); // no clearing
    }

    // After a stop Text1 shows the last number; a continued start writes that row again.
    // A fresh start clears the template's rows' texts but keeps their formats.
    void stopAndStartAgain() {
        Station s;
        const platform::CellStyle style = s.book().cellStyle(12, 3);
        s.w->Combo2->setCurrentText("1");
        s.start();
        s.tick(2);
        s.w->xpcmdbutton5_Click();
        QCOMPARE(s.w->Text1->text(), QString("3"));
        s.w->Check1->setChecked(true);
        s.start();
        QCOMPARE(s.w->curRow(), 15);
        QCOMPARE(requests(), 4);
        s.w->xpcmdbutton5_Click();
        s.w->Check1->setChecked(false);
        s.book().setText(23, 17, "old");
        s.start();
        QCOMPARE(s.book().text(13, 1), QString());
        QCOMPARE(s.book().text(23, 17), QString());
        QCOMPARE(s.book().text(12, 1), QString("1"));
        QCOMPARE(s.book().cellStyle(13, 3), style);
    }

    // No reply: the number and ",Timeout!"; a bad reply: ",Failed!". Such a row shows
    // nothing else (columns 3-13 lose what they held), and the test goes on.
    void timeoutAndFailureRows_data() {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("status");
        QTest::newRow("silent") << "silent"
                                << ",Timeout!";
        QTest::newRow("bad sum") << "bad-sum"
                                 << ",Failed!";
        QTest::newRow("bad start") << "bad-start"
                                   << ",Failed!";
    }
    void timeoutAndFailureRows() {
        QFETCH(QString, fault);
        QFETCH(QString, status);
        Station s;
        s.w->Combo2->setCurrentText("1");
        s.start();
        s.book().setText(13, 4, "before");
        QCOMPARE(sim.control("fault " + fault + " 1"), QString("ok"));
        // A silent instrument: the reply timer's end is given, not waited for.
        if (fault == "silent") QTimer::singleShot(0, s.w.get(), [&] { s.w->exchange().onReplyTimer(); });
        s.tick();
        QCOMPARE(s.book().text(13, 1), QString("2"));
        QCOMPARE(s.book().text(13, 2), status);
        QCOMPARE(s.book().text(13, 4), QString());
        QCOMPARE(s.book().text(13, 3), QString());
        s.tick();
        QCOMPARE(s.book().text(14, 3), QString("401.25"));
        QVERIFY(s.dialogs.service.messages().isEmpty());
    }

    // Rows past the template's take row 12's formats, the sheet's last row grows, and
    // with "Auto print" each full page goes to the printer with its area and footer;
    // the widened columns come back.
    void pagesPrintWhenFull() {
        Station s;
        s.w->Combo2->setCurrentText("1");
        s.w->Check1->setChecked(true);
        s.w->Check2->setChecked(true);
        s.w->Text1->setText("26");
        s.w->Text2->setText("3");
        s.w->Text3[0]->setText("81");
        s.w->Text3[3]->setText("0.4 & more");
        std::vector<int> widths;
        for (int c = 1; c <= 18; ++c)
            widths.push_back(s.book().columnWidth(c));
        s.start(); // row 37, not page-checked
        s.tick(2); // rows 38 and 39: the first page is full
        QCOMPARE(s.printed.size(), std::size_t(1));
        QCOMPARE(s.printed[0].setup.print_area, QString("$A$1:$r$39"));
        s.tick(3); // rows 40-42: the second page
        QCOMPARE(s.printed.size(), std::size_t(2));
        QCOMPARE(s.printed[1].setup.print_area, QString("$A$40:$r$42"));
        s.tick(2);
        QCOMPARE(s.printed.size(), std::size_t(2));
        s.tick();
        QCOMPARE(s.printed[2].setup.print_area, QString("$A$43:$r$45"));

        const Printed& p = s.printed[1];
        QCOMPARE(p.setup.header, QString());
        QVERIFY(p.setup.page_switch_a && p.setup.page_switch_b);
        QCOMPARE(p.setup.page_measure, 1.0);
        for (int c = 0; c < 18; ++c) {
            QCOMPARE(p.widths[std::size_t(c)], int(std::nearbyint(widths[std::size_t(c)] / 0.9)));
            QCOMPARE(s.book().columnWidth(c + 1), widths[std::size_t(c)]);
        }
        const QString text = toolOutput("pdftotext", {"-layout", p.pdf, "-"});
        QVERIFY2(
            text.contains(QRegularExpression("water temperature 1:81 +water temperature 2:0 +oil pressure "
                                             "1:0 +oil pressure 2:0.4 & more")),
            qPrintable(text));
        QVERIFY2(text.contains("401.25"), qPrintable(text));
        // Each full page is one sheet of paper, the widened first page included.
        for (const Printed& page : s.printed)
            QCOMPARE(toolOutput("pdfinfo", {page.pdf})
                         .section(QRegularExpression("Pages:\\s+"), 1)
                         .section('\n', 0, 0),
                     QString("1"));

        QCOMPARE(s.book().lastRow(), 45);
        QCOMPARE(s.book().cellStyle(40, 3), s.book().cellStyle(12, 3));
        QCOMPARE(s.book().rowHeadingText(40), QString(" "));
        QCOMPARE(s.book().text(45, 1), QString("34"));
    }

    // A full page while "Auto print" is off is never printed later; the start's own row
    // is not page-checked.
    void pageWithoutAutoPrintStaysUnprinted() {
        Station s;
        s.w->Combo2->setCurrentText("1");
        s.w->Check1->setChecked(true);
        s.w->Text1->setText("27");
        s.start(); // row 38
        s.tick();  // row 39: the first page is full, "Auto print" is off
        s.w->Check2->setChecked(true);
        s.tick(39); // rows 40-78
        QCOMPARE(s.printed.size(), std::size_t(0));
        s.tick(); // row 79: the second page of 40
        QCOMPARE(s.printed.size(), std::size_t(1));
        QCOMPARE(s.printed[0].setup.print_area, QString("$A$40:$r$79"));

        // A continued start at 28 writes row 39 unchecked; the next row is 40.
        Station t;
        t.w->Combo2->setCurrentText("1");
        t.w->Check1->setChecked(true);
        t.w->Check2->setChecked(true);
        t.w->Text1->setText("28");
        t.start();
        t.tick();
        QCOMPARE(t.book().text(40, 1), QString("29"));
        QCOMPARE(t.printed.size(), std::size_t(0));
    }

    // The factory record call: the chosen row's time and eight values, the chooser's
    // advance up to "12", and a missing reply that changes nothing.
    void factoryCall() {
        QCOMPARE(sim.control("static-value 11 12345.6"), QString("ok"));
        Station s(FactoryRecordReport);
        s.w->xpcmdbutton4_Click();
        QCOMPARE(sim.control("frames"), QString("ok 5501348a"));
        QVERIFY(QRegularExpression("^\\d\\d:\\d\\d:\\d\\d$").match(s.book().text(12, 1)).hasMatch());
        const std::pair<int, QString> cells[] = {{3, "401.25"}, {5, "399.50"}, {7, "400.13"}, {9, "12.346"},
                                                 {11, "12.5"},  {13, "12.75"}, {15, "12.35"}, {16, "50.02"}};
        for (const auto& [column, text] : cells)
            QCOMPARE(s.book().text(12, column), text);
        QCOMPARE(s.book().text(12, 2), QString("1")); // the template's
        QCOMPARE(s.w->Combo1->currentText(), QString("2"));
        QVERIFY(s.dialogs.service.messages().isEmpty());
        QVERIFY(!s.w->exchange().MSComm1().portOpen());

        for (int i = 0; i < 11; ++i)
            s.w->xpcmdbutton4_Click();
        QCOMPARE(s.w->Combo1->currentText(), QString("12"));
        QVERIFY(!s.book().text(23, 3).isEmpty());
        s.book().setText(23, 3, "mark");
        s.w->xpcmdbutton4_Click();
        QCOMPARE(s.book().text(23, 3), QString("401.25"));
        QCOMPARE(s.w->Combo1->currentText(), QString("12"));

        s.w->Combo1->setCurrentIndex(4);
        s.book().setText(16, 3, "mark");
        QCOMPARE(sim.control("fault silent 1"), QString("ok"));
        QTimer::singleShot(0, s.w.get(), [&] { s.w->exchange().onReplyTimer(); });
        s.dialogs.service.queueAnswer(platform::MsgAnswer::OK);
        s.w->xpcmdbutton4_Click();
        QCOMPARE(s.dialogs.service.messages(), QStringList{"Call static data:Timeout!"});
        QCOMPARE(s.book().text(16, 3), QString("mark"));
        QCOMPARE(s.w->Combo1->currentText(), QString("5"));

        QCOMPARE(sim.control("fault bad-sum 1"), QString("ok"));
        s.dialogs.service.queueAnswer(platform::MsgAnswer::OK);
        s.w->xpcmdbutton4_Click();
        QCOMPARE(s.dialogs.service.messages().last(), QString("Call static data:Failed!"));
        QCOMPARE(s.book().text(16, 3), QString("mark"));
    }

    // The address box is taken as a whole number: a text that is none, or one past a
    // byte, is reported and nothing goes to the instrument; no row is written and the
    // chooser stays.
    void addressThatIsNoNumber_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("message");
        QTest::newRow("rounds, letters") << int(RoundsTestReport) << "abc"
                                         << "Type mismatch";
        QTest::newRow("rounds, number and more") << int(RoundsTestReport) << "1x"
                                                 << "Type mismatch";
        QTest::newRow("factory, empty") << int(FactoryRecordReport) << ""
                                        << "Type mismatch";
        QTest::newRow("factory, past a byte") << int(FactoryRecordReport) << "256"
                                              << "Overflow";
    }
    void addressThatIsNoNumber() {
        QFETCH(int, kind);
        QFETCH(QString, address);
        QFETCH(QString, message);
        Station s(kind);
        s.main.frm->Combo1->setCurrentText(address);
        s.dialogs.service.queueAnswer(platform::MsgAnswer::OK);
        if (kind == RoundsTestReport)
            s.start();
        else
            s.w->xpcmdbutton4_Click();
        QCOMPARE(s.dialogs.service.messages(), QStringList{message});
        QCOMPARE(requests(), 0);
        QVERIFY(!s.w->exchange().MSComm1().portOpen());
        if (kind == RoundsTestReport) {
            QCOMPARE(s.book().text(12, 1), QString());
            QCOMPARE(s.book().text(12, 2), QString());
            QCOMPARE(s.w->curRow(), 12);
        } else {
            QCOMPARE(s.book().text(12, 3), QString());
            QCOMPARE(s.w->Combo1->currentText(), QString("1"));
        }
    }

    // While the window's exchange waits: a tick only counts, "Call Data" is refused with
    // a message, and after a stop the start button stays disabled until the wait ends.
    void clicksDuringAWait() {
        Station s;
        s.w->Combo2->setCurrentText("1");
        s.start();
        QCOMPARE(sim.control("fault silent 1"), QString("ok"));
        int ticksSeen = -1;
        bool startEnabled = true;
        QTimer::singleShot(0, s.w.get(), [&] {
            QVERIFY(s.w->exchangeRunning());
            s.w->Timer2_Timer();
            ticksSeen = s.w->roundsTicks();
            s.dialogs.service.queueAnswer(platform::MsgAnswer::OK);
            s.w->xpcmdbutton4_Click();
            s.w->xpcmdbutton5_Click(); // stop
            startEnabled = s.w->xpcmdbutton5->Enabled();
            s.w->exchange().onReplyTimer();
        });
        s.tick();
        QCOMPARE(ticksSeen, 2);
        QVERIFY(!startEnabled);
        QVERIFY(s.w->xpcmdbutton5->Enabled());
        QCOMPARE(s.dialogs.service.messages(), QStringList{LinkLock::busyText()});
        QCOMPARE(requests(), 2);
        QCOMPARE(s.book().text(13, 2), QString(",Timeout!")); // the stopped test's row is still written
    }

    // Closing the window while a call waits ends the wait at once, shows nothing and
    // closes the window only after the call has returned.
    void closingDuringAWait() {
        for (int kind : {FactoryRecordReport, RoundsTestReport}) {
            Station s(kind);
            s.w->show();
            QCOMPARE(sim.control("fault silent 1"), QString("ok"));
            bool visibleAfterClose = false;
            QTimer::singleShot(0, s.w.get(), [&] {
                s.w->close();
                visibleAfterClose = s.w->isVisible();
            });
            if (kind == FactoryRecordReport)
                s.w->xpcmdbutton4_Click();
            else
                s.w->xpcmdbutton5_Click();
            QVERIFY(visibleAfterClose);
            QVERIFY(!s.w->exchangeRunning());
            QVERIFY(!s.w->Timer2->isEnabled());
            QVERIFY(s.dialogs.service.messages().isEmpty());
            QVERIFY(!s.w->exchange().MSComm1().portOpen());
            QVERIFY(platform::waitUntil([&] { return !s.w->isVisible(); }, 10000));
        }
    }

    // The long run, on request only: ROUNDS_SOAK_SECONDS of a rounds test on the window's
    // own one-second timer, every tick acquiring, pages of 40 rows printed to PDF files in
    // ROUNDS_SOAK_DIR, and a clock that runs sixty times fast so the autosave comes every
    // half minute. Now and then the instrument answers badly or not at all.
    void soak() {
        const int seconds = qEnvironmentVariableIntValue("ROUNDS_SOAK_SECONDS");
        const QString out = qEnvironmentVariable("ROUNDS_SOAK_DIR");
        if (seconds <= 0 || out.isEmpty())
            QSKIP("set ROUNDS_SOAK_SECONDS and ROUNDS_SOAK_DIR for the long run");
        QDir().mkpath(out);
        Station s;
        QElapsedTimer run;
        run.start();
        s.w->setClock([&] { return float(1000 + run.elapsed() * 60 / 1000); });
        int pages = 0;
        frm_bg::PrintTarget target;
        target.print = [&](platform::Workbook& b) {
            platform::WorkbookPrinter(b).printToPdf(QDir(out).filePath(QString("page%1.pdf").arg(++pages)));
        };
        s.w->setPrintTarget(target);
        s.w->Combo2->setCurrentText("1");
        s.w->Check2->setChecked(true);
        s.w->show();
        s.w->xpcmdbutton5_Click();
        QVERIFY(s.w->Timer2->isEnabled());
        int faults = 0;
        QTimer faultTimer;
        connect(&faultTimer, &QTimer::timeout, this,
                [&] { sim.control(++faults % 2 ? "fault bad-sum 1" : "fault silent 1"); });
        faultTimer.start(45000);
        const QString autosave = s.main.folder.filePath("tmp.vts");
        QDateTime lastSave;
        int saves = 0;
        while (run.elapsed() < qint64(seconds) * 1000) {
            platform::waitFor(1000);
            const QDateTime m = QFileInfo(autosave).lastModified();
            if (m.isValid() && m != lastSave) {
                lastSave = m;
                ++saves;
            }
        }
        faultTimer.stop();
        s.w->xpcmdbutton5_Click();
        platform::Workbook saved;
        saved.readFile(autosave);
        int timeouts = 0, failures = 0;
        for (int r = 12; r < s.w->curRow(); ++r) {
            timeouts += s.book().text(r, 2) == ",Timeout!";
            failures += s.book().text(r, 2) == ",Failed!";
        }
        qInfo("soak: %d s, %d rows (%d time-outs, %d failures), %d pages printed, %d autosaves, "
              "last autosave has %d rows",
              seconds, s.w->curRow() - 12, timeouts, failures, pages, saves, saved.lastRow() - 11);
        s.book().writeFile(QDir(out).filePath("report.vts"), platform::kFileWorkbook);
        QVERIFY(s.w->curRow() - 12 > seconds / 2);
        QVERIFY(pages >= (s.w->curRow() - 12) / 40 - 1);
        QVERIFY(saves > 0);
    }
};

QTEST_MAIN(IntegrationFrmBgRounds)
#include "integration_frm_bg_rounds.moc"
