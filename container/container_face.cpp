/*
 * Paints the container's face into its back buffer and records the metrics that the drawing used.
 * compose clears the buffer, fills the background, measures the title height, border unit, minimum
 * size, title rectangle and client area, then draws the picture, the title bar, the border bevel,
 * and finally converts the client area into control units. drawTitleBar draws the gradient, the
 * caption, the control box icon and the caption buttons. It reads the title metrics that compose
 * has stored in m_, and it sets CaptionButtonSize, which drawCaptionButtons lays its buttons out
 * with. drawCaptionButtons can be called again on its own to paint buttons pressed. It stores each
 * button's hit rectangle in m_ and returns the pixel span the buttons cover. Each step is passed
 * separately to platform::runSkippingError.
 */
#include "container/container_face.h"

#include "platform/runtime/conversions.h"
#include "platform/runtime/error_trap.h"

#include <QPainter>
#include <cmath>
#include <exception>
#include <utility>

namespace container {

namespace {

// Mixes two colours channel by channel in 64ths, weighting c2 by i and c1 by 64 - i, and rounds
// with clng. With i = 16, a red of 0 and a red of 128 give (48 * 0 + 16 * 128) / 64 = 32. Since i
// only runs from 0 to 63, band 0 is exactly c1 and no band reaches c2.
QRgb blend(QRgb c1, QRgb c2, int i) {
    auto channel = [i](int a, int b) { return int(platform::clng(double((64 - i) * a + i * b) / 64.0)); };
    return qRgb(channel(qRed(c1), qRed(c2)), channel(qGreen(c1), qGreen(c2)), channel(qBlue(c1), qBlue(c2)));
}

} // namespace

ContainerFace::ContainerFace(FaceServices services) : services_(std::move(services)) {}

// Built once on first use and then shared; every later call returns the same image.
const QImage& ContainerFace::winLogo() {
    // A small window: frame, blue title bar, white client, on a clear ground.
    static const QImage logo = [] {
        static const char* rows[16] = {
            "................", "................", ".kkkkkkkkkkkkkk.", ".kbbbbbbbbbbwrk.",
            ".kbbbbbbbbbbbbk.", ".kwwwwwwwwwwwwk.", ".kwggggggggggwk.", ".kwwwwwwwwwwwwk.",
            ".kwgggggggwwwwk.", ".kwwwwwwwwwwwwk.", ".kwggggggggggwk.", ".kwwwwwwwwwwwwk.",
            ".kkkkkkkkkkkkkk.", "..ssssssssssssss", "................", "................"};
        QImage img(16, 16, QImage::Format_ARGB32);
        img.fill(Qt::transparent);
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 16; ++x) {
                QRgb c = 0;
                switch (rows[y][x]) {
                case 'k':
                    c = qRgb(0, 0, 0);
                    break;
                case 'b':
                    c = qRgb(0, 0, 128);
                    break;
                case 'w':
                    c = qRgb(255, 255, 255);
                    break;
                case 'g':
                    c = qRgb(128, 128, 128);
                    break;
                case 'r':
                    c = qRgb(192, 192, 192);
                    break;
                case 's':
                    c = qRgb(128, 128, 128);
                    break;
                // Any other character, such as '.', leaves the pixel transparent from the fill.
                default:
                    continue;
                }
                img.setPixel(x, y, c);
            }
        }
        return img;
    }();
    return logo;
}

