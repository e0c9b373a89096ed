#pragma once
// Composes the animated label's face off-screen: the caption in its shadow
// passes, turned or wrapped, with letters filled by the current image, over the
// back colour or, for a transparent label, over nothing.
#include "anilabel/label_effects.h"
#include "anilabel/label_layout.h"

#include <QFont>
#include <QImage>
#include <QSize>

namespace anilabel {

// Everything one drawing reads; the control fills it from its current state.
struct Face {
    QString caption;
    QFont font;
    bool underlineNow = false; // the font's underline inverted while hovering
    bool autoSize = false;     // one line at the top left (turned when `turned`); else wrapped
    bool turned = false;
    float angle = 0;
    TurnedBox box;
    QSize size; // canvas size in pixels

    OleColor foreNow = 0; // the colours shown at the moment
    OleColor backNow = 0;
    bool enabled = true;
    OleColor colorDisabled = 0;
    OleColor colorHighlight = 0;
    OleColor colorShadow = 0;
    OleColor shadowNow = 0;
    qint32 textShadow = zphNoShadow;
    int depth = 1; // resolved offset of the zphShadow pass
    qint32 alignment = 0;
    bool rightToLeft = false;
    bool transparent = false;

    bool animate = false;
    QImage image;    // the current image; null when it cannot be read
    QSize imageSize; // drawn size when not stretched
    bool stretch = true;
};

// Text measurement at the drawing resolution (96 pixels per inch).
QSize measureText(const QString& text, const QFont& font);
// The caption's measured size plus its shadow margin (italic fonts measure one blank more).
QSize captionSize(const QString& caption, const QFont& font, qint32 textShadow, int depth);

class FacePainter {
  public:
    // The letter shapes are drawn again at the next paint.
    void markMaskDirty() { maskDirty_ = true; }
    bool maskDirty() const { return maskDirty_; }

    // The finished picture; transparent pixels are those outside a transparent
    // label's caption and shadows.
    QImage paint(const Face& face, const ColorResolver& toRgb);
    // The text pass alone as coverage (alpha), kept between paints.
    const QImage& textMask() const { return textMask_; }

  private:
    void drawCaption(class QPainter& p, const Face& face, bool withText, bool withHighlight, bool withShadow,
                     const ColorResolver* toRgb);

    QImage textMask_;
    bool maskDirty_ = true;
    // The last stretched image, reused while neither the picture nor the size changes.
    QImage scaledFrom_;
    QSize scaledSize_;
    QImage scaled_;
};

} // namespace anilabel
