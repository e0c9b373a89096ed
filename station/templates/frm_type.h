#pragma once
// The template kind chooser: normal, continuous or rounds-test report, three or one phase;
// OK sets template_kind and opens the designer for it, then the chooser closes.
#include <QDialog>

#include <array>
#include <functional>

class QCheckBox;
class QPushButton;
class QRadioButton;

namespace station {

class TemplateHost;

class frm_type : public QDialog {
    Q_OBJECT
  public:
    frm_type(TemplateHost& host, quint8& template_kind, QWidget* parent = nullptr);

    void Option1_Click(int index);
    void Check1_Click();
    void OK_Click();
    void Cancel_Click();

    int onePhase() const { return one_phase_; }
    int reportOption() const { return report_option_; }

    // Shows the designer modally for template_kind; tests replace it.
    std::function<void()> showDesigner;

    std::array<QRadioButton*, 3> Option1{};
    QCheckBox* Check1 = nullptr;
    QPushButton* Command1 = nullptr; // "确定"
    QPushButton* Command2 = nullptr; // "取消"

  private:
    TemplateHost& host_;
    quint8& template_kind_;
    quint8 one_phase_ = 0;
    quint8 report_option_ = 1;
};

} // namespace station
