// The design harness: stored controls on disk, and a label designed through its
// pages, applied, saved and loaded again.
#include "platform/controlhost/class_registry.h"
#include "platform/controlhost/control_error.h"
#include "platform/controlhost/message_service.h"
#include "platform/controlhost/property_page.h"
#include "platform/controlhost/user_control.h"
#include "platform/ui/screen_place.h"
#include "platform/ui/scripted_dialog_service.h"
#include "support/text_fit.h"
#include "tools/zdesign/bag_file.h"
#include "tools/zdesign/design_window.h"
#include "tools/zdesign/fuzz_input.h"
#include "zglobals/zglobals.h"

#include <QBuffer>
#include <QLabel>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScrollArea>
#include <QSet>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <limits>

using namespace zdesign;

class TestZDesign : public QObject {
    Q_OBJECT
  private slots:
    void initTestCase();
    void storedControlRoundTrip();
    void valuesJsonCannotHoldRoundTrip_data();
    void valuesJsonCannotHoldRoundTrip();
    void damagedFilesAreRefused_data();
    void damagedFilesAreRefused();
    void damagedBagsLoadAndWhatIsSavedReadsBack_data();
    void damagedBagsLoadAndWhatIsSavedReadsBack();
    void picturesOfOneControlAreBoundedTogether_data();
    void picturesOfOneControlAreBoundedTogether();
    void loadedLabelIsLaidOutAsSaved();
    void oneFontLimitForBothLibraries_data();
    void oneFontLimitForBothLibraries();
    void fuzzInputReachesEveryEnumerationValue_data();
    void fuzzInputReachesEveryEnumerationValue();
    void designALabelThroughItsPages();
    void pagesShowWhatTheLibraryDescribes_data();
    void pagesShowWhatTheLibraryDescribes();
    void missingLibraryIsNamed();
    void windowFitsAScreenLowerThanItsPages_data();
    void windowFitsAScreenLowerThanItsPages();
};

void TestZDesign::initTestCase() {
    // Libraries are looked up in the staging directory, which is where every DesignWindow below
    // finds its library.
    platform::ClassRegistry::instance().setSearchPaths({QStringLiteral(STATION_STAGE_DIR)});
}

// Saves a bag with a bool, int, float, double, string, font and picture, then loads it back.
// Entries must keep their order and exact types, so the float stays a float and not a double.
void TestZDesign::storedControlRoundTrip() {
    QTemporaryDir dir;
    QImage image(5, 3, QImage::Format_ARGB32);
    image.fill(QColor(10, 20, 30));
    QFont font(QStringLiteral("Liberation Sans"), 18);
    font.setBold(true);
    StoredControl out{QStringLiteral("ZephraAniLabel.ZPAniLabel"), {}};
    out.bag.set(QStringLiteral("AutoSize"), true);
    out.bag.set(QStringLiteral("ImageCount"), 1);
    out.bag.set(QStringLiteral("FontSize"), 18.5f);
    out.bag.set(QStringLiteral("Ratio"), 0.25);
    out.bag.set(QStringLiteral("Caption"), QStringLiteral("test system of alternator 2.0"));
    out.bag.set(QStringLiteral("Font"), font);
    out.bag.set(QStringLiteral("Image1"), image);
    const QString path = dir.filePath(QStringLiteral("label.json"));
    QString error;
    QVERIFY2(saveBag(path, out, &error), qPrintable(error));
    const auto in = loadBag(path, &error);
    QVERIFY2(in, qPrintable(error));
    QCOMPARE(in->progId, out.progId);
    QCOMPARE(in->bag.entries().size(), out.bag.entries().size());
    for (int i = 0; i < out.bag.entries().size(); ++i) {
        QCOMPARE(in->bag.entries()[i].key, out.bag.entries()[i].key);
        QCOMPARE(in->bag.entries()[i].value.metaType(), out.bag.entries()[i].value.metaType());
    }
    // Reading the picture's bottom-right pixel shows it kept its 5 × 3 size and its colour.
    QCOMPARE(in->bag.read(QStringLiteral("Image1"), {}).value<QImage>().pixelColor(4, 2), QColor(10, 20, 30));
    QCOMPARE(in->bag.read(QStringLiteral("Font"), {}).value<QFont>(), font);
    QCOMPARE(in->bag.read(QStringLiteral("FontSize"), {}).toFloat(), 18.5f);
}

