// The curve windows against the simulator, as an operator drives them: a
// start-up wave recorded, read at 57600 baud, drawn, saved with the generator
// record and drawn again from it; bad wave blocks that change nothing; the PT
// call that asks again after a failure; the regulation records' start, stop,
// countdown hand-back and results for chosen blocks.
#include "station/windows/frm_chart1.h"
#include "station/windows/frm_chart_regulation.h"

#include "station/main/frm_main_reader_host.h"
#include "station/main/frm_press.h"
#include "station/records/record_fixture.h"
#include "support/sim_fixture.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace station;
using testing_support::SimFixture;
using G = platform::GraphControl;

namespace {

constexpr int kPort = 3;
// A slice must outlast any stall of a busy simulator; the read ends at the
// first slice that brings nothing.
constexpr BlockTiming kSlices{3000, 201};

// The main window with a record, the instrument on COM3, and the curve windows
// handed back to by the pop-up.
struct Station : test::RecordWindow {
    MainReaderHost host{*frm};
    std::array<CurveWindowButtons*, 3> open{};

    Station() {
        frm->Combo1->setCurrentText(QStringLiteral("1"));
        frm->Combo2->setCurrentText(QString::number(kPort));
        frm->Combo3->setCurrentText(QStringLiteral("57600"));
        frm->hooks().curveWindow = [this](const QString& tag) -> CurveWindowButtons* {
            const int i = tag == QLatin1String("chart1") ? 0 : tag == QLatin1String("chart2") ? 1 : 2;
            return tag.startsWith(QLatin1String("chart")) ? open[std::size_t(i)] : nullptr;
        };
    }
    FrmPress& popup() { return frm->popup(); }
    platform::Workbook& dataStore() { return book(int(Book::DataStore)); }

    template <class W> std::unique_ptr<W> window(int slot) {
        auto w = std::make_unique<W>(host, popup());
        open[std::size_t(slot)] = w.get();
        w->Form_Load();
        w->show();
        return w;
    }
    // The countdown's 151 ticks, one after the other.
    void runCountdown() {
        for (int t = 0; t < 151 && popup().isLoaded(); ++t)
            popup().countdownTick();
    }
};

} // namespace

class IntegrationCurveWindows : public QObject {
    Q_OBJECT
    SimFixture sim;

    void control(const QStringList& lines) {
        for (const QString& l : lines)
            QVERIFY2(sim.control(l).startsWith("ok"), qPrintable(l));
    }
    QStringList frames() { return sim.control("frames").mid(2).split(' ', Qt::SkipEmptyParts); }

  private slots:
    void initTestCase() {
        if (!SimFixture::available()) QSKIP("sim5172 is not built");
        QVERIFY(sim.start(kPort));
    }
    void init() {
        control({"fault none", "baud 57600", "pt 1", "record-model 0", "wave-block off", "regulation u off",
                 "regulation f off", "clear"});
    }

