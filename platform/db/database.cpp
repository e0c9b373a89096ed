/*
 * Opens SQLite files through named Qt Sql connections and runs statements on them, turning every
 * engine refusal into a numbered error. A Database holds only the connection name, the file's
 * absolute path and whether it started a transaction. Every call looks the connection up again by
 * name through detail::connection, which raises ObjectInvalid once close or a move has cleared the
 * name. Statements go through detail::exec with bound values, while fetchRows reaches past Qt to
 * the engine's own statement when the driver hands out its handle. Transaction wraps
 * beginTransaction and rolls back in its destructor unless commit succeeded.
 */
#include "platform/db/database.h"

#include "platform/db/sql_detail.h"
#include "platform/runtime/errors.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlDriver>
#include <QUrl>

#include <atomic>
#include <memory>
#include <sqlite3.h>
#include <utility>

namespace platform {

namespace detail {

// Looks an existing connection up by name without opening it. An empty name (a closed or
// moved-from Database) or a connection that is not open raises ObjectInvalid, so callers can treat
// the returned handle as open.
QSqlDatabase connection(const QString& name) {
    if (name.isEmpty() || !QSqlDatabase::contains(name)) raise(dberr::ObjectInvalid);
    QSqlDatabase db = QSqlDatabase::database(name, false);
    if (!db.isOpen()) raise(dberr::ObjectInvalid);
    return db;
}

// Prefers the engine's own message over Qt's composed text. The native code is passed on only when
// it parses as a number; otherwise -1 sends raiseEngineError straight to matching on the text.
void raiseSqlError(const QSqlError& error) {
    QString text = error.databaseText();
    if (text.isEmpty()) text = error.text();
    bool ok = false;
    const int code = error.nativeErrorCode().toInt(&ok);
    raiseEngineError(ok ? code : -1, text);
}

// Maps an engine failure to a layer error number and leaves by raising. Extended codes are tried
// first: the unique and primary-key codes become Duplicate and 26 becomes UnrecognizedFormat. Any
// other code whose low byte is 19 becomes ValidationRule; for example, 19 + 256 = 275 masks to 19.
// Codes that match nothing, and -1, fall through to the message text, and whatever is left becomes
// EngineError.
void raiseEngineError(int code, const QString& engineText) {
    QString text = engineText;
    if (text.isEmpty()) text = QStringLiteral("The database engine refused the statement.");
    if (code >= 0) {
        switch (code) {
        case 2067: // SQLITE_CONSTRAINT_UNIQUE
        case 1555: // SQLITE_CONSTRAINT_PRIMARYKEY
            raise(dberr::Duplicate, text);
        case 26: // SQLITE_NOTADB
            raise(dberr::UnrecognizedFormat, text);
        default:
            if ((code & 0xff) == 19) raise(dberr::ValidationRule, text); // SQLITE_CONSTRAINT
        }
    }
    // This test runs before the general phrase below because a unique failure's message also
    // contains "constraint failed". Testing the general phrase first would report a Duplicate as
    // ValidationRule.
    if (text.contains(QLatin1String("UNIQUE constraint failed"))) raise(dberr::Duplicate, text);
    if (text.contains(QLatin1String("constraint failed"))) raise(dberr::ValidationRule, text);
    raise(dberr::EngineError, text);
}

// Prepares the statement, binds values by position in list order and runs it, raising through
// raiseSqlError on a failed prepare or run. Forward-only lets the driver skip keeping rows for
// backward moves; callers only step through results with next().
QSqlQuery exec(const QSqlDatabase& db, const QString& sql, const QVariantList& params) {
    QSqlQuery q(db);
    q.setForwardOnly(true);
    if (!q.prepare(sql)) raiseSqlError(q.lastError());
    for (const QVariant& v : params) {
        // A null QString would go in as NULL; a box's empty text is text, not Null.
        if (v.typeId() == QMetaType::QString && v.toString().isNull())
            q.addBindValue(QString(QLatin1String("")));
        else
            q.addBindValue(v);
    }
    if (!q.exec()) raiseSqlError(q.lastError());
    return q;
}

// Reads the column as a 64-bit integer whatever the engine stores there; callers use it for the
// rowid in column 0.
qint64 RowReader::integer(int column) const {
    return sqlite3_column_int64(static_cast<sqlite3_stmt*>(statement_), column);
}

// Converts by the storage class of this cell, not the column's declared type, so two rows can give
// different variant types in one column. NULL gives an invalid QVariant.
QVariant RowReader::value(int column) const {
    auto* st = static_cast<sqlite3_stmt*>(statement_);
    switch (sqlite3_column_type(st, column)) {
    case SQLITE_INTEGER:
        return QVariant(qlonglong(sqlite3_column_int64(st, column)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(st, column));
    case SQLITE_TEXT: {
        // The engine keeps text as UTF-8: read as it stands, without its own conversion.
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, column));
        return QVariant(QString::fromUtf8(text, sqlite3_column_bytes(st, column)));
    }
    // The blob bytes are copied into the QByteArray, since the engine's pointer stays valid only
    // until the statement steps again.
    case SQLITE_BLOB:
        return QVariant(QByteArray(static_cast<const char*>(sqlite3_column_blob(st, column)),
                                   sqlite3_column_bytes(st, column)));
    default:
        return QVariant();
    }
}

// Runs a query on the engine's own statement instead of a QSqlQuery and calls each once per row.
// Returns false without touching the database when the driver hands out no sqlite3 handle, so
// callers fall back to detail::exec. Returns true after the last row and raises on any engine
// failure.
bool fetchRows(const QSqlDatabase& db, const QString& sql, const QVariantList& params,
               const std::function<void(const RowReader&)>& each) {
    const QVariant handle = db.driver() ? db.driver()->handle() : QVariant();
    // The handle is a QVariant holding a pointer; its type name is checked before the cast below
    // reads it as sqlite3*.
    if (!handle.isValid() || qstrcmp(handle.typeName(), "sqlite3*") != 0) return false;
    sqlite3* engine = *static_cast<sqlite3* const*>(handle.constData());
    if (!engine) return false;
    sqlite3_stmt* st = nullptr;
    const QByteArray text = sql.toUtf8();
    // The code and message are read from the connection first, and the statement is then finalized
    // before raiseEngineError leaves by raising. sqlite3_finalize on the null statement a failed
    // prepare may leave does nothing.
    if (sqlite3_prepare_v2(engine, text.constData(), int(text.size()), &st, nullptr) != SQLITE_OK) {
        const int code = sqlite3_extended_errcode(engine);
        const QString why = QString::fromUtf8(sqlite3_errmsg(engine));
        sqlite3_finalize(st);
        raiseEngineError(code, why);
    }
    // From here the statement is finalized on every way out, including a raise from a bind, a step
    // or the each callback.
    const std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> owner(st, sqlite3_finalize);
    // Engine parameter indexes start at 1, so the first value in params binds to the first "?".
    int at = 1;
    for (const QVariant& v : params) {
        int rc = SQLITE_OK;
        // Invalid and null variants of any type bind as SQL NULL.
        if (!v.isValid() || v.isNull()) {
            rc = sqlite3_bind_null(st, at);
        } else {
            switch (v.typeId()) {
            case QMetaType::Int:
            case QMetaType::UInt:
            case QMetaType::LongLong:
            case QMetaType::ULongLong:
            case QMetaType::Long:
            case QMetaType::Short:
            // A Bool is stored as the integer 0 or 1.
            case QMetaType::Bool:
                rc = sqlite3_bind_int64(st, at, v.toLongLong());
                break;
            case QMetaType::Double:
            case QMetaType::Float:
                rc = sqlite3_bind_double(st, at, v.toDouble());
                break;
            case QMetaType::QByteArray: {
                const QByteArray bytes = v.toByteArray();
                // SQLITE_TRANSIENT makes the engine copy the value, since bytes and s end with
                // their case blocks.
                rc = sqlite3_bind_blob(st, at, bytes.constData(), int(bytes.size()), SQLITE_TRANSIENT);
                break;
            }
            default: {
                // A null QString binds as empty text, as exec binds a box's empty text.
                const QString s = v.toString();
                // The length is given in bytes, so a 3-character string binds 3 × 2 = 6 bytes of
                // UTF-16.
                rc = sqlite3_bind_text16(st, at, s.utf16(), int(s.size() * qsizetype(sizeof(QChar))),
                                         SQLITE_TRANSIENT);
                break;
            }
            }
        }
        if (rc != SQLITE_OK)
            raiseEngineError(sqlite3_extended_errcode(engine), QString::fromUtf8(sqlite3_errmsg(engine)));
        ++at;
    }
    // The reader wraps the same statement, so each sees whichever row the last step produced; it
    // must not be kept past the callback.
    const RowReader row(st);
    for (;;) {
        const int rc = sqlite3_step(st);
        if (rc == SQLITE_ROW) {
            each(row);
            continue;
        }
        if (rc == SQLITE_DONE) return true;
        // Any result other than ROW or DONE is a failure; raising leaves the loop.
        raiseEngineError(sqlite3_extended_errcode(engine), QString::fromUtf8(sqlite3_errmsg(engine)));
    }
}

// Wraps a name in double quotes and doubles any quote inside it, so a"b becomes "a""b" and no name
// can end the identifier early.
QString quoteIdentifier(const QString& name) {
    QString s = name;
    s.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + s + QLatin1Char('"');
}

} // namespace detail

