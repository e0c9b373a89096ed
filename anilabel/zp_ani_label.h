/*
 * Declares ZPAniLabel, a platform::UserControl whose properties live in the stored fields and are
 * loaded and saved through InitProperties, ReadProperties and WriteProperties against one
 * class-wide PropertyTable. Beside those fields it keeps the framework control's own state (the fw
 * fields, mousePointer_, accessKeys_), which the host reads through picture(), shownForeColor(),
 * shownBackColor() and accessKeys(). The finished picture is cached in picture_ and flagged by
 * pictureStale_. Colour effects hang on timerFlashPulse_, image cycling on AniTimer_ and the hover
 * check on the HoverTest_ poll. The tick handlers are public, so a caller that disables the timers
 * can step each effect by hand.
 */
#pragma once
// ZPAniLabel: a caption drawn with shadow styles, optional rotation, flashing or
// pulsing colours, a hover colour, and letters filled with a cycling series of
// pictures. The host creates it through the library's class factory and hands
// it its stored properties.
#include "anilabel/image_instance.h"
#include "anilabel/label_effects.h"
#include "anilabel/label_face.h"
#include "platform/controlhost/ole_colour.h"
#include "platform/controlhost/user_control.h"

#include <QTimer>

namespace zglobals {
// Only declared here: the class holds TickTimer by pointer and hands it out by reference, so the
// full type is needed only where those are used.
class TickTimer;
}

namespace anilabel {

using platform::OleColour;

// Q_OBJECT makes moc process the class, so the signals and the Q_INVOKABLE members below are
// reachable through Qt's meta-object system.
class ZPAniLabel : public platform::UserControl {
    Q_OBJECT
  public:
    explicit ZPAniLabel(QWidget* parent = nullptr);
    ~ZPAniLabel() override;

    // One table for the whole class; propertyTable() gives every instance this same object.
    static const platform::PropertyTable& table();
    const platform::PropertyTable& propertyTable() const override { return table(); }
    // A fixed name reported to the host, independent of the C++ class name.
    QString className() const override { return QStringLiteral("ZephraAniLabel"); }

    void InitProperties() override;
    // The benchmark fills a bag, calls this and only then show(), so reading has to work on a
    // control that is not yet shown.
    void ReadProperties(const platform::PropertyBag& bag) override;
    void WriteProperties(platform::PropertyBag& bag) const override;

