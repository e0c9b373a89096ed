#pragma once
// The skinned window frame: a 29-pixel title strip with an icon and a caption,
// 5-pixel side and bottom strips painted from skin pictures, and grips at the
// corners and along the top. It acts on the form that hosts it: dragging the
// title strip moves the form, a double click maximises or restores it, dragging
// an edge or grip resizes it, and the form's caption follows the frame's.
// Other controls of the host may sit inside it.
#include "platform/controlhost/user_control.h"

#include <QImage>
#include <QPoint>

#include <array>

class QLabel;
class QTimer;

namespace station {

class FormCanvas;

class xp_canvas : public platform::UserControl {
    Q_OBJECT
  public:
    // Edges and grips by the index resize_parent takes.
    enum Edge {
        LeftEdge = 0,
        RightEdge = 1,
        TopGrip = 2,
        BottomEdge = 3,
        BottomRightGrip = 4,
        BottomLeftGrip = 5,
        TopRightGrip = 6,
        TopLeftGrip = 7
    };

    explicit xp_canvas(QWidget* parent = nullptr);
    ~xp_canvas() override;

    const platform::PropertyTable& propertyTable() const override;
    QString className() const override { return QStringLiteral("xp_canvas"); }

    // Paints the left and right 5 columns of the title skin at the top corners of Frm.
    void make_trans(FormCanvas& Frm);
    QString Caption() const;
    // Also the parent form's caption; raises Resize through the re-layout.
    void setCaption(const QString& vNewCaption);
    QImage icon() const { return icon_; }
    void setIcon(const QImage& New_Icon);
    // Stops the look timers, shows the active look and lays out again.
    void SetFocus();
    bool Fixed_Single() const { return Fixed_Single_; }
    void setFixed_Single(bool vNewValue);
    // Puts FrmID's window into the topmost band, keeping its place and size.
    void AlwaysOnTop(QWidget& FrmID, bool& OnTop);

    // Moves and sizes the parent form by the last press and release, by edge index.
    void resize_parent(int index);
    QPoint press_point;   // screen pixels
    QPoint release_point; // screen pixels

    // Parts, named as designed. imgresize holds the grips 2, 4, 5, 6 and 7.
    QWidget* pictop = nullptr;
    QLabel* lblcaption = nullptr;
    QLabel* lblshadow = nullptr;
    QLabel* imgicon = nullptr;
    std::array<QLabel*, 8> imgresize{};
    QLabel* picbottom = nullptr;
    QLabel* picleft = nullptr;
    QLabel* picright = nullptr;
    QTimer* Timer1 = nullptr;
    QTimer* Timer2 = nullptr;

    bool activeLook() const { return active_; }

  signals:
    // Only Resize is raised, at the end of every re-layout; the others are the
    // control's declared interface.
    void Click();
    void DblClick();
    void Resize();
    void KeyDown(int& KeyCode, int Shift);
    void KeyPress(int& KeyAscii);
    void KeyUp(int& KeyCode, int Shift);
    void MouseDown(int Button, int Shift, float X, float Y);
    void MouseMove(int Button, int Shift, float X, float Y);
    void MouseUp(int Button, int Shift, float X, float Y);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    QWidget* parentForm() const;
    void showLook(bool active);
    void relayout();
    int edgeOf(QObject* watched) const;
    bool titleEvent(QEvent* event);
    bool edgeEvent(int edge, QEvent* event);

    bool Fixed_Single_ = false;
    QImage icon_;
    bool active_ = true;
    // Working skin pieces of the current look.
    QImage imgtop_, imgtopmax_, imgleft_, imgright_, imgbottom_;
    // A title drag the system does not move for us.
    bool titlePressed_ = false;
    bool movingByHand_ = false;
    QPoint moveOffset_;
};

} // namespace station
