/*
 * Declares ZPContainer, a platform::UserControl that draws itself as a small window inside its
 * parent, plus two helpers that build and read picture objects. Host-visible properties are
 * declared with Q_PROPERTY. Most getters read the ContainerProps in p_, while the font, enabled
 * and right-to-left getters read the QWidget's own state. Signals pass their arguments by
 * non-const reference, so handlers can change values the control reads back. Public accessors give
 * the face, the control-box menu, the hooks, the delegate and the timers to the collaborating
 * parts that share this state.
 */
#pragma once
// ZPContainer: a container control that can present itself as a small window
// inside its parent, a virtual form with a border, a title bar carrying a
// caption, a control-box icon and caption buttons, three window states, and
// sizing and dragging with the mouse.
#include "container/container_face.h"
#include "container/container_types.h"
#include "platform/controlhost/user_control.h"

#include <QImage>
#include <QPointer>
#include <QVariant>

class QMenu;
class QAction;

namespace platform {
class Timer;
}

namespace container {

class ContainerDelegate;
class ZPInternalHook;

// Mouse-pointer values of the framework (the size cursors among them).
enum MousePointerValue : qint16 {
    // The enum's qint16 base type matches the MousePointer property and the mousePointer_ and
    // savedMousePointer_ fields, so its values can be stored there without narrowing. vbDefault
    // (0) equals the initial value of both fields.
    vbDefault = 0,
    vbSizeNESW = 6,
    vbSizeNS = 7,
    vbSizeNWSE = 8,
    vbSizeWE = 9,
};

// A picture object: an image and its picture type (1 bitmap, 3 icon).
inline constexpr int kPictureTypeBitmap = 1;
inline constexpr int kPictureTypeIcon = 3;
QImage makePicture(const QImage& image, int pictureType);
int pictureType(const QImage& picture);

// Persistent settings live in p_, and inline getters read them straight from it; every setter is
// declared out of line. Font, Enabled and RightToLeft have no copy in p_, because their getters
// read QWidget state.
class ZPContainer : public platform::UserControl {
    Q_OBJECT
    // The members a host reaches by name.
    Q_PROPERTY(qint32 BorderStyle READ BorderStyle WRITE setBorderStyle)
    Q_PROPERTY(quint32 ColorCaptionButton READ ColorCaptionButton WRITE setColorCaptionButton)
    Q_PROPERTY(bool TitleBarDrag READ TitleBarDrag WRITE setTitleBarDrag)
    Q_PROPERTY(qint32 TitleBar READ TitleBar WRITE setTitleBar)
    Q_PROPERTY(quint32 BackColor READ BackColor WRITE setBackColor)
    Q_PROPERTY(QImage WindowPicture READ WindowPicture)
    Q_PROPERTY(bool zzzInternalIHaveFocus READ zzzInternalIHaveFocus WRITE setzzzInternalIHaveFocus)
    Q_PROPERTY(bool Enabled READ Enabled WRITE setEnabledProperty)
    Q_PROPERTY(QFont Font READ Font WRITE setFontProperty)
    Q_PROPERTY(bool FontBold READ FontBold WRITE setFontBold)
    Q_PROPERTY(bool FontItalic READ FontItalic WRITE setFontItalic)
    Q_PROPERTY(QString FontName READ FontName WRITE setFontName)
    Q_PROPERTY(float FontSize READ FontSize WRITE setFontSize)
    Q_PROPERTY(bool FontStrikethru READ FontStrikethru WRITE setFontStrikethru)
    Q_PROPERTY(bool FontUnderline READ FontUnderline WRITE setFontUnderline)
    Q_PROPERTY(qint32 hDC READ hDC)
    Q_PROPERTY(qint32 hWnd READ hWnd)
    Q_PROPERTY(QImage MouseIcon READ MouseIcon WRITE setMouseIcon)
    Q_PROPERTY(qint16 MousePointer READ MousePointer WRITE setMousePointer)
    Q_PROPERTY(qint16 OLEDropMode READ OLEDropMode WRITE setOLEDropMode)
    Q_PROPERTY(QImage Picture READ Picture WRITE setPicture)
    Q_PROPERTY(bool RightToLeft READ RightToLeft WRITE setRightToLeft)
    Q_PROPERTY(float ScaleHeight READ ScaleHeight WRITE setScaleHeight)
    Q_PROPERTY(float ScaleLeft READ ScaleLeft WRITE setScaleLeft)
    Q_PROPERTY(qint16 ScaleMode READ ScaleMode WRITE setScaleMode)
    Q_PROPERTY(float ScaleTop READ ScaleTop WRITE setScaleTop)
    Q_PROPERTY(float ScaleWidth READ ScaleWidth WRITE setScaleWidth)
    Q_PROPERTY(bool CloseButton READ CloseButton WRITE setCloseButton)
    Q_PROPERTY(bool MinButton READ MinButton WRITE setMinButton)
    Q_PROPERTY(bool MaxButton READ MaxButton WRITE setMaxButton)
    Q_PROPERTY(bool ControlBox READ ControlBox WRITE setControlBox)
    Q_PROPERTY(qint32 AutoSize READ AutoSize WRITE setAutoSize)
    Q_PROPERTY(bool AlignFull READ AlignFull WRITE setAlignFull)
    Q_PROPERTY(QImage Icon READ Icon WRITE setIcon)
    Q_PROPERTY(quint32 ColorActiveTitleBarText READ ColorActiveTitleBarText WRITE setColorActiveTitleBarText)
    Q_PROPERTY(quint32 ColorActiveTitleBar2 READ ColorActiveTitleBar2 WRITE setColorActiveTitleBar2)
    Q_PROPERTY(quint32 ColorActiveTitleBar1 READ ColorActiveTitleBar1 WRITE setColorActiveTitleBar1)
    Q_PROPERTY(quint32 ColorHighlight READ ColorHighlight WRITE setColorHighlight)
    Q_PROPERTY(quint32 ColorShadow READ ColorShadow WRITE setColorShadow)
    Q_PROPERTY(quint32 ColorOutline READ ColorOutline WRITE setColorOutline)
    Q_PROPERTY(quint32 ColorInactiveTitleBar1 READ ColorInactiveTitleBar1 WRITE setColorInactiveTitleBar1)
    Q_PROPERTY(quint32 ColorInactiveTitleBar2 READ ColorInactiveTitleBar2 WRITE setColorInactiveTitleBar2)
    Q_PROPERTY(bool StretchPicture READ StretchPicture WRITE setStretchPicture)
    Q_PROPERTY(bool UserSizeable READ UserSizeable WRITE setUserSizeable)
    Q_PROPERTY(QString Caption READ Caption WRITE setCaption)
    Q_PROPERTY(qint32 WindowState READ WindowState WRITE setWindowState)
    Q_PROPERTY(
        quint32 ColorInactiveTitleBarText READ ColorInactiveTitleBarText WRITE setColorInactiveTitleBarText)
    Q_PROPERTY(qint32 Alignment READ Alignment WRITE setAlignment)
    Q_PROPERTY(bool ClipControls READ ClipControls WRITE setClipControls)
    Q_PROPERTY(bool AutoRedraw READ AutoRedraw WRITE setAutoRedraw)
  public:
    explicit ZPContainer(QWidget* parent = nullptr);
    ~ZPContainer() override;