void ContainerFace::compose(const ContainerProps& p) {
    // The white clear is painted over at once by the background; the background box runs to W and
    // H, one past the last pixel, and is clamped to the buffer.
    buffer_.clear(qRgb(255, 255, 255));
    const int W = buffer_.width(), H = buffer_.height();
    const bool hasTitle = p.TitleBar != zphNoTitleBar;
    const bool border = p.BorderStyle == zphBorderInset || p.BorderStyle == zphBorderForm;

    platform::runSkippingError([&] { buffer_.filledBox(0, 0, W, H, rgb(p.BackColor)); });
    platform::runSkippingError([&] {
        if (!hasTitle) {
            m_.TitleHeight = 0;
            return;
        }
        // The title is one pixel taller than the sample text and never shorter than 10 pixels: a
        // text height of 13 gives 14, while 8 gives 9, which is raised to 10.
        const qint32 th = platform::clng(double(buffer_.textHeight(QStringLiteral("ABCjiq!|&_~'`"))) + 1.0);
        m_.TitleHeight = th < 10 ? 10 : th;
    });
    platform::runSkippingError([&] { m_.BorderUnit = platform::clng(services_.borderMetric() + 1.0); });
    platform::runSkippingError([&] {
        const double bu = m_.BorderUnit;
        const double sample = buffer_.textWidth(QStringLiteral("< SAMPLE TEXT 1 2 3 >"));
        // With a border, a sample width of 150 and a border unit of 2 give a MinWidth of 154 and,
        // for a 14-pixel title, a MinHeight of 14 + 4 * 2 = 22. The title then runs from x = 4 to
        // x = W - 5 (195 for W = 200), and from y = 4 down to 18.
        m_.MinWidth = platform::clng(border ? sample + 2 * bu : sample);
        m_.MinHeight = platform::clng(m_.TitleHeight + (border ? 4 : 2) * bu);
        m_.TitleLeft = m_.TitleTop = platform::clng(border ? 2 * bu : bu);
        m_.TitleRight = platform::clng(border ? W - 2 * bu - 1 : W - bu - 2);
        m_.TitleBottom = platform::clng(double(m_.TitleTop) + m_.TitleHeight);
    });
    platform::runSkippingError([&] {
        if (hasTitle) {
            m_.ClientLeft = float(m_.TitleLeft);
            // The client area starts one border unit below the title and is as wide as the title's
            // left inset allows on both sides. Continuing the example with H = 150, it gets a top
            // of 20, a width of 192 and a height of 150 - (18 + 3 * 2) = 126.
            m_.ClientTop = float(m_.TitleBottom + m_.BorderUnit);
            m_.ClientWidth = float(W - 2 * m_.TitleLeft);
            m_.ClientHeight = float(H - (m_.TitleBottom + (border ? 3 : 2) * m_.BorderUnit));
        } else if (border) {
            m_.ClientLeft = m_.ClientTop = 2;
            m_.ClientWidth = float(W - 4);
            m_.ClientHeight = float(H - 4);
        } else {
            m_.ClientLeft = m_.ClientTop = 0;
            m_.ClientWidth = float(W);
            m_.ClientHeight = float(H);
        }
    });
    platform::runSkippingError([&] {
        // Drawn while the client fields are still in pixels, before the conversion at the end of
        // compose.
        if (p.Picture.isNull()) return;
        if (p.StretchPicture)
            buffer_.drawImage(p.Picture, int(m_.ClientLeft), int(m_.ClientTop), int(m_.ClientWidth),
                              int(m_.ClientHeight));
        else
            buffer_.drawImage(p.Picture, int(m_.ClientLeft), int(m_.ClientTop));
    });
    if (hasTitle) {
        platform::runSkippingError([&] { drawTitleBar(p); });
        // Repaints the strip right of the client area and the strip below it in the background
        // colour. This covers any part of an unstretched picture that reaches past the client
        // area.
        platform::runSkippingError([&] {
            const QRgb back = rgb(p.BackColor);
            const int right = int(m_.ClientLeft + m_.ClientWidth),
                      bottom = int(m_.ClientTop + m_.ClientHeight);
            buffer_.filledBox(right, int(m_.ClientTop), W, H, back);
            buffer_.filledBox(0, bottom, W, H, back);
        });
    } else {
        // Without a title, every caption button and the control box are marked as not shown.
        m_.ControlBoxInfo.Shown = m_.CloseInfo.Shown = m_.MaxInfo.Shown = m_.MinInfo.Shown = false;
    }
    platform::runSkippingError([&] {
        // The outer box runs to W and H, so its right and bottom sides fall outside the buffer and
        // only its top and left sides appear. The lines at W - 1 and H - 1 give the bottom and
        // right edges their other colour. The inner ring at 1 and W - 2 then does the same one
        // pixel in. Inset uses shadow on the top and left and highlight on the bottom and right;
        // the form style uses the reverse colours.
        if (p.BorderStyle == zphBorderInset) {
            buffer_.box(0, 0, W, H, rgb(p.ColorShadow));
            buffer_.line(0, H - 1, W, H - 1, rgb(p.ColorHighlight));
            buffer_.line(W - 1, 0, W - 1, H, rgb(p.ColorHighlight));
            buffer_.box(1, 1, W - 2, H - 2, rgb(p.BackColor));
            buffer_.line(1, 1, W - 2, 1, rgb(p.ColorOutline));
            buffer_.line(1, 1, 1, H - 2, rgb(p.ColorOutline));
        } else if (p.BorderStyle == zphBorderForm) {
            buffer_.box(0, 0, W, H, rgb(p.BackColor));
            buffer_.line(0, H - 1, W, H - 1, rgb(p.ColorOutline));
            buffer_.line(W - 1, 0, W - 1, H, rgb(p.ColorOutline));
            buffer_.box(1, 1, W - 2, H - 2, rgb(p.ColorShadow));
            buffer_.line(1, 1, W - 2, 1, rgb(p.ColorHighlight));
            buffer_.line(1, 1, 1, H - 2, rgb(p.ColorHighlight));
        }
    });
    // Between redraws the client area is held in the control's own units.
    m_.ClientLeft *= kUnitsPerPixel;
    // Only the client fields are scaled; the title, border and minimum-size metrics in m_ stay in
    // pixels.
    m_.ClientWidth *= kUnitsPerPixel;
    m_.ClientTop *= kUnitsPerPixel;
    m_.ClientHeight *= kUnitsPerPixel;
}

