#pragma once

#include <QString>

namespace station {

// The built-in account whose one text is both name and password. Only its hash is
// ever held: the line "master_hash=<argon2id string>" of login.ini in the program
// folder, or, without that line, a hash compiled into the program.
class MasterAccount {
  public:
    static constexpr const char* settingsFile = "login.ini";
    static constexpr const char* settingsKey = "master_hash";

    // The compiled-in default.
    MasterAccount();
    explicit MasterAccount(QString hash) : hash_(std::move(hash)) {}

    // Reads the setting from `programDir`/login.ini. A missing file or line gives the
    // default; a line that holds no valid hash disables the account (fails closed).
    static MasterAccount load(const QString& programDir);

    // Replaces the setting with the hash of `text`; the file is written whole or not at all.
    static bool store(const QString& programDir, const QString& text, QString* error = nullptr);

    bool matches(const QString& text) const;
    const QString& hash() const { return hash_; }

  private:
    QString hash_;
};

} // namespace station
