// The animated label's stored form: the keys written and their defaults, the
// pictures, reading without the setters' checks, and the station's two labels.
#include "anilabel/zp_ani_label.h"
#include "platform/controlhost/message_service.h"
#include "platform/runtime/canvas_size.h"
#include "platform/ui/scripted_dialog_service.h"
#include "zglobals/zglobals.h"

#include <QTest>

#include <limits>

using namespace anilabel;

namespace {

// Builds a 6 by 4 picture of one colour; the tests only ever check pixel (0, 0), so the colour
// alone tells which picture came back.
QImage solid(QColor c) {
    QImage image(6, 4, QImage::Format_RGB32);
    image.fill(c);
    return image;
}

// Wraps a solid picture and its wait in a shared ImageInstance, the form Collection::Add takes.
ImageInstancePtr picture(QColor c, qint16 wait) {
    auto p = std::make_shared<ImageInstance>();
    p->setImage(solid(c));
    p->setImageWait(wait);
    return p;
}

// Lists the keys in the order entries() gives them, so a comparison checks both which keys were
// written and their order.
QStringList keysOf(const platform::PropertyBag& bag) {
    QStringList keys;
    for (const auto& e : bag.entries())
        keys << e.key;
    return keys;
}

// Calls only ReadProperties, never InitProperties, so every value missing from the bag is whatever
// reading leaves; the tests use this to see the defaults a read applies.
std::unique_ptr<ZPAniLabel> readFrom(const platform::PropertyBag& bag) {
    auto label = std::make_unique<ZPAniLabel>();
    label->ReadProperties(bag);
    return label;
}

} // namespace

class TestAniLabelStored : public QObject {
    Q_OBJECT
  private slots:
    void defaultsWriteOnlyWhatDiffers();
    void everyKeyIsWrittenInOrderAndReadBack();
    void picturesAndTheirWaits();
    void imageCountRulesThePictures_data();
    void imageCountRulesThePictures();
    void storedValuesSkipTheSettersChecks();
    void storedSizesAreBoundedWhenDrawn_data();
    void storedSizesAreBoundedWhenDrawn();
    void storedIntervalIsClampedAndWarnedAtDesignTime();
    void animateAndPulsingBothRead();
    void hoverColourIsNotWrittenAsForeColour();
    void stationLabelsLoadAsStored();
};

// With back style transparent and caption empty, a freshly initialised label writes only FontName,
// FontSize and ImageCount; ImageCount is written even at 0, and reading that bag back restores
// each default without any key for it.
void TestAniLabelStored::defaultsWriteOnlyWhatDiffers() {
    ZPAniLabel l;
    l.InitProperties();
    // Both are set to their stored defaults here, so neither BackStyle nor Caption is written; the
    // read-back below then shows transparent is what a missing BackStyle reads as.
    l.setBackStyle(zphTransparent);
    l.setCaption(QString()); // the host's name for a control without a site
    platform::PropertyBag bag;
    l.WriteProperties(bag);
    QCOMPARE(keysOf(bag), QStringList({"FontName", "FontSize", "ImageCount"}));
    // Reading with -1 as the fallback makes a missing key fail the check instead of passing as 0.
    QCOMPARE(bag.read(QStringLiteral("ImageCount"), -1).toInt(), 0);

    auto back = readFrom(bag);
    QCOMPARE(back->Interval(), 500);
    QVERIFY(back->Enabled());
    QCOMPARE(back->Images()->Count(), 0);
    QCOMPARE(back->BackStyle(), int(zphTransparent));
    QCOMPARE(back->ForeColor(), OleColour(0x80000012));
    QCOMPARE(back->BackColor(), OleColour(0x8000000F));
    QCOMPARE(back->ColorHighlight(), OleColour(0x80000014));
    QCOMPARE(back->ColorAlternate(), OleColour(0xFF0000));
    QVERIFY(back->StretchImages());
}

