/*
 * Checks the parts of the dialog layer that need no window: numeric message styles turned into
 * requests, bar-separated file filters turned into Qt's form, the scripted service tests use in
 * place of real dialogs, and the global slot through which code reaches the current service.
 * ScriptedDialogService is fed answers ahead of time with its queue calls; each dialog call takes
 * the next queued item or, with none queued, falls back to the preselected button, the default
 * text, or a cancel. Every call is recorded in log(), message texts in messages(), and answers
 * that do not fit in errors().
 */
#include "platform/runtime/errors.h"
#include "platform/ui/dialog_service.h"
#include "platform/ui/qt_dialog_service.h"
#include "platform/ui/scripted_dialog_service.h"

#include <QPrinter>
#include <QtTest>

using platform::FileRequest;
using platform::MsgAnswer;
using platform::MsgButtons;
using platform::MsgIcon;
using platform::ScriptedDialogService;

Q_DECLARE_METATYPE(platform::MsgButtons)
Q_DECLARE_METATYPE(platform::MsgIcon)

class TestDialogs : public QObject {
    Q_OBJECT
  private slots:
    // The style number is a sum, as the rows show: 0 to 5 choose the buttons, 16, 32, 48 and 64
    // the icon, and 256 or 512 make the second or third button preselected. E.g. 3 + 48 + 512
    // gives YesNoCancel, the exclamation icon and default index 2.
    void styleNumbers_data() {
        QTest::addColumn<int>("style");
        QTest::addColumn<MsgButtons>("buttons");
        QTest::addColumn<MsgIcon>("icon");
        QTest::addColumn<int>("defaultButton");
        QTest::newRow("0") << 0 << MsgButtons::OK << MsgIcon::None << 0;
        QTest::newRow("OKCancel question") << 1 + 32 << MsgButtons::OKCancel << MsgIcon::Question << 0;
        QTest::newRow("OKCancel, Cancel preselected")
            << 1 + 256 << MsgButtons::OKCancel << MsgIcon::None << 1;
        QTest::newRow("AbortRetryIgnore critical")
            << 2 + 16 << MsgButtons::AbortRetryIgnore << MsgIcon::Critical << 0;
        QTest::newRow("YesNoCancel, third")
            << 3 + 48 + 512 << MsgButtons::YesNoCancel << MsgIcon::Exclamation << 2;
        QTest::newRow("YesNo information") << 4 + 64 << MsgButtons::YesNo << MsgIcon::Information << 0;
        QTest::newRow("RetryCancel") << 5 << MsgButtons::RetryCancel << MsgIcon::None << 0;
        // 512 asks for a third button when OK is the only one; the default falls back to index 0
        // rather than pointing past the buttons.
        QTest::newRow("default past the buttons") << 0 + 512 << MsgButtons::OK << MsgIcon::None << 0;
    }
    void styleNumbers() {
        QFETCH(int, style);
        QFETCH(MsgButtons, buttons);
        QFETCH(MsgIcon, icon);
        QFETCH(int, defaultButton);
        const platform::MessageRequest r =
            platform::messageFromStyle(QStringLiteral("t"), style, QStringLiteral("T"));
        QCOMPARE(r.buttons, buttons);
        QCOMPARE(r.icon, icon);
        QCOMPARE(r.defaultButton, defaultButton);
        QCOMPARE(r.title, QStringLiteral("T"));
    }
    void badStyleIsError5() {
        // Button values outside 0 to 5, here 6 and -1, are refused with a RuntimeError rather than
        // mapped.
        QVERIFY_THROWS_EXCEPTION(platform::RuntimeError, platform::messageFromStyle(QString(), 6));
        QVERIFY_THROWS_EXCEPTION(platform::RuntimeError, platform::messageFromStyle(QString(), -1));
    }

