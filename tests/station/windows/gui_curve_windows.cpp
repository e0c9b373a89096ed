// The curve windows without the instrument: opening from the data store, the
// cursor readout at and beyond the curve's ends, the zoom and "100%" readouts,
// the print sheets and the pop-up's hand-back of the start buttons.
#include "station/windows/frm_chart1.h"
#include "station/windows/frm_chart_regulation.h"
#include "support/accessibility_walk.h"

#include "platform/runtime/number_format.h"
#include "platform/serial/byte_transport.h"
#include "platform/workbook/cell_paint.h"
#include "platform/workbook/workbook_printer.h"
#include "station/app/station_app.h"
#include "station/main/frm_main_reader_host.h"
#include "station/main/frm_press.h"
#include "support/page_pixels.h"
#include "support/station_fixture.h"

#include <QAction>
#include <QComboBox>
#include <QFileInfo>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <qcustomplot.h>

#include <cmath>
#include <utility>

using namespace station;
using G = platform::GraphControl;

namespace {

// The main window with its data store and pop-up, and the reader host the curve windows stand on.
struct Main : testing_support::ScriptedDialogs, testing_support::MainWindowFixture {
    MainReaderHost host{*frm};
    platform::Workbook& dataStore() { return frm->book(int(Book::DataStore)); }
};

QString cell(G& g, int column) {
    g.set(G::TableSelect, 0);
    return g.get(G::TableCellText, 0, column).toString();
}

// Moves the mouse over the graph to the pixel of point coordinate x; returns the x the graph reports there.
double hover(G& g, double x, double y = 0) {
    const QPoint pixel = g.graphToPixel(QPointF(x, y));
    QMouseEvent move(QEvent::MouseMove, QPointF(pixel), g.plot()->mapToGlobal(QPointF(pixel)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(g.plot(), &move);
    return g.pixelToGraph(pixel).x();
}

// A line that answers the block read with scripted bytes: some at once, the
// rest after a pause.
class ScriptedLine : public platform::ByteTransport {
  public:
    QByteArray first, later;
    int pauseMs = 0;
    bool open(const QString&, platform::OpenFailure*, QString*) override { return open_ = true; }
    void close() override { open_ = false; }
    bool isOpen() const override { return open_; }
    bool configure(const platform::LineSettings&) override { return true; }
    QByteArray takeReceived() override { return std::exchange(rx_, {}); }
    void discardReceived() override { rx_.clear(); }
    qint64 pendingOutput() const override { return 0; }
    bool send(const QByteArray& bytes) override {
        deliver(first, 0);
        if (!later.isEmpty()) deliver(later, pauseMs);
        ++requests;
        Q_UNUSED(bytes);
        return true;
    }
    int requests = 0;

  private:
    void deliver(const QByteArray& bytes, int afterMs) {
        QTimer::singleShot(afterMs, this, [this, bytes] {
            rx_ += bytes;
            emit received();
        });
    }
    bool open_ = false;
    QByteArray rx_;
};

QByteArray waveBlock(int model) {
    namespace wr = frames::wave_record;
    QByteArray b = frames::emptyReply(wr::kLength, 1, 0x7A);
    frames::writeRaw(b, wr::kRecordModel, 0, quint32(model));
    frames::writeRaw(b, wr::kScale, 0, 10000);
    frames::writeRaw(b, wr::kHighest, 0, 300);
    frames::writeRaw(b, wr::kLowest, 0, quint16(qint16(-300)));
    for (int i = 0; i < wr::kSamples; ++i)
        frames::writeRaw(b, wr::kSamplesField, i, quint16(qint16(i % 2 ? 100 : 300)));
    return frames::finishReply(b);
}

template <class W> std::unique_ptr<W> opened(Main& m) {
    auto w = std::make_unique<W>(m.host, m.frm->popup());
    w->Form_Load();
    w->show();
    if (!QTest::qWaitForWindowExposed(w.get())) return nullptr;
    return w;
}

// Whether a text printed in row `row` over columns first..last shows whole on the
// rendered page: its ink lies inside those cells, clear of their edges, and is as wide as
// the text (a value cut at a cell's edge keeps its whole text in the PDF's text layer).
bool printedWhole(const QImage& page, const platform::Workbook& book, int row, int first, int last,
                  const QString& text) {
    using testing_support::pagePixels;
    double x = 50, y = 54; // the printer's margins, in points
    for (int c = 1; c < first; ++c)
        x += platform::columnWidthPixels(book.columnWidth(c)) * 0.75;
    double right = x;
    for (int c = first; c <= last; ++c)
        right += platform::columnWidthPixels(book.columnWidth(c)) * 0.75;
    for (int r = 1; r < row; ++r)
        y += book.rowHeight(r) / 20.0;
    const QRect box(QPoint(pagePixels(x), pagePixels(y)),
                    QPoint(pagePixels(right) - 1, pagePixels(y + book.rowHeight(row) / 20.0) - 1));
    const auto [left, end] = testing_support::inkSpan(page, box);
    const double width =
        QFontMetricsF(platform::cellFont(book.cellStyle(row, first), 1.0)).horizontalAdvance(text) * 100 / 72;
    const bool whole = left > box.left() && end < box.right() && end - left + 1 >= 0.9 * width;
    if (!whole)
        qWarning("%s: ink %d-%d in %d-%d, text %.1f wide", qPrintable(text), left, end, box.left(),
                 box.right(), width);
    return whole;
}

} // namespace

class GuiCurveWindows : public QObject {
    Q_OBJECT
  private slots:
    void waveWindowOpensOnAnEmptyStore() {
        Main m;
        auto w = opened<frm_chart1>(m);
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QStringLiteral("Curve of record wave"));
        QCOMPARE(w->Label1[0]->text(), QStringLiteral("0.0"));
        QCOMPARE(w->Label1[1]->text(), QStringLiteral("0.0"));
        QCOMPARE(w->Label1[2]->text(), QStringLiteral("0.0"));
        QCOMPARE(w->Label1[6]->text(), QStringLiteral("0"));
        QCOMPARE(w->Combo2->currentText(), QStringLiteral("P-P"));
        G& g = *w->graph();
        QCOMPARE(g.pointCount(), 30000);
        QCOMPARE(g.value(0, 29999), 0.0f);
        QCOMPARE(g.pointLabel(0), QStringLiteral("0.000"));
        QCOMPARE(g.pointLabel(29999), QStringLiteral("299.990"));
        // The readout table as it is set up.
        QCOMPARE(cell(g, 1), QStringLiteral("Y:"));
        QCOMPARE(cell(g, 3), QStringLiteral("Time:"));
        QCOMPARE(cell(g, 5), QStringLiteral("Value:"));
        // A plain operator cannot zoom.
        QCOMPARE(g.get(G::BoxZoomOption).toBool(), false);
        QCOMPARE(w->Command3->text(), QStringLiteral("  Wave record during starting"));
    }

    void waveWindowOpensTheStoredRecord() {
        Main m;
        platform::Workbook& ds = m.dataStore();
        for (int r = 1; r <= 30000; ++r)
            ds.setTextSRC(1, r, 9, QString::number(r % 2 ? 100 : 200));
        ds.setTextSRC(1, 30001, 9, QStringLiteral("231.4"));
        ds.setTextSRC(1, 30002, 9, QStringLiteral("-229.9"));
        ds.setTextSRC(1, 30003, 9, QStringLiteral("12.34"));
        ds.setTextSRC(1, 30004, 9, QStringLiteral("100"));
        ds.setTextSRC(1, 30005, 9, QStringLiteral("4"));
        m.state.cur_user_is_master = true;
        auto w = opened<frm_chart1>(m);
        QVERIFY(w);
        QCOMPARE(w->Label1[0]->text(), QStringLiteral("231.4"));
        QCOMPARE(w->Label1[2]->text(), QStringLiteral("12.3")); // one decimal when read back
        QCOMPARE(w->Combo2->currentText(), QStringLiteral("Har"));
        G& g = *w->graph();
        QCOMPARE(g.value(0, 0), 100.0f);
        QCOMPARE(g.value(0, 1), 200.0f);
        QCOMPARE(g.pointLabel(29999), QStringLiteral("4.700"));
        QCOMPARE(g.get(G::BoxZoomOption).toBool(), true);

        // Cursor left of the first point and right of the last (ten points in view):
        // blank cells, the index kept.
        g.set(G::PointsInView, 10);
        g.set(G::FirstPointInView, 0);
        hover(g, 0.5);
        for (int c : {2, 4, 6})
            QCOMPARE(cell(g, c), QStringLiteral("        "));
        QCOMPARE(w->cursorPoint(), -1);
        g.set(G::FirstPointInView, 29990);
        hover(g, 30000.5);
        QCOMPARE(cell(g, 4), QStringLiteral("        "));
        QCOMPARE(w->cursorPoint(), 29999);

        // Between points 9 and 10 the value leans from one to the other.
        g.set(G::FirstPointInView, 5);
        const double x = hover(g, 10.5);
        QVERIFY(x > 10 && x < 11);
        QCOMPARE(w->cursorPoint(), 9);
        QCOMPARE(cell(g, 4), platform::formatNumber(9 / 30000.0 * 4.7, QStringLiteral("##0.000s")));
        const float v = 200.0f + (100.0f - 200.0f) * float(x - 10);
        QCOMPARE(cell(g, 6), platform::formatSingle(v, QStringLiteral("##0.0V")));

        // The slider passes the kept index as the first point shown.
        w->Slider1->setValue(2);
        QCOMPARE(g.get(G::PointsInView).toInt(), 20);
        QCOMPARE(g.get(G::FirstPointInView).toInt(), 9);

        // Zoom over points holding no positive value: the smallest stays 2050.
        for (int r = 101; r <= 200; ++r)
            g.set(G::PointValue, 0, r, -5.0);
        g.plot()->xAxis->setRange(101, 200);
        QCOMPARE(w->Label1[2]->text(), platform::formatNumber(200.0 * (231.4 - 2050) / (231.4 + 2050),
                                                              QStringLiteral("#####0.00")));
        // "100%": the whole record's modulation again, from MAX and the smallest sample.
        w->Command2->click();
        QCOMPARE(w->Label1[2]->text(), QStringLiteral("79.30"));
    }

    void printSheets_data() {
        QTest::addColumn<int>("model");
        QTest::addColumn<QString>("modulationCell");
        QTest::newRow("P-P") << 0 << "12.3";
        QTest::newRow("1000") << 1 << "12.3";
        QTest::newRow("2000") << 2 << "0";
    }
    void printSheets() {
        QFETCH(int, model);
        QFETCH(QString, modulationCell);
        Main m;
        m.dataStore().setTextSRC(1, 30001, 9, QStringLiteral("231.4"));
        m.dataStore().setTextSRC(1, 30002, 9, QStringLiteral("-229.9"));
        m.dataStore().setTextSRC(1, 30003, 9, QStringLiteral("12.34"));
        m.dataStore().setTextSRC(1, 30005, 9, QString::number(model));
        auto w = opened<frm_chart1>(m);
        QVERIFY(w);
        QString area;
        int pictures = 0;
        w->preview = [&](platform::Workbook& book) {
            area = book.printArea();
            pictures = int(book.pictures(1).size());
        };
        w->Command5->click();
        platform::Workbook& p = w->printBook();
        QCOMPARE(area.toUpper(), QStringLiteral("$A$1:$O$31"));
        QCOMPARE(pictures, 1);
        QCOMPARE(p.textSRC(1, 31, 2), QStringLiteral("最大值："));
        QCOMPARE(p.textSRC(1, 31, 3), QStringLiteral("231.4"));
        QCOMPARE(p.textSRC(1, 31, 7), QStringLiteral("-229.9"));
        QCOMPARE(p.textSRC(1, 31, 11), modulationCell);
        // Each print adds one more picture at the same place.
        w->Command5->click();
        QCOMPARE(pictures, 2);
    }

    // The wave record of a 400 V machine prints its maximum, minimum and modulation whole
    // (a cut would turn 1208.1 into 208.1 and -641.9 into 641.9), and the regulation
    // print its rate beside the whole caption. Looked at on the rendered page.
    void printedValuesAreWhole() {
        Main m;
        m.dataStore().setTextSRC(1, 30001, 9, QStringLiteral("1208.1"));
        m.dataStore().setTextSRC(1, 30002, 9, QStringLiteral("-641.9"));
        m.dataStore().setTextSRC(1, 30003, 9, QStringLiteral("12.34"));
        m.dataStore().setTextSRC(1, 30005, 9, QStringLiteral("0"));
        QTemporaryDir dir;
        const QString pdf = dir.filePath("print.pdf");
        const auto toPdf = [&](platform::Workbook& book) { platform::WorkbookPrinter(book).printToPdf(pdf); };
        auto wave = opened<frm_chart1>(m);
        QVERIFY(wave);
        wave->preview = toPdf;
        wave->Command5->click();
        QImage page = testing_support::renderPage(pdf);
        QVERIFY(!page.isNull());
        for (const auto& [column, text] : {std::pair{3, "1208.1"}, {7, "-641.9"}, {11, "12.3"}})
            QVERIFY2(printedWhole(page, wave->printBook(), 31, column, column, text), text);

        auto regulation = opened<frm_chart2>(m);
        QVERIFY(regulation);
        platform::Workbook& sheet = regulation->printBook();
        sheet.setTextSRC(1, 31, 2, QStringLiteral("-1208.15"));
        sheet.setTextSRC(1, 32, 4, QStringLiteral("3.58%"));
        regulation->preview = toPdf;
        regulation->Command3->click();
        page = testing_support::renderPage(pdf);
        QVERIFY(!page.isNull());
        QVERIFY(printedWhole(page, sheet, 32, 1, 3, sheet.textSRC(1, 32, 1)));
        QVERIFY(printedWhole(page, sheet, 32, 4, 4, "3.58%"));
        QVERIFY(printedWhole(page, sheet, 31, 2, 2, "-1208.15"));
    }

    // A maximum and minimum too wide for their read-outs (PT 1e34) show the overflow
    // mark, as the print does, where a cut number would read as another one; the
    // labels keep the numbers. Looked at on the shown window: the read-out's pixels
    // are those of the label showing "#" characters.
    void tooWideValuesShowTheOverflowMark() {
        Main m;
        m.dataStore().setTextSRC(1, 30001, 9, QStringLiteral("1E+34"));
        m.dataStore().setTextSRC(1, 30002, 9, QStringLiteral("-1E+34"));
        auto w = opened<frm_chart1>(m);
        QVERIFY(w);
        for (QLabel* label : {w->Label1[0], w->Label1[1]}) {
            const QString number = label->text();
            QVERIFY2(number.size() > 30, qPrintable(number));
            const QImage shown = label->grab().toImage();
            int marks = 0;
            for (int n = 1; n <= 40 && !marks; ++n) {
                label->setText(QString(n, QLatin1Char('#')));
                if (label->grab().toImage() == shown) marks = n;
            }
            label->setText(number);
            QVERIFY2(marks > 0, qPrintable(number));
            QCOMPARE(label->grab().toImage(), shown);
        }
        QVERIFY(w->Label1[1]->text().startsWith(QLatin1Char('-')));
    }

    void regulationWindowsOpenAndRead_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("valuePattern");
        QTest::newRow("voltage") << int(RegulationKind::Voltage) << 10 << "Adjusted curve of voltage "
                                 << "##0.0V";
        QTest::newRow("frequency") << int(RegulationKind::Frequency) << 11 << "Adjusted curve of frequency"
                                   << "##0.00Hz";
    }
    void regulationWindowsOpenAndRead() {
        QFETCH(int, kind);
        QFETCH(int, column);
        QFETCH(QString, caption);
        QFETCH(QString, valuePattern);
        Main m;
        for (int k = 1; k <= 200; ++k)
            m.dataStore().setTextSRC(1, k, column, QString::number(200 + k));
        std::unique_ptr<RegulationWindow> w;
        if (RegulationKind(kind) == RegulationKind::Voltage)
            w = opened<frm_chart2>(m);
        else
            w = opened<frm_chart3>(m);
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), caption);
        QCOMPARE(w->Combo1->currentText(), QStringLiteral("A phase"));
        G& g = *w->graph();
        QCOMPARE(g.pointCount(), 201);
        QCOMPARE(g.value(0, 0), 0.1f);
        QCOMPARE(g.pointLabel(0), QString());
        QCOMPARE(g.value(0, 200), 400.0f);
        QCOMPARE(g.pointLabel(1), QStringLiteral("0.5"));
        QCOMPARE(g.pointLabel(200), QStringLiteral("100"));

        // Between points 0 and 1: no time of point 0, the value from 0.1 towards sample 1.
        const double x = hover(g, 1.5);
        QCOMPARE(cell(g, 4), QStringLiteral("0.0s"));
        QCOMPARE(cell(g, 6), platform::formatSingle(0.1f + (201.0f - 0.1f) * float(x - 1), valuePattern));
        hover(g, 100.5);
        QCOMPARE(cell(g, 4), QStringLiteral("49.5s"));
        hover(g, 200.5);
        QCOMPARE(cell(g, 2), QStringLiteral("        "));

        // Print right after opening: the curve, the designed texts, empty value cells.
        QString area;
        w->preview = [&](platform::Workbook& book) { area = book.printArea(); };
        w->Command3->click();
        QCOMPARE(area.toLower(), QStringLiteral("$a$1:$o$32"));
        QCOMPARE(w->printBook().textSRC(1, 31, 1), QStringLiteral("Max :"));
        QCOMPARE(w->printBook().textSRC(1, 31, 2), QString());
        QCOMPARE(int(w->printBook().pictures(1).size()), 1);

        // "Exit" hides a pop-up that shows a result, and closes the window.
        m.frm->popup().setMessage(QStringLiteral("Stop:,Success!"));
        m.frm->popup().showPopup();
        w->Command1->click();
        QVERIFY(m.frm->popup().isHidden());
        QVERIFY(!w->isVisible());
    }

    // The end of a countdown gives the start button the pop-up's own spelling;
    // the window still reads that as "at rest".
    void handBackOfTheCountdown() {
        Main m;
        auto w = opened<frm_chart2>(m);
        QVERIFY(w);
        m.frm->hooks().curveWindow = [&](const QString& tag) -> CurveWindowButtons* {
            return tag == QLatin1String("chart2") ? w.get() : nullptr;
        };
        FrmPress& popup = m.frm->popup();
        w->StartButton->setText(QStringLiteral("Stop"));
        w->DataButton->setEnabled(false);
        w->Command1->setEnabled(false);
        popup.setTag(QStringLiteral("chart2"));
        popup.startCountdown(667, QStringLiteral("Testing,please wait 100s!"));
        for (int t = 0; t < 151; ++t)
            popup.countdownTick();
        QCOMPARE(w->StartButton->text(), QStringLiteral("adjust of starting voltage"));
        QVERIFY(w->DataButton->isEnabled());
        QVERIFY(w->Command1->isEnabled());
        QVERIFY(!popup.isLoaded());
    }

    // The block as it comes on the line: whole, with a byte past it, with a pause of a
    // whole slice half-way, or not at all. Only the whole one changes the window.
    void waveBlockOnTheLine_data() {
        QTest::addColumn<QByteArray>("first");
        QTest::addColumn<QByteArray>("later");
        QTest::addColumn<QString>("popup");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QString>("max");
        const QByteArray block = waveBlock(1);
        QTest::newRow("whole") << block << QByteArray() << "Success!" << QStringList{} << "300.0";
        QTest::newRow("a byte past it at once")
            << block + char(0) << QByteArray() << "" << QStringList{"Subscript out of range"} << "old";
        QTest::newRow("pause half-way")
            << block.left(30000) << block.mid(30000) << "Failed!" << QStringList{} << "old";
        QTest::newRow("nothing") << QByteArray() << QByteArray() << "Failed!" << QStringList{} << "old";
    }
    void waveBlockOnTheLine() {
        QFETCH(QByteArray, first);
        QFETCH(QByteArray, later);
        QFETCH(QString, popup);
        QFETCH(QStringList, messages);
        QFETCH(QString, max);
        Main m;
        m.dataStore().setTextSRC(1, 1, 9, QStringLiteral("7"));
        auto line = std::make_unique<ScriptedLine>();
        ScriptedLine& l = *line;
        l.first = first;
        l.later = later;
        // The pause outlasts a slice many times over.
        l.pauseMs = 3000;
        frm_chart1 w(m.host, m.frm->popup(), std::move(line));
        w.Form_Load();
        w.Label1[0]->setText(QStringLiteral("old"));
        w.pt_ratio = 1;
        w.timing = BlockTiming{150, 201};
        w.Command4->click();
        QCOMPARE(m.service.messages(), messages);
        if (!popup.isEmpty()) QCOMPARE(m.frm->popup().message(), popup);
        QCOMPARE(w.Label1[0]->text(), max);
        QCOMPARE(m.dataStore().textSRC(1, 1, 9),
                 max == QLatin1String("old") ? QStringLiteral("7") : QStringLiteral("300"));
        QCOMPARE(m.frm->popup().tag(), QStringLiteral("chart1"));
        QVERIFY(w.Command1->isEnabled() && w.Command3->isEnabled() && w.Label2->isHidden());
    }

    // The main window's menu entries open one window each, shown again while it is
    // open; the pop-up finds an open window by its tag and none once it is closed.
    void menuEntriesOpenOneWindowEach() {
        testing_support::ScriptedDialogs dialogs;
        testing_support::MainWindowFixture m(testing_support::WithDatabase | testing_support::WithBooks,
                                             stationHooks());
        QAction* entries[] = {m.frm->mnulb, m.frm->mnuzdv, m.frm->mnuzdf};
        const char* tags[] = {"chart1", "chart2", "chart3"};
        const char* captions[] = {"Curve of record wave", "Adjusted curve of voltage ",
                                  "Adjusted curve of frequency"};
        for (int i = 0; i < 3; ++i) {
            entries[i]->trigger();
            entries[i]->trigger();
            QList<CurveWindow*> open;
            for (CurveWindow* w : m.frm->findChildren<CurveWindow*>())
                if (w->isVisible() && w->windowTitle() == QLatin1String(captions[i])) open << w;
            QCOMPARE(open.size(), 1);
            CurveWindowButtons* found = m.frm->curveWindow(QLatin1String(tags[i]));
            QCOMPARE(found, static_cast<CurveWindowButtons*>(open.first()));
            open.first()->close();
            QTRY_VERIFY(!m.frm->curveWindow(QLatin1String(tags[i])));
        }
        QVERIFY(dialogs.service.messages().isEmpty());
    }

    // Screenshots of the three windows as an operator sees them (looked at by hand).
    void screenshots() {
        Main m;
        platform::Workbook& ds = m.dataStore();
        for (int r = 1; r <= 30000; ++r)
            ds.setTextSRC(1, r, 9, QString::number(310 + 12 * std::sin(r / 900.0) + (r % 7), 'f', 1));
        ds.setTextSRC(1, 30001, 9, QStringLiteral("328.0"));
        ds.setTextSRC(1, 30002, 9, QStringLiteral("298.0"));
        ds.setTextSRC(1, 30003, 9, QStringLiteral("9.61"));
        ds.setTextSRC(1, 30004, 9, QStringLiteral("298"));
        for (int k = 1; k <= 200; ++k) {
            ds.setTextSRC(1, k, 10,
                          QString::number(k < 80 ? 400 - 60 * std::exp(-k / 15.0) : 400.0 + (k % 3)));
            ds.setTextSRC(1, k, 11, QString::number(k < 80 ? 50 - 3 * std::exp(-k / 20.0) : 50.0, 'f', 2));
        }
        auto one = opened<frm_chart1>(m);
        auto two = opened<frm_chart2>(m);
        auto three = opened<frm_chart3>(m);
        QVERIFY(one && two && three);
        hover(*one->graph(), 12000.0, 315.0);
        hover(*two->graph(), 60.3, 390.0);
        QApplication::processEvents();
        QVERIFY(one->grab().save(QStringLiteral(STATION_BINARY_DIR "/curve_wave.png")));
        QVERIFY(two->grab().save(QStringLiteral(STATION_BINARY_DIR "/curve_voltage.png")));
        QVERIFY(three->grab().save(QStringLiteral(STATION_BINARY_DIR "/curve_frequency.png")));
        // The printed pages, as the preview would show them.
        one->preview = [](platform::Workbook& b) {
            platform::WorkbookPrinter(b).printToPdf(
                QStringLiteral(STATION_BINARY_DIR "/curve_wave_print.pdf"));
        };
        one->Command5->click();
        two->preview = [](platform::Workbook& b) {
            platform::WorkbookPrinter(b).printToPdf(
                QStringLiteral(STATION_BINARY_DIR "/curve_voltage_print.pdf"));
        };
        two->Command3->click();
        QVERIFY(QFileInfo::exists(QStringLiteral(STATION_BINARY_DIR "/curve_voltage_print.pdf")));
    }

    // Tab reaches every button and box of the three curve windows; the read-outs are
    // read by their names with the values they show.
    void keyboardAndScreenReaderReachEveryControl_data() {
        QTest::addColumn<int>("window"); // 1 wave record, 2 and 3 regulation
        QTest::newRow("wave record") << 1;
        QTest::newRow("voltage regulation") << 2;
        QTest::newRow("frequency regulation") << 3;
    }
    void keyboardAndScreenReaderReachEveryControl() {
        QFETCH(int, window);
        Main m;
        std::unique_ptr<QWidget> w;
        if (window == 1)
            w = opened<frm_chart1>(m);
        else if (window == 2)
            w = opened<frm_chart2>(m);
        else
            w = opened<frm_chart3>(m);
        QVERIFY(w);
        const QStringList faults = testing_support::keyboardFaults(w.get());
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
    }
};

QTEST_MAIN(GuiCurveWindows)
#include "gui_curve_windows.moc"