void TestZDesign::valuesJsonCannotHoldRoundTrip_data() {
    // Values that plain JSON has no form for. NaN and the infinities are not JSON numbers; a
    // family name with commas would be cut apart by a comma-separated font description; a
    // pixel-sized font has no point size to store.
    QTest::addColumn<QVariant>("value");
    QFont commas; // as a stored FontName makes it: one family, commas and all
    commas.setFamily(QStringLiteral("a,b,c,d,e,f,g,h,i,j,k,l,m,n,o,p,q,r"));
    commas.setPointSizeF(11.5);
    commas.setItalic(true);
    commas.setWeight(QFont::DemiBold);
    QFont pixels(QStringLiteral("Liberation Serif"));
    pixels.setPixelSize(17);
    pixels.setStrikeOut(true);
    QTest::newRow("font family with commas") << QVariant(commas);
    QTest::newRow("font sized in pixels") << QVariant(pixels);
    QTest::newRow("single NaN") << QVariant(std::numeric_limits<float>::quiet_NaN());
    QTest::newRow("single infinity") << QVariant(std::numeric_limits<float>::infinity());
    QTest::newRow("double minus infinity") << QVariant(-std::numeric_limits<double>::infinity());
}

void TestZDesign::valuesJsonCannotHoldRoundTrip() {
    QFETCH(QVariant, value);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("awkward.json"));
    StoredControl out{QStringLiteral("ZephraAniLabel.ZPAniLabel"), {}};
    out.bag.set(QStringLiteral("Value"), value);
    out.bag.set(QStringLiteral("After"), 1); // the rest of the control survives too
    QString error;
    QVERIFY2(saveBag(path, out, &error), qPrintable(error));
    const auto in = loadBag(path, &error);
    QVERIFY2(in, qPrintable(error));
    const QVariant back = in->bag.read(QStringLiteral("Value"), {});
    // The type must survive as well as the value: a single stays a single and a double stays a
    // double.
    QCOMPARE(back.metaType(), value.metaType());
    // Fonts are compared field by field rather than as a whole.
    if (value.metaType().id() == QMetaType::QFont) {
        const QFont a = value.value<QFont>(), b = back.value<QFont>();
        QCOMPARE(b.family(), a.family());
        QCOMPARE(b.pointSizeF(), a.pointSizeF());
        QCOMPARE(b.pixelSize(), a.pixelSize());
        QCOMPARE(b.weight(), a.weight());
        QCOMPARE(b.italic(), a.italic());
        QCOMPARE(b.strikeOut(), a.strikeOut());
    } else {
        const double a = value.toDouble(), b = back.toDouble();
        // NaN never equals itself, so a NaN only has to come back as a NaN; the infinities compare
        // equal by value.
        QVERIFY2(std::isnan(a) ? std::isnan(b) : a == b, qPrintable(QString::number(b)));
    }
    QCOMPARE(in->bag.read(QStringLiteral("After"), 0).toInt(), 1);
}

void TestZDesign::damagedFilesAreRefused_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("reason");
    // Each row pairs a file's content with a phrase the load error must contain. Only format 1 is
    // read, a class name is required, and one entry whose value does not fit its declared type
    // fails the whole file.
    QTest::newRow("not json") << QByteArray("{ not json") << "not a stored control";
    QTest::newRow("other version") << QByteArray(R"({"format":7,"class":"A.B","entries":[]})")
                                   << "unknown format version";
    QTest::newRow("no class") << QByteArray(R"({"format":1,"entries":[]})") << "names no control class";
    QTest::newRow("bad picture")
        << QByteArray(
               R"({"format":1,"class":"A.B","entries":[{"key":"Image1","type":"picture","value":"xx"}]})")
        << "\"Image1\" is damaged";
    QTest::newRow("fraction as int")
        << QByteArray(R"({"format":1,"class":"A.B","entries":[{"key":"N","type":"int","value":1.5}]})")
        << "\"N\" is damaged";
    // 1e300 is a valid JSON number but far beyond a single's largest value, about 3.4e38.
    QTest::newRow("single beyond its range")
        << QByteArray(R"({"format":1,"class":"A.B","entries":[{"key":"S","type":"single","value":1e300}]})")
        << "\"S\" is damaged";
    QTest::newRow("font without a family")
        << QByteArray(
               R"({"format":1,"class":"A.B","entries":[{"key":"Font","type":"font","value":{"pointSize":8}}]})")
        << "\"Font\" is damaged";
}

