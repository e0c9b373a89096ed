#include "station/records/record_controller.h"

#include "station/main/curve_sheets.h"
#include "station/main/default_books.h"
#include "station/main/frm_main.h"
#include "station/records/record_files.h"
#include "station/records/record_store.h"

#include "platform/runtime/conversions.h"
#include "platform/runtime/errors.h"
#include "platform/ui/dialog_service.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

#include <cmath>

namespace station {

namespace {

const QString kPrompt = QStringLiteral("Prompt");
const QString kNotFound = QStringLiteral("Can't find relative record!");

void showError(const QString& description) {
    platform::dialogs().message(description);
}

// Runs one step of New after its first curve sheet: a failing step is passed over.
template <typename F> void skipFailure(F&& step) {
    try {
        step();
    } catch (const platform::RuntimeError&) {
    } catch (const std::exception&) {
    }
}

void enableMenu(QMenu* menu, bool on) {
    menu->menuAction()->setEnabled(on);
}

float leadingSingle(const QString& text) {
    return float(platform::val(text));
}

float strictSingle(const QString& text) {
    const std::optional<double> v = strictNumber(text);
    if (!v) platform::raise(13);
    if (std::fabs(*v) > 3.402823466e38) platform::raise(6);
    return float(*v);
}

void setTestsOpen(frm_main& frm, bool on) {
    for (QPushButton* b : frm.xpcmdbutton1)
        b->setEnabled(on);
    frm.F1Book1[CurveBook]->setEnabled(on);
    frm.CurtButton2[PrintTool]->setEnabled(on);
    frm.CurtButton2[OtherParameterTool]->setEnabled(on);
    frm.Combo5->setEnabled(on);
}

RecordValues valuesOnScreen(frm_main& frm) {
    RecordValues v;
    for (int i = 0; i < 17; ++i)
        v.boxes[std::size_t(i)] = frm.Text2[std::size_t(i)]->text();
    v.threePhase = frm.state().phase3 == -1;
    return v;
}

} // namespace

void load_static_template(frm_main& frm) {
    load_static_template(frm.book(StaticBook), frm.state().program_dir, frm.state().phase3 == -1);
}

RecordController::RecordController(frm_main& frm) : QObject(&frm), frm_(frm) {
    setObjectName(QStringLiteral("RecordController"));
}

RecordController* RecordController::of(frm_main& frm) {
    return frm.findChild<RecordController*>(QStringLiteral("RecordController"), Qt::FindDirectChildrenOnly);
}

RecordController* RecordController::attach(frm_main& frm) {
    if (RecordController* existing = of(frm)) return existing;
    auto* rc = new RecordController(frm);
    FrmMainHooks& h = frm.hooks();
    h.recordNew = [rc](frm_main&) { rc->inew_Click(); };
    h.recordSave = [rc](frm_main&) { rc->isave_Click(); };
    h.recordEdit = [rc](frm_main&) { rc->iedit_Click(); };
    h.recordSearch = [rc](frm_main&) { rc->iserch_Click(); };
    h.recordDelete = [rc](frm_main&) { rc->idel_Click(); };
    h.recordCancel = [rc](frm_main&) { rc->icancel_Click(); };
    h.recordPanelButton = [rc](frm_main&, int index) { rc->CurtButton1_Click(index); };
    QObject::connect(frm.Combo4, &QComboBox::activated, rc, [rc] {
        // A slot: nothing may leave it.
        try {
            rc->Combo4_Click();
        } catch (const platform::RuntimeError& e) {
            showError(e.description());
        } catch (const std::exception& e) {
            showError(QString::fromLocal8Bit(e.what()));
        }
    });
    // The phase box (and the load step through it) runs the record-aware handler.
    h.phaseClick = [rc](frm_main&) { rc->Combo6_Click(); };
    for (int box = 0; box < RecordBoxCount; ++box) {
        if (!isNumberBox(box)) frm.Text2[std::size_t(box)]->setMaxLength(12);
    }
    frm.Text2[RatedVoltageBox]->installEventFilter(rc);
    frm.Text2[RatedFrequencyBox]->installEventFilter(rc);
    return rc;
}

bool RecordController::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::FocusOut) {
        if (watched == frm_.Text2[RatedVoltageBox]) Text2_LostFocus(RatedVoltageBox);
        if (watched == frm_.Text2[RatedFrequencyBox]) Text2_LostFocus(RatedFrequencyBox);
    }
    return QObject::eventFilter(watched, event);
}

