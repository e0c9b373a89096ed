#pragma once
// Files the build stages next to the program, copied into a test's temporary
// program folder.
#include <QFile>
#include <QString>

#include <initializer_list>

namespace testing_support {

// The workbook templates the build stages next to the program.
inline constexpr std::initializer_list<const char*> kStagedBooks{
    "JT.VTS",  "JT1.VTS",  "curve.vts", "print.vts", "store.vts", "qxj.vts", "qxj1.vts",
    "qxn.vts", "qxn1.vts", "qcc.vts",   "qcc1.vts",  "x.vts",     "x1.vts"};

// Copies the named staged files into the folder; one the build did not stage is left out.
inline void copyStaged(const QString& folder, std::initializer_list<const char*> names) {
    for (const char* name : names) {
        const QString from = QStringLiteral(STATION_STAGE_DIR "/") + QLatin1String(name);
        if (QFile::exists(from)) QFile::copy(from, folder + u'/' + QLatin1String(name));
    }
}

} // namespace testing_support