// Bags that broke the harness, and a container at font sizes from the smallest to the
// largest the font object takes with every kind of caption bar (a large font leaves
// the caption buttons no room), each loaded, drawn, saved and loaded again.
void TestZDesign::damagedBagsLoadAndWhatIsSavedReadsBack_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("library");
    QTest::addColumn<int>("maxSide"); // of the control, in pixels
    // Five stored bags from the test data; the library follows from the name's prefix, and the
    // control must stay within 4096 pixels a side.
    for (const char* name :
         {"container-font-name-with-commas", "label-font-name-with-commas", "label-font-size-1e30",
          "label-shadow-depth-30000", "container-caption-buttons-font-48"}) {
        QFile f(QStringLiteral(TEST_DATA_DIR "/damaged/bags/%1.json").arg(QLatin1String(name)));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QTest::newRow(name) << f.readAll()
                            << (QByteArray(name).startsWith("label") ? "ZephraAniLabel" : "ZephraContainer")
                            << 4096;
    }
    // %1 is the caption bar and %2 the font size; %3 fills both the max and min buttons, because
    // QString::arg replaces every occurrence of the lowest-numbered marker.
    const QByteArray container = R"({"format":1,"class":"ZephraContainer.ZPContainer","entries":[
        {"key":"TitleBar","type":"int","value":%1},{"key":"FontSize","type":"single","value":%2},
        {"key":"CloseButton","type":"bool","value":true},{"key":"MaxButton","type":"bool","value":%3},
        {"key":"MinButton","type":"bool","value":%3},{"key":"ControlBox","type":"bool","value":true}]})";
    // A virtual form grows to its caption's width; the largest font makes that wide.
    const int anySide = QWIDGETSIZE_MAX;
    // Sizes run from half a point up to the font object's limit, each with caption bars 0, 1 and 2
    // and all three buttons; close-alone rows are added only for bar 2 at 150 points and above.
    for (double size : {0.5, 8.0, 48.0, 72.0, 150.0, zglobals::kMaxFontPoints}) {
        for (int bar : {0, 1, 2}) {
            for (bool three : {true, false}) {
                if (!three && (bar != 2 || size < 150)) continue; // close alone matters from 150 pt
                QTest::addRow("%g pt, caption bar %d%s", size, bar, three ? "" : ", close alone")
                    << QString::fromLatin1(container)
                           .arg(bar)
                           .arg(size)
                           .arg(three ? QLatin1String("true") : QLatin1String("false"))
                           .toLatin1()
                    << "ZephraContainer" << anySide;
            }
        }
    }
}

// Writes the content to disk, loads it through the window, and checks that it draws within bounds.
// Then it saves, reloads what was saved, and compares the two property bags the control writes.
void TestZDesign::damagedBagsLoadAndWhatIsSavedReadsBack() {
    QFETCH(QByteArray, content);
    QFETCH(QString, library);
    QFETCH(int, maxSide);
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("stored.json"));
    QFile f(file);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
    f.close();
    // While scope exists, dialogs opened by the controls are served by the scripted service.
    platform::ScriptedDialogService dialogs;
    platform::ScopedControlDialogs scope(dialogs);
    // No error text is wanted here; the progId the bag names picks the class the window creates.
    const auto stored = loadBag(file, nullptr);
    QVERIFY(stored);
    DesignWindow window(library, stored->progId);
    QVERIFY2(window.problem().isEmpty(), qPrintable(window.problem()));
    QString error;
    QVERIFY2(window.load(file, &error), qPrintable(error));
    QVERIFY(!window.grab().isNull()); // drawn within bounds
    QVERIFY(!window.control()->grab().isNull());
    QVERIFY(window.control()->width() <= maxSide && window.control()->height() <= maxSide);

    const QString saved = dir.filePath(QStringLiteral("saved.json"));
    QVERIFY2(window.save(saved, &error), qPrintable(error));
    // The first bag is what the control writes after the damaged file, the second what it writes
    // after reloading the saved one. So the check is that saving then loading is stable, not that
    // damaged values survive.
    platform::PropertyBag first;
    window.control()->WriteProperties(first);
    QVERIFY2(window.load(saved, &error), qPrintable(error));
    platform::PropertyBag second;
    window.control()->WriteProperties(second);
    QCOMPARE(second.entries().size(), first.entries().size());
    for (int i = 0; i < first.entries().size(); ++i) {
        QCOMPARE(second.entries()[i].key, first.entries()[i].key);
        // Font entries are compared by family alone; every other entry must be equal as a whole.
        if (first.entries()[i].value.metaType().id() == QMetaType::QFont)
            QCOMPARE(second.entries()[i].value.value<QFont>().family(),
                     first.entries()[i].value.value<QFont>().family());
        else
            QCOMPARE(second.entries()[i].value, first.entries()[i].value);
    }
}

