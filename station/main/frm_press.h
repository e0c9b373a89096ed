#pragma once
// The wait pop-up: a small topmost window beside every exchange. Its message
// panel shows progress and outcome texts; its countdown panel counts down a test
// the instrument runs alone and then gives the buttons back to whoever started it.
//
// "Loaded" mirrors the window's life: any call that touches a control loads it,
// and loading shows it; unloading hides it, stops both timers and restores the
// design settings.
#include <QString>
#include <QWidget>

class QLabel;
class QPushButton;
class QTimer;
class QVariantAnimation;

namespace station {

class bkCProg;
class TestControls;
struct WaitPopupState;

class FrmPress : public QWidget {
    Q_OBJECT
  public:
    // controls may be null; then nothing is handed back to the main window.
    FrmPress(WaitPopupState& state, TestControls* controls, QWidget* parent = nullptr);
    ~FrmPress() override;

    bool isLoaded() const { return loaded_; }

    // Show without blocking; a hidden pop-up comes back unchanged.
    void showPopup();
    // Hide; the timers go on running. Does nothing while not loaded.
    void hidePopup();

    void setMessage(const QString& text); // Label2
    QString message() const;
    void setCaption(const QString& text); // window caption
    void enableOk(bool on);               // Command1
    bool okEnabled() const;
    void setCancelVisible(bool on); // Command2, for the full-curve run
    bool cancelVisible() const;

    void startAutoClose(); // Timer1: closes the pop-up one second later
    void stopAutoClose();
    bool autoCloseActive() const;

    void showMessagePanel();   // Picture2 shown, Picture1 hidden
    void showCountdownPanel(); // Picture1 shown, Picture2 hidden
    bool messagePanelVisible() const;
    bool countdownPanelVisible() const;

    // Countdown panel on, gauge_ticks := 0, tick interval and text set, tmrDemo on.
    // An interval below 1 ms leaves the timer off.
    void startCountdown(int intervalMs, const QString& text);
    void stopCountdown();
    void setCountdownText(const QString& text); // Label1
    QString countdownText() const;
    int countdownInterval() const;
    bool countdownActive() const;

    // Names the window handed back to: "chart1", "chart2", "chart3", else the main window.
    void setTag(const QString& tag);
    QString tag() const { return tag_; }

    bkCProg* gauge() const { return bkCProg1_; }

    // Ends the timers, hides the window and restores the design settings.
    void unload();

    // Caption of the main window for a station title.
    static QString mainCaption(const QString& reportTitle);

  public slots:
    void countdownTick(); // tmrDemo
    void autoCloseTick(); // Timer1
    void okClicked();     // Command1
    void cancelClicked(); // Command2

  protected:
    // A close by the window system unloads, like any other end; while the
    // countdown runs it is refused.
    void closeEvent(QCloseEvent* event) override;

  private:
    void ensureLoaded();
    void win_init();
    void applyDesign();
    void activateMain();
    void playOpening();

    WaitPopupState& state_;
    TestControls* controls_;
    bool loaded_ = false;
    QString tag_;

    QWidget* Picture2_ = nullptr;
    QLabel* Label2_ = nullptr;
    QPushButton* Command1_ = nullptr;
    QPushButton* Command2_ = nullptr;
    QWidget* Picture1_ = nullptr;
    bkCProg* bkCProg1_ = nullptr;
    QLabel* Label1_ = nullptr;
    QTimer* tmrDemo_ = nullptr;
    QTimer* Timer1_ = nullptr;
    QVariantAnimation* opening_ = nullptr;
};

// Brings the visible top-level window with this caption to the front, or else one
// whose caption begins with it. Returns false when there is none.
bool activateWindowByCaption(const QString& caption);

} // namespace station
