// The custom report window against the simulator: the request frames of a pass,
// values and statuses in the report, the address rules of the two calls, the
// rounds test's timing and states, the continuous range, a failed call, one
// pass at a time, a full sheet that stops the rounds test, a last row written
// once, and a designed rounds template run, grown and exported.
#include "custom_fixture.h"
#include "support/sim_fixture.h"
#include "support/tool_output.h"

#include "platform/ui/scripted_dialog_service.h"
#include "platform/workbook/workbook_printer.h"
#include "platform/workbook/workbook_view.h"
#include "station/controls/xpcmdbutton.h"
#include "station/custom/frm_bg1.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QTableView>
#include <QTimer>
#include <QtTest>

using namespace station;
using testing_support::SimFixture;
using testing_support::TemplateBuilder;
using testing_support::TestHost;

namespace {

constexpr int kPort = 1;

struct Window {
    platform::ScriptedDialogService dialogs;
    platform::ScopedDialogs installed{dialogs};
    TestHost host;
    CustomReportValues kept;
    std::unique_ptr<frm_bg1> w;

    Window() { host.boxesLink = LinkSettings{"1", QString::number(kPort), "57600"}; }
    void open(TemplateBuilder& t) {
        host.choose("report", t.save(host.path("t.vts")));
        w = std::make_unique<frm_bg1>(host, kept);
        w->setClock([] { return QDateTime(QDate(2026, 12, 14), QTime(9, 30, 0)); });
        QVERIFY(w->Form_Load());
    }
    platform::Workbook& book() { return w->book(); }
    QString cell(int r, int c) { return book().textSRC(1, r, c); }
    bool printControlsEnabled() const {
        return w->xpcmdbutton1[0]->Enabled() && w->xpcmdbutton1[1]->Enabled() && w->xpcmdbutton2->Enabled() &&
               w->xpcmdbutton3->Enabled() && w->F1Book1->isEnabled();
    }
};

// A rounds-test template: the header's fixed cells above the start row 10, the
// static values Ua, Hz and the reference phase in the rows from 10 on.
TemplateBuilder roundsTemplate(const QString& displayRows = "12") {
    TemplateBuilder t("3");
    t.layout("12", displayRows, "1", "1", "10", "");
    t.cell(1, 1, "rounds test").cell(9, 1, "No.").cell(9, 2, "time");
    t.add(Category::tt, "1", 2, 2);
    t.add(Category::ff, "0", 5, 2, "Ua now");
    t.add(Category::ff, "0", 10, 3, "Ua").add(Category::ff, "27", 10, 4, "Hz");
    t.add(Category::qq, "0", 10, 5, "phase");
    return t;
}

// The start click; the tests drive the ticks themselves, so the window's timer
// keeps its state but never fires.
void startOrStop(Window& f) {
    f.w->xpcmdbutton5_Click();
    if (f.w->xpcmdbutton5->Caption() == "Stop") QCOMPARE(f.w->Timer2.interval(), 1000);
    f.w->Timer2.setInterval(0);
}

} // namespace

class IntegrationFrmBg1 : public QObject {
    Q_OBJECT
    SimFixture sim;

    QStringList frames() { return sim.control("frames").mid(2).split(' ', Qt::SkipEmptyParts); }

  private slots:
    void initTestCase() {
        if (!SimFixture::available()) QSKIP("sim5172 is not staged");
        QVERIFY(sim.start(kPort));
    }
    void init() {
        for (const char* line :
             {"fault none", "slow 0", "address 1", "clear", "static-value clear", "static-value 0 230.5",
              "static-value 27 50", "fluctuation 401 399 50.5 49.75", "basic-phase 2"})
            QCOMPARE(sim.control(line), QString("ok"));
    }

    void manualCallFillsFixedCells() {
        Window f;
        TemplateBuilder t("1");
        t.layout("12", "40");
        t.add(Category::ff, "0", 3, 2).add(Category::ff, "27", 3, 4);
        t.add(Category::qq, "0", 4, 2).add(Category::qq, "4", 4, 4);
        f.open(t);
        f.kept.next_row = 5;
        f.w->xpcmdbutton14_Click();
        QCOMPARE(frames(), (QStringList{"550199ef", "550161b7"}));
        QCOMPARE(f.cell(3, 2), QString("230.5"));
        QCOMPARE(f.cell(3, 4), QString("50.0"));
        QCOMPARE(f.cell(4, 2), QString("C phase"));
        QCOMPARE(f.cell(4, 4), QString("49.75"));
        QCOMPARE(f.kept.next_row, 6);
        QCOMPARE(f.w->exchange().comm_label, QString::fromUtf8("Call 波动率数据:"));
        QCOMPARE(f.host.buffers.tx_buf, QByteArray::fromHex("550161b7"));
        QVERIFY(!f.w->exchange().MSComm1().portOpen());
        QVERIFY(f.dialogs.messages().isEmpty());
    }

