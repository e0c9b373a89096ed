#include "platform/ui/accessibility.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleTextInterface>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

using namespace platform;

class TestAccessibility : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase() { installAccessibility(); }
    void comboGivesItsListAndValue_data();
    void comboGivesItsListAndValue();
    void closedListItemsAreNotOnScreen_data();
    void closedListItemsAreNotOnScreen();
    void listItemsKeepTheirObjectsAcrossChanges();
    void readOutGivesItsTextAndItsChanges();
    void markingReplacesAnEarlierInterface();
};

void TestAccessibility::comboGivesItsListAndValue_data() {
    QTest::addColumn<bool>("editable");
    QTest::newRow("drop-down list") << false;
    QTest::newRow("with an edit field") << true;
}

// Named by its label, the combo lists its items, with the current one selected (the
// closed list too), and gives its edit field where there is one.
void TestAccessibility::comboGivesItsListAndValue() {
    QFETCH(bool, editable);
    QWidget form;
    auto* label = new QLabel(QStringLiteral("Select:"), &form);
    auto* combo = new QComboBox(&form);
    combo->setEditable(editable);
    label->setBuddy(combo);
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(combo);
    combo->addItems({QStringLiteral("9600"), QStringLiteral("19200"), QStringLiteral("57600")});
    combo->setCurrentIndex(1);

    QCOMPARE(a->text(QAccessible::Name), QStringLiteral("Select:"));
    QCOMPARE(a->childCount(), editable ? 2 : 1);
    QAccessibleInterface* list = a->child(0);
    QVERIFY(list);
    QCOMPARE(list->object(), combo->view());
    QCOMPARE(list->parent()->object(), combo);
    QCOMPARE(a->indexOfChild(list), 0);
    QStringList items;
    QStringList selected;
    for (int i = 0; i < list->childCount(); ++i) {
        QAccessibleInterface* item = list->child(i);
        items << item->text(QAccessible::Name);
        if (item->state().selected) selected << item->text(QAccessible::Name);
    }
    QCOMPARE(items, QStringList({"9600", "19200", "57600"}));
    QCOMPARE(selected, QStringList({"19200"}));
    if (editable) {
        QAccessibleInterface* edit = a->child(1);
        QCOMPARE(edit->object(), combo->lineEdit());
        QAccessibleTextInterface* text = edit->textInterface();
        QCOMPARE(text->text(0, text->characterCount()), QStringLiteral("19200"));
    }

    combo->setCurrentIndex(2); // the selection follows a change by the program
    selected.clear();
    for (int i = 0; i < list->childCount(); ++i)
        if (list->child(i)->state().selected) selected << list->child(i)->text(QAccessible::Name);
    QCOMPARE(selected, QStringList({"57600"}));
}

void TestAccessibility::closedListItemsAreNotOnScreen_data() {
    QTest::addColumn<bool>("panelShown");
    QTest::newRow("on a shown panel") << true;
    QTest::newRow("on a hidden panel") << false;
}

// Only an open list's items are on screen: closed, or on a hidden panel, none reads as
// showing, focusable or placed, while the current one stays selected.
void TestAccessibility::closedListItemsAreNotOnScreen() {
    QFETCH(bool, panelShown);
    QWidget form;
    form.resize(300, 200);
    auto* panel = new QWidget(&form);
    panel->setGeometry(40, 40, 200, 100);
    auto* combo = new QComboBox(panel);
    combo->setGeometry(10, 10, 120, 24);
    combo->addItems({QStringLiteral("Dynamic data"), QStringLiteral("Static data"), QStringLiteral("Curve")});
    combo->setCurrentIndex(1);
    panel->setVisible(panelShown);
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(combo)->child(0);
    QVERIFY(list);
    QCOMPARE(list->childCount(), 3);

    const auto onScreen = [list] {
        QStringList out;
        for (int i = 0; i < list->childCount(); ++i) {
            QAccessibleInterface* item = list->child(i);
            const QAccessible::State s = item->state();
            if (!s.invisible || s.focusable || !item->rect().isEmpty()) out << item->text(QAccessible::Name);
        }
        return out;
    };
    QCOMPARE(onScreen(), QStringList());
    QVERIFY(list->child(1)->state().selected);

    if (!panelShown) return;
    combo->showPopup();
    QTRY_VERIFY(combo->view()->isVisible());
    QCOMPARE(onScreen(), QStringList({"Dynamic data", "Static data", "Curve"}));
    const QRect popup(combo->view()->mapToGlobal(QPoint(0, 0)), combo->view()->size());
    QVERIFY(popup.contains(list->child(2)->rect().topLeft()));
    combo->hidePopup();
    QTRY_VERIFY(!combo->view()->isVisible());
    QCOMPARE(onScreen(), QStringList());
}

// An item's object stays the one a screen reader holds while rows come and go round it;
// one whose row is gone is withdrawn.
void TestAccessibility::listItemsKeepTheirObjectsAcrossChanges() {
    QComboBox combo;
    combo.addItems({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3")});
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(&combo)->child(0);
    const QAccessible::Id two = QAccessible::uniqueId(list->child(1));
    QAccessibleInterface* three = list->child(2);
    QCOMPARE(list->child(1), QAccessible::accessibleInterface(two));

    combo.insertItem(0, QStringLiteral("0"));
    combo.removeItem(2); // "2"
    QCOMPARE(list->child(2), three);
    QCOMPARE(list->indexOfChild(three), 2);
    QCOMPARE(three->text(QAccessible::Name), QStringLiteral("3"));
    QCOMPARE(list->child(0)->text(QAccessible::Name), QStringLiteral("0"));
    QCOMPARE(QAccessible::accessibleInterface(two), nullptr);
    QCOMPARE(list->childCount(), 3);
}

// A read-out keeps its name and gives what it shows through the text interface. (Its
// change notices reach only an active bridge: the bus test hears them.)
void TestAccessibility::readOutGivesItsTextAndItsChanges() {
    QLabel readOut(QStringLiteral("0"));
    readOut.setAccessibleName(QStringLiteral("atmosphere"));
    markReadOut(&readOut);
    readOut.show();
    QVERIFY(QTest::qWaitForWindowExposed(&readOut));
    QAccessibleInterface* a = QAccessible::queryAccessibleInterface(&readOut);
    QCOMPARE(a->text(QAccessible::Name), QStringLiteral("atmosphere"));
    QAccessibleTextInterface* text = a->textInterface();
    QVERIFY(text);
    QCOMPARE(text->text(0, text->characterCount()), QStringLiteral("0"));

    readOut.setText(QStringLiteral("101.3"));
    QCOMPARE(text->text(0, text->characterCount()), QStringLiteral("101.3"));
    QCOMPARE(text->text(3, -1), QStringLiteral(".3"));
}

// A label whose plain interface exists before it is marked gets the marked one. (The
// notices of the old object going and the new one coming reach only an active bridge.)
void TestAccessibility::markingReplacesAnEarlierInterface() {
    QWidget form;
    auto* readOut = new QLabel(QStringLiteral("27.18"), &form);
    readOut->setAccessibleName(QStringLiteral("Environmental temperature"));
    QAccessibleInterface* plain = QAccessible::queryAccessibleInterface(readOut);
    QVERIFY(!plain->textInterface());
    markReadOut(readOut);
    QAccessibleInterface* marked = QAccessible::queryAccessibleInterface(readOut);
    QVERIFY(marked->textInterface());
    QCOMPARE(marked->parent()->object(), &form);
    QVERIFY(marked->parent()->indexOfChild(marked) >= 0);
}

QTEST_MAIN(TestAccessibility)
#include "gui_accessibility.moc"