    // As a user would: record, read, see, save, find again, see again.
    void waveRecordedReadSavedAndDrawnAgain() {
        control({"wave-block 10000 250 310 -320 2051 -2051 120"});
        Station s;
        s.rc->data_new();
        s.frm->Text2[1]->setText(QStringLiteral("W1"));
        auto w = s.window<frm_chart1>(0);
        w->timing = kSlices;

        // Record with "Har": the model, then the record; the countdown ticks 31 ms for 4.7 s.
        w->Combo2->setCurrentIndex(4);
        w->Command3->click();
        QCOMPARE(frames(), (QStringList{"550157ad", "550178ce"}));
        QCOMPARE(s.popup().countdownInterval(), 31);
        QCOMPARE(s.popup().countdownText(), QStringLiteral("Testing,Please wait 4.7s!"));
        QCOMPARE(s.popup().tag(), QStringLiteral("chart1"));
        QCOMPARE(w->Command3->text(), QStringLiteral("Stop"));
        QVERIFY(!w->Command4->isEnabled() && !w->Command1->isEnabled());
        s.runCountdown();
        QCOMPARE(w->Command3->text(), QStringLiteral("wave record during starting"));
        QVERIFY(w->Command4->isEnabled() && w->Command1->isEnabled());
        // The pop-up's spelling still means "at rest": the next click records again.
        control({"clear"});
        w->Command3->click();
        QCOMPARE(frames(), (QStringList{"550157ad", "550178ce"}));
        // "Stop" sends return static at once and rests again.
        control({"clear"});
        w->Command3->click();
        QCOMPARE(frames(), QStringList{"550172c8"});
        QCOMPARE(w->Command3->text(), QStringLiteral("  Wave record during starting"));
        QCOMPARE(s.popup().message(), QStringLiteral("Stop wave:,Success!"));

        // "Call wave data": the PT call, then 60036 bytes from 0x0710 at 57600 baud.
        control({"clear"});
        w->Combo2->setCurrentIndex(0);
        w->Command4->click();
        QCOMPARE(frames(), (QStringList{"55014aa0", "55017a0710ea8455"}));
        QCOMPARE(s.popup().message(), QStringLiteral("Success!"));
        QVERIFY2(s.dialogs.messages().isEmpty(), qPrintable(s.dialogs.messages().join('|')));
        QCOMPARE(w->pt_ratio, 1.0f);
        // The block's model (Har) is chosen again, which hides the modulation.
        QCOMPARE(w->Combo2->currentIndex(), 4);
        QVERIFY(w->Label1[2]->isHidden());
        QCOMPARE(w->Label1[0]->text(), QStringLiteral("2051.0"));
        QCOMPARE(w->Label1[1]->text(), QStringLiteral("-2051.0"));
        QCOMPARE(w->Label1[2]->text(), QStringLiteral("177.89"));
        QCOMPARE(w->Label1[6]->text(), QStringLiteral("120"));
        QVERIFY(w->Command1->isEnabled() && w->Command3->isEnabled() && w->Label2->isHidden());
        G& g = *w->graph();
        const QList<float> drawn{g.value(0, 0), g.value(0, 1), g.value(0, 2),
                                 g.value(0, 3), g.value(0, 4), g.value(0, 5)};
        QCOMPARE(drawn, (QList<float>{250, 310, -320, 0, 0, 120}));
        QCOMPARE(g.pointLabel(29999), QStringLiteral("4.700"));
        platform::Workbook& ds = s.dataStore();
        QCOMPARE(ds.textSRC(1, 4, 9), QStringLiteral("0"));
        QCOMPARE(ds.textSRC(1, 30000, 9), QStringLiteral("120"));
        QCOMPARE((QStringList{ds.textSRC(1, 30001, 9), ds.textSRC(1, 30002, 9), ds.textSRC(1, 30003, 9),
                              ds.textSRC(1, 30004, 9), ds.textSRC(1, 30005, 9)}),
                 (QStringList{"2051.0", "-2051.0", "177.89", "120", "4"}));

        // Saved with the record; a new record shows an empty curve.
        s.rc->isave_Click();
        QVERIFY(QFileInfo::exists(s.path(QStringLiteral("qx97/hvW1.vts"))));
        w->close();
        s.rc->data_new();
        auto blank = s.window<frm_chart1>(0);
        QCOMPARE(blank->Label1[0]->text(), QStringLiteral("0.0"));
        QCOMPARE(blank->graph()->value(0, 1), 0.0f);
        blank->close();
        s.rc->icancel_Click();

        // Found again: the window draws the stored wave.
        s.search(QStringLiteral("W1"));
        QCOMPARE(s.frm->Text2[1]->text(), QStringLiteral("W1"));
        auto again = s.window<frm_chart1>(0);
        QCOMPARE(again->Label1[0]->text(), QStringLiteral("2051.0"));
        QCOMPARE(again->Label1[2]->text(), QStringLiteral("177.9"));
        QCOMPARE(again->Combo2->currentIndex(), 4);
        for (int i = 0; i < 6; ++i)
            QCOMPARE(again->graph()->value(0, i), drawn[i]);
        QCOMPARE(again->graph()->pointLabel(29999), QStringLiteral("4.700"));
    }

    // A short block and one with a wrong sum leave labels, graph and data store as they were.
    void badBlocksChangeNothing_data() {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("message");
        QTest::newRow("one byte short") << "partial"
                                        << "Failed!";
        QTest::newRow("wrong sum") << "bad-sum"
                                   << "CRC Error!";
    }
    void badBlocksChangeNothing() {
        QFETCH(QString, fault);
        QFETCH(QString, message);
        // The pacing does not matter here: the whole block comes faster.
        control({"baud 1000000", "wave-block 10000 100 200"});
        Station s;
        s.dataStore().setTextSRC(1, 1, 9, QStringLiteral("7"));
        s.dataStore().setTextSRC(1, 30001, 9, QStringLiteral("9.0"));
        auto w = s.window<frm_chart1>(0);
        w->timing = kSlices;
        w->pt_ratio = 1; // known already: no parameter call
        control({"fault " + fault + " 1"});
        w->Command4->click();
        QCOMPARE(s.popup().message(), message);
        QCOMPARE(w->Label1[0]->text(), QStringLiteral("9.0"));
        QCOMPARE(w->graph()->value(0, 0), 7.0f);
        QCOMPARE(s.dataStore().textSRC(1, 1, 9), QStringLiteral("7"));
        QCOMPARE(s.dataStore().textSRC(1, 2, 9), QString());
        QCOMPARE(frames().size(), 1); // the block read alone
        QVERIFY(w->Command1->isEnabled() && w->Command3->isEnabled());
    }