namespace {

// Encodes a picture as PNG bytes in memory.
QByteArray png(const QImage& picture) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    picture.save(&buffer, "PNG");
    return bytes;
}

// A stored label whose collection holds `count` copies of one PNG picture.
QByteArray labelWithPictures(const QByteArray& picture, int count) {
    // Every Image entry reuses one base64 copy, so the file grows only with the count while each
    // picture's header still declares its full size.
    const QByteArray value = picture.toBase64();
    QByteArray json = R"({"format":1,"class":"ZephraAniLabel.ZPAniLabel","entries":[)";
    // ImageCount comes first, then Image1 to ImageN.
    json += R"({"key":"ImageCount","type":"int","value":)" + QByteArray::number(count) + "}";
    for (int n = 1; n <= count; ++n)
        json +=
            R"(,{"key":"Image)" + QByteArray::number(n) + R"(","type":"picture","value":")" + value + "\"}";
    return json + "]}";
}

} // namespace

// The pictures of one stored control are bounded together, from their headers,
// before any is decoded: many large pictures that compress small are refused.
void TestZDesign::picturesOfOneControlAreBoundedTogether_data() {
    QTest::addColumn<QByteArray>("picture"); // PNG
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("refused");
    // 4000 × 4000 at four bytes a pixel is 64,000,000 bytes, so 48 of them come to about 3 GB
    // decoded, far over the 256 MB the error names.
    QImage colour(4000, 4000, QImage::Format_RGB32);
    colour.fill(QColor(40, 90, 160));
    const QByteArray colourPng = png(colour);
    QImage mono(4000, 4000, QImage::Format_Mono);
    mono.fill(1);
    QTest::newRow("48 pictures of 4000 x 4000") << colourPng << 48 << true;
    // Cut after the header: decoding would find every picture damaged first.
    QTest::newRow("headers alone refuse it") << colourPng.left(64) << 48 << true;
    // 2 MB each as they decode, though 64 MB at four bytes a pixel.
    QTest::newRow("4000 x 4000 at one bit a pixel fit") << png(mono) << 12 << false;
}

void TestZDesign::picturesOfOneControlAreBoundedTogether() {
    QFETCH(QByteArray, picture);
    QFETCH(int, count);
    QFETCH(bool, refused);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("pictures.json"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(labelWithPictures(picture, count));
    f.close();
    // The file stays under 4 MB, so a refusal comes from the declared picture sizes and not from
    // the file's length.
    QVERIFY(f.size() < 4 * 1024 * 1024);

    platform::ScriptedDialogService dialogs;
    platform::ScopedControlDialogs scope(dialogs);
    DesignWindow window(QStringLiteral("ZephraAniLabel"), QStringLiteral("ZephraAniLabel.ZPAniLabel"));
    QVERIFY2(window.problem().isEmpty(), qPrintable(window.problem()));
    // The control in place before loading, kept to show that a refused file does not replace it.
    platform::UserControl* before = window.control();
    QString error;
    const bool loaded = window.load(path, &error);
    // An accepted load must keep all count pictures.
    if (!refused) {
        QVERIFY2(loaded, qPrintable(error));
        platform::PropertyBag bag;
        window.control()->WriteProperties(bag);
        QCOMPARE(bag.read(QStringLiteral("ImageCount"), 0).toInt(), count);
        return;
    }
    QVERIFY(!loaded);
    QVERIFY2(error.contains(path) && error.contains(QLatin1String("damaged")) &&
                 error.contains(QLatin1String("pictures together decode to")) &&
                 error.contains(QLatin1String("256 MB")),
             qPrintable(error));
    QCOMPARE(window.control(), before); // the control shown stays
}

// A label saved self-sizing, turned and shadowed shows on loading as it did when
// it was saved: laid out at its own size, not at the place it was put.
void TestZDesign::loadedLabelIsLaidOutAsSaved() {
    // Properties are set through setProperty, the same call a property page makes, on a label in a
    // shown window.
    platform::ScriptedDialogService dialogs;
    platform::ScopedControlDialogs scope(dialogs);
    DesignWindow designed(QStringLiteral("ZephraAniLabel"), QStringLiteral("ZephraAniLabel.ZPAniLabel"));
    QVERIFY2(designed.problem().isEmpty(), qPrintable(designed.problem()));
    designed.show();
    QVERIFY(QTest::qWaitForWindowExposed(&designed));
    platform::UserControl* label = designed.control();
    const QList<QPair<QString, QVariant>> values{{"Caption", QStringLiteral("Turned label")},
                                                 {"FontSize", 16.f},
                                                 {"TextShadow", 1},
                                                 {"TextShadowDepth", 3},
                                                 {"AutoSize", true},
                                                 {"RotationAngle", 30.f}};
    for (const auto& [name, value] : values)
        platform::setProperty(label->propertyTable(), *label, name, value, label->ambient(),
                              label->className());
    // The size must move away from 320 × 60, so the comparison below cannot pass on an unchanged
    // size.
    QVERIFY(label->size() != QSize(320, 60));
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("turned.json"));
    QString error;
    QVERIFY2(designed.save(path, &error), qPrintable(error));

    // A second window loads the file, and its label must match the first in size and pixel for
    // pixel.
    DesignWindow loaded(QStringLiteral("ZephraAniLabel"), QStringLiteral("ZephraAniLabel.ZPAniLabel"));
    loaded.show();
    QVERIFY(QTest::qWaitForWindowExposed(&loaded));
    QVERIFY2(loaded.load(path, &error), qPrintable(error));
    QCOMPARE(loaded.control()->size(), label->size());
    QCOMPARE(loaded.control()->grab().toImage(), label->grab().toImage());
}

