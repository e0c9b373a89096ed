// The property model against a small fixture control: stored form rules, twips,
// run-time read-only properties, and the generated property page.
#include "platform/controlhost/control_error.h"
#include "platform/controlhost/message_service.h"
#include "platform/controlhost/ole_colour.h"
#include "platform/controlhost/property_page.h"
#include "platform/controlhost/user_control.h"
#include "platform/ui/scripted_dialog_service.h"
#include "support/error_of.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QSpinBox>
#include <QtTest>

using namespace platform;

namespace {

// Level is kept in 0..10, Mode is an enumeration, Label defaults to the display
// name, Size is stored in twips, Serial may not be set at run time, Lit is stored
// under another key.
class Dial : public UserControl {
  public:
    using UserControl::UserControl;

    // Shared by the setter and by the table's clamp hook, so both keep Level within 0 to 10.
    static int clampLevel(int v) { return std::clamp(v, 0, 10); }

    int Level() const { return level; }
    // Clamps and then reports the change, so loads, table sets and page edits that reach this
    // setter are all clamped and announced.
    void setLevel(int v) {
        level = clampLevel(v);
        PropertyChanged(QStringLiteral("Level"));
    }
    int Mode() const { return mode; }
    void setMode(int v) { mode = v; }
    QString Label() const { return label; }
    void setLabel(const QString& v) { label = v; }
    QFont Font() const { return font; }
    void setFont(const QFont& f) { font = f; }
    int Size() const { return size; }
    void setSize(int v) { size = v; }
    int Serial() const { return serial; }
    void setSerial(int v) { serial = v; }
    bool Lit() const { return lit; }
    void setLit(bool v) { lit = v; }
    int Colour() const { return colour; }
    void setColour(int v) { colour = v; }
    float Ratio() const { return ratio; }
    void setRatio(float v) { ratio = v; }

    const PropertyTable& propertyTable() const override { return table(); }
    QString className() const override { return QStringLiteral("Dial"); }

    // One table per class, built on first use and shared by every Dial. WriteProperties writes
    // keys in table order, as the key list in the save test shows. Size is stored as a Double in
    // twips, and Lit is stored under the key Light.
    static const PropertyTable& table() {
        static const PropertyTable t({
            {.name = QStringLiteral("Level"),
             .type = PropertyType::Long,
             .defaultValue = constant(5),
             .key = QStringLiteral("Level"),
             .storedType = PropertyType::Long,
             .clamp = [](const QObject&, const QVariant& v) { return QVariant(clampLevel(v.toInt())); },
             .get = getterOf<int>(&Dial::Level),
             .set = setterOf<int>(&Dial::setLevel)},
            {.name = QStringLiteral("Mode"),
             .type = PropertyType::Long,
             .defaultValue = constant(0),
             .key = QStringLiteral("Mode"),
             .storedType = PropertyType::Long,
             .enumeration = {QStringLiteral("off"), QStringLiteral("on")},
             .get = getterOf<int>(&Dial::Mode),
             .set = setterOf<int>(&Dial::setMode)},
            {.name = QStringLiteral("Label"),
             .type = PropertyType::String,
             .defaultValue = [](const AmbientProperties& a) { return QVariant(a.displayName); },
             .key = QStringLiteral("Label"),
             .storedType = PropertyType::String,
             .get = getterOf<QString>(&Dial::Label),
             .set = setterOf<QString>(&Dial::setLabel)},
            {.name = QStringLiteral("Font"),
             .type = PropertyType::Font,
             .defaultValue = [](const AmbientProperties& a) { return QVariant(a.font); },
             .key = QStringLiteral("Font"),
             .storedType = PropertyType::Font,
             .get = getterOf<QFont>(&Dial::Font),
             .set = setterOf<QFont>(&Dial::setFont)},
            {.name = QStringLiteral("Size"),
             .type = PropertyType::Long,
             .defaultValue = constant(50),
             .key = QStringLiteral("Size"),
             .storedType = PropertyType::Double,
             .unit = StoredUnit::TwipsX,
             .get = getterOf<int>(&Dial::Size),
             .set = setterOf<int>(&Dial::setSize)},
            {.name = QStringLiteral("Serial"),
             .type = PropertyType::Long,
             .defaultValue = constant(0),
             .key = QStringLiteral("Serial"),
             .storedType = PropertyType::Long,
             .readOnlyAtRunTime = true,
             .get = getterOf<int>(&Dial::Serial),
             .set = setterOf<int>(&Dial::setSerial)},
            {.name = QStringLiteral("Lit"),
             .type = PropertyType::Boolean,
             .defaultValue = constant(true),
             .key = QStringLiteral("Light"),
             .storedType = PropertyType::Boolean,
             .readDefault = constant(false),
             .get = getterOf<bool>(&Dial::Lit),
             .set = setterOf<bool>(&Dial::setLit)},
            {.name = QStringLiteral("Colour"),
             .type = PropertyType::Colour,
             .defaultValue = constant(int(systemColour(SystemColour::ButtonFace))),
             .key = QStringLiteral("Colour"),
             .storedType = PropertyType::Colour,
             .get = getterOf<int>(&Dial::Colour),
             .set = setterOf<int>(&Dial::setColour)},
            {.name = QStringLiteral("Ratio"),
             .type = PropertyType::Single,
             .defaultValue = constant(0.1f),
             .key = QStringLiteral("Ratio"),
             .storedType = PropertyType::Single,
             .get = getterOf<float>(&Dial::Ratio),
             .set = setterOf<float>(&Dial::setRatio)},
        });
        return t;
    }

