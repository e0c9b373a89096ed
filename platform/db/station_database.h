#pragma once
// The station's own database file: where it lives, how a fresh one is built
// from the schema and seed compiled into the program, and how it is staged.
#include "platform/db/database.h"

#include <QString>
#include <QStringList>

namespace platform {

inline constexpr const char* kStationDatabaseName = "fdj97.mdb";

// folder + "/fdj97.mdb".
QString stationDatabasePath(const QString& folder);

// Opens the station database in a folder; a missing file raises 3024
// "Could not find file '...fdj97.mdb'." and is never created. An older database gets the
// tables the schema has added since (its "CREATE TABLE IF NOT EXISTS" statements).
Database openStationDatabase(const QString& folder);

// Builds a fresh database (schema and seed) at path. The file appears complete or
// not at all; an existing file is never touched and raises 58.
void createStationDatabase(const QString& path);

// Creates the database at path when it is missing. Returns true when it created
// one, false when a file was already there (that file is left as it is).
bool stageStationDatabase(const QString& path);

// The schema and seed scripts as compiled in.
QString stationSchemaSql();
QString stationSeedSql();

// Splits a script into statements at semicolons outside quotes and comments.
QStringList splitSqlScript(const QString& script);

} // namespace platform
