#include "station/app/station_app.h"

#include <QApplication>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    return station::runStation(app);
}
