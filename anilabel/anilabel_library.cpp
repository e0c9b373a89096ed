// The library's four exported entries: registration of its classes into the
// host's class registry, the class factory and the unload test.
#include "anilabel/zp_ani_label.h"
#include "platform/controlhost/class_registry.h"

#include <cstring>

namespace {

constexpr const char* kLabelClass = "ZephraAniLabel.ZPAniLabel";
constexpr const char* kLibrary = "ZephraAniLabel";

QWidget* createLabel(QWidget* parent) {
    return new anilabel::ZPAniLabel(parent);
}

} // namespace

extern "C" {

Q_DECL_EXPORT int DllRegisterServer(platform::ClassRegistry* registry) {
    if (!registry) return 1;
    registry->registerClass(QLatin1String(kLabelClass), &createLabel, QLatin1String(kLibrary));
    return 0;
}

Q_DECL_EXPORT int DllUnregisterServer(platform::ClassRegistry* registry) {
    if (!registry) return 1;
    registry->unregisterClass(QLatin1String(kLabelClass));
    return 0;
}

Q_DECL_EXPORT platform::CreateControlFn DllGetClassObject(const char* progId) {
    if (progId && QString::fromUtf8(progId).compare(QLatin1String(kLabelClass), Qt::CaseInsensitive) == 0)
        return &createLabel;
    return nullptr;
}

Q_DECL_EXPORT int DllCanUnloadNow() {
    return anilabel::liveLabelCount() == 0 ? 0 : 1;
}
}
