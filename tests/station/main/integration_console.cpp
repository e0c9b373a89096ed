// The test console and the strip chart against the simulator: the cycle and its
// limits, ticks appending to the graph, a tick that falls due during an exchange,
// prnss, Export, the wave record's countdown and the deviation texts.
#include "console_window.h"
#include "station/main/hosted_container.h"

#include "platform/runtime/errors.h"
#include "station/link/link_exchange.h"
#include "station/link/wait_popup_timing.h"
#include "station/main/reader_static.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSlider>
#include <QStandardPaths>
#include <QtTest>

using namespace station;
using testing_support::ConsoleWindow;
using testing_support::SimFixture;

namespace {
QString unzip(const QString& file, const QString& member) {
    QProcess p;
    p.start(QStringLiteral("unzip"), {"-p", file, member});
    p.waitForFinished(5000);
    return QString::fromUtf8(p.readAllStandardOutput());
}
int appendedPoints(platform::GraphControl& g) {
    int n = 0;
    for (int p = 0; p < g.pointCount(); ++p)
        n += g.pointLabel(p).isEmpty() ? 0 : 1;
    return n;
}
} // namespace

class IntegrationConsole : public QObject {
    Q_OBJECT
    SimFixture sim;
    // The export files go here, and the folder is removed when the test object is destroyed.
    QTemporaryDir dir;

  private slots:
    // The whole class is skipped when the simulator is not built. The two seeded values come back
    // later as "231.4" in the book and as 231.4 and 150.0 on graph channels 0 and 6.
    void initTestCase() {
        if (!SimFixture::available()) QSKIP("sim5172 is not built");
        QVERIFY(sim.start(9));
        QVERIFY(sim.control("static-value 0 231.44").startsWith("ok"));
        QVERIFY(sim.control("static-value 11 150000").startsWith("ok"));
    }
    // Before each test the simulator's fault injection is turned off, so a fault set by one test
    // cannot reach the next.
    void init() { QVERIFY(sim.control("fault none").startsWith("ok")); }

    // Each row gives the typed period, the Timer2 interval in ms that should follow, and the
    // single message expected. For example, "0.5" gives 0.5 × 1000 = 500, and "65" gives 65000.
    // Non-numeric text gives 0 with no message.
    void cycleLimits_data() {
        QTest::addColumn<QString>("period");
        QTest::addColumn<int>("interval"); // -1: refused
        QTest::addColumn<QString>("message");
        QTest::newRow("65 s") << "65" << 65000 << "";
        QTest::newRow("66 s") << "66" << -1 << "Maximum extension time is one minute!";
        QTest::newRow("0.5 s") << "0.5" << 500 << "";
        QTest::newRow("no number") << "abc" << 0 << "";
        QTest::newRow("negative") << "-1" << -1 << "Invalid property value";
    }
    void cycleLimits() {
        QFETCH(QString, period);
        QFETCH(int, interval);
        QFETCH(QString, message);
        ConsoleWindow w(sim);
        w.frm->en_btn();
        w.frm->Check1->click();
        w.frm->Check2[9]->click(); // the container shows
        w.frm->Text3->setText(period);
        // Button 0 reads the static values whatever the period does, so sheet 1 always shows 231.4
        // before the cycle result is checked.
        xpcmdbutton1_Click(*w.frm, 0);
        QCOMPARE(w.staticBook().textSRC(1, 1, 2), QStringLiteral("231.4"));
        QCOMPARE(w.dialogs.messages(), message.isEmpty() ? QStringList{} : QStringList{message});
        // An accepted period starts Timer2 and locks Check1, Check2[9] and every button except 7.
        // CurtButton3 stops the timer and unlocks the checkboxes, but the interval keeps its
        // value.
        if (interval >= 0) {
            QCOMPARE(w.frm->Timer2->interval(), interval);
            QVERIFY(w.frm->Timer2->isEnabled());
            QVERIFY(!w.frm->Check1->isEnabled());
            QVERIFY(!w.frm->Check2[9]->isEnabled());
            QVERIFY(!w.frm->VirtualForm[0]->isHidden());
            for (int i = 0; i < 16; ++i)
                QCOMPARE(w.frm->xpcmdbutton1[i]->isEnabled(), i == 7);
            QVERIFY(!w.frm->popup().isVisible());
            w.frm->CurtButton3->click();
            QVERIFY(!w.frm->Timer2->isEnabled());
            QVERIFY(w.frm->Check1->isEnabled() && w.frm->Check1->isChecked());
            QVERIFY(w.frm->Check2[9]->isEnabled());
            QCOMPARE(w.frm->Timer2->interval(), interval);
        } else {
            QVERIFY(!w.frm->Timer2->isEnabled());
            QCOMPARE(w.frm->Timer2->interval(), 0);
            const bool refused = period == "66";
            QCOMPARE(w.frm->Check1->isChecked(), !refused);
            QVERIFY(w.frm->Check1->isEnabled());
            QCOMPARE(w.frm->Check2[9]->isChecked(), !refused);
            QCOMPARE(w.frm->Check2[9]->isEnabled(), !refused);
            QCOMPARE(w.frm->VirtualForm[0]->isHidden(), refused);
        }
        // This holds only for the two -1 rows (interval values 65000, -1, 500, 0, -1). A refused
        // period must leave all 16 buttons enabled.
        if (interval != 0 && interval != 500 && interval != 65000)
            for (int i = 0; i < 16; ++i)
                QVERIFY(w.frm->xpcmdbutton1[i]->isEnabled());
    }

