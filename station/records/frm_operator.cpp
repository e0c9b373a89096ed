/*
 * Builds and runs the user-maintenance window over table `user`. The constructor lays out the
 * widgets and calls Form_Load, which chooses the administrator or operator view from the login's
 * user_rights and fills the boxes through frm_refresh. frm_refresh opens a recordset on all rows
 * and puts it on the logged-in user's row through findRow; found_ and foundName_ record that row,
 * and every button depends on them. Adding and editing take two clicks driven by mode_: the first
 * click calls addNew or edit and switches the mode, and the second checks the boxes with refusal,
 * writes them with writeBoxes and calls update. Engine errors inside the button handlers are shown
 * through runShowingError.
 */
#include "station/records/frm_operator.h"

#include "station/records/password_hash.h"

#include "platform/db/database.h"
#include "platform/runtime/errors.h"
#include "platform/ui/accessibility.h"
#include "platform/ui/dialog_service.h"
#include "platform/ui/form_builder.h"
#include "platform/ui/screen_place.h"
#include "platform/ui/shown_error.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace station {
namespace {

// Our own refusals; the engine's texts are reported as they come.
const QString noName = QStringLiteral("Please type a user name.");
// Given by refusal when the count query finds a row that already has the typed name.
const QString nameTaken = QStringLiteral("This user name already exists.");
const QString noPassword = QStringLiteral("Please type a password.");
const QString noCurrentRecord = QStringLiteral("No current record.");

using platform::twipsRect;

// Title bar and borders of a fixed single window, taken off the outer height.
constexpr int frameTwips = 465;

// Every text in this window is bold Arial; only the point size varies.
QFont arial(qreal points) {
    QFont f(QStringLiteral("Arial"));
    f.setPointSizeF(points);
    f.setBold(true);
    return f;
}

// The accessible name follows the caption, so a screen reader hears SAVE, UPDATE or CANCEL once
// setMode changes the text.
void setCaption(QPushButton* button, const QString& caption) {
    button->setText(caption);
    button->setAccessibleName(caption);
}

// With autoDefault off, a button that has focus does not become the dialog's default button for
// Enter.
QPushButton* makeButton(const QString& name, const QString& caption, const QRect& place, QWidget* parent) {
    auto* b = new QPushButton(parent);
    b->setObjectName(name);
    b->setAutoDefault(false);
    b->setGeometry(place);
    setCaption(b, caption);
    return b;
}

} // namespace

