#pragma once
// The dialog service: every message box, input box, file, print and page set-up
// dialog of the program goes through the installed service, so tests can answer
// them and read what was shown.
#include <QString>

#include <optional>

class QPrinter;

namespace platform {

// Button sets, numbered as the classic message box styles 0-5.
enum class MsgButtons {
    OK = 0,
    OKCancel = 1,
    AbortRetryIgnore = 2,
    YesNoCancel = 3,
    YesNo = 4,
    RetryCancel = 5
};
enum class MsgIcon { None = 0, Critical = 16, Question = 32, Exclamation = 48, Information = 64 };
// The answers, numbered as the classic message box results.
enum class MsgAnswer { OK = 1, Cancel = 2, Abort = 3, Retry = 4, Ignore = 5, Yes = 6, No = 7 };

struct MessageRequest {
    QString text;
    MsgButtons buttons = MsgButtons::OK;
    MsgIcon icon = MsgIcon::None;
    QString title;         // empty: the program's name
    int defaultButton = 0; // 0 first, 1 second, 2 third button of the set
};

// Decodes a classic style number: buttons + icon + 256 * default button.
MessageRequest messageFromStyle(const QString& text, int style, const QString& title = {});

// The answers a button set offers, in the order of its buttons.
QList<MsgAnswer> answersOf(MsgButtons buttons);

struct FileRequest {
    QString title;
    QString filter;     // classic form: "Workbook (*.vts)|*.vts|All files|*.*"
    QString defaultExt; // added to a typed name without extension, e.g. "vts"
    QString initialDir;
    QString fileName;
    bool confirmOverwrite = false; // save only: ask before replacing a file
};

// "Workbook (*.vts)|*.vts|Excel|*.xls;*.xlsx" -> "Workbook (*.vts);;Excel (*.xls *.xlsx)".
QString qtFileFilter(const QString& classicFilter);

class DialogService {
  public:
    virtual ~DialogService() = default;

    virtual MsgAnswer message(const MessageRequest& request) = 0;
    // The typed text, or nullopt when cancelled.
    virtual std::optional<QString> input(const QString& prompt, const QString& title,
                                         const QString& defaultText) = 0;
    // The chosen path, or nullopt when cancelled.
    virtual std::optional<QString> openFile(const FileRequest& request) = 0;
    virtual std::optional<QString> saveFile(const FileRequest& request) = 0;
    // Configure the printer in place; false when cancelled (the printer is then unchanged).
    virtual bool print(QPrinter& printer, const QString& title) = 0;
    virtual bool pageSetup(QPrinter& printer, const QString& title) = 0;
    // Opens a file in the desktop's viewer for its type; false when none took it.
    virtual bool openDocument(const QString& path) = 0;

    // Shorthands.
    MsgAnswer message(const QString& text, MsgButtons buttons = MsgButtons::OK, MsgIcon icon = MsgIcon::None,
                      const QString& title = {});
    MsgAnswer msgBox(const QString& text, int style = 0, const QString& title = {});
};

// The installed service; the Qt dialogs unless a test installed its own.
DialogService& dialogs();
// Installs a service (not owned); nullptr goes back to the Qt dialogs.
void setDialogs(DialogService* service);

// Installs a service for the life of a scope and then restores the previous one.
class ScopedDialogs {
  public:
    explicit ScopedDialogs(DialogService& service);
    ~ScopedDialogs();
    ScopedDialogs(const ScopedDialogs&) = delete;
    ScopedDialogs& operator=(const ScopedDialogs&) = delete;

  private:
    DialogService* previous_;
};

} // namespace platform
