/*
 * Locates, opens, builds and stages the station database file. Opening runs only the schema's
 * "CREATE TABLE IF NOT EXISTS" statements, so an older file gains newer tables. Building runs the
 * whole schema and seed script, split by splitSqlScript, in one transaction on a temporary file
 * that is then hard-linked to the target name. stageStationDatabase wraps the build and treats a
 * file already there, even one that appears during the build, as nothing to do.
 */
#include "platform/db/station_database.h"

#include "platform/runtime/errors.h"
#include "platform/runtime/whole_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>

#include <cerrno>
#include <unistd.h>

namespace platform {

QString stationDatabasePath(const QString& folder) {
    return QDir(folder).filePath(QString::fromLatin1(kStationDatabaseName));
}

Database openStationDatabase(const QString& folder) {
    Database db = Database::open(stationDatabasePath(folder));
    // The tables the schema adds to an older database; nothing is written when they are there.
    for (const QString& sql : splitSqlScript(stationSchemaSql()))
        if (sql.startsWith(QLatin1String("CREATE TABLE IF NOT EXISTS "), Qt::CaseInsensitive))
            db.execute(sql);
    return db;
}

// For "a; 'x;y'; -- c;\n b" the result is "a", "'x;y'" and "b": the quoted semicolon stays and the
// comment's semicolon is dropped with the comment.
QStringList splitSqlScript(const QString& script) {
    QStringList statements;
    QString current;
    const qsizetype n = script.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = script.at(i);
        const QChar next = i + 1 < n ? script.at(i + 1) : QChar();
        // The loop's ++i consumes the newline that ends the comment, so a newline is put back to
        // keep the words on either side apart.
        if (c == QLatin1Char('-') && next == QLatin1Char('-')) {
            while (i < n && script.at(i) != QLatin1Char('\n'))
                ++i;
            current += QLatin1Char('\n');
            continue;
        }
        if (c == QLatin1Char('/') && next == QLatin1Char('*')) {
            i += 2;
            while (i + 1 < n && !(script.at(i) == QLatin1Char('*') && script.at(i + 1) == QLatin1Char('/')))
                ++i;
            ++i;
            current += QLatin1Char(' ');
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // A doubled quote inside is just the quote character again.
            current += c;
            // The quoted text is copied as it stands, closing quote included; an unclosed quote
            // takes the rest of the script, so no later semicolon splits it.
            for (++i; i < n; ++i) {
                current += script.at(i);
                if (script.at(i) == c) {
                    if (i + 1 < n && script.at(i + 1) == c) {
                        current += c;
                        ++i;
                    } else {
                        break;
                    }
                }
            }
            continue;
        }
        if (c == QLatin1Char(';')) {
            if (!current.trimmed().isEmpty()) statements << current.trimmed();
            current.clear();
            continue;
        }
        current += c;
    }
    if (!current.trimmed().isEmpty()) statements << current.trimmed();
    return statements;
}

void createStationDatabase(const QString& path) {
    const QFileInfo target(path);
    if (target.exists())
        raise(58, QStringLiteral("File already exists: '%1'.").arg(target.absoluteFilePath()));
    if (!target.absoluteDir().exists())
        raise(76, QStringLiteral("Path not found: '%1'.").arg(target.absolutePath()));

    // Built under a temporary name beside the target, then linked into place, so
    // a reader never sees half a database and a file that appeared meanwhile wins.
    QString tempPath;
    {
        // Named as every unfinished write is, so a start clears one a kill left behind.
        QTemporaryFile temp(QFile::decodeName(platform::partialWriteName(target.absoluteFilePath())));
        // Only the unique name is wanted, so the file must outlive this scope rather than vanish
        // with the QTemporaryFile.
        temp.setAutoRemove(false);
        if (!temp.open()) raise(75, QStringLiteral("Could not create '%1'.").arg(temp.fileTemplate()));
        tempPath = temp.fileName();
    }
    QFile::remove(tempPath); // Database::create wants to make the file itself
    const auto cleanUp = [&] {
        QFile::remove(tempPath);
        QFile::remove(tempPath + QStringLiteral("-wal"));
        QFile::remove(tempPath + QStringLiteral("-shm"));
    };
    try {
        Database db = Database::create(tempPath);
        Transaction tx(db);
        // The ";\n" keeps the last schema statement from running into the first seed statement.
        for (const QString& sql :
             splitSqlScript(stationSchemaSql() + QStringLiteral(";\n") + stationSeedSql()))
            db.execute(sql);
        tx.commit();
        db.close();
    } catch (...) {
        cleanUp();
        throw;
    }
    const QByteArray from = QFile::encodeName(tempPath);
    const QByteArray to = QFile::encodeName(target.absoluteFilePath());
    // link fails with EEXIST instead of replacing a target that appeared since the check above, so
    // that file is kept and the call raises 58.
    if (::link(from.constData(), to.constData()) != 0) {
        const int err = errno;
        cleanUp();
        if (err == EEXIST)
            raise(58, QStringLiteral("File already exists: '%1'.").arg(target.absoluteFilePath()));
        raise(75, QStringLiteral("Could not create '%1'.").arg(target.absoluteFilePath()));
    }
    // After a successful link the temporary name is only a second name for the new file, so
    // removing it leaves the target in place.
    cleanUp();
}

bool stageStationDatabase(const QString& path) {
    if (QFileInfo::exists(path)) return false;
    try {
        createStationDatabase(path);
    } catch (const RuntimeError& e) {
        if (e.number() == 58) return false; // another build made it first
        throw;
    }
    return true;
}

} // namespace platform