    void failedExchangesLeaveTheirStatus_data() {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("status");
        QTest::newRow("silent") << "silent"
                                << ",Timeout!";
        QTest::newRow("wrong sum") << "bad-sum"
                                   << ",Failed!";
        QTest::newRow("wrong start byte") << "bad-start"
                                          << ",Failed!";
        QTest::newRow("part of a reply") << "partial"
                                         << ",Failed!";
    }
    void failedExchangesLeaveTheirStatus() {
        QFETCH(QString, fault);
        QFETCH(QString, status);
        QCOMPARE(sim.control("fault " + fault), QString("ok"));
        Window f;
        TemplateBuilder t("1");
        t.layout("12", "40");
        t.add(Category::ff, "0", 3, 2).add(Category::ff, "1", 3, 4).add(Category::ff, "2", 3, 6);
        f.open(t);
        // The reply time-out runs short here: the instrument never answers.
        f.w->exchange().Timer1().setInterval(200);
        f.w->xpcmdbutton14_Click();
        for (int c : {2, 4, 6})
            QCOMPARE(f.cell(3, c), status);
        QVERIFY(!f.w->exchange().MSComm1().portOpen());
        QVERIFY(!f.w->exchange().Timer1().isEnabled());
    }

    // The static call takes the address box as a whole number; the fluctuation
    // call its leading number, so "x" sends address 0.
    void addressRules() {
        Window f;
        f.host.boxesLink.address = "x";
        TemplateBuilder t("1");
        t.layout("12", "40");
        t.add(Category::ff, "0", 3, 2, "Ua").add(Category::qq, "1", 4, 2, "Ubmax");
        f.open(t);
        f.kept.next_row = 5;
        f.w->xpcmdbutton14_Click();
        QCOMPARE(f.dialogs.messages(), QStringList{"Type mismatch"});
        QVERIFY(frames().isEmpty());
        QCOMPARE(f.cell(3, 2), QString("Ua"));
        QCOMPARE(f.cell(4, 2), QString("Ubmax"));
        QCOMPARE(f.kept.next_row, 5);
        QVERIFY(!f.w->exchange().MSComm1().portOpen());

        QCOMPARE(sim.control("address 0"), QString("ok"));
        f.w->bd();
        QCOMPARE(frames(), QStringList{"550061b6"});
        QCOMPARE(f.cell(4, 2), QString("401.0"));
    }

    // Passes at the start click and then whenever the tick count reaches the interval less one.
    void roundsTiming_data() {
        QTest::addColumn<QString>("interval");
        QTest::addColumn<QList<int>>("passTicks");
        QTest::newRow("30") << "30" << QList<int>{29, 57, 85};
        QTest::newRow("1") << "1" << QList<int>{1, 2, 3, 4, 5, 6};
        QTest::newRow("2") << "2" << QList<int>{1, 2, 3, 4, 5, 6};
        QTest::newRow("not a number") << "abc" << QList<int>{1, 2, 3, 4, 5, 6};
        QTest::newRow("4") << "4" << QList<int>{3, 5, 7, 9};
    }
    void roundsTiming() {
        QFETCH(QString, interval);
        QFETCH(QList<int>, passTicks);
        Window f;
        TemplateBuilder t = roundsTemplate("40");
        f.open(t);
        f.w->Combo2->setEditText(interval);
        startOrStop(f);
        QCOMPARE(f.w->xpcmdbutton5->Caption(), QString("Stop"));
        QCOMPARE(f.kept.cyc_on, qint16(-1));
        QVERIFY(f.w->Timer2.isEnabled());
        QVERIFY(!f.printControlsEnabled());
        QCOMPARE(f.cell(10, 3), QString("230.5"));
        QCOMPARE(f.kept.next_row, 11);

        QList<int> seen;
        for (int tick = 1; tick <= passTicks.last(); ++tick) {
            const qint32 before = f.kept.next_row;
            f.w->Timer2_Timer();
            if (f.kept.next_row != before) seen << tick;
        }
        QCOMPARE(seen, passTicks);
        // Each timed pass wrote the row below the previous one and labelled it.
        const int lastRow = 10 + int(passTicks.size());
        QCOMPARE(f.cell(lastRow, 1), QString::number(passTicks.size() + 1));
        QCOMPARE(f.cell(lastRow, 2), QString("09:30:00"));
        QCOMPARE(f.cell(lastRow, 4), QString("50.0"));
        QCOMPARE(f.cell(lastRow, 5), QString("C phase"));
        QCOMPARE(f.book().rowHeadingText(lastRow), QString::number(lastRow));
        QCOMPARE(f.book().activeRow(), lastRow);
        QCOMPARE(f.w->Text1[0]->text(), QString::number(passTicks.size() + 1));
        QCOMPARE(frames().count("550199ef"), passTicks.size() + 1);
    }

