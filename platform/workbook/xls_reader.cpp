#include "platform/workbook/xls_reader.h"

#include "platform/runtime/errors.h"
#include "platform/workbook/vts_format.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

namespace platform {

bool looksLikeXls(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    return file.read(8) == QByteArray("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
}

namespace {

constexpr int kImportTimeoutMs = 30000;

QString importProgram() {
    const QString beside =
        QDir(QCoreApplication::applicationDirPath()).filePath(QString::fromLatin1(kXlsImportProgram));
    if (QFileInfo(beside).isExecutable()) return beside;
#ifdef STATION_XLS_IMPORT_PROGRAM
    if (QFileInfo(QStringLiteral(STATION_XLS_IMPORT_PROGRAM)).isExecutable())
        return QStringLiteral(STATION_XLS_IMPORT_PROGRAM);
#endif
    return {};
}

[[noreturn]] void unreadable(const QString& path, const QString& why) {
    raise(321, QStringLiteral("Invalid file format: %1: not a readable Excel workbook (%2)").arg(path, why));
}

} // namespace

BookData readXls(const QString& path) {
    if (!QFile::exists(path)) raise(53, QStringLiteral("File not found: %1").arg(path));
    // The spreadsheet library trusts the sizes inside the file; a damaged file can make it
    // allocate without bound or read past its buffers. It runs in a child process under
    // memory and time limits, so such a file costs the child, never the station.
    const QString program = importProgram();
    if (program.isEmpty())
        unreadable(path,
                   QStringLiteral("the Excel reader %1 is missing").arg(QLatin1String(kXlsImportProgram)));
    QProcess child;
    child.setProgram(program);
    child.setArguments({QFileInfo(path).absoluteFilePath()});
    child.start(QIODevice::ReadOnly);
    if (!child.waitForStarted()) unreadable(path, QStringLiteral("the Excel reader could not start"));
    if (!child.waitForFinished(kImportTimeoutMs)) {
        child.kill();
        child.waitForFinished();
        unreadable(path, QStringLiteral("reading took longer than %1 s").arg(kImportTimeoutMs / 1000));
    }
    // Only the reader's own refusal carries a reason worth showing; any other end (a
    // signal, a memory checker's report) means it stopped on the file.
    if (child.exitStatus() != QProcess::NormalExit ||
        (child.exitCode() != 0 && child.exitCode() != kXlsImportRefused))
        unreadable(path, QStringLiteral("the file is damaged: the reader stopped on it"));
    if (child.exitCode() == kXlsImportRefused) {
        const QString reason = QString::fromUtf8(child.readAllStandardError()).section(u'\n', 0, 0).trimmed();
        if (reason.isEmpty()) unreadable(path, QStringLiteral("the reader failed"));
        raise(321, reason);
    }
    return parseVts(child.readAllStandardOutput());
}

} // namespace platform
