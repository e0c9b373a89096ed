// The two window walkers must be able to fail: each row builds a small window with one
// fault the walker is there to find, and the clean window has none.
#include "platform/ui/accessibility.h"
#include "support/accessibility_walk.h"
#include "support/text_fit.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <functional>
#include <memory>

namespace {

// A combo box whose accessible interface tells no value, though the box shows one: it
// reads the shown text as its name, as a plain combo box does on some desktops.
class MuteCombo : public QComboBox {
    Q_OBJECT
  public:
    using QComboBox::QComboBox;
};

// The Name is the box's current text, and every other text kind is an empty string, so a walker
// that asks for the Value gets nothing although the box shows one.
class MuteComboAccessible : public QAccessibleWidget {
  public:
    explicit MuteComboAccessible(QWidget* w) : QAccessibleWidget(w, QAccessible::ComboBox) {}
    QString text(QAccessible::Text t) const override {
        return t == QAccessible::Name ? static_cast<QComboBox*>(widget())->currentText() : QString();
    }
    // The box lists a show-menu action whose doAction does nothing, so the only fault the row
    // shows is the missing value.
    QStringList actionNames() const override { return {QAccessibleActionInterface::showMenuAction()}; }
    void doAction(const QString&) override {}
};

// A button whose accessible interface has a name but offers nothing to press it with.
class MuteButton : public QPushButton {
    Q_OBJECT
  public:
    using QPushButton::QPushButton;
};

// There is a fixed Name and no actionNames override, so this interface adds no Press action of its
// own; the row expects "send: no action Press".
class MuteButtonAccessible : public QAccessibleWidget {
  public:
    explicit MuteButtonAccessible(QWidget* w) : QAccessibleWidget(w, QAccessible::Button) {}
    QString text(QAccessible::Text t) const override {
        return t == QAccessible::Name ? QStringLiteral("Send") : QString();
    }
};

// This is the factory installed in initTestCase. It answers only for widgets whose meta-object
// class name is MuteCombo or MuteButton, which their Q_OBJECT macros provide. Returning nullptr
// leaves every other object to the other installed factories.
QAccessibleInterface* muteFactory(const QString& className, QObject* object) {
    if (!object || !object->isWidgetType()) return nullptr;
    // The isWidgetType check above is what makes this static_cast sound.
    auto* w = static_cast<QWidget*>(object);
    if (className == QLatin1String("MuteCombo")) return new MuteComboAccessible(w);
    if (className == QLatin1String("MuteButton")) return new MuteButtonAccessible(w);
    return nullptr;
}

// A plain window of fixed size; the rows place their controls by hand.
std::unique_ptr<QWidget> window(const char* title) {
    auto w = std::make_unique<QWidget>();
    w->setWindowTitle(QString::fromLatin1(title));
    w->resize(320, 200);
    return w;
}

// Names a control of a row's window and places it by hand.
template <typename Control> Control* put(Control* control, const char* name, const QRect& place) {
    control->setObjectName(QString::fromLatin1(name));
    control->setGeometry(place);
    // The control comes back with its own type so a row can keep using it, as the fill row does
    // with setAutoFillBackground.
    return control;
}

// Sized to the width of text in the control's font plus extra: the text fits the control's
// face, though not the room inside the frame its style draws.
template <typename Control>
Control* justWideEnough(Control* control, const QString& text, int extra, const QPoint& at) {
    // The height is always 30. For a caption 100 px wide in the control's font and an extra of 2,
    // the control is 102 by 30 at the given point.
    control->setGeometry(QRect(at, QSize(control->fontMetrics().horizontalAdvance(text) + extra, 30)));
    return control;
}

QPushButton* button(QWidget* parent, const QString& text, const QRect& place) {
    auto* b = new QPushButton(text, parent);
    // The parent already counts the new button among its children, so the number includes it. Rows
    // match only the "button_" prefix, so the number never has to be known.
    b->setObjectName(QStringLiteral("button_") + QString::number(parent->children().size()));
    b->setGeometry(place);
    return b;
}

// The clean window both walkers pass: every text has its room, every control a name,
// a value and a Tab stop, and the read-out tells its value.
std::unique_ptr<QWidget> cleanWindow() {
    auto w = window("clean");
    auto* layout = new QVBoxLayout(w.get());
    auto* label = new QLabel(QStringLiteral("Number:"), w.get());
    auto* edit = new QLineEdit(w.get());
    // In the clean window the label's buddy is the edit; the edit also gets its own accessible
    // name.
    label->setBuddy(edit);
    edit->setAccessibleName(QStringLiteral("Number"));
    auto* combo = new QComboBox(w.get());
    // With items in it, the box has a value to report, COM1, and its name "Port" differs from that
    // value, so "named by its value" does not apply.
    combo->addItems({QStringLiteral("COM1"), QStringLiteral("COM2")});
    combo->setAccessibleName(QStringLiteral("Port"));
    auto* tree = new QTreeWidget(w.get());
    // With the header hidden, the only text the tree shows is its item.
    tree->setHeaderHidden(true);
    new QTreeWidgetItem(tree, {QStringLiteral("short")});
    tree->setAccessibleName(QStringLiteral("Items"));
    layout->addWidget(label);
    layout->addWidget(edit);
    layout->addWidget(combo);
    // A read-out: read as its name with its text as the value.
    auto* reading = new QLabel(QStringLiteral("230.5 V"), w.get());
    reading->setAccessibleName(QStringLiteral("Voltage"));
    platform::markReadOut(reading);
    layout->addWidget(tree);
    layout->addWidget(reading);
    // The OK button gives the window a focusable, pressable control; a window with no Tab stop at
    // all draws "Tab reaches nothing", as the last keyboard row shows.
    layout->addWidget(new QPushButton(QStringLiteral("OK"), w.get()));
    return w;
}

using Builder = std::function<std::unique_ptr<QWidget>()>;

// The clean window with one more control, made by make and named name.
Builder withOneMore(const char* name, std::function<QWidget*(QWidget*)> make) {
    // The name is captured as a pointer. Every caller passes a string literal, which outlives the
    // row that runs the builder later. Each call of the builder makes a fresh clean window.
    return [name, make] {
        auto w = cleanWindow();
        QWidget* control = make(w.get());
        control->setObjectName(QString::fromLatin1(name));
        // The extra control goes at the end of the clean window's layout, after the OK button.
        w->layout()->addWidget(control);
        return w;
    };
}

// The clean window with one more control, named covered, under a panel laid over it.
Builder withCovered(std::function<QWidget*(QWidget*)> make) {
    return [make] {
        auto w = cleanWindow();
        auto* place = new QWidget(w.get());
        // Without this minimum height the holder could be laid out with no height, and the control
        // would have no area for the cover to hide.
        place->setMinimumHeight(30);
        auto* layout = new QVBoxLayout(place);
        // Zero margins let the control fill the holder, so the cover sitting at the holder's
        // origin lies over all of it.
        layout->setContentsMargins(0, 0, 0, 0);
        QWidget* control = make(place);
        control->setObjectName(QStringLiteral("covered"));
        layout->addWidget(control);
        // The cover is a later sibling of the control, so it stacks above it. Because it is not in
        // the layout, resize alone sets its size, and 400 by 100 is larger than the holder.
        auto* cover = new QWidget(place);
        cover->setObjectName(QStringLiteral("cover"));
        cover->resize(400, 100);
        w->layout()->addWidget(place);
        return w;
    };
}

// This gives the text walker the same QWidget* to QStringList shape as keyboardFaults, so both
// tests share expectTheRowsFault.
QStringList textFaults(QWidget* w) {
    return testing_support::describe(testing_support::cutTexts(w));
}

} // namespace