// Each property is set away from its default so every key is written; the expected list fixes the
// write order, ending with ImageCount.
void TestAniLabelStored::everyKeyIsWrittenInOrderAndReadBack() {
    ZPAniLabel l;
    l.InitProperties();
    l.setRotationAngle(30);
    l.setActiveUnderline(true);
    l.setBackStyle(zphOpaque);
    l.setEnabled(false);
    // The font is written twice over: as a whole under Font and again as the separate FontBold,
    // FontItalic, FontName, FontSize, FontStrikethru and FontUnderline keys.
    QFont f(QStringLiteral("Liberation Serif"), 14);
    f.setBold(true);
    f.setItalic(true);
    f.setStrikeOut(true);
    f.setUnderline(true);
    l.setFont(f);
    l.setForeColor(0x123456);
    l.setMousePointer(99);
    l.setMouseIcon(solid(Qt::red));
    l.setBorderStyle(zphFixedSingle);
    l.setBackColor(0x654321);
    l.setAlignment(2);
    l.setCaption(QStringLiteral("caption"));
    l.setForeFlashing(true);
    l.setInterval(700);
    l.setBackPulsing(true);
    l.setStretchImages(false);
    l.setColorDisabled(1);
    l.setColorHover(2);
    l.setRightToLeft(true);
    l.setTextShadow(zphEngravedHeavy);
    l.setColorTextShadow(3);
    l.setTextShadowDepth(5);
    l.setColorHighlight(4);
    l.setColorShadow(5);
    l.setColorAlternate(6);
    l.setUseColorAlternate(true);
    platform::PropertyBag bag;
    l.WriteProperties(bag);
    QCOMPARE(
        keysOf(bag),
        QStringList(
            {"RotationAngle",  "ActiveUnderline", "AutoSize",          "BackStyle",       "Enabled",
             "Font",           "FontBold",        "FontItalic",        "FontName",        "FontSize",
             "FontStrikethru", "FontUnderline",   "ForeColor",         "MousePointer",    "MouseIcon",
             "BorderStyle",    "BackColor",       "Alignment",         "Caption",         "ForeFlashing",
             "Interval",       "BackPulsing",     "StretchImages",     "ColorDisabled",   "ColorHover",
             "RightToLeft",    "TextShadow",      "ColorTextShadow",   "TextShadowDepth", "ColorHighlight",
             "ColorShadow",    "ColorAlternate",  "UseColorAlternate", "ImageCount"}));

    // The station's stored forms hold the keys in lower case.
    platform::PropertyBag lower;
    // Every key is copied lower-cased, so the read below succeeds only if ReadProperties matches
    // keys without regard to case.
    for (const auto& e : bag.entries())
        lower.set(e.key.toLower(), e.value);
    auto back = readFrom(lower);
    QCOMPARE(back->RotationAngle(), 30.f);
    QVERIFY(back->ActiveUnderline());
    QVERIFY(back->AutoSize());
    QCOMPARE(back->BackStyle(), int(zphOpaque));
    QVERIFY(!back->Enabled());
    QCOMPARE(back->FontName(), QStringLiteral("Liberation Serif"));
    QCOMPARE(back->FontSize(), 14.f);
    QVERIFY(back->FontBold() && back->FontItalic() && back->FontStrikethru() && back->FontUnderline());
    QCOMPARE(back->ForeColor(), OleColour(0x123456));
    QCOMPARE(back->MousePointer(), qint16(99));
    QCOMPARE(back->MouseIcon().pixelColor(0, 0), QColor(Qt::red));
    QCOMPARE(back->BorderStyle(), int(zphFixedSingle));
    QCOMPARE(back->BackColor(), OleColour(0x654321));
    QCOMPARE(back->Alignment(), 2);
    QCOMPARE(back->Caption(), QStringLiteral("caption"));
    // Only the flashing and pulsing modes that were set come back; the other two stay off.
    QVERIFY(back->ForeFlashing() && back->BackPulsing() && !back->ForePulsing() && !back->BackFlashing());
    QCOMPARE(back->Interval(), 700); // a disabled control keeps it as read
    QVERIFY(!back->StretchImages());
    QCOMPARE(QList<OleColour>({back->ColorDisabled(), back->ColorHover(), back->ColorTextShadow(),
                               back->ColorHighlight(), back->ColorShadow(), back->ColorAlternate()}),
             QList<OleColour>({1, 2, 3, 4, 5, 6}));
    QVERIFY(back->RightToLeft() && back->UseColorAlternate());
    QCOMPARE(back->TextShadow(), int(zphEngravedHeavy));
    QCOMPARE(back->TextShadowDepth(), qint16(5));
}

