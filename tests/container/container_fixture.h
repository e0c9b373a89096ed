#pragma once
// Shared set-up of the container tests: a host form with a container placed
// on it through a control site, and scripted message boxes.
#include "container/zp_container.h"
#include "platform/controlhost/message_service.h"
#include "platform/controlhost/user_control.h"
#include "platform/ui/scripted_dialog_service.h"

#include <QWidget>
#include <memory>

namespace container_test {

// A form of 600 x 400 pixels holding one container at (30, 40), 200 x 150.
struct Host {
    QWidget form;
    container::ZPContainer* box = nullptr;
    platform::ControlSite* site = nullptr;

    explicit Host(const QString& name = QStringLiteral("VirtualForm"), int index = 0) {
        form.resize(600, 400);
        box = new container::ZPContainer(&form);
        site = platform::ControlSite::attach(box);
        site->setIndex(index);
        site->setName(name);
        box->setGeometry(30, 40, 200, 150);
    }
};

// The stored values of the station's curve window.
inline platform::PropertyBag stationBag() {
    platform::PropertyBag bag;
    bag.set(QStringLiteral("BorderStyle"), 2);
    bag.set(QStringLiteral("TitleBarDrag"), true);
    bag.set(QStringLiteral("TitleBar"), 2);
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(9.75);
    f.setBold(true);
    f.setItalic(true);
    bag.set(QStringLiteral("Font"), f);
    bag.set(QStringLiteral("FontBold"), true);
    bag.set(QStringLiteral("FontItalic"), true);
    bag.set(QStringLiteral("FontName"), QStringLiteral("Arial"));
    bag.set(QStringLiteral("FontSize"), 9.75f);
    bag.set(QStringLiteral("MaxButton"), true);
    bag.set(QStringLiteral("ControlBox"), true);
    bag.set(QStringLiteral("ColorActiveTitleBar1"), 0xC00000);
    bag.set(QStringLiteral("ColorActiveTitleBar2"), 0xC000);
    bag.set(QStringLiteral("ColorInactiveTitleBar2"), qint32(0x8000001C));
    bag.set(QStringLiteral("UserSizeable"), true);
    bag.set(QStringLiteral("AutoRedraw"), false);
    bag.set(QStringLiteral("Caption"), QStringLiteral("static timed curve      "));
    return bag;
}

} // namespace container_test