// Both libraries' fonts take sizes up to the font object's largest and refuse the
// next one with its one error, through the setters a property page calls. The
// label's Font turns the refusal into its own font error.
void TestZDesign::oneFontLimitForBothLibraries_data() {
    QTest::addColumn<QString>("library");
    QTest::addColumn<QString>("progId");
    QTest::addColumn<int>("fontError");
    // fontError is the number the Font setter raises for a size past the limit: the label has its
    // own, and the container uses the general 380.
    QTest::newRow("label") << "ZephraAniLabel"
                           << "ZephraAniLabel.ZPAniLabel" << 30009;
    QTest::newRow("container") << "ZephraContainer"
                               << "ZephraContainer.ZPContainer" << 380;
}

void TestZDesign::oneFontLimitForBothLibraries() {
    QFETCH(QString, library);
    QFETCH(QString, progId);
    QFETCH(int, fontError);
    platform::ScriptedDialogService dialogs;
    platform::ScopedControlDialogs scope(dialogs);
    DesignWindow window(library, progId);
    QVERIFY2(window.problem().isEmpty(), qPrintable(window.problem()));
    platform::UserControl& c = *window.control();
    // Setting goes through the property table, as a page would, so the setters' range checks run.
    auto set = [&](const char* name, const QVariant& value) {
        platform::setProperty(c.propertyTable(), c, QLatin1String(name), value, c.ambient(), c.className());
    };
    auto size = [&] { return c.propertyTable().find(QStringLiteral("FontSize"))->get(c).toFloat(); };
    // Returns the error number and description a refused set raises, or 0 and an empty text when
    // the set goes through.
    auto refusal = [&](const char* name, const QVariant& value) -> std::pair<int, QString> {
        try {
            set(name, value);
        } catch (const platform::RuntimeError& e) {
            return {e.number(), e.description()};
        }
        return {0, {}};
    };
    const float largest = float(zglobals::kMaxFontPoints);
    // The smallest float above the limit, so the refusal is tested at the very edge.
    const float past = std::nextafter(largest, 1e9f);
    set("FontSize", largest);
    QCOMPARE(size(), largest);
    set("FontSize", 10.f);
    QCOMPARE(refusal("FontSize", past), std::make_pair(380, QStringLiteral("Invalid property value")));
    // Zero is refused with the same number.
    QCOMPARE(refusal("FontSize", 0.f).first, 380);
    QCOMPARE(size(), 10.f);
    QFont font = c.font();
    font.setPointSizeF(largest);
    set("Font", font);
    QCOMPARE(c.font().pointSizeF(), double(largest));
    font.setPointSizeF(past);
    QCOMPARE(refusal("Font", font).first, fontError);
}

// One row for each control library.
static void bothControls() {
    QTest::addColumn<QString>("library");
    QTest::addColumn<QString>("progId");
    QTest::newRow("label") << "ZephraAniLabel"
                           << "ZephraAniLabel.ZPAniLabel";
    QTest::newRow("container") << "ZephraContainer"
                               << "ZephraContainer.ZPContainer";
}

