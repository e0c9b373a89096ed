/*
 * Runtime helpers for controls: font checks that raise the invalid-property-value error, pointer
 * position and clipping, screen colour depth, sound playback through a separately loaded module,
 * text search and replace, a polled tick timer and an off-screen drawing surface. Cursor clipping
 * shares one CursorClip object, which ClipCursorToRect installs as an application-wide event
 * filter and ReleaseCursorClip removes. TickTimer compares a replaceable millisecond clock against
 * its next due time on each QTimer timeout, so ticks follow the clock rather than the timer.
 * DrawSurface owns an image that painters reach through paint() with its font and fore colour set,
 * and it tracks a CurrentX/CurrentY text position.
 */
#include "zglobals/zglobals.h"

#include "platform/controlhost/control_error.h"

#include <QApplication>
#include <QCursor>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMouseEvent>
#include <QPointer>
#include <QRandomGenerator>
#include <QScreen>
#include <QTextOption>
#include <QUrl>
#include <QWidget>

#include <dlfcn.h>

#include <cmath>

namespace zglobals {

namespace {

// Puts the pointer back inside the clip rectangle whenever it moves out.
class CursorClip : public QObject {
  public:
    QRect rect;
    bool active = false;

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (active && event->type() == QEvent::MouseMove) {
            const QPoint p = QCursor::pos();
            // QRect's right() and bottom() are left+width-1 and top+height-1, so a rectangle 10
            // wide at x=0 holds the pointer within x 0..9.
            const QPoint held(std::clamp(p.x(), rect.left(), rect.right()),
                              std::clamp(p.y(), rect.top(), rect.bottom()));
            if (held != p) QCursor::setPos(held);
        }
        // The event is never consumed; the pointer is only moved back.
        return QObject::eventFilter(watched, event);
    }
};

CursorClip& cursorClip() {
    // It is created once and parented to the application when one exists, so it is deleted along
    // with it; otherwise it lives for the whole process.
    static CursorClip* clip = [] {
        auto* c = new CursorClip;
        if (QCoreApplication::instance()) c->setParent(QCoreApplication::instance());
        return c;
    }();
    return *clip;
}

} // namespace

void requireFontSize(double points) {
    if (!fontSizeAccepted(points)) platform::raise(platform::kErrInvalidPropertyValue);
}

void requireFont(const QFont& f) {
    if (!fontAccepted(f)) platform::raise(platform::kErrInvalidPropertyValue);
}

void SystemInfo::GetCursorPosition(int& x, int& y) {
    const QPoint p = QCursor::pos();
    x = p.x();
    y = p.y();
}

void SystemInfo::ClipCursorToRect(int left, int top, int width, int height) {
    CursorClip& c = cursorClip();
    // Zero or negative sizes become 1, so the clip always covers at least one pixel.
    c.rect = QRect(left, top, std::max(width, 1), std::max(height, 1));
    // Checking active first keeps a repeated call from installing the filter twice; such a call
    // only moves the rectangle.
    if (!c.active && QCoreApplication::instance()) QCoreApplication::instance()->installEventFilter(&c);
    c.active = true;
}

void SystemInfo::ReleaseCursorClip() {
    CursorClip& c = cursorClip();
    if (c.active && QCoreApplication::instance()) QCoreApplication::instance()->removeEventFilter(&c);
    c.active = false;
}

bool SystemInfo::isCursorClipped() {
    return cursorClip().active;
}

void SystemInfo::DisplayColorCount(double& n) {
    const QScreen* s = QGuiApplication::primaryScreen();
    const int depth = s ? s->depth() : 24;
    // Without a primary screen a depth of 24 is assumed, giving 2^24 = 16777216; depths above 32
    // are capped at 2^32.
    n = std::pow(2.0, std::min(depth, 32));
}

QString SystemInfo::SoundDirectory() {
    return QStringLiteral(":/zglobals/sounds");
}

bool SystemInfo::OpenWebLink(const QString& address) {
    return QDesktopServices::openUrl(QUrl(address));
}

