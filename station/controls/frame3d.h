#pragma once
// Bevel lines round a control, drawn on the control's form: two rectangular rings
// of grey lines, light on the top and left and dark on the bottom and right (or
// the reverse), the outer ring at a chosen distance.
#include <QColor>
#include <QImage>
#include <QObject>
#include <QPointF>
#include <QRectF>

class QWidget;

namespace station {

// A form's own drawing surface: lines in the form's scale units go onto a picture
// that is painted under the form's controls and kept, as on a form that keeps
// its drawing.
class FormCanvas : public QObject {
    Q_OBJECT
  public:
    enum class Scale { Twips, Pixels };

    FormCanvas(QWidget& form, Scale scale);

    QWidget& form() const { return form_; }
    Scale scale() const { return scale_; }
    void setScale(Scale scale) { scale_ = scale; }
    double toUnits(int pixels) const;
    int toPixels(double units) const;

    // A plain line in scale units, as the system draws it: the end point is not drawn.
    void line(QPointF from, QPointF to, QColor colour);
    // Stretches the source pixels of picture over target (in scale units).
    void paintPicture(const QImage& picture, QRectF target, QRect source);
    // Clears the kept drawing.
    void cls();
    const QImage& image() const { return image_; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void fitImage();

    QWidget& form_;
    Scale scale_;
    QImage image_;
};

// Colour schemes of draw_frame3d; a style above 4 draws as Sunken, one below 0 in black.
enum class Frame3dStyle : long { Raised = 0, RaisedSunken = 1, SunkenRaised = 2, Sunken = 3, Flat = 4 };

// Draws the bevel round control on form, where the control shows on it (also
// inside a panel). width + 1 is the outer ring's distance and
// is written back to the caller's variable; solid non-zero fills the space down to
// the control with rings, counting the variable down to 0. Also takes the
// control's border off where it has a "Borderstyle" property. Never throws: a
// failing step is skipped.
void draw_frame3d(FormCanvas& form, QWidget* control, short& width, long style = 0, long solid = 0);

} // namespace station