void ContainerFace::drawTitleBar(const ContainerProps& p) {
    const std::optional<bool> userMode = services_.userMode();
    // Without a user-mode value, nothing of the title bar is drawn and CaptionButtonSize keeps its
    // previous value.
    if (!userMode) return;
    const bool virtualForm = p.TitleBar == zphTitleBarVirtualForm;
    // A caption-style title always uses the inactive colours. A virtual form uses them only in
    // user mode while it lacks virtual focus.
    const bool inactive = p.TitleBar == zphTitleBarCaption || (*userMode && !p.HasVirtualFocus);
    QRgb c1 = 0, c2 = 0;
    platform::runSkippingError([&] {
        c1 = rgb(inactive ? p.ColorInactiveTitleBar1 : p.ColorActiveTitleBar1);
        c2 = rgb(inactive ? p.ColorInactiveTitleBar2 : p.ColorActiveTitleBar2);
    });
    platform::runSkippingError([&] { m_.CaptionButtonSize = platform::cint(double(m_.TitleHeight) - 4); });
    const int b = m_.CaptionButtonSize;
    const bool anyButton = p.CloseButton || p.MaxButton || p.MinButton;
    double S = 0, E = 0;
    // S and E bound the gradient: left of S is solid c1 and right of E is solid c2. For a virtual
    // form, S clears the control box icon, and E gives up 9 pixels if any button is shown, plus b
    // - 2 for close and b + 3 each for maximize and minimize. With TitleLeft 4, TitleRight 195, b
    // = 10 and everything shown, S = 23 and E = 195 - 9 - 8 - 13 - 13 = 152.
    if (virtualForm) {
        S = p.ControlBox ? m_.TitleLeft + b + 9 : m_.TitleLeft;
        E = anyButton ? m_.TitleRight - 9 : m_.TitleRight;
        if (p.CloseButton) E -= b - 2;
        if (p.MaxButton) E -= b + 3;
        if (p.MinButton) E -= b + 3;
    } else if (p.TitleBar == zphTitleBarCaption) {
        S = m_.TitleLeft;
        E = m_.TitleRight;
    }
    platform::runSkippingError([&] {
        const int top = m_.TitleTop, bottom = m_.TitleBottom;
        // With equal colours there are no bands; one solid fill covers the whole title.
        if (c1 == c2) {
            buffer_.filledBox(m_.TitleLeft, top, m_.TitleRight, bottom, c1);
            return;
        }
        buffer_.filledBoxF(m_.TitleLeft, top, S, bottom, c1);
        buffer_.filledBoxF(E, top, m_.TitleRight, bottom, c2);
        // The 64 bands step from S by |E - S| / 64; for 23 to 152 each band is about 2.02 pixels
        // wide. Because the band corners are rounded, neighbouring bands share their edge column.
        const double stepWidth = std::abs(E - S) / 64.0;
        for (int i = 0; i < 64; ++i) {
            const double x = S + i * stepWidth;
            buffer_.filledBoxF(x, top, x + stepWidth, bottom, blend(c1, c2, i));
        }
    });
    platform::runSkippingError([&] {
        const QRgb text = rgb(inactive ? p.ColorInactiveTitleBarText : p.ColorActiveTitleBarText);
        if (virtualForm) {
            if (!p.ControlBox) S += 4;
            if (!anyButton) E -= 4;
        } else if (p.TitleBar == zphTitleBarCaption) {
            S += 4;
            E -= 4;
        }
        // The caption area shrinks by 4 pixels on each side that has no icon or buttons. Centred
        // or right alignment applies only when the text is narrower than the area; wider text
        // starts at S. A 60-pixel caption in a 100-pixel area, centred, starts at S + 20.
        const double A = E - S;
        const double T = buffer_.textWidth(p.Caption);
        double x = S;
        if (T < A) {
            if (p.Alignment == AlignCenter)
                x = S + (A - T) / 2;
            else if (p.Alignment == AlignRight)
                x = S + A - T;
        }
        // The text box is MinHeight tall, starting one pixel above the border unit below the title
        // top.
        const int y = m_.TitleTop + m_.BorderUnit - 1;
        services_.drawTextBox(buffer_, p.Caption, platform::clng(x), y, platform::clng(A), m_.MinHeight,
                              text);
    });
    if (virtualForm && p.ControlBox) {
        const int left = m_.TitleLeft + 3, top = m_.TitleTop + m_.BorderUnit - 1;
        platform::runSkippingError([&] {
            // A missing icon is replaced by the built-in window logo.
            const QImage& icon = p.Icon.isNull() ? winLogo() : p.Icon;
            services_.drawIcon(buffer_, icon, rgb(ole::ButtonFace), left, top);
        });
        platform::runSkippingError([&] {
            CaptionButtonInfo& cb = m_.ControlBoxInfo;
            cb.Left = left * kUnitsPerPixel;
            cb.Top = top * kUnitsPerPixel;
            // The control box hit area is a square of TitleHeight - 2 pixels from the icon's
            // corner, stored in control units.
            cb.Right = (left + m_.TitleHeight - 2) * kUnitsPerPixel;
            cb.Bottom = (top + m_.TitleHeight - 2) * kUnitsPerPixel;
            cb.Shown = true;
        });
    } else if (virtualForm) {
        m_.ControlBoxInfo.Shown = false;
    }
    if (virtualForm) {
        // At compose time every caption button is painted raised.
        platform::runSkippingError([&] { drawCaptionButtons(p, false, false, false); });
    } else if (p.TitleBar == zphTitleBarCaption) {
        m_.ControlBoxInfo.Shown = m_.CloseInfo.Shown = m_.MaxInfo.Shown = m_.MinInfo.Shown = false;
    }
}