// Random inputs of the bag fuzz target, built into bags, reach every value of every
// enumeration of both controls (a virtual-form caption bar among them) and the
// largest font size.
void TestZDesign::fuzzInputReachesEveryEnumerationValue_data() {
    bothControls();
}

// Feeds 3000 pseudo-random 256-byte inputs through the fuzz reader into bags built from the
// control's own keys. The generator is seeded with 41, so every run sees the same inputs.
void TestZDesign::fuzzInputReachesEveryEnumerationValue() {
    QFETCH(QString, library);
    QFETCH(QString, progId);
    DesignWindow window(library, progId);
    QVERIFY2(window.problem().isEmpty(), qPrintable(window.problem()));
    const platform::PropertyTable& table = window.control()->propertyTable();
    const auto keys = zdesign::fuzzing::keysOf(table);
    QSet<QPair<QString, int>> seen; // key, whole-number value
    bool largestFont = false;
    QRandomGenerator random(41);
    QByteArray input(256, '\0');
    for (int n = 0; n < 3000; ++n) {
        for (char& b : input)
            b = char(random.generate() & 0xFF);
        zdesign::fuzzing::Reader r(reinterpret_cast<const uint8_t*>(input.constData()), size_t(input.size()));
        const platform::PropertyBag bag = zdesign::fuzzing::bagFrom(r, keys);
        for (const auto& e : bag.entries()) {
            // Only Int-typed entries count toward enumeration coverage; the font size must hit the
            // limit exactly.
            if (e.value.metaType().id() == QMetaType::Int) seen.insert({e.key, e.value.toInt()});
            if (e.key == QLatin1String("FontSize") && e.value.toDouble() == zglobals::kMaxFontPoints)
                largestFont = true;
        }
    }
    QStringList missing;
    int enumerated = 0;
    // Each property with an enumeration must show every index from 0 to its size minus one.
    for (const platform::PropertyDef& d : table.defs()) {
        enumerated += d.enumeration.isEmpty() ? 0 : 1;
        for (int v = 0; v < d.enumeration.size(); ++v)
            if (!seen.contains({d.key, v})) missing << QStringLiteral("%1 %2").arg(d.key).arg(v);
    }
    // At least three properties have enumerations, so the coverage check cannot pass on an empty
    // table.
    QVERIFY(enumerated >= 3);
    QVERIFY2(missing.isEmpty(), qPrintable(missing.join(QLatin1String(", "))));
    QVERIFY(largestFont);
}

// The error must name the file as well as the reason, and a file that does not exist is refused
// with its name too.
void TestZDesign::damagedFilesAreRefused() {
    QFETCH(QByteArray, content);
    QFETCH(QString, reason);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("bad.json"));
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(content);
    f.close();
    QString error;
    QVERIFY(!loadBag(path, &error));
    QVERIFY2(error.contains(reason) && error.contains(path), qPrintable(error));
    QVERIFY(!loadBag(dir.filePath(QStringLiteral("missing.json")), &error));
    QVERIFY(error.contains(QLatin1String("missing.json")));
}

