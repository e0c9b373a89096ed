/*
 * Builds the template list dialog from a control table, opens the station database in Form_Load
 * and browses table menu through one recordset. showRow copies the current row's name and file
 * into the two boxes and remembers the name it showed, so writePendingName can tell whether the
 * name box was edited. Every move and the close write such an edit before the list leaves the row.
 * Deleting a row queries the table again. done does its work only once, guarded by closing_, and
 * ends by rebuilding the host's custom menu.
 */
#include "station/templates/frm_menu.h"

#include "platform/db/station_database.h"
#include "platform/runtime/errors.h"
#include "platform/ui/dialog_service.h"
#include "platform/ui/form_builder.h"
#include "platform/ui/screen_place.h"
#include "platform/ui/shown_error.h"
#include "station/templates/template_host.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace station {

namespace {

using Kind = platform::ControlKind;

const platform::ControlEntry kMenuForm[] = {
    {Kind::Label,
     "TitleShadow",
     "模扳管理",
     {1530, 150, 3000, 600},
     {},
     platform::NoFlags,
     "模扳管理 shadow"},
    {Kind::Label, "Title", "模扳管理", {1500, 120, 3000, 600}},
    {Kind::Label, "Label1", "模扳名称:", {240, 1020, 1200, 330}},
    {Kind::TextBox, "Text1", "", {1440, 960, 4500, 360}, {}, platform::NoFlags, "模扳名称:"},
    {Kind::Label, "Label2", "模扳文件:", {240, 1560, 1200, 330}},
    {Kind::TextBox, "Text2", "", {1440, 1500, 4500, 360}, {}, platform::ReadOnly, "模扳文件:"},
    {Kind::Panel, "Browser", "", {1440, 2100, 4500, 390}},
    {Kind::Button, "Browse(0)", "|◀", {0, 0, 450, 390}, "Browser", platform::NoFlags, "First"},
    {Kind::Button, "Browse(1)", "◀", {450, 0, 450, 390}, "Browser", platform::NoFlags, "Previous"},
    {Kind::Label, "Data1", "Data1", {960, 30, 2580, 330}, "Browser"},
    {Kind::Button, "Browse(2)", "▶", {3600, 0, 450, 390}, "Browser", platform::NoFlags, "Next"},
    {Kind::Button, "Browse(3)", "▶|", {4050, 0, 450, 390}, "Browser", platform::NoFlags, "Last"},
    {Kind::Button, "Command1", "删除", {1440, 2760, 1500, 450}},
    {Kind::Button, "Command2", "Exit", {4440, 2760, 1500, 450}},
};

QString fieldText(const platform::Recordset& rs, const char* field) {
    return rs.value(QLatin1String(field)).toString(); // a null field shows as empty
}

} // namespace

frm_menu::frm_menu(TemplateHost& host, QWidget* parent) : QDialog(parent), host_(host) {
    setObjectName(QStringLiteral("frm_menu"));
    setWindowTitle(QStringLiteral("模扳管理"));
    // Fixed border without a control box: "Exit" closes it.
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint |
                   Qt::WindowTitleHint);
    // The size is given in twips and converted to pixels, the same units the control table uses.
    setFixedSize(platform::twipsRect(0, 0, 6300, 3450).size());
    platform::placeOnScreen(this);
    platform::FormBuilder form(this);
    form.build(kMenuForm);
    Text1 = form.get<QLineEdit>(QStringLiteral("Text1"));
    Text2 = form.get<QLineEdit>(QStringLiteral("Text2"));
    Data1 = form.get<QLabel>(QStringLiteral("Data1"));
    Data1->setAlignment(Qt::AlignCenter);
    Data1->setFrameShape(QFrame::Panel);
    // The array index of each Browse button is also the BrowseButton value passed to Data1_Move
    // below, so browse[0] is First and browse[3] is Last.
    form.fill(QStringLiteral("Browse"), browse);
    Command1 = form.get<QPushButton>(QStringLiteral("Command1"));
    Command2 = form.get<QPushButton>(QStringLiteral("Command2"));

    // The title: large, bold, underlined, drawn twice with a small offset in two colours.
    QFont titleFont = font();
    titleFont.setPointSize(20);
    titleFont.setBold(true);
    titleFont.setUnderline(true);
    auto* shadow = form.get<QLabel>(QStringLiteral("TitleShadow"));
    auto* title = form.get<QLabel>(QStringLiteral("Title"));
    shadow->setFont(titleFont);
    title->setFont(titleFont);
    shadow->setStyleSheet(QStringLiteral("color: rgb(128,128,128)"));
    title->setStyleSheet(QStringLiteral("color: rgb(0,0,192)"));
    // The title sits 30 twips left of and above its grey shadow (1500,120 against 1530,150), so
    // raising it draws the blue text over the grey.
    title->raise();

    for (int i = 0; i < 4; ++i)
        connect(browse[size_t(i)], &QPushButton::clicked, this, [this, i] { Data1_Move(i); });
    connect(Command1, &QPushButton::clicked, this, [this] { Command1_Click(); });
    connect(Command2, &QPushButton::clicked, this, [this] { Command2_Click(); });
    // Form_Load runs inside the constructor, so a failed open has already shown its error when the
    // caller gets the dialog, and rs_ is then left not open.
    Form_Load();
}

