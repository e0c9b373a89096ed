#pragma once
// The container's off-screen back buffer: an image in pixels with the drawing
// primitives the face is composed of. A line stops one pixel short of its end
// point; a box and a filled box include both corners; fractional corners are
// taken to the nearest pixel, so consecutive gradient bands share a column and
// the later one paints it. Every primitive keeps to the image: whatever falls
// outside it, however far, is left out.
#include <QFont>
#include <QImage>
#include <QRgb>

namespace container {

class BackBuffer {
  public:
    // Resizing keeps nothing of the old content; the size is taken into the canvas bounds
    // (platform/runtime/canvas_size.h), and either side may be 0.
    void setSize(int width, int height);
    int width() const { return image_.width(); }
    int height() const { return image_.height(); }

    void clear(QRgb colour);
    void line(int x1, int y1, int x2, int y2, QRgb colour);
    // Outline; a pen wider than one pixel is centred on the rectangle's edges.
    void box(int x1, int y1, int x2, int y2, QRgb colour, int pen = 1);
    void filledBox(int x1, int y1, int x2, int y2, QRgb colour);
    void filledBoxF(double x1, double y1, double x2, double y2, QRgb colour);

    const QFont& font() const { return font_; }
    void setFont(const QFont& font) { font_ = font; }
    int textHeight(const QString& text) const;
    int textWidth(const QString& text) const;
    // Text with its top-left corner at (x, y), kept within width x height.
    void drawText(const QString& text, int x, int y, int width, int height, QRgb colour);
    // A picture copied at (x, y), at its own size or stretched to w x h.
    void drawImage(const QImage& picture, int x, int y, int w = -1, int h = -1);

    const QImage& image() const { return image_; }
    QImage& image() { return image_; }

  private:
    // Both keep to the image whatever the coordinates; wide, so that a pen's
    // reach past an edge near the int range cannot overflow.
    void plot(qint64 x, qint64 y, QRgb colour);
    void fill(qint64 x1, qint64 y1, qint64 x2, qint64 y2, QRgb colour);

    QImage image_;
    QFont font_;
};

} // namespace container
