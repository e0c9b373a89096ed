/*
 * Connects the main window's record controls to the record store: New, Save, Edit, Search, Delete,
 * Cancel, the search chooser, the phase box and the two rated-value boxes. attach creates one
 * controller per window as a named child. It routes each hook through recordsAllowed and sets up
 * the chooser's model and the text boxes. The operations share new_mode (-1 while a new record is
 * being entered), shown_number (the number of the record on screen), editing_ and the search
 * recordset in the station state. Each operation first stops a running cycle, then switches menu
 * actions and tool buttons in pairs to match the new mode.
 */
#include "station/records/record_controller.h"

#include "station/main/curve_sheets.h"
#include "station/main/default_books.h"
#include "station/main/frm_main.h"
#include "station/main/strip_chart.h"
#include "station/records/login_rights.h"
#include "station/records/record_files.h"
#include "station/records/record_store.h"
#include "station/records/search_number_model.h"

#include "platform/runtime/conversions.h"
#include "platform/runtime/error_trap.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/timer.h"
#include "platform/ui/dialog_service.h"
#include "platform/ui/shown_error.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

#include <cmath>

namespace station {

namespace {

const QString kPrompt = QStringLiteral("Prompt");
const QString kNotFound = QStringLiteral("Can't find relative record!");
// The limit for typing into the boxes that take no number; TypingLimit enforces it.
constexpr int kTextBoxLimit = 12;

// Switches the menu through its menu action, which greys out the menu's title and stops it
// opening.
void enableMenu(QMenu* menu, bool on) {
    menu->menuAction()->setEnabled(on);
}

// Narrows platform::val's result to float; per the note in CurtButton1_Click, val reads only the
// leading number, so "400V" gives 400.
float leadingSingle(const QString& text) {
    return float(platform::val(text));
}

// Stricter than leadingSingle: text that strictNumber rejects raises 13. A magnitude above the
// largest float raises 6 instead of narrowing to infinity, so "1e39" raises 6.
float strictSingle(const QString& text) {
    const std::optional<double> v = strictNumber(text);
    if (!v) platform::raise(13);
    if (std::fabs(*v) > 3.402823466e38) platform::raise(6);
    return float(*v);
}

// The boxes' texts after New; they hold the same when the window opens.
constexpr std::array<const char*, F2Box + 1> kNewBoxTexts{"0", "0", "380", "50", "1", "1",
                                                          "",  "",  "",    "",   "1", "50"};

// The 12-character limit of a text box is for typing only: a text the program puts in
// (a stored record, the login's user name) stays whole. Typed or pasted text goes in only
// as far as the limit leaves room; deleting is never refused.
class TypingLimit : public QObject {
  public:
    TypingLimit(QLineEdit* box, int limit) : QObject(box), box_(box), limit_(limit) {
        box->installEventFilter(this);
    }

  protected:
    // Returning true swallows the event before the box sees it.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::KeyPress) {
            auto* key = static_cast<QKeyEvent*>(event);
            // A paste inserts only as much of the clipboard as fits: with 9 characters in the box,
            // none selected and the limit 12, "ABCDEF" inserts "ABC".
            if (key->matches(QKeySequence::Paste)) {
                box_->insert(QGuiApplication::clipboard()->text().left(room()));
                return true;
            }
            const QString text = key->text();
            // Only printable text that doesn't fit is refused. Backspace, Delete and the arrow
            // keys give empty or non-printable text and pass, so deleting always works.
            return !text.isEmpty() && text.at(0).isPrint() && text.size() > room();
        }
        if (event->type() == QEvent::InputMethod) {
            auto* im = static_cast<QInputMethodEvent*>(event);
            // A committed input-method string that doesn't fit is dropped whole rather than cut.
            return im->commitString().size() > room();
        }
        return false;
    }

  private:
    qsizetype room() const {
        // Selected text counts as room because typing replaces it: a full 12-character box with 4
        // selected has room 4. A longer text put in by the program, for example 15 characters,
        // gives 0 rather than -3.
        return std::max<qsizetype>(0, limit_ - (box_->text().size() - box_->selectedText().size()));
    }

    QLineEdit* box_;
    int limit_;
};

// Takes the texts of all 17 boxes exactly as shown, without converting them, together with the
// phase, for writeRecord.
RecordValues valuesOnScreen(frm_main& frm) {
    RecordValues v;
    for (int i = 0; i < 17; ++i)
        v.boxes[std::size_t(i)] = frm.Text2[std::size_t(i)]->text();
    v.threePhase = frm.state().phase3 == -1;
    return v;
}

} // namespace

