#pragma once
// The cyclic static measurement and its real-time strip chart: the tick of
// Timer2, the "cycle" and "curve" boxes, the channel boxes, "Stop", the two zoom
// sliders, the container's layout on Resize, and prnss (the chart's picture on
// print-book sheet 18).
#include <QObject>
#include <QRect>

namespace station {

class frm_main;

// Places of the container's children in its inner twips, for an inner size W x H;
// empty when H is 570 or less (the layout then stays as it is).
struct StripLayout {
    bool apply = false;
    int graphWidth = 0, graphHeight = 0;
    int verticalSliderLeft = 0, verticalSliderHeight = 0;
    int horizontalSliderWidth = 0;
    int boxesTop = 0;
};
StripLayout stripLayout(float scaleWidth, float scaleHeight);

// Graph property 63 for a vertical slider position, 40 for a horizontal one.
int verticalSliderMaximum(int position);
int horizontalSliderPoints(int position);

class StripChart : public QObject {
    Q_OBJECT
  public:
    // Gives the container's children their stored places and settings and binds
    // Timer2 and the sliders. One per main window (its child).
    explicit StripChart(frm_main& frm);
    static StripChart* of(frm_main& frm);

    void Timer2_Timer();
    void Check1_Click();
    void Check2_Click(int index);
    void CurtButton3_Click();
    void Slider1_Scroll(int index);
    void VirtualForm_Resize();
    // The chart's picture onto print-book sheet 18; printed through the preview
    // when pss. A failing step is skipped; when sheet 18 cannot be selected
    // nothing further happens, so no other sheet loses its picture.
    void prnss(bool pss);

    // Readings that succeeded since start-up (never reset).
    int tickCount() const { return tick_count_; }
    // Ticks whose reading was skipped because an exchange still ran.
    int skippedTicks() const { return skipped_; }
    // The picture held by Picture1(4) (SVG).
    QByteArray heldPicture() const { return held_; }

  private:
    frm_main& frm_;
    int tick_count_ = 0;
    int skipped_ = 0;
    QByteArray held_;
};

// Every handler with the window's own error report (message box), never throwing.
void prnss(frm_main& frm, bool pss);

} // namespace station