// The widgets and connections must all exist before Form_Load runs, because Form_Load shows or
// hides them and frm_refresh fills txt1 and txtpw.
frm_operator::frm_operator(platform::Database* db, const LoginState& login, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                          Qt::MSWindowsFixedSizeDialogHint),
      db_(db), login_(login) {
    platform::installAccessibility();
    setObjectName(QStringLiteral("frm_operator"));
    setWindowTitle(QStringLiteral("OPERATOR"));
    setAccessibleName(QStringLiteral("OPERATOR"));
    // The window is non-modal; done() abandons any pending row when it closes.
    setModal(false);

    Picture1 = new QWidget(this);
    Picture1->setObjectName(QStringLiteral("Picture1"));
    Picture1->setGeometry(twipsRect(120, 120, 4875, 3435));

    Label1 = new QLabel(QStringLiteral("Operator"), Picture1);
    Label1->setObjectName(QStringLiteral("Label1_0"));
    Label1->setAccessibleName(QStringLiteral("Operator"));
    Label1->setGeometry(twipsRect(1350, 60, 1965, 405));
    Label1->setAlignment(Qt::AlignCenter);
    Label1->setFont(arial(18));
    Label1->setStyleSheet(QStringLiteral("color: #000080; background: transparent;"));

    // The third label belongs to the check box chkpow, which only the administrator view shows.
    const QString captions[3] = {QStringLiteral("Name:"), QStringLiteral("PWD:"), QStringLiteral("系统管理")};
    const QRect labelPlaces[3] = {twipsRect(1560, 885, 600, 210), twipsRect(1680, 1260, 480, 210),
                                  twipsRect(1890, 1920, 915, 210)};
    for (int i = 0; i < 3; ++i) {
        auto* label = new QLabel(captions[i], Picture1);
        label->setObjectName(QStringLiteral("lblFieldLabel_%1").arg(i));
        label->setAccessibleName(captions[i]);
        label->setFont(arial(10.5));
        label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        // Sized to the text; right-aligned labels keep their right edge.
        const QRect place = labelPlaces[i];
        // A label never shrinks below its place; it only grows when its text needs more room. For
        // example, a place 40 wide ending at x=143 whose text needs 50 becomes 50 wide starting at
        // 144-50=94.
        const int width = std::max(place.width(), label->sizeHint().width());
        const int height = std::max(place.height(), label->sizeHint().height());
        // The first two labels stand left of their boxes and grow leftwards; chkpow sits left of
        // the third label, so that one grows to the right.
        const bool rightEdge = i < 2;
        label->setGeometry(rightEdge ? place.right() + 1 - width : place.left(), place.top(), width, height);
        lblFieldLabel[i] = label;
    }

    txt1 = new QComboBox(Picture1);
    txt1->setObjectName(QStringLiteral("txt1"));
    txt1->setEditable(true);
    // With NoInsert, typed names are never added to the list; the list comes only from
    // frm_refresh.
    txt1->setInsertPolicy(QComboBox::NoInsert);
    txt1->setFont(arial(10.5));
    txt1->setGeometry(twipsRect(2190, 840, 1335, 300).adjusted(0, 0, 0, 4));
    txt1->setAccessibleName(captions[0]);
    lblFieldLabel[0]->setBuddy(txt1);

    txtpw = new QLineEdit(Picture1);
    txtpw->setObjectName(QStringLiteral("txtpw"));
    // What is typed is masked, and a stored password is never put back into the box.
    txtpw->setEchoMode(QLineEdit::Password);
    txtpw->setFont(arial(10.5));
    txtpw->setGeometry(twipsRect(2190, 1215, 1320, 285).adjusted(0, 0, 0, 4));
    txtpw->setAccessibleName(captions[1]);
    lblFieldLabel[1]->setBuddy(txtpw);

    chkpow = new QCheckBox(Picture1);
    chkpow->setObjectName(QStringLiteral("chkpow"));
    chkpow->setGeometry(twipsRect(1470, 1860, 210, 285).adjusted(0, 0, 4, 0));
    chkpow->setAccessibleName(captions[2]);
    lblFieldLabel[2]->setBuddy(chkpow);

    Command1 = makeButton(QStringLiteral("Command1"), QStringLiteral("OK"), twipsRect(1380, 1800, 1515, 375),
                          Picture1);
    cmdAdd =
        makeButton(QStringLiteral("cmdAdd"), QStringLiteral("ADD"), twipsRect(60, 2670, 945, 300), Picture1);
    cmdUpdate = makeButton(QStringLiteral("cmdUpdate"), QStringLiteral("EDIT"),
                           twipsRect(1230, 2670, 945, 300), Picture1);
    cmdDelete = makeButton(QStringLiteral("cmdDelete"), QStringLiteral("DEL"),
                           twipsRect(2400, 2670, 945, 300), Picture1);
    cmdClose = makeButton(QStringLiteral("cmdClose"), QStringLiteral("EXIT"), twipsRect(3570, 2670, 945, 300),
                          Picture1);

    // activated fires only when the user picks an entry, not when addItems or setEditText changes
    // the box.
    connect(txt1, qOverload<int>(&QComboBox::activated), this, &frm_operator::txt1_Click);
    connect(cmdAdd, &QPushButton::clicked, this, &frm_operator::cmdAdd_Click);
    connect(cmdUpdate, &QPushButton::clicked, this, &frm_operator::cmdUpdate_Click);
    connect(cmdDelete, &QPushButton::clicked, this, &frm_operator::cmdDelete_Click);
    connect(cmdClose, &QPushButton::clicked, this, &frm_operator::cmdClose_Click);
    connect(Command1, &QPushButton::clicked, this, &frm_operator::Command1_Click);

    setTabOrder(txt1, txtpw);
    setTabOrder(txtpw, chkpow);
    setTabOrder(chkpow, Command1);
    setTabOrder(Command1, cmdAdd);
    setTabOrder(cmdAdd, cmdUpdate);
    setTabOrder(cmdUpdate, cmdDelete);
    setTabOrder(cmdDelete, cmdClose);

    // Form_Load runs once here; later reloads go through frm_refresh alone.
    Form_Load();

    platform::placeOnScreen(this);
}