// Opens or closes the test buttons, the curve book, the print and other-parameter tools and Combo5
// together; Edit opens them and Cancel closes them.
void setTestsOpen(frm_main& frm, bool on) {
    for (xpcmdbutton* b : frm.xpcmdbutton1)
        b->setEnabled(on);
    frm.F1Book1[CurveBook]->setEnabled(on);
    frm.CurtButton2[PrintTool]->setEnabled(on);
    frm.CurtButton2[OtherParameterTool]->setEnabled(on);
    frm.Combo5->setEnabled(on);
}

// Reloads the static book from its template for the phase the station is set to.
void load_static_template(frm_main& frm) {
    load_static_template(frm.book(StaticBook), frm.state().program_dir, frm.state().phase3 == -1);
}

RecordController::RecordController(frm_main& frm) : QObject(&frm), frm_(frm) {
    // of() finds the controller by this name, so the name and the lookup must stay the same.
    setObjectName(QStringLiteral("RecordController"));
}

RecordController* RecordController::of(frm_main& frm) {
    // Only direct children are searched, which matches the parent given in the constructor.
    return frm.findChild<RecordController*>(QStringLiteral("RecordController"), Qt::FindDirectChildrenOnly);
}

RecordController* RecordController::attach(frm_main& frm) {
    // A second attach returns the first controller, so the hooks, the model and the event filters
    // are not set up twice.
    if (RecordController* existing = of(frm)) return existing;
    auto* rc = new RecordController(frm);
    FrmMainHooks& h = frm.hooks();
    // Whatever path reaches an operation, the login's rights are asked first.
    const auto whenAllowed = [rc](void (RecordController::*operation)()) {
        return [rc, operation](frm_main&) {
            if (rc->recordsAllowed()) (rc->*operation)();
        };
    };
    h.recordNew = whenAllowed(&RecordController::inew_Click);
    h.recordSave = whenAllowed(&RecordController::isave_Click);
    h.recordEdit = whenAllowed(&RecordController::iedit_Click);
    h.recordSearch = whenAllowed(&RecordController::iserch_Click);
    h.recordDelete = whenAllowed(&RecordController::idel_Click);
    h.recordCancel = whenAllowed(&RecordController::icancel_Click);
    h.recordPanelButton = [rc](frm_main&, int index) {
        if (rc->recordsAllowed()) rc->CurtButton1_Click(index);
    };
    // The chooser lists the records of a search through a model that reads their numbers
    // as they are shown: no item per record.
    StationState& st = frm.state();
    // The model reads record numbers from main_db through `st`, which it holds by reference; the
    // station state must outlive the model.
    auto* numbers = new SearchNumberModel(
        [&st](const QList<qint64>& rowids) { return recordNumbers(st.main_db, rowids); });
    numbers->setObjectName(QStringLiteral("searchNumbers"));
    useAsChooser(*frm.Combo4, numbers);
    // activated fires only when the user chooses an entry, not when the program calls
    // setCurrentIndex.
    QObject::connect(frm.Combo4, &QComboBox::activated, rc, [rc] {
        if (!rc->recordsAllowed()) return;
        // A slot: nothing may leave it.
        platform::runShowingError([rc] { rc->Combo4_Click(); });
    });
    // The phase box (and the load step through it) runs the record-aware handler.
    h.phaseClick = [rc](frm_main&) { rc->Combo6_Click(); };
    for (int box = 0; box < RecordBoxCount; ++box) {
        QLineEdit* b = frm.Text2[std::size_t(box)];
        // Only the first twelve boxes get the New defaults; any later box keeps its text.
        if (box < int(kNewBoxTexts.size())) b->setText(QString::fromLatin1(kNewBoxTexts[std::size_t(box)]));
        // Number boxes get no typing limit.
        if (!isNumberBox(box)) new TypingLimit(b, kTextBoxLimit);
    }
    // Focus leaving these two boxes updates the rated values through eventFilter.
    frm.Text2[RatedVoltageBox]->installEventFilter(rc);
    frm.Text2[RatedFrequencyBox]->installEventFilter(rc);
    return rc;
}

bool RecordController::recordsAllowed() const {
    // Records are allowed while the Data menu member ("mnudata") is switched on; the rights table
    // switches it off for a cancelled or closed login.
    return frm_.memberState(QString::fromLatin1(member::mnudata), false);
}

