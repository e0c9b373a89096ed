// The form builder: one control of each kind from a table, with its name,
// caption, place in pixels, parent, accessible name, list and initial state;
// and the mistakes in a table that it refuses.
#include "platform/ui/form_builder.h"

#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QToolButton>
#include <QtTest>

#include <stdexcept>

using platform::ControlEntry;
using platform::ControlKind;
using platform::FormBuilder;
using K = platform::ControlKind;

namespace {

// A small window with one control of each kind; places are not multiples of 15
// where the rounding matters.
const ControlEntry kForm[] = {
    {K::Panel, "Picture1(2)", "", {0, 0, 15255, 435}},
    {K::Frame, "Frame2", "static", {3360, 1290, 11775, 2400}},
    {K::Label, "", "Select:", {4800, 90, 700, 300}, "Picture1(2)"},
    {K::TextBox, "Text1", "Running:00h00m00s", {240, 5000, 2880, 315}, "Frame2", platform::ReadOnly},
    {K::DropDownCombo, "Combo1", "", {8200, 60, 900, 315}, "Picture1(2)", {}, "ADDR:", {"1", "2", "3"}},
    {K::DropDownList,
     "Combo6",
     "",
     {5500, 60, 1700, 315},
     "Picture1(2)",
     {},
     "Select:",
     {"three phase", "one   phase"}},
    {K::ListBox, "List1", "", {100, 100, 1500, 1000}, "Frame2", {}, {}, {"a", "b"}},
    {K::CheckBox, "Check2(0)", "Ua", {14, 29, 811, 300}, "Frame2", platform::Checked},
    {K::OptionButton, "Option1", "A4", {30, 44, 600, 300}, "Frame2"},
    {K::Picture, "Picture1(3)", "", {}, "", platform::Hidden},
    {K::Button,
     "xpcmdbutton1(13)",
     "voltage modulation ",
     {240, 660, 2880, 450},
     "Frame2",
     platform::Disabled},
    {K::ToolButton, "CurtButton2(0)", "", {0, 30, 375, 375}, "Picture1(2)", {}, "New", {}, "New"},
    {K::Slider, "Slider1(1)", "", {0, 600, 3000, 300}, "Frame2"},
    {K::Custom, "F1Book1(3)", "", {60, 120, 8900, 2220}, "Frame2", {}, "static book"},
};

// One expected control per row, matched to kForm by name; parent is the object name of the widget
// it must sit in, with "form" meaning the top window.
struct Expected {
    const char* name;
    const char* className;
    const char* parent;
    QRect pixels;
    const char* text; // caption, box text or title
    const char* accessible;
    bool visible, enabled;
};

} // namespace

// Each test builds its table onto a fresh top-level QWidget and checks the result through the
// builder's lookups (widget, get, fill) and through the accessibility interface.
class GuiFormBuilder : public QObject {
    Q_OBJECT

