/*
 * Wraps the login's three queries on table user; each returns empty, nullopt or false when db_ is
 * null or closed, or when a platform::RuntimeError is raised.
 */
#include "station/records/user_table.h"

#include "platform/db/database.h"
#include "platform/runtime/errors.h"

namespace station {

QStringList UserTable::names() const {
    QStringList list;
    if (!db_ || !db_->isOpen()) return list;
    try {
        platform::Recordset rs = db_->openRecordset(QStringLiteral("select * from user"));
        for (rs.moveFirst(); !rs.eof(); rs.moveNext())
            list << rs.value(QStringLiteral("name")).toString();
    } catch (const platform::RuntimeError&) {
        list.clear();
    }
    return list;
}

std::optional<UserRow> UserTable::find(const QString& name) const {
    if (!db_ || !db_->isOpen()) return std::nullopt;
    try {
        platform::Recordset rs =
            db_->openRecordset(QStringLiteral("select name, pass, level from user where name = ?"), {name});
        if (rs.eof()) return std::nullopt;
        // Values are read by position, in the order of the select: name, pass, level.
        return UserRow{rs.value(0).toString(), rs.value(1), rs.value(2)};
    } catch (const platform::RuntimeError&) {
        return std::nullopt;
    }
}

bool UserTable::replacePlainPassword(const QString& name, const QString& plain, const QString& hash) {
    // An empty hash is refused, so a password is never replaced by an empty one.
    if (!db_ || !db_->isOpen() || hash.isEmpty()) return false;
    try {
        // Matching pass = plain as well makes the update leave a row whose password changed after
        // it was read; true only when at least one row changed.
        return db_->execute(QStringLiteral("update user set pass = ? where name = ? and pass = ?"),
                            {hash, name, plain}) > 0;
    } catch (const platform::RuntimeError&) {
        return false;
    }
}

} // namespace station
