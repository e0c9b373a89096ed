#pragma once
// ZPInternalHook: watches the window messages of one target window and reports
// each to its host through IncomingMessage. The target is an object of the
// same form named by ObjectToSubclass, the hook's own container
// (SublassCurrentContainer), or a window handle given at run time (SubclasshWnd).
#include "container/wnd_subclassing.h"
#include "platform/controlhost/user_control.h"

#include <QStringList>

class QPushButton;

namespace container {

class ZPInternalHook : public platform::UserControl {
    Q_OBJECT
  public:
    explicit ZPInternalHook(QWidget* parent = nullptr);
    ~ZPInternalHook() override;

    static const platform::PropertyTable& table();
    const platform::PropertyTable& propertyTable() const override { return table(); }
    QString className() const override { return QStringLiteral("ZPInternalHook"); }
    void InitProperties() override;
    void ReadProperties(const platform::PropertyBag& bag) override;
    void WriteProperties(platform::PropertyBag& bag) const override;
    void AmbientChanged(const QString& name) override;

    void About() {}
    QString MessageTranslation(qint32 messageId) const { return MessageName(messageId); }
    bool Enabled() const { return enabled_; }
    void setEnabledProperty(bool value);
    qint32 NewLParameter() const { return delegate_->NewLParameter; }
    void setNewLParameter(qint32 value);
    qint32 NewMessage() const { return delegate_->NewMessage; }
    void setNewMessage(qint32 value);
    qint32 NewWParameter() const { return delegate_->NewWParameter; }
    void setNewWParameter(qint32 value);
    bool PreviewMessages() const { return delegate_->PreviewMessages; }
    void setPreviewMessages(bool value);
    bool UseNewValues() const { return delegate_->UseNewValues; }
    void setUseNewValues(bool value);
    qint32 WndToHook() const { return delegate_->WndToHook; }
    QStringList zzzAvailableObjects();
    QString ObjectToSubclass() const { return objectToSubclass_; }
    void setObjectToSubclass(const QString& value);
    bool SublassCurrentContainer() const { return sublassCurrentContainer_; }
    void setSublassCurrentContainer(bool value);
    qint32 SubclasshWnd() const { return delegate_->WndToHook; }
    void setSubclasshWnd(qint32 value);
    bool SafetyMode() const { return delegate_->SafetyMode; }
    void setSafetyMode(bool value);

    const TrackingPtr& trackingObject() const { return delegate_; }
    // The display name of the instance, as the host reports it.
    QString displayName() const;
    // Ambient properties: the hook's own site's, else those of the control it is part of.
    platform::AmbientProperties hostAmbient() const;

  signals:
    void IncomingMessage(qint32& Message, qint32& wParam, qint32& lParam);
    void SubclassedObjectDestroyed();

  protected:
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

  private:
    bool AmbientAvailable() const { return true; }
    bool InDesignMode() const { return !hostAmbient().userMode; }
    bool InUserMode() const { return hostAmbient().userMode; }
    QString ParentObjectName() const;
    int LookUpHookTarget(const QString& name, qint32& handle, QString& hookedBy) const;
    // Lets go of the current target; false when the hook must stay unhooked.
    bool releaseTarget();
    void HookContainer();
    void HookNamedObject();
    void deliverError(int number, const QString& source, const QString& text, bool plainBox = false);
    QList<QWidget*> formObjects() const;
    static QString objectDisplayName(const QWidget* w);
    QString textA(const QString& name) const;
    QString textB(const QString& name) const;
    QString textC(const QString& name, const QString& hookedBy) const;
    QString textD(qint32 handle, const QString& controlName) const;
    void onMessage(qint32 uMsg, qint32 wParam, qint32 lParam, bool& received);

    TrackingPtr delegate_;
    QPushButton* hWndProvider_ = nullptr;
    bool enabled_ = true;
    QString objectToSubclass_;
    bool sublassCurrentContainer_ = false;
    qint32 subclasshWnd_ = 0;
    QStringList availableObjects_;
    bool readingProperties_ = false;
    bool firstShowPending_ = false;
    bool ambientUIDead_ = false;
};

// The text of a value, left-padded with "0" to length characters.
QString PadHex(const QString& value, int length);

} // namespace container