  private slots:
    void buildsEveryKind_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("className");
        QTest::addColumn<QString>("parent");
        QTest::addColumn<QRect>("pixels");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("accessible");
        QTest::addColumn<bool>("visible");
        QTest::addColumn<bool>("enabled");
        // Pixels are the table's values divided by 15 with the fraction dropped: Combo1's x 8200
        // gives 546.67, expected as 546, and List1's height 1000 gives 66.67, expected as 66.
        // Picture1(3) has no place, so its rect is null and its geometry goes unchecked. A control
        // without its own accessible name expects its object name (Text1, List1, Slider1(1)),
        // except the panel and the hidden picture, which expect an empty name.
        const Expected rows[] = {
            {"Picture1(2)", "QWidget", "form", {0, 0, 1017, 29}, "", "", true, true}, // a panel: its role
                                                                                      // says it
            {"Frame2", "QGroupBox", "form", {224, 86, 785, 160}, "static", "static", true, true},
            {"Text1", "QLineEdit", "Frame2", {16, 333, 192, 21}, "Running:00h00m00s", "Text1", true, true},
            {"Combo1", "QComboBox", "Picture1(2)", {546, 4, 60, 21}, "1", "ADDR:", true, true},
            {"Combo6", "QComboBox", "Picture1(2)", {366, 4, 113, 21}, "three phase", "Select:", true, true},
            {"List1", "QListWidget", "Frame2", {6, 6, 100, 66}, "", "List1", true, true},
            {"Check2(0)", "QCheckBox", "Frame2", {0, 1, 54, 20}, "Ua", "Ua", true, true},
            {"Option1", "QRadioButton", "Frame2", {2, 2, 40, 20}, "A4", "A4", true, true},
            {"Picture1(3)", "QLabel", "form", {}, "", "", false, true},
            {"xpcmdbutton1(13)",
             "QPushButton",
             "Frame2",
             {16, 44, 192, 30},
             "voltage modulation ",
             "voltage modulation",
             true,
             false},
            {"CurtButton2(0)", "QToolButton", "Picture1(2)", {0, 2, 25, 25}, "", "New", true, true},
            {"Slider1(1)", "QSlider", "Frame2", {0, 40, 200, 20}, "", "Slider1(1)", true, true},
            {"F1Book1(3)", "QFrame", "Frame2", {4, 8, 593, 148}, "", "static book", true, true},
        };
        // Each expected row becomes one data row titled by the control's name, so a failure names
        // the control.
        for (const Expected& e : rows)
            QTest::newRow(e.name) << e.name << e.className << e.parent << e.pixels << e.text << e.accessible
                                  << e.visible << e.enabled;
    }
    void buildsEveryKind() {
        QFETCH(QString, name);
        QFETCH(QString, className);
        QFETCH(QString, parent);
        QFETCH(QRect, pixels);
        QFETCH(QString, text);
        QFETCH(QString, accessible);
        QFETCH(bool, visible);
        QFETCH(bool, enabled);

        QWidget form;
        form.setObjectName(QStringLiteral("form"));
        // The factory answers every Custom row with a plain QFrame, which is why F1Book1(3) is
        // expected as class QFrame.
        FormBuilder builder(&form, [](const ControlEntry&, QWidget* parent) { return new QFrame(parent); });
        // The whole table is built before the form is shown.
        builder.build(kForm);
        // Shown so that isVisible reports each control's own Hidden state; on an unshown form
        // every control would read as invisible.
        form.show();

        QWidget* w = builder.widget(name);
        QVERIFY(w);
        QCOMPARE(w->objectName(), name);
        QCOMPARE(QString::fromLatin1(w->metaObject()->className()), className);
        // The parent is compared by object name, so the top window needs the name "form" that was
        // set just above.
        QCOMPARE(w->parentWidget()->objectName(), parent);
        // A null expected rect skips the geometry check; it matches only the Picture1(3) row,
        // which the table gives no place.
        if (!pixels.isNull()) QCOMPARE(w->geometry(), pixels);
        // What the bus reads, as a screen reader hears it.
        const auto busName = [w] {
            return QAccessible::queryAccessibleInterface(w)->text(QAccessible::Name);
        };
        // Trimmed because the button's caption ends in a space that its expected accessible name
        // leaves out.
        QCOMPARE(busName().trimmed(), accessible);
        QCOMPARE(w->isVisible(), visible);
        QCOMPARE(w->isEnabled(), enabled);
        QString shown;
        // Only the matching cast fills shown; a QLabel or QSlider matches none, so its expected
        // text is empty. A combo shows its first item because nothing sets its current index.
        if (auto* l = qobject_cast<QLineEdit*>(w)) shown = l->text();
        if (auto* c = qobject_cast<QComboBox*>(w)) shown = c->currentText();
        if (auto* b = qobject_cast<QAbstractButton*>(w)) shown = b->text();
        if (auto* g = qobject_cast<QGroupBox*>(w)) shown = g->title();
        QCOMPARE(shown, text);
        // A caption the window changes ("Start" becoming "Stop") is the name read from then on.
        if (auto* b = qobject_cast<QAbstractButton*>(w); b && !b->text().isEmpty()) {
            // Only buttons with a non-empty caption reach this point; the tool button's empty
            // caption skips it. The name is compared untrimmed, so it must follow the new caption
            // exactly.
            b->setText(QStringLiteral("Stop"));
            QCOMPARE(busName(), QStringLiteral("Stop"));
        }
    }

    // What a row says beyond name and place: lists, states, the unnamed label.
    void rowDetails() {
        QWidget form;
        // Nothing is shown here: only row contents are checked, not visibility.
        FormBuilder builder(&form, [](const ControlEntry&, QWidget* parent) { return new QFrame(parent); });
        builder.build(kForm);

        auto* combo = builder.get<QComboBox>(QStringLiteral("Combo1"));
        QVERIFY(combo->isEditable());
        QCOMPARE(combo->count(), 3);
        // The edit field of a combo must not add typed text to its list.
        QCOMPARE(combo->insertPolicy(), QComboBox::NoInsert);
        auto* list = builder.get<QComboBox>(QStringLiteral("Combo6"));
        QVERIFY(!list->isEditable());
        // Runs of spaces inside an item are kept as given.
        QCOMPARE(list->itemText(1), QStringLiteral("one   phase"));
        QCOMPARE(builder.get<QListWidget>(QStringLiteral("List1"))->count(), 2);
        QVERIFY(builder.get<QLineEdit>(QStringLiteral("Text1"))->isReadOnly());
        QVERIFY(builder.get<QCheckBox>(QStringLiteral("Check2(0)"))->isChecked());
        QVERIFY(!builder.get<QRadioButton>(QStringLiteral("Option1"))->isChecked());
        QCOMPARE(builder.get<QToolButton>(QStringLiteral("CurtButton2(0)"))->toolTip(),
                 QStringLiteral("New"));

        // The label has no name but is built where its row says.
        const auto labels = builder.get<QWidget>(QStringLiteral("Picture1(2)"))->findChildren<QLabel*>();
        QCOMPARE(labels.size(), 1);
        QCOMPARE(labels[0]->text(), QStringLiteral("Select:"));
        // 4800, 90, 700 and 300 divided by 15 with the fraction dropped give 320, 6, 46 and 20.
        QCOMPARE(labels[0]->geometry(), QRect(320, 6, 46, 20));
        QVERIFY(labels[0]->objectName().isEmpty());
    }

    void fillsControlArrays() {
        // Only three rows; no control is named b(3).
        const ControlEntry rows[] = {{K::Button, "b(0)", "zero", {}},
                                     {K::Button, "b(2)", "two", {}},
                                     {K::Label, "b(1)", "a label", {}}};
        QWidget form;
        FormBuilder builder(&form);
        builder.build(rows);
        std::array<QPushButton*, 4> b{};
        // The test expects slot i to hold the button named "b(i)" and slots with no button of that
        // index to stay null.
        builder.fill(QStringLiteral("b"), b);
        QCOMPARE(b[0]->text(), QStringLiteral("zero"));
        // b(1) exists but is a QLabel, so its slot stays null rather than holding the label.
        QVERIFY(!b[1]); // a label, not a button
        QCOMPARE(b[2]->text(), QStringLiteral("two"));
        QVERIFY(!b[3]);
    }

    void containerTakesTheChildren() {
        QWidget form;
        QWidget* inner = nullptr;
        // The factory keeps a pointer to the inner widget so the test can later name it as the
        // container.
        FormBuilder builder(&form, [&](const ControlEntry&, QWidget* parent) {
            auto* outer = new QFrame(parent);
            inner = new QWidget(outer);
            return outer;
        });
        const ControlEntry outer[] = {{K::Custom, "VirtualForm(0)", "", {0, 0, 3000, 3000}}};
        builder.build(outer);
        // Must follow the build of VirtualForm(0) and precede the build of any row whose parent it
        // is; rows built afterwards with that parent go into inner rather than into the outer
        // frame.
        builder.setContainer(QStringLiteral("VirtualForm(0)"), inner);
        const ControlEntry child[] = {{K::CheckBox, "Check2(4)", "Ib", {}, "VirtualForm(0)"}};
        builder.build(child);
        QCOMPARE(builder.widget(QStringLiteral("Check2(4)"))->parentWidget(), inner);
    }

    void refusesBadTables_data() {
        QTest::addColumn<int>("row");
        QTest::newRow("parent listed after its child") << 0;
        QTest::newRow("name listed twice") << 1;
        QTest::newRow("custom control without a factory") << 2;
        QTest::newRow("control of another kind asked for") << 3;
    }
    void refusesBadTables() {
        QFETCH(int, row);
        QWidget form;
        FormBuilder builder(&form);
        bool threw = false;
        try {
            switch (row) {
            case 0:
                // Frame1 has not been added, so the parent named by this row cannot be found yet.
                builder.add({K::Label, "Label1", "x", {}, "Frame1"});
                break;
            case 1:
                builder.add({K::Label, "Label1", "x", {}});
                // The second row reuses the name Label1 even though its kind differs.
                builder.add({K::Button, "Label1", "y", {}});
                break;
            case 2:
                // This builder was made without a factory, so it has nothing to build a Custom row
                // with.
                builder.add({K::Custom, "Pego1", "", {}});
                break;
            case 3:
                builder.add({K::Label, "Label1", "x", {}});
                // Asking for a control under the wrong widget type also throws; the label itself
                // was added without fault.
                builder.get<QPushButton>(QStringLiteral("Label1"));
                break;
            }
        } catch (const std::logic_error&) {
            threw = true;
        }
        QVERIFY(threw);
    }
};

QTEST_MAIN(GuiFormBuilder)
#include "gui_form_builder.moc"