// Only the second picture gets an ImageWait key, because its 100 differs from the 250 the others
// use; reading back fills the missing waits with 250.
void TestAniLabelStored::picturesAndTheirWaits() {
    ZPAniLabel l;
    l.InitProperties();
    l.Images()->Add(picture(Qt::red, 250));
    l.Images()->Add(picture(Qt::green, 100));
    l.Images()->Add(picture(Qt::blue, 250));
    platform::PropertyBag bag;
    l.WriteProperties(bag);
    const QStringList keys = keysOf(bag);
    // Slicing from ImageCount checks that the picture keys come after it, in order, with
    // ImageWait2 right after Image2.
    QCOMPARE(keys.mid(keys.indexOf(QStringLiteral("ImageCount"))),
             QStringList({"ImageCount", "Image1", "Image2", "ImageWait2", "Image3"}));
    QCOMPARE(bag.read(QStringLiteral("ImageCount"), 0).toInt(), 3);
    QCOMPARE(bag.read(QStringLiteral("ImageWait2"), 0).toInt(), 100);

    auto back = readFrom(bag);
    CollectionPtr images = back->Images();
    QCOMPARE(images->Count(), 3);
    QCOMPARE(images->image(2)->Image().pixelColor(0, 0), QColor(Qt::green));
    QCOMPARE(QList<int>({images->image(1)->ImageWait(), images->image(2)->ImageWait(),
                         images->image(3)->ImageWait()}),
             QList<int>({250, 100, 250}));
}

// The count comes only from ImageCount: pictures without it are not read, a count that is not a
// number reads as 0, and a count larger than the pictures present still makes that many entries.
void TestAniLabelStored::imageCountRulesThePictures_data() {
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<int>("count");
    QTest::addColumn<bool>("secondHasPicture");
    QTest::newRow("second picture missing") << QStringList({"ImageCount=2", "Image1"}) << 2 << false;
    QTest::newRow("no count: no picture read") << QStringList({"Image1", "Image2"}) << 0 << false;
    QTest::newRow("count as text") << QStringList({"ImageCount=two", "Image1"}) << 0 << false;
    QTest::newRow("both there") << QStringList({"ImageCount=2", "Image1", "Image2"}) << 2 << true;
}

void TestAniLabelStored::imageCountRulesThePictures() {
    QFETCH(QStringList, keys);
    QFETCH(int, count);
    QFETCH(bool, secondHasPicture);
    platform::PropertyBag bag;
    for (const QString& k : keys) {
        // The 11 characters of the prefix are cut off and the rest is stored as text under the
        // lower-case key, so "ImageCount=two" stores "two".
        if (k.startsWith(QLatin1String("ImageCount=")))
            bag.set(QStringLiteral("imagecount"), k.mid(11));
        else
            bag.set(k, solid(Qt::red));
    }
    auto l = readFrom(bag);
    CollectionPtr images = l->Images();
    QCOMPARE(images->Count(), count);
    // A second entry with no Image2 key has a null picture and the default wait of 250, just like
    // one whose picture was read.
    if (count >= 2) {
        QCOMPARE(images->image(2)->Image().isNull(), !secondHasPicture);
        QCOMPARE(images->image(2)->ImageWait(), qint16(250));
    }
}

// Every value here lies outside what the setters accept, yet each is kept exactly as stored; the
// label must still draw a non-null picture with them.
void TestAniLabelStored::storedValuesSkipTheSettersChecks() {
    platform::PropertyBag bag;
    bag.set(QStringLiteral("Alignment"), 7);
    bag.set(QStringLiteral("TextShadow"), 9);
    bag.set(QStringLiteral("TextShadowDepth"), 200);
    bag.set(QStringLiteral("RotationAngle"), 400.f);
    bag.set(QStringLiteral("ColorShadow"), QStringLiteral("not a colour"));
    auto l = readFrom(bag);
    QCOMPARE(l->Alignment(), 7);
    QCOMPARE(l->TextShadow(), 9);
    QCOMPARE(l->TextShadowDepth(), qint16(200));
    QCOMPARE(l->RotationAngle(), 400.f);
    QVERIFY(!l->AutoSize());                           // not forced on by a stored angle
    QCOMPARE(l->ColorShadow(), OleColour(0x80000010)); // unreadable: left as it was
    l->resize(100, 30);
    l->RedrawFull(); // draws without failing
    QVERIFY(!l->picture().isNull());
}

using Entries = QList<QPair<QString, QVariant>>;

