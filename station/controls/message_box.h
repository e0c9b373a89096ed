#pragma once
// The program's own message box: a borderless, centred, modal window with a
// gradient title strip the user drags it by, a multi-line text field, one of four
// icons and up to three painted buttons that change their look under the mouse.
// show_msg fills and shows it; nothing else opens it.
#include <QDialog>
#include <QPixmap>
#include <QString>

#include <array>

class QLabel;
class QPlainTextEdit;

namespace station {

// Button sets of show_msg.
enum class MsgButtonSet : int {
    OK = 0,
    OKCancel = 1,
    YesNo = 2,
    YesNoCancel = 3,
    RetryCancel = 4,
    AbortRetryIgnore = 5
};

// Icons of show_msg.
enum class MsgBoxIcon : int { Stop = 0, Information = 1, Exclamation = 2, Question = 3 };

// Where the window's parts go for a text length and a button set, in twips
// (15 twips to the pixel). Buttons keep their designed captions and places for a
// set outside 0-5.
struct MsgBoxLayout {
    double width = 0;
    double height = 0;
    double messageHeight = 0;
    double buttonTop = 0;
    std::array<double, 3> buttonLeft{};
    std::array<bool, 3> buttonVisible{};
    std::array<QString, 3> captions{}; // "\r\nOK" and so on
};
MsgBoxLayout msgBoxLayout(qsizetype textLength, int buttons);

// The answer code for a button caption: each of OK, Cancel, Yes, No, Abort, Retry,
// Ignore found in it (case-sensitive, in this order) replaces the code found
// before; "" when none is found.
QString msgAnswerCode(const QString& caption);

class MessageBox : public QDialog {
    Q_OBJECT
  public:
    enum class Look { Normal, Hover, Pressed };

    // Loads the window with its design values (the load step).
    explicit MessageBox(QWidget* parent = nullptr);
    ~MessageBox() override;

    // Fills the window as show_msg does, up to but not including showing it.
    void fill(const QString& text, int buttons, const QString& title, int icon, bool rightToLeft);

    // The answer of the button that closed the box; "" while none has.
    QString answer() const { return answer_; }

    // Parts, named as designed.
    QWidget* TitleBar = nullptr;
    QLabel* label4 = nullptr; // title
    QLabel* Label5 = nullptr; // title shadow
    QPlainTextEdit* message = nullptr;
    QLabel* micon = nullptr;
    std::array<QLabel*, 3> Picture{}; // Picture1..Picture3
    std::array<QLabel*, 3> Label{};   // Label1..Label3, the captions in the buttons

    Look look(int button) const { return looks_[button]; }
    // The title strip's picture as drawn at load.
    QImage titleImage() const;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void reject() override;

  private:
    void followWidth();
    void setLook(int button, Look look);
    void allNormal();
    void answerWith(int button);
    void startDrag(QMouseEvent* event);
    int buttonOfLabel(QObject* watched) const;

    std::array<Look, 3> looks_{};
    std::array<QPixmap, 3> lookPictures_{}; // normal, up, down
    QString answer_;
    bool dragging_ = false;
    QPoint dragOffset_;
};

// Shows text in the program's own box and returns when it has been closed.
// buttons: a MsgButtonSet value; title "" stands for the application's title;
// icon: a MsgBoxIcon value. The answer code of the button that closed the box
// ("1" OK, "2" Cancel, "3" Abort, "4" Retry, "5" Ignore, "6" Yes, "7" No) is left
// in msg_result, which keeps its value when the box closes without one.
void show_msg(QString& msg_result, const QString& text, int buttons, const QString& title, int icon,
              bool rightToLeft = false, QWidget* parent = nullptr);

} // namespace station
