/*
 * Keeps control classes and type libraries in case-insensitive hashes keyed by the lower-cased
 * name, and loads control libraries that add to both. loadLibrary tries candidate files until one
 * loads, resolves the four registration entries and lets DllRegisterServer call back into
 * registerClass and registerTypeLibrary. It then stamps every class that appeared during that call
 * with the library's name, and unloadLibrary later uses that stamp to drop them. A refused
 * registration restores both hashes from copies taken before the call, so a failed load leaves
 * nothing behind.
 */
#include "platform/controlhost/class_registry.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLibrary>
#include <QWidget>

namespace platform {

// One loaded library: the QLibrary that keeps it mapped and the two entries unloadLibrary needs
// later.
struct ClassRegistry::Library {
    QString name; // as asked for
    std::unique_ptr<QLibrary> lib;
    UnregisterServerFn unregisterServer = nullptr;
    CanUnloadNowFn canUnloadNow = nullptr;
};

ClassRegistry::ClassRegistry() = default;

ClassRegistry::~ClassRegistry() {
    // Libraries stay mapped until the process ends: widgets made from them may
    // still be alive while static objects are destroyed.
    for (auto& l : libraries_)
        if (l->lib) l->lib->setLoadHints(QLibrary::PreventUnloadHint);
}

// A function-local static, built on the first call and destroyed at program exit, which is when
// the destructor above runs.
ClassRegistry& ClassRegistry::instance() {
    static ClassRegistry registry;
    return registry;
}

void ClassRegistry::registerClass(const QString& progId, CreateControlFn create, const QString& library,
                                  const QString& description) {
    // A class needs a non-empty name and either a factory or a description; one with neither is
    // ignored. The key is lower-cased, so "A.B" and "a.b" replace each other, while progId keeps
    // the given spelling for classes().
    if (progId.isEmpty() || (!create && description.isEmpty())) return;
    classes_.insert(progId.toLower(), Class{progId, create, library, description});
}

QString ClassRegistry::description(const QString& progId) const {
    const auto it = classes_.constFind(progId.toLower());
    return it == classes_.constEnd() ? QString() : it->description;
}

void ClassRegistry::registerTypeLibrary(const TypeLibrary& library) {
    // A nameless type library is ignored; a second one with the same name in any case replaces the
    // first.
    if (!library.name.isEmpty()) typeLibraries_.insert(library.name.toLower(), library);
}

bool ClassRegistry::unregisterTypeLibrary(const QString& name) {
    return typeLibraries_.remove(name.toLower()) > 0;
}

std::optional<TypeLibrary> ClassRegistry::typeLibrary(const QString& name) const {
    const auto it = typeLibraries_.constFind(name.toLower());
    if (it == typeLibraries_.constEnd()) return std::nullopt;
    return *it;
}

bool ClassRegistry::unregisterClass(const QString& progId) {
    return classes_.remove(progId.toLower()) > 0;
}

bool ClassRegistry::isRegistered(const QString& progId) const {
    return classes_.contains(progId.toLower());
}

QStringList ClassRegistry::classes() const {
    QStringList names;
    for (const Class& c : classes_)
        names << c.progId;
    // Hash order is arbitrary, so the registered spellings are sorted without regard to case.
    names.sort(Qt::CaseInsensitive);
    return names;
}

QWidget* ClassRegistry::create(const QString& progId, QWidget* parent) const {
    const auto it = classes_.constFind(progId.toLower());
    // A described-only class without a factory gives nullptr, just as an unknown one does.
    if (it == classes_.constEnd() || !it->create) return nullptr;
    return it->create(parent);
}

QStringList ClassRegistry::searchPaths() const {
    // Once setSearchPaths has been called, even with an empty list, its paths replace the defaults
    // entirely.
    if (searchPathsSet_) return searchPaths_;
    QStringList paths;
    // applicationDirPath needs an application object; without one only the Qt library paths are
    // searched.
    if (QCoreApplication::instance()) paths << QCoreApplication::applicationDirPath();
    paths << QCoreApplication::libraryPaths();
    return paths;
}

void ClassRegistry::setSearchPaths(const QStringList& paths) {
    searchPaths_ = paths;
    searchPathsSet_ = true;
}

// Exact, case-sensitive match on the name as passed to loadLibrary, so "Lib" and "lib" count as
// two libraries.
ClassRegistry::Library* ClassRegistry::findLibrary(const QString& name) {
    for (auto& l : libraries_)
        if (l->name == name) return l.get();
    return nullptr;
}

ClassRegistry::LoadResult ClassRegistry::loadLibrary(const QString& name) {
    // A name already loaded succeeds at once and is not registered a second time.
    if (findLibrary(name)) return {true, {}};

    auto lib = std::make_unique<QLibrary>();
    QStringList tried;
    bool loaded = false;
    QString loadError;
    // Any slash makes the name a path tried as is; otherwise it is joined to each search folder in
    // turn, e.g. folders /app and /plugins give /app/X, then /plugins/X.
    const bool isPath = name.contains(QLatin1Char('/'));
    const QStringList candidates = [&] {
        if (isPath) return QStringList{name};
        QStringList c;
        for (const QString& dir : searchPaths())
            c << QDir(dir).filePath(name);
        return c;
    }();
    for (const QString& candidate : candidates) {
        lib->setFileName(candidate);
        if (lib->load()) {
            loaded = true;
            break;
        }
        tried << candidate;
        // A file that is there but does not load says more than one that is missing.
        if (QFileInfo::exists(lib->fileName()) || loadError.isEmpty()) loadError = lib->errorString();
    }
    // loadError holds the message of the last candidate that exists on disk, or of the first
    // candidate when none exists.
    if (!loaded)
        return {false, QStringLiteral("The control library %1 cannot be loaded: %2").arg(name, loadError)};

    auto registerServer = reinterpret_cast<RegisterServerFn>(lib->resolve("DllRegisterServer"));
    auto unregisterServer = reinterpret_cast<UnregisterServerFn>(lib->resolve("DllUnregisterServer"));
    auto getClassObject = reinterpret_cast<GetClassObjectFn>(lib->resolve("DllGetClassObject"));
    auto canUnloadNow = reinterpret_cast<CanUnloadNowFn>(lib->resolve("DllCanUnloadNow"));
    // All four entries must be present, though only two are kept; a rejected file is unloaded
    // again.
    if (!registerServer || !unregisterServer || !getClassObject || !canUnloadNow) {
        const QString file = lib->fileName();
        lib->unload();
        return {false,
                QStringLiteral("%1 is not a control library: it lacks the registration entries.").arg(file)};
    }

    // registerServer may add or replace entries through this registry, so both hashes are copied
    // first and restored on a non-zero result.
    const auto before = classes_;
    const auto typeLibrariesBefore = typeLibraries_;
    const int hr = registerServer(this);
    if (hr != 0) {
        classes_ = before;
        typeLibraries_ = typeLibrariesBefore;
        const QString file = lib->fileName();
        lib->unload();
        return {false,
                QStringLiteral("The control library %1 refused to register (code %2).").arg(file).arg(hr)};
    }
    // A class whose lower-cased name was not in the copy came from this library and gets its name
    // as asked for; a class that replaced an existing name keeps the library string it was
    // registered with.
    for (Class& c : classes_)
        if (!before.contains(c.progId.toLower())) c.library = name;

    auto entry = std::make_unique<Library>();
    entry->name = name;
    entry->lib = std::move(lib);
    entry->unregisterServer = unregisterServer;
    entry->canUnloadNow = canUnloadNow;
    libraries_.push_back(std::move(entry));
    return {true, {}};
}

bool ClassRegistry::unloadLibrary(const QString& name) {
    Library* l = findLibrary(name);
    // DllCanUnloadNow must answer 0; any other answer, or an unknown name, leaves everything
    // registered.
    if (!l || l->canUnloadNow() != 0) return false;
    l->unregisterServer(this);
    // Every class stamped with this name is erased here, whatever DllUnregisterServer returned or
    // left behind.
    for (auto it = classes_.begin(); it != classes_.end();)
        it = it->library == name ? classes_.erase(it) : std::next(it);
    // Classes are removed before the file is unmapped, so create() can no longer reach a factory
    // inside it.
    l->lib->unload();
    // The entry is found by address and erased, which destroys the Library and its QLibrary.
    libraries_.erase(std::find_if(libraries_.begin(), libraries_.end(),
                                  [l](const std::unique_ptr<Library>& p) { return p.get() == l; }));
    return true;
}

} // namespace platform
