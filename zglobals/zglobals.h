#pragma once
// The support library of the control libraries: tick timers, an off-screen
// drawing surface, and the system, display, key, mouse, string and sound tools
// they call. Everything runs on the user-interface thread.
#include "platform/controlhost/ole_colour.h"

#include <QColor>
#include <QElapsedTimer>
#include <QFont>
#include <QImage>
#include <QObject>
#include <QPainter>
#include <QRect>
#include <QTimer>

#include <functional>

class QWidget;

namespace zglobals {

using platform::OleColour;

// The maker's web address that the about dialogs link to.
inline constexpr const char* kMakerWebLink = "https://www.tarnwell.example/";
// The click sound's file name in SoundDirectory().
inline constexpr const char* kClickSoundName = "ZephraClickz.wav";

// The largest font size the font object takes, in points; a font sized in pixels
// counts 96 of them to the inch. Both control libraries' fonts go by it.
inline constexpr double kMaxFontPoints = 2160;

// Whether the font object takes a size or a font: above 0 and at most kMaxFontPoints.
inline bool fontSizeAccepted(double points) {
    return points > 0 && points <= kMaxFontPoints;
}
inline bool fontAccepted(const QFont& f) {
    if (f.pointSizeF() > 0) return fontSizeAccepted(f.pointSizeF());
    return f.pixelSize() > 0 && f.pixelSize() <= kMaxFontPoints * 96 / 72;
}
// The font object's refusal of a size or a font it does not take: error 380
// "Invalid property value".
void requireFontSize(double points);
void requireFont(const QFont& f);

class WindowsVersion {
  public:
    // Captions may be drawn with a colour gradient.
    bool SupportsGradientCaptions() const { return true; }
};

struct SystemInfo {
    static OleColour TranslateColor(OleColour colour) { return platform::translateColour(colour); }
    static WindowsVersion GetWindowsVersion() { return {}; }
    // The cursor's screen position in pixels.
    static void GetCursorPosition(int& x, int& y);
    // Holds the cursor inside the screen rectangle until ReleaseCursorClip(); the
    // pointer is put back inside whenever it moves out.
    static void ClipCursorToRect(int left, int top, int width, int height);
    static void ReleaseCursorClip();
    static bool isCursorClipped();
    static void DisplayColorCount(double& n);
    // The folder of the bundled sounds (a resource folder that PlaySoundFile reads).
    static QString SoundDirectory();
    // Opens the address in the browser; false when no browser took it.
    static bool OpenWebLink(const QString& address);
};

struct SoundPlayer {
    // Plays a wave file (a path or a file in SoundDirectory()), silent when the file
    // is missing, when there is no audio output or no sound support. True when it
    // started playing.
    static bool PlaySoundFile(const QString& path);
};

struct DisplayTools {
    static int BorderMetric() { return 1; }
    static QFont DefaultFont();
};

struct KeyTools {
    // A random key of length characters in the given radix (2-36).
    static QString UniqueKey(int length = 10, int radix = 36);
};

class DrawSurface;

struct MouseTools {
    // True exactly while the cursor is over the visible widget.
    static bool IsMouseOver(const QWidget* control);
    // Fills the box with the back colour and draws the picture stretched into it.
    static void DrawIcon(DrawSurface& surface, const QImage& picture, OleColour backColour, int x, int y,
                         int width = 16, int height = 16);
};

struct StringTools {
    // Text from (x, y) wrapped within width and cut at height, in the surface's
    // font and fore colour, drawn transparently.
    static void DrawTextBox(DrawSurface& surface, const QString& text, int x, int y, int width, int height);
    static QString ReplaceText(const QString& text, const QString& find, const QString& replacement);
    // 1-based place of the first `find` outside any of the escapes, else 0.
    static int FindUnescaped(const QString& text, const QString& find, const QStringList& escapes);
};

// Raises Timer every Interval ms while Enabled, never otherwise. With
// CountLateTicks, LateTicks tells how many ticks fell due without being delivered
// since the previous Timer (the user-interface thread was busy).
class TickTimer : public QObject {
    Q_OBJECT
  public:
    using Clock = std::function<qint64()>; // milliseconds, monotonic

    explicit TickTimer(QObject* parent = nullptr);

    int Interval() const { return interval_; }
    void setInterval(int ms);
    bool Enabled() const { return enabled_; }
    void setEnabled(bool on);
    bool CountLateTicks() const { return countLate_; }
    void setCountLateTicks(bool on) { countLate_ = on; }
    int LateTicks() const { return lateTicks_; }

    // Delivers a tick when one is due by the clock; the timer calls it, tests with
    // an injected clock call it themselves.
    void poll();
    void setClock(Clock clock);

  signals:
    void Timer();

  private:
    void restart();

    QTimer timer_;
    Clock clock_;
    qint64 due_ = 0; // clock time of the next tick
    int interval_ = 0;
    bool enabled_ = false;
    bool countLate_ = false;
    int lateTicks_ = 0;
};

// An off-screen canvas in pixels.
class DrawSurface {
  public:
    DrawSurface();

    void SetSize(int width, int height);
    int width() const { return image_.width(); }
    int height() const { return image_.height(); }

    OleColour BackColor() const { return backColour_; }
    // Setting the back colour clears the surface to it, as Cls does.
    void setBackColor(OleColour c);
    void Cls();
    OleColour ForeColor() const { return foreColour_; }
    void setForeColor(OleColour c) { foreColour_ = c; }
    QFont Font() const { return font_; }
    void setFont(const QFont& f) { font_ = f; }
    bool FontUnderline() const { return font_.underline(); }
    void setFontUnderline(bool on) { font_.setUnderline(on); }
    int CurrentX = 0;
    int CurrentY = 0;
    // Set False before drawing a text mask; kept for callers, changes nothing here.
    bool MaskFlag = true;

    // Draws with a painter set up for text: the surface's font, ForeColor, no background.
    void paint(const std::function<void(QPainter&)>& draw);
    // Text at CurrentX, CurrentY (its top); CurrentX moves past it.
    void PrintText(const QString& text);
    // Copies the picture stretched into the box.
    void PaintPicture(const QImage& picture, int x, int y, int width, int height);
    // Copies the picture at (x, y) leaving out the pixels of the given colour.
    void TransparentBlt(const QImage& picture, OleColour transparent, int x = 0, int y = 0);
    // A picture of the content that outlives the surface.
    QImage Image() const { return image_; }

  private:
    QImage image_;
    OleColour backColour_ = platform::rgbLong(255, 255, 255);
    OleColour foreColour_ = 0;
    QFont font_;
};

} // namespace zglobals
