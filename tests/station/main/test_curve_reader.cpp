// The transient and harmonic readers' write steps on a host without a window, fed
// with replies built through the frame layouts: cells, data store, chart limits
// and labels, pictures and shading.
#include "curve_frames.h"
#include "reader_test_host.h"

#include "platform/charts/chart.h"
#include "platform/runtime/errors.h"
#include "platform/workbook/workbook.h"
#include "station/link/link_exchange.h"
#include "station/main/reader_curves.h"
#include "station/main/reader_harmonics.h"

#include <QtTest>

#include <cmath>
#include <numbers>

using namespace station;
using testing_support::CurveReply;

// Each test gets a fresh host in init. Replies are put straight into the link's receive buffer, so
// the read steps parse them without any serial traffic.
class TestCurveReader : public QObject {
    Q_OBJECT
    std::unique_ptr<testing_support::TestReaderHost> host_;
    // Points into host_ and is valid only between init and cleanup.
    StationState* state = nullptr;

    // Replaces whatever the buffer held; the next read step parses exactly these bytes.
    void feed(const QByteArray& reply) { state->link.rx_buf = reply; }
    testing_support::TestReaderHost& host() { return *host_; }
    platform::Workbook& book(int i) { return host_->books[std::size_t(i)]; }

  private slots:
    void init() {
        host_ = std::make_unique<testing_support::TestReaderHost>();
        state = &host_->stationState;
        fft_init(state->harmonics); // as the load step does
        host_->link.comm_label = QStringLiteral("Call test:");
    }
    // The pointer is cleared together with the host it points into.
    void cleanup() {
        host_.reset();
        state = nullptr;
    }