void RecordController::stopCycle() {
    // With neither the timer nor the cycle box on, nothing changes and the chart isn't touched.
    if (!frm_.Timer2->isEnabled() && !frm_.Check1->isChecked()) return;
    frm_.Timer2->setEnabled(false);
    frm_.Check1->setChecked(false);
    frm_.Check1->setEnabled(true);
    // "curve" goes with "cycle"; the test controls the cycle had taken are decided by the
    // operation that stopped it.
    if (StripChart* chart = StripChart::of(frm_))
        chart->Check1_Click();
    else
        frm_.Check2[9]->setEnabled(false);
}

// Closes every record operation and the test controls, stopping a running cycle first.
void RecordController::lockForRights() {
    stopCycle();
    for (QAction* a : {frm_.inew, frm_.isave, frm_.iedit, frm_.iserch, frm_.idel, frm_.icancel})
        a->setEnabled(false);
    for (ToolButton i : {NewTool, SaveTool, EditTool, SearchTool, DelTool, CancelTool, OtherParameterTool})
        frm_.CurtButton2[i]->setEnabled(false);
    for (xpcmdbutton* b : frm_.xpcmdbutton1)
        b->setEnabled(false);
    frm_.Combo4->setEnabled(false);
    frm_.Combo5->setEnabled(false);
    frm_.Frame3[0]->setEnabled(false);
}

bool RecordController::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut) {
        if (watched == frm_.Text2[RatedVoltageBox]) Text2_LostFocus(RatedVoltageBox);
        if (watched == frm_.Text2[RatedFrequencyBox]) Text2_LostFocus(RatedFrequencyBox);
    }
    // The focus-out event is never swallowed; the box still handles it.
    return QObject::eventFilter(watched, event);
}

void RecordController::Text2_LostFocus(int index) {
    // A number past the range of a double: the rated value stays.
    platform::runSkippingError([&] {
        if (index == RatedVoltageBox)
            frm_.state().rated_u = leadingSingle(frm_.Text2[RatedVoltageBox]->text());
        if (index == RatedFrequencyBox)
            frm_.state().rated_f = leadingSingle(frm_.Text2[RatedFrequencyBox]->text());
    });
}

// ---------------------------------------------------------------- phase and panel

void RecordController::setEditing(bool on) {
    editing_ = on;
    // While a record is being edited the phase box is disabled; Combo6_Click also puts it back if
    // it changes anyway.
    frm_.Combo6->setEnabled(!on);
}

void RecordController::Combo6_Click() {
    if (editing_) {
        // However the box was changed, the edited record keeps its phase and static values.
        const QSignalBlocker quiet(frm_.Combo6);
        // phase3 -1 goes with index 0, and phase3 0 goes with index 1.
        frm_.Combo6->setCurrentIndex(frm_.state().phase3 == -1 ? 0 : 1);
        return;
    }
    frm_.state().phase3 = frm_.Combo6->currentIndex() == 0 ? -1 : 0;
    // A shown record now has a blank static book: Edit and Save would write it over the
    // stored one. The record view enables Edit again once the record's files are read.
    frm_.iedit->setEnabled(false);
    frm_.CurtButton2[EditTool]->setEnabled(false);
    load_static_template(frm_);
}

// Index 0 shows the first panel and index 2 the second; 1 is OK, and any other index does nothing.
void RecordController::CurtButton1_Click(int index) {
    switch (index) {
    case 0:
        frm_.Frame3[0]->setVisible(true);
        frm_.Frame3[1]->setVisible(false);
        return;
    case 2:
        frm_.Frame3[1]->setVisible(true);
        frm_.Frame3[0]->setVisible(false);
        return;
    case 1:
        break;
    default:
        return;
    }
    // OK: the number and the six numeric boxes, all judged together.
    bool good = !frm_.Text2[NumberBox]->text().isEmpty();
    // Each of these boxes must be non-empty and non-zero. A conversion error counts as 0, so "0.0"
    // or text val can't read refuses the record, while "380" passes.
    for (int box : {2, 3, 4, 5, 10, 11}) {
        const QString t = frm_.Text2[std::size_t(box)]->text();
        double v = 0.0;
        try {
            v = platform::val(t);
        } catch (const platform::RuntimeError&) {
            v = 0.0;
        }
        if (t.isEmpty() || v == 0.0) good = false;
    }
    if (!good) {
        platform::dialogs().message(QStringLiteral("Please fill in main parameter!"));
        return;
    }
    // Opens the same controls as setTestsOpen(frm_, true), and then the print and report menus.
    for (xpcmdbutton* b : frm_.xpcmdbutton1)
        b->setEnabled(true);
    frm_.F1Book1[CurveBook]->setEnabled(true);
    frm_.CurtButton2[PrintTool]->setEnabled(true);
    frm_.CurtButton2[OtherParameterTool]->setEnabled(true);
    frm_.Combo5->setEnabled(true);
    enableMenu(frm_.mnuprn, true);
    // The check read only the leading numbers; so does the conversion ("400V" is 400).
    frm_.state().rated_u = leadingSingle(frm_.Text2[RatedVoltageBox]->text());
    frm_.state().rated_f = leadingSingle(frm_.Text2[RatedFrequencyBox]->text());
    enableMenu(frm_.mnubg, true);
    frm_.F1Book1[CurveBook]->setFocus();
}

