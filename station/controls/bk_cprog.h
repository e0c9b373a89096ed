#pragma once
// bkCProg: a round dial gauge. It shows Value between Min and Max as a filled arc
// (sector) from the start of the scale, a needle, ticks, a border, a background
// circle and the value as text, on a surface that keeps its drawing; optionally
// over a background picture and shaped by a mask. It raises no events.
//
// Setters check and clamp as noted; loading a stored form stores the values
// without those checks, and the drawing guards itself against any stored value
// (Max equal to Min, a tick frequency of 0, huge angles or values).
#include "platform/controlhost/handle_table.h"
#include "platform/controlhost/ole_colour.h"
#include "platform/controlhost/user_control.h"

#include <QImage>

namespace station {

using platform::OleColour;

class bkCProg : public platform::UserControl {
    Q_OBJECT
  public:
    explicit bkCProg(QWidget* parent = nullptr);

    static const platform::PropertyTable& properties();
    const platform::PropertyTable& propertyTable() const override { return properties(); }
    QString className() const override { return QStringLiteral("bkCProg"); }
    void InitProperties() override;
    void ReadProperties(const platform::PropertyBag& bag) override;

    // Redraws the whole gauge onto its surface. Raises error 6 when a coordinate
    // overflows a Long.
    void Repaint();
    // Sizes the control to the background picture (plus the inset border).
    void AutoSizeToPicture();
    // Translates the three fade colours again (after a system colour change).
    void RecheckColors();

    bool AutoMask() const { return autoMask_; }
    void setAutoMask(bool on);
    bool AutoSize() const { return autoSize_; }
    void setAutoSize(bool on);
    OleColour BackColor() const { return backColor_; }
    void setBackColor(OleColour c);
    OleColour BorderColor() const { return borderColor_; }
    void setBorderColor(OleColour c);
    // Below 1 becomes 1; Radius or more becomes Radius - 1.
    int BorderWidth() const { return borderWidth_; }
    void setBorderWidth(int w);
    OleColour CircleColor() const { return circleColor_; }
    void setCircleColor(OleColour c);
    bool Clockwise() const { return clockwise_; }
    void setClockwise(bool on);
    OleColour EndColor() const { return endColor_; }
    void setEndColor(OleColour c);
    bool Fade() const { return fade_; }
    void setFade(bool on);
    QFont Font() const { return font_; }
    void setFont(const QFont& f);
    bool Gradient() const { return gradient_; }
    void setGradient(bool on);
    bool Inset() const { return inset_; }
    void setInset(bool on);
    platform::WindowHandle hWnd();
    // The background picture at its own size (not the drawn gauge).
    QImage Image() const { return picBack_; }
    OleColour MaskColor() const { return maskColor_; }
    void setMaskColor(OleColour c);
    QImage MaskPicture() const { return picMask_; }
    void setMaskPicture(const QImage& picture);
    // Stored as given, even below Min.
    long Max() const { return max_; }
    void setMax(long v);
    OleColour MidColor() const { return midColor_; }
    void setMidColor(OleColour c);
    // Negative values become 0.
    long Min() const { return min_; }
    void setMin(long v);
    OleColour NeedleColor() const { return needleColor_; }
    void setNeedleColor(OleColour c);
    // Degrees clockwise from 12 o'clock, kept in 0..359.
    long OffsetAngle() const { return offsetAngle_; }
    void setOffsetAngle(long degrees);
    QImage Picture() const { return picBack_; }
    void setPicture(const QImage& picture);
    long Radius() const { return radius_; }
    void setRadius(long px);
    // Never both off through the setters: switching one off switches the other on.
    bool ShowArc() const { return showArc_; }
    void setShowArc(bool on);
    bool ShowBorder() const { return showBorder_; }
    void setShowBorder(bool on);
    bool ShowCircle() const { return showCircle_; }
    void setShowCircle(bool on);
    bool ShowNeedle() const { return showNeedle_; }
    void setShowNeedle(bool on);
    bool ShowValue() const { return showValue_; }
    void setShowValue(bool on);
    // True also turns ShowValue on.
    bool ShowValueAsPercent() const { return showValueAsPercent_; }
    void setShowValueAsPercent(bool on);
    bool ShowZeroLine() const { return showZeroLine_; }
    void setShowZeroLine(bool on);
    // Degrees, kept in 45..360.
    long Span() const { return span_; }
    void setSpan(long degrees);
    OleColour StartColor() const { return startColor_; }
    void setStartColor(OleColour c);
    OleColour TextColor() const { return textColor_; }
    void setTextColor(OleColour c);
    long TextOffsetX() const { return textOffsetX_; }
    void setTextOffsetX(long px);
    long TextOffsetY() const { return textOffsetY_; }
    void setTextOffsetY(long px);
    bool TextShadow() const { return textShadow_; }
    void setTextShadow(bool on);
    OleColour TextShadowColor() const { return textShadowColor_; }
    void setTextShadowColor(OleColour c);
    int TextShadowXOffset() const { return textShadowXOffset_; }
    void setTextShadowXOffset(int px);
    int TextShadowYOffset() const { return textShadowYOffset_; }
    void setTextShadowYOffset(int px);
    OleColour TickColor() const { return tickColor_; }
    void setTickColor(OleColour c);
    float TickFrequency() const { return tickFrequency_; }
    void setTickFrequency(float units);
    // 0 inside, 1 outside, 2 across the rim.
    long TickPosition() const { return tickPosition_; }
    void setTickPosition(long p);
    int TickSize() const { return tickSize_; }
    void setTickSize(int px);
    // 0 none, 1 line, 2 filled circle, 3 hollow circle, 4 filled square, 5 hollow square.
    long TickStyle() const { return tickStyle_; }
    void setTickStyle(long s);
    // Below 1 becomes 1.
    int TickWidth() const { return tickWidth_; }
    void setTickWidth(int px);
    bool Tricolor() const { return tricolor_; }
    void setTricolor(bool on);
    bool UseMask() const { return useMask_; }
    void setUseMask(bool on);
    // Kept in Min..Max when set; a later change of Min or Max does not move it.
    long Value() const { return value_; }
    void setValue(long v);
    long XCenter() const { return xCenter_; }
    void setXCenter(long px);
    long YCenter() const { return yCenter_; }
    void setYCenter(long px);

