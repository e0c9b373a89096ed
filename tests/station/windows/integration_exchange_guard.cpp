// The curve, parameter and load-unit windows while an exchange waits, opened
// as the program opens them (deleted on close, the main window's children):
// every way of closing lets the exchange and its result message end first and
// then closes the window; a second click, in the same window or another one,
// is refused without touching the exchange that runs. During a countdown no
// close, of a curve window, the pop-up or the main window, leaves the
// instrument running unseen.
#include "station/app/station_app.h"
#include "station/main/frm_press.h"
#include "station/windows/frm_5172a.h"
#include "station/windows/frm_chart1.h"
#include "station/windows/frm_chart_regulation.h"
#include "station/windows/frm_qt.h"
#include "support/sim_fixture.h"
#include "support/station_fixture.h"

#include <QApplication>
#include <QComboBox>
#include <QEventLoop>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>

using namespace station;
using testing_support::SimFixture;

namespace {

constexpr int kPort = 3;
constexpr int kUnitPort = 4;
constexpr int kShortReplyMs = 300; // for the cases where nothing answers

// A message box keeps events running while it is open, as a modal box does;
// the scripted answer comes after that.
class ModalDialogs : public platform::ScriptedDialogService {
  public:
    std::function<void()> whileShown;
    using ScriptedDialogService::message;
    platform::MsgAnswer message(const platform::MessageRequest& request) override {
        for (int pass = 0; pass < 3; ++pass)
            QCoreApplication::processEvents();
        if (whileShown) whileShown();
        return ScriptedDialogService::message(request);
    }
};

// The main window with the program's own hooks, talking to the simulator.
struct Station {
    ModalDialogs dialogs;
    platform::ScopedDialogs installed{dialogs};
    testing_support::MainWindowFixture main{testing_support::WithDatabase | testing_support::WithBooks,
                                            stationHooks()};
    frm_main& frm = *main.frm;

    Station() {
        frm.Form_Load();
        frm.Combo1->setCurrentText(QStringLiteral("1"));
        frm.Combo2->setCurrentText(QString::number(kPort));
        frm.Combo3->setCurrentText(QStringLiteral("57600"));
        dialogs.clear(); // what the load step had to say
    }
    template <class W> W* open(FrmWindow window) {
        frm.hooks().windows[window](frm, false);
        return frm.findChild<W*>();
    }
    // The two regulation windows share their class as the meta-object knows it.
    RegulationWindow* regulation(RegulationKind kind) {
        for (RegulationWindow* w : frm.findChildren<RegulationWindow*>())
            if (w->kind() == kind) return w;
        return nullptr;
    }
};

enum class Win { Wave, Voltage, Frequency, Parameters, LoadUnit, Main };
enum class Way { Escape, CloseBox, Exit, MainWindowCloses };

QDialog* openWindow(Station& s, Win win) {
    switch (win) {
    case Win::Wave:
        return s.open<frm_chart1>(FrmWindow::frm_chart1);
    case Win::Voltage:
        s.frm.hooks().windows[FrmWindow::frm_chart2](s.frm, false);
        return s.regulation(RegulationKind::Voltage);
    case Win::Frequency:
        s.frm.hooks().windows[FrmWindow::frm_chart3](s.frm, false);
        return s.regulation(RegulationKind::Frequency);
    case Win::Parameters:
        return s.open<frm_qt>(FrmWindow::frm_qt);
    case Win::LoadUnit:
    case Win::Main:
        break;
    }
    return nullptr;
}

Exchange& exchangeOf(QDialog* w) {
    if (auto* curve = qobject_cast<CurveWindow*>(w)) return curve->exchange();
    if (auto* unit = qobject_cast<frm_5172a*>(w)) return unit->exchange();
    return qobject_cast<frm_qt*>(w)->exchange();
}

// The button that starts the window's reading exchange, and its "Exit".
QPushButton* readButton(QDialog* w) {
    if (auto* wave = qobject_cast<frm_chart1*>(w)) return wave->Command4;
    if (auto* regulation = qobject_cast<RegulationWindow*>(w)) return regulation->DataButton;
    if (auto* unit = qobject_cast<frm_5172a*>(w)) return unit->Command1[0];
    return qobject_cast<frm_qt*>(w)->CurtButton[1];
}
QPushButton* startButton(QDialog* w) {
    if (auto* wave = qobject_cast<frm_chart1*>(w)) return wave->Command3;
    return qobject_cast<RegulationWindow*>(w)->StartButton;
}
QPushButton* exitButton(QDialog* w) {
    if (auto* wave = qobject_cast<frm_chart1*>(w)) return wave->Command1;
    if (auto* regulation = qobject_cast<RegulationWindow*>(w)) return regulation->Command1;
    if (auto* unit = qobject_cast<frm_5172a*>(w)) return unit->Command2;
    return qobject_cast<frm_qt*>(w)->CurtButton[3];
}

void closeBy(Station& s, QDialog* w, Way way) {
    switch (way) {
    case Way::Escape:
        QTest::keyClick(w, Qt::Key_Escape);
        break;
    case Way::CloseBox:
        w->close();
        break;
    case Way::Exit:
        exitButton(w)->click();
        break;
    case Way::MainWindowCloses:
        s.frm.close();
        break;
    }
}

// What the window reported at the end of its exchange: the wave read's outcome
// stands in the wait pop-up, every other one in the last message.
QString reported(Station& s, Win win) {
    if (win == Win::Wave && s.dialogs.messages().isEmpty()) return s.frm.popup().message();
    return s.dialogs.messages().value(s.dialogs.messages().size() - 1);
}

// What the wait pop-up showed each time it went away, and whether the main
// window was still open then: a result is seen only while the program runs.
class PopupHides : public QObject {
  public:
    struct Seen {
        QString message;
        bool mainOpen = false;
    };
    explicit PopupHides(Station& s) : s_(s) { s.frm.popup().installEventFilter(this); }
    QList<Seen> seen;

  protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Hide) seen.append({s_.frm.popup().message(), s_.frm.isVisible()});
        return false;
    }

  private:
    Station& s_;
};

enum class Close { Popup, MainWindowNo, MainWindowYes };

using Step = std::function<void(Station&)>;
using Probe = std::function<QString(Station&)>;

} // namespace

Q_DECLARE_METATYPE(Win)
Q_DECLARE_METATYPE(Way)
Q_DECLARE_METATYPE(Close)
Q_DECLARE_METATYPE(Step)
Q_DECLARE_METATYPE(Probe)

class IntegrationExchangeGuard : public QObject {
    Q_OBJECT
    QTemporaryDir dir;
    SimFixture sim;

    void control(const QStringList& lines) {
        for (const QString& l : lines)
            QVERIFY2(sim.control(l).startsWith(QLatin1String("ok")), qPrintable(l));
    }
    QStringList frames() { return sim.control("frames").mid(2).split(' ', Qt::SkipEmptyParts); }

  private slots:
    void initTestCase() {
        if (!SimFixture::available()) QSKIP("sim5172 is not built");
        QApplication::setQuitOnLastWindowClosed(false);
        const QString unitLink = dir.path() + "/ttyUNIT";
        QVERIFY(sim.start(kPort, 57600, {"--load-unit", unitLink}));
        qputenv(QStringLiteral("STATION_COM%1").arg(kUnitPort).toLatin1().constData(),
                unitLink.toLocal8Bit());
    }
    void init() {
        // The pacing does not matter here: a whole wave block comes at once.
        control({"fault none", "unit fault none", "baud 1000000", "pt 1", "record-model 0",
                 "wave-block 10000 100 200", "regulation u 2200", "regulation f 5000", "clear",
                 "unit clear"});
    }