    // Classic filters alternate description and pattern separated by bars; Qt wants "description
    // (patterns)" entries joined by ";;". A description already showing its pattern is kept, a
    // bare one gets the pattern appended, ";" between patterns becomes a space, and a trailing bar
    // adds no empty entry.
    void fileFilters_data() {
        QTest::addColumn<QString>("classic");
        QTest::addColumn<QString>("qt");
        QTest::newRow("description shows pattern") << "Workbook (*.vts)|*.vts"
                                                   << "Workbook (*.vts)";
        QTest::newRow("bare description") << "Workbook|*.vts"
                                          << "Workbook (*.vts)";
        QTest::newRow("two entries, several patterns") << "Excel|*.xls;*.xlsx|All files (*.*)|*.*"
                                                       << "Excel (*.xls *.xlsx);;All files (*.*)";
        QTest::newRow("trailing bar") << "Workbook (*.vts)|*.vts|"
                                      << "Workbook (*.vts)";
        QTest::newRow("empty") << ""
                               << "";
    }
    void fileFilters() {
        QFETCH(QString, classic);
        QFETCH(QString, qt);
        QCOMPARE(platform::qtFileFilter(classic), qt);
    }

    void scriptedMessages() {
        ScriptedDialogService d;
        // Queued answers are taken in order: Cancel goes to the first box, Yes to the second.
        d.queueAnswer(MsgAnswer::Cancel);
        d.queueAnswer(MsgAnswer::Yes);
        QCOMPARE(d.message(QStringLiteral("The data is not stored,continue?"), MsgButtons::OKCancel,
                           MsgIcon::None, QStringLiteral("Prompt")),
                 MsgAnswer::Cancel);
        // 4 + 32 is YesNo with the question icon; the log below confirms both.
        QCOMPARE(d.msgBox(QStringLiteral("Sure?"), 4 + 32), MsgAnswer::Yes);
        // Nothing queued: the preselected button answers, and the entry says so.
        QCOMPARE(d.msgBox(QStringLiteral("Delete?"), 1 + 256, QStringLiteral("Prompt")), MsgAnswer::Cancel);
        // With no style the box is OK only and answers OK.
        QCOMPARE(d.msgBox(QStringLiteral("Saved")), MsgAnswer::OK);

        // messages() keeps the text of every message box in call order, scripted or not.
        QCOMPARE(d.messages(),
                 (QStringList{"The data is not stored,continue?", "Sure?", "Delete?", "Saved"}));
        QCOMPARE(d.log().size(), 4);
        const ScriptedDialogService::Shown& first = d.log().at(0);
        QCOMPARE(first.kind, ScriptedDialogService::Kind::Message);
        QCOMPARE(first.title, QStringLiteral("Prompt"));
        QCOMPARE(first.buttons, MsgButtons::OKCancel);
        QVERIFY(first.scripted);
        QCOMPARE(d.log().at(1).icon, MsgIcon::Question);
        QCOMPARE(d.log().at(1).buttons, MsgButtons::YesNo);
        QCOMPARE(d.log().at(2).defaultButton, 1);
        QVERIFY(!d.log().at(2).scripted);
        QVERIFY(d.errors().isEmpty());
        // Both queued answers were used, so nothing is pending and no mismatch was recorded.
        QCOMPARE(d.pending(), 0);
    }

    void answerTheBoxDoesNotOfferIsReported() {
        ScriptedDialogService d;
        d.queueAnswer(MsgAnswer::Yes);
        // A queued Yes does not fit an OK/Cancel box: the call answers OK instead and records an
        // error naming the box's text, so a wrong script shows up in errors() rather than as a
        // silently wrong branch.
        QCOMPARE(d.message(QStringLiteral("Saved"), MsgButtons::OKCancel), MsgAnswer::OK);
        QCOMPARE(d.errors().size(), 1);
        QVERIFY(d.errors().at(0).contains(QLatin1String("Saved")));
    }

