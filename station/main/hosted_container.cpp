#include "station/main/hosted_container.h"

#include "platform/controlhost/class_registry.h"
#include "platform/controlhost/user_control.h"
#include "station/main/stand_ins.h"

#include <QDir>
#include <QFont>
#include <QWidget>

namespace station {

namespace {

const char* const kLibrary = "ZephraContainer";
const char* const kProgId = "ZephraContainer.ZPContainer";

} // namespace

platform::PropertyBag virtualFormStoredForm() {
    // The font is given both as a QFont and as separate FontBold, FontItalic, FontName and
    // FontSize entries with matching values.
    platform::PropertyBag bag;
    QFont font(QStringLiteral("Arial"));
    font.setPointSizeF(9.75);
    font.setBold(true);
    font.setItalic(true);
    bag.set(QStringLiteral("BorderStyle"), 2);
    bag.set(QStringLiteral("TitleBarDrag"), true);
    bag.set(QStringLiteral("TitleBar"), 2);
    bag.set(QStringLiteral("Font"), font);
    bag.set(QStringLiteral("FontBold"), true);
    bag.set(QStringLiteral("FontItalic"), true);
    bag.set(QStringLiteral("FontName"), QStringLiteral("Arial"));
    bag.set(QStringLiteral("FontSize"), 9.75f);
    bag.set(QStringLiteral("ScaleHeight"), 5820.f);
    bag.set(QStringLiteral("ScaleWidth"), 11805.f);
    bag.set(QStringLiteral("MaxButton"), true);
    bag.set(QStringLiteral("ControlBox"), true);
    bag.set(QStringLiteral("ColorActiveTitleBar2"), 0xC000);
    bag.set(QStringLiteral("ColorActiveTitleBar1"), 0xC00000);
    bag.set(QStringLiteral("ColorInactiveTitleBar2"), qint32(0x8000001C));
    bag.set(QStringLiteral("UserSizeable"), true);
    bag.set(QStringLiteral("Caption"), QStringLiteral("static timed curve      "));
    bag.set(QStringLiteral("AutoRedraw"), false);
    return bag;
}

HostedContainer createVirtualForm(QWidget* parent, const QString& programDir, const QString& caption) {
    HostedContainer hosted;
    platform::ClassRegistry& registry = platform::ClassRegistry::instance();
    platform::ClassRegistry::LoadResult loaded;
    if (!programDir.isEmpty())
        loaded = registry.loadLibrary(QDir(programDir).filePath(QString::fromLatin1(kLibrary)));
    // Any program-folder load that is not ok falls back to the bare library name.
    if (!loaded.ok) loaded = registry.loadLibrary(QString::fromLatin1(kLibrary));
    QWidget* control = loaded.ok ? registry.create(QString::fromLatin1(kProgId), parent) : nullptr;
    auto* user = qobject_cast<platform::UserControl*>(control);
    // qobject_cast yields null when create returned null or another widget type; the delete
    // disposes of the latter and does nothing on null.
    if (!user) {
        delete control;
        hosted.failure = loaded.ok ? QStringLiteral("The control library %1 does not create %2.")
                                         .arg(QString::fromLatin1(kLibrary), QString::fromLatin1(kProgId))
                                   : loaded.message;
        auto* standIn = new VirtualFormStandIn(caption, parent);
        hosted.widget = standIn;
        hosted.inner = standIn->inner();
        return hosted;
    }
    // Index 0 and this name make the control VirtualForm(0); the stored form is read only after
    // the site is attached.
    platform::ControlSite* site = platform::ControlSite::attach(user);
    site->setIndex(0);
    site->setName(QStringLiteral("VirtualForm"));
    user->ReadProperties(virtualFormStoredForm());
    hosted.widget = user;
    hosted.inner = user;
    return hosted;
}

float containerScaleWidth(const QWidget* container) {
    // A container without this property gives an invalid QVariant, which converts to 0.
    return container->property("ScaleWidth").toFloat();
}

float containerScaleHeight(const QWidget* container) {
    return container->property("ScaleHeight").toFloat();
}

void onContainerResize(QWidget* container, QObject* context, std::function<void()> handler) {
    // The relay is a child of context, so it is deleted with it and the connection ends; the names
    // are resolved at run time, so a container without a Resize() signal never calls handler.
    auto* relay = new ResizeRelay(context, std::move(handler));
    QObject::connect(container, SIGNAL(Resize()), relay, SLOT(relay()));
}

} // namespace station