// QTest::addColumn and QFETCH keep column values in QVariant, so a std::function column needs this
// declaration.
Q_DECLARE_METATYPE(Builder)

class WalkersTest : public QObject {
    Q_OBJECT
  private slots:
    // The program's accessibility (a combo box read as its label, with its text as the
    // value), and before it the mute controls' own.
    void initTestCase() {
        QAccessible::installFactory(muteFactory);
        platform::installAccessibility();
    }

    // Each row builds a window with exactly one fault that the text walker must report. The
    // expected text is matched as a substring.
    void textWalkFindsEachCut_data() {
        QTest::addColumn<Builder>("build");
        QTest::addColumn<QString>("fault"); // empty: the window is clean
        QTest::newRow("clean window") << Builder(cleanWindow) << QString();
        QTest::newRow("label narrower than its text") << Builder([] {
            auto w = window("narrow");
            auto* l = new QLabel(QStringLiteral("A caption far wider than its label"), w.get());
            l->setObjectName(QStringLiteral("narrow"));
            // The label is 40 px wide, far narrower than its caption, while 20 px of height is
            // enough for one line, so only the width fault is expected.
            l->setGeometry(10, 10, 40, 20);
            return w;
        }) << QStringLiteral("narrow \"A caption far wider than its label\": width");
        QTest::newRow("covered label") << Builder([] {
            auto w = window("covered");
            auto* l = new QLabel(QStringLiteral("Voltage"), w.get());
            l->setObjectName(QStringLiteral("voltage"));
            l->setGeometry(10, 10, 120, 20);
            // The button spans x 20 to 80 and y 5 to 35, and the label spans x 10 to 130 and y 10
            // to 30. They overlap, and the button is created later, so it lies on top.
            button(w.get(), QStringLiteral("Go"), QRect(20, 5, 60, 30));
            return w;
        }) << QStringLiteral("voltage \"Voltage\": covered by button_");
        QTest::newRow("cut tree item") << Builder([] {
            auto w = window("tree");
            auto* tree = new QTreeWidget(w.get());
            tree->setHeaderHidden(true);
            tree->setGeometry(10, 10, 80, 120);
            // The tree is 80 px wide but its column is held to 40 px. The child's longer text, set
            // in one step further in, cannot fit.
            tree->setColumnWidth(0, 40);
            auto* top = new QTreeWidgetItem(tree, {QStringLiteral("Top")});
            new QTreeWidgetItem(top, {QStringLiteral("An item whose text the column cuts")});
            // Expanding the top item makes the child row visible, so the walker can see it.
            top->setExpanded(true);
            return w;
        }) << QStringLiteral("\"An item whose text the column cuts\": tree item");
        QTest::newRow("tree item without a glyph") << Builder([] {
            auto w = window("tree glyph");
            auto* tree = put(new QTreeWidget(w.get()), "items", QRect(10, 10, 200, 120));
            tree->setHeaderHidden(true);
            new QTreeWidgetItem(tree, {QStringLiteral("A\U0010FFFD")});
            // Unlike the other rows, the expected text here begins with the window title and the
            // object name.
            return w;
        }) << QStringLiteral("tree glyph / items \"A\U0010FFFD\": tree item without a glyph");
        QTest::newRow("label lower than its lines") << Builder([] {
            auto w = window("low");
            put(new QLabel(QStringLiteral("First line\nSecond line"), w.get()), "low",
                QRect(10, 10, 200, 16));
            return w;
        }) << QStringLiteral("low \"First line\nSecond line\": height");
        QTest::newRow("label running out of its panel at the side") << Builder([] {
            auto w = window("side");
            auto* panel = put(new QWidget(w.get()), "panel", QRect(10, 10, 30, 40));
            // The panel is 30 wide and 40 high. The label ends at x 200 (past 30) and at y 30
            // (within 40), so it breaks only the width.
            put(new QLabel(QStringLiteral("Frequency"), panel), "frequency", QRect(0, 10, 200, 20));
            return w;
        }) << QStringLiteral("frequency \"Frequency\": width outside its parent");
        QTest::newRow("label running out of its panel at the foot") << Builder([] {
            auto w = window("foot");
            auto* panel = put(new QWidget(w.get()), "panel", QRect(10, 10, 200, 30));
            // The panel is 200 wide and 30 high. The label ends at x 150 (within 200) and at y 40
            // (past 30), so it breaks only the height.
            put(new QLabel(QStringLiteral("Frequency"), panel), "frequency", QRect(0, 20, 150, 20));
            return w;
        }) << QStringLiteral("frequency \"Frequency\": height outside its parent");
        QTest::newRow("label partly on a filled panel beneath it") << Builder([] {
            auto w = window("partly");
            // The fill paints its own background over x 10 to 70 and y 10 to 70. The label, at x
            // 40 to 190 and y 30 to 50, lies on it only between x 40 and 70.
            put(new QFrame(w.get()), "fill", QRect(10, 10, 60, 60))->setAutoFillBackground(true);
            put(new QLabel(QStringLiteral("Frequency"), w.get()), "frequency", QRect(40, 30, 150, 20));
            return w;
        }) << QStringLiteral("frequency \"Frequency\": partly on fill");
        QTest::newRow("read-out wider than inside its frame") << Builder([] {
            auto w = window("read-out");
            const QString text = QStringLiteral("230.5 V");
            // The empty rect is only a placeholder; justWideEnough sets the real geometry on the
            // next line but one.
            auto* box = put(new QLineEdit(text, w.get()), "reading", {});
            // A read-only line edit is the read-out form that this row checks.
            box->setReadOnly(true);
            // The 4 extra pixels cover the text itself but not the frame and margins the style
            // draws inside the edit.
            justWideEnough(box, text, 4, {10, 10});
            return w;
        }) << QStringLiteral("reading \"230.5 V\": width");
        QTest::newRow("button caption wider than inside its frame") << Builder([] {
            auto w = window("button");
            const QString text = QStringLiteral("Start the rounds");
            // With 2 px beyond the caption width, the button's frame and padding leave too little
            // room inside.
            justWideEnough(put(new QPushButton(text, w.get()), "start", {}), text, 2, {10, 10});
            return w;
        }) << QStringLiteral("start \"Start the rounds\": width");
        QTest::newRow("check box caption wider than beside its box") << Builder([] {
            auto w = window("check box");
            const QString text = QStringLiteral("Continue below");
            // With 8 px beyond the caption width, the check box indicator and its spacing leave
            // the caption too little room.
            justWideEnough(put(new QCheckBox(text, w.get()), "below", {}), text, 8, {10, 10});
            return w;
        }) << QStringLiteral("below \"Continue below\": width");
        QTest::newRow("group title wider than its box") << Builder([] {
            auto w = window("group");
            // The box is 80 px wide, narrower than its title in the font.
            put(new QGroupBox(QStringLiteral("A title far wider than its box"), w.get()), "group",
                QRect(10, 10, 80, 80));
            return w;
        }) << QStringLiteral("group \"A title far wider than its box\": width");
    }
    void textWalkFindsEachCut() { expectTheRowsFault(textFaults); }