// ---------------------------------------------------------------- New

void RecordController::inew_Click() {
    stopCycle();
    frm_.VirtualForm[0]->hide();
    frm_.Check2[9]->setChecked(false);
    data_new();
}

// Runs in two stages. A failure in the first block shows the error and returns, with the controls
// as far as they were set. After that block, each failing step is passed over.
void RecordController::data_new() {
    stopCycle();
    setEditing(false);
    StationState& st = frm_.state();
    platform::Chart& curve = *frm_.VtChart1[0];
    platform::Chart& bars = *frm_.VtChart1[1];
    platform::Workbook& cb = frm_.book(CurveBook);
    platform::Workbook& pb = frm_.book(PrintBook);
    const CellRect& r = st.pic_rect;
    const QString voltageLine = QStringLiteral("1--40 sub-voltage harmonic  voltage general harmonic:");
    const QString currentLine = QStringLiteral("1--40 sub-current harmonic  current general harmonic:");
    const QString tail = QStringLiteral("%") + QString(44, u' ') + QStringLiteral("Unit:%");
    const bool opened = platform::runShowingError([&] {
        if (!frm_.Picture1[1]->isHidden()) {
            frm_.Picture1[1]->hide();
            // Handles pending events so the hidden picture is gone from the screen before the
            // chart work that follows.
            QApplication::processEvents();
        }
        // -1 marks a new record; isave_Click inserts it and icancel_Click clears the boxes for it.
        new_mode = -1;
        frm_.book(DataStore).readFile(st.program_dir + QStringLiteral("/save.vts"));
        frm_.Frame3[0]->setEnabled(true);
        for (int i : {NewTool, EditTool, DelTool, SearchTool})
            frm_.CurtButton2[std::size_t(i)]->setEnabled(false);
        frm_.CurtButton2[SaveTool]->setEnabled(true);
        frm_.CurtButton2[CancelTool]->setEnabled(true);
        load_static_template(frm_);
        frm_.inew->setEnabled(false);
        frm_.iserch->setEnabled(false);
        frm_.icancel->setEnabled(true);
        frm_.isave->setEnabled(true);
        frm_.iedit->setEnabled(false);
        frm_.idel->setEnabled(false);
        // The main frame comes to the front, so box 0 can take the focus.
        frm_.Frame3[0]->setVisible(true);
        frm_.Frame3[1]->setVisible(false);
        frm_.Text2[TypeBox]->setFocus();
        frm_.Text1->setText(QStringLiteral("Running:00h00m00s"));
        for (xpcmdbutton* b : frm_.xpcmdbutton1)
            b->setEnabled(false);
        // The first panel's defaults and four empty boxes of the second, by box number.
        for (int i = TypeBox; i <= F2Box; ++i)
            frm_.Text2[std::size_t(i)]->setText(QString::fromLatin1(kNewBoxTexts[std::size_t(i)]));
        frm_.Combo4->hide();
        // Zeroes the four columns of all 205 rows of the curve chart.
        for (int row = 1; row <= 205; ++row) {
            curve.setRow(row);
            for (int c = 1; c <= 4; ++c) {
                curve.setColumn(c);
                curve.setData(QStringLiteral("0"));
            }
        }
        curve.setRow(205);
        if (curve.rowLabel() != QStringLiteral("12")) frm_.chart_init();
        curve.setValueAxisSwitch(false);
        curve.setValueAxisMinimum(0);
        curve.setValueAxisMaximum(100);
        curve.setValueAxisNumberSetting(5);
        QApplication::processEvents();
        curve.setTitle(cb.readText());
        curve.setDrawMode(2);
        cb.setSheet(1);
    });
    if (!opened) return;
    // From here on a failing step is passed over.
    for (int i = 1; i <= 8; ++i) {
        // Sheet 1 was selected at the end of the first block, so only sheets 2–8 are selected
        // here.
        if (i > 1) platform::runSkippingError([&] { cb.setSheet(i); });
        removePictures(cb, 2);
        platform::runSkippingError([&] { placeChartPicture(st, curve, cb, r); });
        // The previous record's results: phase, extreme and time, and on the voltage and
        // frequency sheets the deviation text, which is printed and read by the reports.
        for (int c : {4, 6, 8}) {
            platform::runSkippingError([&] { cb.setTextSRC(i, 13, c, QString()); });
            platform::runSkippingError([&] { pb.setTextSRC(i, 13, c, QString()); });
        }
        if (i == 1 || i == 2 || i == 4 || i == 5) {
            platform::runSkippingError([&] { cb.setTextSRC(i, 13, 2, QString()); });
            platform::runSkippingError([&] { pb.setTextSRC(i, 13, 2, QString()); });
        }
        if (i == 7 || i == 8) {
            // Sheet 7 gets the voltage line, then "%", 44 spaces and "Unit:%"; sheet 8 gets the
            // same with the current line.
            const QString line = (i == 7 ? voltageLine : currentLine) + tail;
            platform::runSkippingError([&] { cb.setTextSRC(i, 14, 1, line); });
            platform::runSkippingError([&] { pb.setTextSRC(i, 14, 1, line); });
        }
    }
    platform::runSkippingError([&] { curve.setDrawMode(0); });
    platform::runSkippingError([&] {
        for (int n = 1; n <= 40; ++n) {
            bars.setRow(n);
            bars.setColumn(1);
            bars.setData(QStringLiteral("0"));
        }
    });
    // Clears rows 15–24, columns 5–8, one cell at a time, so a failing cell doesn't stop the rest.
    auto clearTable = [](platform::Workbook& b, int sheet) {
        for (int row = 15; row <= 24; ++row)
            for (int c = 5; c <= 8; ++c)
                platform::runSkippingError([&] { b.setTextSRC(sheet, row, c, QString()); });
    };
    for (int s : {7, 8}) {
        platform::runSkippingError([&] { cb.setSheet(s); });
        platform::runSkippingError([&] { placeChartPicture(st, bars, cb, harmonicBarRect(r)); });
        clearTable(cb, s);
    }
    // With the shading option off, the print book's pictures are placed while the chart's backdrop
    // fill style is 0; the style goes back to 2 after each set of pictures.
    const bool shade = frm_.iqxdw->isChecked();
    if (!shade) platform::runSkippingError([&] { curve.setBackdropFillStyle(0); });
    for (int i = 1; i <= 8; ++i) {
        platform::runSkippingError([&] { pb.setSheet(i); });
        removePictures(pb, 2);
        platform::runSkippingError([&] { placeChartPicture(st, curve, pb, printCurveRect(r)); });
    }
    platform::runSkippingError([&] { curve.setBackdropFillStyle(2); });
    if (!shade) platform::runSkippingError([&] { bars.setBackdropFillStyle(0); });
    for (int s : {7, 8}) {
        platform::runSkippingError([&] { pb.setSheet(s); });
        platform::runSkippingError([&] { placeChartPicture(st, bars, pb, harmonicBarRect(r)); });
        clearTable(pb, s);
    }
    platform::runSkippingError([&] { bars.setBackdropFillStyle(2); });
    // Runs the panel's OK check on the boxes just filled; if it passes, the tests, the print menu
    // and the report menu open.
    CurtButton1_Click(1);
    // Both books are left on sheet 1.
    platform::runSkippingError([&] { cb.setSheet(1); });
    platform::runSkippingError([&] { pb.setSheet(1); });
}