QRect ContainerFace::drawCaptionButtons(const ContainerProps& p, bool closePressed, bool maxPressed,
                                        bool minPressed) {
    // The glyph stroke is (b + 2) / 6 pixels and its half at least 1: for b = 10, s = 2 and h = 1.
    const int b = m_.CaptionButtonSize;
    const int s = std::max((b + 2) / 6, 1);
    const int h = std::max(s / 2, 1);
    int R = m_.TitleRight - 2;
    // Each button spans b + 2 pixels from L to R inclusive and b + 1 rows from T to B. Buttons are
    // placed right to left starting two pixels inside the title's right edge.
    int L = R - b - 1;
    const int T = m_.TitleTop + 2;
    const int B = T + b;
    // Hit rectangles are stored in control units, while drawing uses the pixel values.
    auto place = [&](CaptionButtonInfo& info) {
        info.Shown = true;
        info.Left = L * kUnitsPerPixel;
        info.Top = T * kUnitsPerPixel;
        info.Right = R * kUnitsPerPixel;
        info.Bottom = B * kUnitsPerPixel;
    };
    // A disabled button's glyph is drawn in the shadow colour.
    auto glyphColour = [&](const CaptionButtonInfo& info) {
        return rgb(info.Enabled ? p.ColorCaptionButton : p.ColorShadow);
    };
    if (p.CloseButton) {
        place(m_.CloseInfo);
        drawButtonFrame(p, closePressed, L, T, R, B);
        drawCloseGlyph(glyphColour(m_.CloseInfo), closePressed, L, T, R, B, s);
        // Moving by b + 4 leaves a two-pixel gap between the close button and the next one. A
        // hidden close button leaves its slot to the maximize button.
        L -= b + 4;
        R -= b + 4;
    } else {
        m_.CloseInfo.Shown = false;
    }
    if (p.MaxButton) {
        place(m_.MaxInfo);
        drawButtonFrame(p, maxPressed, L, T, R, B);
        if (p.WindowState == zphMaximized)
            drawRestoreGlyph(p, glyphColour(m_.MaxInfo), maxPressed, L, T, R, B, s, h);
        else
            drawMaximizeGlyph(glyphColour(m_.MaxInfo), maxPressed, L, T, R, B, s, h);
        // Moving by b + 2 puts the minimize button directly against the maximize button, with no
        // gap.
        L -= b + 2;
        R -= b + 2;
    } else {
        m_.MaxInfo.Shown = false;
    }
    if (p.MinButton) {
        place(m_.MinInfo);
        drawButtonFrame(p, minPressed, L, T, R, B);
        if (p.WindowState == zphMinimized)
            drawRestoreGlyph(p, glyphColour(m_.MinInfo), minPressed, L, T, R, B, s, h);
        else
            drawMinimizeGlyph(glyphColour(m_.MinInfo), minPressed, L, T, R, B, h);
    } else {
        m_.MinInfo.Shown = false;
    }
    // The span's left edge is L as it stands after the last shift. When the minimize button is
    // drawn, that is the minimize button's left edge.
    return QRect(QPoint(L, T), QPoint(m_.TitleRight - 2, B));
}

