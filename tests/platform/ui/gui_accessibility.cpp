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