// ---------------------------------------------------------------- Save

void RecordController::isave_Click() {
    stopCycle();
    StationState& st = frm_.state();
    const RecordValues values = valuesOnScreen(frm_);
    // A new record is inserted; otherwise the record with shown_number is updated.
    const bool isNew = new_mode == -1;
    // An update needs a record on screen; a delete resets shown_number.
    if (!isNew && !shown_number) {
        platform::dialogs().message(QStringLiteral("The record no longer exists!"));
        return;
    }
    SaveOutcome outcome;
    // A thrown error is shown and nothing changes. Duplicate and NoRow are reported but leave the
    // record open, so the user can correct it and save again.
    const bool written = platform::runShowingError([&] {
        outcome = writeRecord(st.main_db, st.program_dir, values, isNew, isNew ? QString() : *shown_number,
                              frm_.book(StaticBook).data(), frm_.book(DataStore).data());
    });
    if (!written) return;
    if (outcome == SaveOutcome::Duplicate) {
        platform::dialogs().message(
            QStringLiteral("The generator number is repeated,please try again after modified! "));
        return;
    }
    if (outcome == SaveOutcome::NoRow) {
        platform::dialogs().message(QStringLiteral("The record no longer exists!"));
        return;
    }
    // Edit disabled the number box so that an update keeps its key; the box opens again here.
    if (!isNew) frm_.Text2[NumberBox]->setEnabled(true);
    setEditing(false);
    new_mode = 0;
    // The saved record becomes the one on screen. A newly saved record is not in the chooser until
    // the next search.
    shown_number = values.boxes[NumberBox];
    for (QAction* a : {frm_.inew, frm_.iedit, frm_.iserch, frm_.idel})
        a->setEnabled(true);
    frm_.isave->setEnabled(false);
    frm_.icancel->setEnabled(false);
    for (int i : {NewTool, EditTool, SearchTool})
        frm_.CurtButton2[std::size_t(i)]->setEnabled(true);
    for (int i : {SaveTool, CancelTool, PrintTool, OtherParameterTool})
        frm_.CurtButton2[std::size_t(i)]->setEnabled(false);
    for (xpcmdbutton* b : frm_.xpcmdbutton1)
        b->setEnabled(false);
    frm_.F1Book1[CurveBook]->setEnabled(false);
    frm_.Combo5->setEnabled(false);
    frm_.Frame3[0]->setEnabled(false);
    // The search chooser is enabled again, but only the records of the last search are in it.
    frm_.Combo4->setEnabled(true);
}

