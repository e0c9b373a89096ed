#pragma once
// The default files the build makes for the program folder, copied into a test's
// temporary program folder (the staged program folder may hold adjusted ones).
#include <QFile>
#include <QString>

#include <initializer_list>

namespace testing_support {

// The workbook templates the build makes for the program folder.
inline constexpr std::initializer_list<const char*> kStagedBooks{
    "JT.VTS",  "JT1.VTS",  "curve.vts", "print.vts", "store.vts", "qxj.vts", "qxj1.vts",
    "qxn.vts", "qxn1.vts", "qcc.vts",   "qcc1.vts",  "x.vts",     "x1.vts"};

// Copies the named default files into the folder; one the build did not make is left out.
inline void copyStaged(const QString& folder, std::initializer_list<const char*> names) {
    for (const char* name : names) {
        const QString from = QStringLiteral(STATION_DEFAULTS_DIR "/") + QLatin1String(name);
        if (QFile::exists(from)) QFile::copy(from, folder + u'/' + QLatin1String(name));
    }
}

} // namespace testing_support
