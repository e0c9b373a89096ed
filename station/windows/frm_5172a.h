#pragma once
// The load and environment unit window: switches the unit's load steps,
// unloading, inductive load and full-load switch by hand and reads the ambient
// temperature, humidity and air pressure. The unit hangs on a serial port of
// its own, whose number, baud rate and address are chosen in this window.
#include "station/link/link_exchange.h"
#include "station/windows/close_guarded_dialog.h"
#include "station/windows/window_link.h"

#include <QDialog>

#include <array>
#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QPushButton;

namespace platform {
class ByteTransport;
}

namespace station {

class frm_5172a : public CloseGuardedDialog {
    Q_OBJECT
  public:
    // Seconds on a clock that only moves forward; the waits after a load step
    // and a full-load switch measure on it.
    using Clock = std::function<double()>;
    static double monotonicSeconds();

    frm_5172a(LinkBuffers& link, std::unique_ptr<platform::ByteTransport> transport = {},
              QWidget* parent = nullptr, Clock clock = &frm_5172a::monotonicSeconds);
    ~frm_5172a() override;

    // One four-byte switching command; true after a good acknowledgement.
    bool test1(const QString& title, int cmd);
    // The eight-byte load step with level 0-4; true after a good acknowledgement.
    bool add_fz(const QString& title, int level);
    // Events keep running until more than n seconds (n + 1 above 2 s) have passed.
    void delay(int seconds, const QString& title = {});
    // The environment call and its three read-outs.
    void call_hj();

    void Command1_Click(int index);
    void Command2_Click(); // "Exit"

    Exchange& exchange() { return *exchange_; }

    QComboBox* Combo9 = nullptr;     // address
    QComboBox* Combo8 = nullptr;     // port
    QComboBox* Combo3 = nullptr;     // baud
    QComboBox* Combo7 = nullptr;     // load level
    std::array<QLabel*, 3> Label6{}; // temperature, humidity, air pressure
    std::array<QPushButton*, 7> Command1{};
    QPushButton* Command2 = nullptr;
    QLabel* Label1 = nullptr; // status line

  private:
    // The exchange steps shared by the three senders. Returns the end state.
    qint16 runCommand(const QString& title, int command, int requestLength, int replyLength, int level,
                      const QString& waitText);
    void setButtonsEnabled(bool on);

    LinkBuffers& link_;
    std::unique_ptr<Exchange> exchange_;
    Clock clock_;
};

} // namespace station
