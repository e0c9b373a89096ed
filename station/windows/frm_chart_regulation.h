#pragma once
// The voltage and frequency regulation windows: start the instrument's 100-s
// regulation record, read the 200-point curve of a phase, draw it, keep it in
// the data store column 10 or 11 and sum it up on the print sheet (maximum,
// minimum, the time between them and the regulation rate). The two are twins;
// what differs is in their traits.
#include "station/windows/curve_window.h"
#include "station/windows/regulation_record.h"

class QComboBox;
class QLabel;
class QPushButton;

namespace station {

class RegulationWindow : public CurveWindow {
    Q_OBJECT
  public:
    RegulationWindow(RegulationKind kind, ReaderHost& main, FrmPress& popup,
                     std::unique_ptr<platform::ByteTransport> transport, QWidget* parent);

    void Form_Load() override;

    void startClick(); // Command5 / Command7
    void dataClick();  // Command6 / Command8
    void Command2_Click();
    void Command3_Click();
    void Command1_Click();

    void setStartCaption(const QString& caption) override;
    void setDataButtonEnabled(bool on) override;
    void setExitEnabled(bool on) override;

    RegulationKind kind() const { return kind_; }
    // The voltage window's PT ratio from its last parameter call; 0 before.
    float pt_ratio = 0;

    QComboBox* Combo1 = nullptr;        // phase
    QPushButton* StartButton = nullptr; // Command5 / Command7
    QPushButton* DataButton = nullptr;  // Command6 / Command8
    QPushButton* Command1 = nullptr;    // "Exit"
    QPushButton* Command2 = nullptr;    // "100%"
    QPushButton* Command3 = nullptr;    // "Print"
    QLabel* Label2 = nullptr;

  protected:
    bool refusesClose() const override;
    bool stopRecording() override;

  private:
    void start();
    void lockButtons(bool locked);
    void commit(const RegulationCurve& curve);

    RegulationKind kind_;
};

class frm_chart2 final : public RegulationWindow {
  public:
    static constexpr const char* kCaption = "Adjusted curve of voltage ";
    frm_chart2(ReaderHost& main, FrmPress& popup, std::unique_ptr<platform::ByteTransport> transport = {},
               QWidget* parent = nullptr)
        : RegulationWindow(RegulationKind::Voltage, main, popup, std::move(transport), parent) {}
};

class frm_chart3 final : public RegulationWindow {
  public:
    static constexpr const char* kCaption = "Adjusted curve of frequency";
    frm_chart3(ReaderHost& main, FrmPress& popup, std::unique_ptr<platform::ByteTransport> transport = {},
               QWidget* parent = nullptr)
        : RegulationWindow(RegulationKind::Frequency, main, popup, std::move(transport), parent) {}
};

} // namespace station
