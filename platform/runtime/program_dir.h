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

} // namespace platform
