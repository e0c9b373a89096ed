#pragma once
// The default files the build makes for the program folder, copied into a test's
// temporary program folder (the staged program folder may hold adjusted ones). The
// names come from the build's own list of the books it makes (STATION_BOOK_NAMES).
#include <QFile>
#include <QString>
#include <QStringList>

namespace testing_support {

// Every file the build makes for the program folder, as the build lists them.
inline QStringList stagedFiles() {
    return QStringLiteral(STATION_BOOK_NAMES).split(u'|', Qt::SkipEmptyParts);
}

// The workbook templates of the program folder itself: the files in its top folder
// but save.vts, the records' store that only a folder with record files has.
inline QStringList stagedBooks() {
    QStringList books;
    for (const QString& name : stagedFiles())
        if (!name.contains(u'/') && name != QLatin1String("save.vts")) books << name;
    return books;
}

// Copies the named default files into the folder. A default the build did not make,
// or one that cannot be copied, ends the test: a folder without it is no program folder.
inline void copyStaged(const QString& folder, const QStringList& names) {
    for (const QString& name : names) {
        if (!stagedFiles().contains(name))
            qFatal("%s is not a file the build makes for the program folder", qUtf8Printable(name));
        const QString from = QStringLiteral(STATION_DEFAULTS_DIR "/") + name;
        if (!QFile::copy(from, folder + u'/' + name))
            qFatal("the default file %s cannot be copied into the test's program folder",
                   qUtf8Printable(from));
    }
}

} // namespace testing_support
