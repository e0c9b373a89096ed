/*
 * Reads and writes generator records: the fdj row and the record's two workbook files. rowValues
 * checks the box texts and orders them into an 18-value row. writeRecord refuses a duplicate new
 * number, then hands the row statement and both file writers to commitFiles as one unit.
 * searchRecords filters by a LIKE pattern built from the user's answer, and recordNumbers fetches
 * chooser numbers by rowid.
 */
#include "station/records/record_store.h"

#include "station/main/frm_main_ids.h"
#include "station/records/record_files.h"

#include "platform/db/file_commit.h"
#include "platform/runtime/conversions.h"
#include "platform/runtime/errors.h"
#include "platform/workbook/vts_format.h"

#include <QFile>
#include <QRegularExpression>

#include <cmath>

namespace station {

// The order must match rowValues: boxes 0-16 fill the first 17 columns and the phase text fills
// riqi, so reordering one side puts values in the wrong columns.
const std::array<const char*, 18> kFdjColumns{
    "xinghao",         "bianhao",     "ed_v", "ed_f", "pt",     "ct",    "yuandongji", "tiaosuqi",
    "fadianji",        "licifangshi", "pf",   "f2",   "gwendu", "shidu", "daqiyali",   "celiangrenyuan",
    "jiandingrenyuan", "riqi"};

namespace {

// Captions of boxes 0-16, indexed by box number, used only to name the box in the Type mismatch
// message.
const std::array<const char*, 17> kBoxCaptions{
    "Type",   "NO.",          "rated voltage",      "rated frequency",   "PT",
    "CT",     "motive motor", "regulating machine", "generator",         "excitation way",
    "PF",     "F2",           "temperature",        "relative humidity", "atmosphere pressure",
    "tester", "Checker"};

} // namespace

bool isNumberBox(int box) {
    return box == RatedVoltageBox || box == RatedFrequencyBox || box == PtBox || box == CtBox ||
           box == PfBox || box == F2Box;
}

std::optional<double> strictNumber(const QString& text) {
    // The regex admits only digits with an optional point and exponent, so texts such as "1,5" or
    // "38O" are refused before any conversion.
    static const QRegularExpression number(
        QStringLiteral("^\\s*[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?\\s*$"));
    if (!number.match(text).hasMatch()) return std::nullopt;
    bool ok = false;
    const double v = text.trimmed().toDouble(&ok); // QString::toDouble is locale-free
    // A huge exponent such as "1e999" passes the regex but fails one of these two tests, so it is
    // refused too.
    if (!ok || !std::isfinite(v)) return std::nullopt;
    return v;
}

QVariantList rowValues(const RecordValues& values) {
    QVariantList row;
    row.reserve(18);
    // Text boxes go in as strings and number boxes as doubles; for example, box 2 holding " 380"
    // becomes 380.0.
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
    // riqi holds the phase as the text "True" or "False"; the record view reads "False" as
    // one-phase.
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
        // Only a new record is checked; an update is keyed by storedNumber instead.
        if (!dup.eof()) return SaveOutcome::Duplicate;
    }
    const QList<platform::CommittedFile> files{
        {recordFilePath(programDir, RecordFile::Static, number),
         [&](const QString& to) { platform::writeVts(staticBook, to); }},
        {recordFilePath(programDir, RecordFile::Data, number),
         [&](const QString& to) { platform::writeVts(dataStore, to); }}};
    const bool saved = platform::commitFiles(db, programDir, files, [&] {
        QString columns;
        // Builds "xinghao,bianhao,...,riqi"; the insert has 18 placeholders to match these 18
        // columns.
        for (const char* c : kFdjColumns)
            columns += (columns.isEmpty() ? QString() : QStringLiteral(",")) + QLatin1String(c);
        if (isNew) {
            db.execute(QStringLiteral("insert into fdj(%1) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)")
                           .arg(columns),
                       row);
            return true;
        }
        QString pairs;
        for (const char* c : kFdjColumns)
            pairs +=
                (pairs.isEmpty() ? QString() : QStringLiteral(",")) + QLatin1String(c) + QStringLiteral("=?");
        QVariantList params = row;
        params << storedNumber;
        // An update that changes no row returns false, and writeRecord reports that as NoRow.
        return db.execute(QStringLiteral("update fdj set %1 where bianhao=?").arg(pairs), params) != 0;
    });
    return saved ? SaveOutcome::Saved : SaveOutcome::NoRow;
}

QString searchLikePattern(const QString& answer) {
    QString p = QStringLiteral("%");
    // Example: the answer "A*_1?" gives "%A%\_1_%". The "*" and "?" become wildcards, the literal
    // "_" is escaped, and the outer "%" let the match fall anywhere.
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
    // Only the rowids are read up front: the chooser reads the numbers of the rows it
    // shows, and the record view a row's fields.
    const QString pattern = searchLikePattern(answer);
    // A pattern of wildcards only matches every number (the column holds no Null):
    // no test per row is needed.
    if (pattern.count(u'%') == pattern.size())
        return db.openTableRows(QStringLiteral("fdj"), QString(), {}, {});
    return db.openTableRows(QStringLiteral("fdj"), QStringLiteral("bianhao like ? escape '\\'"), {pattern},
                            {});
}

QHash<qint64, QString> recordNumbers(platform::Database& db, const QList<qint64>& rowids) {
    QHash<qint64, QString> numbers;
    if (rowids.isEmpty()) return numbers;
    QVariantList params;
    params.reserve(rowids.size());
    for (const qint64 id : rowids)
        params << QVariant(qlonglong(id));
    // One placeholder per rowid, so three ids give "in (?,?,?)".
    QStringList marks(rowids.size(), QStringLiteral("?"));
    platform::Recordset rs = db.openRecordset(
        QStringLiteral("select rowid, bianhao from fdj where rowid in (%1)").arg(marks.join(u',')), params);
    numbers.reserve(rs.recordCount());
    for (; !rs.eof(); rs.moveNext())
        numbers.insert(rs.value(0).toLongLong(), rs.value(1).toString());
    return numbers;
}

int deleteRecordRow(platform::Database& db, const QString& number) {
    // The delete is committed in its own transaction before the count is returned.
    platform::Transaction tx(db);
    const int n = db.execute(QStringLiteral("delete from fdj where bianhao = ?"), {number});
    tx.commit();
    return n;
}

void removeRecordFiles(const QString& programDir, const QString& number) {
    // The result of QFile::remove is ignored, so a missing file is passed over.
    QFile::remove(recordFilePath(programDir, RecordFile::Static, number));
    QFile::remove(recordFilePath(programDir, RecordFile::Data, number));
}

} // namespace station