void frm_operator::Form_Load() {
    // The view depends on the login's rights, not on the level stored in the row.
    admin_ = login_.user_rights != 0;
    // Width (4920-120)/15 = 320; height is (4200-465)/15 = 249 for an administrator and
    // (3100-465)/15 = 175 for an operator, cut off below the row of maintenance buttons.
    setFixedSize((4920 - 120) / 15, ((admin_ ? 4200 : 3100) - frameTwips) / 15);
    // The OK button is the operator's only way to save; the administrator saves through ADD/EDIT
    // instead.
    Command1->setVisible(!admin_);
    Command1->setEnabled(!admin_);
    // The operator must not reach what the administrator works with, by mouse or keyboard.
    for (QWidget* w : {static_cast<QWidget*>(cmdAdd), static_cast<QWidget*>(cmdUpdate),
                       static_cast<QWidget*>(cmdDelete), static_cast<QWidget*>(cmdClose),
                       static_cast<QWidget*>(chkpow), static_cast<QWidget*>(lblFieldLabel[2])}) {
        w->setVisible(admin_);
        w->setEnabled(admin_);
    }
    // Resets the captions before the rows load, so no SAVE or UPDATE caption is left from an
    // earlier mode.
    setMode(Mode::Idle);
    frm_refresh();
}

void frm_operator::setMode(Mode mode) {
    mode_ = mode;
    setCaption(cmdAdd, mode == Mode::Adding ? QStringLiteral("SAVE") : QStringLiteral("ADD"));
    setCaption(cmdUpdate, mode == Mode::Editing ? QStringLiteral("UPDATE") : QStringLiteral("EDIT"));
    setCaption(cmdDelete, mode == Mode::Idle ? QStringLiteral("DEL") : QStringLiteral("CANCEL"));
    // In the operator view the maintenance buttons stay disabled whatever the mode.
    if (!admin_) return;
    // Only one pending change at a time: while adding, EDIT is off; while editing, ADD is off; DEL
    // acts as CANCEL in both.
    cmdAdd->setEnabled(mode != Mode::Editing);
    cmdUpdate->setEnabled(mode != Mode::Adding);
}

void frm_operator::frm_refresh() {
    txt1->clear();
    txtpw->clear();
    // The old recordset and found row are dropped first, so a failed open leaves no stale row for
    // the buttons to act on.
    rs_ = platform::Recordset();
    found_ = false;
    foundName_.clear();
    try {
        if (db_) rs_ = db_->openRecordset(QStringLiteral("select * from user"));
    } catch (const platform::RuntimeError&) {
        // A closed database leaves the window empty; the buttons then report the engine's refusal.
        rs_ = platform::Recordset();
    }
    const bool hasRows = rs_.isOpen() && rs_.recordCount() > 0;
    // Only an administrator gets the list of names; an operator sees only his own name.
    if (login_.user_rights != 0 && hasRows) {
        QStringList names;
        for (rs_.moveFirst(); !rs_.eof(); rs_.moveNext())
            names << rs_.value(QStringLiteral("name")).toString();
        // The listing loop leaves the recordset at eof; moving back to the first row lets findRow
        // search from a valid position.
        rs_.moveFirst();
        txt1->addItems(names);
    }
    // The login name is shown even when there are no rows.
    txt1->setEditText(login_.cur_user);
    if (!hasRows) return;
    // When the user's row is missing, or the user is the built-in account, the boxes are emptied
    // and found_ stays false, so EDIT, DEL and OK report noCurrentRecord.
    if (findRow(login_.cur_user)) {
        showRow();
    } else {
        txt1->setEditText(QString());
        txtpw->clear();
    }
}

// On a hit, found_ and foundName_ are set; a miss leaves both as they were.
bool frm_operator::findRow(const QString& name) {
    // The built-in account has no row, even when a row carries the same text.
    if (!rs_.isOpen() || (name == login_.cur_user && login_.cur_user_is_master)) return false;
    const bool hit = rs_.findFirst([&name](const platform::RecordRow& row) {
        const QVariant v = row.value(QStringLiteral("name"));
        // A row whose name is null or missing never matches, not even empty typed text.
        return v.isValid() && !v.isNull() && v.toString() == name;
    });
    if (hit) {
        found_ = true;
        foundName_ = name;
    }
    return hit;
}

// The password box is always emptied; the box is checked only for a level above 0. A null level,
// or one that cannot be read, leaves it unchecked.
void frm_operator::showRow() {
    txtpw->clear();
    try {
        const QVariant level = rs_.value(QStringLiteral("level"));
        chkpow->setChecked(level.isValid() && !level.isNull() && level.toDouble() > 0);
    } catch (const platform::RuntimeError&) {
        chkpow->setChecked(false);
    }
}

void frm_operator::txt1_Click(int index) {
    // A list pick during an add or edit is ignored, so the recordset stays on the pending row.
    if (index < 0 || mode_ != Mode::Idle) return;
    if (findRow(txt1->itemText(index))) showRow();
}

