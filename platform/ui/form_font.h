#pragma once
// The font the windows' twips geometry was laid out for: an 8.25-point sans with
// Arial's metrics on a 96-dpi screen, with a CJK face for the Chinese texts.
#include <QFont>

namespace platform {

// Sized in pixels, as the geometry is: at 15 twips per pixel a point size would grow
// the texts and not their places on a screen of another dpi.
QFont formFont();

// The font with a face before its fallbacks that draws the symbols the sans and the
// CJK face leave blank ("℃": the CJK face lists it with an empty glyph).
QFont withSymbolFace(QFont font);

// Makes formFont() the application font; needs a QGuiApplication.
void useFormFont();

} // namespace platform
