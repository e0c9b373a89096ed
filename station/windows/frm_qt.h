#pragma once
// The instrument parameter window: reads and sets the settings the instrument
// keeps (PT, CT, deviation ranges, rated values, line, basic phase, record
// model), sends its electrical control commands and reads the voltage
// unbalance and the energy counters. It talks on a serial port of its own,
// numbered, paced and addressed as the main window's boxes say at loading.
#include "station/controls/frame3d.h"
#include "station/link/link_exchange.h"
#include "station/windows/close_guarded_dialog.h"
#include "station/windows/window_link.h"

#include <QDialog>

#include <array>
#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace platform {
class ByteTransport;
}

namespace station {

struct StationState;

class frm_qt : public CloseGuardedDialog {
    Q_OBJECT
  public:
    // mainBoxes: the main window's address, port and baud boxes as they stand
    // now. transport: the port's device (tests); none = the real port.
    frm_qt(StationState& state, std::function<LinkSettings()> mainBoxes,
           std::unique_ptr<platform::ByteTransport> transport = {}, QWidget* parent = nullptr);
    ~frm_qt() override;

    // Port, settings, address, caption, list indexes and the first bevel. Shows
    // the failure's description when a main window box cannot be read.
    void Form_Load();

    // One four-byte command and its acknowledgement, with the result message.
    void yb_set(int cmd, const QString& title);
    // One eight-byte parameter write in para_frame, with the result message.
    void para_set(int cmd, float value, const QString& title);
    // The parameter call without any message.
    void bph();

    // Button handlers.
    void callClick();             // CurtButton1 "Call "
    void unbalanceClick();        // CurtButton14
    void energyClick();           // CurtButton5
    void setRowClick(int button); // CurtButton2, 4, 6, 7 and 8 to 13
    void exitClick();             // CurtButton3

    Exchange& exchange() { return *exchange_; }
    quint8 address() const { return address_; }
    const QByteArray& paraFrame() const { return para_frame; }
    const FormCanvas& canvas() const { return *canvas_; }

    // Left panel.
    QComboBox* Combo1 = nullptr; // line
    QComboBox* Combo3 = nullptr; // record model
    QComboBox* Combo4 = nullptr; // basic phase
    QLineEdit* Text1 = nullptr;  // voltage range, %
    QLineEdit* Text2 = nullptr;  // frequency range, %
    QLineEdit* Text3 = nullptr;  // rated voltage
    QLineEdit* Text4 = nullptr;  // rated frequency
    QLineEdit* Text5 = nullptr;  // PT
    QLineEdit* Text6 = nullptr;  // CT
    // Right panel.
    QComboBox* Combo2 = nullptr;               // electrical control
    QLabel* Label3_28 = nullptr;               // unbalance degree
    QLabel* Label1_4 = nullptr;                // energy, kWh
    QLabel* Label1_3 = nullptr;                // running time
    std::array<QPushButton*, 15> CurtButton{}; // 1 to 14 by their numbers

  protected:
    void changeEvent(QEvent* event) override;

  private:
    enum class Message { Always, Silent };
    // The call and its filling of the boxes; message: with "Success!" after the label.
    void parameterCall(Message message);
    // Thresholds, port opened when closed, the frame sent, events pumped until
    // the reply. The frame: tx_buf (four bytes) or para_frame.
    qint16 exchangeFrame(const QByteArray& frame, int replyLength, const QString& title);
    void showResult(qint16 state);
    void fillFromCall();

    StationState& state_;
    std::function<LinkSettings()> mainBoxes_;
    std::unique_ptr<Exchange> exchange_;
    FormCanvas* canvas_ = nullptr;
    quint8 address_ = 0;
    QByteArray para_frame{8, '\0'};
};

} // namespace station
