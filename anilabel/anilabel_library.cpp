// The library's four exported entries: registration of its classes into the
// host's class registry, the class factory and the unload test.
#include "anilabel/image_collection.h"
#include "anilabel/zp_ani_label.h"
#include "platform/controlhost/class_registry.h"

#include <cstring>

namespace {

// DllGetClassObject compares these names without regard to case. The image class is registered but
// has no factory.
constexpr const char* kLabelClass = "ZephraAniLabel.ZPAniLabel";
constexpr const char* kPageClass = "ZephraAniLabel.ImageCollection";
constexpr const char* kImageClass = "ZephraAniLabel.ImageInstance";
constexpr const char* kLibrary = "ZephraAniLabel";

QWidget* createLabel(QWidget* parent) {
    return new anilabel::ZPAniLabel(parent);
}

QWidget* createPage(QWidget* parent) {
    return new anilabel::ImageCollection(parent);
}

} // namespace

extern "C" {

// Returns 1 when no registry is given and 0 otherwise. The type library is registered before the
// classes that name it.
Q_DECL_EXPORT int DllRegisterServer(platform::ClassRegistry* registry) {
    if (!registry) return 1;
    registry->registerTypeLibrary({QLatin1String(kLibrary),
                                   QStringLiteral("ZephraStudio: ZephraAniLabel Control 3.0"),
                                   QStringLiteral("ZephraSG3.chm"), 1, 1, 0x409});
    registry->registerClass(QLatin1String(kLabelClass), &createLabel, QLatin1String(kLibrary),
                            anilabel::ZPAniLabel::table().description());
    registry->registerClass(QLatin1String(kPageClass), &createPage, QLatin1String(kLibrary),
                            QStringLiteral("ZephraStudio: ZephraAniLabel.  Animated Images Property Page"));
    // Clients make pictures of the series themselves; no host places one.
    registry->registerClass(QLatin1String(kImageClass), nullptr, QLatin1String(kLibrary),
                            QStringLiteral("Internal Image Management Class"));
    return 0;
}

// Mirrors registration: the classes go first, then the type library they refer to.
Q_DECL_EXPORT int DllUnregisterServer(platform::ClassRegistry* registry) {
    if (!registry) return 1;
    registry->unregisterClass(QLatin1String(kLabelClass));
    registry->unregisterClass(QLatin1String(kPageClass));
    registry->unregisterClass(QLatin1String(kImageClass));
    registry->unregisterTypeLibrary(QLatin1String(kLibrary));
    return 0;
}

// Only the label and page classes yield a factory. A null name becomes empty and, like the image
// class or any unknown name, gives nullptr.
Q_DECL_EXPORT platform::CreateControlFn DllGetClassObject(const char* progId) {
    const QString name = progId ? QString::fromUtf8(progId) : QString();
    if (name.compare(QLatin1String(kLabelClass), Qt::CaseInsensitive) == 0) return &createLabel;
    if (name.compare(QLatin1String(kPageClass), Qt::CaseInsensitive) == 0) return &createPage;
    return nullptr;
}

// Returns 0, allowing unload, only when the count kept by countObject is zero; the page's
// constructor and destructor adjust that count.
Q_DECL_EXPORT int DllCanUnloadNow() {
    return anilabel::liveObjectCount() == 0 ? 0 : 1;
}
}