namespace {
// Numbers connection names across all databases and threads. fetch_add gives each open its own
// value, so the first name is platform_db_0 and no name repeats within a run.
std::atomic<int> connectionCounter{0};
}

// Closing also rolls back a transaction that is still running; a moved-from Database has an empty
// name and closes nothing.
Database::~Database() {
    close();
}

// The source is left with an empty name and no transaction, so its destructor and close leave the
// connection alone.
Database::Database(Database&& other) noexcept
    : connection_(std::exchange(other.connection_, QString())), filePath_(std::move(other.filePath_)),
      inTransaction_(std::exchange(other.inTransaction_, false)) {}

// The target's own connection is closed first. A self-move is skipped because close would
// otherwise drop the very connection about to be kept.
Database& Database::operator=(Database&& other) noexcept {
    if (this != &other) {
        close();
        connection_ = std::exchange(other.connection_, QString());
        filePath_ = std::move(other.filePath_);
        inTransaction_ = std::exchange(other.inTransaction_, false);
    }
    return *this;
}

Database Database::open(const QString& filePath) {
    return openFile(filePath, false);
}

Database Database::create(const QString& filePath) {
    return openFile(filePath, true);
}

Database Database::openFile(const QString& filePath, bool create) {
    const QFileInfo info(filePath);
    const QString absolute = info.absoluteFilePath();
    if (create) {
        if (info.exists()) raise(58, QStringLiteral("File already exists: '%1'.").arg(absolute));
        if (!info.absoluteDir().exists())
            raise(76, QStringLiteral("Path not found: '%1'.").arg(info.absolutePath()));
    } else if (!info.isFile()) {
        raise(dberr::FileNotFound, QStringLiteral("Could not find file '%1'.").arg(absolute));
    } else if (info.size() == 0) {
        // The engine would take an empty file for a new database and build one in it; a
        // database file that lost its contents is damaged, not empty.
        raise(dberr::UnrecognizedFormat,
              QStringLiteral("Unrecognized database format '%1': the file is empty.").arg(absolute));
    }

    Database result;
    const QString name = QStringLiteral("platform_db_%1").arg(connectionCounter.fetch_add(1));
    {
        // The braces end this handle before the name is stored in result, so no copy of it
        // outlives a later removeDatabase.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
        // A URI with mode=rw makes the engine refuse to create a missing file, so a
        // file removed between the check above and here is not silently recreated.
        QUrl uri = QUrl::fromLocalFile(absolute);
        uri.setQuery(create ? QStringLiteral("mode=rwc") : QStringLiteral("mode=rw"));
        db.setDatabaseName(uri.toString(QUrl::FullyEncoded));
        // QSQLITE_OPEN_URI makes the driver read the database name as a URI, which is what lets
        // the mode query above take effect.
        db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=5000"));
        if (!db.open()) {
            const QSqlError err = db.lastError();
            // The handle is reset before removeDatabase, which expects no handle to the connection
            // to be left in use.
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(name);
            raise(dberr::FileNotFound,
                  QStringLiteral("Could not open file '%1': %2").arg(absolute, err.databaseText()));
        }
    }
    // From here result owns the connection, so result.close() in the catch below can remove it.
    result.connection_ = name;
    result.filePath_ = absolute;
    try {
        // The first statement reads the header, so a file that is not a database fails here.
        const QSqlDatabase db = detail::connection(name);
        detail::exec(db, QStringLiteral("PRAGMA journal_mode=WAL"), {});
        // In WAL mode, FULL syncs at each commit, so a committed change lasts on the disk.
        detail::exec(db, QStringLiteral("PRAGMA synchronous=FULL"), {});
        // Foreign-key enforcement is a per-connection setting, so every open has to turn it on.
        detail::exec(db, QStringLiteral("PRAGMA foreign_keys=ON"), {});
        // Reads straight from the file's pages instead of copying each page in: a search
        // over every record walks the whole table.
        detail::exec(db, QStringLiteral("PRAGMA mmap_size=268435456"), {});
        // A read of the schema table completes the checks before the Database is returned.
        detail::exec(db, QStringLiteral("SELECT count(*) FROM sqlite_master"), {});
    } catch (const RuntimeError& e) {
        // The connection is removed before raising again. UnrecognizedFormat keeps its number but
        // gets a message naming only the file; any other failure keeps its number and adds the
        // engine's description.
        result.close();
        if (e.number() == dberr::UnrecognizedFormat)
            raise(dberr::UnrecognizedFormat,
                  QStringLiteral("Unrecognized database format '%1'.").arg(absolute));
        raise(e.number(), QStringLiteral("Could not open '%1': %2").arg(absolute, e.description()));
    }
    return result;
}

