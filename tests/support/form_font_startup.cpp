// Every test application measures and draws with the font the program uses.
#include "platform/ui/form_font.h"

#include <QCoreApplication>
#include <QGuiApplication>

namespace {

void useFormFontInGuiTests() {
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) platform::useFormFont();
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(useFormFontInGuiTests)
