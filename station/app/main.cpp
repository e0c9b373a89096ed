#include "platform/ui/accessibility.h"
#include "platform/ui/form_font.h"
#include "station/app/station_app.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    platform::useFormFont();
    platform::installAccessibility(); // before the first widget, which then reads right on the bus
    return station::runStation(app);
}