    void stopAndRestart() {
        Window f;
        TemplateBuilder t = roundsTemplate("40");
        f.open(t);
        f.w->Combo2->setEditText("30");
        startOrStop(f);
        startOrStop(f);
        QCOMPARE(f.w->xpcmdbutton5->Caption(), QString("Rouds test"));
        QCOMPARE(f.kept.cyc_on, qint16(0));
        QVERIFY(f.w->Timer2.isEnabled());
        QVERIFY(!f.printControlsEnabled());

        // Started again before the next tick: the stop never completes.
        startOrStop(f);
        QCOMPARE(f.kept.next_row, 11);
        QCOMPARE(f.w->xpcmdbutton5->Caption(), QString("Stop"));
        f.w->Timer2_Timer();
        QVERIFY(f.w->Timer2.isEnabled());
        QVERIFY(!f.printControlsEnabled());

        startOrStop(f);
        f.w->Timer2_Timer();
        QVERIFY(!f.w->Timer2.isEnabled());
        QCOMPARE(f.kept.rounds_ticks, 0);
        QVERIFY(f.printControlsEnabled());
        QCOMPARE(frames().count("550199ef"), 2);
    }

    // Unchecked, every start begins at the start row again; checked, the run goes on below.
    void continueAfterEarlierRows() {
        Window f;
        TemplateBuilder t = roundsTemplate("40");
        f.open(t);
        startOrStop(f);
        f.w->xpcmdbutton14_Click();
        QCOMPARE(f.cell(11, 1), QString("2"));
        startOrStop(f); // stop
        f.w->Timer2_Timer();

        QCOMPARE(sim.control("static-value 0 231.5"), QString("ok"));
        startOrStop(f);
        QCOMPARE(f.cell(10, 3), QString("231.5"));
        QCOMPARE(f.kept.next_row, 11);
        startOrStop(f);
        f.w->Timer2_Timer();

        f.w->Check1->setChecked(true);
        startOrStop(f);
        QCOMPARE(f.cell(11, 3), QString("231.5"));
        QCOMPARE(f.cell(11, 1), QString("2"));
        QCOMPARE(f.kept.next_row, 12);
    }

    // Eleven clicks fill rows 10 to 20; a twelfth writes row 20 again.
    void continuousRange() {
        Window f;
        TemplateBuilder t("2");
        t.layout("8", "30", "1", "1", "10", "20");
        t.add(Category::ff, "0", 10, 3).add(Category::qq, "1", 20, 4).add(Category::ff, "27", 22, 3, "Hz");
        f.open(t);
        for (int click = 1; click <= 12; ++click) {
            QCOMPARE(sim.control(QStringLiteral("static-value 0 %1").arg(200 + click)), QString("ok"));
            f.w->xpcmdbutton4_Click();
        }
        for (int row = 10; row <= 19; ++row) {
            QCOMPARE(f.cell(row, 1), QString::number(row - 9));
            QCOMPARE(f.cell(row, 2), QString("09:30:00"));
            QCOMPARE(f.cell(row, 3), QString("%1.0").arg(200 + row - 9));
            QCOMPARE(f.cell(row, 4), QString("401.0"));
        }
        QCOMPARE(f.cell(20, 1), QString("11"));
        QCOMPARE(f.cell(20, 3), QString("212.0"));
        QCOMPARE(f.cell(22, 3), QString("50.0"));
        QCOMPARE(f.w->Combo1->currentIndex(), 10);
        QCOMPARE(frames().size(), 24);
    }