    // A running cycle reads at every tick and appends the nine cells to the graph.
    void cycleAppends() {
        ConsoleWindow w(sim);
        w.frm->en_btn();
        w.staticBook().setSheet(5);
        w.frm->Check1->click();
        w.frm->Check2[9]->click();
        // 0.15 s makes a 150 ms tick. Counting from before means only this cycle's ticks are
        // checked against the goal of 4.
        w.frm->Text3->setText("0.15");
        const int before = w.chart().tickCount();
        xpcmdbutton1_Click(*w.frm, 0);
        QVERIFY(QTest::qWaitFor([&] { return w.chart().tickCount() - before >= 4; }, 60000));
        w.frm->CurtButton3->click();
        // A reading that still waited ends; no tick after Stop.
        QVERIFY(QTest::qWaitFor([] { return !station::LinkLock::held(); }, 60000));
        const int ticks = w.chart().tickCount() - before;
        QTest::qWait(400);
        QCOMPARE(w.chart().tickCount() - before, ticks);
        platform::GraphControl& g = *w.frm->Pego1;
        // The container is shown (Check2[9]), so every counted tick appended exactly one labelled
        // point.
        QCOMPARE(appendedPoints(g), ticks);
        const int last = g.pointCount() - 1;
        QCOMPARE(g.value(0, last), 231.4f);
        QCOMPARE(g.value(6, last), 150.0f);
        QCOMPARE(g.pointLabel(last).size(), 8);
        for (int i = 0; i < 16; ++i)
            QVERIFY(w.frm->xpcmdbutton1[i]->isEnabled());
    }

    // A tick that falls due while an exchange runs skips its reading; unticked
    // channels append zeros.
    void tickDuringExchangeAndChannels() {
        ConsoleWindow w(sim);
        w.frm->VirtualForm[0]->show();
        sim.control("clear");
        {
            // Holding LinkLock stands for an exchange in progress. A tick in that window is
            // counted as skipped, appends no point and sends nothing, so the history stays empty
            // after "clear".
            LinkLock busy;
            w.chart().Timer2_Timer();
        }
        QCOMPARE(w.chart().skippedTicks(), 1);
        QCOMPARE(appendedPoints(*w.frm->Pego1), 0);
        QCOMPARE(sim.history(), QStringList{});
        // Only channel 6 stays ticked. The next tick appends 0 for channel 0 and the read 150.0
        // for channel 6.
        for (int k = 0; k < 9; ++k)
            w.frm->Check2[k]->setChecked(k == 6);
        w.chart().Timer2_Timer();
        const int last = w.frm->Pego1->pointCount() - 1;
        QCOMPARE(appendedPoints(*w.frm->Pego1), 1);
        QCOMPARE(w.frm->Pego1->value(0, last), 0.0f);
        QCOMPARE(w.frm->Pego1->value(6, last), 150.0f);
        // Hidden chart: the reading counts but nothing is appended.
        w.frm->VirtualForm[0]->hide();
        const int ticks = w.chart().tickCount();
        w.chart().Timer2_Timer();
        QCOMPARE(w.chart().tickCount(), ticks + 1);
        QCOMPARE(appendedPoints(*w.frm->Pego1), 1);
    }

