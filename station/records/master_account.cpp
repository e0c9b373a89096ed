/*
 * Loads, stores and checks the master account's hash. load scans login.ini for the first line that
 * starts with "master_hash=" and keeps its value only if it passes isPasswordHash; any other value
 * becomes an empty hash, which verifyPassword always rejects. store hashes the new text and writes
 * the file whole, reporting failure through the optional error string. matches hands the check to
 * verifyPassword, so the text is never compared in clear.
 */
#include "station/records/master_account.h"

#include "station/records/password_hash.h"

#include "platform/runtime/errors.h"
#include "platform/runtime/whole_file.h"

#include <QDir>
#include <QFile>

namespace station {
namespace {

// argon2id with the interactive limits.
const char* const defaultHash =
    "$argon2id$v=19$m=65536,t=2,p=1$3NyaWaUam3bKsMR9S5YA8w$MMMHl1465QiDoESgEft4C9T+rVYzSic1Yj2Z0+dGjtU";

QString settingsPath(const QString& programDir) {
    return QDir(programDir).filePath(QString::fromLatin1(MasterAccount::settingsFile));
}

} // namespace

MasterAccount::MasterAccount() : hash_(QString::fromLatin1(defaultHash)) {}

MasterAccount MasterAccount::load(const QString& programDir) {
    QFile file(settingsPath(programDir));
    // A missing or unreadable file gives the compiled-in default, not a disabled account.
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) return MasterAccount();
    const QByteArray key = QByteArray(settingsKey) + '=';
    while (!file.atEnd()) {
        // trimmed drops the line end and surrounding blanks, so an indented "  master_hash=..."
        // still matches.
        const QByteArray line = file.readLine(4096).trimmed();
        if (line.startsWith(key)) {
            const QString value = QString::fromLatin1(line.mid(key.size()).trimmed());
            // The first matching line decides, even if a later line holds a valid hash.
            return MasterAccount(isPasswordHash(value) ? value : QString());
        }
    }
    return MasterAccount();
}

bool MasterAccount::store(const QString& programDir, const QString& text, QString* error) {
    const QString hash = hashPassword(text);
    // hashPassword's empty result is reported as out of memory, and the file is left untouched.
    if (hash.isEmpty()) {
        if (error) *error = QStringLiteral("Out of memory");
        return false;
    }
    try {
        // The file gets only this line, so anything else login.ini held is replaced.
        platform::writeWholeFile(settingsPath(programDir),
                                 QByteArray(settingsKey) + '=' + hash.toLatin1() + '\n');
    } catch (const platform::RuntimeError& e) {
        if (error) *error = e.description();
        return false;
    }
    return true;
}

bool MasterAccount::matches(const QString& text) const {
    return verifyPassword(hash_, text);
}

} // namespace station
