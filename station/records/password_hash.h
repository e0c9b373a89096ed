#pragma once

#include <QString>

namespace station {

// Passwords are kept only as libsodium argon2id strings ("$argon2id$...").
// An empty result means hashing failed (out of memory); never store that.
QString hashPassword(const QString& plain);

// True when `stored` is a hash string made by hashPassword and `plain` matches it.
bool verifyPassword(const QString& stored, const QString& plain);

// True when `stored` looks like a hash string rather than a password still kept in clear.
bool isPasswordHash(const QString& stored);

// Tests switch to the smallest work factors so that a login takes microseconds.
void setMinimalHashCost(bool minimal);

} // namespace station
