#pragma once
// One delegate per container: the containers of a thread find each other
// through the registry of delegates, elect one controller per parent window
// and relay that window's size changes to every container on it.
#include <QList>
#include <QObject>
#include <QString>

#include <functional>

namespace container {

class ContainerDelegate : public QObject {
    Q_OBJECT
  public:
    // Makes a delegate and enters it into the thread's registry.
    ContainerDelegate();
    ~ContainerDelegate() override;

    bool CanBeController = false;
    bool IsController = false;
    qint32 ParenthWnd = 0;
    QString Key;

    void NotifyOwnerSizing() { emit OwnerSizing(); }
    void YouAreController() { emit SetupAsController(); }

    // The registry of this thread in insertion order (empty when there is none).
    static QList<ContainerDelegate*> registry();
    static bool registryExists();
    // The source of registry keys; the support library's unique keys by default.
    static void setKeySource(std::function<QString()> source);

  signals:
    void OwnerSizing();
    void SetupAsController();
};

} // namespace container