    // The members, in interface order.
    bool ActiveUnderline() const { return activeUnderline_; }
    void setActiveUnderline(bool New_ActiveUnderline);
    float RotationAngle() const { return rotationAngle_; }
    void setRotationAngle(float New_RotationAngle);
    Q_INVOKABLE void About();
    CollectionPtr Images();
    void setImages(const CollectionPtr& NewImages);
    void RedrawFull();
    bool StretchImages() const { return stretchImages_; }
    void setStretchImages(bool New_StretchImages);
    qint32 hWnd();
    bool AutoSize() const { return autoSize_; }
    void setAutoSize(bool New_AutoSize);
    // BackStyle, BorderStyle and Enabled read the framework-state fields (fwBackStyle_,
    // fwBorderStyle_, fwEnabled_), not separate stored copies.
    qint32 BackStyle() const { return fwBackStyle_; }
    void setBackStyle(qint32 New_BackStyle);
    bool Enabled() const { return fwEnabled_; }
    void setEnabled(bool New_Enabled);
    // No font field is kept: every font getter reads the widget's own QFont, so a font set
    // directly on the QWidget shows up here too.
    QFont Font() const { return font(); }
    void setFont(const QFont& New_Font);
    bool FontBold() const { return font().bold(); }
    void setFontBold(bool New_FontBold);
    bool FontItalic() const { return font().italic(); }
    void setFontItalic(bool New_FontItalic);
    QString FontName() const { return font().family(); }
    void setFontName(const QString& New_FontName);
    // QFont::pointSizeF() returns -1 when the size was set in pixels, and that -1 comes back here
    // unchanged.
    float FontSize() const { return float(font().pointSizeF()); }
    void setFontSize(float New_FontSize);
    bool FontStrikethru() const { return font().strikeOut(); }
    void setFontStrikethru(bool New_FontStrikethru);
    bool FontUnderline() const { return font().underline(); }
    void setFontUnderline(bool New_FontUnderline);
    OleColour ForeColor() const { return foreColor_; }
    void setForeColor(OleColour New_ForeColor);
    qint32 hDC() const { return 0; } // no device context outside a paint here
    QObject* HyperLink() const { return nullptr; }
    qint16 MousePointer() const { return mousePointer_; }
    void setMousePointer(qint16 New_MousePointer);
    QImage MouseIcon() const { return mouseIcon_; }
    void setMouseIcon(const QImage& New_MouseIcon);
    qint32 BorderStyle() const { return fwBorderStyle_; }
    void setBorderStyle(qint32 New_BorderStyle);
    OleColour BackColor() const { return backColor_; }
    void setBackColor(OleColour New_BackColor);
    // Width and height in twips.
    void Size(float Width, float Height);
    qint32 Alignment() const { return alignment_; }
    void setAlignment(qint32 New_Alignment);
    QString Caption() const { return caption_; }
    void setCaption(const QString& New_Caption);
    bool ForePulsing() const { return forePulsing_; }
    void setForePulsing(bool New_ForePulsing);
    bool ForeFlashing() const { return foreFlashing_; }
    void setForeFlashing(bool New_ForeFlashing);
    qint32 Interval() const { return interval_; }
    void setInterval(qint32 New_Interval);
    bool BackPulsing() const { return backPulsing_; }
    void setBackPulsing(bool New_BackPulsing);
    bool BackFlashing() const { return backFlashing_; }
    void setBackFlashing(bool New_BackFlashing);
    bool Animate() const { return animate_; }
    void setAnimate(bool New_Animate);
    OleColour ColorDisabled() const { return colorDisabled_; }
    void setColorDisabled(OleColour New_ColorDisabled);
    OleColour ColorHover() const { return colorHover_; }
    void setColorHover(OleColour New_ColorHover);
    bool OverrideLimits() const { return true; }
    void setOverrideLimits(bool New_OverrideLimits);
    bool RightToLeft() const { return rightToLeft_; }
    void setRightToLeft(bool New_RightToLeft);
    qint32 TextShadow() const { return textShadow_; }
    void setTextShadow(qint32 New_TextShadow);
    OleColour ColorTextShadow() const { return colorTextShadow_; }
    void setColorTextShadow(OleColour New_ColorTextShadow);
    qint16 TextShadowDepth() const { return textShadowDepth_; }
    void setTextShadowDepth(qint16 New_TextShadowDepth);
    OleColour ColorHighlight() const { return colorHighlight_; }
    void setColorHighlight(OleColour New_ColorHighlight);
    OleColour ColorShadow() const { return colorShadow_; }
    void setColorShadow(OleColour New_ColorShadow);
    OleColour ColorAlternate() const { return colorAlternate_; }
    void setColorAlternate(OleColour New_ColorAlternate);
    bool UseColorAlternate() const { return useColorAlternate_; }
    void setUseColorAlternate(bool New_UseColorAlternate);

    // The property pages the control names, in order.
    Q_INVOKABLE QStringList PropertyPages() const {
        return {QStringLiteral("StandardFont"), QStringLiteral("StandardColor"),
                QStringLiteral("StandardPicture"), QStringLiteral("ImageCollection")};
    }

    // What the framework control shows now: the finished picture, the colours
    // of the moment and the access key.
    const QImage& picture() const;
    // These read fwFore_ and fwBack_, which are kept apart from the stored foreColor_ and
    // backColor_ and start at the same values.
    OleColour shownForeColor() const { return fwFore_; }
    OleColour shownBackColor() const { return fwBack_; }
    QString accessKeys() const { return accessKeys_; }
    // The pointer shown while MousePointer is 99 (custom).
    QCursor customCursor() const;

    // The effect timers, for hosts that drive time themselves (tests).
    zglobals::TickTimer& flashPulseTimer() const { return *timerFlashPulse_; }
    // Dereferences a raw pointer that starts null, so it is valid only after the timer has been
    // created.
    zglobals::TickTimer& imageTimer() const { return *AniTimer_; }
    bool hoverPollRunning() const { return HoverTest_.isActive(); }
    int currentImage() const { return currentImage_; }
    // Both dimensions start at 0, so this is an empty QSize until captionWidth_ and captionHeight_
    // are set.
    QSize captionSize() const { return QSize(captionWidth_, captionHeight_); }

    // The hover start and its poll (a mouse move over the control, a tick of the poll).
    void hoverMove(int Button, int Shift, float X, float Y);
    // Public so time can be stepped by hand: the benchmark disables both TickTimers and calls
    // timerFlashPulse_Timer or AniTimer_Timer once per frame.
    void HoverTest_Timer();
    void timerFlashPulse_Timer();
    void AniTimer_Timer();

