/*
 * Drives the strip chart in the main window's container. Each Timer2 tick reads the static block
 * through jt_data into the current static sheet, reads the nine channel cells back from that sheet
 * and appends them to Pego1 under a clock label. The sliders set the graph's Y maximum and points
 * in view, and Check1 and Check2[9] decide whether the container shows. The container's Resize
 * lays out its children from its twip size, and prnss puts the chart's picture on print-book sheet
 * 18.
 */
#include "station/main/strip_chart.h"

#include "platform/runtime/conversions.h"
#include "platform/runtime/errors.h"
#include "platform/ui/dialog_service.h"
#include "platform/ui/shown_error.h"
#include "station/main/frm_main.h"
#include "station/main/frm_main_reader_host.h"
#include "station/main/hosted_container.h"
#include "station/main/reader_static.h"

#include <QCheckBox>
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QMimeData>
#include <QSlider>
#include <QTime>

#include <algorithm>
#include <array>
#include <cmath>

namespace station {

namespace {

constexpr int kPrintSheet = 18;

struct Cell {
    int row, column;
};
// The static-sheet cells of the nine channels in checkbox order: rows 1 to 3 by columns 2, 4 and
// 6, the cells jt_data writes.
constexpr std::array<Cell, 9> kChannelCells{
    {{1, 2}, {1, 4}, {1, 6}, {2, 2}, {2, 4}, {2, 6}, {3, 2}, {3, 4}, {3, 6}}};
constexpr std::array<int, 9> kBoxLeft{120, 780, 1440, 2520, 3180, 3900, 5220, 5880, 6720};

// Twips to pixels at 15 per pixel, with width and height clamped at 0: twips(11280, 300, 510,
// 5235) gives (752, 20, 34, 349).
QRect twips(double left, double top, double width, double height) {
    auto px = [](double t) { return int(std::lround(t / 15.0)); };
    return QRect(px(left), px(top), std::max(0, px(width)), std::max(0, px(height)));
}

} // namespace

StripLayout stripLayout(float scaleWidth, float scaleHeight) {
    StripLayout l;
    // A height of 570 twips or less, or one that is not a number, leaves apply false and the
    // children as they are.
    if (!(scaleHeight > 570)) return l;
    l.apply = true;
    // A 12000 by 6000 twip container gives a graph 11430 by 5140 and puts the vertical slider at
    // 11430 with height 4840. The boxes' top goes to 5740.
    l.graphWidth = int(std::lround(scaleWidth - 570));
    l.graphHeight = int(std::lround(scaleHeight - 860));
    l.verticalSliderLeft = l.graphWidth;
    l.verticalSliderHeight = l.graphHeight - 300;
    l.horizontalSliderWidth = l.graphWidth;
    l.boxesTop = int(std::lround(scaleHeight - 260));
    return l;
}

int verticalSliderMaximum(int position) {
    // Positions above 99 are held at 99.75 so the maximum never reaches 0: 95 gives 500, 100 gives
    // 25 and 0 gives 10000.
    const double v = position > 99 ? 99.75 : position;
    return int(std::lround((100 - v) * 100));
}

int horizontalSliderPoints(int position) {
    // The range 1 to 2000 gives 10 to 20000 points; the initial 2 gives 20.
    return position * 10;
}

StripChart::StripChart(frm_main& frm) : QObject(&frm), frm_(frm) {
    setObjectName(QStringLiteral("StripChart"));
    // Stored places and settings of the container's children.
    frm.Pego1->setGeometry(twips(0, 480, 11235, 4935));
    QSlider* vertical = frm.Slider1[0];
    vertical->setOrientation(Qt::Vertical);
    vertical->setRange(0, 100);
    vertical->setInvertedAppearance(true); // top is 0, as the stored control
    vertical->setPageStep(5);
    vertical->setSingleStep(1);
    vertical->setValue(95);
    vertical->setGeometry(twips(11280, 300, 510, 5235));
    QSlider* horizontal = frm.Slider1[1];
    horizontal->setOrientation(Qt::Horizontal);
    horizontal->setRange(1, 2000);
    horizontal->setPageStep(5);
    horizontal->setSingleStep(1);
    horizontal->setValue(2);
    horizontal->setGeometry(twips(-60, 300, 11415, 270));
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(10.5);
    font.setBold(true);
    for (int k = 0; k < 9; ++k) {
        QCheckBox* box = frm.Check2[k];
        // Box 7 starts wider and taller than the rest; adjustSize then gives each box its own
        // size.
        box->setGeometry(twips(kBoxLeft[k], 5460, k == 7 ? 735 : 615, k == 7 ? 240 : 210));
        box->setFont(font);
        box->setMinimumHeight(0);
        QPalette pal = box->palette();
        pal.setColor(QPalette::WindowText, QColor(0, 0, 0xC0));
        box->setPalette(pal);
        box->adjustSize();
    }
    connect(frm.Timer2, &platform::Timer::tick, this,
            [this] { platform::runShowingError([this] { Timer2_Timer(); }); });
    for (int i = 0; i < 2; ++i)
        connect(frm.Slider1[i], &QSlider::valueChanged, this,
                [this, i] { platform::runShowingError([this, i] { Slider1_Scroll(i); }); });
}

StripChart* StripChart::of(frm_main& frm) {
    // Null on a window where no StripChart was made.
    return frm.findChild<StripChart*>(QStringLiteral("StripChart"), Qt::FindDirectChildrenOnly);
}

void StripChart::Timer2_Timer() {
    // One exchange at a time: a tick that falls due while a reading still waits
    // skips its own; the next tick reads again.
    if (LinkLock::held()) {
        ++skipped_;
        return;
    }
    platform::Workbook& st = frm_.book(StaticBook);
    const int sheet = st.sheet();
    // A failed or skipped read counts no tick and adds no point.
    if (!jt_data(frm_, sheet)) return;
    ++tick_count_;
    // Equality checks make each change happen once: 200 points in view from tick 1000, and 1000
    // from tick 10000.
    if (tick_count_ == 10000)
        frm_.Pego1->set(platform::GraphControl::PointsInView, 1000);
    else if (tick_count_ == 1000)
        frm_.Pego1->set(platform::GraphControl::PointsInView, 200);
    // A hidden container still gets its read, so the static sheet stays current, but no point is
    // appended.
    if (frm_.VirtualForm[0]->isHidden()) return;
    const QString t = QTime::currentTime().toString(QStringLiteral("HH:mm:ss"));
    std::array<float, 9> values{};
    for (int k = 0; k < 9; ++k)
        if (frm_.Check2[k]->isChecked())
            values[k] =
                float(platform::val(st.textSRC(sheet, kChannelCells[k].row, kChannelCells[k].column)));
    frm_.Pego1->vset(platform::GraphControl::AppendLabel, t);
    frm_.Pego1->appendPoint(values);
}

void StripChart::Check1_Click() {
    if (frm_.Check1->isChecked()) {
        frm_.Check2[9]->setEnabled(true);
        return;
    }
    frm_.Check2[9]->setEnabled(false);
    if (frm_.Check2[9]->isChecked()) {
        frm_.Check2[9]->setChecked(false);
        // Called directly so that the container hides together with the unchecked box.
        Check2_Click(9);
    }
}

void StripChart::Check2_Click(int index) {
    if (index != 9) return;
    frm_.VirtualForm[0]->setVisible(frm_.Check2[9]->isChecked());
}

void StripChart::CurtButton3_Click() {
    frm_.Timer2->setEnabled(false);
    frm_.Check1->setEnabled(true);
    frm_.Check2[9]->setEnabled(true);
    frm_.en_btn();
}

void StripChart::Slider1_Scroll(int index) {
    using G = platform::GraphControl;
    G& g = *frm_.Pego1;
    if (index == 0) {
        g.set(G::YMaximum, verticalSliderMaximum(frm_.Slider1[0]->value()));
        return;
    }
    g.set(G::PointsInView, horizontalSliderPoints(frm_.Slider1[1]->value()));
    // Changing the view width also jumps to the newest point by setting the first point in view to
    // the current point count.
    g.set(G::FollowNewest, 1);
    g.set(G::FirstPointInView, g.get(G::Points));
}

void StripChart::VirtualForm_Resize() {
    const StripLayout l =
        stripLayout(containerScaleWidth(frm_.VirtualForm[0]), containerScaleHeight(frm_.VirtualForm[0]));
    if (!l.apply) return;
    const QRect graph = frm_.Pego1->geometry();
    frm_.Pego1->setGeometry(graph.x(), graph.y(), std::max(0, int(std::lround(l.graphWidth / 15.0))),
                            std::max(0, int(std::lround(l.graphHeight / 15.0))));
    QSlider* vertical = frm_.Slider1[0];
    vertical->setGeometry(int(std::lround(l.verticalSliderLeft / 15.0)), vertical->y(), vertical->width(),
                          std::max(0, int(std::lround(l.verticalSliderHeight / 15.0))));
    QSlider* horizontal = frm_.Slider1[1];
    horizontal->setGeometry(horizontal->x(), horizontal->y(),
                            std::max(0, int(std::lround(l.horizontalSliderWidth / 15.0))),
                            horizontal->height());
    for (int k = 0; k < 9; ++k) {
        QCheckBox* box = frm_.Check2[k];
        const int top = int(std::lround(l.boxesTop / 15.0));
        box->move(box->x(), top);
        // The boxes sit on the container's bottom edge: they end there, so that their
        // captions are centred in what shows of them and show whole.
        if (const QWidget* inner = box->parentWidget())
            box->resize(box->width(), std::max(0, std::min(box->sizeHint().height(), inner->height() - top)));
    }
}

void StripChart::prnss(bool pss) {
    // Each step is trapped on its own, so one failure does not stop the rest; only a failed switch
    // to sheet 18 ends the copy.
    platform::runSkippingError([&] { frm_.Pego1->copyPicture(800, 400); });
    platform::runSkippingError([&] {
        const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
        const QByteArray svg = mime ? mime->data(QStringLiteral("image/svg+xml")) : QByteArray();
        if (!svg.isEmpty()) held_ = svg; // no picture there: the holder keeps its last one
    });
    platform::Workbook& pb = frm_.book(PrintBook);
    const int remembered = pb.sheet();
    if (!platform::runSkippingError([&] { pb.setSheet(kPrintSheet); })) return;
    platform::runSkippingError([&] {
        // A picture already on the sheet is selected and cleared before the held picture is
        // placed.
        if (const int id = pb.firstPicture()) {
            pb.selectPicture(id);
            pb.clearSelection(1);
        }
    });
    platform::runSkippingError([&] {
        if (!held_.isEmpty()) pb.placeSvgPicture(0, 0, 12, 36, held_);
    });
    if (pss) {
        platform::runSkippingError([&] { pb.setSetting(80, true); });
        platform::runSkippingError([&] { pb.setPrintFooter(QString()); });
        platform::runSkippingError([&] { pb.setPrintHeader(QString()); });
        platform::runSkippingError([&] { pb.setPrintArea(QStringLiteral("$a$1:$l$36")); });
        platform::runSkippingError([&] { pb.printPreview(&frm_); });
    }
    // The print book goes back to the sheet it showed before, whether a preview ran or not.
    platform::runSkippingError([&] { pb.setSheet(remembered); });
}

void prnss(frm_main& frm, bool pss) {
    // Does nothing on a window without a strip chart.
    if (StripChart* chart = StripChart::of(frm)) chart->prnss(pss);
}

} // namespace station