    void keyboardWalkFindsEachFault_data() {
        QTest::addColumn<Builder>("build");
        QTest::addColumn<QString>("fault");
        QTest::newRow("clean window") << Builder(cleanWindow) << QString();
        // Each keyboard row adds one faulty control to the clean window, or builds its own window,
        // so exactly one fault is expected.
        QTest::newRow("control Tab skips") << withOneMore("skipped", [](QWidget* parent) -> QWidget* {
            auto* skipped = new QPushButton(QStringLiteral("Skipped"), parent);
            // NoFocus takes the button out of the Tab chain while it stays shown and named.
            skipped->setFocusPolicy(Qt::NoFocus);
            return skipped;
        }) << QStringLiteral("skipped: Tab does not reach it");
        QTest::newRow("unnamed button")
            << withOneMore("unnamed", [](QWidget* parent) -> QWidget* { return new QPushButton(parent); })
            << QStringLiteral("unnamed: no name");
        QTest::newRow("combo box without a value") << withOneMore("mute", [](QWidget* parent) -> QWidget* {
            // The Mute class name makes muteFactory hand back MuteComboAccessible. COM3 is the
            // first item and so the shown text that the expected fault quotes.
            auto* mute = new MuteCombo(parent);
            mute->addItems({QStringLiteral("COM3"), QStringLiteral("COM4")});
            return mute;
        }) << QStringLiteral("mute: value not readable (COM3)");
        QTest::newRow("button named by its internal name")
            << withOneMore(
                   "go",
                   [](QWidget* parent) -> QWidget* { return new QPushButton(QStringLiteral("go"), parent); })
            << QStringLiteral("go: internal name on the bus");
        QTest::newRow("combo box named by its value")
            << withOneMore("named",
                           [](QWidget* parent) -> QWidget* {
                               auto* box = new QComboBox(parent);
                               box->addItems({QStringLiteral("COM5"), QStringLiteral("COM6")});
                               // The accessible name is set to COM5, which is also the item the
                               // box shows first.
                               box->setAccessibleName(QStringLiteral("COM5"));
                               return box;
                           })
            << QStringLiteral("named: named by its value COM5");
        QTest::newRow("label showing a value it does not tell")
            << withOneMore("reading",
                           [](QWidget* parent) -> QWidget* {
                               // This label is the clean window's read-out without markReadOut, so
                               // its shown text is not reported as a value.
                               auto* reading = new QLabel(QStringLiteral("230.5 V"), parent);
                               reading->setAccessibleName(QStringLiteral("Voltage"));
                               return reading;
                           })
            << QStringLiteral("reading: value not readable (230.5 V)");
        QTest::newRow("button without a press action")
            << withOneMore(
                   "send",
                   [](QWidget* parent) -> QWidget* { return new MuteButton(QStringLiteral("Send"), parent); })
            << QStringLiteral("send: no action Press");
        QTest::newRow("Tab stop under a panel") << withCovered([](QWidget* parent) -> QWidget* {
            // A QLineEdit takes Tab focus by default, so the covered edit is still a Tab stop.
            auto* box = new QLineEdit(parent);
            box->setAccessibleName(QStringLiteral("Hidden number"));
            return box;
        }) << QStringLiteral("covered: Tab stop that is not shown");
        QTest::newRow("button under a panel the bus can press")
            << withCovered([](QWidget* parent) -> QWidget* {
                   auto* b = new QPushButton(QStringLiteral("Hidden"), parent);
                   // The button is no Tab stop, so the only fault left is that the bus can still
                   // press it under the cover.
                   b->setFocusPolicy(Qt::NoFocus);
                   return b;
               })
            << QStringLiteral("covered: pressable where it is not shown");
        QTest::newRow("window without a Tab stop") << Builder([] {
            auto w = window("no stop");
            // A label alone gives the window no focusable control.
            put(new QLabel(QStringLiteral("Nothing to press"), w.get()), "caption", QRect(10, 10, 200, 20));
            return w;
        }) << QStringLiteral("Tab reaches nothing");
    }
    void keyboardWalkFindsEachFault() {
        expectTheRowsFault([](QWidget* w) { return testing_support::keyboardFaults(w); });
    }

  private:
    // The row's window, shown: the walker finds its fault and nothing else, and nothing
    // in the clean window.
    static void expectTheRowsFault(const std::function<QStringList(QWidget*)>& walk) {
        QFETCH(Builder, build);
        QFETCH(QString, fault);
        const std::unique_ptr<QWidget> w = build();
        // The window is shown and exposed before the walk, so layouts have run and the walkers see
        // real geometry and visibility.
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        const QStringList faults = walk(w.get());
        const bool found =
            fault.isEmpty() ? faults.isEmpty() : faults.size() == 1 && faults.first().contains(fault);
        QVERIFY2(found, qPrintable(QStringLiteral("expected: %1\nfound:\n%2").arg(fault, faults.join('\n'))));
    }
};

// QTEST_MAIN creates the QApplication that the widgets and accessibility need.
QTEST_MAIN(WalkersTest)
#include "gui_walkers.moc"