    // These start values differ from what the table's defaults would set, so a test can tell
    // whether InitProperties or ReadProperties reached each setter.
    int level = -1, mode = -1, size = -1, serial = -1, colour = 0;
    QString label = QStringLiteral("unset");
    QFont font;
    bool lit = false;
    float ratio = 0;
};

// Builds ambients with a display name and a fixed font; the other fields keep their defaults,
// which the run-time read-only test relies on being user mode.
AmbientProperties ambientFor(const QString& name) {
    AmbientProperties a;
    a.displayName = name;
    a.font = QFont(QStringLiteral("Liberation Sans"), 9);
    return a;
}

} // namespace

class TestPropertyModel : public QObject {
    Q_OBJECT
  private slots:
    void newInstanceTakesTheDefaults() {
        Dial d;
        ControlSite* site = ControlSite::attach(&d);
        site->setDisplayName(QStringLiteral("Dial7"));
        site->setAmbientFont(QFont(QStringLiteral("Liberation Serif"), 12));
        // Defaults come either from constants or from the site's ambients, so Label takes the
        // display name Dial7 and Font takes the ambient font.
        d.InitProperties();
        QCOMPARE(d.level, 5);
        QCOMPARE(d.mode, 0);
        QCOMPARE(d.label, QStringLiteral("Dial7"));
        QCOMPARE(d.font.family(), QStringLiteral("Liberation Serif"));
        QCOMPARE(d.size, 50);
        QVERIFY(d.lit);
        // Colour's default is the system-colour value itself, not the RGB it translates to.
        QCOMPARE(d.colour, int(0x8000000F));
        QCOMPARE(d.ratio, 0.1f);
    }

    // Values equal to their defaults are not written, the others are, under their key.
    void saveWritesOnlyWhatDiffersFromTheDefault() {
        Dial d;
        ControlSite::attach(&d)->setDisplayName(QStringLiteral("Dial1"));
        d.InitProperties();
        PropertyBag bag;
        d.WriteProperties(bag);
        // On failure the message names the first key written; value(0) on an empty list gives a
        // blank entry.
        QVERIFY2(bag.isEmpty(), qPrintable(bag.entries().value(0).key));

        d.setLevel(7);
        // These fields are set directly, bypassing the setters; WriteProperties reads them back
        // through the getters.
        d.label = QStringLiteral("Dial2");
        d.lit = false;
        d.size = 47;
        d.ratio = 0.25f;
        d.WriteProperties(bag);
        QStringList keys;
        for (const auto& e : bag.entries())
            keys << e.key;
        // Keys follow table order, and Lit appears under its stored key Light. Mode, Font, Serial
        // and Colour still equal their defaults, so they are left out.
        QCOMPARE(keys, (QStringList{"Level", "Label", "Size", "Light", "Ratio"}));
        QCOMPARE(bag.read(QStringLiteral("Level"), {}), QVariant(7));
        QCOMPARE(bag.read(QStringLiteral("Size"), {}), QVariant(705.0)); // 47 pixels at 15 twips per pixel
        QCOMPARE(bag.read(QStringLiteral("Light"), {}), QVariant(false));

        // Set back to its default, a value disappears from the bag again.
        d.setLevel(5);
        // The same bag is written again, so a value now equal to its default must be removed, not
        // just skipped.
        d.WriteProperties(bag);
        QVERIFY(!bag.contains(QStringLiteral("Level")));
    }

