// The design harness: stored controls on disk, and a label designed through its
// pages, applied, saved and loaded again.
#include "platform/controlhost/class_registry.h"
#include "platform/controlhost/message_service.h"
#include "platform/controlhost/property_page.h"
#include "platform/controlhost/user_control.h"
#include "platform/ui/screen_place.h"
#include "platform/ui/scripted_dialog_service.h"
#include "support/text_fit.h"
#include "tools/zdesign/bag_file.h"
#include "tools/zdesign/design_window.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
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
    void designALabelThroughItsPages();
    void pagesShowWhatTheLibraryDescribes_data();
    void pagesShowWhatTheLibraryDescribes();
    void missingLibraryIsNamed();
    void windowFitsAScreenLowerThanItsPages_data();
    void windowFitsAScreenLowerThanItsPages();
};

void TestZDesign::initTestCase() {
    platform::ClassRegistry::instance().setSearchPaths({QStringLiteral(STATION_STAGE_DIR)});
}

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
    QCOMPARE(in->bag.read(QStringLiteral("Image1"), {}).value<QImage>().pixelColor(4, 2), QColor(10, 20, 30));
    QCOMPARE(in->bag.read(QStringLiteral("Font"), {}).value<QFont>(), font);
    QCOMPARE(in->bag.read(QStringLiteral("FontSize"), {}).toFloat(), 18.5f);
}

void TestZDesign::valuesJsonCannotHoldRoundTrip_data() {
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
    QCOMPARE(back.metaType(), value.metaType());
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
        QVERIFY2(std::isnan(a) ? std::isnan(b) : a == b, qPrintable(QString::number(b)));
    }
    QCOMPARE(in->bag.read(QStringLiteral("After"), 0).toInt(), 1);
}

void TestZDesign::damagedFilesAreRefused_data() {
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("reason");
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
    QTest::newRow("single beyond its range")
        << QByteArray(R"({"format":1,"class":"A.B","entries":[{"key":"S","type":"single","value":1e300}]})")
        << "\"S\" is damaged";
    QTest::newRow("font without a family")
        << QByteArray(
               R"({"format":1,"class":"A.B","entries":[{"key":"Font","type":"font","value":{"pointSize":8}}]})")
        << "\"Font\" is damaged";
}

void TestZDesign::damagedBagsLoadAndWhatIsSavedReadsBack_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<QString>("library");
    for (const char* name : {"container-font-name-with-commas", "label-font-name-with-commas",
                             "label-font-size-1e30", "label-shadow-depth-30000"})
        QTest::newRow(name) << QStringLiteral(TEST_DATA_DIR "/damaged/bags/%1.json").arg(QLatin1String(name))
                            << (QByteArray(name).startsWith("label") ? "ZephraAniLabel" : "ZephraContainer");
}

void TestZDesign::damagedBagsLoadAndWhatIsSavedReadsBack() {
    QFETCH(QString, file);
    QFETCH(QString, library);
    platform::ScriptedDialogService dialogs;
    platform::ScopedControlDialogs scope(dialogs);
    const auto stored = loadBag(file, nullptr);
    QVERIFY(stored);
    DesignWindow window(library, stored->progId);
    QVERIFY2(window.problem().isEmpty(), qPrintable(window.problem()));
    QString error;
    QVERIFY2(window.load(file, &error), qPrintable(error));
    QVERIFY(!window.grab().isNull()); // drawn within bounds
    QVERIFY(window.control()->width() < 4096 && window.control()->height() < 4096);

    QTemporaryDir dir;
    const QString saved = dir.filePath(QStringLiteral("saved.json"));
    QVERIFY2(window.save(saved, &error), qPrintable(error));
    platform::PropertyBag first;
    window.control()->WriteProperties(first);
    QVERIFY2(window.load(saved, &error), qPrintable(error));
    platform::PropertyBag second;
    window.control()->WriteProperties(second);
    QCOMPARE(second.entries().size(), first.entries().size());
    for (int i = 0; i < first.entries().size(); ++i) {
        QCOMPARE(second.entries()[i].key, first.entries()[i].key);
        if (first.entries()[i].value.metaType().id() == QMetaType::QFont)
            QCOMPARE(second.entries()[i].value.value<QFont>().family(),
                     first.entries()[i].value.value<QFont>().family());
        else
            QCOMPARE(second.entries()[i].value, first.entries()[i].value);
    }
}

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

