/*
 * Keeps one registry of delegates per thread, keyed by strings. Each new delegate draws keys from
 * a key source and keeps drawing until its thread's registry accepts one that is not yet taken,
 * then joins the end of the list. The destructor takes it out and drops the registry once the last
 * entry is gone, so registryExists reports whether this thread has any delegate. The key source is
 * one function for the whole process, while each registry belongs to the thread that made it.
 */
#include "container/container_delegate.h"

#include "zglobals/zglobals.h"

#include <optional>

namespace container {

namespace {

// Keys are compared one by one against every entry, so add costs time in proportion to the number
// of delegates on the thread.
struct Registry {
    QList<QPair<QString, ContainerDelegate*>> entries;
    bool add(const QString& key, ContainerDelegate* d) {
        for (const auto& e : entries)
            if (e.first == key) return false;
        entries.append({key, d});
        return true;
    }
};

// Empty until the first delegate of this thread is made; each thread sees only its own registry.
std::optional<Registry>& registryOfThread() {
    static thread_local std::optional<Registry> r;
    return r;
}

// A plain static, not thread_local: a source set here is used by every thread.
std::function<QString()>& keySource() {
    static std::function<QString()> source = [] { return zglobals::KeyTools::UniqueKey(10, 36); };
    return source;
}

} // namespace

void ContainerDelegate::setKeySource(std::function<QString()> source) {
    // Passing an empty function puts back the default source of 10-character unique keys.
    keySource() = source ? std::move(source) : [] { return zglobals::KeyTools::UniqueKey(10, 36); };
}

ContainerDelegate::ContainerDelegate() {
    std::optional<Registry>& r = registryOfThread();
    if (!r) r.emplace();
    // A key already taken makes the delegate draw again.
    do {
        // An exception from the source is swallowed; whatever Key then holds goes through the same
        // duplicate check, and the loop draws again only while add reports the key as taken.
        try {
            Key = keySource()();
        } catch (const std::exception&) {
        }
    } while (!r->add(Key, this));
}

ContainerDelegate::~ContainerDelegate() {
    std::optional<Registry>& r = registryOfThread();
    if (!r) return;
    // Only the first entry holding this pointer is removed; each construction adds the pointer
    // once.
    for (int i = 0; i < r->entries.size(); ++i)
        if (r->entries[i].second == this) {
            r->entries.removeAt(i);
            break;
        }
    // Dropping the empty registry makes registryExists report false until the next delegate is
    // made.
    if (r->entries.isEmpty()) r.reset();
}

QList<ContainerDelegate*> ContainerDelegate::registry() {
    QList<ContainerDelegate*> list;
    // The list is a copy of the pointers, so later construction or destruction does not change it.
    if (const std::optional<Registry>& r = registryOfThread())
        for (const auto& e : r->entries)
            list << e.second;
    return list;
}

bool ContainerDelegate::registryExists() {
    return registryOfThread().has_value();
}

} // namespace container
