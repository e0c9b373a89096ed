#pragma once
// The template list: browses table menu of the program database, renames a template (the
// name box is written back when the list leaves the row) and removes one from the list
// (the file stays on disk). Closing rebuilds the "define" menu.
#include "platform/db/database.h"
#include "platform/db/recordset.h"

#include <QDialog>

#include <array>

class QLabel;
class QLineEdit;
class QPushButton;

namespace station {

class TemplateHost;

// The record browser's buttons.
enum BrowseButton { BrowseFirst = 0, BrowsePrevious, BrowseNext, BrowseLast };

class frm_menu : public QDialog {
    Q_OBJECT
  public:
    frm_menu(TemplateHost& host, QWidget* parent = nullptr);
    ~frm_menu() override;

    void Form_Load();
    void Data1_Move(int button);
    void Command1_Click(); // delete
    void Command2_Click(); // Exit

    // The list's current row: index from 0, -1 before the first, rowCount() past the last.
    int position() const;
    int rowCount() const;

    QLineEdit* Text1 = nullptr; // name
    QLineEdit* Text2 = nullptr; // file, read only
    QLabel* Data1 = nullptr;    // the browser's caption
    std::array<QPushButton*, 4> browse{};
    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr;

  protected:
    // Every way the list ends writes a pending name and rebuilds the "define" menu.
    void done(int result) override;

  private:
    void requery();
    void showRow();
    // Writes an edited name to the current row; false when the write failed (it says why).
    bool writePendingName();

    TemplateHost& host_;
    platform::Database db_;
    platform::Recordset rs_;
    QString shownName_;
    bool closing_ = false;
};

} // namespace station
