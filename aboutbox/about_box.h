#pragma once
// The about dialog of the two control libraries. Each library compiles its own
// copy from this source and hands it its title and version.
#include <QDialog>

#include <functional>
#include <optional>

class QLabel;
class QPushButton;

namespace zephra {

struct LibraryInfo {
    QString title; // "ZephraContainer", "ZephraAniLabel"
    int major = 0;
    int minor = 0;
    int revision = 0;
};

// Where the dialog looks for the system information program: a settings store of
// keys and named values. The station has none, so the dialog's own reader finds
// nothing and "System Info..." says it is unavailable; hosts and tests may give one.
enum class RegistryRoot : quint32 { LocalMachine = 0x80000002u };
using RegistryReader =
    std::function<std::optional<QString>(RegistryRoot root, const QString& path, const QString& valueName)>;
// Starts a program in a normal window; false when it cannot be started.
using ProgramStarter = std::function<bool(const QString& program)>;

class AboutBox : public QDialog {
    Q_OBJECT
  public:
    // colourCount: the display's number of colours; unset asks the support library.
    explicit AboutBox(const LibraryInfo& library, std::optional<double> colourCount = std::nullopt,
                      QWidget* parent = nullptr);

    void StartSysInfo();
    // One registry value as text; nullopt when the key or value cannot be read.
    std::optional<QString> GetKeyValue(RegistryRoot root, const QString& path,
                                       const QString& valueName) const;

    void setRegistry(RegistryReader reader) { registry_ = std::move(reader); }
    void setProgramStarter(ProgramStarter starter) { starter_ = std::move(starter); }

    // The controls, by their design names.
    QLabel* lblTitle = nullptr;
    QLabel* lblActiveX = nullptr;
    QLabel* lblVersion = nullptr;
    QLabel* lblMakerLine = nullptr;
    QLabel* lblWebLink = nullptr;
    QLabel* lblRightsLine = nullptr;
    QLabel* lblDescription = nullptr;
    QLabel* lblDisclaimer = nullptr;
    QLabel* picIcon256 = nullptr;
    QLabel* picIcon = nullptr;
    QPushButton* cmdOK = nullptr;
    QPushButton* cmdSysInfo = nullptr;

    // The banner pictures (43 x 233): 256 colours and 16 colours.
    static QImage banner(int colours);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

  private:
    void setLinkHover(bool on);

    LibraryInfo library_;
    RegistryReader registry_;
    ProgramStarter starter_;
    bool soundPlayed_ = false;
};

// Shows the dialog modally without an owner; returns when it is closed.
void showAboutBox(const LibraryInfo& library);

// The message shown when the system information program cannot be started.
inline const QString kSysInfoUnavailable = QStringLiteral("System Information Is Unavailable At This Time");

} // namespace zephra