void TestZDesign::designALabelThroughItsPages() {
    QTemporaryDir dir;
    QImage pic(8, 8, QImage::Format_RGB32);
    pic.fill(Qt::magenta);
    const QString picPath = dir.filePath(QStringLiteral("pic.bmp"));
    QVERIFY(pic.save(picPath, "BMP"));
    platform::ScriptedDialogService dialogs;
    platform::ScopedControlDialogs scope(dialogs);

    DesignWindow window(QStringLiteral("ZephraAniLabel"), QStringLiteral("ZephraAniLabel.ZPAniLabel"));
    QVERIFY2(window.problem().isEmpty(), qPrintable(window.problem()));
    platform::UserControl* label = window.control();
    QVERIFY(label);
    QVERIFY(!label->ambient().userMode); // placed in a host being designed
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
    dialogs.queueOpenFile(picPath);
    addButton->click();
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
    QCOMPARE(window.classInfo(), info.join(u'\n'));
    if (library == QLatin1String("ZephraAniLabel")) {
        // The library's other classes: the page, and the picture record no host places.
        auto& registry = platform::ClassRegistry::instance();
        QCOMPARE(registry.description(QStringLiteral("ZephraAniLabel.ImageCollection")),
                 QStringLiteral("ZephraStudio: ZephraAniLabel.  Animated Images Property Page"));
        QCOMPARE(registry.description(QStringLiteral("ZephraAniLabel.ImageInstance")),
                 QStringLiteral("Internal Image Management Class"));
        QVERIFY(registry.isRegistered(QStringLiteral("ZephraAniLabel.ImageInstance")));
        QVERIFY(!registry.create(QStringLiteral("ZephraAniLabel.ImageInstance")));
    }
    auto* area = qobject_cast<QScrollArea*>(window.pages()->widget(0));
    QVERIFY(area);
    auto* page = qobject_cast<platform::PropertyPage*>(area->widget());
    QVERIFY(page);
    for (const QString& name : hidden)
        QVERIFY2(!page->editor(name), qPrintable(name));
    QVERIFY(page->editor(QStringLiteral("Font")));
    QStringList headers;
    for (QLabel* l : page->findChildren<QLabel*>())
        if (l->objectName().startsWith(QLatin1String("category_"))) headers << l->text();
    QCOMPARE(headers, categories);

    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.pages()->setCurrentIndex(0);
    page->editor(described)->setFocus();
    auto* shown = page->findChild<QLabel*>(QStringLiteral("propertyDescription"));
    QVERIFY(shown);
    QTRY_COMPARE(shown->text(), description);
}

void TestZDesign::missingLibraryIsNamed() {
    DesignWindow window(QStringLiteral("ZephraNoSuchLibrary"), QStringLiteral("ZephraNoSuchLibrary.X"));
    QVERIFY(window.control() == nullptr);
    QVERIFY(window.problem().contains(QLatin1String("ZephraNoSuchLibrary")));
}

// The pages of both libraries are taller than a 1000-pixel screen: they scroll, and the
// window with its buttons stays on the screen, below a title bar's room.
void TestZDesign::windowFitsAScreenLowerThanItsPages_data() {
    QTest::addColumn<QString>("library");
    QTest::addColumn<QString>("progId");
    QTest::newRow("label") << "ZephraAniLabel"
                           << "ZephraAniLabel.ZPAniLabel";
    QTest::newRow("container") << "ZephraContainer"
                               << "ZephraContainer.ZPContainer";
}

void TestZDesign::windowFitsAScreenLowerThanItsPages() {
    QFETCH(QString, library);
    QFETCH(QString, progId);
    DesignWindow window(library, progId);
    QVERIFY2(window.problem().isEmpty(), qPrintable(window.problem()));
    int tallest = 0;
    for (int i = 0; i < window.pages()->count(); ++i) {
        auto* area = qobject_cast<QScrollArea*>(window.pages()->widget(i));
        QVERIFY(area && area->widget());
        tallest = std::max(tallest, area->widget()->sizeHint().height());
    }
    const QRect screen(0, 0, 1280, 1000);
    QVERIFY(tallest > screen.height() - 200); // the fault needs pages about as tall as the screen

    window.fitTo(screen);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(screen.contains(window.frameGeometry()));
    QVERIFY(window.height() <= screen.height() - platform::kTitleBarAllowance);
    for (QPushButton* b : window.findChildren<QPushButton*>()) {
        if (b->parentWidget() != &window) continue; // the window's own row, not a page's
        const QRect onScreen(b->mapTo(&window, QPoint(0, 0)) + window.geometry().topLeft(), b->size());
        QVERIFY2(screen.contains(onScreen), qPrintable(b->text()));
    }

    // On a screen with room the pages show whole, and so does every text on them.
    window.fitTo(QRect(0, 0, 2560, 2560));
    QVERIFY(window.height() >= tallest);
    for (int i = 0; i < window.pages()->count(); ++i) {
        window.pages()->setCurrentIndex(i);
        QCoreApplication::processEvents();
        const QStringList cuts = testing_support::describe(testing_support::cutTexts(&window));
        QVERIFY2(cuts.isEmpty(), qPrintable(cuts.join(QLatin1Char('\n'))));
    }
}

QTEST_MAIN(TestZDesign)
#include "test_zdesign.moc"
