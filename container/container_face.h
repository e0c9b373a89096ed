#pragma once
// The composed face of a ZPContainer: background, picture, title bar with its
// gradient, caption, control-box icon and caption buttons, and the 3-D border,
// all drawn into one back buffer in pixels. The face also owns the layout
// metrics that window states and mouse handling read.
#include "container/back_buffer.h"
#include "container/container_types.h"

#include <QImage>
#include <QRect>
#include <QString>
#include <functional>
#include <optional>

namespace container {

// What the face needs from the host and the support library.
struct FaceServices {
    // OLE colour (system colours included) to RGB; throws for a bad colour.
    std::function<QRgb(quint32)> translateColor;
    // System border width in pixels.
    std::function<double()> borderMetric;
    // The host's user mode; empty when the ambient cannot be read.
    std::function<std::optional<bool>()> userMode;
    // Draws a 16 x 16 icon at (x, y) on the back buffer.
    std::function<void(BackBuffer&, const QImage&, QRgb back, int x, int y)> drawIcon;
    // Draws a caption within a box with its top-left corner at (x, y).
    std::function<void(BackBuffer&, const QString&, int x, int y, int w, int h, QRgb colour)> drawTextBox;
};

// Layout metrics of the last full redraw (pixels unless said otherwise).
struct FaceMetrics {
    qint32 TitleHeight = 0;
    qint32 BorderUnit = 0;
    qint32 MinWidth = 0;
    qint32 MinHeight = 0;
    qint32 TitleLeft = 0;
    qint32 TitleTop = 0;
    qint32 TitleRight = 0;
    qint32 TitleBottom = 0;
    qint16 CaptionButtonSize = 0;
    // Client area; in the control's units (twips) between redraws.
    float ClientLeft = 0, ClientTop = 0, ClientWidth = 0, ClientHeight = 0;
    CaptionButtonInfo ControlBoxInfo, CloseInfo, MaxInfo, MinInfo;
};

class ContainerFace {
  public:
    explicit ContainerFace(FaceServices services);

    BackBuffer& buffer() { return buffer_; }
    const BackBuffer& buffer() const { return buffer_; }
    FaceMetrics& metrics() { return m_; }
    const FaceMetrics& metrics() const { return m_; }
    FaceServices& services() { return services_; }

    // Steps of the full redraw after the visibility test: clears the buffer,
    // recomputes every metric and composes the face. Failing steps are skipped;
    // only the clearing itself may throw.
    void compose(const ContainerProps& props);
    // Lays the caption buttons out and draws them with the given pressed
    // flags; returns the strip (inclusive pixels, within the buffer) that a copy onto the control
    // takes. Throws on failure, leaving later buttons undrawn.
    QRect drawCaptionButtons(const ContainerProps& props, bool closePressed, bool maxPressed,
                             bool minPressed);

    // The library's own control-box icon, used while Icon is nothing.
    static const QImage& winLogo();

  private:
    void drawTitleBar(const ContainerProps& props);
    void drawButtonFrame(const ContainerProps& props, bool pressed, int l, int t, int r, int b);
    void drawCloseGlyph(QRgb c, bool pressed, int l, int t, int r, int b, int s);
    void drawMaximizeGlyph(QRgb c, bool pressed, int l, int t, int r, int b, int s, int h);
    void drawRestoreGlyph(const ContainerProps& props, QRgb c, bool pressed, int l, int t, int r, int b,
                          int s, int h);
    void drawMinimizeGlyph(QRgb c, bool pressed, int l, int t, int r, int b, int h);
    QRgb rgb(quint32 ole) const { return services_.translateColor(ole); }

    FaceServices services_;
    BackBuffer buffer_;
    FaceMetrics m_;
};

// Twips in one screen pixel, horizontally and vertically.
inline constexpr float kUnitsPerPixel = 15.0f;

} // namespace container
