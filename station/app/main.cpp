#include "platform/ui/form_font.h"
#include "station/app/station_app.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    platform::useFormFont();
    return station::runStation(app);
}