    // In the rows, the extreme and the recovery time become the texts. Divisor 10 turns 4000 into
    // "400.0V", and 0xFFFF into "6553.5V" (65535 / 10), so counts are unsigned. 1234 ms shows as
    // "1.23s" and 12000 as "12.0s", while 12001 and 0 both show "0.0s". Current rows have an empty
    // recovery text. The axis pairs fix the limits per case, for example 260 to 550 for rated 400
    // and 0 to 7.5 for a current peak of 5.0.
    void transient_data() {
        QTest::addColumn<int>("sheet");
        QTest::addColumn<float>("rated");
        QTest::addColumn<int>("divisor");
        QTest::addColumn<int>("sample"); // samples 1-199; sample 200 is one count less
        QTest::addColumn<int>("extreme");
        QTest::addColumn<int>("recovery");
        QTest::addColumn<float>("scale");
        QTest::addColumn<float>("tolerance");
        QTest::addColumn<int>("phase");
        QTest::addColumn<QString>("extremeText");
        QTest::addColumn<QString>("recoveryText");
        QTest::addColumn<double>("axisMin");
        QTest::addColumn<double>("axisMax");
        QTest::addColumn<QStringList>("labels");
        QTest::addColumn<QString>("phaseText");
        QTest::addColumn<float>("curveScale");

        const QStringList v400{"-5%", "+5%", "400"};
        QTest::newRow("voltage 400") << 1 << 400.f << 10 << 4000 << 4000 << 1234 << 1.f << 0.05f << 0
                                     << "400.0V"
                                     << "1.23s" << 260.0 << 550.0 << v400 << "A phase" << 1.f;
        QTest::newRow("recovery 12000 ms")
            << 4 << 400.f << 10 << 4000 << 4480 << 12000 << 1.f << 0.05f << 1 << "448.0V"
            << "12.0s" << 260.0 << 550.0 << v400 << "B phase" << 1.f;
        QTest::newRow("recovery 12001 ms")
            << 1 << 400.f << 10 << 4000 << 3400 << 12001 << 1.f << 0.05f << 0 << "340.0V"
            << "0.0s" << 260.0 << 550.0 << v400 << "A phase" << 1.f;
        QTest::newRow("recovery 0 ms")
            << 1 << 400.f << 10 << 4000 << 3400 << 0 << 1.f << 0.05f << 0 << "340.0V"
            << "0.0s" << 260.0 << 550.0 << v400 << "A phase" << 1.f;
        QTest::newRow("unsigned counts")
            << 1 << 400.f << 10 << 4000 << 0xFFFF << 0 << 1.f << 0.05f << 0 << "6553.5V"
            << "0.0s" << 260.0 << 550.0 << v400 << "A phase" << 1.f;
        QTest::newRow("rated 380") << 1 << 380.f << 10 << 3800 << 3230 << 800 << 1.f << 0.05f << 2 << "323.0V"
                                   << "0.8s" << 240.0 << 520.0 << QStringList{"-5%", "+5%", "380"}
                                   << "C phase" << 1.f;
        QTest::newRow("rated 230") << 4 << 230.f << 10 << 2300 << 2576 << 1500 << 1.f << 0.05f << 0
                                   << "257.6V"
                                   << "1.5s" << 140.0 << 320.0 << QStringList{"-5%", "+5%", "230"}
                                   << "A phase" << 1.f;
        QTest::newRow("rated 200 raised by a full ten")
            << 1 << 200.f << 10 << 2000 << 1700 << 1000 << 1.f << 0.05f << 0 << "170.0V"
            << "1.0s" << 130.0 << 280.0 << QStringList{"-5%", "+5%", "200"} << "A phase" << 1.f;
        QTest::newRow("scaled voltage")
            << 1 << 400.f << 10 << 2000 << 1700 << 1000 << 2.f << 0.05f << 0 << "340.0V"
            << "1.0s" << 260.0 << 550.0 << v400 << "A phase" << 2.f;
        QTest::newRow("frequency ignores scale")
            << 2 << 50.f << 100 << 5000 << 5012 << 2500 << 3.f << 0.02f << 0 << "50.12Hz"
            << "2.5s" << 30.0 << 70.0 << QStringList{"-2%", "+2%", "50"} << "A phase" << 1.f;
        QTest::newRow("frequency without rated value")
            << 5 << 0.f << 100 << 5000 << 5175 << 2500 << 1.f << 0.02f << 0 << "51.75Hz"
            << "2.5s" << 0.0 << 75.0 << QStringList{"", "", ""} << "A phase" << 1.f;
        QTest::newRow("current 12.7")
            << 3 << 0.f << 1000 << 12700 << 12345 << 4000 << 1.f << 0.05f << 2 << "12.345A"
            << "" << 0.0 << 18.0 << QStringList{"", "", ""} << "C phase" << 1.f;
        QTest::newRow("current peak 4.9")
            << 6 << 0.f << 1000 << 4900 << 4900 << 4000 << 1.f << 0.05f << 0 << "4.9A"
            << "" << 0.0 << 5.0 << QStringList{"", "", ""} << "A phase" << 1.f;
        QTest::newRow("current peak 5.0")
            << 6 << 0.f << 1000 << 5000 << 5000 << 4000 << 1.f << 0.05f << 0 << "5.0A"
            << "" << 0.0 << 7.5 << QStringList{"", "", ""} << "A phase" << 1.f;
    }
    void transient() {
        QFETCH(int, sheet);
        QFETCH(float, rated);
        QFETCH(int, divisor);
        QFETCH(int, sample);
        QFETCH(int, extreme);
        QFETCH(int, recovery);
        QFETCH(float, scale);
        QFETCH(float, tolerance);
        QFETCH(int, phase);
        QFETCH(QString, extremeText);
        QFETCH(QString, recoveryText);
        QFETCH(double, axisMin);
        QFETCH(double, axisMax);
        QFETCH(QStringList, labels);
        QFETCH(QString, phaseText);
        QFETCH(float, curveScale);

        CurveReply r;
        r.phase = phase;
        r.tolerance = tolerance;
        // All samples are equal except sample 200, so the rows padded after it can be told apart
        // from the body.
        r.samples.fill(sample);
        r.samples[199] = sample - 1;
        r.recoveryMs = recovery;
        r.extreme = extreme;
        r.scale = scale;
        feed(testing_support::curveFrame(r));
        book(0).setSheet(sheet);
        book(1).setSheet(sheet);
        // curve_scale is preset to 9 so the check below proves the reader overwrote it.
        state->curve_scale = 9.0f;
        readTransientReply(host(), rated, divisor);

        QCOMPARE(state->curve_scale, curveScale);
        platform::Workbook& curves = book(0);
        platform::Workbook& print = book(1);
        platform::Workbook& store = book(2);
        QCOMPARE(print.sheet(), sheet);
        for (platform::Workbook* b : {&curves, &print}) {
            QCOMPARE(b->textSRC(sheet, 13, 4), phaseText);
            QCOMPARE(b->textSRC(sheet, 13, 6), extremeText);
            QCOMPARE(b->textSRC(sheet, 13, 8), recoveryText);
        }
        // A stored value is count × scale / divisor, with the scale dropped for divisor 100. For
        // example, 2000 × 2 / 10 gives 400.
        const double k = (divisor == 100 ? 1.0 : double(scale)) / divisor;
        QCOMPARE(store.text(1, sheet).toDouble(), sample * k);
        // The store and the chart have 205 rows for 200 samples, and rows 200 to 205 repeat the
        // last sample.
        for (int row = 200; row <= 205; ++row)
            QCOMPARE(store.text(row, sheet).toDouble(), (sample - 1) * k);
        // Below the samples, the store keeps the phase, extreme, recovery, rated value and
        // tolerance in rows 206 to 211, with row 209 not checked.
        QCOMPARE(store.text(206, sheet), phaseText);
        QCOMPARE(store.text(207, sheet), extremeText);
        QCOMPARE(store.text(208, sheet), recoveryText);
        QCOMPARE(store.text(210, sheet), QString::number(double(rated)));
        QCOMPARE(store.text(211, sheet).toFloat(), tolerance);

        // Chart column 1 holds the samples, column 2 (1 − tol) × rated, column 3 (1 + tol) × rated
        // and column 4 the rated value. At 400 with 0.05 these are 380 and 420.
        platform::Chart& chart = host().curve;
        QCOMPARE(chart.rowCount(), 205);
        QCOMPARE(chart.value(205, 1), (sample - 1) * k);
        const double tol = QString::number(tolerance).toDouble(); // as the reply's text gives it
        QCOMPARE(chart.value(1, 2), (1 - tol) * rated);
        QCOMPARE(chart.value(100, 3), (1 + tol) * rated);
        QCOMPARE(chart.value(205, 4), double(rated));
        QCOMPARE(chart.valueAxisMinimum(), axisMin);
        QCOMPARE(chart.valueAxisMaximum(), axisMax);
        QCOMPARE(chart.valueAxisSwitch(), false);
        QCOMPARE(chart.valueAxisNumberSetting(), 5);
        QCOMPARE(chart.valueAxisLabelFormat(), QStringLiteral("0"));
        QCOMPARE(chart.backdropFillStyle(), 2);
        QCOMPARE((QStringList{chart.columnLabelAt(2), chart.columnLabelAt(3), chart.columnLabelAt(4)}),
                 labels);
        QCOMPARE(chart.rowLabelAt(205), QStringLiteral("12"));
        QCOMPARE(chart.rowLabelAt(18), QStringLiteral("1"));

        // Each book gets one picture per sheet. In the print book it starts at row 2 instead of
        // row 0, and pic_id keeps the print picture's id as text.
        const auto& cp = curves.pictures(sheet);
        const auto& pp = print.pictures(sheet);
        QCOMPARE(int(cp.size()), 1);
        QCOMPARE(int(pp.size()), 1);
        QCOMPARE((std::array{cp[0].x1, cp[0].y1, cp[0].x2, cp[0].y2}), (std::array{1.0, 0.0, 8.0, 12.0}));
        QCOMPARE((std::array{pp[0].x1, pp[0].y1, pp[0].x2, pp[0].y2}), (std::array{1.0, 2.0, 8.0, 12.0}));
        QCOMPARE(state->pic_id, QString::number(pp[0].id));
    }

