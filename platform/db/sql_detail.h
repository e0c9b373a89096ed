#pragma once
// Shared by Database and Recordset: prepared statements with bound values and the
// mapping of engine failures onto numbered errors.
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

#include <functional>

namespace platform::detail {

// The open connection of that name; raises ObjectInvalid once it was closed.
QSqlDatabase connection(const QString& name);

[[noreturn]] void raiseSqlError(const QSqlError& error);

// Prepares, binds every value positionally and runs the statement.
QSqlQuery exec(const QSqlDatabase& db, const QString& sql, const QVariantList& params);

[[noreturn]] void raiseEngineError(int code, const QString& text);

// One row of fetchRows.
class RowReader {
  public:
    explicit RowReader(void* statement) : statement_(statement) {}
    qint64 integer(int column) const;
    // Null gives an invalid QVariant; otherwise as the Qt driver gives it.
    QVariant value(int column) const;

  private:
    void* statement_;
};

// Runs a SELECT forward only on the engine's own cursor, calling each with every row.
// False (nothing run) when the connection's driver does not hand out its engine.
bool fetchRows(const QSqlDatabase& db, const QString& sql, const QVariantList& params,
               const std::function<void(const RowReader&)>& each);

// Double quotes an identifier for SQL text (identifiers never come from input).
QString quoteIdentifier(const QString& name);

} // namespace platform::detail