bool SoundPlayer::PlaySoundFile(const QString& path) {
    // Callers build the path with either separator.
    QString file = path;
    // Backslashes become slashes before the existence check, so both forms find the same file.
    file.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (!QFile::exists(file)) return false;
    using Play = bool (*)(const QUrl&);
    // This is resolved once, on first use; if dladdr, dlopen or dlsym fails, play stays null and
    // every later call returns false without trying again.
    static const Play play = []() -> Play {
        // The sound module lies beside this library.
        Dl_info self{};
        // dladdr on this function's own address gives the file of the library that contains it,
        // and the module is looked for in that file's directory.
        if (!dladdr(reinterpret_cast<const void*>(&SoundPlayer::PlaySoundFile), &self) || !self.dli_fname)
            return nullptr;
        const QString module = QFileInfo(QString::fromLocal8Bit(self.dli_fname))
                                   .dir()
                                   .filePath(QStringLiteral("libzglobals_sound.so"));
        void* handle = dlopen(QFile::encodeName(module).constData(), RTLD_NOW | RTLD_LOCAL);
        return handle ? reinterpret_cast<Play>(dlsym(handle, "zglobalsPlaySound")) : nullptr;
    }();
    if (!play) return false;
    // Resource paths are turned into qrc URLs, so ":/zglobals/sounds/a.wav" becomes
    // "qrc:/zglobals/sounds/a.wav"; every other path becomes a local file URL.
    return play(file.startsWith(QLatin1String(":/")) ? QUrl(QStringLiteral("qrc") + file)
                                                     : QUrl::fromLocalFile(file));
}

QFont DisplayTools::DefaultFont() {
    return QApplication::font();
}

QString KeyTools::UniqueKey(int length, int radix) {
    // The radix is clamped to 2..36, the length of the digit table, so each character is drawn
    // uniformly from the first radix digits.
    radix = std::clamp(radix, 2, 36);
    static const char digits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    QString key;
    key.reserve(length);
    for (int i = 0; i < length; ++i)
        key += QLatin1Char(digits[QRandomGenerator::global()->bounded(radix)]);
    return key;
}

bool MouseTools::IsMouseOver(const QWidget* control) {
    if (!control || !control->isVisible()) return false;
    return control->rect().contains(control->mapFromGlobal(QCursor::pos()));
}

void MouseTools::DrawIcon(DrawSurface& surface, const QImage& picture, OleColour backColour, int x, int y,
                          int width, int height) {
    surface.paint([&](QPainter& p) {
        const QRect box(x, y, width, height);
        p.fillRect(box, platform::toQColor(backColour));
        if (!picture.isNull()) p.drawImage(box, picture);
    });
}

void StringTools::DrawTextBox(DrawSurface& surface, const QString& text, int x, int y, int width,
                              int height) {
    surface.paint([&](QPainter& p) {
        p.setClipRect(QRect(x, y, width, height));
        p.drawText(QRect(x, y, width, height), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, text);
    });
}

QString StringTools::ReplaceText(const QString& text, const QString& find, const QString& replacement) {
    // An empty search string returns the text unchanged rather than inserting the replacement
    // between characters.
    if (find.isEmpty()) return text;
    QString out = text;
    return out.replace(find, replacement);
}

// Returns the 1-based position of the first match of find that no escape covers, or 0 when there
// is none or find is empty. At each position the escapes are tried first and skipped whole: with
// text "a%%b%", escapes {"%%"} and find "%", position 1 matches "%%" and jumps to 3, 'b' is
// passed, and the "%" at index 4 gives 5.
int StringTools::FindUnescaped(const QString& text, const QString& find, const QStringList& escapes) {
    if (find.isEmpty()) return 0;
    int i = 0;
    while (i < text.size()) {
        bool escaped = false;
        for (const QString& e : escapes)
            if (!e.isEmpty() && QStringView(text).mid(i).startsWith(e)) {
                i += int(e.size());
                escaped = true;
                break;
            }
        if (escaped) continue;
        if (QStringView(text).mid(i).startsWith(find)) return i + 1;
        ++i;
    }
    return 0;
}

TickTimer::TickTimer(QObject* parent) : QObject(parent) {
    timer_.setTimerType(Qt::PreciseTimer);
    connect(&timer_, &QTimer::timeout, this, &TickTimer::poll);
    // The default clock counts milliseconds from the moment the timer is constructed; setClock
    // replaces it and restarts the count.
    clock_ = [start = [] {
        QElapsedTimer t;
        t.start();
        return t;
    }()] { return start.elapsed(); };
}

void TickTimer::setClock(Clock clock) {
    clock_ = std::move(clock);
    restart();
}

void TickTimer::setInterval(int ms) {
    interval_ = std::max(ms, 0);
    restart();
}