    // A baud box that reads as 0 ends the read before anything is sent.
    void baudOfZeroSendsNothing() {
        Station s;
        auto w = s.window<frm_chart1>(0);
        w->pt_ratio = 1;
        s.frm->Combo3->setCurrentText(QStringLiteral("0"));
        w->Command4->click();
        // The line settings refuse it first, or the wait text divides by it.
        QCOMPARE(s.dialogs.messages().size(), 1);
        QVERIFY(frames().isEmpty());
        QVERIFY(w->Command1->isEnabled() && w->Command3->isEnabled() && w->Label2->isHidden());
    }

    // A failed PT call leaves the ratio unknown, so the next click asks again; a
    // ratio below 0.1 counts as 1.
    void ptCallAsksAgainAfterAFailure() {
        control({"baud 1000000", "wave-block 10000 100 200", "wave-extremes 150 -150", "pt 0.05",
                 "fault silent 1"});
        Station s;
        auto w = s.window<frm_chart1>(0);
        w->timing = kSlices;
        w->Command4->click();
        QCOMPARE(s.dialogs.messages(), QStringList{"Call pt error!Try it again!"});
        QCOMPARE(w->pt_ratio, 0.0f);
        QCOMPARE(sim.history(), QStringList{"4a"});
        control({"clear"});
        w->Command4->click();
        QCOMPARE(sim.history(), (QStringList{"4a", "7a"}));
        QCOMPARE(w->pt_ratio, 1.0f);
        QCOMPARE(s.popup().message(), QStringLiteral("Success!"));
        // The block's MAX is below a sample: that sample is drawn and stored as 0.
        QCOMPARE(w->Label1[0]->text(), QStringLiteral("150.0"));
        QCOMPARE(w->graph()->value(0, 0), 100.0f);
        QCOMPARE(w->graph()->value(0, 1), 0.0f);
        QCOMPARE(s.dataStore().textSRC(1, 2, 9), QStringLiteral("0"));
    }

