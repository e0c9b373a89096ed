#include "platform/workbook/xlsx_writer.h"

#include "platform/runtime/errors.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <dlfcn.h>

namespace platform {

namespace {

QString loaderReason() {
    const char* why = dlerror();
    return why ? QString::fromLocal8Bit(why) : QStringLiteral("unknown reason");
}

// Beside the program, else where the build stages it (tests run from elsewhere in the build).
QString xlsxModulePath() {
    const QString beside =
        QDir(QCoreApplication::applicationDirPath()).filePath(QString::fromLatin1(kXlsxModule));
    if (QFileInfo::exists(beside)) return beside;
#ifdef STATION_XLSX_MODULE
    if (QFileInfo::exists(QStringLiteral(STATION_XLSX_MODULE))) return QStringLiteral(STATION_XLSX_MODULE);
#endif
    return {};
}

} // namespace

XlsxWriteEntry loadXlsxModule(const QString& modulePath, const QString& path) {
    void* handle = dlopen(QFile::encodeName(modulePath).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle)
        raise(75, QStringLiteral("Cannot write %1: the Excel writer %2 could not be loaded (%3)")
                      .arg(path, modulePath, loaderReason()));
    dlerror();
    auto entry = reinterpret_cast<XlsxWriteEntry>(dlsym(handle, kXlsxModuleEntry));
    if (!entry) {
        const QString why = loaderReason();
        dlclose(handle);
        raise(75, QStringLiteral("Cannot write %1: the Excel writer %2 could not be loaded (%3)")
                      .arg(path, modulePath, why));
    }
    return entry;
}

void writeXlsx(const BookData& book, const QString& path) {
    // Loaded once and kept: the error objects the module raises belong to its code. A failed
    // load is not kept, so the next export tries again.
    static const XlsxWriteEntry entry = [&path] {
        const QString module = xlsxModulePath();
        if (module.isEmpty())
            raise(75, QStringLiteral("Cannot write %1: the Excel writer %2 is missing")
                          .arg(path, QLatin1String(kXlsxModule)));
        return loadXlsxModule(module, path);
    }();
    entry(book, path);
}

} // namespace platform