    void slidersAndLayout() {
        ConsoleWindow w(sim);
        platform::GraphControl& g = *w.frm->Pego1;
        // Pairs of Slider1[0] position and the value expected in graph property 63 after moving
        // the slider there.
        const std::pair<int, int> vertical[] = {{100, 25}, {99, 100}, {0, 10000}, {95, 500}};
        for (auto [pos, max] : vertical) {
            w.frm->Slider1[0]->setValue(pos);
            QCOMPARE(g.get(63).toInt(), max);
        }
        // Slider1[1] sets property 40 to ten times its position: 2000 gives 20000 and 1 gives 10.
        // At position 1, property 58 is 1.
        w.frm->Slider1[1]->setValue(2000);
        QCOMPARE(g.get(40).toInt(), 20000);
        w.frm->Slider1[1]->setValue(1);
        QCOMPARE(g.get(40).toInt(), 10);
        QCOMPARE(g.get(58).toInt(), 1);
        // Every size follows from the container's 11805 × 5820. Graph width and slider left are
        // 11805 - 570 = 11235. Graph height is 5820 - 860 = 4960. The vertical slider is 4960 -
        // 300 = 4660 high, and the boxes sit at 5820 - 260 = 5560. A height of 570 is too small
        // for the layout, so apply is false.
        const StripLayout l = stripLayout(11805, 5820);
        QVERIFY(l.apply);
        QCOMPARE(l.graphWidth, 11235);
        QCOMPARE(l.graphHeight, 4960);
        QCOMPARE(l.verticalSliderLeft, 11235);
        QCOMPARE(l.verticalSliderHeight, 4660);
        QCOMPARE(l.horizontalSliderWidth, 11235);
        QCOMPARE(l.boxesTop, 5560);
        QVERIFY(!stripLayout(11805, 570).apply);
        // The container's own Resize lays the children out.
        w.frm->VirtualForm[0]->show();
        // The resize is in pixels, while the scale height is in the container's units. Dividing by
        // 15 converts back, so Check2[3] sits at (h - 260) / 15 pixels.
        w.frm->VirtualForm[0]->resize(800, 420);
        const float h = station::containerScaleHeight(w.frm->VirtualForm[0]);
        QCOMPARE(w.frm->Check2[3]->y(), qRound((h - 260) / 15.0));
        QCOMPARE(w.frm->Pego1->height(), qRound((h - 860) / 15.0));
    }

    void prnssReplacesPicture() {
        ConsoleWindow w(sim);
        platform::Workbook& pb = w.frm->book(1);
        pb.setSheet(3);
        // Calling prnss twice still leaves exactly one picture on sheet 18, so each call replaces
        // the earlier one. The active sheet returns to 3.
        prnss(*w.frm, false);
        prnss(*w.frm, false);
        QCOMPARE(pb.pictures(18).size(), std::size_t(1));
        QCOMPARE(pb.sheet(), 3);
        // Without a sheet 18 nothing further happens: sheet 17 keeps its picture.
        platform::BookData data = pb.data();
        data.sheets.resize(17);
        pb.replaceData(data);
        pb.setSheet(17);
        pb.placeSvgPicture(0, 0, 2, 2, w.chart().heldPicture());
        pb.setSheet(2);
        prnss(*w.frm, false);
        QCOMPARE(pb.pictures(17).size(), std::size_t(1));
        QCOMPARE(pb.sheet(), 2);
    }