// ---------------------------------------------------------------- Search and Choose

SearchNumberModel* RecordController::numberModel() const {
    return static_cast<SearchNumberModel*>(frm_.Combo4->model());
}

// Moves the search to the first row whose bianhao equals `number`; false when no search is open or
// the search is empty.
bool RecordController::findInSearch(const QString& number) {
    platform::Recordset& rs = frm_.state().search_rs;
    if (!rs.isOpen() || rs.recordCount() == 0) return false;
    return rs.findFirst(QStringLiteral("bianhao = ?"), {number});
}

void RecordController::iserch_Click() {
    stopCycle();
    StationState& st = frm_.state();
    // An enabled static-parameters button means the tests are open with data not yet stored, so
    // the user is asked first.
    if (frm_.xpcmdbutton1[StaticParametersButton]->isEnabled() &&
        platform::dialogs().message(QStringLiteral("The data is not stored,continue?"),
                                    platform::MsgButtons::OKCancel, platform::MsgIcon::None,
                                    kPrompt) != platform::MsgAnswer::OK)
        return;
    const QString nl = QStringLiteral("\n\r");
    const QString prompt = QStringLiteral("Please input generator number:") + nl +
                           QStringLiteral("(Intellectual trace,key letter trace:Input 200201,") + nl +
                           QStringLiteral("then all of the records of '200201'") + nl +
                           QStringLiteral("will be traced.Check all,please input * )");
    const std::optional<QString> answer =
        platform::dialogs().input(prompt, QStringLiteral("Search"), QStringLiteral("*"));
    // Cancel or an empty answer leaves everything as it was; the box offers "*" to start with.
    if (!answer || answer->isEmpty()) return;
    const bool found = platform::runShowingError([&] {
        st.search_rs = searchRecords(st.main_db, *answer);
        // eof right after the search means it matched no row.
        if (st.search_rs.eof()) {
            platform::dialogs().message(
                QStringLiteral("Not find the recorder,Pleast input the trace condition again!"));
        } else {
            if (!frm_.Picture1[1]->isHidden()) {
                frm_.Picture1[1]->hide();
                QApplication::processEvents();
            }
            st.search_rs.moveLast();
            st.search_rs.moveFirst();
            {
                // The chooser reads a number only when it shows it.
                const QSignalBlocker quiet(frm_.Combo4);
                // The chooser gets only the rowids; with its signals blocked, filling it and
                // setting index 0 shows nothing yet.
                numberModel()->setRows(st.search_rs.rowids());
                frm_.Combo4->setCurrentIndex(0);
            }
            frm_.Combo4->setVisible(true);
            enableMenu(frm_.mnubg, true);
            st.search_rs.moveFirst();
            // Edit only for a record shown whole.
            if (cx()) frm_.iedit->setEnabled(true);
            frm_.idel->setEnabled(true);
            frm_.CurtButton2[SearchTool]->setEnabled(true);
            frm_.CurtButton2[DelTool]->setEnabled(true);
        }
    });
    // After an error the focus stays where it was.
    if (!found) return;
    frm_.F1Book1[CurveBook]->setFocus();
}

