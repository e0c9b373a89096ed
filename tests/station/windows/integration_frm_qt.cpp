// The parameter window against the simulator: the exact request frames, the
// boxes a call fills, settings written and read back, the unbalance and energy
// read-outs, a reply byte outside its list and a silent instrument.
#include "support/accessibility_walk.h"
#include "support/sim_fixture.h"

#include "platform/ui/scripted_dialog_service.h"
#include "station/main/station_state.h"
#include "station/windows/frm_qt.h"

#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <functional>
#include <memory>

using namespace station;
using testing_support::SimFixture;
using Act = std::function<void(frm_qt&)>;
Q_DECLARE_METATYPE(Act)

namespace {

constexpr int kPort = 1;

struct Window {
    platform::ScriptedDialogService dialogs;
    platform::ScopedDialogs installed{dialogs};
    StationState state;
    LinkSettings boxes;
    std::unique_ptr<frm_qt> w;

    explicit Window(const QString& address = "1") {
        boxes = LinkSettings{address, QString::number(kPort), "57600"};
        state.report_title = "bench 3";
        w = std::make_unique<frm_qt>(state, [this] { return boxes; });
        w->Form_Load();
    }
};

} // namespace

class IntegrationFrmQt : public QObject {
    Q_OBJECT
    SimFixture sim;

    QStringList frames() {
        const QString f = sim.control("frames");
        return f.mid(2).split(' ', Qt::SkipEmptyParts);
    }

  private slots:
    void initTestCase() {
        if (!SimFixture::available()) QSKIP("sim5172 is not staged");
        QVERIFY(sim.start(kPort));
    }
    void init() {
        // Each case starts from the instrument's own settings.
        for (const char* line : {"fault none", "address 1", "clear", "unbalance off", "energy off", "line 2",
                                 "record-model 0", "basic-phase 0", "pt 1", "rated 400 50"})
            QCOMPARE(sim.control(line), QString("ok"));
    }

    void loadingTakesTheMainBoxes() {
        Window f("3");
        QCOMPARE(f.w->windowTitle(), QString("test[bench 3]"));
        QCOMPARE(f.w->address(), quint8(3));
        QCOMPARE(quint8(f.w->paraFrame()[1]), quint8(3));
        QCOMPARE(f.state.link.tx_buf.size(), 4);
        QCOMPARE(f.w->exchange().MSComm1().settings(), QString("57600,n,8,1"));
        QCOMPARE(f.w->Combo1->currentText(), QString("3V3A"));
        QCOMPARE(f.w->Combo2->currentText(), QString("stop"));
        QCOMPARE(f.w->Combo3->currentText(), QString("P-P"));
        QCOMPARE(f.w->Combo4->currentText(), QString("A"));
    }