    static const platform::PropertyTable& table();
    // Returns the single static table(), so every instance reports the same property table.
    const platform::PropertyTable& propertyTable() const override { return table(); }
    QString className() const override { return QStringLiteral("ZPContainer"); }
    void InitProperties() override;
    // The bag is const here and WriteProperties is a const method, so loading cannot change the
    // bag and saving cannot change the control.
    void ReadProperties(const platform::PropertyBag& bag) override;
    void WriteProperties(platform::PropertyBag& bag) const override;
    void AmbientChanged(const QString& name) override;

    // Members in type-library order.
    Q_INVOKABLE void About();
    qint32 BorderStyle() const { return p_.BorderStyle; }
    void setBorderStyle(qint32 value);
    quint32 ColorCaptionButton() const { return p_.ColorCaptionButton; }
    void setColorCaptionButton(quint32 value);
    Q_INVOKABLE void SetVirtualFormFocus();
    bool TitleBarDrag() const { return p_.TitleBarDrag; }
    void setTitleBarDrag(bool value);
    qint32 TitleBar() const { return p_.TitleBar; }
    void setTitleBar(qint32 value);
    quint32 BackColor() const { return p_.BackColor; }
    void setBackColor(quint32 value);
    QList<QWidget*> Controls() const;
    // WindowPicture is read-only (no WRITE) and returns the composed picture_, not the user-set
    // p_.Picture that Picture() returns. QImage is implicitly shared, so returning it by value is
    // cheap.
    QImage WindowPicture() const { return picture_; }
    // The host-visible name maps onto p_.HasVirtualFocus.
    bool zzzInternalIHaveFocus() const { return p_.HasVirtualFocus; }
    void setzzzInternalIHaveFocus(bool value);
    bool Enabled() const { return isEnabled(); }
    // Named setEnabledProperty because a member named setEnabled would hide QWidget::setEnabled.
    // setFontProperty has the same naming for the same reason with respect to QWidget::setFont.
    void setEnabledProperty(bool value);
    QFont Font() const { return font(); }
    void setFontProperty(const QFont& value);
    bool FontBold() const { return font().bold(); }
    void setFontBold(bool value);
    bool FontItalic() const { return font().italic(); }
    void setFontItalic(bool value);
    QString FontName() const { return font().family(); }
    void setFontName(const QString& value);
    // QFont::pointSizeF returns -1 when the font's size was set in pixels, so FontSize then reads
    // -1.
    float FontSize() const { return float(font().pointSizeF()); }
    void setFontSize(float value);
    bool FontStrikethru() const { return font().strikeOut(); }
    void setFontStrikethru(bool value);
    bool FontUnderline() const { return font().underline(); }
    void setFontUnderline(bool value);
    // hDC and hWnd are read-only properties with no WRITE accessor.
    qint32 hDC() const;
    qint32 hWnd() const;
    QImage MouseIcon() const { return mouseIcon_; }
    void setMouseIcon(const QImage& value);
    qint16 MousePointer() const { return mousePointer_; }
    void setMousePointer(qint16 value);
    Q_INVOKABLE void OLEDrag();
    qint16 OLEDropMode() const { return oleDropMode_; }
    void setOLEDropMode(qint16 value);
    QImage Picture() const { return p_.Picture; }
    void setPicture(const QImage& value);
    // Not Q_INVOKABLE. Omitted arguments arrive as invalid (default-constructed) QVariants, which
    // the body can test with isValid().
    void PopupMenu(QMenu* menu, const QVariant& flags = {}, const QVariant& x = {}, const QVariant& y = {},
                   const QVariant& defaultMenu = {});
    Q_INVOKABLE void Refresh();
    // Only Qt::RightToLeft reads true; Qt::LeftToRight and Qt::LayoutDirectionAuto both read
    // false.
    bool RightToLeft() const { return layoutDirection() == Qt::RightToLeft; }
    void setRightToLeft(bool value);
    void SetScale(const QVariant& = {}, const QVariant& = {}, const QVariant& = {}, const QVariant& = {}) {}
    float ScaleHeight() const;
    void setScaleHeight(float value);
    // The getters fix the origin at (0, 0) and ScaleMode at 1, whatever setScaleLeft, setScaleTop
    // or setScaleMode receive.
    float ScaleLeft() const { return 0; }
    void setScaleLeft(float value);
    qint16 ScaleMode() const { return 1; }
    void setScaleMode(qint16 value);
    float ScaleTop() const { return 0; }
    void setScaleTop(float value);
    float ScaleWidth() const;
    void setScaleWidth(float value);
    // Unit conversion; scale 1 is twips, 3 pixels. Omitted scales are the control's own (twips).
    float ScaleX(float& width, const QVariant& fromScale = {}, const QVariant& toScale = {}) const;
    // Same shape as ScaleX for the vertical axis. The value is taken by non-const reference, so
    // the call can write back into the caller's variable.
    float ScaleY(float& height, const QVariant& fromScale = {}, const QVariant& toScale = {}) const;
    bool CloseButton() const { return p_.CloseButton; }
    void setCloseButton(bool value);
    bool MinButton() const { return p_.MinButton; }
    void setMinButton(bool value);
    bool MaxButton() const { return p_.MaxButton; }
    void setMaxButton(bool value);
    bool ControlBox() const { return p_.ControlBox; }
    void setControlBox(bool value);
    qint32 AutoSize() const { return p_.AutoSize; }
    void setAutoSize(qint32 value);
    bool AlignFull() const { return p_.AlignFull; }
    void setAlignFull(bool value);
    QImage Icon() const { return p_.Icon; }
    void setIcon(const QImage& value);
    quint32 ColorActiveTitleBarText() const { return p_.ColorActiveTitleBarText; }
    void setColorActiveTitleBarText(quint32 value);
    quint32 ColorActiveTitleBar2() const { return p_.ColorActiveTitleBar2; }
    void setColorActiveTitleBar2(quint32 value);
    quint32 ColorActiveTitleBar1() const { return p_.ColorActiveTitleBar1; }
    void setColorActiveTitleBar1(quint32 value);
    quint32 ColorHighlight() const { return p_.ColorHighlight; }
    void setColorHighlight(quint32 value);
    quint32 ColorShadow() const { return p_.ColorShadow; }
    void setColorShadow(quint32 value);
    quint32 ColorOutline() const { return p_.ColorOutline; }
    void setColorOutline(quint32 value);
    quint32 ColorInactiveTitleBar1() const { return p_.ColorInactiveTitleBar1; }
    void setColorInactiveTitleBar1(quint32 value);
    quint32 ColorInactiveTitleBar2() const { return p_.ColorInactiveTitleBar2; }
    void setColorInactiveTitleBar2(quint32 value);
    bool StretchPicture() const { return p_.StretchPicture; }
    void setStretchPicture(bool value);
    bool UserSizeable() const { return p_.UserSizeable; }
    void setUserSizeable(bool value);
    QString Caption() const { return p_.Caption; }
    void setCaption(const QString& value);
    qint32 WindowState() const { return p_.WindowState; }
    void setWindowState(qint32 value);
    quint32 ColorInactiveTitleBarText() const { return p_.ColorInactiveTitleBarText; }
    void setColorInactiveTitleBarText(quint32 value);
    qint32 Alignment() const { return p_.Alignment; }
    void setAlignment(qint32 value);
    bool ClipControls() const { return clipControls_; }
    void setClipControls(bool value);
    bool AutoRedraw() const { return autoRedraw_; }
    void setAutoRedraw(bool value);

