/*
 * Carries out each DialogService request with Qt's modal standard dialogs, parented to the active
 * modal dialog or else the active window. Message boxes are built from the request's button set,
 * so the clicked button maps back to a MsgAnswer by position. The two file dialogs share prepare()
 * for title, filters, default suffix, folder and file name. Each call blocks in exec() until the
 * dialog closes, and a cancel becomes nullopt or false.
 */
#include "platform/ui/qt_dialog_service.h"

#include <QApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QUrl>

#include <algorithm>

namespace platform {

namespace {

// A modal dialog already open comes first so the new one stacks above it; with neither, the dialog
// has no parent.
QWidget* parentWidget() {
    if (QWidget* w = QApplication::activeModalWidget()) return w;
    return QApplication::activeWindow();
}

QString titleOr(const QString& title) {
    return title.isEmpty() ? QApplication::applicationDisplayName() : title;
}

// Maps each answer to the Qt button of that role; a value outside the enumerators falls back to
// Ok.
QMessageBox::StandardButton standardButton(MsgAnswer a) {
    switch (a) {
    case MsgAnswer::OK:
        return QMessageBox::Ok;
    case MsgAnswer::Cancel:
        return QMessageBox::Cancel;
    case MsgAnswer::Abort:
        return QMessageBox::Abort;
    case MsgAnswer::Retry:
        return QMessageBox::Retry;
    case MsgAnswer::Ignore:
        return QMessageBox::Ignore;
    case MsgAnswer::Yes:
        return QMessageBox::Yes;
    case MsgAnswer::No:
        return QMessageBox::No;
    }
    return QMessageBox::Ok;
}

QMessageBox::Icon qtIcon(MsgIcon icon) {
    switch (icon) {
    case MsgIcon::Critical:
        return QMessageBox::Critical;
    case MsgIcon::Question:
        return QMessageBox::Question;
    case MsgIcon::Exclamation:
        return QMessageBox::Warning;
    case MsgIcon::Information:
        return QMessageBox::Information;
    case MsgIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

void prepare(QFileDialog& dlg, const FileRequest& r) {
    dlg.setWindowTitle(r.title);
    dlg.setNameFilter(QString()); // reset before the filters below
    const QString filter = qtFileFilter(r.filter);
    // qtFileFilter's ";;" form is split back into one filter per entry; an empty classic filter
    // adds none.
    if (!filter.isEmpty()) dlg.setNameFilters(filter.split(QStringLiteral(";;")));
    QString ext = r.defaultExt;
    // Qt's default suffix is given without its dot, so ".vts" and "vts" both end up as "vts".
    if (ext.startsWith(QLatin1Char('.'))) ext.remove(0, 1);
    dlg.setDefaultSuffix(ext);
    if (!r.initialDir.isEmpty()) dlg.setDirectory(r.initialDir);
    if (!r.fileName.isEmpty()) dlg.selectFile(r.fileName);
}

} // namespace

MsgAnswer QtDialogService::message(const MessageRequest& request) {
    QMessageBox box(qtIcon(request.icon), titleOr(request.title), request.text, QMessageBox::NoButton,
                    parentWidget());
    const QList<MsgAnswer> answers = answersOf(request.buttons);
    QList<QPushButton*> buttons;
    for (MsgAnswer a : answers)
        buttons << box.addButton(standardButton(a));
    // Clamping keeps an out-of-range default on a real button: default 2 with OK/Cancel picks
    // Cancel.
    box.setDefaultButton(buttons.at(std::clamp(request.defaultButton, 0, int(buttons.size()) - 1)));
    // Escape and the close box answer Cancel where there is one, else the single OK.
    if (answers.contains(MsgAnswer::Cancel))
        box.setEscapeButton(buttons.at(answers.indexOf(MsgAnswer::Cancel)));
    else if (answers.size() == 1)
        box.setEscapeButton(buttons.front());
    box.exec();
    // clickedButton() is null when the box closed without a button, and indexOf then gives -1.
    const int i = buttons.indexOf(qobject_cast<QPushButton*>(box.clickedButton()));
    if (i >= 0) return answers.at(i);
    // Without a click the answer is Cancel when offered, else the last button, e.g. No for Yes/No.
    return answers.contains(MsgAnswer::Cancel) ? MsgAnswer::Cancel : answers.back();
}

std::optional<QString> QtDialogService::input(const QString& prompt, const QString& title,
                                              const QString& defaultText) {
    bool ok = false;
    const QString text =
        QInputDialog::getText(parentWidget(), titleOr(title), prompt, QLineEdit::Normal, defaultText, &ok);
    // ok is false only when cancelled; an accepted empty text is returned as an empty string.
    if (!ok) return std::nullopt;
    return text;
}

std::optional<QString> QtDialogService::openFile(const FileRequest& request) {
    QFileDialog dlg(parentWidget());
    prepare(dlg, request);
    dlg.setAcceptMode(QFileDialog::AcceptOpen);
    // Only one file that already exists can be chosen.
    dlg.setFileMode(QFileDialog::ExistingFile);
    // The empty-list check guards constFirst() below.
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return std::nullopt;
    return dlg.selectedFiles().constFirst();
}

std::optional<QString> QtDialogService::saveFile(const FileRequest& request) {
    QFileDialog dlg(parentWidget());
    prepare(dlg, request);
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setFileMode(QFileDialog::AnyFile);
    // The option is the inverse of the request's flag: overwrite is confirmed only when
    // confirmOverwrite asks for it.
    dlg.setOption(QFileDialog::DontConfirmOverwrite, !request.confirmOverwrite);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return std::nullopt;
    return dlg.selectedFiles().constFirst();
}

bool QtDialogService::print(QPrinter& printer, const QString& title) {
    QPrintDialog dlg(&printer, parentWidget());
    if (!title.isEmpty()) dlg.setWindowTitle(title);
    return dlg.exec() == QDialog::Accepted;
}

bool QtDialogService::pageSetup(QPrinter& printer, const QString& title) {
    QPageSetupDialog dlg(&printer, parentWidget());
    if (!title.isEmpty()) dlg.setWindowTitle(title);
    return dlg.exec() == QDialog::Accepted;
}

bool QtDialogService::openDocument(const QString& path) {
    // The path becomes a file URL so the desktop picks the viewer for its type; the result is
    // whether a handler took it.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

} // namespace platform
