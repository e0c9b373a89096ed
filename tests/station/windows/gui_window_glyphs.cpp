// Characters a window cannot draw: the text walk names a text with a character that
// neither its font nor a fallback face draws, and the load-unit window shows its "℃".
#include "support/text_fit.h"

#include "platform/ui/form_font.h"
#include "platform/ui/scripted_dialog_service.h"
#include "station/link/link_buffers.h"
#include "station/windows/frm_5172a.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

using namespace station;

class GuiWindowGlyphs : public QObject {
    Q_OBJECT
  private slots:
    // The walk names the text and the character; a face that lists a character
    // with an empty glyph draws nothing either.
    void walkFindsUndrawnCharacters_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("symbolFace");
        QTest::addColumn<QString>("fault");
        QTest::newRow("degree sign in the form font") << "℃" << false << "U+2103";
        QTest::newRow("a character no face has") << "A\U0010FFFD" << false << "U+10FFFD";
        QTest::newRow("degree sign with the symbol face") << "℃" << true << "";
        QTest::newRow("Greek and Cyrillic in the sans") << "1Φ1 CosФ" << false << "";
        QTest::newRow("Chinese from the fallback") << "最大值：" << false << "";
        QTest::newRow("blanks and a line break") << " \n " << false << "";
    }
    void walkFindsUndrawnCharacters() {
        QFETCH(QString, text);
        QFETCH(bool, symbolFace);
        QFETCH(QString, fault);
        QDialog window;
        window.setWindowTitle("glyphs");
        window.resize(300, 200);
        auto* label = new QLabel(text, &window);
        label->setGeometry(10, 10, 280, 60);
        auto* button = new QPushButton(text, &window);
        button->setGeometry(10, 100, 280, 60);
        if (symbolFace)
            for (QWidget* w : {static_cast<QWidget*>(label), static_cast<QWidget*>(button)})
                w->setFont(platform::withSymbolFace(w->font()));
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QStringList cuts = testing_support::describe(testing_support::cutTexts(&window));
        if (fault.isEmpty()) {
            QVERIFY2(cuts.isEmpty(), qPrintable(cuts.join('\n')));
        } else {
            QCOMPARE(cuts.size(), 2); // the label and the button
            for (const QString& cut : cuts)
                QVERIFY2(cut.contains(fault), qPrintable(cut));
        }
    }

    // The caption beside the temperature read-out shows on the window.
    void loadUnitShowsTheDegreeSign() {
        platform::ScriptedDialogService dialogs;
        platform::ScopedDialogs installed{dialogs};
        LinkBuffers link;
        frm_5172a w(link);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QLabel* degree = nullptr;
        for (QLabel* l : w.findChildren<QLabel*>())
            if (l->text() == "℃") degree = l;
        QVERIFY(degree);
        const QImage shot = w.grab(QRect(degree->mapTo(&w, QPoint(0, 0)), degree->size())).toImage();
        int ink = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x)
                ink += qGray(shot.pixel(x, y)) < 128;
        QVERIFY2(ink > 10, qPrintable(QString::number(ink)));
        const QStringList cuts = testing_support::describe(testing_support::cutTexts(&w));
        QVERIFY2(cuts.isEmpty(), qPrintable(cuts.join('\n')));
    }
};

QTEST_MAIN(GuiWindowGlyphs)
#include "gui_window_glyphs.moc"
