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

// The tool tip of a port number box: which device the typed number opens and
// where that is set, so that an operator with a USB adapter finds the place.
QString portBoxToolTip(const QString& portText);

// A file path as the database keeps it: relative to folder when the file lies
// inside it, so that the folder can move; any other path stays absolute.
QString pathKeptInFolder(const QString& folder, const QString& path);
// A kept path back as a file path: a relative one is taken from folder, an
// absolute one (as earlier versions kept them) stands.
QString pathFromFolder(const QString& folder, const QString& kept);

// Writes ports.ini into the program folder when it has none: a commented file
// that lists COM1-COM4 with their default devices. False when nothing was written.
bool writeDefaultPortsIni();

} // namespace platform
