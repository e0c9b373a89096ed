// A control library with one class, "TestLib.Lamp", for the class registry tests.
#include "platform/controlhost/class_registry.h"

#include <QLabel>

namespace {
// Counts lamps not yet destroyed; DllCanUnloadNow reports whether the count is zero.
int alive = 0;

QWidget* createLamp(QWidget* parent) {
    auto* w = new QLabel(QStringLiteral("lamp"), parent);
    w->setObjectName(QStringLiteral("Lamp"));
    ++alive;
    // The count drops however the widget goes, whether through its parent or through delete.
    QObject::connect(w, &QObject::destroyed, [] { --alive; });
    return w;
}
} // namespace

extern "C" Q_DECL_EXPORT int DllRegisterServer(platform::ClassRegistry* registry) {
    registry->registerClass(QStringLiteral("TestLib.Lamp"), &createLamp);
    return 0;
}
extern "C" Q_DECL_EXPORT int DllUnregisterServer(platform::ClassRegistry* registry) {
    registry->unregisterClass(QStringLiteral("TestLib.Lamp"));
    return 0;
}
// The name is compared without case, and any other name gets null.
extern "C" Q_DECL_EXPORT platform::CreateControlFn DllGetClassObject(const char* progId) {
    return QString::fromLatin1(progId).compare(QLatin1String("TestLib.Lamp"), Qt::CaseInsensitive) == 0
               ? &createLamp
               : nullptr;
}
// 0 means the library may be unloaded; the registry refuses to unload while lamps remain.
extern "C" Q_DECL_EXPORT int DllCanUnloadNow() {
    return alive == 0 ? 0 : 1;
}
