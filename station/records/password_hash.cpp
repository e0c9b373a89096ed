/*
 * Wraps libsodium's crypto_pwhash string functions. sodium_init runs once, under std::call_once,
 * before the first hash or check, and a failed init makes both fail. A process-wide atomic flag
 * picks minimal or interactive work limits for new hashes only. Checking reads its limits from the
 * stored string, so hashes made under either setting still verify.
 */
#include "station/records/password_hash.h"

#include <sodium.h>

#include <atomic>
#include <mutex>

namespace station {
namespace {

std::atomic<bool> minimalCost{false};

bool sodiumReady() {
    static std::once_flag once;
    static bool ready = false;
    std::call_once(once, [] { ready = sodium_init() >= 0; });
    return ready;
}

} // namespace

void setMinimalHashCost(bool minimal) {
    minimalCost = minimal;
}

QString hashPassword(const QString& plain) {
    if (!sodiumReady()) return {};
    const QByteArray utf8 = plain.toUtf8();
    char out[crypto_pwhash_STRBYTES];
    const bool fast = minimalCost.load();
    const auto ops = fast ? crypto_pwhash_OPSLIMIT_MIN : crypto_pwhash_OPSLIMIT_INTERACTIVE;
    const auto mem = fast ? crypto_pwhash_MEMLIMIT_MIN : crypto_pwhash_MEMLIMIT_INTERACTIVE;
    // A failure here, for example when the memory limit can't be allocated, gives the empty result
    // the header warns about.
    if (crypto_pwhash_str(out, utf8.constData(), static_cast<unsigned long long>(utf8.size()), ops, mem) != 0)
        return {};
    return QString::fromLatin1(out);
}

bool isPasswordHash(const QString& stored) {
    // crypto_pwhash_STRBYTES counts the terminating NUL, so a valid string is strictly shorter
    // than it.
    return stored.startsWith(QLatin1String(crypto_pwhash_STRPREFIX)) &&
           stored.size() < crypto_pwhash_STRBYTES;
}

bool verifyPassword(const QString& stored, const QString& plain) {
    if (!isPasswordHash(stored) || !sodiumReady()) return false;
    const QByteArray hash = stored.toLatin1(); // NUL-terminated by QByteArray
    const QByteArray utf8 = plain.toUtf8();
    return crypto_pwhash_str_verify(hash.constData(), utf8.constData(),
                                    static_cast<unsigned long long>(utf8.size())) == 0;
}

} // namespace station