    // Each way of closing, while the exchange waits: the exchange ends as the
    // instrument answers it, its result is shown in the window still open, and
    // then the window closes.
    void closingWaitsForTheExchange_data() {
        QTest::addColumn<Win>("win");
        QTest::addColumn<Way>("way");
        QTest::addColumn<bool>("answers");
        QTest::addColumn<QString>("outcome");
        const QString wave = QStringLiteral("Success!");
        const QString voltage = QStringLiteral("Call Data of voltage adjusted:,Success!");
        const QString frequency = QStringLiteral("Call Data of frequency adjusted:");
        const QString call = QStringLiteral("Call :");
        const QString unit = QStringLiteral("Call environmental parameter:,Success!");
        // The wave and voltage reads ask the PT ratio first; "Exit" is locked only afterwards.
        QTest::newRow("wave, Escape") << Win::Wave << Way::Escape << true << wave;
        QTest::newRow("wave, close box") << Win::Wave << Way::CloseBox << true << wave;
        QTest::newRow("wave, Exit, no reply")
            << Win::Wave << Way::Exit << false << QStringLiteral("Call pt error!Try it again!");
        QTest::newRow("voltage, Escape") << Win::Voltage << Way::Escape << true << voltage;
        QTest::newRow("voltage, close box, no reply")
            << Win::Voltage << Way::CloseBox << false << QStringLiteral("PT error!Try again!");
        QTest::newRow("voltage, Exit") << Win::Voltage << Way::Exit << true << voltage;
        QTest::newRow("frequency, Escape")
            << Win::Frequency << Way::Escape << true << frequency + ",Success!";
        QTest::newRow("frequency, close box, no reply")
            << Win::Frequency << Way::CloseBox << false << frequency + ",Timeout!";
        QTest::newRow("parameters, Escape") << Win::Parameters << Way::Escape << true << call + "Success!";
        QTest::newRow("parameters, close box")
            << Win::Parameters << Way::CloseBox << true << call + "Success!";
        QTest::newRow("parameters, Exit, no reply")
            << Win::Parameters << Way::Exit << false << call + ",Timeout!";
        QTest::newRow("parameters, main window closes, no reply")
            << Win::Parameters << Way::MainWindowCloses << false << call + ",Timeout!";
        QTest::newRow("load unit, Escape") << Win::LoadUnit << Way::Escape << true << unit;
        QTest::newRow("load unit, close box") << Win::LoadUnit << Way::CloseBox << true << unit;
        QTest::newRow("load unit, Exit") << Win::LoadUnit << Way::Exit << true << unit;
    }
    void closingWaitsForTheExchange() {
        QFETCH(Win, win);
        QFETCH(Way, way);
        QFETCH(bool, answers);
        QFETCH(QString, outcome);
        if (!answers) control({"fault silent", "unit fault silent"});
        Station s;
        QPointer<QDialog> w;
        bool shownInOpenWindow = true;
        s.dialogs.whileShown = [&] { shownInOpenWindow = shownInOpenWindow && w && w->isVisible(); };
        // Runs in the exchange's first wait for the reply.
        const auto start = [&] {
            if (!answers) exchangeOf(w).Timer1().setInterval(kShortReplyMs);
            QTimer::singleShot(0, w.data(), [&] { closeBy(s, w, way); });
            readButton(w)->click();
        };
        QString shown;
        if (win == Win::LoadUnit) {
            // Modal, as the menu shows it: the menu returns once the window has closed.
            bool closedAfterCommand = false;
            QTimer::singleShot(0, [&] {
                auto* unit = qobject_cast<frm_5172a*>(QApplication::activeModalWidget());
                QVERIFY(unit);
                w = unit;
                unit->Combo8->setEditText(QString::number(kUnitPort));
                unit->Combo3->setEditText(QStringLiteral("57600"));
                start();
                closedAfterCommand = w && !w->isVisible();
                if (!closedAfterCommand) unit->close();
            });
            s.frm.hooks().windows[FrmWindow::frm_5172a](s.frm, true);
            QVERIFY(closedAfterCommand);
            shown = reported(s, win);
        } else {
            w = openWindow(s, win);
            QVERIFY(w);
            start();
            QVERIFY2(w, "the window was freed under its own exchange");
            shown = reported(s, win);
            QTRY_VERIFY(w.isNull());
        }
        QCOMPARE(shown, outcome);
        QVERIFY(shownInOpenWindow);
    }

