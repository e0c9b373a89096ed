// The library's exported entries: registration of its one public class with
// the host's class registry, the class factory and the unload test.
#include "container/zp_container.h"
#include "platform/controlhost/class_registry.h"

#include <atomic>

namespace {

const char* const kProgId = "ZephraContainer.ZPContainer";
// Containers made by the factory and not yet destroyed; DllCanUnloadNow reads it, and it is atomic
// so any thread can check it.
std::atomic<int> liveObjects{0};

QWidget* createContainer(QWidget* parent) {
    auto* c = new container::ZPContainer(parent);
    ++liveObjects;
    // The count drops when the widget is destroyed, whoever deletes it.
    QObject::connect(c, &QObject::destroyed, [] { --liveObjects; });
    return c;
}

} // namespace

extern "C" {

Q_DECL_EXPORT int DllRegisterServer(platform::ClassRegistry* registry) {
    // Returns 1 without a registry and 0 once both registrations are made.
    if (!registry) return 1;
    registry->registerTypeLibrary({QStringLiteral("ZephraContainer"),
                                   QStringLiteral("ZephraStudio: ZephraContainer Control 3.0"),
                                   QStringLiteral("ZephraSG3.chm")});
    registry->registerClass(QString::fromLatin1(kProgId), &createContainer, QStringLiteral("ZephraContainer"),
                            container::ZPContainer::table().description());
    return 0;
}

Q_DECL_EXPORT int DllUnregisterServer(platform::ClassRegistry* registry) {
    if (!registry) return 1;
    registry->unregisterTypeLibrary(QStringLiteral("ZephraContainer"));
    // The type library is removed in any case; the result is 0 only if the class was registered.
    return registry->unregisterClass(QString::fromLatin1(kProgId)) ? 0 : 1;
}

Q_DECL_EXPORT platform::CreateControlFn DllGetClassObject(const char* progId) {
    // The ProgId is matched without regard to case; a null or different id gives nullptr.
    if (progId && QString::fromLatin1(progId).compare(QString::fromLatin1(kProgId), Qt::CaseInsensitive) == 0)
        return &createContainer;
    return nullptr;
}

Q_DECL_EXPORT int DllCanUnloadNow() {
    // 0 means the library may unload: no container is alive.
    return liveObjects.load() == 0 ? 0 : 1;
}
}
