#pragma once
// The generator record area of the main window: New, the phase box, the parameter
// panel, Save, Search, the number chooser, Edit, Cancel, DEL and the record view.
// attach() plugs it into a main window through its hooks; the controller lives as
// a child of the window.
#include <QObject>
#include <QString>

#include <optional>

namespace platform {
class Workbook;
}

namespace station {

class frm_main;
class SearchNumberModel;

// Reads the blank static table of the current phase (JT.VTS or JT1.VTS) into the
// static book and lays it out: column 7 hidden, columns 1-6 widened by 1.1.
void load_static_template(frm_main& frm);

// Opens or closes the tests of the record on screen: the test buttons, the curve book,
// tool buttons 6 and 8 and the curve chooser.
void setTestsOpen(frm_main& frm, bool on);

class RecordController : public QObject {
    Q_OBJECT
  public:
    // Installs the record hooks, the chooser's and phase box's handlers and the
    // rated-value handlers of boxes 2 and 3.
    static RecordController* attach(frm_main& frm);
    // The controller attached to a window, or nullptr.
    static RecordController* of(frm_main& frm);

    // -1 while a new record is entered and not saved, else 0.
    int new_mode = 0;
    // The stored number of the record on screen (set by the record view and by
    // Save); Edit, Save of an edit and DEL act on it. Empty when none is shown.
    std::optional<QString> shown_number;

    void inew_Click(); // hides the strip-chart container, clears "curve", runs data_new
    void data_new();
    void Combo6_Click();               // the phase handler
    void CurtButton1_Click(int index); // 0 Return, 1 OK, 2 other
    void Text2_LostFocus(int index);   // boxes 2 and 3 keep rated_u / rated_f in step
    void isave_Click();
    void iserch_Click();
    void Combo4_Click();
    void iedit_Click();
    void icancel_Click();
    void idel_Click();
    // Ends a running cyclic static measurement and unticks "cycle": every record operation
    // runs it first, so no reading goes on into another record.
    void stopCycle();

    // Locks every record operation, wherever it can be reached (menu entry, tool button,
    // number chooser, test button, keyboard): run when a login's rights lock the Data menu.
    // The record on screen stays shown; a later login with rights opens New and Search.
    void lockForRights();
    // False while the login's rights lock the Data menu.
    bool recordsAllowed() const;

    // The record view: shows the row search_rs stands on. False when it ended
    // through one of its failure paths (the message is shown).
    bool cx();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    explicit RecordController(frm_main& frm);
    // Positions search_rs on the first row of a number; false when none matches.
    bool findInSearch(const QString& number);
    SearchNumberModel* numberModel() const;
    void redrawTransients();
    void redrawHarmonics();
    void viewFailed(bool booksRead);

    // Switches edit mode of a stored record: the phase box is locked meanwhile, since a
    // phase change loads the blank static table, which Save would write over the stored one.
    void setEditing(bool on);

    frm_main& frm_;
    bool editing_ = false; // a stored record is open through Edit
};

} // namespace station