    void regulationStartStopAndHandBack_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("countdown");
        QTest::addColumn<QString>("handedBack");
        QTest::newRow("voltage") << int(RegulationKind::Voltage) << "550176cc"
                                 << "Testing,please wait 100s!"
                                 << "adjust of starting voltage";
        QTest::newRow("frequency") << int(RegulationKind::Frequency) << "550177cd"
                                   << "testing,please wait 100s!"
                                   << "adjust of starting frequency";
    }
    void regulationStartStopAndHandBack() {
        QFETCH(int, kind);
        QFETCH(QString, start);
        QFETCH(QString, countdown);
        QFETCH(QString, handedBack);
        Station s;
        std::unique_ptr<RegulationWindow> w;
        if (RegulationKind(kind) == RegulationKind::Voltage)
            w = s.window<frm_chart2>(1);
        else
            w = s.window<frm_chart3>(2);
        w->StartButton->click();
        QCOMPARE(frames(), QStringList{start});
        QCOMPARE(s.popup().countdownInterval(), 667);
        QCOMPARE(s.popup().countdownText(), countdown);
        QCOMPARE(w->StartButton->text(), QStringLiteral("Stop"));
        QVERIFY(!w->DataButton->isEnabled() && !w->Command1->isEnabled());
        s.runCountdown();
        QCOMPARE(w->StartButton->text(), handedBack);
        QVERIFY(w->DataButton->isEnabled() && w->Command1->isEnabled());
        control({"clear"});
        w->StartButton->click();
        QCOMPARE(frames(), QStringList{start});
        control({"clear"});
        w->StartButton->click();
        QCOMPARE(frames(), QStringList{"550172c8"});
        QCOMPARE(s.popup().message(), QStringLiteral("Stop:,Success!"));
        QCOMPARE(w->StartButton->text(), regulationTraits(RegulationKind(kind)).startLabel);
    }

    // Chosen blocks: equal values, tied extremes, a rated value of 0.
    void regulationResults_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("block");
        QTest::addColumn<int>("phase");
        QTest::addColumn<float>("rated");       // rated_u or rated_f before the read
        QTest::addColumn<QStringList>("cells"); // (31,2), (31,5), (31,8), (32,4)
        QTest::addColumn<float>("ratedAfter");
        QTest::addColumn<QString>("first"); // data store row 1
        QTest::newRow("all equal") << int(RegulationKind::Voltage) << "regulation u 2200" << 0 << 380.0f
                                   << QStringList{"220", "220", "0s", "0.00%"} << 380.0f << "220";
        QTest::newRow("ties keep the first time")
            << int(RegulationKind::Voltage) << "regulation u 2200 2300 2100 2300 2100" << 1 << 380.0f
            << QStringList{"230", "210", "0.5s", "10.53%"} << 380.0f << "220";
        QTest::newRow("rated voltage 0 becomes 220")
            << int(RegulationKind::Voltage) << "regulation u 2200 2420" << 2 << 0.0f
            << QStringList{"242", "220", "0.5s", "20.00%"} << 220.0f << "220";
        QTest::newRow("frequency, rated 0 becomes 50")
            << int(RegulationKind::Frequency) << "regulation f 5000 5012" << 1 << 0.0f
            << QStringList{"50.12", "50", "0.5s", "0.48%"} << 50.0f << "50";
    }
    void regulationResults() {
        QFETCH(int, kind);
        QFETCH(QString, block);
        QFETCH(int, phase);
        QFETCH(float, rated);
        QFETCH(QStringList, cells);
        QFETCH(float, ratedAfter);
        QFETCH(QString, first);
        control({block});
        Station s;
        const bool voltage = RegulationKind(kind) == RegulationKind::Voltage;
        (voltage ? s.state.rated_u : s.state.rated_f) = rated;
        std::unique_ptr<RegulationWindow> w;
        if (voltage)
            w = s.window<frm_chart2>(1);
        else
            w = s.window<frm_chart3>(2);
        w->Combo1->setCurrentIndex(phase);
        w->DataButton->click();
        const quint16 address = regulationTraits(RegulationKind(kind)).startAddress(phase);
        QCOMPARE(sim.history(), (voltage ? QStringList{"4a", "7a"} : QStringList{"7a"}));
        QCOMPARE(frames().last().mid(6, 4), QString::number(address, 16).rightJustified(4, '0'));
        QCOMPARE(s.dialogs.messages(),
                 QStringList{regulationTraits(RegulationKind(kind)).readLabel + ":,Success!"});
        platform::Workbook& p = w->printBook();
        QCOMPARE(
            (QStringList{p.textSRC(1, 31, 2), p.textSRC(1, 31, 5), p.textSRC(1, 31, 8), p.textSRC(1, 32, 4)}),
            cells);
        QCOMPARE(
            (QStringList{p.textSRC(1, 33, 2), p.textSRC(1, 33, 5), p.textSRC(1, 33, 8), p.textSRC(1, 34, 4)}),
            cells);
        QCOMPARE(voltage ? s.state.rated_u : s.state.rated_f, ratedAfter);
        const int column = voltage ? 10 : 11;
        QCOMPARE(s.dataStore().textSRC(1, 1, column), first);
        QCOMPARE(w->graph()->value(0, 1), first.toFloat());
        QCOMPARE(w->graph()->value(0, 0), 0.1f);
        QVERIFY(w->Command1->isEnabled() && w->StartButton->isEnabled());

        // A read that fails afterwards (the voltage window's parameter call, the
        // frequency window's block) leaves curve, cells and column as they were.
        s.dialogs.clear();
        control({"regulation u 1000", "regulation f 1000", "fault bad-sum 1"});
        w->DataButton->click();
        QCOMPARE(s.dialogs.messages(),
                 QStringList{voltage ? QStringLiteral("PT error!Try again!")
                                     : regulationTraits(RegulationKind(kind)).readLabel + ":,Failed!"});
        QCOMPARE(p.textSRC(1, 31, 2), cells[0]);
        QCOMPARE(s.dataStore().textSRC(1, 1, column), first);
        QCOMPARE(w->graph()->value(0, 1), first.toFloat());
    }
};

QTEST_MAIN(IntegrationCurveWindows)
#include "integration_curve_windows.moc"
