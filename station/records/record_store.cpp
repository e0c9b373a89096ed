#include "station/records/record_store.h"

#include "station/main/frm_main_ids.h"
#include "station/records/record_files.h"

#include "platform/runtime/conversions.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/whole_file.h"
#include "platform/workbook/vts_format.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <cmath>
#include <unistd.h>
#include <utility>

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

// The file as it was before the save, kept until the save has committed.
QString previousPath(const QString& path) {
    return path + QStringLiteral(".previous");
}

using platform::renameFile;

// Keeps the current file under its previous name; a hard link costs nothing and leaves
// the file itself in place.
void keepPrevious(const QString& path) {
    const QString previous = previousPath(path);
    QFile::remove(previous);
    const QByteArray from = QFile::encodeName(path);
    const QByteArray to = QFile::encodeName(previous);
    if (::link(from.constData(), to.constData()) != 0 && !QFile::copy(path, previous))
        platform::raise(75, QStringLiteral("Path/File access error: %1").arg(previous));
}

// The journal names every save whose files may have moved while its row was not yet
// committed. The commit of a save deletes its entry together with the row change.
constexpr const char* kJournalTable = "save_journal";

bool journalExists(platform::Database& db) {
    platform::Recordset rs =
        db.openRecordset(QStringLiteral("select name from sqlite_master where type = 'table' and name = ?"),
                         {QString::fromLatin1(kJournalTable)});
    return !rs.eof();
}

// Puts a save that did not commit back: each file that existed returns from its previous
// name, a file that did not exist is removed, the pending files go. Safe to repeat.
void rollBackFiles(const QString& programDir, const QString& number, bool hadStatic, bool hadData) {
    for (const auto& [kind, had] :
         {std::pair{RecordFile::Static, hadStatic}, std::pair{RecordFile::Data, hadData}}) {
        const QString path = recordFilePath(programDir, kind, number);
        if (!had)
            QFile::remove(path);
        else if (QFile::exists(previousPath(path)))
            renameFile(previousPath(path), path);
        QFile::remove(pendingPath(path));
    }
    // The names are back as they were; only their durability may be in doubt.
    platform::syncFolderQuietly(
        QFileInfo(recordFilePath(programDir, RecordFile::Static, number)).absolutePath());
}

void removeJournalEntry(platform::Database& db, const QString& number) {
    platform::Transaction tx(db);
    db.execute(QStringLiteral("delete from %1 where bianhao = ?").arg(QLatin1String(kJournalTable)),
               {number});
    tx.commit();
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
    struct Cleanup {
        QStringList files;
        ~Cleanup() {
            for (const QString& f : files)
                QFile::remove(f);
        }
    } cleanup{{pendingPath(staticPath), pendingPath(dataPath)}};

    // Both books whole on disk beside their final names, nothing replaced yet.
    platform::writeVts(staticBook, pendingPath(staticPath));
    platform::writeVts(dataStore, pendingPath(dataPath));

    // The files as they are now stay reachable, and the journal says so, before either
    // file moves: whenever the process dies before the commit below, the next start
    // puts both files back, so the row and both files are always from one save.
    const bool hadStatic = QFile::exists(staticPath);
    const bool hadData = QFile::exists(dataPath);
    cleanup.files << previousPath(staticPath) << previousPath(dataPath);
    if (hadStatic) keepPrevious(staticPath);
    if (hadData) keepPrevious(dataPath);
    // The journal entry stands for the previous names: they must outlive a power cut first.
    const QString folder = QFileInfo(staticPath).absolutePath();
    if (hadStatic || hadData) platform::syncFolder(folder);
    {
        platform::Transaction tx(db);
        db.execute(
            QStringLiteral("create table if not exists %1 (bianhao text primary key, had_static integer, "
                           "had_data integer)")
                .arg(QLatin1String(kJournalTable)));
        db.execute(
            QStringLiteral("insert or replace into %1 (bianhao, had_static, had_data) values (?, ?, ?)")
                .arg(QLatin1String(kJournalTable)),
            {number, int(hadStatic), int(hadData)});
        tx.commit();
    }

    // The row, both files and the end of the journal entry commit as one.
    SaveOutcome outcome = SaveOutcome::Saved;
    try {
        platform::Transaction tx(db);
        QString columns;
        for (const char* c : kFdjColumns)
            columns += (columns.isEmpty() ? QString() : QStringLiteral(",")) + QLatin1String(c);
        if (isNew) {
            db.execute(QStringLiteral("insert into fdj(%1) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)")
                           .arg(columns),
                       row);
        } else {
            QString pairs;
            for (const char* c : kFdjColumns)
                pairs += (pairs.isEmpty() ? QString() : QStringLiteral(",")) + QLatin1String(c) +
                         QStringLiteral("=?");
            QVariantList params = row;
            params << storedNumber;
            if (db.execute(QStringLiteral("update fdj set %1 where bianhao=?").arg(pairs), params) == 0)
                outcome = SaveOutcome::NoRow;
        }
        if (outcome == SaveOutcome::Saved) {
            renameFile(pendingPath(staticPath), staticPath);
            renameFile(pendingPath(dataPath), dataPath);
            // The committed row says the files are in place: so must the disk, power cut or not.
            platform::syncFolder(folder);
            db.execute(QStringLiteral("delete from %1 where bianhao = ?").arg(QLatin1String(kJournalTable)),
                       {number});
            tx.commit();
        }
    } catch (...) {
        rollBackFiles(programDir, number, hadStatic, hadData);
        removeJournalEntry(db, number);
        throw;
    }
    if (outcome != SaveOutcome::Saved) {
        rollBackFiles(programDir, number, hadStatic, hadData);
        removeJournalEntry(db, number);
    }
    return outcome;
}

void finishInterruptedSaves(platform::Database& db, const QString& programDir) {
    if (journalExists(db)) {
        platform::Recordset rs = db.openRecordset(
            QStringLiteral("select bianhao, had_static, had_data from %1").arg(QLatin1String(kJournalTable)));
        for (; !rs.eof(); rs.moveNext()) {
            const QString number = rs.value(0).toString();
            rollBackFiles(programDir, number, rs.value(1).toInt() != 0, rs.value(2).toInt() != 0);
            removeJournalEntry(db, number);
        }
    }
    // What is left beside the record files belongs to saves that committed or never
    // reached the journal: the files in place are the ones that go with the rows.
    QDir folder(QDir(programDir).filePath(QStringLiteral("qx97")));
    for (const QString& name :
         folder.entryList({QStringLiteral("*.vts.saving*"), QStringLiteral("*.vts.previous")}, QDir::Files))
        folder.remove(name);
    platform::removeUnfinishedWrites(folder.path());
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
    QStringList marks(rowids.size(), QStringLiteral("?"));
    platform::Recordset rs = db.openRecordset(
        QStringLiteral("select rowid, bianhao from fdj where rowid in (%1)").arg(marks.join(u',')), params);
    numbers.reserve(rs.recordCount());
    for (; !rs.eof(); rs.moveNext())
        numbers.insert(rs.value(0).toLongLong(), rs.value(1).toString());
    return numbers;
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
