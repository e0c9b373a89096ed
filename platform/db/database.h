#pragma once
// The database layer: one SQLite file per Database, reached through Qt Sql.
// Every statement is prepared and takes its values as bound parameters; failures
// are raised as platform::RuntimeError with the engine's own text as description.
#include "platform/db/recordset.h"

#include <QString>
#include <QVariant>
#include <QVariantList>

namespace platform {

// Error numbers raised by the layer, in the numbering the windows already trap.
namespace dberr {
inline constexpr int InvalidArgument = 3001;    // "Invalid argument."
inline constexpr int UpdateWithoutEdit = 3020;  // "Update or CancelUpdate without AddNew or Edit."
inline constexpr int NoCurrentRecord = 3021;    // "No current record."
inline constexpr int Duplicate = 3022;          // a unique column would hold the same value twice
inline constexpr int FileNotFound = 3024;       // the database file is not there
inline constexpr int ReadOnly = 3027;           // the recordset cannot be written back
inline constexpr int FieldNotUpdatable = 3164;  // the field is not a column of the table
inline constexpr int RecordDeleted = 3167;      // the current row was deleted
inline constexpr int NotSupported = 3251;       // "Operation is not supported for this type of object."
inline constexpr int ItemNotFound = 3265;       // no field of that name
inline constexpr int ValidationRule = 3317;     // a CHECK or NOT NULL rule refused the value
inline constexpr int UnrecognizedFormat = 3343; // the file is not a database
inline constexpr int ObjectInvalid = 3420;      // the database was closed
inline constexpr int EngineError = 3000;        // any other refusal; description from the engine
} // namespace dberr

class Database {
  public:
    Database() = default;
    ~Database();
    Database(Database&& other) noexcept;
    Database& operator=(Database&& other) noexcept;
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Opens an existing database file; never creates one. Raises FileNotFound for a
    // missing file and UnrecognizedFormat for a file that is not a database.
    static Database open(const QString& filePath);
    // Creates a new, empty database file; raises 58 when the file already exists.
    static Database create(const QString& filePath);

    bool isOpen() const { return !connection_.isEmpty(); }
    QString filePath() const { return filePath_; }
    // The Qt Sql connection name; unique per open database.
    QString connectionName() const { return connection_; }
    void close();

    // Runs one statement; returns the number of rows it changed.
    int execute(const QString& sql, const QVariantList& params = {});
    // Runs a SELECT and loads its rows in order into a recordset with a cursor.
    Recordset openRecordset(const QString& sql, const QVariantList& params = {});
    // The rows of one table that meet a condition (SQL text with a "?" for each of
    // params; empty: every row), in rowid order, every column a field. Only the rowids
    // and the preload columns are read at open, so a large set opens fast; the other
    // fields of a row are read when first asked for. Otherwise as openRecordset.
    Recordset openTableRows(const QString& table, const QString& where, const QVariantList& params,
                            const QStringList& preload);

    void beginTransaction();
    void commit();
    void rollback();
    bool inTransaction() const { return inTransaction_; }

  private:
    static Database openFile(const QString& filePath, bool create);

    QString connection_;
    QString filePath_;
    bool inTransaction_ = false;
};

// Rolls back on destruction unless commit() was called, so writes that belong
// together land all or nothing.
class Transaction {
  public:
    explicit Transaction(Database& db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;
    void commit();

  private:
    Database& db_;
    bool done_ = false;
};

} // namespace platform
