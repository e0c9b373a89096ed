#pragma once
// The design harness: loads a control library, places one of its controls on a
// design surface (the host in design mode), shows the control's property pages
// and saves and loads its property bag.
#include "platform/controlhost/property_page.h"
#include "platform/controlhost/user_control.h"

#include <QPointer>
#include <QWidget>

class QCheckBox;
class QLabel;
class QPushButton;
class QTabWidget;

namespace zdesign {

// Lays out a control that has taken its properties (new or read from a bag), as a
// form does when it loads: placed at its size on the design surface, told of that
// size (a self-sizing control sizes itself then), and shown.
void settleControl(platform::UserControl& control);

class DesignWindow : public QWidget {
    Q_OBJECT
  public:
    DesignWindow(const QString& library, const QString& progId, QWidget* parent = nullptr);

    // A clear message when the library or the class is not there; empty when all went well.
    QString problem() const { return problem_; }
    platform::UserControl* control() const { return control_; }
    QTabWidget* pages() const { return pages_; }
    // The class's and its library's descriptions, as shown under the pages.
    QString classInfo() const;

    bool save(const QString& path, QString* error);
    bool load(const QString& path, QString* error);
    // Applies every page that was changed.
    void apply();
    // Sizes the window to show its pages whole where the free screen area allows, else
    // to that area (the pages scroll), and centres it there.
    void fitTo(const QRect& freeArea);

  private slots:
    void pageChanged();

  private:
    // Names the control and attaches its site; settleControl() places it.
    void placeControl(platform::UserControl* control);
    void buildPages();
    void showClassInfo();

    QString library_;
    QString progId_;
    QString problem_;
    QWidget* surface_ = nullptr;
    QPointer<platform::UserControl> control_;
    QTabWidget* pages_ = nullptr;
    QLabel* classInfo_ = nullptr;
    QPointer<platform::PropertyPage> generated_;
    QList<QPointer<QWidget>> customPages_;
    QPushButton* apply_ = nullptr;
    QPushButton* about_ = nullptr;
    QCheckBox* runMode_ = nullptr;
};

} // namespace zdesign
