#pragma once
// The class registry: control classes by their programmatic name
// ("ZephraContainer.ZPContainer"), and the control libraries that bring them.
//
// A control library is a shared library that exports four C entries:
//   int DllRegisterServer(platform::ClassRegistry* registry);    // registers its classes, 0 on success
//   int DllUnregisterServer(platform::ClassRegistry* registry);  // removes them, 0 on success
//   platform::CreateControlFn DllGetClassObject(const char* progId); // the factory, or nullptr
//   int DllCanUnloadNow();                                        // 0 when none of its objects lives
// loadLibrary() finds the library, resolves the entries and registers its classes.
// A library that is missing or cannot be loaded leaves the registry as it was and
// returns a message, so the caller can fall back (say, to a plain widget).
#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class QLibrary;
class QWidget;

namespace platform {

using CreateControlFn = QWidget* (*)(QWidget* parent);

extern "C" {
using RegisterServerFn = int (*)(class ClassRegistry*);
using UnregisterServerFn = int (*)(class ClassRegistry*);
using GetClassObjectFn = CreateControlFn (*)(const char*);
using CanUnloadNowFn = int (*)();
}

// The type information a control library registers with its classes.
struct TypeLibrary {
    QString name;       // "ZephraAniLabel"
    QString helpString; // what a designer shows of the library
    QString helpFile;
    int majorVersion = 1;
    int minorVersion = 0;
    int locale = 0; // 0: neutral
};

class ClassRegistry {
  public:
    struct LoadResult {
        bool ok = false;
        QString message; // why it failed, for the user; empty on success
    };

    ClassRegistry();
    ~ClassRegistry();
    ClassRegistry(const ClassRegistry&) = delete;
    ClassRegistry& operator=(const ClassRegistry&) = delete;

    // The program's registry.
    static ClassRegistry& instance();

    // Names compare without regard to case; registering a name again replaces it.
    // A class without a factory is described only: hosts do not create it.
    void registerClass(const QString& progId, CreateControlFn create, const QString& library = {},
                       const QString& description = {});
    bool unregisterClass(const QString& progId);
    bool isRegistered(const QString& progId) const;
    QStringList classes() const;
    // A new control of the class, or nullptr when the class is not registered or not creatable.
    QWidget* create(const QString& progId, QWidget* parent = nullptr) const;
    // The description the class was registered with; empty when it has none.
    QString description(const QString& progId) const;

    // Type libraries by name, without regard to case.
    void registerTypeLibrary(const TypeLibrary& library);
    bool unregisterTypeLibrary(const QString& name);
    std::optional<TypeLibrary> typeLibrary(const QString& name) const;

    // Folders searched for a library given by name; by default the program's own
    // folder and the Qt library paths.
    QStringList searchPaths() const;
    void setSearchPaths(const QStringList& paths);

    // name: a path, or a base name such as "ZephraContainer" looked up in the search paths.
    LoadResult loadLibrary(const QString& name);
    // Unregisters and unloads a library whose objects are all gone; false when it is
    // not loaded or still in use.
    bool unloadLibrary(const QString& name);

  private:
    struct Library;
    struct Class {
        QString progId;
        CreateControlFn create = nullptr;
        QString library;
        QString description;
    };
    Library* findLibrary(const QString& name);

    QHash<QString, Class> classes_;             // by lower-case name
    QHash<QString, TypeLibrary> typeLibraries_; // by lower-case name
    std::vector<std::unique_ptr<Library>> libraries_;
    QStringList searchPaths_;
    bool searchPathsSet_ = false;
};

} // namespace platform