    // What the face, the window states and the mouse handling share.
    const FaceMetrics& metrics() const { return face_.metrics(); }
    // Gives other parts a read-only view of p_; changes to it go through the setters above.
    const ContainerProps& props() const { return p_; }
    // Returns a non-const reference, so callers can change the face directly, unlike props().
    ContainerFace& face() { return face_; }
    // These menu and action pointers start as nullptr (see the fields), so callers must check them
    // before use.
    QMenu* controlBoxMenu() const { return mnuControlBox_; }
    QAction* mnuRestore() const { return mnuRestore_; }
    QAction* mnuMinimize() const { return mnuMinimize_; }
    QAction* mnuMaximize() const { return mnuMaximize_; }
    QAction* mnuClose() const { return mnuClose_; }
    // Both hooks start as nullptr, and hooksLoaded_ starts false.
    ZPInternalHook* parentHook() const { return parentHook_; }
    ZPInternalHook* selfHook() const { return selfHook_; }
    ContainerDelegate* delegate() const { return delegate_; }
    platform::Timer* queryControlsTimer() const { return queryControls_; }
    platform::Timer* hoverTestTimer() const { return hoverTest_; }
    // The pop-up of the control box; replaced by tests, which cannot open menus.
    using PopupFn = std::function<bool(QMenu*, QPoint screenPos, QAction* defaultItem)>;
    void setPopup(PopupFn popup) { popup_ = std::move(popup); }
    // The system's double-click time in ms.
    static int doubleClickTime();