void TickTimer::setEnabled(bool on) {
    enabled_ = on;
    restart();
}

// Every change of clock, interval or enabled state restarts from now, so the next tick comes one
// full interval later and the late count is cleared.
void TickTimer::restart() {
    lateTicks_ = 0;
    // A disabled timer, or an interval of 0, stops polling entirely.
    if (!enabled_ || interval_ <= 0) {
        timer_.stop();
        return;
    }
    due_ = clock_() + interval_;
    timer_.start(interval_);
}

void TickTimer::poll() {
    if (!enabled_ || interval_ <= 0) return;
    const qint64 now = clock_();
    // QTimer timeouts that arrive before the clock's due time are ignored; only the clock decides
    // when a tick is due.
    if (now < due_) return;
    // With interval 100, due 1000 and now 1250, missed is 2 and due becomes 1300; a single Timer
    // signal is emitted, with lateTicks_ 2 when late counting is on.
    const qint64 missed = (now - due_) / interval_; // due ticks beyond the one delivered now
    due_ += (missed + 1) * interval_;
    // The count is capped at the int maximum, and it is 0 when late counting is off.
    lateTicks_ = countLate_ ? int(std::min<qint64>(missed, std::numeric_limits<int>::max())) : 0;
    emit Timer();
}

DrawSurface::DrawSurface() : font_(QApplication::font()) {
    // The image always has at least 1x1 pixels, because SetSize clamps smaller sizes in the same
    // way.
    SetSize(1, 1);
}

void DrawSurface::SetSize(int width, int height) {
    // Resizing discards the old contents: Cls fills the new image with the back colour and moves
    // the text position back to 0,0.
    image_ = QImage(std::max(width, 1), std::max(height, 1), QImage::Format_ARGB32_Premultiplied);
    Cls();
}

void DrawSurface::setBackColor(OleColour c) {
    backColour_ = c;
    // Setting the back colour clears the surface at once.
    Cls();
}

void DrawSurface::Cls() {
    image_.fill(platform::toQColor(backColour_));
    CurrentX = 0;
    CurrentY = 0;
}

void DrawSurface::paint(const std::function<void(QPainter&)>& draw) {
    QPainter p(&image_);
    p.setFont(font_);
    p.setPen(platform::toQColor(foreColour_));
    p.setBackgroundMode(Qt::TransparentMode);
    draw(p);
}

void DrawSurface::PrintText(const QString& text) {
    paint([&](QPainter& p) {
        const QFontMetrics fm(font_);
        // The text's top sits at CurrentY, with the baseline at CurrentY plus the ascent. CurrentX
        // moves past the text, so consecutive calls continue on the same line; CurrentY does not
        // move.
        p.drawText(CurrentX, CurrentY + fm.ascent(), text);
        CurrentX += fm.horizontalAdvance(text);
    });
}

void DrawSurface::PaintPicture(const QImage& picture, int x, int y, int width, int height) {
    if (picture.isNull()) return;
    QPainter p(&image_);
    // Source mode replaces the target pixels, alpha included, instead of blending. This painter
    // does not go through paint(), so no font or pen is set on it.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(QRect(x, y, width, height), picture);
}

void DrawSurface::TransparentBlt(const QImage& picture, OleColour transparent, int x, int y) {
    if (picture.isNull()) return;
    // Only RGB is compared, so the alpha bits of both the key and the source pixels play no part.
    const QRgb key = platform::toQColor(transparent).rgb() & 0xFFFFFF;
    const QImage src = picture.convertToFormat(QImage::Format_ARGB32);
    // Wide sums: a place near the int range cannot overflow.
    for (int sy = 0; sy < src.height(); ++sy) {
        const qint64 ty = qint64(y) + sy;
        if (ty < 0 || ty >= image_.height()) continue;
        const auto* in = reinterpret_cast<const QRgb*>(src.constScanLine(sy));
        auto* out = reinterpret_cast<QRgb*>(image_.scanLine(int(ty)));
        for (int sx = 0; sx < src.width(); ++sx) {
            const qint64 tx = qint64(x) + sx;
            if (tx < 0 || tx >= image_.width() || (in[sx] & 0xFFFFFF) == key) continue;
            // Copied pixels are made fully opaque; pixels that match the key, and places outside
            // the image, are left as they were.
            out[tx] = in[sx] | 0xFF000000u;
        }
    }
}

} // namespace zglobals