frm_menu::~frm_menu() {
    // The recordset is let go before the database it came from is closed.
    rs_ = platform::Recordset();
    if (db_.isOpen()) db_.close();
}

void frm_menu::Form_Load() {
    const auto open = [&] {
        db_ = platform::openStationDatabase(host_.programDir());
        requery();
    };
    // When the open or the query throws, the error is shown with an exclamation icon and the
    // empty-table message is skipped.
    if (!platform::runShowingErrorAs(open, std::identity{}, platform::MsgIcon::Exclamation)) return;
    // eof right after the query means table menu has no rows.
    if (rs_.eof()) platform::dialogs().message(QStringLiteral("模板库为空,可能尚未自定义模板!"));
}

void frm_menu::requery() {
    rs_ = db_.openRecordset(QStringLiteral("select * from menu"));
    showRow();
}

int frm_menu::position() const {
    return rs_.absolutePosition();
}

int frm_menu::rowCount() const {
    return rs_.recordCount();
}

void frm_menu::showRow() {
    // Without a current row both boxes are emptied and the name box is disabled, so no edit can be
    // pending when there is no row to write it to.
    const bool onRow = rs_.isOpen() && !rs_.eof() && !rs_.bof();
    shownName_ = onRow ? fieldText(rs_, "name") : QString();
    Text1->setText(shownName_);
    Text2->setText(onRow ? fieldText(rs_, "vts") : QString());
    Text1->setEnabled(onRow);
}

bool frm_menu::writePendingName() {
    // No row or an unchanged name counts as success, so callers go on moving or closing.
    if (!rs_.isOpen() || rs_.eof() || rs_.bof() || Text1->text() == shownName_) return true;
    const auto write = [&] {
        try {
            rs_.edit();
            rs_.setValue(QStringLiteral("name"), Text1->text());
            rs_.update();
        } catch (...) {
            // A failed write cancels the edit left open on the recordset, then rethrows so the
            // wrapper shows the error and returns false; shownName_ keeps the old name, so the
            // edit stays pending.
            if (rs_.editMode() != platform::Recordset::EditMode::None) rs_.cancelUpdate();
            throw;
        }
        shownName_ = Text1->text();
    };
    return platform::runShowingErrorAs(write, std::identity{}, platform::MsgIcon::Exclamation);
}

void frm_menu::Data1_Move(int button) {
    // A failed write keeps the list on its row, so the edited name is not lost by the move.
    if (!rs_.isOpen() || !writePendingName()) return;
    try {
        switch (button) {
        case BrowseFirst:
            rs_.moveFirst();
            break;
        case BrowsePrevious:
            if (!rs_.bof()) rs_.movePrevious();
            // Previous on the first row lands before it; moving back to the first keeps the list
            // on a row. On an empty list both checks fail and it stays where it is.
            if (rs_.bof() && rs_.recordCount() > 0) rs_.moveFirst();
            break;
        case BrowseNext:
            if (!rs_.eof()) rs_.moveNext();
            // Next on the last row is handled the same way: the list moves back to the last row
            // instead of resting past it.
            if (rs_.eof() && rs_.recordCount() > 0) rs_.moveLast();
            break;
        case BrowseLast:
            rs_.moveLast();
            break;
        default:
            // An unknown button index returns without redisplaying the row.
            return;
        }
    } catch (const platform::RuntimeError&) {
        // an empty list has nowhere to go
    }
    showRow();
}

void frm_menu::Command1_Click() {
    if (platform::dialogs().message({QStringLiteral("确定删除当前模扳吗?注意不可恢复"),
                                     platform::MsgButtons::OKCancel, platform::MsgIcon::None,
                                     QStringLiteral("Prompt"), 1}) != platform::MsgAnswer::OK)
        return;
    // This check comes after the question, so with no current row the question is answered and
    // nothing is deleted.
    if (!rs_.isOpen() || rs_.eof() || rs_.bof()) return;
    const auto remove = [&] {
        rs_.deleteCurrent();
        // After the delete the table is read again, which puts the list on its first row or leaves
        // it empty.
        requery();
    };
    platform::runShowingErrorAs(remove, std::identity{}, platform::MsgIcon::Exclamation);
}

void frm_menu::Command2_Click() {
    close();
}

void frm_menu::done(int result) {
    // Only the first call writes and rebuilds the menu, even when done is reached again during the
    // close.
    if (!closing_) {
        closing_ = true;
        // Leaving the row writes a pending edit of the name.
        if (rs_.isOpen()) {
            writePendingName();
            // Moving on an empty list throws; that is ignored so the menu is still rebuilt.
            try {
                rs_.moveLast();
                rs_.moveFirst();
            } catch (const platform::RuntimeError&) {
            }
        }
        // The menu is rebuilt even when the database never opened; its errors are shown and do not
        // stop the close.
        platform::runShowingError([&] { host_.rebuildCustomMenu(); });
    }
    QDialog::done(result);
}

} // namespace station