    // Private operations of the control, public for the parts that call them.
    void RedrawContainer();
    void EnforceMinimumSize(bool force);
    void MeasureParentArea();
    // QRect(QPoint, QPoint) includes both corners. For example, left 10 and right 109 give a width
    // of 100, and all four edges at 0 give a 1×1 rectangle.
    QRect parentArea() const {
        return QRect(QPoint(parentLeft_, parentTop_), QPoint(parentRight_, parentBottom_));
    }
    bool InUserMode() const;
    bool InDesignMode() const;
    float UnitsPerPixelX() const;
    float UnitsPerPixelY() const;
    void ApplyWindowState();
    void AutoSizeChildren();
    void ShiftChildren();
    void FitToParent(bool alignFull);
    void UpdateControlBoxMenu();

  signals:
    // The signals' reference parameters only carry changes back to the emitter when slots are
    // connected directly; a queued connection cannot deliver references.
    void Click();
    void DblClick();
    void Hide();
    void KeyDown(qint16& KeyCode, qint16& Shift);
    void KeyPress(qint16& KeyAscii);
    void KeyUp(qint16& KeyCode, qint16& Shift);
    void MouseDown(qint16& Button, qint16& Shift, float& X, float& Y);
    void MouseMove(qint16& Button, qint16& Shift, float& X, float& Y);
    void MouseEnter();
    void MouseLeave();
    void MouseUp(qint16& Button, qint16& Shift, float& X, float& Y);
    void OLECompleteDrag(qint32& Effect);
    void OLEDragDrop(QVariant& Data, qint32& Effect, qint16& Button, qint16& Shift, float& X, float& Y);
    void OLEDragOver(QVariant& Data, qint32& Effect, qint16& Button, qint16& Shift, float& X, float& Y,
                     qint16& State);
    void OLEGiveFeedback(qint32& Effect, bool& DefaultCursors);
    void OLESetData(QVariant& Data, qint16& DataFormat);
    void OLEStartDrag(QVariant& Data, qint32& AllowedEffects);
    void Paint();
    void Resize();
    void Show();
    void ClosePressed();
    void MaxPressed();
    void MinPressed();
    void RestorePressed();
    void ContainerMoved();
    void ContainerSized();
    void VirtualFormGotFocus();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

