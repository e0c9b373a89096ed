#pragma once
// Geometry of the animated label's caption: angle reduction, shadow passes and
// margins, the bounding box of a rotated caption, and the ampersand rules.
#include <QList>
#include <QPoint>
#include <QString>
#include <QtGlobal>

namespace anilabel {

// Shadow styles, as the control's TextShadow values.
enum ZephraAniLabelTextShadowTypes : qint32 {
    zphNoShadow = 0,
    zphShadow = 1,
    zphEngraved = 2,
    zphEngravedHeavy = 3,
    zphEmbossed = 4,
    zphEmbossedHeavy = 5
};

enum zephraBorderStyleConstants : qint32 { zphNone = 0, zphFixedSingle = 1 };
enum zephraBackStyleConstants : qint32 { zphTransparent = 0, zphOpaque = 1 };

enum class Alignment : qint32 { Left = 0, Right = 1, Centre = 2 };

// Nearest whole number, a half to the even neighbour; error 6 (Overflow) outside
// the Long range and for NaN.
qint32 roundEven(double value);

// A stored angle: the value to the nearest whole degree, modulo 360 with its sign.
// Error 6 beyond the Long range and for NaN (also for isTurned and turnedBox).
float reduceAngle(float degrees);
// True when a caption at this angle is drawn turned.
bool isTurned(float degrees);

// The largest depth the TextShadowDepth setter keeps.
constexpr int kMaxShadowDepth = 64;
// Offset of the zphShadow pass: the depth when set (taken into 0..64), else a
// size-dependent one of at least 1.
int shadowDepth(int textShadowDepth, double fontPointSize);
// What the shadow passes add to the measured caption in both directions.
int shadowMargin(qint32 textShadow, int depth);

// One drawing of the caption: the text itself or one of its shadow passes.
struct CaptionPass {
    enum Kind { Text, Highlight, Shadow };
    enum Colour { TextColour, HighlightColour, ShadowColour, ShadowNowColour };
    Kind kind;
    Colour colour;
    QPoint offset;
};
// The passes of a shadow style in drawing order, the text pass last.
QList<CaptionPass> captionPasses(qint32 textShadow, int depth);

// Bounding box of a caption of w x h pixels turned by the angle, and the point
// where each pass of the turned caption starts.
struct TurnedBox {
    int width = 0;
    int height = 0;
    int originX = 0;
    int originY = 0;
};
TurnedBox turnedBox(float degrees, int w, int h);

// The text a caption shows: each "&&" is one "&"; a single "&" is shown as it stands.
QString shownText(const QString& caption);
// 1-based place of the first "&" that is not part of "&&", 0 when none.
int findUnescapedAmpersand(const QString& caption);
// The character after the single ampersand, or nothing when it has none or ends there.
QString accessKey(const QString& caption);

} // namespace anilabel