    void scriptedInputAndFiles() {
        ScriptedDialogService d;
        d.queueInput(QStringLiteral("200201"));
        // A queued nullopt is taken as a cancelled input box.
        d.queueInput(std::nullopt);
        QCOMPARE(d.input(QStringLiteral("Please input generator number:"), QStringLiteral("Search"),
                         QStringLiteral("*")),
                 std::optional<QString>(QStringLiteral("200201")));
        QCOMPARE(d.input(QStringLiteral("p"), QString(), QStringLiteral("*")), std::optional<QString>());
        QCOMPARE(d.input(QStringLiteral("p"), QString(), QStringLiteral("*")),
                 std::optional<QString>(QStringLiteral("*"))); // unscripted: the default
        QCOMPARE(d.log().at(0).text, QStringLiteral("Please input generator number:"));
        QCOMPARE(d.log().at(0).defaultText, QStringLiteral("*"));

        FileRequest save;
        save.title = QStringLiteral("Save as");
        save.filter = QStringLiteral("Workbook (*.vts)|*.vts");
        save.defaultExt = QStringLiteral("vts");
        d.queueSaveFile(QStringLiteral("/tmp/a.vts"));
        d.queueOpenFile(std::nullopt);
        QCOMPARE(d.saveFile(save), std::optional<QString>(QStringLiteral("/tmp/a.vts")));
        QCOMPARE(d.openFile(save), std::optional<QString>());
        QCOMPARE(d.openFile(save), std::optional<QString>()); // unscripted: cancelled
        // Log entries follow call order across kinds: three inputs at 0 to 2, the save at 3, the
        // scripted open at 4 and the unscripted open at 5.
        QCOMPARE(d.log().at(3).kind, ScriptedDialogService::Kind::SaveFile);
        QCOMPARE(d.log().at(3).file.filter, save.filter);
        QCOMPARE(d.log().at(4).kind, ScriptedDialogService::Kind::OpenFile);
        QVERIFY(!d.log().at(5).scripted);
        // messages() holds only message boxes, so input and file calls leave it empty though the
        // log has six entries.
        QVERIFY(d.messages().isEmpty());
    }

    void scriptedPrinting() {
        ScriptedDialogService d;
        QPrinter printer(QPrinter::HighResolution);
        const QString out = QDir::temp().filePath(QStringLiteral("scripted.pdf"));
        // A queued print runs its callback on the caller's printer, here pointing output at a PDF
        // file, and makes print() report success.
        d.queuePrint([&](QPrinter& p) { p.setOutputFileName(out); });
        d.queuePageSetupCancel();
        QVERIFY(d.print(printer, QStringLiteral("Print")));
        QCOMPARE(printer.outputFileName(), out);
        // The queued cancel makes pageSetup() return false.
        QVERIFY(!d.pageSetup(printer, QString()));
        QVERIFY(!d.print(printer, QString())); // unscripted: cancelled
        QCOMPARE(d.log().size(), 3);
        QCOMPARE(d.log().at(1).kind, ScriptedDialogService::Kind::PageSetup);
    }

    void installedService() {
        // With nothing installed, dialogs() hands out the Qt-backed service.
        QVERIFY(dynamic_cast<platform::QtDialogService*>(&platform::dialogs()));
        ScriptedDialogService outer;
        {
            // ScopedDialogs installs a service for its lifetime and puts the previous one back
            // when it ends, so scopes nest: the inner message reaches only inner, and outer is
            // current again once nested is gone.
            platform::ScopedDialogs scope(outer);
            QCOMPARE(&platform::dialogs(), &outer);
            ScriptedDialogService inner;
            {
                platform::ScopedDialogs nested(inner);
                platform::dialogs().msgBox(QStringLiteral("to inner"));
            }
            QCOMPARE(&platform::dialogs(), &outer);
            QCOMPARE(inner.messages(), QStringList{"to inner"});
        }
        QVERIFY(dynamic_cast<platform::QtDialogService*>(&platform::dialogs()));
        // setDialogs installs a service without a scope; passing nullptr goes back to the
        // Qt-backed default.
        platform::setDialogs(&outer);
        QCOMPARE(&platform::dialogs(), &outer);
        platform::setDialogs(nullptr);
        QVERIFY(dynamic_cast<platform::QtDialogService*>(&platform::dialogs()));
    }
};

QTEST_MAIN(TestDialogs)
#include "test_dialogs.moc"
