#pragma once
// The skin pieces of the skinned window frame, drawn here: an active (saturated
// blue) and an inactive (pale blue-violet) set of title, side and bottom pieces.
#include <QImage>

namespace station {

struct XpSkin {
    QImage top;    // 66 x 29, rounded top corners, magenta outside the rounding
    QImage topMax; // 66 x 29, the same for a maximised window
    QImage left;   // 5 x 31
    QImage right;  // 5 x 31
    QImage bottom; // 49 x 5
};

// The pieces of one look; built once and shared.
const XpSkin& xpSkin(bool active);

// The 16 x 16 default title icon.
const QImage& xpDefaultIcon();

} // namespace station