    void exportBook() {
        ConsoleWindow w(sim);
        w.frm->Text2[1]->setText("G-17");
        QVERIFY(jt_data(*w.frm, 5));
        const QString file = dir.filePath("out.xlsx");
        // The queued file name answers the save dialog that button 15 opens. The dialog log then
        // records what was asked.
        w.dialogs.queueSaveFile(file);
        xpcmdbutton1_Click(*w.frm, 15);
        QCOMPARE(w.dialogs.messages(), QStringList{"Export data,Success!"});
        const platform::FileRequest& asked = w.dialogs.log().first().file;
        // The suggested file name is the text typed into Text2[1].
        QCOMPARE(asked.fileName, QStringLiteral("G-17"));
        QCOMPARE(asked.title, QStringLiteral("Export"));
        QCOMPARE(asked.filter, QStringLiteral("Excel workbook (*.xlsx)|*.xlsx"));
        QCOMPARE(asked.initialDir, QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation));
        // The sheet names are read from the workbook part of the saved file. "75 %Load" and "0
        // %Load" contain a space and are distinct from "0%Load".
        const QString book = unzip(file, "xl/workbook.xml");
        for (const char* name : {"0%Load", "25%Load", "100%Load", "75 %Load", "0 %Load"})
            QVERIFY2(book.contains(QStringLiteral("name=\"%1\"").arg(name)), name);
        // Sheet 13 holds the static reading 231.4, and the saved sheet13 part carries it as a
        // numeric value.
        QCOMPARE(w.frm->book(1).sheetName(13), QStringLiteral("100%Load"));
        QCOMPARE(w.frm->book(1).sheetName(14), QStringLiteral("75 %Load"));
        QCOMPARE(w.frm->book(1).textSRC(13, 1, 2), QStringLiteral("231.4"));
        QVERIFY(unzip(file, "xl/worksheets/sheet13.xml").contains("<v>231.4</v>"));
        QVERIFY(unzip(file, "xl/sharedStrings.xml").contains("Ua(V):"));
        QVERIFY(!unzip(file, "xl/worksheets/sheet18.xml").isEmpty());
        // Cancel: nothing shown, no file; a write that fails is reported.
        w.dialogs.clear();
        // After clear() no file name is queued, so the dialog acts as cancelled and nothing is
        // shown.
        xpcmdbutton1_Click(*w.frm, 15);
        QVERIFY(w.dialogs.messages().isEmpty());
        // The folder does not exist, so the write fails, and exactly one message other than the
        // success text is shown.
        w.dialogs.queueSaveFile(dir.filePath("missing/folder/out.xlsx"));
        xpcmdbutton1_Click(*w.frm, 15);
        QCOMPARE(w.dialogs.messages().size(), 1);
        QVERIFY(w.dialogs.messages().first() != QStringLiteral("Export data,Success!"));
    }

    // Rows pair the model the simulator reports for a wave record with the countdown, in seconds,
    // that should follow.
    void waveRecordCountdown_data() {
        QTest::addColumn<int>("model");
        QTest::addColumn<int>("seconds");
        QTest::newRow("P-P") << 0 << 300;
        QTest::newRow("4000") << 3 << 8;
        QTest::newRow("Har") << 4 << 5;
    }
    void waveRecordCountdown() {
        QFETCH(int, model);
        QFETCH(int, seconds);
        QVERIFY(sim.control(QStringLiteral("record-model %1").arg(model)).startsWith("ok"));
        ConsoleWindow w(sim);
        w.frm->en_btn();
        sim.control("clear");
        xpcmdbutton1_Click(*w.frm, 14);
        // rec_base takes the model number that the instrument reported.
        QCOMPARE(w.state.rec_base, quint8(model));
        QVERIFY(w.frm->popup().countdownActive());
        QCOMPARE(w.frm->popup().countdownInterval(), mainCountdownIntervalMs(seconds));
        QVERIFY(w.frm->xpcmdbutton1[8]->isEnabled());
        QVERIFY(!w.frm->xpcmdbutton1[0]->isEnabled());
        xpcmdbutton1_Click(*w.frm, 8); // "Return static" ends it
        // After "clear", the pressed record and its ending via button 8 produce exactly these
        // three exchanges, in this order.
        QCOMPARE(sim.history(), (QStringList{"4a", "78", "72"}));
        QVERIFY(w.frm->xpcmdbutton1[0]->isEnabled());
        // With "cancel" the result is 300 whatever the second argument is. With "ok", 1 gives 30,
        // 2 gives 15 and 9 gives 0.
        QCOMPARE(waveRecordSeconds("cancel", 3), 300);
        QCOMPARE(waveRecordSeconds("ok", 1), 30);
        QCOMPARE(waveRecordSeconds("ok", 2), 15);
        QCOMPARE(waveRecordSeconds("ok", 9), 0);
    }

    void keyboardStaysOnThePressedTest_data() {
        QTest::addColumn<int>("button");
        QTest::addColumn<int>("replies"); // frames the instrument answers per press
        QTest::newRow("static parameters, no end step") << 0 << 1;
        QTest::newRow("harmonic test, end step to the curve book") << 5 << 1;
    }
    // Space on a test button runs it and leaves the keyboard there: the next Space runs
    // the test again instead of switching the cycle on.
    void keyboardStaysOnThePressedTest() {
        QFETCH(int, button);
        QFETCH(int, replies);
        ConsoleWindow w(sim);
        w.frm->en_btn();
        QApplication::setActiveWindow(w.frm.get());
        QVERIFY(QTest::qWaitForWindowActive(w.frm.get()));
        QWidget* pressed = w.frm->xpcmdbutton1[button];
        // The tab reason makes this keyboard focus, the kind that Space acts on.
        pressed->setFocus(Qt::TabFocusReason);
        sim.control("clear");
        for (int round = 1; round <= 2; ++round) {
            // Back in the window once the pop-up has had its say, as the operator is.
            QApplication::setActiveWindow(w.frm.get());
            QVERIFY(QTest::qWaitForWindowActive(w.frm.get()));
            QTest::keyClick(w.frm->focusWidget(), Qt::Key_Space);
            QVERIFY(QTest::qWaitFor([] { return !station::LinkLock::held(); }, 60000));
            // Each press adds replies frames, so after round 2 the history holds 2 × replies.
            QCOMPARE(sim.history().size(), round * replies);
            QCOMPARE(w.frm->focusWidget(), pressed);
            QVERIFY(!w.frm->Check1->isChecked());
        }
        // A mouse click takes no focus: the end step's curve book gets it as before.
        QApplication::setActiveWindow(w.frm.get());
        // Focus is first put on Text3. The click on button 5 takes no focus, so afterwards focus
        // can only be in the curve book because the end step moved it there.
        w.frm->Text3->setFocus();
        QTest::mouseClick(w.frm->xpcmdbutton1[5], Qt::LeftButton);
        QVERIFY(QTest::qWaitFor([] { return !station::LinkLock::held(); }, 60000));
        QWidget* book = w.frm->F1Book1[0];
        QVERIFY(w.frm->focusWidget() == book || book->isAncestorOf(w.frm->focusWidget()));
    }

    // Each row gives a sheet, the extreme value written at row 13 column 6, the text expected at
    // row 13 column 2, and the error number raised when the rated values are zero. For example,
    // (415.8 - 380) / 380 × 100 = 9.42, (52.5 - 50) / 50 × 100 = 5.0, and an empty cell counts as
    // 0, giving -100.0.
    void deviationTexts_data() {
        QTest::addColumn<int>("sheet");
        QTest::addColumn<QString>("extreme");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("ratedZeroError"); // 0 / 0 overflows, the rest divides by zero
        QTest::newRow("415.8 V of 380") << 1 << "415.8V" << QString::fromUtf8("δu%: 9.42  ") << 11;
        QTest::newRow("52.5 Hz of 50") << 2 << "52.5" << QString::fromUtf8("δf%: 5.0  ") << 11;
        QTest::newRow("342 V of 380") << 4 << "342" << QString::fromUtf8("δu%: -10.0  ") << 11;
        QTest::newRow("empty cell") << 4 << "" << QString::fromUtf8("δu%: -100.0  ") << 6;
    }
    void deviationTexts() {
        QFETCH(int, sheet);
        QFETCH(QString, extreme);
        QFETCH(QString, text);
        QFETCH(int, ratedZeroError);
        ConsoleWindow w(sim);
        w.state.rated_u = 380;
        w.state.rated_f = 50;
        w.frm->book(0).setTextSRC(sheet, 13, 6, extreme);
        // The text is written to both book 0 and book 1 on the same sheet.
        deviationText(*w.frm, sheet);
        QCOMPARE(w.frm->book(0).textSRC(sheet, 13, 2), text);
        QCOMPARE(w.frm->book(1).textSRC(sheet, 13, 2), text);
        w.state.rated_u = 0;
        w.state.rated_f = 0;
        bool raised = false;
        // Passes only if a RuntimeError with the row's number is thrown. Any other number, or no
        // exception at all, leaves raised false.
        try {
            deviationText(*w.frm, sheet);
        } catch (const platform::RuntimeError& e) {
            raised = e.number() == ratedZeroError;
        }
        QVERIFY(raised);
    }

    // Typed text in the chooser: nothing is read, the controls come back and the
    // pop-up stays up.
    void callDataWithTypedText() {
        ConsoleWindow w(sim);
        w.frm->en_btn();
        // Text typed into the chooser, not picked from its list, sets up the case where button 6
        // reads nothing.
        w.frm->Combo5->setEditText("my curve");
        sim.control("clear");
        xpcmdbutton1_Click(*w.frm, 6);
        QCOMPARE(sim.history(), QStringList{});
        QVERIFY(w.frm->xpcmdbutton1[0]->isEnabled());
        QVERIFY(w.frm->popup().isVisible());
        QVERIFY(!w.frm->popup().autoCloseActive());
    }
};

QTEST_MAIN(IntegrationConsole)
#include "integration_console.moc"