// Adds a picture on the Animation Images page and applies it, then saves, checks the stored file,
// and checks a reload.
void TestZDesign::designALabelThroughItsPages() {
    QTemporaryDir dir;
    QImage pic(8, 8, QImage::Format_RGB32);
    pic.fill(Qt::magenta);
    // An 8 × 8 magenta BMP on disk for the page's file dialog to pick.
    const QString picPath = dir.filePath(QStringLiteral("pic.bmp"));
    QVERIFY(pic.save(picPath, "BMP"));
    platform::ScriptedDialogService dialogs;
    platform::ScopedControlDialogs scope(dialogs);

    DesignWindow window(QStringLiteral("ZephraAniLabel"), QStringLiteral("ZephraAniLabel.ZPAniLabel"));
    QVERIFY2(window.problem().isEmpty(), qPrintable(window.problem()));
    platform::UserControl* label = window.control();
    QVERIFY(label);
    QVERIFY(!label->ambient().userMode); // placed in a host being designed
    // Two pages, the second being the library's image page.
    QCOMPARE(window.pages()->count(), 2);
    QCOMPARE(window.pages()->tabText(1), QStringLiteral("Animation Images"));

    QWidget* page = window.pages()->widget(1);
    QPushButton* addButton = nullptr;
    for (QPushButton* b : page->findChildren<QPushButton*>())
        if (b->text() == QLatin1String("&Add Image")) addButton = b;
    QVERIFY(addButton);
    QPushButton* apply = nullptr;
    for (QPushButton* b : window.findChildren<QPushButton*>())
        if (b->text() == QLatin1String("&Apply")) apply = b;
    QVERIFY(apply && !apply->isEnabled());
    // The next open-file dialog answers with picPath, so clicking Add Image takes that file with
    // no user.
    dialogs.queueOpenFile(picPath);
    addButton->click();
    // A pending change enables Apply, and applying clears it.
    QVERIFY(apply->isEnabled());
    apply->click();
    QVERIFY(!apply->isEnabled());

    const QString stored = dir.filePath(QStringLiteral("label.json"));
    QString error;
    QVERIFY2(window.save(stored, &error), qPrintable(error));
    const auto bag = loadBag(stored, &error);
    QVERIFY(bag);
    QCOMPARE(bag->bag.read(QStringLiteral("ImageCount"), 0).toInt(), 1);
    QCOMPARE(bag->bag.read(QStringLiteral("Image1"), {}).value<QImage>().pixelColor(0, 0),
             QColor(Qt::magenta));

    QVERIFY2(window.load(stored, &error), qPrintable(error));
    // Loading builds a new control rather than refilling the old one.
    QVERIFY(window.control() != label);
    platform::PropertyBag again;
    window.control()->WriteProperties(again);
    QCOMPARE(again.read(QStringLiteral("ImageCount"), 0).toInt(), 1);
}

void TestZDesign::pagesShowWhatTheLibraryDescribes_data() {
    QTest::addColumn<QString>("library");
    QTest::addColumn<QString>("progId");
    QTest::addColumn<QStringList>("info");       // lines under the pages
    QTest::addColumn<QStringList>("hidden");     // members without an editor
    QTest::addColumn<QStringList>("categories"); // headers, in order
    QTest::addColumn<QString>("described");      // a member and
    QTest::addColumn<QString>("description");    // what its row shows
    // Per library: the class-information lines, the members kept off the page, the category
    // headers in page order, and one member whose description row is checked. The container has no
    // categories, and its Caption row shows only the name.
    QTest::newRow("label") << "ZephraAniLabel"
                           << "ZephraAniLabel.ZPAniLabel"
                           << QStringList{"ZephraStudio: ZephraAniLabel.  Animated Label Control Object 3.0",
                                          "ZephraAniLabel 1.1 - ZephraStudio: ZephraAniLabel Control 3.0"}
                           << QStringList{"FontBold",       "FontItalic",    "FontName",  "FontSize",
                                          "FontStrikethru", "FontUnderline", "ImageCount"}
                           << QStringList{"Appearance", "Behavior", "Misc", "Text"} << "OverrideLimits"
                           << "OverrideLimits (obsolete)\nObsolete: always True. Animation runs whatever the "
                              "speed of the machine.";
    QTest::newRow("container")
        << "ZephraContainer"
        << "ZephraContainer.ZPContainer"
        << QStringList{"ZephraStudio: ZephraContainer.  Flexible container control with Virtual Form "
                       "support.",
                       "ZephraContainer 1.0 - ZephraStudio: ZephraContainer Control 3.0"}
        << QStringList{"FontBold",      "FontItalic", "FontName",  "FontSize",  "FontStrikethru",
                       "FontUnderline", "MinWinLeft", "MinWinTop", "MinLocInit"}
        << QStringList{} << "Caption"
        << "Caption";
}

