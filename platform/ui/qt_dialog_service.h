/*
 * Declares the DialogService that shows Qt's standard dialogs; dialogs() falls back to one static
 * instance of it.
 */
#pragma once
// The dialog service on Qt's standard dialogs, parented to the active window.
#include "platform/ui/dialog_service.h"

namespace platform {

class QtDialogService : public DialogService {
  public:
    using DialogService::message;
    MsgAnswer message(const MessageRequest& request) override;
    std::optional<QString> input(const QString& prompt, const QString& title,
                                 const QString& defaultText) override;
    std::optional<QString> openFile(const FileRequest& request) override;
    std::optional<QString> saveFile(const FileRequest& request) override;
    bool print(QPrinter& printer, const QString& title) override;
    bool pageSetup(QPrinter& printer, const QString& title) override;
    bool openDocument(const QString& path) override;
};

} // namespace platform