// Both states start from a highlight outline. A pressed button then gets outline and shadow on its
// top and left, and a raised one on its bottom and right.
void ContainerFace::drawButtonFrame(const ContainerProps& p, bool pressed, int L, int T, int R, int B) {
    buffer_.filledBox(L, T, R, B, rgb(p.BackColor));
    buffer_.box(L, T, R, B, rgb(p.ColorHighlight));
    const QRgb outline = rgb(p.ColorOutline), shadow = rgb(p.ColorShadow);
    if (pressed) {
        // A line stops one pixel short of its end point, so ending at R + 1 or B + 1 paints
        // through R or B.
        buffer_.line(L, T, R + 1, T, outline);
        buffer_.line(L, T, L, B + 1, outline);
        buffer_.line(L + 1, T + 1, R, T + 1, shadow);
        buffer_.line(L + 1, T + 1, L + 1, B, shadow);
    } else {
        buffer_.line(L, B, R + 1, B, outline);
        buffer_.line(R, T, R, B + 1, outline);
        buffer_.line(L + 1, B - 1, R, B - 1, shadow);
        buffer_.line(R - 1, T + 1, R - 1, B, shadow);
    }
}

void ContainerFace::drawCloseGlyph(QRgb c, bool pressed, int L, int T, int R, int B, int s) {
    // A pressed glyph is drawn one pixel right and down of its raised position.
    const int d = pressed ? 1 : 0;
    const int q = (R - L) / 4, p = (B - T) / 4;
    const int x1 = L + q - q / 4 + d, x2 = R - q - q / 4 - 1 + d;
    const int y1 = T + p + d, y2 = B - p + d;
    // The two diagonals are repeated s times, each copy one pixel further right, to thicken the
    // cross. For L = 100, R = 111, T = 20, B = 30, the first diagonal runs from (102, 22) towards
    // (108, 28).
    for (int k = 0; k < s; ++k) {
        buffer_.line(x1 + k, y1, x2 + k, y2, c);
        buffer_.line(x1 + k, y2 - 1, x2 + k, y1 - 1, c);
    }
}

void ContainerFace::drawMaximizeGlyph(QRgb c, bool pressed, int L, int T, int R, int B, int s, int h) {
    const int d = pressed ? 1 : 0;
    const int f = (R - L) / 5;
    const int x1 = L + f + d, x2 = R - f - 2 + d, y1 = T + f + d, y2 = B - f - 1 + d;
    buffer_.box(x1, y1, x2, y2, c, h);
    // The top band is filled down to y1 + s - h, so with s = 2 and h = 1 the top two rows are
    // solid, like a title bar.
    buffer_.filledBox(x1, y1, x2, y1 + s - h, c);
}

void ContainerFace::drawRestoreGlyph(const ContainerProps& p, QRgb c, bool pressed, int L, int T, int R,
                                     int B, int s, int h) {
    const int d = pressed ? 1 : 0;
    const int f = (R - L) / 5;
    const QRect back(QPoint(L + 2 * f + d, T + f + d), QPoint(R - f - 2 + d, B - 2 * f - 2 + d));
    const QRect front(QPoint(L + f + d, T + 2 * f + 1 + d), QPoint(R - 2 * f - 2 + d, B - f - 1 + d));
    buffer_.box(back.left(), back.top(), back.right(), back.bottom(), c, h);
    buffer_.filledBox(back.left(), back.top(), back.right(), back.top() + s - h, c);
    // The front window is filled with the background colour before it is outlined, hiding the part
    // of the back window it overlaps.
    buffer_.filledBox(front.left(), front.top(), front.right(), front.bottom(), rgb(p.BackColor));
    buffer_.box(front.left(), front.top(), front.right(), front.bottom(), c, h);
    buffer_.filledBox(front.left(), front.top(), front.right(), front.top() + s - h, c);
}

void ContainerFace::drawMinimizeGlyph(QRgb c, bool pressed, int L, int T, int R, int B, int h) {
    const int d = pressed ? 1 : 0;
    const int t = (R - L) / 3, u = (B - T) / 4;
    // The bar is h + 1 rows high, one quarter of the height above B, and inset by a third of the
    // width: for L = 100, R = 111, B = 30 and h = 1, it fills columns 103 to 107 and rows 27 to
    // 28.
    buffer_.filledBox(L + t + d, B - u - h + d, R - t - 1 + d, B - u + d, c);
}

} // namespace container
