#pragma once
// The main window's container VirtualForm(0): a ZPContainer of the control
// library ZephraContainer, created through the control host's class registry
// from the library's exported entries and restored from the main window's
// stored form. When the library cannot be loaded the plain stand-in takes its
// place, and the reason is kept for the user.
#include "platform/controlhost/property_model.h"

#include <QObject>
#include <QString>
#include <functional>

class QWidget;

namespace station {

// The stored form of VirtualForm(0).
platform::PropertyBag virtualFormStoredForm();

struct HostedContainer {
    QWidget* widget = nullptr; // the control (or the stand-in)
    QWidget* inner = nullptr;  // where its children go: the control itself, or the stand-in's inner area
    QString failure;           // why the library could not be used; empty when it was
};

// Loads the library from the program folder or the registry's search paths and
// creates the control on parent.
HostedContainer createVirtualForm(QWidget* parent, const QString& programDir, const QString& caption);

// ScaleWidth and ScaleHeight of the container (twips).
float containerScaleWidth(const QWidget* container);
float containerScaleHeight(const QWidget* container);
// Relays a Resize signal found by name (the control is known only by its
// meta-object) to a handler.
class ResizeRelay : public QObject {
    Q_OBJECT
  public:
    ResizeRelay(QObject* context, std::function<void()> handler)
        : QObject(context), handler_(std::move(handler)) {}
  public slots:
    void relay() { handler_(); }

  private:
    std::function<void()> handler_;
};

// Calls handler on the container's Resize event.
void onContainerResize(QWidget* container, QObject* context, std::function<void()> handler);

} // namespace station