    // A reading replaces the sheet's picture; the shade setting decides the print fill only.
    void picturesAndShade() {
        CurveReply r;
        r.samples.fill(4000);
        r.extreme = 4000;
        feed(testing_support::curveFrame(r));
        book(0).setSheet(1);
        // The repeated false run checks that a second reading replaces the picture rather than
        // adding one.
        for (bool shade : {true, false, false}) {
            host().shading = shade;
            readTransientReply(host(), 400.f, 10);
            const auto& cp = book(0).pictures(1);
            const auto& pp = book(1).pictures(1);
            QCOMPARE(int(cp.size()), 1);
            QCOMPARE(int(pp.size()), 1);
            // Same chart, same title, same size: only the fill can tell them apart.
            QCOMPARE(cp[0].data == pp[0].data, shade);
        }
        // A picture of another sheet is never touched.
        QCOMPARE(int(book(0).pictures(2).size()), 0);
    }

    void harmonic_data() {
        QTest::addColumn<int>("startSheet");
        QTest::addColumn<bool>("shade");
        QTest::newRow("from sheet 7, shade") << 7 << true;
        QTest::newRow("from sheet 2, no shade") << 2 << false;
    }
    // A fundamental of 10000 with a 500 third harmonic is 5 %, expected as "03:   5.0"; the clean
    // current gives 0.0 % overall.
    void harmonic() {
        QFETCH(int, startSheet);
        QFETCH(bool, shade);
        // Voltage: fundamental 10000 with 5 % third harmonic and the extreme counts
        // at the front; current: a clean sine.
        std::array<int, 128> u{}, i{};
        for (int k = 0; k < 128; ++k) {
            const double x = 2 * std::numbers::pi * k / 128;
            u[std::size_t(k)] = int(std::lround(10000 * std::sin(x) + 500 * std::sin(3 * x)));
            i[std::size_t(k)] = int(std::lround(8000 * std::sin(x)));
        }
        // Phase 2 is expected to show as "C phase", as in the transient rows.
        feed(testing_support::harmonicFrame(2, u, i));
        host().shading = shade;
        book(0).setSheet(startSheet);
        // Reading twice must still leave two pictures per sheet, so a reading replaces rather than
        // appends.
        for (int round = 0; round < 2; ++round)
            readHarmonicReply(host(), QStringLiteral("  harmonic"), startSheet);

        platform::Workbook& curves = book(0);
        platform::Workbook& print = book(1);
        platform::Workbook& store = book(2);
        // The curve book returns to the start sheet, while the print book is left on sheet 8.
        QCOMPARE(curves.sheet(), startSheet);
        QCOMPARE(print.sheet(), 8);
        // Column 7 holds voltage sample k in row k + 1, and column 8 holds the current. Row 129
        // stays empty, and negative samples stay negative.
        QCOMPARE(store.text(1, 7), QStringLiteral("0"));
        QCOMPARE(store.text(33, 7), QString::number(u[32]));
        QCOMPARE(store.text(97, 7), QString::number(u[96]));
        QVERIFY(u[96] < 0);
        QCOMPARE(store.text(33, 8), QString::number(i[32]));
        QCOMPARE(store.text(206, 7), QStringLiteral("C phase"));
        QCOMPARE(store.text(206, 8), QStringLiteral("C phase"));
        QCOMPARE(store.text(129, 7), QString());

        for (platform::Workbook* b : {&curves, &print}) {
            // The 40 harmonics fill rows 15 to 24 of columns 5 to 8 across then down. Harmonic 40
            // is thus at row 15 + 9, column 8, and harmonic 2 is at 15,6.
            QCOMPARE(b->textSRC(7, 15, 5), QStringLiteral("01:   100.0"));
            QCOMPARE(b->textSRC(7, 15, 7), QStringLiteral("03:   5.0"));
            QCOMPARE(b->textSRC(7, 15, 6), QStringLiteral("02:   0.0"));
            QCOMPARE(b->textSRC(7, 24, 8), QStringLiteral("40:   0.0"));
            QCOMPARE(b->textSRC(8, 15, 5), QStringLiteral("01:   100.0"));
            QCOMPARE(b->textSRC(8, 15, 7), QStringLiteral("03:   0.0"));
            // The title row carries the overall harmonic percent, then 44 spaces and the unit.
            QCOMPARE(b->textSRC(7, 14, 1),
                     QStringLiteral("1--40 sub-voltage harmonic  voltage general harmonic:5.0%") +
                         QString(44, ' ') + "Unit:%");
            QCOMPARE(b->textSRC(8, 14, 1),
                     QStringLiteral("1--40 sub-current harmonic  current general harmonic:0.0%") +
                         QString(44, ' ') + "Unit:%");
            QCOMPARE(b->textSRC(8, 13, 4), QStringLiteral("C phase"));
            for (int s : {7, 8}) {
                const auto& pics = b->pictures(s);
                QCOMPARE(int(pics.size()), 2);
                // The wave chart sits at rows top to 12 and the bar chart at rows 14 to 24; top is
                // 0 in the curve book and 2 in the print book.
                const double top = b == &curves ? 0.0 : 2.0;
                QCOMPARE((std::array{pics[0].x1, pics[0].y1, pics[0].x2, pics[0].y2}),
                         (std::array{1.0, top, 8.0, 12.0}));
                QCOMPARE((std::array{pics[1].x1, pics[1].y1, pics[1].x2, pics[1].y2}),
                         (std::array{0.0, 14.0, 4.0, 24.0}));
            }
        }
        // "Call" is joined to the title "  harmonic", which gives three spaces.
        QCOMPARE(print.textSRC(7, 1, 5), QStringLiteral("Call   harmonic"));
        QCOMPARE(print.textSRC(8, 1, 5), QStringLiteral("Call   harmonic"));
        // The phase text also lands on the sheet the books showed at the start.
        QCOMPARE(curves.textSRC(startSheet, 13, 4), QStringLiteral("C phase"));
        // Curve-book pictures keep the fill; print copies lose it without shade.
        for (int s : {7, 8})
            for (int p : {0, 1})
                QCOMPARE(curves.pictures(s)[std::size_t(p)].data == print.pictures(s)[std::size_t(p)].data,
                         shade);

        platform::Chart& wave = host().curve;
        QCOMPARE(wave.rowCount(), 205);
        QCOMPARE(wave.scaleSwitch(0), false);
        QCOMPARE(wave.scaleSwitch(1), false);
        QCOMPARE(wave.valueAxisSwitch(), true);
        QCOMPARE(wave.columnLabelAt(2), QStringLiteral(" "));
        QCOMPARE(wave.backdropFillStyle(), 2);
        QCOMPARE(host().bars.backdropFillStyle(), 2);
        // Bar 1 is the fundamental at 100 %.
        QCOMPARE(host().bars.value(1, 1), 100.0);
    }

