#pragma once

#include "station/records/login_rights.h"
#include "station/records/master_account.h"
#include "station/records/user_table.h"

#include <QDialog>
#include <QImage>
#include <QPushButton>
#include <QTime>

#include <array>
#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QTimer;

namespace station {

// A caption that acts as a button: dark red, black while a mouse button is held on it.
// It takes the focus only from the keyboard, so a click leaves the focus where it was.
class LabelButton : public QPushButton {
    Q_OBJECT
  public:
    LabelButton(const QString& caption, QWidget* parent);

  protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

  private:
    void setTextColour(const QColor& colour);
};

// The login window. Shown modally; it reports through loginResult() and the LoginState
// it was given. Only OK with a valid account is an accepted login.
class frmlogin : public QDialog {
    Q_OBJECT
  public:
    frmlogin(UserTable users, LoginState& state, MasterAccount master, QWidget* parent = nullptr);

    const LoginResult& loginResult() const { return result_; }

    // Time of day for the clock; tests inject a fixed one.
    void setClock(std::function<QTime()> clock);

    // Region of all pixels of `picSource` whose colour differs from the transparent
    // colour; a colour below 1 is replaced by the top-left pixel's colour (0x00RRGGBB).
    static QRegion RegionFromBitmap(const QImage& picSource, qint32& lngTransColor);
    void ChangeMask();

    void lblOK_Click();
    void lblCancel_Click();
    void lblClear_Click();
    void timTime_Timer();

    // Ends the window; anything but OK and CANCEL counts as closed without a login.
    void done(int r) override;

  protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void Form_Load();
    void finish(LoginOutcome outcome, int level);
    void refuse(const QString& message, QWidget* box);
    void showLoginMessage(const QString& text);

    UserTable users_;
    LoginState& state_;
    MasterAccount master_;
    LoginResult result_;
    bool tableHasRows_ = false;
    bool finished_ = false;
    std::function<QTime()> clock_;
    QPoint dragOffset_;
    bool dragging_ = false;

    QComboBox* txt1 = nullptr;
    QLineEdit* txt2 = nullptr;
    std::array<QLabel*, 2> lblLabels{};
    QLabel* lbltime = nullptr;
    QLabel* Label1 = nullptr;
    LabelButton* lblOK = nullptr;
    LabelButton* lblCancel = nullptr;
    LabelButton* lblClear = nullptr;
    QWidget* MoveForm = nullptr;
    QLabel* Maskk = nullptr;
    QPushButton* Command1 = nullptr;
    QTimer* timTime = nullptr;
    QImage background_;
};

} // namespace station
