// station_mkdb PATH: builds a fresh station database at PATH unless a file is
// already there, which is kept as it is (it may hold the station's records).
#include "platform/db/station_database.h"
#include "platform/runtime/errors.h"

#include <QCoreApplication>
#include <QTextStream>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    QTextStream err(stderr);
    if (args.size() != 2) {
        err << "usage: station_mkdb PATH\n";
        return 2;
    }
    try {
        if (platform::stageStationDatabase(args.at(1)))
            QTextStream(stdout) << "created " << args.at(1) << "\n";
    } catch (const platform::RuntimeError& e) {
        err << "station_mkdb: " << e.description() << "\n";
        return 1;
    }
    return 0;
}