    // Sample bytes as 16-bit two's complement, kept as plain whole numbers.
    void harmonicSampleEdges() {
        std::array<int, 128> u{}, i{};
        // 0x7FFF, 0x8000 and 0xFFFF must come back as 32767, −32768 and −1.
        u[0] = 0x7FFF;
        u[1] = 0x8000;
        u[2] = 0xFFFF;
        i[127] = 0x8000;
        feed(testing_support::harmonicFrame(0, u, i));
        book(0).setSheet(7);
        readHarmonicReply(host(), QStringLiteral("  harmonic"), 7);
        platform::Workbook& store = book(2);
        QCOMPARE(store.text(1, 7), QStringLiteral("32767"));
        QCOMPARE(store.text(2, 7), QStringLiteral("-32768"));
        QCOMPARE(store.text(3, 7), QStringLiteral("-1"));
        QCOMPARE(store.text(4, 7), QStringLiteral("0"));
        QCOMPARE(store.text(128, 8), QStringLiteral("-32768"));
        // fft_in holds the 128 voltage samples and then the 128 current samples, so the last
        // current sample lands in index 255.
        QCOMPARE(state->harmonics.fft_in[255], -32768);
    }

    // A short or missing reply is an error for the trap, never a crash.
    void shortReply() {
        // 100 bytes are too few for a transient frame, and a reset buffer gives the harmonic
        // reader nothing; both cases must throw RuntimeError.
        feed(QByteArray(100, char(0xAA)));
        book(0).setSheet(1);
        QVERIFY_THROWS_EXCEPTION(platform::RuntimeError, readTransientReply(host(), 400.f, 10));
        state->link.rx_buf.reset();
        QVERIFY_THROWS_EXCEPTION(platform::RuntimeError, readHarmonicReply(host(), QStringLiteral("h"), 7));
    }