void TestAniLabelStored::storedSizesAreBoundedWhenDrawn_data() {
    // Each bag holds a caption with AutoSize; the label is compared with one whose
    // bag differs only in `likeKey` (none: its own caption measure).
    QTest::addColumn<Entries>("entries");
    QTest::addColumn<QString>("likeKey");
    QTest::addColumn<QVariant>("likeValue");
    QFont huge(QStringLiteral("Liberation Sans"));
    huge.setPointSizeF(3000);
    QFont largest = huge;
    largest.setPointSizeF(zglobals::kMaxFontPoints);
    // A stored shadow depth of 30000 must lay out and draw exactly as 64 does, so depth is held to
    // 64 when drawing.
    QTest::newRow("shadow depth 30000 draws at 64")
        << Entries{{"TextShadow", 1}, {"TextShadowDepth", 30000}} << "TextShadowDepth" << QVariant(64);
    // A refused size leaves the font as the Font entry (here the host's) made it.
    QTest::newRow("font size 1e30 is refused")
        << Entries{{"FontSize", 1e30f}} << "FontSize"
        << QVariant(float(platform::defaultAmbient().font.pointSizeF()));
    // A 3000-point font turned by 30 degrees must give the same size as a bag with no Font entry
    // at all, as if the font were never read.
    QTest::newRow("font of 3000 points turned is refused")
        << Entries{{"Font", huge}, {"RotationAngle", 30.f}} << "Font" << QVariant();
    // A NaN angle, and below an angle of 1e10, must lay out like a label with no RotationAngle
    // entry, which is unturned.
    QTest::newRow("angle NaN stays straight")
        << Entries{{"RotationAngle", std::numeric_limits<float>::quiet_NaN()}} << "RotationAngle"
        << QVariant();
    QTest::newRow("angle 1e10 stays straight")
        << Entries{{"RotationAngle", 1e10f}} << "RotationAngle" << QVariant();
    // With no key to compare, this row only checks the bounds: a size laid out, a font size at
    // most kMaxFontPoints and a picture area within kMaxCanvasPixels.
    QTest::newRow("largest font turned, long caption")
        << Entries{{"Font", largest}, {"RotationAngle", 30.f}, {"Caption", QString(40, u'W')}} << QString()
        << QVariant();
}

// Both bags start from the same Hello caption, AutoSize and 12-point font; bag then gets every row
// entry, while like gets them all but likeKey, which likeValue replaces, so equal sizes and
// pictures show the odd value behaved exactly like likeValue.
void TestAniLabelStored::storedSizesAreBoundedWhenDrawn() {
    QFETCH(Entries, entries);
    QFETCH(QString, likeKey);
    QFETCH(QVariant, likeValue);
    platform::PropertyBag bag, like;
    for (platform::PropertyBag* b : {&bag, &like}) {
        b->set(QStringLiteral("Caption"), QStringLiteral("Hello"));
        b->set(QStringLiteral("AutoSize"), true);
        b->set(QStringLiteral("FontName"), QStringLiteral("Liberation Sans"));
        b->set(QStringLiteral("FontSize"), 12.f);
    }
    for (const auto& [key, value] : entries) {
        bag.set(key, value);
        if (key != likeKey) like.set(key, value);
    }
    // An invalid likeValue leaves likeKey out of like entirely.
    if (likeValue.isValid()) like.set(likeKey, likeValue);
    // Placed on a shown form, the first size lays the label out.
    QWidget form;
    form.resize(200, 100);
    form.show();
    // Each label goes on the same form and gets the same 10 by 10 request, so any difference in
    // final size comes from its bag alone.
    auto place = [&form](const platform::PropertyBag& b) {
        auto label = std::make_unique<ZPAniLabel>(&form);
        label->ReadProperties(b);
        label->show();
        label->resize(10, 10);
        return label;
    };
    auto l = place(bag);
    QVERIFY(l->size() != QSize(10, 10));
    QVERIFY(l->FontSize() <= zglobals::kMaxFontPoints);
    const QImage& picture = l->picture();
    QVERIFY(!picture.isNull());
    // The area is computed in qint64 so a huge width times height cannot overflow int before the
    // comparison.
    QVERIFY2(qint64(picture.width()) * picture.height() <= platform::kMaxCanvasPixels,
             qPrintable(QStringLiteral("%1 x %2").arg(picture.width()).arg(picture.height())));
    if (!likeKey.isEmpty()) {
        auto other = place(like);
        QCOMPARE(l->size(), other->size());
        QCOMPARE(picture.size(), other->picture().size());
    }
}

// A stored interval of 20 reads as 55 whether or not design mode is on, but the warning appears
// only in design mode; with scope in place the label's messages land in dialogs, whose log stays
// empty at run time.
void TestAniLabelStored::storedIntervalIsClampedAndWarnedAtDesignTime() {
    platform::ScriptedDialogService dialogs;
    platform::ScopedControlDialogs scope(dialogs);
    platform::PropertyBag bag;
    bag.set(QStringLiteral("Interval"), 20);
    QCOMPARE(readFrom(bag)->Interval(), 55);
    QVERIFY(dialogs.log().isEmpty());
    platform::ScopedDesignMode design;
    QCOMPARE(readFrom(bag)->Interval(), 55);
    QCOMPARE(dialogs.messages(), QStringList({kFlashIntervalWarning}));
}

