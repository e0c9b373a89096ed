#include "anilabel/label_layout.h"

#include "platform/runtime/conversions.h"
#include "platform/runtime/errors.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace anilabel {

namespace {
constexpr double pi = 3.14159265358979;
} // namespace

qint32 roundEven(double value) {
    return platform::clng(value);
}

float reduceAngle(float degrees) {
    return static_cast<float>(roundEven(degrees) % 360);
}

bool isTurned(float degrees) {
    return roundEven(degrees) % 360 != 0;
}

int shadowDepth(int textShadowDepth, double fontPointSize) {
    // A stored depth is kept as read; the drawing takes no more than the setter allows.
    textShadowDepth = std::clamp(textShadowDepth, 0, kMaxShadowDepth);
    if (textShadowDepth != 0) return textShadowDepth;
    return std::max(1, roundEven(fontPointSize) / 8);
}

int shadowMargin(qint32 textShadow, int depth) {
    switch (textShadow) {
    case zphShadow:
        return depth;
    case zphEngraved:
    case zphEmbossed:
        return 1;
    case zphEngravedHeavy:
    case zphEmbossedHeavy:
        return 2;
    default:
        return 0;
    }
}

QList<CaptionPass> captionPasses(qint32 textShadow, int depth) {
    using P = CaptionPass;
    const P text{P::Text, P::TextColour, {0, 0}};
    switch (textShadow) {
    case zphShadow:
        return {{P::Highlight, P::ShadowNowColour, {depth, depth}}, text};
    case zphEngraved:
        return {{P::Highlight, P::HighlightColour, {1, 1}}, text};
    case zphEngravedHeavy:
        return {{P::Shadow, P::ShadowColour, {-1, -1}}, {P::Highlight, P::HighlightColour, {1, 1}}, text};
    case zphEmbossed:
        return {{P::Highlight, P::HighlightColour, {-1, -1}}, text};
    case zphEmbossedHeavy:
        return {{P::Shadow, P::ShadowColour, {1, 1}}, {P::Highlight, P::HighlightColour, {-1, -1}}, text};
    default:
        return {text};
    }
}

TurnedBox turnedBox(float degrees, int w, int h) {
    const double a = degrees;
    // The corners are turned by the angle of the same line seen the other way
    // round when it points left, so that the box is the same for both readings.
    const double cornerAngle = (a > 90 && a <= 270) ? double(roundEven(a + 180) % 360) : a;
    const float rA = static_cast<float>(cornerAngle * pi / 180);
    const double sA = std::sin(rA), cA = std::cos(rA);
    const int xs[4] = {0, roundEven(-h * sA), roundEven(w * cA - h * sA), roundEven(w * cA)};
    const int ys[4] = {0, roundEven(h * cA), roundEven(w * sA + h * cA), roundEven(w * sA)};
    // Long arithmetic: a difference beyond the range overflows (error 6).
    auto extent = [](const int* v) {
        const qint64 d = qint64(*std::max_element(v, v + 4)) - qint64(*std::min_element(v, v + 4));
        if (d > std::numeric_limits<qint32>::max()) platform::raise(6);
        return int(d);
    };
    TurnedBox box;
    box.width = extent(xs);
    box.height = extent(ys);

    // The caption's top-left corner turned about its centre, the centre put in
    // the middle of the box.
    const double textAngle = 360 - (roundEven(a) % 360);
    const float rB = static_cast<float>(textAngle * pi / 180);
    const double sB = std::sin(rB), cB = std::cos(rB);
    const int hw = -(w / 2), hh = -(h / 2);
    box.originX = roundEven(cB * hw - sB * hh + box.width / 2);
    box.originY = roundEven(cB * hh + sB * hw + box.height / 2);
    return box;
}

QString shownText(const QString& caption) {
    QString out;
    out.reserve(caption.size());
    for (qsizetype i = 0; i < caption.size(); ++i) {
        out += caption[i];
        if (caption[i] == u'&' && i + 1 < caption.size() && caption[i + 1] == u'&') ++i;
    }
    return out;
}

int findUnescapedAmpersand(const QString& caption) {
    for (qsizetype i = 0; i < caption.size(); ++i) {
        if (caption[i] != u'&') continue;
        if (i + 1 < caption.size() && caption[i + 1] == u'&') {
            ++i;
            continue;
        }
        return int(i + 1);
    }
    return 0;
}

QString accessKey(const QString& caption) {
    const int pos = findUnescapedAmpersand(caption);
    if (pos > 0 && pos < caption.size()) return caption.mid(pos, 1);
    return {};
}

} // namespace anilabel