void RecordController::Combo4_Click() {
    stopCycle();
    const platform::Recordset& rs = frm_.state().search_rs;
    if (!rs.isOpen() || rs.recordCount() == 0) return;
    // A record deleted since the search has no number to find.
    const std::optional<QString> chosen = numberModel()->number(frm_.Combo4->currentIndex());
    if (!chosen || !findInSearch(*chosen)) {
        platform::dialogs().message(kNotFound);
        return;
    }
    // An error from showing the record is reported, and the chooser keeps its choice.
    platform::runShowingError([&] { cx(); });
}

// ---------------------------------------------------------------- Edit and Cancel

void RecordController::iedit_Click() {
    stopCycle();
    StationState& st = frm_.state();
    // 0 makes the next Save update the record on screen.
    new_mode = 0;
    frm_.Frame3[0]->setEnabled(true);
    frm_.inew->setEnabled(false);
    frm_.CurtButton2[NewTool]->setEnabled(false);
    frm_.isave->setEnabled(true);
    frm_.CurtButton2[SaveTool]->setEnabled(true);
    frm_.iedit->setEnabled(false);
    frm_.CurtButton2[EditTool]->setEnabled(false);
    frm_.iserch->setEnabled(false);
    frm_.CurtButton2[SearchTool]->setEnabled(false);
    frm_.idel->setEnabled(false);
    frm_.CurtButton2[DelTool]->setEnabled(false);
    frm_.icancel->setEnabled(true);
    frm_.CurtButton2[CancelTool]->setEnabled(true);
    setTestsOpen(frm_, true);
    frm_.Combo4->setEnabled(false);
    enableMenu(frm_.mnuprn, true);
    enableMenu(frm_.mnubg, true);
    // The boxes hold what the record view or a save put there; anything else is reported.
    platform::runShowingError([&] {
        // The strict conversion refuses "400V", which the panel's OK accepts as 400. An error
        // skips the frequency, but the window stays in edit mode.
        st.rated_u = strictSingle(frm_.Text2[RatedVoltageBox]->text());
        st.rated_f = strictSingle(frm_.Text2[RatedFrequencyBox]->text());
    });
    // A locked number box keeps the record's key unchanged while it is edited.
    frm_.Text2[NumberBox]->setEnabled(false);
    setEditing(true);
    frm_.F1Book1[CurveBook]->setFocus();
}

void RecordController::icancel_Click() {
    stopCycle();
    auto closeRecord = [this] {
        frm_.Frame3[0]->setEnabled(false);
        frm_.inew->setEnabled(true);
        frm_.CurtButton2[NewTool]->setEnabled(true);
        frm_.isave->setEnabled(false);
        frm_.CurtButton2[SaveTool]->setEnabled(false);
        frm_.iserch->setEnabled(true);
        frm_.CurtButton2[SearchTool]->setEnabled(true);
        frm_.icancel->setEnabled(false);
        frm_.CurtButton2[CancelTool]->setEnabled(false);
        setTestsOpen(frm_, false);
        frm_.Combo4->setEnabled(true);
    };
    platform::runShowingError([&] {
        // Cancelling a new record empties every box and puts back the defaults New used for boxes
        // 0–5, 10 and 11.
        if (new_mode == -1) {
            new_mode = 0;
            closeRecord();
            enableMenu(frm_.mnuprn, false);
            enableMenu(frm_.mnubg, false);
            for (QLineEdit* box : frm_.Text2)
                box->clear();
            const std::array<std::pair<int, const char*>, 8> defaults{
                {{0, "0"}, {1, "0"}, {2, "380"}, {3, "50"}, {4, "1"}, {5, "1"}, {10, "1"}, {11, "50"}}};
            for (const auto& [box, text] : defaults)
                frm_.Text2[std::size_t(box)]->setText(QString::fromLatin1(text));
        } else {
            closeRecord();
            setEditing(false);
            frm_.idel->setEnabled(true);
            frm_.CurtButton2[DelTool]->setEnabled(true);
            const platform::Recordset& rs = frm_.state().search_rs;
            // Cancelling an edit shows the stored record again, so the typed changes are dropped.
            // If no search holds it, the boxes keep what was typed.
            if (rs.isOpen() && rs.recordCount() > 0 && shown_number) {
                if (!findInSearch(*shown_number))
                    platform::dialogs().message(kNotFound);
                else
                    cx();
            }
        }
    });
    // Runs even after an error was shown, so the number box is never left locked.
    frm_.Text2[NumberBox]->setEnabled(true);
}

