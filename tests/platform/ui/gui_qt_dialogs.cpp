/*
 * Drives the real Qt dialogs of platform::QtDialogService from inside their own modal loops and
 * checks what each call returns. Each test first arms whenShown with a handler for the next dialog
 * of a given type, then makes the blocking service call. The handler runs from a polling timer
 * while that dialog's modal loop is spinning, reads what the dialog shows, and answers it by
 * click, key, accept or reject. Its findings go into captured locals that are compared once the
 * call returns, and the display name set at the start is the title a box shows when given none.
 */
#include "platform/ui/qt_dialog_service.h"

#include <QApplication>
#include <QFileDialog>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QtTest>

#include <functional>

using platform::MsgAnswer;
using platform::MsgButtons;
using platform::MsgIcon;

// QTest data columns of these enum types need them registered as metatypes.
Q_DECLARE_METATYPE(platform::MsgButtons)
Q_DECLARE_METATYPE(platform::MsgAnswer)

namespace {

// Waits for the next modal dialog of type T, then lets act answer it.
template <typename T> void whenShown(std::function<void(T*)> act) {
    // The timer hangs off the application rather than a dialog because it must exist before the
    // dialog does and keep firing inside the modal loop the next service call starts; it polls
    // every 10 ms, and act is captured by value so the handler outlives the caller's
    // std::function.
    auto* timer = new QTimer(qApp);
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, act] {
        // activeModalWidget is null until the dialog is up, and the cast fails for a modal of
        // another type, so in both cases the timer simply polls again.
        if (auto* w = qobject_cast<T*>(QApplication::activeModalWidget())) {
            // Stopping and scheduling deletion before act runs keeps the handler from firing
            // twice, even if act spins an event loop or opens another dialog.
            timer->stop();
            timer->deleteLater();
            act(w);
        }
    });
    timer->start();
}

} // namespace

class GuiQtDialogs : public QObject {
    Q_OBJECT
    platform::QtDialogService service_;

  private slots:
    // A message shown without a title must carry this display name, as messageButtons checks.
    void initTestCase() { QApplication::setApplicationDisplayName(QStringLiteral("5172F1")); }

    // Each row names the button set, the position among answersOf(buttons) to click, and the
    // answer the call must return; e.g. OKCancel with position 1 clicks Cancel.
    void messageButtons_data() {
        QTest::addColumn<MsgButtons>("buttons");
        QTest::addColumn<int>("click");
        QTest::addColumn<MsgAnswer>("answer");
        QTest::newRow("OK") << MsgButtons::OK << 0 << MsgAnswer::OK;
        QTest::newRow("OKCancel: Cancel") << MsgButtons::OKCancel << 1 << MsgAnswer::Cancel;
        QTest::newRow("AbortRetryIgnore: Ignore") << MsgButtons::AbortRetryIgnore << 2 << MsgAnswer::Ignore;
        QTest::newRow("YesNoCancel: No") << MsgButtons::YesNoCancel << 1 << MsgAnswer::No;
        QTest::newRow("YesNo: Yes") << MsgButtons::YesNo << 0 << MsgAnswer::Yes;
        QTest::newRow("RetryCancel: Retry") << MsgButtons::RetryCancel << 0 << MsgAnswer::Retry;
    }
    void messageButtons() {
        QFETCH(MsgButtons, buttons);
        QFETCH(int, click);
        QFETCH(MsgAnswer, answer);
        QString seenText, seenTitle;
        int buttonCount = 0;
        // Armed before message(), which blocks until the box is closed.
        whenShown<QMessageBox>([&](QMessageBox* box) {
            seenText = box->text();
            seenTitle = box->windowTitle();
            const QList<MsgAnswer> answers = platform::answersOf(buttons);
            buttonCount = static_cast<int>(box->buttons().size());
            // Click by the standard button that stands for the wanted answer.
            static const QHash<MsgAnswer, QMessageBox::StandardButton> map{
                {MsgAnswer::OK, QMessageBox::Ok},         {MsgAnswer::Cancel, QMessageBox::Cancel},
                {MsgAnswer::Abort, QMessageBox::Abort},   {MsgAnswer::Retry, QMessageBox::Retry},
                {MsgAnswer::Ignore, QMessageBox::Ignore}, {MsgAnswer::Yes, QMessageBox::Yes},
                {MsgAnswer::No, QMessageBox::No}};
            // answersOf lists the answers in button order, so answers.at(click) picks the wanted
            // one and the map turns it into the standard button to press.
            box->button(map.value(answers.at(click)))->click();
        });
        QCOMPARE(service_.message(QStringLiteral("Sure delete the record?"), buttons), answer);
        QCOMPARE(seenText, QStringLiteral("Sure delete the record?"));
        QCOMPARE(seenTitle, QStringLiteral("5172F1")); // no title: the program's name
        // The box must show exactly one button per answer the set offers.
        QCOMPARE(buttonCount, static_cast<int>(platform::answersOf(buttons).size()));
    }

