/*
 * Finds the program's folder, converts paths to and from a form kept relative to a folder, and
 * maps a port number to a serial device. The device comes from the variable STATION_COM<n> first,
 * then from a COM<n> line of ports.ini in the program folder, then falls back to /dev/ttyS<n-1>.
 * portDeviceSource names the source by the same checks.
 */
#include "platform/runtime/program_dir.h"

#include "platform/runtime/errors.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

namespace platform {

QString programDir() {
    // STATION_DIR, when set, comes before the application's folder; without an application object,
    // the folder of /proc/self/exe is used.
    const QString overridden = qEnvironmentVariable("STATION_DIR");
    if (!overridden.isEmpty()) return QDir::cleanPath(overridden);
    if (QCoreApplication::instance()) return QCoreApplication::applicationDirPath();
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section(QLatin1Char('/'), 0, -2);
}

QString portBoxToolTip(const QString& portText) {
    const QString ini = QDir::toNativeSeparators(QDir(programDir()).filePath(QStringLiteral("ports.ini")));
    bool ok = false;
    // A text that is no number, or a number below 1, gets the general hint.
    const int n = portText.trimmed().toInt(&ok);
    if (!ok || n < 1)
        return QStringLiteral("The port number chooses a serial device; %1 lists them.").arg(ini);
    return QStringLiteral("COM%1 opens %2 (from %3).\nFor a USB adapter (/dev/ttyUSB0, /dev/ttyACM0) "
                          "write COM%1=<device> in %4.")
        .arg(n)
        .arg(portDevicePath(n), portDeviceSource(n), ini);
}

QString pathKeptInFolder(const QString& folder, const QString& path) {
    const QString absolute = QFileInfo(path).absoluteFilePath();
    const QString relative = QDir(QFileInfo(folder).absoluteFilePath()).relativeFilePath(absolute);
    // A path outside the folder, such as one reached by "../", stays absolute: with folder /a,
    // /a/b/c gives "b/c" but /x/y gives /x/y.
    if (relative.isEmpty() || relative.startsWith(QLatin1String("../")) || relative == QLatin1String("..") ||
        QDir::isAbsolutePath(relative))
        return absolute;
    return relative;
}

QString pathFromFolder(const QString& folder, const QString& kept) {
    // The inverse of pathKeptInFolder: empty and absolute texts pass unchanged, and a relative one
    // is joined to the folder.
    if (kept.isEmpty() || QDir::isAbsolutePath(kept)) return kept;
    return QDir::cleanPath(QDir(folder).filePath(kept));
}

namespace {

// "COM<n>=<path>" in ports.ini; blanks around key and value are ignored, as are
// comment lines (";" or "#") and section headers.
QString portsIniPath() {
    return QDir(programDir()).filePath(QStringLiteral("ports.ini"));
}

QString portFromIni(int n) {
    QFile file(portsIniPath());
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
    const QString key = QStringLiteral("COM%1").arg(n);
    QTextStream in(&file);
    QString line;
    while (in.readLineInto(&line)) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        // A line without "=" is skipped before the comment test, so section headers drop out here.
        if (eq < 0) continue;
        if (line.trimmed().startsWith(QLatin1Char(';')) || line.trimmed().startsWith(QLatin1Char('#')))
            continue;
        // Keys compare without case; an empty value is passed over, so a later line may still
        // match.
        if (line.left(eq).trimmed().compare(key, Qt::CaseInsensitive) != 0) continue;
        const QString path = line.mid(eq + 1).trimmed();
        if (!path.isEmpty()) return path;
    }
    return {};
}

} // namespace

QString portDeviceSource(int n) {
    if (!qEnvironmentVariable(qPrintable(QStringLiteral("STATION_COM%1").arg(n))).isEmpty())
        return QStringLiteral("the environment variable STATION_COM%1").arg(n);
    if (n >= 1 && !portFromIni(n).isEmpty()) return QDir::toNativeSeparators(portsIniPath());
    return QStringLiteral("the default");
}

bool writeDefaultPortsIni() {
    QFile file(portsIniPath());
    // NewOnly means an existing file is never overwritten; that case returns false.
    if (file.exists() || !file.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Text))
        return false;
    QTextStream out(&file);
    out << "; The serial device each number of the \"Port:\" box opens.\n"
           "; A USB adapter is usually /dev/ttyUSB0 or /dev/ttyACM0: put it after the\n"
           "; number you choose, e.g. COM1=/dev/ttyUSB0.\n"
           "; Opening a port needs the group dialout: sudo usermod -aG dialout $USER,\n"
           "; then log in again.\n"
           "; The environment variable STATION_COM<n> overrides a line here.\n";
    // The lines written hold the same devices as the fallback in portDevicePath, so COM1 is
    // /dev/ttyS0.
    for (int n = 1; n <= 4; ++n)
        out << "COM" << n << "=/dev/ttyS" << n - 1 << "\n";
    out.flush();
    return file.error() == QFileDevice::NoError;
}

QString portDevicePath(int n) {
    // A number below 1 raises 8002, "Invalid port number".
    if (n < 1) raise(8002);
    const QString fromEnv = qEnvironmentVariable(qPrintable(QStringLiteral("STATION_COM%1").arg(n)));
    if (!fromEnv.isEmpty()) return fromEnv;
    const QString fromIni = portFromIni(n);
    if (!fromIni.isEmpty()) return fromIni;
    return QStringLiteral("/dev/ttyS%1").arg(n - 1);
}

} // namespace platform