  signals:
    void Click();
    void DblClick();
    void MouseDown(int Button, int Shift, float X, float Y);
    void MouseUp(int Button, int Shift, float X, float Y);
    void MouseMove(int Button, int Shift, float X, float Y);
    void MouseLeave();
    void MouseEnter();
    // Both effect signals pass the colours as plain qint32 rather than OleColour.
    void PulseNow(qint32 CurrentBackColor, qint32 CurrentForeColor);
    void FlashNow(qint32 CurrentBackColor, qint32 CurrentForeColor);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

  private:
    // Draws the picture from the label's state of now.
    void composePicture();
    void Relayout();
    // One of the four colour effects switched; switching one on switches its partner off.
    void switchEffect(bool& flag, bool v, const char* name, bool& partner, const char* partnerName,
                      bool fore);
    void UpdateAccessKeys();
    void PurgeImages();
    // Takes the interval by non-const reference, so it may change the value it is handed.
    void ApplyInterval(qint32& interval);
    bool InDesignMode() const;
    // Defined as the exact negation of InDesignMode, so the two can never disagree.
    bool InUserMode() const { return !InDesignMode(); }
    void afterImagesChanged();
    void armImageTimer();
    void takeImageSize();
    void setShownFore(OleColour c);
    void setShownBack(OleColour c);
    void applyFontChange(const QFont& f, const QString& name);
    void applyMouseCursor();
    QSize innerSize() const;
    QString extenderName() const;

    // Stored fields of the control.
    float rotationAngle_ = 0;
    bool activeUnderline_ = false;
    OleColour colorAlternate_ = 0xFF0000;
    bool useColorAlternate_ = false;
    OleColour colorHighlight_ = OleColour(0x80000014);
    OleColour colorShadow_ = OleColour(0x80000010);
    qint32 textShadow_ = 0;
    OleColour colorTextShadow_ = OleColour(0x80000010);
    qint16 textShadowDepth_ = 0;
    bool rightToLeft_ = false;
    bool overrideLimits_ = true;
    OleColour colorHover_ = OleColour(0x80000012);
    OleColour colorDisabled_ = OleColour(0x80000010);
    bool autoSize_ = false;
    qint32 alignment_ = 0;
    QString caption_;
    bool forePulsing_ = false, foreFlashing_ = false, backPulsing_ = false, backFlashing_ = false;
    bool animate_ = false;
    qint32 interval_ = 500;
    CollectionPtr images_;
    // Declared mutable, so const members such as WriteProperties may update it.
    mutable qint16 storedImageCount_ = 0;
    bool stretchImages_ = true;
    QImage mouseIcon_;
    qint32 backStyle_ = 0;
    OleColour foreColor_ = OleColour(0x80000012);
    OleColour backColor_ = OleColour(0x8000000F);
    bool pressedHere_ = false;
    bool afterDoubleClick_ = false;

    // The framework control's own states.
    OleColour fwFore_ = OleColour(0x80000012);
    OleColour fwBack_ = OleColour(0x8000000F);
    qint32 fwBackStyle_ = 0;
    qint32 fwBorderStyle_ = 0;
    bool fwEnabled_ = true;
    qint16 mousePointer_ = 0;
    QString accessKeys_;
    // Composed when painted or looked at after a change, so the many changes while a
    // form loads compose it once.
    QImage picture_;
    // Starts true, so the first request for the picture composes it before returning it.
    bool pictureStale_ = true;

    // Drawing.
    int captionWidth_ = 0, captionHeight_ = 0;
    bool rotated_ = false;
    TurnedBox box_;
    FacePainter painter_;
    bool relayoutBusy_ = false;
    OleColour shadowColorNow_ = OleColour(0x80000010);
    int currentImage_ = 1;
    int imageWidth_ = 0, imageHeight_ = 0;
    bool hovering_ = false;

    // Effects.
    qint16 pulseSteps_ = 4;
    QVector<PulseRow> colorTable_;
    bool tableDirty_ = true;
    PulseState pulse_;
    bool flashPulseBusy_ = false, aniTimerBusy_ = false;
    // Both TickTimer pointers start null; flashPulseTimer() and imageTimer() dereference them with
    // no check.
    zglobals::TickTimer* timerFlashPulse_ = nullptr;
    zglobals::TickTimer* AniTimer_ = nullptr;
    // Held by value, unlike the two TickTimers, so it is created and destroyed together with the
    // label.
    QTimer HoverTest_;
};

// Objects of this library alive (its unload test), and their count kept.
int liveObjectCount();
// Moves the count that liveObjectCount() reports by delta, which may be positive or negative.
void countObject(int delta);

} // namespace anilabel
