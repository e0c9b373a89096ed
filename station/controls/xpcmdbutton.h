#pragma once
// xpcmdbutton: a push button painted from a five-cell sprite sheet (normal,
// pressed, disabled, hover, default look). The chosen cell is stretched to the
// button's size in nine pieces, so the rounded border keeps its shape, and the
// caption is centred on top. It follows the mouse by itself and raises Click;
// a 10 ms poll notices when the pointer has left and raises MouseOut. Tab reaches
// it and Space or Enter presses it; its key events are never raised.
#include "platform/controlhost/user_control.h"

#include <QImage>
#include <QTimer>

#include <array>

class QLabel;

namespace station {

class xpcmdbutton : public platform::UserControl {
    Q_OBJECT
  public:
    // Sprite cells.
    enum Cell { Normal = 0, Pressed = 1, Disabled = 2, Hover = 3, DefaultLook = 4 };
    static constexpr int kCellWidth = 18;
    static constexpr int kCellHeight = 21;
    // The caption colour of a disabled button.
    static constexpr QRgb kDisabledCaption = qRgb(161, 161, 146);

    explicit xpcmdbutton(QWidget* parent = nullptr);

    static const platform::PropertyTable& properties();
    const platform::PropertyTable& propertyTable() const override { return properties(); }
    QString className() const override { return QStringLiteral("xpcmdbutton"); }
    void InitProperties() override;

    // The control's own enabled flag (a disabled parent does not change it).
    bool Enabled() const;
    void setEnabled(bool on);
    // 0 normal look, 1 default look; other values keep the last of those looks.
    int State() const { return state_; }
    void setState(int state);
    QString Caption() const;
    void setCaption(const QString& caption);
    QFont Font() const { return font_; }
    void setFont(const QFont& font);

    // The cell shown now and the caption label (for tests and the host's layout).
    int shownCell() const { return shownCell_; }
    const QLabel* label() const { return lbl_; }
    // Whether the pointer poll runs (from a move over the button until it is found outside).
    bool polling() const { return Timer1.isActive(); }
    // What the control's surface holds now (drawn when first asked for after a change).
    const QImage& surface() const;

    // The sprite sheet: 90 x 21 pixels, five cells of 18 x 21.
    static const QImage& spriteSheet();
    // The nine (source, destination) rectangles of one cell on a W x H control.
    static std::array<std::pair<QRect, QRect>, 9> ninePieces(int width, int height);

    QSize sizeHint() const override { return {113, 59}; } // 1695 x 885 twips

  signals:
    void Click();
    void KeyDown(int keyCode, int shift); // never raised
    void KeyPress(int keyAscii);          // never raised
    void KeyUp(int keyCode, int shift);   // never raised
    void MouseOut();
    void MouseDown(int button, int shift, float x, float y); // never raised
    void MouseMove(int button, int shift, float x, float y);
    void MouseUp(int button, int shift, float x, float y); // never raised

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

  private:
    void refreshLook();
    void colourCaption();
    void drawCell(int cell);
    void placeCaption();
    void pollPointer();

    QLabel* lbl_ = nullptr;
    QTimer Timer1;
    QFont font_;
    // The shown cell stretched to the control's size; remade only when it is painted or
    // looked at, so the many changes while a form is built draw nothing.
    mutable QImage surface_;
    mutable bool surfaceStale_ = true;
    int state_ = 0;
    int stateCell_ = Normal;
    int shownCell_ = Normal;
    bool pressedInside_ = false;
    bool keyDown_ = false; // Space or Enter went down while the button had the focus
};

} // namespace station
