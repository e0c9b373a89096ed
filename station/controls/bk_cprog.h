#pragma once
// Dial gauge: a needle (and optionally a filled arc) that turns clockwise from
// OffsetAngle over Span degrees as Value runs from Min to Max.
#include <QColor>
#include <QWidget>

namespace station {

class bkCProg : public QWidget {
    Q_OBJECT
  public:
    explicit bkCProg(QWidget* parent = nullptr);

    // Negative values become 0; Max is stored as given, even below Min.
    long Min() const { return min_; }
    void setMin(long v);
    long Max() const { return max_; }
    void setMax(long v);
    // Clamped to [Min, Max] when set; a later change of Min or Max does not move it.
    long Value() const { return value_; }
    void setValue(long v);

    // Degrees clockwise from 12 o'clock, kept in 0..359.
    long OffsetAngle() const { return offsetAngle_; }
    void setOffsetAngle(long degrees);
    // Kept in 45..360.
    long Span() const { return span_; }
    void setSpan(long degrees);

    // At least one of the two is always on: switching one off switches the other on.
    bool ShowArc() const { return showArc_; }
    void setShowArc(bool on);
    bool ShowNeedle() const { return showNeedle_; }
    void setShowNeedle(bool on);

    QColor NeedleColor() const { return needleColor_; }
    void setNeedleColor(const QColor& c);
    QColor StartColor() const { return startColor_; }
    void setStartColor(const QColor& c);

    // Pixel on the scale at scale angle a (degrees from the scale's start) and radius r.
    QPoint circlePoint(int a, int r) const;
    // The scale angle the needle points at for the current value.
    int valueAngle() const;

    QSize sizeHint() const override { return {94, 90}; }

  signals:
    void valueChanged(long value);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QPoint centre() const;
    int radius() const;

    long min_ = 0;
    long max_ = 100;
    long value_ = 50;
    long offsetAngle_ = 0;
    long span_ = 360;
    bool showArc_ = true;
    bool showNeedle_ = false;
    QColor needleColor_;
    QColor startColor_{192, 0, 0};
};

} // namespace station