void RecordController::Text2_LostFocus(int index) {
    try {
        if (index == RatedVoltageBox)
            frm_.state().rated_u = leadingSingle(frm_.Text2[RatedVoltageBox]->text());
        if (index == RatedFrequencyBox)
            frm_.state().rated_f = leadingSingle(frm_.Text2[RatedFrequencyBox]->text());
    } catch (const platform::RuntimeError&) {
        // A number past the range of a double: the rated value stays.
    }
}

// ---------------------------------------------------------------- phase and panel

void RecordController::Combo6_Click() {
    frm_.state().phase3 = frm_.Combo6->currentIndex() == 0 ? -1 : 0;
    // A shown record now has a blank static book: Edit and Save would write it over the
    // stored one. The record view enables Edit again once the record's files are read.
    frm_.iedit->setEnabled(false);
    frm_.CurtButton2[EditTool]->setEnabled(false);
    load_static_template(frm_);
}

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
    for (QPushButton* b : frm_.xpcmdbutton1)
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
    frm_.VirtualForm[0]->hide();
    frm_.Check2[9]->setChecked(false);
    data_new();
}

void RecordController::data_new() {
    StationState& st = frm_.state();
    platform::Chart& curve = *frm_.VtChart1[0];
    platform::Chart& bars = *frm_.VtChart1[1];
    platform::Workbook& cb = frm_.book(CurveBook);
    platform::Workbook& pb = frm_.book(PrintBook);
    const CellRect& r = st.pic_rect;
    const QString voltageLine = QStringLiteral("1--40 sub-voltage harmonic  voltage general harmonic:");
    const QString currentLine = QStringLiteral("1--40 sub-current harmonic  current general harmonic:");
    const QString tail = QStringLiteral("%") + QString(44, u' ') + QStringLiteral("Unit:%");
    try {
        if (!frm_.Picture1[1]->isHidden()) {
            frm_.Picture1[1]->hide();
            QApplication::processEvents();
        }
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
        frm_.Text2[TypeBox]->setFocus();
        frm_.Text1->setText(QStringLiteral("Running:00h00m00s"));
        for (QPushButton* b : frm_.xpcmdbutton1)
            b->setEnabled(false);
        // The first panel's defaults and four empty boxes of the second, by box number.
        const std::array<const char*, F2Box + 1> defaults{"0", "0", "380", "50", "1", "1",
                                                          "",  "",  "",    "",   "1", "50"};
        for (int i = TypeBox; i <= F2Box; ++i)
            frm_.Text2[std::size_t(i)]->setText(QString::fromLatin1(defaults[std::size_t(i)]));
        frm_.Combo4->hide();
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
    } catch (const platform::RuntimeError& e) {
        showError(e.description());
        return;
    }
    // From here on a failing step is passed over.
    for (int i = 1; i <= 8; ++i) {
        if (i > 1) skipFailure([&] { cb.setSheet(i); });
        removePictures(cb, 2);
        skipFailure([&] { placeChartPicture(st, curve, cb, r); });
        for (int c : {4, 6, 8}) {
            skipFailure([&] { cb.setTextSRC(i, 13, c, QString()); });
            skipFailure([&] { pb.setTextSRC(i, 13, c, QString()); });
        }
        if (i == 7 || i == 8) {
            const QString line = (i == 7 ? voltageLine : currentLine) + tail;
            skipFailure([&] { cb.setTextSRC(i, 14, 1, line); });
            skipFailure([&] { pb.setTextSRC(i, 14, 1, line); });
        }
    }
    skipFailure([&] { curve.setDrawMode(0); });
    skipFailure([&] {
        for (int n = 1; n <= 40; ++n) {
            bars.setRow(n);
            bars.setColumn(1);
            bars.setData(QStringLiteral("0"));
        }
    });
    auto clearTable = [](platform::Workbook& b, int sheet) {
        for (int row = 15; row <= 24; ++row)
            for (int c = 5; c <= 8; ++c)
                skipFailure([&] { b.setTextSRC(sheet, row, c, QString()); });
    };
    for (int s : {7, 8}) {
        skipFailure([&] { cb.setSheet(s); });
        skipFailure([&] { placeChartPicture(st, bars, cb, harmonicBarRect(r)); });
        clearTable(cb, s);
    }
    const bool shade = frm_.iqxdw->isChecked();
    if (!shade) skipFailure([&] { curve.setBackdropFillStyle(0); });
    for (int i = 1; i <= 8; ++i) {
        skipFailure([&] { pb.setSheet(i); });
        removePictures(pb, 2);
        skipFailure([&] { placeChartPicture(st, curve, pb, printCurveRect(r)); });
    }
    skipFailure([&] { curve.setBackdropFillStyle(2); });
    if (!shade) skipFailure([&] { bars.setBackdropFillStyle(0); });
    for (int s : {7, 8}) {
        skipFailure([&] { pb.setSheet(s); });
        skipFailure([&] { placeChartPicture(st, bars, pb, harmonicBarRect(r)); });
        clearTable(pb, s);
    }
    skipFailure([&] { bars.setBackdropFillStyle(2); });
    CurtButton1_Click(1);
    skipFailure([&] { cb.setSheet(1); });
    skipFailure([&] { pb.setSheet(1); });
}

