/*
 * Renders the label into an off-screen image at 96 pixels per inch. paint fills the back colour
 * and draws the caption's passes through drawCaption. For an animated face it fills a second image
 * with the current picture, cuts it to an alpha mask of the letters and lays it over the shadow
 * passes. FacePainter keeps that mask and the last stretched picture between calls, and redraws
 * the mask only after markMaskDirty or when the canvas size changes, so any change to what the
 * mask shows needs markMaskDirty first.
 */
#include "anilabel/label_face.h"

#include "platform/runtime/canvas_size.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QTextOption>

#include <algorithm>

namespace anilabel {

namespace {

constexpr int kDotsPerMeter = 3780; // 96 pixels per inch, 15 twips per pixel

QImage newCanvas(QSize size, QImage::Format format) {
    QImage image(platform::canvasSize(size, 1), format);
    image.setDotsPerMeterX(kDotsPerMeter);
    image.setDotsPerMeterY(kDotsPerMeter);
    return image;
}

QColor qtColour(OleColor c, const ColorResolver& toRgb) {
    const OleColor rgb = toRgb(c);
    // OLE keeps red in the low byte, so 0x0000FF becomes QColor(255, 0, 0).
    return QColor(int(rgb & 0xFF), int((rgb >> 8) & 0xFF), int((rgb >> 16) & 0xFF));
}

// Pixels of pure black are left out of the image-filled letters.
void dropBlack(QImage& image) {
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            // Only the colour bytes are compared, and the pixel is cleared to fully transparent
            // whatever its alpha.
            if ((line[x] & 0x00FFFFFF) == 0) line[x] = 0;
        }
    }
}

} // namespace

QSize measureText(const QString& text, const QFont& font) {
    // Created once and shared by every call, so text is measured at the canvas resolution.
    static const QImage device = newCanvas(QSize(1, 1), QImage::Format_ARGB32_Premultiplied);
    const QFontMetricsF fm(font, &device);
    // No widget is larger than 2^24 - 1 pixels, so no caption needs to measure more.
    auto bounded = [](qreal v) { return roundEven(std::min<qreal>(v, (1 << 24) - 1)); };
    return QSize(bounded(fm.horizontalAdvance(text)), bounded(fm.height()));
}

QSize captionSize(const QString& caption, const QFont& font, qint32 textShadow, int depth) {
    QString text = shownText(caption);
    if (font.italic()) text += u' ';
    const int margin = shadowMargin(textShadow, depth);
    // For example, zphEngravedHeavy adds 2 pixels to both width and height.
    return measureText(text, font) + QSize(margin, margin);
}

