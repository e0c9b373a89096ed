#include "platform/ui/form_font.h"

#include <QGuiApplication>
#include <QStringList>

namespace platform {

QFont formFont() {
    QFont font;
    // Liberation Sans has Arial's widths; the fallback face covers the Chinese captions.
    font.setFamilies({QStringLiteral("Liberation Sans"), QStringLiteral("WenQuanYi Micro Hei")});
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(11); // 8.25 pt at 96 dpi
    return font;
}

QFont withSymbolFace(QFont font) {
    QStringList families = font.families();
    if (families.isEmpty()) families << font.family();
    families.insert(1, QStringLiteral("DejaVu Sans"));
    font.setFamilies(families);
    return font;
}

void useFormFont() {
    QGuiApplication::setFont(formFont());
}

} // namespace platform
