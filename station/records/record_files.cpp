/*
 * Turns a user-typed generator number into the path of one of its record workbooks in qx97:
 * recordFileStem escapes characters that could split or redirect a path, and recordFilePath joins
 * folder, prefix, stem and ".vts", then raises 52 for any result outside qx97.
 */
#include "station/records/record_files.h"

#include "platform/runtime/errors.h"

#include <QDir>
#include <QFileInfo>

namespace station {

QString recordFileStem(const QString& number) {
    QString stem;
    stem.reserve(number.size());
    for (const QChar c : number) {
        const char16_t u = c.unicode();
        // Example: "A/7" gives "A%2F7"; "%" is escaped too, so a typed "A%2F7" becomes "A%252F7"
        // and the two never share a file.
        if (u == u'/' || u == u'\\' || u == u'%' || u < 0x20 || u == 0x7f)
            stem += QStringLiteral("%%1").arg(unsigned(u), 2, 16, QLatin1Char('0')).toUpper();
        else
            stem += c;
    }
    return stem;
}

QString recordFilePath(const QString& programDir, RecordFile kind, const QString& number) {
    const QString folder = programDir + QStringLiteral("/qx97");
    const QString path = folder +
                         (kind == RecordFile::Static ? QStringLiteral("/d") : QStringLiteral("/hv")) +
                         recordFileStem(number) + QStringLiteral(".vts");
    // The stem holds no separator, so the file lies directly in qx97; checked anyway.
    if (QFileInfo(path).absolutePath() != QFileInfo(folder).absoluteFilePath())
        platform::raise(52, QStringLiteral("Bad file name or number"));
    return path;
}

} // namespace station