    // The pixel at scale angle a (degrees from the scale's start) and radius r.
    QPoint circlePoint(long a, long r) const;
    // The scale angle the needle points at: the value's share of the full circle, in degrees.
    int valueAngle() const;
    // Scale angles of the ticks (TickFrequency scale units apart, up to Span or
    // 359); none on an empty scale or with a frequency of 0 or less.
    QList<long> tickAngles() const;
    // The box of a shaped tick of the given size centred at p, as left, top, right
    // and bottom coordinates (right and bottom exclusive).
    static QRect tickBox(QPoint p, int size);
    // The pen width of radial lines for a radius.
    static long strokeWidth(long radius) { return radius <= 16 ? 1 : radius / 48 + 2; }
    // The value text as drawn; empty where a percentage would divide by zero.
    QString valueText() const;
    // What the surface holds now.
    const QImage& surface() const { return surface_; }

    QSize sizeHint() const override { return {94, 90}; }

  signals:
    void valueChanged(long value);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    bool settle();
    void autoGeometry();
    void stretchPictures();
    void repaintQuietly(); // Repaint for event handlers: a failure is skipped
    void applyShape();
    QColor fadeColor(double t) const;
    QSize innerSize() const;

    long min_ = 0, max_ = 100, value_ = 50;
    long offsetAngle_ = 0, span_ = 360;
    long xCenter_ = 0, yCenter_ = 0, radius_ = 0;
    long textOffsetX_ = 0, textOffsetY_ = 0;
    long tickStyle_ = 0, tickPosition_ = 0;
    float tickFrequency_ = 10;
    int borderWidth_ = 1, tickSize_ = 4, tickWidth_ = 1;
    int textShadowXOffset_ = 1, textShadowYOffset_ = 1;
    OleColour backColor_ = platform::systemColour(platform::SystemColour::ButtonFace);
    OleColour maskColor_ = platform::systemColour(platform::SystemColour::ButtonFace);
    OleColour startColor_ = 0xC0, midColor_ = 0xFFFF, endColor_ = 0xC000;
    OleColour circleColor_ = platform::systemColour(platform::SystemColour::ButtonFace);
    OleColour borderColor_ = 0;
    OleColour needleColor_ = platform::systemColour(platform::SystemColour::ButtonText);
    OleColour tickColor_ = 0, textColor_ = 0xFFFFFF, textShadowColor_ = 0x808080;
    OleColour startRgb_ = 0xC0, midRgb_ = 0xFFFF, endRgb_ = 0xC000;
    bool showBorder_ = true, showValue_ = false, gradient_ = true, showZeroLine_ = false;
    bool clockwise_ = true, fade_ = false, tricolor_ = true, showNeedle_ = false;
    bool textShadow_ = false, autoSize_ = true, showArc_ = true, showCircle_ = true;
    bool showValueAsPercent_ = false, autoMask_ = false;
    bool inset_ = false, useMask_ = false;
    QFont font_;
    QImage picBack_, picMask_;
    QImage surfacePicture_, surfaceMask_; // the surface's picture and mask picture
    QImage surface_;
};

} // namespace station
