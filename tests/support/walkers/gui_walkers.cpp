// The two window walkers must be able to fail: each row builds a small window with one
// fault the walker is there to find, and the clean window has none.
#include "platform/ui/accessibility.h"
#include "support/accessibility_walk.h"
#include "support/text_fit.h"

#include <QAccessibleWidget>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <functional>
#include <memory>

namespace {

// A combo box whose accessible interface tells no value, though the box shows one.
class MuteCombo : public QComboBox {
    Q_OBJECT
  public:
    using QComboBox::QComboBox;
};

class MuteComboAccessible : public QAccessibleWidget {
  public:
    explicit MuteComboAccessible(QWidget* w) : QAccessibleWidget(w, QAccessible::ComboBox) {}
    QString text(QAccessible::Text t) const override {
        return t == QAccessible::Name ? QStringLiteral("Port") : QString();
    }
    QStringList actionNames() const override { return {QAccessibleActionInterface::showMenuAction()}; }
    void doAction(const QString&) override {}
};

QAccessibleInterface* muteComboFactory(const QString& className, QObject* object) {
    if (className == QLatin1String("MuteCombo") && object && object->isWidgetType())
        return new MuteComboAccessible(static_cast<QWidget*>(object));
    return nullptr;
}

// A plain window of fixed size; the rows place their controls by hand.
std::unique_ptr<QWidget> window(const char* title) {
    auto w = std::make_unique<QWidget>();
    w->setWindowTitle(QString::fromLatin1(title));
    w->resize(320, 200);
    return w;
}

QPushButton* button(QWidget* parent, const QString& text, const QRect& place) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QStringLiteral("button_") + QString::number(parent->children().size()));
    b->setGeometry(place);
    return b;
}

// The clean window both walkers pass: every text has its room, every control a name,
// a value and a Tab stop.
std::unique_ptr<QWidget> cleanWindow() {
    auto w = window("clean");
    auto* layout = new QVBoxLayout(w.get());
    auto* label = new QLabel(QStringLiteral("Number:"), w.get());
    auto* edit = new QLineEdit(w.get());
    label->setBuddy(edit);
    edit->setAccessibleName(QStringLiteral("Number"));
    auto* combo = new QComboBox(w.get());
    combo->addItems({QStringLiteral("COM1"), QStringLiteral("COM2")});
    combo->setAccessibleName(QStringLiteral("Port"));
    auto* tree = new QTreeWidget(w.get());
    tree->setHeaderHidden(true);
    new QTreeWidgetItem(tree, {QStringLiteral("short")});
    tree->setAccessibleName(QStringLiteral("Items"));
    layout->addWidget(label);
    layout->addWidget(edit);
    layout->addWidget(combo);
    layout->addWidget(tree);
    layout->addWidget(new QPushButton(QStringLiteral("OK"), w.get()));
    return w;
}

using Builder = std::function<std::unique_ptr<QWidget>()>;

// The clean window with one more control, made by make and named name.
Builder withOneMore(const char* name, std::function<QWidget*(QWidget*)> make) {
    return [name, make] {
        auto w = cleanWindow();
        QWidget* control = make(w.get());
        control->setObjectName(QString::fromLatin1(name));
        w->layout()->addWidget(control);
        return w;
    };
}

QStringList textFaults(QWidget* w) {
    return testing_support::describe(testing_support::cutTexts(w));
}

} // namespace

Q_DECLARE_METATYPE(Builder)

class WalkersTest : public QObject {
    Q_OBJECT
  private slots:
    // The program's accessibility (a combo box read as its label, with its text as the
    // value), and before it the mute combo box of its own.
    void initTestCase() {
        QAccessible::installFactory(muteComboFactory);
        platform::installAccessibility();
    }

    void textWalkFindsEachCut_data() {
        QTest::addColumn<Builder>("build");
        QTest::addColumn<QString>("fault"); // empty: the window is clean
        QTest::newRow("clean window") << Builder(cleanWindow) << QString();
        QTest::newRow("label narrower than its text") << Builder([] {
            auto w = window("narrow");
            auto* l = new QLabel(QStringLiteral("A caption far wider than its label"), w.get());
            l->setObjectName(QStringLiteral("narrow"));
            l->setGeometry(10, 10, 40, 20);
            return w;
        }) << QStringLiteral("narrow \"A caption far wider than its label\": width");
        QTest::newRow("covered label") << Builder([] {
            auto w = window("covered");
            auto* l = new QLabel(QStringLiteral("Voltage"), w.get());
            l->setObjectName(QStringLiteral("voltage"));
            l->setGeometry(10, 10, 120, 20);
            button(w.get(), QStringLiteral("Go"), QRect(20, 5, 60, 30));
            return w;
        }) << QStringLiteral("voltage \"Voltage\": covered by button_");
        QTest::newRow("cut tree item") << Builder([] {
            auto w = window("tree");
            auto* tree = new QTreeWidget(w.get());
            tree->setHeaderHidden(true);
            tree->setGeometry(10, 10, 80, 120);
            tree->setColumnWidth(0, 40);
            auto* top = new QTreeWidgetItem(tree, {QStringLiteral("Top")});
            new QTreeWidgetItem(top, {QStringLiteral("An item whose text the column cuts")});
            top->setExpanded(true);
            return w;
        }) << QStringLiteral("\"An item whose text the column cuts\": tree item");
    }
    void textWalkFindsEachCut() { expectTheRowsFault(textFaults); }

    void keyboardWalkFindsEachFault_data() {
        QTest::addColumn<Builder>("build");
        QTest::addColumn<QString>("fault");
        QTest::newRow("clean window") << Builder(cleanWindow) << QString();
        QTest::newRow("control Tab skips") << withOneMore("skipped", [](QWidget* parent) -> QWidget* {
            auto* skipped = new QPushButton(QStringLiteral("Skipped"), parent);
            skipped->setFocusPolicy(Qt::NoFocus);
            return skipped;
        }) << QStringLiteral("skipped: Tab does not reach it");
        QTest::newRow("unnamed button")
            << withOneMore("unnamed", [](QWidget* parent) -> QWidget* { return new QPushButton(parent); })
            << QStringLiteral("unnamed: no name");
        QTest::newRow("combo box without a value") << withOneMore("mute", [](QWidget* parent) -> QWidget* {
            auto* mute = new MuteCombo(parent);
            mute->addItems({QStringLiteral("COM3"), QStringLiteral("COM4")});
            return mute;
        }) << QStringLiteral("mute: value not readable (COM3)");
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
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        const QStringList faults = walk(w.get());
        const bool found =
            fault.isEmpty() ? faults.isEmpty() : faults.size() == 1 && faults.first().contains(fault);
        QVERIFY2(found, qPrintable(QStringLiteral("expected: %1\nfound:\n%2").arg(fault, faults.join('\n'))));
    }
};

QTEST_MAIN(WalkersTest)
#include "gui_walkers.moc"