// ---------------------------------------------------------------- Delete

void RecordController::idel_Click() {
    stopCycle();
    StationState& st = frm_.state();
    if (platform::dialogs().message(QStringLiteral("Sure delete the record?"), platform::MsgButtons::OKCancel,
                                    platform::MsgIcon::None, kPrompt) != platform::MsgAnswer::OK)
        return;
    // A search that found nothing leaves nothing to delete until the next search.
    if (st.search_rs.isOpen() && st.search_rs.recordCount() == 0) return;
    if (!shown_number) {
        platform::dialogs().message(kNotFound);
        return;
    }
    // Copied because shown_number is reset below while the number is still needed for the files.
    const QString number = *shown_number;
    // The row first; the files only once it is gone.
    qint64 deleted = -1; // the row's rowid when the search holds it
    bool rowGone = false;
    platform::runShowingError([&] {
        // Looked up before findInSearch moves the recordset: the chooser row that has already
        // shown this number, or a negative value.
        const int listed = numberModel()->rowOfReadNumber(number);
        if (findInSearch(number)) {
            // The rowid is kept so the chooser entry can still be found once the row is gone.
            deleted = st.search_rs.rowids().at(st.search_rs.absolutePosition());
            st.search_rs.deleteCurrent();
        } else if (listed >= 0 && listed < st.search_rs.recordCount()) {
            // Listed, but gone from the table since (another connection deleted it): the
            // entry and the files go as they would with the row still there.
            st.search_rs.setAbsolutePosition(listed);
            deleted = st.search_rs.rowids().at(listed);
            st.search_rs.deleteCurrent();
        } else if (deleteRecordRow(st.main_db, number) == 0) {
            platform::dialogs().message(kNotFound);
            return;
        }
        rowGone = true;
    });
    if (!rowGone) return;
    shown_number.reset();
    // The files go only after the row is gone, so a failed row delete keeps the record whole.
    removeRecordFiles(st.program_dir, number);
    // The chooser lists the search's rows, so only a row of the search has an entry.
    const int k = deleted < 0 ? -1 : numberModel()->rowOf(deleted);
    if (k < 0) {
        // The record on screen was not in the chooser (saved since the last search).
        frm_.iedit->setEnabled(false);
        frm_.CurtButton2[EditTool]->setEnabled(false);
        frm_.idel->setEnabled(false);
        frm_.CurtButton2[DelTool]->setEnabled(false);
        return;
    }
    {
        const QSignalBlocker quiet(frm_.Combo4);
        frm_.Combo4->removeItem(k);
    }
    if (frm_.Combo4->count() == 0) {
        frm_.Combo4->hide();
        frm_.idel->setEnabled(false);
        frm_.CurtButton2[DelTool]->setEnabled(false);
        return;
    }
    {
        const QSignalBlocker quiet(frm_.Combo4);
        // After removal, index k holds the entry that came next. Deleting the last entry goes back
        // to the first: with 3 entries, deleting k = 2 selects 0, and deleting k = 1 selects 1.
        frm_.Combo4->setCurrentIndex(frm_.Combo4->count() > k ? k : 0);
    }
    // The entry now selected is shown in place of the deleted record.
    const std::optional<QString> next = numberModel()->number(frm_.Combo4->currentIndex());
    if (!next || !findInSearch(*next)) {
        platform::dialogs().message(kNotFound);
        return;
    }
    // Delete passes over what fails after the row is gone.
    platform::runSkippingError([&] { cx(); });
}

} // namespace station
