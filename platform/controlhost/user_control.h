#pragma once
// Hosted controls and their site. A UserControl is a widget whose stored form is
// described by its property table; the ControlSite attached to it by the host
// holds the ambient properties (user mode, display name, font) and the extender
// properties (name, index, position and size in twips, visible, align with
// docking, z-order, move).
#include "platform/controlhost/property_model.h"

#include <QPointer>
#include <QSet>
#include <QWidget>

namespace platform {

class ControlSite;

class UserControl : public QWidget {
    Q_OBJECT
  public:
    explicit UserControl(QWidget* parent = nullptr);

    // The class's property table (one per class).
    virtual const PropertyTable& propertyTable() const = 0;
    // The class name used as the source of raised errors, e.g. "bkCProg".
    virtual QString className() const = 0;

    // A new instance placed on a host: every stored property takes its default.
    virtual void InitProperties();
    // Loading from the stored form; by default each value goes through its setter.
    virtual void ReadProperties(const PropertyBag& bag);
    // Saving into the stored form.
    virtual void WriteProperties(PropertyBag& bag) const;

    // The site's ambient properties, or the defaults (see setDefaultAmbient) without a site.
    AmbientProperties ambient() const;
    ControlSite* site() const;
    // Told when the host changes an ambient property ("UserMode", "DisplayName", "Font").
    virtual void AmbientChanged(const QString& name) { Q_UNUSED(name); }

    // Names of the properties reported changed since the last clearChanged().
    const QSet<QString>& changedProperties() const { return changed_; }
    void clearChanged() { changed_.clear(); }

  signals:
    // An accepted property change, under the property's own name: the host's
    // stored form needs saving.
    void propertyChanged(const QString& name);

  protected:
    void PropertyChanged(const QString& name);

  private:
    QSet<QString> changed_;
};

enum class Align { None = 0, Top = 1, Bottom = 2, Left = 3, Right = 4 };

class ControlSite : public QObject {
    Q_OBJECT
  public:
    // The site of a hosted widget, made on first use; it lives as long as the widget.
    static ControlSite* attach(QWidget* control);
    // The site, or nullptr when the widget has none.
    static ControlSite* find(const QWidget* control);

    QWidget* control() const { return control_; }

    // Ambient properties.
    const AmbientProperties& ambient() const { return ambient_; }
    void setUserMode(bool on);
    void setDisplayName(const QString& name);
    void setAmbientFont(const QFont& font);

    // Extender properties. Name is the widget's object name; Index is the element
    // of a control array, -1 for a single control.
    QString Name() const;
    void setName(const QString& name);
    int Index() const { return index_; }
    void setIndex(int index);
    // Position and size in twips of the parent's client area.
    int Left() const;
    int Top() const;
    int Width() const;
    int Height() const;
    void setLeft(int twips);
    void setTop(int twips);
    void setWidth(int twips);
    void setHeight(int twips);
    // Width and height below 0 keep the present size.
    void Move(int left, int top, int width = -1, int height = -1);
    bool Visible() const;
    void setVisible(bool on);
    // A docked control spans its parent's edge and follows the parent's size.
    Align align() const { return align_; }
    void setAlign(Align a);
    // 0 brings the control to the front of its siblings, 1 sends it to the back.
    void ZOrder(int position = 0);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    explicit ControlSite(QWidget* control);
    void dock();
    void notify(const QString& name);

    QWidget* control_;
    AmbientProperties ambient_;
    int index_ = -1;
    Align align_ = Align::None;
    QPointer<QWidget> watchedParent_;
};

// The ambient properties of controls that have no site; tests switch to design
// mode with ScopedDesignMode.
AmbientProperties defaultAmbient();
void setDefaultAmbient(const AmbientProperties& ambient);

class ScopedDesignMode {
  public:
    ScopedDesignMode();
    ~ScopedDesignMode();
    ScopedDesignMode(const ScopedDesignMode&) = delete;
    ScopedDesignMode& operator=(const ScopedDesignMode&) = delete;

  private:
    AmbientProperties previous_;
};

} // namespace platform
