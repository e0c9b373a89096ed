#pragma once
// The wave record window: records a generator start-up in the instrument with
// the chosen record model, fetches the 60036-byte wave block, draws its 30000
// samples with MAX, MIN and the voltage modulation, and keeps them in the data
// store column 9 that is saved with the generator record. Cursor and zoom
// readouts, a slider for the points in view, "100%" and a print of the curve.
#include "station/link/link_block_read.h"
#include "station/windows/curve_window.h"
#include "station/windows/wave_record.h"

#include <array>

class QComboBox;
class QLabel;
class QPushButton;
class QSlider;

namespace station {

class frm_chart1 final : public CurveWindow {
    Q_OBJECT
  public:
    static constexpr const char* kCaption = "Curve of record wave";
    static constexpr const char* kStartCaption = "  Wave record during starting";

    frm_chart1(ReaderHost& main, FrmPress& popup, std::unique_ptr<platform::ByteTransport> transport = {},
               QWidget* parent = nullptr);

    void Form_Load() override;

    void Command3_Click(); // start / stop
    void Command4_Click(); // "Call wave data"
    void Command2_Click(); // "100%"
    void Command5_Click(); // "Print"
    void Command1_Click(); // "Exit"
    void zoomReadout();
    void Slider1_Change();
    // A checked block (length and sum) decoded whole, then shown and stored.
    // Raises when it cannot be shown; nothing has changed then.
    void decodeAndShow(QByteArrayView block);
    // The record model exchange: true on a good reply.
    bool yb_set(int cmd, const QString& title);

    // Handed back by the wait pop-up at the end of a countdown.
    void setStartCaption(const QString& caption) override;
    void setDataButtonEnabled(bool on) override;
    void setExitEnabled(bool on) override;

    float pt_ratio = 0;
    float wave_scale = 0;
    // Slices of the block read; tests give them a scripted clock.
    BlockTiming timing;

    QSlider* Slider1 = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr;
    QPushButton* Command3 = nullptr;
    QPushButton* Command4 = nullptr;
    QPushButton* Command5 = nullptr;
    QComboBox* Combo2 = nullptr;
    std::array<QLabel*, 7> Label1{};
    QLabel* Label2 = nullptr;

  protected:
    bool refusesClose() const override;
    bool stopRecording() override;

  private:
    void startRecording();
    // Labels, graph and data store from a block that decoded whole.
    void commit(const WaveRecord& record);
    void setModulationShown(bool on);
    double labelNumber(int element) const;
};

} // namespace station
