#include "platform/controlhost/ole_colour.h"

#include <array>

namespace platform {

namespace {

// The classic default scheme, so that drawings are the same on every desktop.
std::array<OleColour, 31>& systemTable() {
    static std::array<OleColour, 31> table = {
        rgbLong(200, 200, 200), // scroll bar
        rgbLong(0, 0, 0),       // desktop
        rgbLong(10, 36, 106),   // active caption
        rgbLong(191, 205, 219), // inactive caption
        rgbLong(240, 240, 240), // menu
        rgbLong(255, 255, 255), // window
        rgbLong(100, 100, 100), // window frame
        rgbLong(0, 0, 0),       // menu text
        rgbLong(0, 0, 0),       // window text
        rgbLong(255, 255, 255), // caption text
        rgbLong(180, 180, 180), // active border
        rgbLong(244, 247, 252), // inactive border
        rgbLong(171, 171, 171), // application workspace
        rgbLong(51, 153, 255),  // highlight
        rgbLong(255, 255, 255), // highlighted text
        rgbLong(240, 240, 240), // button face
        rgbLong(160, 160, 160), // button shadow
        rgbLong(109, 109, 109), // grey text
        rgbLong(0, 0, 0),       // button text
        rgbLong(67, 78, 84),    // inactive caption text
        rgbLong(255, 255, 255), // button highlight
        rgbLong(105, 105, 105), // 3-D dark shadow
        rgbLong(227, 227, 227), // 3-D light
        rgbLong(0, 0, 0),       // tool tip text
        rgbLong(255, 255, 225), // tool tip background
        rgbLong(0, 0, 0),       // (unused)
        rgbLong(0, 102, 204),   // hot-tracked item
        rgbLong(166, 202, 240), // gradient active caption
        rgbLong(215, 228, 242), // gradient inactive caption
        rgbLong(51, 153, 255),  // menu highlight
        rgbLong(240, 240, 240), // menu bar
    };
    return table;
}

} // namespace

OleColour rgbLong(const QColor& c) {
    return rgbLong(c.red(), c.green(), c.blue());
}

OleColour systemColourValue(int index) {
    const auto& table = systemTable();
    if (index < 0 || index >= int(table.size())) return 0;
    return table[size_t(index)];
}

void setSystemColourValue(SystemColour index, OleColour rgb) {
    auto& table = systemTable();
    const int i = int(index);
    if (i >= 0 && i < int(table.size())) table[size_t(i)] = rgb & 0xFFFFFF;
}

OleColour translateColour(OleColour c) {
    if (!isSystemColour(c)) return c;
    return systemColourValue(int(quint32(c) & 0xFFFFFFu));
}

QColor toQColor(OleColour c) {
    const OleColour rgb = translateColour(c);
    return QColor(rgb & 0xFF, (rgb >> 8) & 0xFF, (rgb >> 16) & 0xFF);
}

} // namespace platform
