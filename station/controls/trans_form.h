#pragma once
// The shaped form control: gives the form it sits on the shape of that form's
// picture (every pixel of MaskColor becomes a hole, and the client area takes the
// picture's size), lets the user drag the form by its surface and pops up the
// form's system menu. One instance per form; a second switches all of them off.
#include "platform/controlhost/user_control.h"

#include <QImage>
#include <QPointer>
#include <QRegion>

#include <functional>
#include <optional>

class QMenu;

namespace station {

class TransForm : public platform::UserControl {
    Q_OBJECT
  public:
    enum DragMode { NeverDrag = 0, AlwaysDrag = 1, DragWhenTransparent = 2 };
    // Pop-up alignment flags PopupSysMenu takes.
    enum PopupFlags {
        CentreAlign = 0x4,
        RightAlign = 0x8,
        VCentreAlign = 0x10,
        BottomAlign = 0x20,
        ReturnCommand = 0x100
    };
    // Commands of the system menu.
    enum SysCommand {
        Size = 0xF000,
        Move = 0xF010,
        Minimize = 0xF020,
        Maximize = 0xF030,
        Close = 0xF060,
        Restore = 0xF120
    };

    explicit TransForm(QWidget* parent = nullptr);
    ~TransForm() override;

    const platform::PropertyTable& propertyTable() const override;
    QString className() const override { return QStringLiteral("TransForm"); }
    // Reads the three properties; at run time also finds the form, switches every
    // instance off when there are two on it, and shapes the form.
    void ReadProperties(const platform::PropertyBag& bag) override;

    qint32 MaskColor() const { return MaskColor_; }
    void setMaskColor(qint32 lData);
    bool Transparent() const { return Transparent_; }
    void setTransparent(bool bData);
    qint32 AutoDrag() const { return AutoDrag_; }
    void setAutoDrag(qint32 eData);
    // Rebuilds the shape.
    void Refresh();
    // Pops up the form's system menu at the cursor, or at the point given in the
    // form's scale units (a missing one counts as 0), and carries out the choice.
    void PopupSysMenu(qint32 eFlags, std::optional<double> x = {}, std::optional<double> y = {});

    bool disabled() const { return disabled_; }
    QWidget* parentForm() const { return mParent; }

    // Shows the system menu at a screen point and returns the chosen command (0 for
    // none). Tests replace it; the default runs the menu.
    using MenuTracker = std::function<int(QMenu& menu, QPoint at, qint32 flags)>;
    static void setMenuTracker(MenuTracker tracker);

    // The set of the picture's pixels whose colour differs from mask (RGB Long).
    static QRegion pictureRegion(const QImage& picture, qint32 mask);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

  private:
    void rebuildShape();
    bool dragAllowed() const;
    void carryOut(int command);

    qint32 MaskColor_ = 0xC0C0C0;
    bool Transparent_ = true;
    qint32 AutoDrag_ = DragWhenTransparent;
    bool disabled_ = false;
    QPointer<QWidget> mParent;
    bool draggingByHand_ = false;
    QPoint dragOffset_;
};

} // namespace station