    void templateWithoutItems() {
        Window f;
        TemplateBuilder t("3");
        t.layout("8", "20", "1", "1", "10", "");
        f.open(t);
        f.w->xpcmdbutton14_Click();
        QCOMPARE(f.kept.next_row, 11);
        f.w->Combo2->setEditText("1");
        startOrStop(f);
        f.w->Timer2_Timer();
        QCOMPARE(f.book().rowHeadingText(11), QString("11"));
        QCOMPARE(f.kept.next_row, 12);
        QVERIFY(frames().isEmpty());
        QVERIFY(f.dialogs.messages().isEmpty());
    }

    // A static call that cannot start leaves no open port or running timer, and
    // a rounds start that failed gives the buttons back.
    void failedStartGivesTheButtonsBack() {
        Window f;
        TemplateBuilder t = roundsTemplate("40");
        f.open(t);
        f.host.boxesLink.address = "300";
        startOrStop(f);
        QCOMPARE(f.dialogs.messages(), QStringList{"Overflow"});
        QCOMPARE(f.kept.cyc_on, qint16(0));
        QVERIFY(!f.w->Timer2.isEnabled());
        QCOMPARE(f.w->xpcmdbutton5->Caption(), QString::fromUtf8("循环检测"));
        QVERIFY(f.printControlsEnabled());
        QVERIFY(!f.w->exchange().MSComm1().portOpen());
        QVERIFY(!f.w->exchange().Timer1().isEnabled());
        QVERIFY(frames().isEmpty());

        // A tick whose pass fails still labels the row and moves on.
        f.host.boxesLink.address = "1";
        startOrStop(f);
        f.host.boxesLink.address = "300";
        f.w->Combo2->setEditText("1");
        f.w->Timer2_Timer();
        QCOMPARE(f.kept.next_row, 12);
        QCOMPARE(f.book().rowHeadingText(11), QString("11"));
        QVERIFY(f.w->Timer2.isEnabled());
    }

    // Rows up to the sheet's last one fill; the next due tick stops the test and says the sheet
    // is full, and a manual call then says so too, both without a call to the instrument.
    void fullSheetStopsTheRoundsTest() {
        Window f;
        TemplateBuilder t("3");
        t.layout("8", "40", "1", "1", "65533", "");
        t.add(Category::ff, "0", 65533, 3, "Ua");
        f.open(t);
        f.w->Combo2->setEditText("1");
        startOrStop(f);
        QCOMPARE(f.kept.next_row, 65534);
        for (int tick = 1; tick <= 3; ++tick)
            f.w->Timer2_Timer();
        QVERIFY(f.dialogs.messages().isEmpty());
        QCOMPARE(f.cell(65536, 1), QString("4"));
        QCOMPARE(f.cell(65536, 3), QString("230.5"));
        QCOMPARE(f.book().lastRow(), 65536);
        QCOMPARE(frames().count("550199ef"), 4);

        const QString full = QStringLiteral("The report sheet is full: row 65536 is its last row.");
        f.w->Timer2_Timer();
        QCOMPARE(f.dialogs.messages(), QStringList{full});
        QCOMPARE(f.kept.cyc_on, qint16(0));
        QVERIFY(!f.w->Timer2.isEnabled());
        QCOMPARE(f.w->xpcmdbutton5->Caption(), QString("Rouds test"));
        QVERIFY(f.printControlsEnabled());

        f.w->xpcmdbutton14_Click();
        QCOMPARE(f.dialogs.messages(), (QStringList{full, full}));
        // Continuing below the written rows finds the sheet full at the start.
        f.w->Check1->setChecked(true);
        startOrStop(f);
        QCOMPARE(f.dialogs.messages(), (QStringList{full, full, full}));
        QCOMPARE(f.kept.cyc_on, qint16(0));
        QVERIFY(!f.w->Timer2.isEnabled());
        QCOMPARE(frames().count("550199ef"), 4);
    }

