#pragma once
// Where the program's files live and which device stands for a port number.
#include <QString>

namespace platform {

// The folder of the executable; the environment variable STATION_DIR, when
// set and not empty, points it elsewhere.
QString programDir();

// The device of serial port n (n >= 1): the environment variable STATION_COM<n>
// when set; else the line "COM<n>=<path>" of ports.ini in the program folder;
// else /dev/ttyS<n-1>. Error 8002 "Invalid port number" for n < 1.
QString portDevicePath(int n);

// Where portDevicePath(n) took its device from, in words for a tool tip:
// "the environment variable STATION_COM1", "/opt/station/ports.ini" or "the default".
QString portDeviceSource(int n);

// Writes ports.ini into the program folder when it has none: a commented file
// that lists COM1-COM4 with their default devices. False when nothing was written.
bool writeDefaultPortsIni();

} // namespace platform
