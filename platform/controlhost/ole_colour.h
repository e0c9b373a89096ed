#pragma once
// OLE colours and screen units of hosted controls. An OLE colour is a Long: red in
// bits 0-7, green 8-15, blue 16-23; with the top bit set it names the system colour
// whose index is in the low bits instead.
#include <QColor>
#include <QtGlobal>

namespace platform {

using OleColour = qint32;

// System colour indexes as the classic colour table numbers them.
enum class SystemColour {
    ScrollBar = 0,
    Desktop = 1,
    ActiveCaption = 2,
    InactiveCaption = 3,
    Menu = 4,
    Window = 5,
    WindowFrame = 6,
    MenuText = 7,
    WindowText = 8,
    CaptionText = 9,
    ActiveBorder = 10,
    InactiveBorder = 11,
    AppWorkspace = 12,
    Highlight = 13,
    HighlightText = 14,
    ButtonFace = 15,
    ButtonShadow = 16,
    GrayText = 17,
    ButtonText = 18,
    InactiveCaptionText = 19,
    ButtonHighlight = 20,
    DarkShadow3D = 21,
    Light3D = 22,
    InfoText = 23,
    InfoBackground = 24,
    HotLight = 26,
    GradientActiveCaption = 27,
    GradientInactiveCaption = 28,
    MenuHighlight = 29,
    MenuBar = 30
};

// The OLE colour that names a system colour: 0x80000000 | index.
constexpr OleColour systemColour(SystemColour index) {
    return OleColour(0x80000000u | quint32(index));
}
constexpr bool isSystemColour(OleColour c) {
    return c < 0;
}

// The RGB Long of a colour (0x00BBGGRR).
constexpr OleColour rgbLong(int r, int g, int b) {
    return OleColour((r & 0xFF) | ((g & 0xFF) << 8) | ((b & 0xFF) << 16));
}
OleColour rgbLong(const QColor& c);

// A system colour is replaced by its RGB value (black for an unknown index); any
// other value is returned unchanged.
OleColour translateColour(OleColour c);
// The colour as Qt draws it (system colours translated, the top byte ignored).
QColor toQColor(OleColour c);

// The RGB value of one system colour; tests and the start-up may change the table.
OleColour systemColourValue(int index);
void setSystemColourValue(SystemColour index, OleColour rgb);

// The screen's twips per pixel, horizontal and vertical (15 on this platform).
constexpr int kTwipsPerPixel = 15;
inline int twipsPerPixelX() {
    return kTwipsPerPixel;
}
inline int twipsPerPixelY() {
    return kTwipsPerPixel;
}

} // namespace platform
