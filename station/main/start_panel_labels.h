#pragma once
// The two animated title labels of the main window's start panel, created from
// the animated label library with the values the window stores for them. When
// the library cannot be loaded, plain labels with the same texts stand in and
// the reason is kept for the window to show.
#include "platform/controlhost/property_model.h"

#include <QString>

class QWidget;

namespace station {

struct StartPanelLabels {
    QWidget* ZPAniLabel24 = nullptr; // "test system of alternator 2.0       "
    QWidget* ZPAniLabel25 = nullptr; // "5172F1"
    QString problem;                 // why plain labels stand in; empty when the library loaded
};

// The stored values of each label, keys as the window's stored form holds them.
platform::PropertyBag storedZPAniLabel24();
platform::PropertyBag storedZPAniLabel25();

// Creates both labels on the panel, right edges at `right`, the first at `top`.
StartPanelLabels createStartPanelLabels(QWidget* panel, int right, int top,
                                        const QString& library = QStringLiteral("ZephraAniLabel"));

} // namespace station
