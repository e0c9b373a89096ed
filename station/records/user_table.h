#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

#include <optional>

namespace platform {
class Database;
}

namespace station {

struct UserRow {
    QString name;
    QVariant pass;  // invalid when Null
    QVariant level; // invalid when Null
};

// What the login reads and writes of table `user`. Engine failures are swallowed
// here: the login shows no database errors of its own.
class UserTable {
  public:
    explicit UserTable(platform::Database* db) : db_(db) {}

    // Names in the order the engine returns "select * from user"; empty on failure.
    QStringList names() const;
    // The first row with exactly this name; nullopt when there is none or the look-up failed.
    std::optional<UserRow> find(const QString& name) const;
    // Replaces a password still held in clear by its hash; only rows that still hold
    // `plain` change. False when nothing was written.
    bool replacePlainPassword(const QString& name, const QString& plain, const QString& hash);

  private:
    platform::Database* db_;
};

} // namespace station