    void loadReadsKeysInAnyCaseAndDefaultsForTheRest_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("property");
        QTest::addColumn<QVariant>("expected");
        // A stored key in another case is the same key.
        QTest::newRow("key case") << "LEVEL" << QVariant(3) << "Level" << QVariant(3);
        // Loading goes through the setter, so its clamp applies.
        QTest::newRow("clamped by the setter") << "level" << QVariant(99) << "Level" << QVariant(10);
        // Level is absent from the bag, so it takes its default of 5.
        QTest::newRow("missing key") << "Other" << QVariant(3) << "Level" << QVariant(5);
        // Text that cannot be read as a number gives the default rather than zero.
        QTest::newRow("unreadable value")
            << "Level" << QVariant(QStringLiteral("many")) << "Level" << QVariant(5);
        // Surrounding spaces are ignored when text is read as a number.
        QTest::newRow("number as text")
            << "Level" << QVariant(QStringLiteral(" 4 ")) << "Level" << QVariant(4);
        QTest::newRow("missing display-name default")
            << "Other" << QVariant() << "Label" << QVariant(QStringLiteral("Dial3"));
        // Writing and reading may have different defaults for one key.
        QTest::newRow("read default differs") << "Other" << QVariant() << "Lit" << QVariant(false);
        // A stored -1 is read as true.
        QTest::newRow("boolean as -1") << "light" << QVariant(-1) << "Lit" << QVariant(true);
        // Twips to pixels: round(twips) div round(twips per pixel), the remainder dropped.
        QTest::newRow("twips") << "Size" << QVariant(705.0) << "Size" << QVariant(47);
        // 719.4 rounds to 719, and 719 div 15 is 47 with 14 left over, which is dropped.
        QTest::newRow("twips remainder dropped") << "Size" << QVariant(719.4) << "Size" << QVariant(47);
        // -15 div 15 gives -1 pixel.
        QTest::newRow("negative twips") << "Size" << QVariant(-15.0) << "Size" << QVariant(-1);
        // An unsigned 32-bit value stored as a 64-bit integer reads back into an int with the same
        // bits.
        QTest::newRow("colour as unsigned hex")
            << "Colour" << QVariant(qlonglong(0x80000012u)) << "Colour" << QVariant(int(0x80000012u));
        // 2 to the 40 does not fit in an int, so Mode falls back to its default of 0.
        QTest::newRow("integer out of range")
            << "Mode" << QVariant(qlonglong(1) << 40) << "Mode" << QVariant(0);
    }
    void loadReadsKeysInAnyCaseAndDefaultsForTheRest() {
        QFETCH(QString, key);
        QFETCH(QVariant, stored);
        QFETCH(QString, property);
        QFETCH(QVariant, expected);
        PropertyBag bag;
        // An invalid stored value means the row leaves the bag empty.
        if (stored.isValid()) bag.set(key, stored);
        Dial d;
        ControlSite::attach(&d)->setDisplayName(QStringLiteral("Dial3"));
        d.ReadProperties(bag);
        // Reads the loaded value through the property's table getter by name, so one check serves
        // every row.
        const QVariant got = Dial::table().find(property)->get(d);
        QCOMPARE(got, expected);
    }

    void roundTripKeepsEveryValue() {
        Dial a;
        a.setLevel(9);
        a.mode = 1;
        a.label = QStringLiteral("x & y");
        a.font = QFont(QStringLiteral("Liberation Mono"), 14, QFont::Bold);
        // A size of -3 pixels is stored as -45 twips and reads back as -3, since -45 is a whole
        // multiple of 15.
        a.size = -3;
        a.serial = 77;
        a.lit = false;
        a.colour = rgbLong(1, 2, 3);
        a.ratio = 0.3f;
        PropertyBag bag;
        a.WriteProperties(bag);
        Dial b;
        b.ReadProperties(bag);
        // sameValue is given each property's declared type to compare the two instances.
        for (const PropertyDef& def : Dial::table().defs())
            QVERIFY2(sameValue(def.get(a), def.get(b), def.type), qPrintable(def.name));
    }

    void bagKeysAreOneInAnyCase() {
        PropertyBag bag;
        // The third argument is the default: a value equal to it is not kept, and a value that
        // differs replaces any entry whose key matches in any case.
        bag.write(QStringLiteral("Caption"), QStringLiteral("a"), QString());
        bag.write(QStringLiteral("CAPTION"), QStringLiteral("b"), QString());
        QCOMPARE(bag.entries().size(), 1);
        QCOMPARE(bag.read(QStringLiteral("caption"), {}), QVariant(QStringLiteral("b")));
        // Writing the default removes the existing entry, which here leaves the bag empty.
        bag.write(QStringLiteral("caption"), QString(), QString()); // back to the default
        QVERIFY(bag.isEmpty());
        // "0" as text is no default of 0.
        bag.write(QStringLiteral("Text"), QStringLiteral("0"), 0);
        QVERIFY(bag.contains(QStringLiteral("text")));
    }

    void runTimeReadOnlyIsRefusedOnlyAtRunTime() {
        Dial d;
        AmbientProperties runTime = ambientFor(QStringLiteral("Dial1"));
        // raisedBy runs the lambda and returns the ControlError it throws.
        const auto e = raisedBy<ControlError>([&] {
            // The name is passed in lower case. The lookup ignores case, but the error's source is
            // built from the class name and the name as passed.
            platform::setProperty(Dial::table(), d, QStringLiteral("serial"), 5, runTime, d.className());
        });
        QCOMPARE(e.number(), 382);
        QCOMPARE(e.source(), QStringLiteral("Dial.serial"));
        QCOMPARE(e.helpFile(), QStringLiteral("ZephraSG3.chm"));
        QCOMPARE(e.helpContext(), 1000);
        // The refused set never reaches the setter.
        QCOMPARE(d.serial, -1);
        AmbientProperties design = runTime;
        design.userMode = false;
        // With userMode false, the same assignment is allowed.
        platform::setProperty(Dial::table(), d, QStringLiteral("Serial"), 5, design, d.className());
        QCOMPARE(d.serial, 5);
        // Through the table the setter's clamp applies, and the change is reported.
        QSignalSpy changed(&d, &UserControl::propertyChanged);
        platform::setProperty(Dial::table(), d, QStringLiteral("Level"), -4, runTime, d.className());
        QCOMPARE(d.level, 0);
        // setLevel's PropertyChanged call emits propertyChanged with the name and also records it
        // in changedProperties.
        QCOMPARE(changed.value(0).value(0).toString(), QStringLiteral("Level"));
        QVERIFY(d.changedProperties().contains(QStringLiteral("Level")));
    }

    void designModeIsTheAmbientOfSitelessControls() {
        Dial d;
        // A control with no site still has ambients, and they are in user mode by default.
        QVERIFY(d.ambient().userMode);
        {
            // Design mode lasts only for this scope, and it switches the ambient of controls that
            // have no site.
            ScopedDesignMode design;
            QVERIFY(!d.ambient().userMode);
        }
        QVERIFY(d.ambient().userMode);
    }

    void propertyPageEditsThroughTheSetters() {
        Dial d;
        d.InitProperties();
        // The page is built in design mode, with control dialogs routed to the scripted service so
        // that none is shown.
        ScopedDesignMode design;
        ScriptedDialogService dialogs;
        ScopedControlDialogs scoped(dialogs);
        PropertyPage page(d);
        // The editor kind follows the property: a spin box for Long, a combo box for an
        // enumeration, a check box for Boolean and a line edit for Colour.
        auto* level = qobject_cast<QSpinBox*>(page.editor(QStringLiteral("Level")));
        auto* mode = qobject_cast<QComboBox*>(page.editor(QStringLiteral("Mode")));
        auto* lit = qobject_cast<QCheckBox*>(page.editor(QStringLiteral("Lit")));
        auto* colour = qobject_cast<QLineEdit*>(page.editor(QStringLiteral("Colour")));
        QVERIFY(level && mode && lit && colour);
        QCOMPARE(level->value(), 5);
        QCOMPARE(mode->count(), 2);
        // Colours are shown as &H, then upper-case hex, then a trailing &.
        QCOMPARE(colour->text(), QStringLiteral("&H8000000F&"));

        level->setValue(40); // the setter clamps, the page shows what was kept
        QCOMPARE(d.level, 10);
        QCOMPARE(level->value(), 10);
        lit->setChecked(false);
        QVERIFY(!d.lit);
        colour->setText(QStringLiteral("&HFF&"));
        // setText alone does not emit editingFinished, and the page applies the colour text on
        // that signal, so it is emitted by hand.
        emit colour->editingFinished();
        QCOMPARE(d.colour, 0xFF);
        // An empty log means the page raised no dialog while these edits were made.
        QVERIFY(dialogs.log().isEmpty());
    }
};

QTEST_MAIN(TestPropertyModel)
#include "test_property_model.moc"