void FacePainter::drawCaption(QPainter& p, const Face& face, bool withText, bool withHighlight,
                              bool withShadow, const ColorResolver* toRgb) {
    const QString text = shownText(face.caption);
    const QFontMetricsF fm(p.font(), p.device());
    // The text pass comes last, so the text is drawn over its shadows.
    for (const CaptionPass& pass : captionPasses(face.textShadow, face.depth)) {
        const bool on = (pass.kind == CaptionPass::Text && withText) ||
                        (pass.kind == CaptionPass::Highlight && withHighlight) ||
                        (pass.kind == CaptionPass::Shadow && withShadow);
        if (!on) continue;
        // No resolver is passed when drawing the mask, where every pass must stay white.
        if (toRgb) { // otherwise the colour already on the painter
            OleColor c = 0;
            switch (pass.colour) {
            case CaptionPass::TextColour:
                c = face.enabled ? face.foreNow : face.colorDisabled;
                break;
            case CaptionPass::HighlightColour:
                c = face.colorHighlight;
                break;
            case CaptionPass::ShadowColour:
                c = face.colorShadow;
                break;
            case CaptionPass::ShadowNowColour:
                c = face.shadowNow;
                break;
            }
            p.setPen(qtColour(c, *toRgb));
        }
        const QPointF at(pass.offset);
        // An auto-sized caption is drawn as one line with its baseline at the ascent; a turned one
        // is moved to the turnedBox origin before rotating.
        if (face.autoSize) {
            p.save();
            if (face.turned) {
                p.translate(at + QPointF(face.box.originX, face.box.originY));
                p.rotate(-face.angle); // counter-clockwise on screen
                p.drawText(QPointF(0, fm.ascent()), text);
            } else {
                p.drawText(at + QPointF(0, fm.ascent()), text);
            }
            p.restore();
        } else {
            QTextOption option;
            option.setWrapMode(QTextOption::WordWrap);
            // Alignment 1 is right and 2 is centre; any other value is left.
            const Qt::Alignment h = face.alignment == 1   ? Qt::AlignRight
                                    : face.alignment == 2 ? Qt::AlignHCenter
                                                          : Qt::AlignLeft;
            option.setAlignment(h | Qt::AlignTop);
            option.setTextDirection(face.rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
            p.drawText(QRectF(at, QSizeF(face.size)), text, option);
        }
    }
}

QImage FacePainter::paint(const Face& wanted, const ColorResolver& toRgb) {
    Face face = wanted;
    face.size = platform::canvasSize(wanted.size, 1);
    QFont font = face.font;
    // Inverts rather than sets, so an underlined font shows no underline while hovering.
    if (face.underlineNow) font.setUnderline(!font.underline());

    // The letter shapes, drawn again only when they can have changed.
    if (face.transparent || face.animate) {
        // Only transparent or animated faces need the mask. It holds the text pass alone, drawn
        // white, so the Alpha8 image keeps only its coverage.
        if (maskDirty_ || textMask_.size() != face.size) {
            maskDirty_ = false;
            textMask_ = newCanvas(face.size, QImage::Format_Alpha8);
            textMask_.fill(Qt::transparent);
            QPainter p(&textMask_);
            p.setRenderHint(QPainter::TextAntialiasing);
            p.setFont(font);
            p.setPen(Qt::white);
            drawCaption(p, face, true, false, false, nullptr);
        }
    }

    QImage canvas = newCanvas(face.size, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(face.transparent ? QColor(Qt::transparent) : qtColour(face.backNow, toRgb));
    QPainter p(&canvas);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setFont(font);

    if (!face.animate) {
        drawCaption(p, face, true, true, true, &toRgb);
        return canvas;
    }

    // Letters filled with the image: the image over the back colour, cut to the
    // letter shapes, its pure black left out, laid over the shadow passes.
    QImage letters = newCanvas(face.size, QImage::Format_ARGB32_Premultiplied);
    letters.fill(qtColour(face.backNow, toRgb));
    if (!face.image.isNull()) {
        QPainter lp(&letters);
        if (face.stretch) {
            // cacheKey shows whether the same picture is passed again; only a new picture or a new
            // size rescales it.
            if (scaledFrom_.cacheKey() != face.image.cacheKey() || scaledSize_ != letters.size()) {
                scaledFrom_ = face.image;
                scaledSize_ = letters.size();
                scaled_ = face.image.scaled(scaledSize_, Qt::IgnoreAspectRatio, Qt::FastTransformation);
            }
            lp.drawImage(QPoint(0, 0), scaled_);
        } else if (!face.imageSize.isEmpty()) {
            // Drawn from the top left at imageSize; an empty size draws nothing.
            lp.drawImage(QRect(QPoint(0, 0), face.imageSize), face.image);
        }
    }
    // Cleared before masking, so black in the picture, or a black back colour, becomes holes
    // through which the shadow passes show.
    dropBlack(letters);
    {
        QPainter lp(&letters);
        // DestinationIn keeps the letters' pixels only as far as the mask covers them.
        lp.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        lp.drawImage(QPoint(0, 0), textMask_);
    }
    // Shadows and highlight are drawn without the text pass; the image-filled letters take the
    // text's place on top.
    drawCaption(p, face, false, true, true, &toRgb);
    p.drawImage(QPoint(0, 0), letters);
    return canvas;
}

} // namespace anilabel