    // While a curve window records (its countdown runs, "Exit" locked) Escape and
    // the close box are refused: the window stays with "Stop" and the countdown
    // goes on. Once stopped, the same way closes it.
    void closingDuringACountdown_data() {
        QTest::addColumn<Win>("win");
        QTest::addColumn<Way>("way");
        QTest::newRow("wave, Escape") << Win::Wave << Way::Escape;
        QTest::newRow("wave, close box") << Win::Wave << Way::CloseBox;
        QTest::newRow("voltage, Escape") << Win::Voltage << Way::Escape;
        QTest::newRow("voltage, close box") << Win::Voltage << Way::CloseBox;
        QTest::newRow("frequency, Escape") << Win::Frequency << Way::Escape;
        QTest::newRow("frequency, close box") << Win::Frequency << Way::CloseBox;
    }
    void closingDuringACountdown() {
        QFETCH(Win, win);
        QFETCH(Way, way);
        Station s;
        QPointer<QDialog> w = openWindow(s, win);
        QVERIFY(w);
        startButton(w)->click();
        QCOMPARE(startButton(w)->text(), QStringLiteral("Stop"));
        QVERIFY(s.frm.popup().countdownActive());

        closeBy(s, w, way);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY2(w && w->isVisible(), "closed while recording");
        QCOMPARE(startButton(w)->text(), QStringLiteral("Stop"));
        QVERIFY(s.frm.popup().countdownActive());

        control({"clear"});
        startButton(w)->click();
        QCOMPARE(frames(), QStringList{"550172c8"}); // return static
        QVERIFY(!s.frm.popup().countdownActive());
        closeBy(s, w, way);
        QTRY_VERIFY(w.isNull());
    }

    // The rest of the close table of a countdown, for the three curve windows and
    // the main window's own test. The pop-up's close (what Alt+F4 asks) is refused
    // while it counts. The main window's close asks first: "No" leaves the test
    // running; "Yes" stops it as "Stop" does, shows the stop's outcome and then
    // ends, or stays when the instrument did not confirm the stop.
    void closingAroundACountdown_data() {
        QTest::addColumn<Win>("win");
        QTest::addColumn<Close>("close");
        QTest::addColumn<bool>("answers");
        QTest::addColumn<QStringList>("sent");
        QTest::addColumn<bool>("recording");
        QTest::addColumn<QString>("outcome"); // the pop-up's last text before it went
        QTest::addColumn<bool>("mainOpen");
        const QStringList none;
        const QStringList stop{"550172c8"}; // return static
        const struct {
            const char* name;
            Win win;
            const char* stopLabel;
        } windows[] = {{"wave", Win::Wave, "Stop wave:"},
                       {"voltage", Win::Voltage, "Stop:"},
                       {"frequency", Win::Frequency, "Stop:"},
                       {"main window's test", Win::Main, "return static:"}};
        for (const auto& w : windows) {
            const QString label = QLatin1String(w.stopLabel);
            QTest::addRow("%s, pop-up closes", w.name)
                << w.win << Close::Popup << true << none << true << QString() << true;
            QTest::addRow("%s, main window closes, No", w.name)
                << w.win << Close::MainWindowNo << true << none << true << QString() << true;
            QTest::addRow("%s, main window closes, Yes", w.name)
                << w.win << Close::MainWindowYes << true << stop << false << label + ",Success!" << false;
            QTest::addRow("%s, main window closes, Yes, no reply", w.name)
                << w.win << Close::MainWindowYes << false << stop << false << label + ",Timeout!" << true;
        }
    }
    void closingAroundACountdown() {
        QFETCH(Win, win);
        QFETCH(Close, close);
        QFETCH(bool, answers);
        QFETCH(QStringList, sent);
        QFETCH(bool, recording);
        QFETCH(QString, outcome);
        QFETCH(bool, mainOpen);
        Station s;
        s.frm.show();
        FrmPress& popup = s.frm.popup();
        QPointer<QDialog> w;
        if (win == Win::Main) {
            s.frm.hooks().testButton(s.frm, WaveMotionButton);
        } else {
            w = openWindow(s, win);
            QVERIFY(w);
            startButton(w)->click();
        }
        QVERIFY(popup.countdownActive());
        control({"clear"});
        s.dialogs.clear();
        if (!answers) {
            control({"fault silent"});
            (w ? exchangeOf(w) : s.frm.exchange()).Timer1().setInterval(kShortReplyMs);
        }
        PopupHides hides(s);

        if (close == Close::Popup) {
            popup.close();
        } else {
            s.dialogs.queueAnswer(close == Close::MainWindowYes ? platform::MsgAnswer::Yes
                                                                : platform::MsgAnswer::No);
            s.frm.close();
            QCOMPARE(s.dialogs.messages().value(0),
                     QStringLiteral("A test is still running in the instrument. Stop it and exit?"));
        }
        if (close == Close::MainWindowYes) {
            // The stop's outcome shows for its second; the main window closes after it.
            QTRY_VERIFY(!popup.isLoaded());
            if (!mainOpen) QTRY_VERIFY(!s.frm.isVisible());
        }
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        QCOMPARE(frames(), sent);
        QCOMPARE(s.frm.isVisible(), mainOpen);
        QCOMPARE(popup.countdownActive(), recording);
        QCOMPARE(popup.isVisible(), recording);
        if (outcome.isEmpty()) {
            QVERIFY(hides.seen.isEmpty());
        } else {
            QVERIFY(!hides.seen.isEmpty());
            QCOMPARE(hides.seen.last().message, outcome);
            QVERIFY2(hides.seen.last().mainOpen, "the program ended before the stop's outcome was seen");
        }
        if (w) {
            QCOMPARE(startButton(w)->text() == QLatin1String("Stop"), recording);
            QCOMPARE(exitButton(w)->isEnabled(), !recording);
        }
    }