// A second call returns at once because the name is cleared below.
void Database::close() {
    if (connection_.isEmpty()) return;
    {
        // A running transaction is rolled back before the close. The inner braces end the handle
        // before removeDatabase.
        QSqlDatabase db = QSqlDatabase::database(connection_, false);
        if (db.isOpen()) {
            if (inTransaction_) db.rollback();
            db.close();
        }
    }
    QSqlDatabase::removeDatabase(connection_);
    connection_.clear();
    inTransaction_ = false;
}

int Database::execute(const QString& sql, const QVariantList& params) {
    // Raises ObjectInvalid on a closed database through detail::connection; otherwise returns Qt's
    // count of changed rows.
    QSqlQuery q = detail::exec(detail::connection(connection_), sql, params);
    return q.numRowsAffected();
}

Recordset Database::openRecordset(const QString& sql, const QVariantList& params) {
    detail::connection(connection_); // raises when closed
    Recordset rs;
    // The recordset keeps only the connection name and looks the connection up again for its later
    // reads and writes.
    rs.load(connection_, sql, params);
    return rs;
}

Recordset Database::openTableRows(const QString& table, const QString& where, const QVariantList& params,
                                  const QStringList& preload) {
    detail::connection(connection_);
    Recordset rs;
    rs.loadTableRows(connection_, table, where, params, preload);
    return rs;
}

