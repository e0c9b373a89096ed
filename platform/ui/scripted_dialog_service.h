#pragma once
// A dialog service for tests: answers come from queues, and every dialog asked
// for is logged with its texts. With nothing queued, a message box gives its
// default button (as Enter would), an input box its default text, and file,
// print and page set-up dialogs are cancelled; such answers are marked unscripted.
#include "platform/ui/dialog_service.h"

#include <QList>
#include <QQueue>
#include <QStringList>

#include <functional>

namespace platform {

class ScriptedDialogService : public DialogService {
  public:
    enum class Kind { Message, Input, OpenFile, SaveFile, Print, PageSetup, OpenDocument };

    struct Shown {
        Kind kind = Kind::Message;
        QString text; // message text, input prompt or the document opened
        QString title;
        MsgButtons buttons = MsgButtons::OK;
        MsgIcon icon = MsgIcon::None;
        int defaultButton = 0;
        QString defaultText;  // input boxes
        FileRequest file;     // file dialogs
        bool scripted = true; // false when no answer was queued
    };

    using PrinterSetup = std::function<void(QPrinter&)>;

    void queueAnswer(MsgAnswer answer) { answers_.enqueue(answer); }
    void queueInput(std::optional<QString> text) { inputs_.enqueue(std::move(text)); }
    void queueOpenFile(std::optional<QString> path) { openFiles_.enqueue(std::move(path)); }
    void queueSaveFile(std::optional<QString> path) { saveFiles_.enqueue(std::move(path)); }
    // Accepts the next print dialog, after applying setup (e.g. a PDF output file).
    void queuePrint(PrinterSetup setup = {}) { prints_.enqueue({true, std::move(setup)}); }
    void queuePrintCancel() { prints_.enqueue({false, {}}); }
    void queuePageSetup(PrinterSetup setup = {}) { pageSetups_.enqueue({true, std::move(setup)}); }
    void queuePageSetupCancel() { pageSetups_.enqueue({false, {}}); }

    const QList<Shown>& log() const { return log_; }
    // The message texts shown, in order.
    QStringList messages() const;
    // Problems with the script: an answer the box did not offer. Empty when all went well.
    const QStringList& errors() const { return errors_; }
    // Answers queued but not asked for yet.
    int pending() const;
    void clear();

    using DialogService::message;
    MsgAnswer message(const MessageRequest& request) override;
    std::optional<QString> input(const QString& prompt, const QString& title,
                                 const QString& defaultText) override;
    std::optional<QString> openFile(const FileRequest& request) override;
    std::optional<QString> saveFile(const FileRequest& request) override;
    bool print(QPrinter& printer, const QString& title) override;
    bool pageSetup(QPrinter& printer, const QString& title) override;
    // Logged with the path as its text; the viewer always takes it.
    bool openDocument(const QString& path) override;

  private:
    struct PrinterAnswer {
        bool accept;
        PrinterSetup setup;
    };
    bool printer(QQueue<PrinterAnswer>& queue, Kind kind, QPrinter& printer, const QString& title);
    std::optional<QString> file(QQueue<std::optional<QString>>& queue, Kind kind, const FileRequest& request);

    QQueue<MsgAnswer> answers_;
    QQueue<std::optional<QString>> inputs_;
    QQueue<std::optional<QString>> openFiles_;
    QQueue<std::optional<QString>> saveFiles_;
    QQueue<PrinterAnswer> prints_;
    QQueue<PrinterAnswer> pageSetups_;
    QList<Shown> log_;
    QStringList errors_;
};

} // namespace platform