    // A reading asked for while another exchange waits is refused and leaves that
    // exchange's port, reply timer and pop-up text as they were.
    void refusedWhileAnotherExchangeRuns() {
        Exchange& ex = host().link;
        ex.MSComm1().setPortOpen(true);
        ex.Timer1().setEnabled(true);
        host().popupMessage = QStringLiteral("Call running:,please wait!");
        {
            // While this lock lives another exchange counts as running, and the closing brace
            // releases it before the checks.
            LinkLock running;
            QVERIFY(!qxjx_data(host(), QStringLiteral("sudden increase voltage"), 100, 400.f, 10));
            QVERIFY(!qxxb_data(host(), QStringLiteral("  harmonic"), 113));
        }
        QVERIFY(ex.MSComm1().portOpen());
        QVERIFY(ex.Timer1().isEnabled());
        // No frame is sent and each refused reading reports the busy text once, two in all.
        QVERIFY(host().fake->frames.isEmpty());
        QCOMPARE(host().popupMessage, QStringLiteral("Call running:,please wait!"));
        QCOMPARE(host().errors, QStringList(2, LinkLock::busyText()));
        // The timer enabled for this test is switched off again before cleanup destroys the host.
        ex.Timer1().setEnabled(false);
    }
};

QTEST_MAIN(TestCurveReader)
#include "test_curve_reader.moc"