    // QWidget::event is where Qt dispatches to the specific handlers above, so this override sees
    // those events before the handlers do.
    bool event(QEvent* event) override;

  private:
    void buildCoordination();
    void loadConstituentHooks();
    void terminate();
    void releaseCursorClip();
    void forcedRedraw();
    void autoSizeStep();
    // Converts an ASCII property name with fromLatin1 and reports it through PropertyChanged. For
    // example, mark("Caption") reports "Caption".
    void mark(const char* name) { PropertyChanged(QString::fromLatin1(name)); }
    void redrawAndMark(const char* name);
    // The name is the property that changed, and the two flags pass separate choices about
    // auto-sizing and the minimum-size check.
    void fontChanged(const char* name, bool autoSize, bool enforce);
    void applyFontToBuffer();
    platform::ControlSite* extender() const;
    void showPicture();
    void copyStripToControl(const QRect& strip);
    void resizeHandler();
    void buildDesignerSurface();
    void onQueryControls();
    void onHoverTest();
    void onControlBoxCloseCancel();
    void onSelfMessage(qint32 message, qint32 wParam, qint32 lParam);
    void onParentMessage(qint32 message, qint32 wParam, qint32 lParam);
    void onSetupAsController();
    void onOwnerSizing();
    void virtualFormFocus();
    void closeFromMenu();
    bool ControllerExists() const;
    void ElectController();
    void raiseMouse(int which, qint16 button, qint16 shift, float x, float y);
    void handleMouseDown(qint16 button, qint16 shift, float x, float y);
    void handleMouseMove(qint16 button, qint16 shift, float x, float y);
    void handleMouseUp(qint16 button, qint16 shift, float x, float y);
    void handleDblClick();
    void zoneDetection(int align, float x, float y);
    void sizingMove();
    void showSizeCursor(qint16 pointer);
    void rememberPointer();
    void resetSizeCursor();
    void drawButtons(bool closeP, bool maxP, bool minP);
    void controlBoxPress(float x, float y);
    void recordMinimizedPlace();
    int extenderAlign() const;

