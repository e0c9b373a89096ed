#pragma once
// A property page generated from a control's property table: one editor per
// property that has a setter (check box, number, text, enumeration, colour, font),
// showing the control's present values. Members the table hides are left out;
// those with categories are grouped under them, and the description of the
// property being edited shows below the editors. An edit goes through the property's
// setter; a refused value is reported through the control message service and
// the editor shows the control's value again.
#include <QWidget>

class QLabel;

namespace platform {

class UserControl;

class PropertyPage : public QWidget {
    Q_OBJECT
  public:
    explicit PropertyPage(UserControl& control, QWidget* parent = nullptr);

    // Reads every value from the control again.
    void refresh();
    // The editor of a property (object name "prop_<Name>"), or nullptr.
    QWidget* editor(const QString& property) const;
    // Shows the name and description of a property below the editors (as when its editor gets the focus).
    void showDescription(const QString& property);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void apply(const QString& property, const QVariant& value);

    UserControl& control_;
    QLabel* description_ = nullptr;
    QList<QPair<QString, QWidget*>> editors_;
    bool refreshing_ = false;
};

} // namespace platform