    // A test started on the sheet's last row, or continued there, calls once: that row holds
    // the start's reading, and the first due tick says the sheet is full.
    void lastRowWrittenOnce_data() {
        QTest::addColumn<bool>("continued");
        QTest::newRow("started there") << false;
        QTest::newRow("continued there") << true;
    }
    void lastRowWrittenOnce() {
        QFETCH(bool, continued);
        Window f;
        TemplateBuilder t("3");
        t.layout("8", "40", "1", "1", continued ? "10" : "65536", "");
        t.add(Category::ff, "0", continued ? 10 : 65536, 3, "Ua");
        f.open(t);
        if (continued) {
            f.kept.next_row = 65536;
            f.w->Check1->setChecked(true);
        }
        f.w->Combo2->setEditText("1");
        startOrStop(f);
        QCOMPARE(frames().count("550199ef"), 1);
        QCOMPARE(f.cell(65536, 3), QString("230.5"));

        QCOMPARE(sim.control("static-value 0 231.5"), QString("ok"));
        f.w->Timer2_Timer();
        QCOMPARE(frames().count("550199ef"), 1);
        QCOMPARE(f.cell(65536, 3), QString("230.5"));
        QCOMPARE(f.dialogs.messages(),
                 QStringList{QStringLiteral("The report sheet is full: row 65536 is its last row.")});
        QVERIFY(!f.w->Timer2.isEnabled());
    }