    void messageKeys() {
        // Enter takes the preselected button; Escape answers Cancel.
        whenShown<QMessageBox>([](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Return); });
        // Style 1 + 256 is OKCancel with the second button preselected, so Return answers Cancel.
        QCOMPARE(service_.msgBox(QStringLiteral("Delete?"), 1 + 256, QStringLiteral("Prompt")),
                 MsgAnswer::Cancel);
        whenShown<QMessageBox>([](QMessageBox* box) { QTest::keyClick(box, Qt::Key_Return); });
        // Style 4 alone is YesNo with the first button preselected, giving Yes.
        QCOMPARE(service_.msgBox(QStringLiteral("Go?"), 4), MsgAnswer::Yes);
        whenShown<QMessageBox>([](QMessageBox* box) {
            QCOMPARE(box->windowTitle(), QStringLiteral("Prompt"));
            QCOMPARE(box->icon(), QMessageBox::Question);
            QTest::keyClick(box, Qt::Key_Escape);
        });
        // 3 + 32 is YesNoCancel with the question icon; Escape answers Cancel, and the handler's
        // checks confirm the title and icon the style asked for.
        QCOMPARE(service_.msgBox(QStringLiteral("Continue?"), 3 + 32, QStringLiteral("Prompt")),
                 MsgAnswer::Cancel);
    }

    void inputBox() {
        whenShown<QInputDialog>([](QInputDialog* d) {
            QCOMPARE(d->labelText(), QStringLiteral("Number:"));
            QCOMPARE(d->textValue(), QStringLiteral("*"));
            d->setTextValue(QStringLiteral("2002"));
            d->accept();
        });
        // Replacing the default text and accepting returns the typed text; the rejected call below
        // returns an empty optional.
        QCOMPARE(service_.input(QStringLiteral("Number:"), QStringLiteral("Search"), QStringLiteral("*")),
                 std::optional<QString>(QStringLiteral("2002")));
        whenShown<QInputDialog>([](QInputDialog* d) { d->reject(); });
        QCOMPARE(service_.input(QStringLiteral("Number:"), QStringLiteral("Search"), QStringLiteral("*")),
                 std::optional<QString>());
    }

    void saveDialog() {
        QTemporaryDir dir;
        platform::FileRequest r;
        r.title = QStringLiteral("Save template");
        // The bar-separated filter must reach the dialog in Qt's "description (pattern)" form,
        // checked after the call.
        r.filter = QStringLiteral("Workbook (*.vts)|*.vts");
        r.defaultExt = QStringLiteral("vts");
        r.initialDir = dir.path();
        r.fileName = QStringLiteral("report");
        QStringList filters;
        whenShown<QFileDialog>([&](QFileDialog* d) {
            filters = d->nameFilters();
            QCOMPARE(d->windowTitle(), r.title);
            QMetaObject::invokeMethod(d, "accept"); // as the Save button does
        });
        const std::optional<QString> chosen = service_.saveFile(r);
        QCOMPARE(filters, QStringList{"Workbook (*.vts)"});
        QVERIFY(chosen.has_value());
        // The bare name gets the default extension appended and is placed in the initial
        // directory.
        QCOMPARE(*chosen, QDir(dir.path()).filePath(QStringLiteral("report.vts"))); // extension added

        // The same request through openFile, rejected, gives no path.
        whenShown<QFileDialog>([](QFileDialog* d) { d->reject(); });
        QCOMPARE(service_.openFile(r), std::optional<QString>());
    }
};

// QTEST_MAIN builds the application and runs each private slot; the .moc include that follows is
// needed because the Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(GuiQtDialogs)
#include "gui_qt_dialogs.moc"