    // The main window closed during the wave read waits: the read ends, the
    // pop-up shows its result for its second while the main window is open, and
    // the main window closes after it.
    void mainWindowCloseWaitsForTheWaveRead() {
        Station s;
        s.frm.show();
        QPointer<QDialog> w = openWindow(s, Win::Wave);
        QVERIFY(w);
        PopupHides hides(s);
        // In the read's first wait, which is for the PT ratio.
        QTimer::singleShot(0, w.data(), [&] { s.frm.close(); });
        readButton(w)->click();
        QCOMPARE(s.frm.popup().message(), QStringLiteral("Success!"));
        QVERIFY2(s.frm.isVisible(), "closed before the read ended");
        QTRY_VERIFY(!s.frm.isVisible());
        QVERIFY(!hides.seen.isEmpty());
        QCOMPARE(hides.seen.last().message, QStringLiteral("Success!"));
        QVERIFY(hides.seen.last().mainOpen);
        QVERIFY(s.dialogs.messages().isEmpty());
    }

    // Opening a window again while its close waits for an exchange keeps it open:
    // the result shows, and the window stays.
    void openingAgainKeepsTheWindow_data() {
        QTest::addColumn<Win>("win");
        QTest::addColumn<QString>("outcome");
        QTest::newRow("parameters") << Win::Parameters << "Call :,Timeout!";
        QTest::newRow("frequency") << Win::Frequency << "Call Data of frequency adjusted:,Timeout!";
    }
    void openingAgainKeepsTheWindow() {
        QFETCH(Win, win);
        QFETCH(QString, outcome);
        control({"fault silent"});
        Station s;
        QPointer<QDialog> w = openWindow(s, win);
        QVERIFY(w);
        exchangeOf(w).Timer1().setInterval(kShortReplyMs);
        QTimer::singleShot(0, w.data(), [&] {
            QTest::keyClick(w, Qt::Key_Escape);
            QCOMPARE(openWindow(s, win), w.data()); // the same window, raised
        });
        readButton(w)->click();
        QCOMPARE(reported(s, win), outcome);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY2(w && w->isVisible(), "closed after it was opened again");
    }