// ---------------------------------------------------------------- Save

void RecordController::isave_Click() {
    StationState& st = frm_.state();
    const RecordValues values = valuesOnScreen(frm_);
    const bool isNew = new_mode == -1;
    if (!isNew && !shown_number) {
        platform::dialogs().message(QStringLiteral("The record no longer exists!"));
        return;
    }
    SaveOutcome outcome;
    try {
        outcome = writeRecord(st.main_db, st.program_dir, values, isNew, isNew ? QString() : *shown_number,
                              frm_.book(StaticBook).data(), frm_.book(DataStore).data());
    } catch (const platform::RuntimeError& e) {
        showError(e.description());
        return;
    }
    if (outcome == SaveOutcome::Duplicate) {
        platform::dialogs().message(
            QStringLiteral("The generator number is repeated,please try again after modified! "));
        return;
    }
    if (outcome == SaveOutcome::NoRow) {
        platform::dialogs().message(QStringLiteral("The record no longer exists!"));
        return;
    }
    if (!isNew) frm_.Text2[NumberBox]->setEnabled(true);
    new_mode = 0;
    shown_number = values.boxes[NumberBox];
    for (QAction* a : {frm_.inew, frm_.iedit, frm_.iserch, frm_.idel})
        a->setEnabled(true);
    frm_.isave->setEnabled(false);
    frm_.icancel->setEnabled(false);
    for (int i : {NewTool, EditTool, SearchTool})
        frm_.CurtButton2[std::size_t(i)]->setEnabled(true);
    for (int i : {SaveTool, CancelTool, PrintTool, OtherParameterTool})
        frm_.CurtButton2[std::size_t(i)]->setEnabled(false);
    for (QPushButton* b : frm_.xpcmdbutton1)
        b->setEnabled(false);
    frm_.F1Book1[CurveBook]->setEnabled(false);
    frm_.Combo5->setEnabled(false);
    frm_.Frame3[0]->setEnabled(false);
    frm_.Combo4->setEnabled(true);
}

