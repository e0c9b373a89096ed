/*
 * Implements the test dialog service. Each dialog method builds a Shown entry, takes its answer
 * from the front of its own queue, and appends the entry to the log. When that queue is empty it
 * falls back to a default answer and marks the entry unscripted. File and printer dialogs go
 * through two private helpers that take the queue and kind, so open/save and print/page set-up
 * share one path. A message answer the box did not offer is recorded in errors; pending and clear
 * work over all six queues.
 */
#include "platform/ui/scripted_dialog_service.h"

#include <algorithm>

namespace platform {

namespace {
// Fills only the fields every dialog sets; the rest keep the struct's defaults, so an entry starts
// as scripted until a caller finds its queue empty.
ScriptedDialogService::Shown shown(ScriptedDialogService::Kind kind, const QString& text,
                                   const QString& title) {
    ScriptedDialogService::Shown s;
    s.kind = kind;
    s.text = text;
    s.title = title;
    return s;
}
} // namespace

// Filters the log by kind, so input prompts and the texts of opened documents are left out; the
// order is the order the boxes were shown.
QStringList ScriptedDialogService::messages() const {
    QStringList out;
    for (const Shown& s : log_)
        if (s.kind == Kind::Message) out << s.text;
    return out;
}

// Counts only unanswered queue entries; the log and errors do not add to it.
int ScriptedDialogService::pending() const {
    return static_cast<int>(answers_.size() + inputs_.size() + openFiles_.size() + saveFiles_.size() +
                            prints_.size() + pageSetups_.size());
}

// Empties every queue as well as the log and errors, so no answer queued for one test can be taken
// by the next.
void ScriptedDialogService::clear() {
    answers_.clear();
    inputs_.clear();
    openFiles_.clear();
    saveFiles_.clear();
    prints_.clear();
    pageSetups_.clear();
    log_.clear();
    errors_.clear();
}

MsgAnswer ScriptedDialogService::message(const MessageRequest& request) {
    Shown s = shown(Kind::Message, request.text, request.title);
    s.buttons = request.buttons;
    s.icon = request.icon;
    s.defaultButton = request.defaultButton;
    const QList<MsgAnswer> offered = answersOf(request.buttons);
    // The default index is clamped into the offered answers: with two offered, a defaultButton of
    // 5 picks the second and -1 the first.
    const MsgAnswer byDefault = offered.at(std::clamp(request.defaultButton, 0, int(offered.size()) - 1));
    MsgAnswer answer = byDefault;
    if (answers_.isEmpty()) {
        s.scripted = false;
    } else {
        answer = answers_.dequeue();
        // The queued answer is consumed even when it is rejected, and the box returns its default,
        // so the code under test only ever sees an answer its buttons allow.
        if (!offered.contains(answer)) {
            errors_
                << QStringLiteral("answer %1 is not a button of \"%2\"").arg(int(answer)).arg(request.text);
            answer = byDefault;
        }
    }
    log_ << s;
    return answer;
}

std::optional<QString> ScriptedDialogService::input(const QString& prompt, const QString& title,
                                                    const QString& defaultText) {
    Shown s = shown(Kind::Input, prompt, title);
    s.defaultText = defaultText;
    // An unscripted box returns its default text, as if accepted unchanged; a queued std::nullopt
    // stands for the box being cancelled.
    std::optional<QString> answer = defaultText;
    if (inputs_.isEmpty())
        s.scripted = false;
    else
        answer = inputs_.dequeue();
    log_ << s;
    return answer;
}

// Shared by openFile and saveFile: the entry's text stays empty and the whole request is logged.
// With nothing queued the answer stays std::nullopt, which the caller takes as a cancelled dialog.
std::optional<QString> ScriptedDialogService::file(QQueue<std::optional<QString>>& queue, Kind kind,
                                                   const FileRequest& request) {
    Shown s = shown(kind, QString(), request.title);
    s.file = request;
    std::optional<QString> answer;
    if (queue.isEmpty())
        s.scripted = false;
    else
        answer = queue.dequeue();
    log_ << s;
    return answer;
}

std::optional<QString> ScriptedDialogService::openFile(const FileRequest& request) {
    return file(openFiles_, Kind::OpenFile, request);
}

std::optional<QString> ScriptedDialogService::saveFile(const FileRequest& request) {
    return file(saveFiles_, Kind::SaveFile, request);
}

// The setup callback runs only on an accepted answer and before the caller prints, so a test can,
// say, point the printer at an output file. A cancelled or unscripted dialog leaves the printer
// untouched and returns false.
bool ScriptedDialogService::printer(QQueue<PrinterAnswer>& queue, Kind kind, QPrinter& printer,
                                    const QString& title) {
    Shown s = shown(kind, QString(), title);
    bool accepted = false;
    if (queue.isEmpty()) {
        s.scripted = false;
    } else {
        const PrinterAnswer a = queue.dequeue();
        accepted = a.accept;
        if (accepted && a.setup) a.setup(printer);
    }
    log_ << s;
    return accepted;
}

bool ScriptedDialogService::print(QPrinter& p, const QString& title) {
    return printer(prints_, Kind::Print, p, title);
}

bool ScriptedDialogService::pageSetup(QPrinter& p, const QString& title) {
    return printer(pageSetups_, Kind::PageSetup, p, title);
}

// Nothing is queued for this dialog: every call is logged with the path as its text and reports
// success.
bool ScriptedDialogService::openDocument(const QString& path) {
    log_.append(shown(Kind::OpenDocument, path, QString()));
    return true;
}

} // namespace platform
