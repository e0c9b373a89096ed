// The rounds test against a scripted instrument: a new test after a longer one holds
// only its own rows on screen, in the export, in the saved template and on paper; the
// seconds of a wait count towards the next row; pages printed by the test have lines.
#include "platform/serial/fake_transport.h"
#include "support/page_pixels.h"
#include "support/station_fixture.h"
#include "support/tool_output.h"

#include "platform/workbook/workbook_printer.h"
#include "station/link/frames.h"
#include "station/reports/frm_bg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTimer>
#include <QtTest>

using namespace station;
using namespace testing_support;

namespace {

// A static block whose value k is base + k.
QByteArray staticBlock(float base) {
    frames::StaticReply r;
    for (std::size_t k = 0; k < r.values.size(); ++k)
        r.values[k] = base + float(k);
    return frames::encodeStatic(r, 1);
}

struct Station {
    ScriptedDialogs dialogs;
    MainWindowFixture main;
    FakeTransport* instrument = new FakeTransport;
    std::unique_ptr<frm_bg> w;
    float base = 230;    // first value of the instrument's next good reply
    bool silent = false; // the next request goes unanswered
    QTemporaryDir out;
    QStringList pages; // PDF files of the pages printed, in order

    Station() {
        main.state.report_title = QStringLiteral("Station 7");
        main.frm->Combo1->setCurrentText("1");
        main.frm->Combo2->setCurrentText("1");
        main.frm->Combo3->setCurrentText("57600");
        main.frm->Text2[NumberBox]->setText("A1001");
        main.state.report_kind = RoundsTestReport;
        main.state.phase3 = -1;
        instrument->peer = [this](FakeTransport& t, const QByteArray&) {
            if (std::exchange(silent, false)) return;
            t.deliverAfter(0, staticBlock(base));
        };
        w = std::make_unique<frm_bg>(*main.frm, nullptr,
                                     std::unique_ptr<platform::ByteTransport>(instrument));
        w->setScreenTwips(1280 * 15, 1024 * 15);
        w->Form_Activate();
        frm_bg::PrintTarget target;
        target.print = [this](platform::Workbook& b) {
            pages << out.filePath(QString("page%1.pdf").arg(pages.size() + 1));
            platform::WorkbookPrinter(b).printToPdf(pages.back());
        };
        w->setPrintTarget(target);
        w->Combo2->setCurrentText("1"); // every tick acquires
    }
    platform::Workbook& book() { return w->book(); }
    // Start and stop; the ticks are the test's to give.
    void startStop() {
        w->xpcmdbutton5_Click();
        w->Timer2->setEnabled(false);
    }
    // One tick's row; a lost reply's wait ends as the reply timer would end it.
    void tickRow(bool lost = false) {
        if (lost) {
            silent = true;
            QTimer::singleShot(0, w.get(), [this] { w->exchange().onReplyTimer(); });
        }
        w->Timer2_Timer();
    }
    // Every text of the sheet, whatever its row.
    QStringList allTexts() {
        QStringList texts;
        for (const auto& [key, cell] : book().data().sheets[0].cells)
            if (!cell.text.isEmpty()) texts << cell.text;
        return texts;
    }
};

} // namespace