// ---------------------------------------------------------------- Search and Choose

bool RecordController::findInSearch(const QString& number) {
    platform::Recordset& rs = frm_.state().search_rs;
    if (!rs.isOpen() || rs.recordCount() == 0) return false;
    const int col = rs.fieldIndex(QStringLiteral("bianhao"));
    return rs.findFirst([&](const platform::RecordRow& row) { return row.value(col).toString() == number; });
}

void RecordController::iserch_Click() {
    StationState& st = frm_.state();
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
    if (!answer || answer->isEmpty()) return;
    try {
        st.search_rs = searchRecords(st.main_db, *answer);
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
            QStringList numbers;
            numbers.reserve(st.search_rs.recordCount());
            const int col = st.search_rs.fieldIndex(QStringLiteral("bianhao"));
            while (!st.search_rs.eof()) {
                numbers << st.search_rs.value(col).toString();
                st.search_rs.moveNext();
            }
            {
                const QSignalBlocker quiet(frm_.Combo4);
                frm_.Combo4->clear();
                frm_.Combo4->addItems(numbers);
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
    } catch (const platform::RuntimeError& e) {
        showError(e.description());
        return;
    }
    frm_.F1Book1[CurveBook]->setFocus();
}

void RecordController::Combo4_Click() {
    const platform::Recordset& rs = frm_.state().search_rs;
    if (!rs.isOpen() || rs.recordCount() == 0) return;
    if (!findInSearch(frm_.Combo4->currentText())) {
        platform::dialogs().message(kNotFound);
        return;
    }
    try {
        cx();
    } catch (const platform::RuntimeError& e) {
        showError(e.description());
    }
}

// ---------------------------------------------------------------- Edit and Cancel

void RecordController::iedit_Click() {
    StationState& st = frm_.state();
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
    try {
        st.rated_u = strictSingle(frm_.Text2[RatedVoltageBox]->text());
        st.rated_f = strictSingle(frm_.Text2[RatedFrequencyBox]->text());
    } catch (const platform::RuntimeError& e) {
        // The boxes hold what the record view or a save put there; anything else is reported.
        showError(e.description());
    }
    frm_.Text2[NumberBox]->setEnabled(false);
    frm_.F1Book1[CurveBook]->setFocus();
}

void RecordController::icancel_Click() {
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
    try {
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
            frm_.idel->setEnabled(true);
            frm_.CurtButton2[DelTool]->setEnabled(true);
            const platform::Recordset& rs = frm_.state().search_rs;
            if (rs.isOpen() && rs.recordCount() > 0 && shown_number) {
                if (!findInSearch(*shown_number))
                    platform::dialogs().message(kNotFound);
                else
                    cx();
            }
        }
    } catch (const platform::RuntimeError& e) {
        showError(e.description());
    }
    frm_.Text2[NumberBox]->setEnabled(true);
}

// ---------------------------------------------------------------- Delete

void RecordController::idel_Click() {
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
    const QString number = *shown_number;
    // The row first; the files only once it is gone.
    try {
        if (findInSearch(number)) {
            st.search_rs.deleteCurrent();
        } else if (deleteRecordRow(st.main_db, number) == 0) {
            platform::dialogs().message(kNotFound);
            return;
        }
    } catch (const platform::RuntimeError& e) {
        showError(e.description());
        return;
    }
    shown_number.reset();
    removeRecordFiles(st.program_dir, number);
    const int k = frm_.Combo4->findText(number, Qt::MatchExactly | Qt::MatchCaseSensitive);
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
        frm_.Combo4->setCurrentIndex(frm_.Combo4->count() > k ? k : 0);
    }
    if (!findInSearch(frm_.Combo4->currentText())) {
        platform::dialogs().message(kNotFound);
        return;
    }
    try {
        cx();
    } catch (const platform::RuntimeError&) {
        // Delete passes over what fails after the row is gone.
    }
}

} // namespace station
