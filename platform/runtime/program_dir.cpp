#include "platform/runtime/program_dir.h"

#include "platform/runtime/errors.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

namespace platform {

QString programDir() {
    const QString overridden = qEnvironmentVariable("STATION_DIR");
    if (!overridden.isEmpty()) return QDir::cleanPath(overridden);
    if (QCoreApplication::instance()) return QCoreApplication::applicationDirPath();
    return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath().section(QLatin1Char('/'), 0, -2);
}

namespace {

// "COM<n>=<path>" in ports.ini; blanks around key and value are ignored, as are
// comment lines (";" or "#") and section headers.
QString portFromIni(int n) {
    QFile file(QDir(programDir()).filePath(QStringLiteral("ports.ini")));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return {};
    const QString key = QStringLiteral("COM%1").arg(n);
    QTextStream in(&file);
    QString line;
    while (in.readLineInto(&line)) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 0) continue;
        if (line.trimmed().startsWith(QLatin1Char(';')) || line.trimmed().startsWith(QLatin1Char('#')))
            continue;
        if (line.left(eq).trimmed().compare(key, Qt::CaseInsensitive) != 0) continue;
        const QString path = line.mid(eq + 1).trimmed();
        if (!path.isEmpty()) return path;
    }
    return {};
}

} // namespace

QString portDevicePath(int n) {
    if (n < 1) raise(8002);
    const QString fromEnv = qEnvironmentVariable(qPrintable(QStringLiteral("STATION_COM%1").arg(n)));
    if (!fromEnv.isEmpty()) return fromEnv;
    const QString fromIni = portFromIni(n);
    if (!fromIni.isEmpty()) return fromIni;
    return QStringLiteral("/dev/ttyS%1").arg(n - 1);
}

} // namespace platform