    // A second click while an exchange waits is refused before it touches
    // anything: the running exchange ends as the instrument answers it, and only
    // its request was sent.
    void secondClickIsRefused_data() {
        QTest::addColumn<Step>("before");
        QTest::addColumn<Step>("first");
        QTest::addColumn<Step>("second");
        QTest::addColumn<QStringList>("sent");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<Probe>("probe");
        QTest::addColumn<QString>("state");
        const QString busy = LinkLock::busyText();
        const auto qt = [](Station& s) { return s.frm.findChild<frm_qt*>(); };
        const auto voltage = [](Station& s) { return s.regulation(RegulationKind::Voltage); };
        const auto frequency = [](Station& s) { return s.regulation(RegulationKind::Frequency); };
        const auto wave = [](Station& s) { return s.frm.findChild<frm_chart1*>(); };
        const Step none = [](Station&) {};
        const Step call = [qt](Station& s) { qt(s)->CurtButton[1]->click(); };
        const Step setPt = [qt](Station& s) {
            qt(s)->Text5->setText(QStringLiteral("2.5"));
            qt(s)->CurtButton[12]->click();
        };
        const Step startVoltage = [voltage](Station& s) { voltage(s)->StartButton->click(); };
        const Step startFrequency = [frequency](Station& s) { frequency(s)->StartButton->click(); };
        const Step startWave = [wave](Station& s) { wave(s)->Command3->click(); };
        const Probe boxes = [qt](Station& s) { return qt(s)->Text5->text(); };
        const Probe voltageButton = [voltage](Station& s) { return voltage(s)->StartButton->text(); };
        const Probe frequencyButton = [frequency](Station& s) { return frequency(s)->StartButton->text(); };
        const Probe waveButton = [wave](Station& s) {
            return wave(s)->Command3->text() + (wave(s)->Command4->isEnabled() ? " idle" : " recording");
        };

        QTest::newRow("parameters: Call, then Set PT") << none << call << setPt << QStringList{"55014aa0"}
                                                       << QStringList{busy, "Call :Success!"} << boxes << "1";
        QTest::newRow("voltage: start twice")
            << none << startVoltage << startVoltage << QStringList{"550176cc"} << QStringList{busy}
            << voltageButton << "Stop";
        QTest::newRow("frequency: start twice")
            << none << startFrequency << startFrequency << QStringList{"550177cd"} << QStringList{busy}
            << frequencyButton << "Stop";
        QTest::newRow("wave: start twice")
            << none << startWave << startWave << QStringList{"550153a9", "550178ce"} << QStringList{busy}
            << waveButton << "Stop recording";
        // The first click stops, so the second one finds the window at rest and would start.
        QTest::newRow("voltage: stop, then start")
            << startVoltage << startVoltage << startVoltage << QStringList{"550172c8"} << QStringList{busy}
            << Probe([voltage](Station& s) {
                   return voltage(s)->StartButton->text() + " / " + s.frm.popup().message();
               })
            << "Adjust of starting voltage / Stop:,Success!";
        // Another window's exchange: the stop is refused whole, so the window
        // still shows the recording that goes on in the instrument.
        QTest::newRow("wave: stop during the parameter call")
            << startWave << call << startWave << QStringList{"55014aa0"}
            << QStringList{busy, "Call :Success!"} << waveButton << "Stop recording";
    }
    void secondClickIsRefused() {
        QFETCH(Step, before);
        QFETCH(Step, first);
        QFETCH(Step, second);
        QFETCH(QStringList, sent);
        QFETCH(QStringList, messages);
        QFETCH(Probe, probe);
        QFETCH(QString, state);
        Station s;
        QVERIFY(openWindow(s, Win::Wave) && openWindow(s, Win::Voltage) && openWindow(s, Win::Frequency) &&
                openWindow(s, Win::Parameters));
        before(s);
        control({"clear"});
        s.dialogs.clear();
        // Runs in the first click's wait for its reply.
        QTimer::singleShot(0, &s.frm, [&] { second(s); });
        first(s);
        QCOMPARE(frames(), sent);
        QCOMPARE(s.dialogs.messages(), messages);
        QCOMPARE(probe(s), state);
    }

    // The main window closed during another window's exchange ends the program
    // only after that exchange has shown its result. Run last: it ends the
    // application's own event loop.
    void programEndsAfterTheResult() {
        control({"fault silent"});
        QApplication::setQuitOnLastWindowClosed(true);
        Station s;
        s.frm.show();
        QPointer<QDialog> w = openWindow(s, Win::Parameters);
        QVERIFY(w);
        exchangeOf(w).Timer1().setInterval(kShortReplyMs);
        // The result's box keeps events running as a modal one does: it shows
        // only while the program has not ended.
        bool boxShown = false;
        s.dialogs.whileShown = [&] {
            QEventLoop box;
            QTimer::singleShot(0, &box, [&] { box.exit(1); });
            boxShown = box.exec() == 1;
        };
        QTimer::singleShot(0, w.data(), [&] {
            QTimer::singleShot(0, w.data(), [&] { s.frm.close(); });
            readButton(w)->click();
        });
        // A program that never ends fails here rather than at the suite's time-out.
        bool ended = true;
        QTimer watchdog;
        watchdog.setSingleShot(true);
        QObject::connect(&watchdog, &QTimer::timeout, [&] {
            ended = false;
            QCoreApplication::quit();
        });
        watchdog.start(60000);
        QApplication::exec();
        QApplication::setQuitOnLastWindowClosed(false);
        QVERIFY(ended);
        QCOMPARE(reported(s, Win::Parameters), QStringLiteral("Call :,Timeout!"));
        QVERIFY2(boxShown, "the program ended before the result could be read");
    }
};

QTEST_MAIN(IntegrationExchangeGuard)
#include "integration_exchange_guard.moc"
