#include "station/records/record_store.h"

#include "station/main/frm_main_ids.h"
#include "station/records/record_files.h"

#include "platform/runtime/conversions.h"
#include "platform/runtime/errors.h"
#include "platform/workbook/vts_format.h"

#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace station {

const std::array<const char*, 18> kFdjColumns{
    "xinghao",         "bianhao",     "ed_v", "ed_f", "pt",     "ct",    "yuandongji", "tiaosuqi",
    "fadianji",        "licifangshi", "pf",   "f2",   "gwendu", "shidu", "daqiyali",   "celiangrenyuan",
    "jiandingrenyuan", "riqi"};

namespace {

const std::array<const char*, 17> kBoxCaptions{
    "Type",   "NO.",          "rated voltage",      "rated frequency",   "PT",
    "CT",     "motive motor", "regulating machine", "generator",         "excitation way",
    "PF",     "F2",           "temperature",        "relative humidity", "atmosphere pressure",
    "tester", "Checker"};

// The temporary twin of a record file, written whole before it replaces the file.
QString pendingPath(const QString& path) {
    return path + QStringLiteral(".saving");
}

void replaceFile(const QString& from, const QString& to) {
    // rename() replaces the target in one step: readers see the old or the new file.
    if (std::rename(QFile::encodeName(from).constData(), QFile::encodeName(to).constData()) != 0)
        platform::raise(75, QStringLiteral("Path/File access error: %1 (%2)")
                                .arg(to, QString::fromLocal8Bit(std::strerror(errno))));
}

} // namespace

bool isNumberBox(int box) {
    return box == RatedVoltageBox || box == RatedFrequencyBox || box == PtBox || box == CtBox ||
           box == PfBox || box == F2Box;
}

std::optional<double> strictNumber(const QString& text) {
    static const QRegularExpression number(
        QStringLiteral("^\\s*[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?\\s*$"));
    if (!number.match(text).hasMatch()) return std::nullopt;
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok); // QString::toDouble is locale-free
    if (!ok || !std::isfinite(v)) return std::nullopt;
    return v;
}

QVariantList rowValues(const RecordValues& values) {
    QVariantList row;
    row.reserve(18);
    for (int box = 0; box < 17; ++box) {
        const QString& text = values.boxes[std::size_t(box)];
        if (!isNumberBox(box)) {
            row << text;
            continue;
        }
        const std::optional<double> v = strictNumber(text);
        if (!v)
            platform::raise(13, QStringLiteral("Type mismatch: %1 \"%2\" is not a number")
                                    .arg(QString::fromLatin1(kBoxCaptions[std::size_t(box)]), text));
        row << *v;
    }
    row << (values.threePhase ? QStringLiteral("True") : QStringLiteral("False"));
    return row;
}

SaveOutcome writeRecord(platform::Database& db, const QString& programDir, const RecordValues& values,
                        bool isNew, const QString& storedNumber, const platform::BookData& staticBook,
                        const platform::BookData& dataStore) {
    const QVariantList row = rowValues(values);
    const QString& number = values.boxes[NumberBox];
    if (isNew) {
        platform::Recordset dup =
            db.openRecordset(QStringLiteral("select bianhao from fdj where bianhao = ?"), {number});
        if (!dup.eof()) return SaveOutcome::Duplicate;
    }
    const QString staticPath = recordFilePath(programDir, RecordFile::Static, number);
    const QString dataPath = recordFilePath(programDir, RecordFile::Data, number);
    const QString staticPending = pendingPath(staticPath);
    const QString dataPending = pendingPath(dataPath);
    struct Cleanup {
        QString a, b;
        ~Cleanup() {
            QFile::remove(a);
            QFile::remove(b);
        }
    } cleanup{staticPending, dataPending};

    // 1. Both books whole on disk (each through QSaveFile), nothing replaced yet.
    platform::writeVts(staticBook, staticPending);
    platform::writeVts(dataStore, dataPending);

    // 2. The row, then the files, then commit: a crash before the commit leaves the
    //    old row, a failure rolls the row back and the old files stay.
    platform::Transaction tx(db);
    QString columns;
    for (const char* c : kFdjColumns)
        columns += (columns.isEmpty() ? QString() : QStringLiteral(",")) + QLatin1String(c);
    if (isNew) {
        db.execute(
            QStringLiteral("insert into fdj(%1) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)").arg(columns),
            row);
    } else {
        QString pairs;
        for (const char* c : kFdjColumns)
            pairs +=
                (pairs.isEmpty() ? QString() : QStringLiteral(",")) + QLatin1String(c) + QStringLiteral("=?");
        QVariantList params = row;
        params << storedNumber;
        if (db.execute(QStringLiteral("update fdj set %1 where bianhao=?").arg(pairs), params) == 0)
            return SaveOutcome::NoRow;
    }
    // The old static file is kept aside until the data file is in place, so a failed
    // second rename can put the first one back and the previous record stays whole.
    const QString staticPrevious = staticPath + QStringLiteral(".previous");
    QFile::remove(staticPrevious);
    const bool hadStatic = QFile::exists(staticPath);
    if (hadStatic && !QFile::copy(staticPath, staticPrevious))
        platform::raise(75, QStringLiteral("Path/File access error: %1").arg(staticPrevious));
    replaceFile(staticPending, staticPath);
    try {
        replaceFile(dataPending, dataPath);
    } catch (...) {
        if (hadStatic)
            std::rename(QFile::encodeName(staticPrevious).constData(),
                        QFile::encodeName(staticPath).constData());
        else
            QFile::remove(staticPath);
        throw;
    }
    QFile::remove(staticPrevious);
    tx.commit();
    return SaveOutcome::Saved;
}

QString searchLikePattern(const QString& answer) {
    QString p = QStringLiteral("%");
    for (const QChar c : answer) {
        if (c == u'*')
            p += u'%';
        else if (c == u'?')
            p += u'_';
        else if (c == u'%' || c == u'_' || c == u'\\')
            p += u'\\', p += c;
        else
            p += c;
    }
    return p + u'%';
}

platform::Recordset searchRecords(platform::Database& db, const QString& answer) {
    // Only the numbers are read up front (the chooser lists them); a row's other fields
    // are read when the record view asks for them.
    return db.openTableRows(QStringLiteral("fdj"), QStringLiteral("bianhao like ? escape '\\'"),
                            {searchLikePattern(answer)}, {QStringLiteral("bianhao")});
}

int deleteRecordRow(platform::Database& db, const QString& number) {
    platform::Transaction tx(db);
    const int n = db.execute(QStringLiteral("delete from fdj where bianhao = ?"), {number});
    tx.commit();
    return n;
}

void removeRecordFiles(const QString& programDir, const QString& number) {
    QFile::remove(recordFilePath(programDir, RecordFile::Static, number));
    QFile::remove(recordFilePath(programDir, RecordFile::Data, number));
}

} // namespace station
