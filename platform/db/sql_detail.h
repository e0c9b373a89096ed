#pragma once
// Shared by Database and Recordset: prepared statements with bound values and the
// mapping of engine failures onto numbered errors.
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QVariantList>

namespace platform::detail {

// The open connection of that name; raises ObjectInvalid once it was closed.
QSqlDatabase connection(const QString& name);

[[noreturn]] void raiseSqlError(const QSqlError& error);

// Prepares, binds every value positionally and runs the statement.
QSqlQuery exec(const QSqlDatabase& db, const QString& sql, const QVariantList& params);

// Double quotes an identifier for SQL text (identifiers never come from input).
QString quoteIdentifier(const QString& name);

} // namespace platform::detail