class GuiFrmBgRounds : public QObject {
    Q_OBJECT
  private slots:
    // A test of 30 rows, then a new one of 14 whose last reply was lost: the new table
    // holds its own rows only, wherever it is looked at.
    void newTestHoldsOnlyItsOwnRows() {
        Station s;
        s.base = 777;
        s.startStop();
        for (int i = 0; i < 29; ++i)
            s.tickRow();
        s.startStop(); // stop
        QCOMPARE(s.book().text(41, 1), QString("30"));

        s.base = 222;
        s.startStop(); // "Continue from NO." unticked: number 1 in row 12
        for (int i = 0; i < 12; ++i)
            s.tickRow();
        s.tickRow(true); // number 14, row 25
        s.startStop();

        // On screen.
        QCOMPARE(s.book().lastRow(), 25);
        QCOMPARE(s.book().text(24, 3), QString("222.00"));
        QCOMPARE(s.book().text(25, 1), QString("14"));
        QCOMPARE(s.book().text(25, 2), QString(",Timeout!"));
        for (int c = 3; c <= 18; ++c)
            QVERIFY2(s.book().text(25, c).isEmpty(), qPrintable(s.book().text(25, c)));
        QCOMPARE(s.book().cellStyle(25, 3), s.book().cellStyle(12, 3));
        for (int r = 26; r <= 41; ++r)
            QCOMPARE(s.book().rowHeadingText(r), QString());
        const QStringList screen = s.allTexts();
        QVERIFY2(screen.filter("777").isEmpty() && screen.filter("778").isEmpty(),
                 qPrintable(screen.join(' ')));

        // The export.
        const QString xlsx = s.out.filePath("report.xlsx");
        s.dialogs.service.queueSaveFile(xlsx);
        s.w->xpcmdbutton3_Click();
        const QString sheet = toolOutput("unzip", {"-p", xlsx, "xl/worksheets/sheet1.xml"}) +
                              toolOutput("unzip", {"-p", xlsx, "xl/sharedStrings.xml"});
        QVERIFY2(sheet.contains("222") && sheet.contains(",Timeout!"), qPrintable(sheet));
        QVERIFY2(!sheet.contains("777") &&
                     !sheet.contains(QRegularExpression("r=\"[A-Z]+(2[6-9]|3[0-9]|4[01])\"")),
                 qPrintable(sheet));

        // The saved template, read back.
        s.dialogs.service.queueAnswer(platform::MsgAnswer::OK);
        s.w->xpcmdbutton9_Click();
        platform::Workbook stored;
        stored.readFile(s.main.folder.filePath("qxj.vts"));
        for (int r = 12; r <= 41; ++r)
            for (int c = 1; c <= 18; ++c)
                QCOMPARE(stored.text(r, c), s.book().text(r, c));
        QCOMPARE(stored.lastRow(), 25);
        for (const auto& [key, cell] : stored.data().sheets[0].cells)
            QVERIFY2(!cell.text.contains("777") && platform::keyRow(key) <= 25, qPrintable(cell.text));

        // The paper.
        s.w->xpcmdbutton1_Click(1);
        QCOMPARE(s.pages.size(), 1);
        const QString text = toolOutput("pdftotext", {"-layout", s.pages[0], "-"});
        QVERIFY2(text.contains("222.00") && text.contains(",Timeout!") && !text.contains("777"),
                 qPrintable(text));
        QCOMPARE(s.dialogs.service.messages(), QStringList{"Are you sure to save this model?"});
    }

    // Interval "6": a row every four ticks, also after a reply that was lost, because
    // the ticks that come while the window waits for the reply count. The window's own
    // timer runs fast here; the test ends the lost reply's wait after two ticks, as the
    // reply timer ends it after two seconds.
    void ticksOfAWaitCount() {
        Station s;
        s.w->Combo2->setCurrentText("6");
        int ticks = 0;
        int waitTicks = 0; // ticks the window counted while it waited for the lost reply
        QList<int> requests;
        s.instrument->peer = [&](FakeTransport& t, const QByteArray&) {
            requests << ticks;
            if (requests.size() != 2) t.deliverAfter(0, staticBlock(230));
        };
        s.w->xpcmdbutton5_Click();
        QCOMPARE(requests.size(), 1);
        connect(
            s.w->Timer2, &platform::Timer::tick, s.w.get(),
            [&] {
                ++ticks;
                if (requests.size() == 2 && s.w->exchangeRunning() && s.w->roundsTicks() == 3) {
                    waitTicks = 2;
                    s.w->exchange().onReplyTimer();
                }
            },
            Qt::QueuedConnection);
        s.w->Timer2->setInterval(10);
        QTRY_VERIFY_WITH_TIMEOUT(requests.size() >= 4, 20000);
        s.w->xpcmdbutton5_Click(); // stop
        QCOMPARE(waitTicks, 2);
        QCOMPARE(requests[2] - requests[1], 4);
        QCOMPARE(requests[3] - requests[2], 4);
        QCOMPARE(s.book().text(13, 2), QString(",Timeout!"));
        QCOMPARE(s.book().text(14, 3), QString("230.00"));
    }

    // A page the test prints by itself, before any print of the operator's, has the
    // table's lines and no others; printing leaves the sheet as it was.
    void automaticPageHasLines() {
        Station s;
        s.w->Check1->setChecked(true);
        s.w->Check2->setChecked(true);
        s.w->Text1->setText("27");
        s.startStop(); // row 38
        const platform::CellStyle before = s.book().cellStyle(5, 3);
        s.tickRow(); // row 39: the first page is full
        QCOMPARE(s.pages.size(), 1);
        const QImage page = renderPage(s.pages[0]);
        QVERIFY(!page.isNull());
        // The table's rows 11-39 ruled across its eighteen columns, the header above without lines.
        QVERIFY2(ruledLines(page, true, 400) == 30, qPrintable(QString::number(ruledLines(page, true, 400))));
        QVERIFY2(ruledLines(page, false, 200) >= 15,
                 qPrintable(QString::number(ruledLines(page, false, 200))));
        QCOMPARE(s.book().cellStyle(5, 3), before);
        QCOMPARE(s.book().cellStyle(39, 3), s.book().cellStyle(12, 3));
    }
};

QTEST_MAIN(GuiFrmBgRounds)
#include "gui_frm_bg_rounds.moc"