void TestZDesign::pagesShowWhatTheLibraryDescribes() {
    QFETCH(QString, library);
    QFETCH(QString, progId);
    QFETCH(QStringList, info);
    QFETCH(QStringList, hidden);
    QFETCH(QStringList, categories);
    QFETCH(QString, described);
    QFETCH(QString, description);
    DesignWindow window(library, progId);
    QVERIFY2(window.problem().isEmpty(), qPrintable(window.problem()));
    // classInfo joins its lines with a newline.
    QCOMPARE(window.classInfo(), info.join(u'\n'));
    if (library == QLatin1String("ZephraAniLabel")) {
        // The library's other classes: the page, and the picture record no host places.
        auto& registry = platform::ClassRegistry::instance();
        QCOMPARE(registry.description(QStringLiteral("ZephraAniLabel.ImageCollection")),
                 QStringLiteral("ZephraStudio: ZephraAniLabel.  Animated Images Property Page"));
        QCOMPARE(registry.description(QStringLiteral("ZephraAniLabel.ImageInstance")),
                 QStringLiteral("Internal Image Management Class"));
        QVERIFY(registry.isRegistered(QStringLiteral("ZephraAniLabel.ImageInstance")));
        // ImageInstance is registered, yet create() gives no object for it.
        QVERIFY(!registry.create(QStringLiteral("ZephraAniLabel.ImageInstance")));
    }
    // Each page sits in a scroll area, and page 0 holds the property page.
    auto* area = qobject_cast<QScrollArea*>(window.pages()->widget(0));
    QVERIFY(area);
    auto* page = qobject_cast<platform::PropertyPage*>(area->widget());
    QVERIFY(page);
    // The hidden font members get no editor, while the combined Font has one.
    for (const QString& name : hidden)
        QVERIFY2(!page->editor(name), qPrintable(name));
    QVERIFY(page->editor(QStringLiteral("Font")));
    QStringList headers;
    // Headers are the labels whose object name starts with category_, taken in child order.
    for (QLabel* l : page->findChildren<QLabel*>())
        if (l->objectName().startsWith(QLatin1String("category_"))) headers << l->text();
    QCOMPARE(headers, categories);

    // Focus needs a shown window; QTRY_COMPARE polls until the description label follows the
    // focused editor or its timeout passes.
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.pages()->setCurrentIndex(0);
    page->editor(described)->setFocus();
    auto* shown = page->findChild<QLabel*>(QStringLiteral("propertyDescription"));
    QVERIFY(shown);
    QTRY_COMPARE(shown->text(), description);
}

void TestZDesign::missingLibraryIsNamed() {
    // A library that cannot be found leaves no control and a problem text naming it.
    DesignWindow window(QStringLiteral("ZephraNoSuchLibrary"), QStringLiteral("ZephraNoSuchLibrary.X"));
    QVERIFY(window.control() == nullptr);
    QVERIFY(window.problem().contains(QLatin1String("ZephraNoSuchLibrary")));
}

// The pages of both libraries are taller than a 1000-pixel screen: they scroll, and the
// window with its buttons stays on the screen, below a title bar's room.
void TestZDesign::windowFitsAScreenLowerThanItsPages_data() {
    bothControls();
}

void TestZDesign::windowFitsAScreenLowerThanItsPages() {
    QFETCH(QString, library);
    QFETCH(QString, progId);
    DesignWindow window(library, progId);
    QVERIFY2(window.problem().isEmpty(), qPrintable(window.problem()));
    // The tallest page, measured by size hint, so the screen below is known to be too low for it.
    int tallest = 0;
    for (int i = 0; i < window.pages()->count(); ++i) {
        auto* area = qobject_cast<QScrollArea*>(window.pages()->widget(i));
        QVERIFY(area && area->widget());
        tallest = std::max(tallest, area->widget()->sizeHint().height());
    }
    // A 1280 × 1000 screen.
    const QRect screen(0, 0, 1280, 1000);
    QVERIFY(tallest > screen.height() - 200); // the fault needs pages about as tall as the screen

    window.fitTo(screen);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(screen.contains(window.frameGeometry()));
    // The height leaves room for a title bar above the window.
    QVERIFY(window.height() <= screen.height() - platform::kTitleBarAllowance);
    for (QPushButton* b : window.findChildren<QPushButton*>()) {
        if (b->parentWidget() != &window) continue; // the window's own row, not a page's
        // The button's rectangle in screen coordinates: its offset inside the window plus the
        // window's position.
        const QRect onScreen(b->mapTo(&window, QPoint(0, 0)) + window.geometry().topLeft(), b->size());
        QVERIFY2(screen.contains(onScreen), qPrintable(b->text()));
    }

    // On a screen with room the pages show whole, and so does every text on them.
    window.fitTo(QRect(0, 0, 2560, 2560));
    // On a 2560-pixel screen the window is at least as tall as the tallest page, so nothing needs
    // scrolling.
    QVERIFY(window.height() >= tallest);
    for (int i = 0; i < window.pages()->count(); ++i) {
        window.pages()->setCurrentIndex(i);
        // Lets the newly shown page lay out before its texts are measured for cuts.
        QCoreApplication::processEvents();
        const QStringList cuts = testing_support::describe(testing_support::cutTexts(&window));
        QVERIFY2(cuts.isEmpty(), qPrintable(cuts.join(QLatin1Char('\n'))));
    }
}

QTEST_MAIN(TestZDesign)
#include "test_zdesign.moc"