    // The bevel rings as the shown window draws them, round each button where it
    // shows ("Call " and the line "Set" sit in the "Set parameter" panel): the
    // sunken one of the loading round "Call ", then at each activation the wider
    // ones round "Call ", "Set" and "Exit". The window's pixels are compared with
    // those of the same window without rings, at the middle of each side of a
    // button, where no neighbouring control lies over a ring. The panel's face
    // tints what lies on it, so a ring is told by where it changes the window,
    // dark or light.
    void bevelRingsRoundTheShownButtons() {
        Window f;
        frm_qt bare(f.state, [&] { return f.boxes; });
        const QImage without = bare.grab().toImage();
        const auto at = [&](QPushButton* b) { return QRect(b->mapTo(f.w.get(), QPoint(0, 0)), b->size()); };
        // Per side (left, top, right, bottom) of the button: "d" dark, "l" light,
        // "-" nothing drawn, at distance n.
        const auto sides = [&](const QImage& shot, const QRect& r, int n) {
            const int x = r.center().x(), y = r.center().y();
            const QPoint points[] = {
                {r.x() - n, y}, {x, r.y() - n}, {r.x() + r.width() + n, y}, {x, r.y() + r.height() + n}};
            QString seen;
            for (const QPoint& p : points) {
                if (shot.pixel(p) == without.pixel(p))
                    seen += QLatin1Char('-');
                else
                    seen += qGray(shot.pixel(p)) < 180 ? QLatin1Char('d') : QLatin1Char('l');
            }
            return seen;
        };

        // Before its first activation: the sunken ring three pixels out round "Call ".
        const QImage loaded = f.w->grab().toImage();
        const QRect call = at(f.w->CurtButton[1]);
        QCOMPARE(sides(loaded, call, 3), QStringLiteral("ddll"));
        QCOMPARE(sides(loaded, call, 2), QStringLiteral("----"));
        QCOMPARE(sides(loaded, call, 1), QStringLiteral("ddll"));
        QCOMPARE(sides(loaded, at(f.w->CurtButton[3]), 7), QStringLiteral("----"));

        // Activated: seven pixels out, dark on the top and left, light inside.
        f.w->show();
        f.w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(f.w.get()));
        for (int n : {1, 2, 3}) {
            const QRect r = at(f.w->CurtButton[std::size_t(n)]);
            // The rows lie 5 pixels apart: a "Set" above and below covers its top and bottom lines.
            const QString outer = n == 2 ? QStringLiteral("d-l-") : QStringLiteral("ddll");
            QTRY_COMPARE(sides(f.w->grab().toImage(), r, 7), outer);
            const QImage shot = f.w->grab().toImage();
            QCOMPARE(sides(shot, r, 1), QStringLiteral("lldd"));
            QCOMPARE(sides(shot, r, 5), QStringLiteral("----"));
        }
    }

    // Every request the window sends, byte for byte as the instrument received it.
    void requestFrames_data() {
        QTest::addColumn<QString>("address");
        QTest::addColumn<Act>("act");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QString>("message");
        QTest::newRow("parameter call")
            << "1" << Act([](frm_qt& w) { w.callClick(); }) << QStringList{"55014aa0"} << "Call :Success!";
        QTest::newRow("PT 2.5") << "1" << Act([](frm_qt& w) {
            w.Text5->setText("2.5");
            w.CurtButton[12]->click();
        }) << QStringList{"55013a00002040f0"}
                                << "Set pt:,Success!";
        QTest::newRow("empty PT sends 0") << "1" << Act([](frm_qt& w) {
            w.Text5->clear();
            w.CurtButton[12]->click();
        }) << QStringList{"55013a0000000090"}
                                          << "Set pt:,Success!";
        QTest::newRow("rated frequency 50, sum wraps") << "6" << Act([](frm_qt& w) {
            w.Text4->setText("50");
            w.CurtButton[11]->click();
        }) << QStringList{"55065b0000484240"} << "Set rated frequency:,Success!";
        QTest::newRow("voltage range as typed") << "1" << Act([](frm_qt& w) {
            w.Text1->setText("5.00");
            w.CurtButton[8]->click();
        }) << QStringList{"5501580000a0408e"} << "Setting  of voltage diviation range:,Success!";
        QTest::newRow("line 3V3A") << "1" << Act([](frm_qt& w) { w.CurtButton[2]->click(); })
                                   << QStringList{"5501388e"} << "Set line:,Success!";
        QTest::newRow("electrical control reset") << "1" << Act([](frm_qt& w) {
            w.Combo2->setCurrentIndex(2);
            w.CurtButton[4]->click();
        }) << QStringList{"55014298"} << "Electrical control:,Success!";
        QTest::newRow("record model Har") << "1" << Act([](frm_qt& w) {
            w.Combo3->setCurrentIndex(4);
            w.CurtButton[6]->click();
        }) << QStringList{"550157ad"} << "Set the model of record wave:,Success!";
        QTest::newRow("basic phase C") << "1" << Act([](frm_qt& w) {
            w.Combo4->setCurrentIndex(2);
            w.CurtButton[7]->click();
        }) << QStringList{"550152a8"} << "Set basic phase:,Success!";
        QTest::newRow("unbalance after the silent call")
            << "1" << Act([](frm_qt& w) { w.CurtButton[14]->click(); }) << QStringList{"55014aa0", "55013f95"}
            << "Call :,Success!";
        QTest::newRow("energy") << "1" << Act([](frm_qt& w) { w.CurtButton[5]->click(); })
                                << QStringList{"55014399"} << "Test call of electric performance:,Success!";
    }
    void requestFrames() {
        QFETCH(QString, address);
        QFETCH(Act, act);
        QFETCH(QStringList, expected);
        QFETCH(QString, message);
        QCOMPARE(sim.control("address " + address), QString("ok"));
        Window f(address);
        act(*f.w);
        QCOMPARE(frames(), expected);
        QCOMPARE(f.dialogs.messages(), QStringList{message});
        QVERIFY(!f.w->exchange().MSComm1().portOpen());
    }

    // A block read elsewhere left an eight-byte request: the window's four-byte
    // requests are four bytes again, with the window's own address.
    void fourByteRequestAfterALongOne() {
        Window f;
        f.state.link.tx_buf = QByteArray(8, '\x7A');
        f.boxes.address = "5"; // changed after loading: the call keeps the window's own
        f.w->callClick();
        QCOMPARE(frames(), QStringList{"55014aa0"});
        QCOMPARE(f.state.link.tx_buf, QByteArray::fromHex("55014aa0"));
    }

    // As a user would: every setting written, the boxes scrambled, then read back.
    void settingsWrittenAndReadBack() {
        Window f;
        const struct {
            QLineEdit* box;
            int button;
            const char* typed;
            const char* shown;
        } rows[] = {
            {f.w->Text5, 12, "2.5", "2.5"}, {f.w->Text6, 13, "40", "40"},   {f.w->Text1, 8, "5", "5"},
            {f.w->Text2, 9, "10", "10"},    {f.w->Text3, 10, "230", "230"}, {f.w->Text4, 11, "60", "60"},
        };
        for (const auto& r : rows) {
            r.box->setText(r.typed);
            f.w->CurtButton[r.button]->click();
        }
        f.w->Combo1->setCurrentIndex(3);
        f.w->CurtButton[2]->click();
        f.w->Combo3->setCurrentIndex(2);
        f.w->CurtButton[6]->click();
        f.w->Combo4->setCurrentIndex(1);
        f.w->CurtButton[7]->click();
        for (const QString& m : f.dialogs.messages())
            QVERIFY2(m.endsWith(",Success!"), qPrintable(m));

        for (const auto& r : rows)
            r.box->setText("x");
        f.w->Combo1->setCurrentIndex(0);
        f.w->Combo3->setCurrentIndex(0);
        f.w->Combo4->setCurrentIndex(0);
        f.w->callClick();
        for (const auto& r : rows)
            QCOMPARE(r.box->text(), QString(r.shown));
        QCOMPARE(f.w->Combo1->currentText(), QString("3V3A"));
        QCOMPARE(f.w->Combo3->currentText(), QString("2000"));
        QCOMPARE(f.w->Combo4->currentText(), QString("B"));
        QCOMPARE(sim.control("status").contains("rated=230/60"), true);
    }

    // The instrument's ranges are fractions; the window shows percent.
    void callShowsRangesInPercent() {
        Window f;
        f.w->Text1->setText("5");
        f.w->CurtButton[8]->click();
        f.w->Text2->setText("10");
        f.w->CurtButton[9]->click();
        f.w->Text1->setText("");
        f.w->Text2->setText("");
        f.w->Combo1->setCurrentIndex(0);
        f.w->callClick();
        QCOMPARE(f.w->Text1->text(), QString("5"));
        QCOMPARE(f.w->Text2->text(), QString("10"));
        QCOMPARE(f.w->Combo1->currentText(), QString("3Φ4"));
    }

    // Record model byte 5 is one beyond "Har": the boxes before it are filled,
    // the two lists after it keep their choice, and the error is the only message.
    void listByteOutOfRange() {
        QCOMPARE(sim.control("record-model 5"), QString("ok"));
        QCOMPARE(sim.control("pt 7"), QString("ok"));
        Window f;
        f.w->Combo1->setCurrentIndex(0);
        f.w->Combo3->setCurrentIndex(1);
        f.w->Combo4->setCurrentIndex(2);
        f.w->callClick();
        QCOMPARE(f.w->Text5->text(), QString("7"));
        QCOMPARE(f.w->Text3->text(), QString("400"));
        QCOMPARE(f.w->Combo1->currentText(), QString("3Φ4"));
        QCOMPARE(f.w->Combo3->currentText(), QString("1000"));
        QCOMPARE(f.w->Combo4->currentText(), QString("C"));
        QCOMPARE(f.dialogs.messages(), QStringList{"Invalid property value"});
        QVERIFY(!f.w->exchange().MSComm1().portOpen());
        QVERIFY(!f.w->exchange().Timer1().isEnabled());
    }

    void unbalance_data() {
        QTest::addColumn<int>("line");
        QTest::addColumn<QString>("voltages");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<int>("requests");
        QTest::newRow("3V3A 400 400 380") << 3 << "400 400 380"
                                          << "3.36" << QStringList{"Call :,Success!"} << 2;
        QTest::newRow("3P4 230 230 220") << 2 << "230 230 220"
                                         << "1.47" << QStringList{"Call :,Success!"} << 2;
        QTest::newRow("equal voltages") << 2 << "231.1 231.1 231.1"
                                        << "0.00" << QStringList{"Call :,Success!"} << 2;
        QTest::newRow("line 1P1") << 0 << "400 400 380"
                                  << "0" << QStringList{"Invalid line!"} << 1;
        QTest::newRow("line 3P3") << 1 << "400 400 380"
                                  << "0" << QStringList{"Invalid line!"} << 1;
        QTest::newRow("no voltage at all") << 3 << "0 0 0"
                                           << "0" << QStringList{"Overflow"} << 2;
    }
    void unbalance() {
        QFETCH(int, line);
        QFETCH(QString, voltages);
        QFETCH(QString, shown);
        QFETCH(QStringList, messages);
        QFETCH(int, requests);
        QCOMPARE(sim.control(QString("line %1").arg(line)), QString("ok"));
        QCOMPARE(sim.control("unbalance " + voltages), QString("ok"));
        Window f;
        f.w->CurtButton[14]->click();
        QCOMPARE(f.w->Combo1->currentIndex(), line); // the silent call set the line box
        QCOMPARE(f.w->Label3_28->text(), shown);
        QCOMPARE(f.dialogs.messages(), messages);
        QCOMPARE(frames().size(), requests);
        QVERIFY(!f.w->exchange().MSComm1().portOpen());
    }

    void energy_data() {
        QTest::addColumn<QString>("values");
        QTest::addColumn<QString>("energy");
        QTest::addColumn<QString>("time");
        QTest::newRow("12345.6 Wh, 61.5 min") << "12345.6 61.5"
                                              << "12.346"
                                              << "01h01m30s";
        QTest::newRow("6000 min") << "0 6000"
                                  << "0.000"
                                  << "100h00m00s";
        QTest::newRow("half a second to even") << "1000 0.025"
                                               << "1.000"
                                               << "00h00m02s";
    }
    void energy() {
        QFETCH(QString, values);
        QFETCH(QString, energy);
        QFETCH(QString, time);
        QCOMPARE(sim.control("energy " + values), QString("ok"));
        Window f;
        f.w->CurtButton[5]->click();
        QCOMPARE(f.w->Label1_4->text(), energy);
        QCOMPARE(f.w->Label1_3->text(), time);
    }

    // A silent instrument: the message says so and nothing changes; the silent
    // call says nothing at all.
    void silentInstrument() {
        QCOMPARE(sim.control("fault silent"), QString("ok"));
        Window f;
        f.w->exchange().Timer1().setInterval(300);
        f.w->Text5->setText("kept");
        f.w->callClick();
        f.w->bph();
        f.w->CurtButton[5]->click();
        QCOMPARE(f.w->Text5->text(), QString("kept"));
        QCOMPARE(f.w->Label1_4->text(), QString("0"));
        QCOMPARE(f.dialogs.messages(),
                 (QStringList{"Call :,Timeout!", "Test call of electric performance:,Timeout!"}));
        QCOMPARE(f.state.link.rx_buf.has_value(), false);
    }

    void badSumFails() {
        QCOMPARE(sim.control("fault bad-sum 1"), QString("ok"));
        Window f;
        f.w->CurtButton[2]->click();
        QCOMPARE(f.dialogs.messages(), QStringList{"Set line:,Failed!"});
    }

    // Tab reaches every box and button; the read-outs are read by their names with the
    // values they show.
    void keyboardAndScreenReaderReachEveryControl() {
        Window f;
        f.w->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.w.get()));
        f.w->Label1_4->setText(QStringLiteral("12.5"));
        const QStringList faults = testing_support::keyboardFaults(f.w.get());
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
        QAccessibleInterface* energy = QAccessible::queryAccessibleInterface(f.w->Label1_4);
        QCOMPARE(energy->text(QAccessible::Name), QStringLiteral("Electrical Energy"));
        QCOMPARE(energy->text(QAccessible::Value), QStringLiteral("12.5"));
        QAccessibleInterface* line = QAccessible::queryAccessibleInterface(f.w->Combo1);
        QCOMPARE(line->text(QAccessible::Name), QStringLiteral("Line:"));
        QCOMPARE(line->text(QAccessible::Value), f.w->Combo1->currentText());
    }
};

QTEST_MAIN(IntegrationFrmQt)
#include "integration_frm_qt.moc"