void Database::beginTransaction() {
    QSqlDatabase db = detail::connection(connection_);
    // A second begin without a commit or rollback raises instead of nesting. The flag is set only
    // after the engine has accepted the begin.
    if (inTransaction_) raise(dberr::EngineError, QStringLiteral("A transaction is already running."));
    if (!db.transaction()) detail::raiseSqlError(db.lastError());
    inTransaction_ = true;
}

void Database::commit() {
    QSqlDatabase db = detail::connection(connection_);
    if (!inTransaction_) raise(dberr::EngineError, QStringLiteral("No transaction is running."));
    // The flag stays set when the commit fails, so the transaction can still be rolled back.
    if (!db.commit()) detail::raiseSqlError(db.lastError());
    inTransaction_ = false;
}

void Database::rollback() {
    QSqlDatabase db = detail::connection(connection_);
    if (!inTransaction_) raise(dberr::EngineError, QStringLiteral("No transaction is running."));
    // The flag is cleared before the engine call, so even a failed rollback leaves the Database no
    // longer counting a transaction as running.
    inTransaction_ = false;
    if (!db.rollback()) detail::raiseSqlError(db.lastError());
}

// Begins the transaction at construction. A begin that raises leaves no object behind, so there is
// nothing to roll back.
Transaction::Transaction(Database& db) : db_(db) {
    db_.beginTransaction();
}

// Rolls back only while the database is open and still in a transaction, so a close or rollback
// done in the meantime raises nothing here.
Transaction::~Transaction() {
    if (done_) return;
    try {
        if (db_.isOpen() && db_.inTransaction()) db_.rollback();
    } catch (const RuntimeError&) {
        // Nothing may leave a destructor; the engine rolls back on close anyway.
    }
}

// done_ is set only after the commit succeeds; a commit that raises leaves the destructor to roll
// back.
void Transaction::commit() {
    db_.commit();
    done_ = true;
}

} // namespace platform