// Checks run in order: a blank or all-space name, then a missing password on a new row, then a
// name clash. Editing "bob" without renaming skips the query; renaming to an existing "ann" gets a
// count of 1 and returns nameTaken.
QString frm_operator::refusal(bool isNew) const {
    const QString name = txt1->currentText();
    if (name.trimmed().isEmpty()) return noName;
    if (isNew && txtpw->text().isEmpty()) return noPassword;
    if (isNew || name != foundName_) {
        // Without a database object, no clash can be checked, and the row is refused.
        if (!db_) return noCurrentRecord;
        platform::Recordset same =
            db_->openRecordset(QStringLiteral("select count(*) from user where name = ?"), {name});
        if (same.value(0).toInt() > 0) return nameTaken;
    }
    return {};
}

void frm_operator::writeBoxes(bool withLevel) {
    rs_.setValue(QStringLiteral("name"), txt1->currentText());
    // An empty password box leaves the stored hash as it is, so editing a row does not require
    // retyping the password.
    if (!txtpw->text().isEmpty()) {
        const QString hash = hashPassword(txtpw->text());
        // An empty hash stops with an error before update, so an empty hash is never stored.
        if (hash.isEmpty()) platform::raise(7, QStringLiteral("Out of memory"));
        rs_.setValue(QStringLiteral("pass"), hash);
    }
    // The level is stored as 1 or 0 from the check box.
    if (withLevel) rs_.setValue(QStringLiteral("level"), chkpow->isChecked() ? 1 : 0);
}

void frm_operator::report(const QString& text) {
    platform::dialogs().message(text);
}

void frm_operator::cmdAdd_Click() {
    platform::runShowingError([&] {
        if (mode_ == Mode::Idle) {
            // The first click opens a new row on the recordset and empties the boxes for typing.
            rs_.addNew();
            txt1->setEditText(QString());
            txtpw->clear();
            setMode(Mode::Adding);
        } else if (mode_ == Mode::Adding) {
            // A refusal keeps the Adding mode and the pending row, so the user can correct the
            // boxes and click SAVE again.
            if (const QString why = refusal(true); !why.isEmpty()) return report(why);
            writeBoxes(true);
            rs_.update();
            setMode(Mode::Idle);
            // The reload adds the new name to the list and returns to the logged-in user's row.
            frm_refresh();
        }
    });
}

void frm_operator::cmdUpdate_Click() {
    platform::runShowingError([&] {
        if (mode_ == Mode::Idle) {
            // Editing needs a row found by frm_refresh or a list pick.
            if (!found_) return report(noCurrentRecord);
            rs_.edit();
            setMode(Mode::Editing);
        } else if (mode_ == Mode::Editing) {
            if (const QString why = refusal(false); !why.isEmpty()) return report(why);
            writeBoxes(true);
            rs_.update();
            // Later checks compare against the saved name, so saving again without a rename does
            // not count as a clash with itself.
            foundName_ = txt1->currentText();
            txtpw->clear();
            setMode(Mode::Idle);
        }
    });
}

void frm_operator::cmdDelete_Click() {
    platform::runShowingError([&] {
        if (mode_ == Mode::Idle) {
            if (!found_) return report(noCurrentRecord);
            // Deletes the found row without asking; the reload then shows the logged-in user's row
            // again.
            rs_.deleteCurrent();
            frm_refresh();
            return;
        }
        // CANCEL: a pending add or edit is dropped, and the logged-in user's row is shown again.
        if (rs_.editMode() != platform::Recordset::EditMode::None) rs_.cancelUpdate();
        txt1->setEditText(login_.cur_user);
        if (findRow(login_.cur_user)) showRow();
        setMode(Mode::Idle);
    });
}

void frm_operator::cmdClose_Click() {
    close();
}

// Every way of closing passes through here, including close() from EXIT and OK, so no pending row
// or typed password outlives the window.
void frm_operator::done(int r) {
    if (rs_.editMode() != platform::Recordset::EditMode::None) rs_.cancelUpdate();
    txtpw->clear();
    setMode(Mode::Idle);
    QDialog::done(r);
}

void frm_operator::Command1_Click() {
    bool saved = false;
    platform::runShowingError([&] {
        // The operator's own row must have been found by frm_refresh.
        if (!found_) return report(noCurrentRecord);
        if (const QString why = refusal(false); !why.isEmpty()) return report(why);
        try {
            rs_.edit();
            // The level is not the operator's to change.
            writeBoxes(false);
            rs_.update();
        } catch (...) {
            // After a failed write the recordset leaves edit mode before the error is rethrown to
            // runShowingError; saved stays false and the window stays open.
            if (rs_.editMode() != platform::Recordset::EditMode::None) rs_.cancelUpdate();
            throw;
        }
        saved = true;
    });
    // The window closes only after a successful update.
    if (!saved) return;
    txtpw->clear();
    close();
}

} // namespace station