// At run time Animate with two pictures starts the image timer at the first picture's stored wait
// of 120, and ForePulsing starts the flash-pulse timer; the same bag read in design mode leaves
// both timers off.
void TestAniLabelStored::animateAndPulsingBothRead() {
    platform::PropertyBag bag;
    bag.set(QStringLiteral("Animate"), true);
    bag.set(QStringLiteral("ForePulsing"), true);
    bag.set(QStringLiteral("ImageCount"), 2);
    bag.set(QStringLiteral("Image1"), solid(Qt::red));
    bag.set(QStringLiteral("Image2"), solid(Qt::blue));
    bag.set(QStringLiteral("ImageWait1"), 120);
    auto l = readFrom(bag);
    QVERIFY(l->Animate() && l->ForePulsing());
    QVERIFY(l->imageTimer().Enabled());
    QCOMPARE(l->imageTimer().Interval(), 120);
    QVERIFY(l->flashPulseTimer().Enabled());
    platform::ScopedDesignMode design;
    auto d = readFrom(bag);
    QVERIFY(!d->imageTimer().Enabled());
    QVERIFY(!d->flashPulseTimer().Enabled());
}

// The cursor is placed over the label before hoverMove so the label shows the hover colour;
// WriteProperties must still store the ForeColor that was set, not the colour being shown.
void TestAniLabelStored::hoverColourIsNotWrittenAsForeColour() {
    ZPAniLabel l;
    l.InitProperties();
    l.resize(100, 30);
    l.setForeColor(0x0000FF);
    l.setColorHover(0x00FF00);
    l.show();
    QCursor::setPos(l.mapToGlobal(QPoint(10, 10)));
    l.hoverMove(0, 0, 10, 10);
    QCOMPARE(l.shownForeColor(), OleColour(0x00FF00));
    platform::PropertyBag bag;
    l.WriteProperties(bag);
    QCOMPARE(bag.read(QStringLiteral("ForeColor"), 0).toInt(), 0x0000FF);
}

// Keys are lower case and several defaults are absent: no backstyle reads as transparent, no
// interval as 500, and the one picture without a wait key gets 250; with a single picture the
// image timer stays off even though Animate is on.
void TestAniLabelStored::stationLabelsLoadAsStored() {
    // ZPAniLabel25 as the main window stores it.
    platform::PropertyBag bag;
    bag.set(QStringLiteral("autosize"), true);
    QFont f(QStringLiteral("Arial Black"), 18);
    f.setBold(true);
    bag.set(QStringLiteral("font"), f);
    bag.set(QStringLiteral("fontbold"), true);
    bag.set(QStringLiteral("fontname"), QStringLiteral("Arial Black"));
    bag.set(QStringLiteral("fontsize"), 18.f);
    bag.set(QStringLiteral("alignment"), 1);
    bag.set(QStringLiteral("caption"), QStringLiteral("5172F1"));
    bag.set(QStringLiteral("animate"), true);
    bag.set(QStringLiteral("stretchimages"), false);
    bag.set(QStringLiteral("textshadow"), 5);
    bag.set(QStringLiteral("colortextshadow"), 0);
    bag.set(QStringLiteral("textshadowdepth"), 1);
    bag.set(QStringLiteral("colorshadow"), 0);
    bag.set(QStringLiteral("imagecount"), 1);
    bag.set(QStringLiteral("image1"), solid(Qt::green));
    auto l = readFrom(bag);
    QCOMPARE(l->Caption(), QStringLiteral("5172F1"));
    QCOMPARE(l->BackStyle(), int(zphTransparent));
    QCOMPARE(l->Interval(), 500);
    QVERIFY(l->Animate() && l->AutoSize() && !l->StretchImages());
    QCOMPARE(l->Images()->Count(), 1);
    QCOMPARE(l->Images()->image(1)->ImageWait(), qint16(250));
    QVERIFY(!l->imageTimer().Enabled());
    QCOMPARE(l->FontSize(), 18.f);

    // Written again, it stores the same keys.
    platform::PropertyBag again;
    l->WriteProperties(again);
    // Lower-casing the written keys and comparing them in order with the bag shows the label
    // writes back exactly the keys it was read from, no more and in the same order.
    QStringList keys = keysOf(again);
    for (QString& k : keys)
        k = k.toLower();
    QStringList stored = keysOf(bag);
    QCOMPARE(keys, stored);
}

QTEST_MAIN(TestAniLabelStored)
#include "test_ani_label_stored.moc"