    // Holds the persisted properties that the inline getters and props() read.
    ContainerProps p_;
    // Owned by value and reached through face() and metrics().
    ContainerFace face_;
    QImage picture_; // the framework control's Picture: the composed face
    QImage shown_;   // what the window shows: the picture with any button strip copied over it

    // Forwarded properties the framework keeps.
    QImage mouseIcon_;
    // Starts at vbDefault (0). oleDropMode_ also starts at 0, while clipControls_ and autoRedraw_
    // start true.
    qint16 mousePointer_ = 0;
    qint16 oleDropMode_ = 0;
    bool clipControls_ = true;
    bool autoRedraw_ = true;

    // Private state.
    bool forceRedraw_ = false;
    // The private flags all start false.
    bool readingProperties_ = false;
    bool keyDownSeen_ = false;
    bool focusRoundActive_ = false;
    // Starts at 0, the same value as a default-constructed ContainerProps field of the same type
    // would be only if ContainerProps initialises it so; this field itself is explicitly 0.
    qint32 previousWindowState_ = 0;
    // minLocInit_ starts false, so at construction minWinLeft_ and minWinTop_ hold no recorded
    // place.
    float minWinLeft_ = 0, minWinTop_ = 0;
    bool minLocInit_ = false;
    bool resizeActive_ = false;
    // These four edges are the corners parentArea() builds its rectangle from. All start at 0, so
    // before any measurement parentArea() is the 1×1 rectangle at the origin.
    qint32 parentLeft_ = 0, parentTop_ = 0, parentRight_ = 0, parentBottom_ = 0;

    // Window states and geometry.
    float normalLeft_ = 0, normalTop_ = 0, normalWidth_ = 0, normalHeight_ = 0;
    bool alignSaved_ = false;
    qint16 savedAlign_ = 0;
    // geometryBusy_, autoSizeBusy_ and mouseMoveBusy_ all start false.
    bool geometryBusy_ = false;
    bool autoSizeBusy_ = false;
    // Starts at 0.
    qint32 lastControlCount_ = 0;

    // Mouse state.
    bool mouseIsDown_ = false;
    // sizingState_ starts at 0, and every mouse flag below starts false.
    qint32 sizingState_ = 0;
    bool sizeCursorShown_ = false;
    qint16 savedMousePointer_ = 0;
    bool sizing_ = false;
    bool dragging_ = false;
    bool cursorClipped_ = false;
    // The drag start point is kept as floats, while the sizing start point and the start edges
    // below are integers.
    float dragStartX_ = 0, dragStartY_ = 0;
    qint32 sizeStartX_ = 0, sizeStartY_ = 0;
    // These two floats start at 0, the same type UnitsPerPixelX and UnitsPerPixelY return.
    float pressUnitsPerPixelX_ = 0, pressUnitsPerPixelY_ = 0;
    qint32 startLeft_ = 0, startTop_ = 0, startRight_ = 0, startBottom_ = 0;
    // The sizing minimum width and height are floats starting at 0.
    float sizingMinWidth_ = 0, sizingMinHeight_ = 0;
    bool closePending_ = false;
    bool mouseMoveBusy_ = false;

    // Designer surface.
    platform::Timer* hoverTest_ = nullptr;
    platform::Timer* queryControls_ = nullptr;
    platform::Timer* controlBoxCloseCancel_ = nullptr;
    ZPInternalHook* parentHook_ = nullptr;
    ZPInternalHook* selfHook_ = nullptr;
    bool hooksLoaded_ = false;
    QMenu* mnuControlBox_ = nullptr;
    QAction* mnuRestore_ = nullptr;
    QAction* mnuMinimize_ = nullptr;
    QAction* mnuMaximize_ = nullptr;
    QAction* mnuSeparator_ = nullptr;
    QAction* mnuClose_ = nullptr;
    ContainerDelegate* delegate_ = nullptr;
    // Default-constructed, so it stays an empty std::function until setPopup stores one.
    PopupFn popup_;
};

} // namespace container
