#pragma once
// Property bags of the design harness on disk: a versioned JSON file that holds
// the control class and its entries with their types (pictures as PNG).
#include "platform/controlhost/property_model.h"

#include <QString>

#include <optional>

namespace zdesign {

struct StoredControl {
    QString progId;
    platform::PropertyBag bag;
};

// Written all or nothing; false with a message when the file cannot be written.
bool saveBag(const QString& path, const StoredControl& control, QString* error);
// nullopt with a message for a missing, damaged or foreign file.
std::optional<StoredControl> loadBag(const QString& path, QString* error);

} // namespace zdesign