    // Clicks and ticks during a pass's wait are left alone; a close waits for the pass.
    void onePassAtATime() {
        // Each reply spreads its bytes over a second.
        QCOMPARE(sim.control("slow 1000"), QString("ok"));
        QCOMPARE(sim.control("fault slow"), QString("ok"));
        Window f;
        TemplateBuilder t = roundsTemplate("40");
        f.open(t);
        f.w->exchange().Timer1().setInterval(30000); // the slow replies all come
        f.w->show();
        f.w->Combo2->setEditText("1");
        bool sawRunning = false;
        // Acts as soon as the pass waits for its reply, whenever that is on a busy machine.
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, f.w.get(), [&] {
            if (!f.w->passRunning()) return;
            poll.stop();
            sawRunning = true;
            f.w->xpcmdbutton14_Click();
            f.w->xpcmdbutton5_Click();
            f.w->Timer2_Timer();
            f.w->close();
        });
        poll.start(0);
        f.w->xpcmdbutton14_Click();
        poll.stop();
        QVERIFY(sawRunning);
        QCOMPARE(frames().count("550199ef"), 1);
        QCOMPARE(f.kept.next_row, 11);
        QCOMPARE(f.w->xpcmdbutton5->Caption(), QString::fromUtf8("循环检测"));
        QVERIFY(platform::waitUntil([&] { return !f.w->isVisible(); }, SimFixture::kPatienceMs));
    }

    // Another window's exchange holds the link: the call is refused and nothing is sent.
    void anotherExchangeRunning() {
        Window f;
        TemplateBuilder t = roundsTemplate("40");
        f.open(t);
        {
            LinkLock other;
            f.w->xpcmdbutton14_Click();
        }
        QCOMPARE(f.dialogs.messages(), QStringList{LinkLock::busyText()});
        QVERIFY(frames().isEmpty());
        QCOMPARE(f.kept.next_row, 10);
        QVERIFY(!f.w->exchange().MSComm1().portOpen());
    }

    // A row whose static reply is lost while its fluctuation reply comes shows the lost call's
    // status and no time, on screen, on paper and in the export; with both lost, both statuses.
    void rowWithALostReplyShowsItsStatus_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("lost"); // replies lost, from the first of the pass
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("ubmax");
        QTest::newRow("rounds, static lost") << "3" << 1 << ",Timeout!"
                                             << "401.0";
        QTest::newRow("continuous, static lost") << "2" << 1 << ",Timeout!"
                                                 << "401.0";
        QTest::newRow("rounds, both lost") << "3" << 2 << ",Timeout!,Timeout!"
                                           << "";
    }
    void rowWithALostReplyShowsItsStatus() {
        QFETCH(QString, kind);
        QFETCH(int, lost);
        QFETCH(QString, status);
        QFETCH(QString, ubmax);
        if (QStandardPaths::findExecutable("unzip").isEmpty() ||
            QStandardPaths::findExecutable("pdftotext").isEmpty())
            QSKIP("unzip or pdftotext is missing");
        Window f;
        TemplateBuilder t(kind);
        t.layout("8", "12", "1", "1", "6", "10");
        t.cell(5, 1, "No.").cell(5, 2, "time").cell(5, 3, "Ua").cell(5, 4, "Hz").cell(5, 5, "Ubmax");
        t.add(Category::ff, "0", 6, 3, "").add(Category::ff, "27", 6, 4, "");
        t.add(Category::qq, "1", 6, 5, "");
        f.open(t);
        f.w->exchange().Timer1().setInterval(200);
        QCOMPARE(sim.control(QStringLiteral("fault silent %1").arg(lost)), QString("ok"));
        if (kind == "3")
            startOrStop(f);
        else
            f.w->xpcmdbutton4_Click();
        QCOMPARE(frames(), (QStringList{"550199ef", "550161b7"}));
        if (kind == "3") {
            startOrStop(f);
            f.w->Timer2_Timer();
        }
        QVERIFY(f.dialogs.messages().isEmpty());

        // On screen: what the report's grid shows.
        const QAbstractItemModel* shown = f.w->F1Book1->table()->model();
        const auto onScreen = [&](int column) { return shown->index(5, column - 1).data().toString(); };
        QCOMPARE(onScreen(1), QString("1"));
        QCOMPARE(onScreen(2), status);
        QCOMPARE(onScreen(3), QString());
        QCOMPARE(onScreen(4), QString());
        QCOMPARE(onScreen(5), ubmax);

        // On paper.
        QTemporaryDir dir;
        const QString pdf = dir.filePath("report.pdf");
        f.w->setPrintAction(
            [&](platform::Workbook& b, int) { platform::WorkbookPrinter(b).printToPdf(pdf); });
        f.w->prn(1);
        const QStringList lines =
            testing_support::toolOutput("pdftotext", {"-layout", pdf, "-"}).split('\n', Qt::SkipEmptyParts);
        const QStringList row = lines.filter(QRegularExpression("^\\s*1\\s"));
        QCOMPARE(row.size(), 1);
        QCOMPARE(row[0].simplified(), QString("1 " + status + (ubmax.isEmpty() ? "" : " " + ubmax)));

        // In the export.
        const QString file = f.host.path("report.xlsx");
        f.dialogs.queueSaveFile(file);
        f.w->xpcmdbutton3_Click();
        const QString strings = testing_support::toolOutput("unzip", {"-p", file, "xl/sharedStrings.xml"});
        QVERIFY2(strings.contains(">" + status + "<"), qPrintable(strings));
        QVERIFY2(!strings.contains("09:30:00"), qPrintable(strings));
        QVERIFY(f.dialogs.messages().isEmpty());
    }

    // As a user would: a designed rounds template runs, grows past its rows and is exported.
    void designedRoundsRunAndExport() {
        if (QStandardPaths::findExecutable("unzip").isEmpty()) QSKIP("unzip is missing");
        Window f;
        f.host.boxes[1] = "G-17/3";
        TemplateBuilder t = roundsTemplate("12");
        f.open(t);
        QCOMPARE(f.cell(2, 2), QString("G-17/3"));
        f.w->Combo2->setEditText("2");
        startOrStop(f);
        for (int tick = 1; tick <= 4; ++tick)
            f.w->Timer2_Timer();
        startOrStop(f);
        f.w->Timer2_Timer();
        QCOMPARE(f.book().lastRow(), 14);
        QCOMPARE(f.cell(14, 1), QString("5"));
        QCOMPARE(f.cell(14, 3), QString("230.5"));
        QCOMPARE(f.cell(5, 2), QString("230.5")); // above the start row: its own cell

        const QString file = f.host.path("G-17_3.xlsx");
        f.dialogs.queueSaveFile(file);
        f.w->xpcmdbutton3_Click();
        const auto& shown = f.dialogs.log().last();
        QCOMPARE(shown.file.fileName, QString("G-17_3"));
        QVERIFY(shown.file.confirmOverwrite);
        const QString sheet = testing_support::toolOutput("unzip", {"-p", file, "xl/worksheets/sheet1.xml"});
        const QString strings = testing_support::toolOutput("unzip", {"-p", file, "xl/sharedStrings.xml"});
        QVERIFY(sheet.contains("<v>230.5</v>"));
        QVERIFY(sheet.contains("r=\"A14\""));
        QVERIFY(strings.contains("C phase"));
        QVERIFY(f.dialogs.messages().isEmpty());
    }
};

QTEST_MAIN(IntegrationFrmBg1)
#include "integration_frm_bg1.moc"
