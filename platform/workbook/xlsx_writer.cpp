#include "platform/workbook/xlsx_writer.h"

#include "platform/runtime/errors.h"
#include "platform/runtime/whole_file.h"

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
    const auto notLoaded = [&](const QString& why) {
        raiseCannotWrite(path,
                         QStringLiteral("the Excel writer %1 could not be loaded (%2)").arg(modulePath, why));
    };
    void* handle = dlopen(QFile::encodeName(modulePath).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) notLoaded(loaderReason());
    dlerror();
    auto entry = reinterpret_cast<XlsxWriteEntry>(dlsym(handle, kXlsxModuleEntry));
    if (!entry) {
        const QString why = loaderReason();
        dlclose(handle);
        notLoaded(why);
    }
    return entry;
}

void writeXlsx(const BookData& book, const QString& path) {
    // Loaded once and kept: the error objects the module raises belong to its code. A failed
    // load is not kept, so the next export tries again.
    static const XlsxWriteEntry entry = [&path] {
        const QString module = xlsxModulePath();
        if (module.isEmpty())
            raiseCannotWrite(
                path, QStringLiteral("the Excel writer %1 is missing").arg(QLatin1String(kXlsxModule)));
        return loadXlsxModule(module, path);
    }();
    entry(book, path);
}

} // namespace platform
