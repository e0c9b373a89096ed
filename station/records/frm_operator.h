#pragma once

#include "station/records/login_rights.h"

#include "platform/db/recordset.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace platform {
class Database;
}

namespace station {

// The user window. An administrator (user_rights other than 0) lists and maintains every
// row of table `user`; an operator rewrites only his own name and password. Passwords are
// never shown: the password box starts empty and a typed password is stored as its hash.
class frm_operator : public QDialog {
    Q_OBJECT
  public:
    // `db` is the main window's database object; it may be closed and opened again while
    // the window stays open.
    frm_operator(platform::Database* db, const LoginState& login, QWidget* parent = nullptr);

    // Reloads the rows and the name list and shows the row of cur_user.
    void frm_refresh();

    void txt1_Click(int index);
    void cmdAdd_Click();
    void cmdUpdate_Click();
    void cmdDelete_Click();
    void cmdClose_Click();
    void Command1_Click();

    bool adminView() const { return admin_; }

    // Closing abandons a pending new row or edit without a question.
    void done(int r) override;

  private:
    enum class Mode { Idle, Adding, Editing };

    void Form_Load();
    void setMode(Mode mode);
    // Shows the row of `name` when there is one; it becomes the current row.
    bool findRow(const QString& name);
    void showRow();
    // The reasons a row may not be stored; empty when it may.
    QString refusal(bool isNew) const;
    // Writes the boxes into the pending row: name, a new password's hash when one was typed,
    // and the level when `withLevel`.
    void writeBoxes(bool withLevel);
    void report(const QString& text);

    platform::Database* db_;
    // The login the window was opened for, kept by value: the opener's copy does not outlive it.
    const LoginState login_;
    bool admin_ = false;
    platform::Recordset rs_;
    bool found_ = false; // the recordset stands on a row the window found
    QString foundName_;  // that row's name as loaded
    Mode mode_ = Mode::Idle;

    QWidget* Picture1 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* lblFieldLabel[3] = {};
    QComboBox* txt1 = nullptr;
    QLineEdit* txtpw = nullptr;
    QCheckBox* chkpow = nullptr;
    QPushButton* Command1 = nullptr;
    QPushButton* cmdAdd = nullptr;
    QPushButton* cmdUpdate = nullptr;
    QPushButton* cmdDelete = nullptr;
    QPushButton* cmdClose = nullptr;
};

} // namespace station
