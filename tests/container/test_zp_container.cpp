// ZPContainer's public face: its stored form (keys, defaults, reading), the
// setters' redraw and marking rules, the Icon check, the read-only scale
// properties, key relays, the minimum size, and the library's exported entries.
#include "container_fixture.h"
#include "support/error_of.h"

#include "platform/controlhost/class_registry.h"
#include "platform/controlhost/control_error.h"
#include "platform/runtime/canvas_size.h"

#include "zglobals/zglobals.h"

#include <QKeyEvent>
#include <QMenu>
#include <QSignalSpy>
#include <QTest>

#include <cmath>
#include <limits>
#include <optional>

using namespace container;
using container_test::Host;

class TestZPContainer : public QObject {
    Q_OBJECT

  private slots:
    // Reads the class's property table once and checks the stored form by position: 49 keys, three
    // fixed runs at indices 0–5, 17–21 and 40–48, and exactly three keys (MinWinLeft, MinWinTop,
    // MinLocInit) whose definition has no setter.
    void storedKeysInOrder() {
        const platform::PropertyTable& t = ZPContainer::table();
        QStringList keys;
        QStringList withoutSetter;
        for (const platform::PropertyDef& d : t.defs()) {
            keys << d.key;
            if (!d.set) withoutSetter << d.key;
        }
        QCOMPARE(keys.size(), 49);
        QCOMPARE(keys.mid(0, 6),
                 QStringList({"BorderStyle", "TitleBarDrag", "TitleBar", "BackColor", "Enabled", "Font"}));
        QCOMPARE(keys.mid(17, 5),
                 QStringList({"ScaleHeight", "ScaleLeft", "ScaleMode", "ScaleTop", "ScaleWidth"}));
        QCOMPARE(keys.mid(40, 9),
                 QStringList({"Caption", "WindowState", "ColorInactiveTitleBarText", "MinWinLeft",
                              "MinWinTop", "MinLocInit", "Alignment", "ClipControls", "AutoRedraw"}));
        QCOMPARE(withoutSetter, QStringList({"MinWinLeft", "MinWinTop", "MinLocInit"}));
    }

    // A new instance writes only what differs from the written defaults.
    void newInstanceWritesFewKeys() {
        Host h;
        // Pixels here are twips divided by 15, so 2790 × 2280 twips gives a 186 × 152 pixel
        // control; both divide exactly, so integer division loses nothing.
        h.box->resize(2790 / 15, 2280 / 15); // a newly placed instance's size
        h.box->InitProperties();
        QCOMPARE(h.box->Caption(), QStringLiteral("VirtualForm"));
        QCOMPARE(h.box->BorderStyle(), qint32(zphBorderInset));
        QCOMPARE(h.box->ColorActiveTitleBar2(), ole::GradientActiveTitle);
        platform::PropertyBag bag;
        // Defaults that InitProperties sets but that differ from the written defaults show up as
        // keys; after removing FontName only the font size and the two gradient colours remain.
        h.box->WriteProperties(bag);
        QStringList keys;
        for (const auto& e : bag.entries())
            keys << e.key;
        keys.removeAll(QStringLiteral("FontName")); // the program's font is not "MS Sans Serif"
        QCOMPARE(keys, QStringList({"FontSize", "ColorActiveTitleBar2", "ColorInactiveTitleBar2"}));
        // The colour is written as the signed 32-bit integer the getter held, not as a QColor.
        QCOMPARE(bag.read(QStringLiteral("ColorActiveTitleBar2"), {}).toInt(), qint32(0x8000001B));
    }

    void storedFormRoundTrip() {
        Host a;
        // stationBag comes from the fixture; the alignment set after reading it must survive a
        // write and a second read.
        a.box->ReadProperties(container_test::stationBag());
        a.box->setAlignment(AlignCenter);
        platform::PropertyBag bag;
        a.box->WriteProperties(bag);
        // The caption differs from the instance's name, the scale keys carry the size.
        QCOMPARE(bag.read(QStringLiteral("Caption"), {}).toString(),
                 QStringLiteral("static timed curve      "));
        // 3000 is the control's width in twips: 200 pixels × 15.
        QCOMPARE(bag.read(QStringLiteral("ScaleWidth"), {}).toFloat(), 3000.f);
        QCOMPARE(bag.read(QStringLiteral("AutoRedraw"), {}).toBool(), false);

        // A fresh host reads the written bag, and each listed property is compared through
        // QObject::property, so every one must be a declared Qt property.
        Host b;
        b.box->ReadProperties(bag);
        for (const char* name :
             {"BorderStyle", "TitleBarDrag", "TitleBar", "MaxButton", "ControlBox", "ColorActiveTitleBar1",
              "ColorActiveTitleBar2", "ColorInactiveTitleBar2", "UserSizeable", "Caption", "Alignment",
              "AutoRedraw", "FontBold", "FontItalic", "FontSize"})
            QCOMPARE(b.box->property(name), a.box->property(name));
        // FontName is checked separately because it comes back through the font and is not in the
        // compared list.
        QCOMPARE(b.box->FontName(), QStringLiteral("Arial"));
    }

    // One bag holds an unreadable BorderStyle, a ScaleWidth that must be ignored and a bitmap
    // icon; every other key is absent.
    void readingRules() {
        Host h;
        platform::PropertyBag bag;
        bag.set(QStringLiteral("BorderStyle"), QStringLiteral("not a number"));
        bag.set(QStringLiteral("ScaleWidth"), 99.f);
        QImage bitmap(8, 8, QImage::Format_RGB32);
        bitmap.fill(Qt::red);
        bag.set(QStringLiteral("Icon"), makePicture(bitmap, kPictureTypeBitmap));
        h.box->ReadProperties(bag);
        // An unreadable value leaves the field at a new object's zero, not the default 1.
        QCOMPARE(h.box->BorderStyle(), 0);
        // Absent keys read as their reading defaults.
        QCOMPARE(h.box->FontSize(), 8.f);
        // The reading default differs from InitProperties, which gives GradientActiveTitle; a bag
        // without the key gives ActiveTitle.
        QCOMPARE(h.box->ColorActiveTitleBar2(), ole::ActiveTitle);
        QCOMPARE(h.box->Caption(), QStringLiteral("VirtualForm"));
        // Scale keys are never read back; an icon from a bag has no type check.
        QCOMPARE(h.box->ScaleWidth(), 3000.f);
        QVERIFY(!h.box->Icon().isNull());
        // A stored gradient colour stays as stored on a system with gradient captions.
        bag.set(QStringLiteral("ColorActiveTitleBar2"), qint32(0x8000001B));
        h.box->ReadProperties(bag);
        QCOMPARE(h.box->ColorActiveTitleBar2(), ole::GradientActiveTitle);
    }

    // Without a Font entry, the separate FontName, FontSize and bold, italic and underline keys
    // must build the face buffer's font on their own.
    void fontPartsFromABagReachTheBuffer() {
        // No "Font" entry: the parts alone make the font the caption is measured in.
        Host h;
        platform::PropertyBag bag;
        bag.set(QStringLiteral("TitleBar"), 1);
        bag.set(QStringLiteral("FontName"), QStringLiteral("Liberation Serif"));
        bag.set(QStringLiteral("FontSize"), 20.f);
        bag.set(QStringLiteral("FontBold"), true);
        bag.set(QStringLiteral("FontItalic"), true);
        bag.set(QStringLiteral("FontUnderline"), true);
        h.box->ReadProperties(bag);
        const QFont drawn = h.box->face().buffer().font();
        QCOMPARE(drawn.family(), QStringLiteral("Liberation Serif"));
        QCOMPARE(drawn.pointSizeF(), 20.0);
        QVERIFY(drawn.bold() && drawn.italic() && drawn.underline());
        // The buffer's font and the widget's font must be the same object value, so measuring and
        // drawing agree.
        QCOMPARE(drawn, h.box->font());
        h.box->Refresh();
        QFont small = drawn;
        small.setPointSizeF(8);
        // A 20 pt caption is 2.5 times the 8 pt default, so the title bar must be at least twice
        // an 8 pt line high once Refresh has laid it out.
        QVERIFY(h.box->metrics().TitleHeight >= 2 * QFontMetrics(small).height());
    }

    void storedSizesAreBoundedWhenDrawn() {
        Host h;
        platform::PropertyBag bag = container_test::stationBag();
        // The font size stored in the station bag's Font entry is the expected value after each
        // refused size.
        const float size = QFont(bag.read(QStringLiteral("Font"), {}).value<QFont>()).pointSizeF();
        bag.set(QStringLiteral("FontSize"), 1e30f); // refused: the size stays the Font entry's
        h.box->ReadProperties(bag);
        QCOMPARE(h.box->FontSize(), size);
        QFont huge = h.box->font();
        huge.setPointSizeF(3000);
        // A whole Font entry at 3000 pt is refused like the bare FontSize key: FontSize keeps the
        // earlier size.
        bag.set(QStringLiteral("Font"), huge);
        h.box->ReadProperties(bag);
        QCOMPARE(h.box->FontSize(), size);
        // However large the host makes it, the drawing stays within bounds.
        h.box->resize(30000, 30000);
        h.box->Refresh();
        const QImage& image = h.box->face().buffer().image();
        QVERIFY(!image.isNull());
        // Area is computed in 64 bits so the product of two large sides cannot overflow int before
        // it is compared with kMaxCanvasPixels.
        QVERIFY(qint64(image.width()) * image.height() <= platform::kMaxCanvasPixels);
    }

    // Large fonts with every caption bar: caption buttons that do not fit the
    // title bar are left out and the face stays within its buffer, whether the
    // values come from a bag or through the setters a property page calls, up to
    // the largest size the font object takes.
    void largeFontsWithEveryCaptionBar_data() {
        QTest::addColumn<float>("size");
        QTest::addColumn<int>("titleBar");
        QTest::addColumn<bool>("closeOnly");
        // 4 sizes × 3 title bars × 2 button sets make 24 rows; the last size is the largest the
        // font object accepts.
        for (float size : {48.f, 72.f, 150.f, float(zglobals::kMaxFontPoints)})
            for (int bar : {zphNoTitleBar, zphTitleBarCaption, zphTitleBarVirtualForm})
                for (bool closeOnly : {false, true})
                    QTest::addRow("%g pt, bar %d%s", double(size), bar, closeOnly ? ", close only" : "")
                        << size << bar << closeOnly;
    }
    // One host gets the values from a bag, the other from setters called after InitProperties in
    // the order a property page would call them; both must draw the same way.
    void largeFontsWithEveryCaptionBar() {
        QFETCH(float, size);
        QFETCH(int, titleBar);
        QFETCH(bool, closeOnly);
        platform::PropertyBag bag;
        bag.set(QStringLiteral("TitleBar"), titleBar);
        bag.set(QStringLiteral("FontSize"), size);
        bag.set(QStringLiteral("CloseButton"), true);
        bag.set(QStringLiteral("MaxButton"), !closeOnly);
        bag.set(QStringLiteral("MinButton"), !closeOnly);
        bag.set(QStringLiteral("ControlBox"), true);
        Host read;
        read.box->ReadProperties(bag);
        Host set;
        set.box->InitProperties();
        set.box->setControlBox(true);
        set.box->setCloseButton(true);
        set.box->setMaxButton(!closeOnly);
        set.box->setMinButton(!closeOnly);
        set.box->setTitleBar(titleBar);
        set.box->setFontSize(size);
        // The setter must keep even the largest size unchanged, with no clamping.
        QCOMPARE(set.box->FontSize(), size);
        for (Host* h : {&read, &set}) {
            h->box->Refresh();
            const FaceMetrics& m = h->box->metrics();
            QVERIFY(!h->box->WindowPicture().isNull());
            // The pixel height of the title bar must exceed the point size, which shows the large
            // font was used for the bar.
            if (titleBar != zphNoTitleBar) QVERIFY(m.TitleHeight > size); // the font reached the title bar
            int shown = 0;
            for (const CaptionButtonInfo* b : {&m.CloseInfo, &m.MaxInfo, &m.MinInfo}) {
                if (!b->Shown) continue;
                ++shown;
                // Button edges are divided by 15 to compare them with the title bar's pixel edges;
                // a shown button must lie fully inside the bar.
                QVERIFY(b->Left / 15 >= m.TitleLeft && b->Right / 15 <= m.TitleRight);
            }
            // Only the virtual-form bar draws caption buttons; the other two bars must show none,
            // even with all buttons switched on.
            if (titleBar != zphTitleBarVirtualForm) QCOMPARE(shown, 0);
        }
    }

    // The pop-up place converts as the other members do: past the Long range, or
    // not a number, it is error 6 and no menu opens.
    void popupMenuPlace_data() {
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("y");
        // The expected point is in control pixels; (-1, -1) marks a row that must raise error 6.
        QTest::addColumn<QPoint>("at"); // pixels of the control; none: error 6
        const QPoint none(-1, -1);
        QTest::newRow("twips") << 150.0 << 300.0 << QPoint(10, 20);
        // 22/15 ≈ 1.47 and 37/15 ≈ 2.47 both round to the nearest pixel, giving (1, 2).
        QTest::newRow("fractions to the nearest pixel") << 22.0 << 37.0 << QPoint(1, 2);
        QTest::newRow("huge, huge below") << 1e30 << -1e30 << none;
        // 15 × 2^31 twips is 2^31 pixels, one more than the largest Long, 2147483647.
        QTest::newRow("just past the Long range") << 15 * 2147483648.0 << 0.0 << none;
        QTest::newRow("not a number") << 0.0 << std::nan("") << none;
        QTest::newRow("infinite") << -std::numeric_limits<double>::infinity() << 0.0 << none;
    }
    void popupMenuPlace() {
        QFETCH(double, x);
        QFETCH(double, y);
        QFETCH(QPoint, at);
        Host h;
        h.box->ReadProperties(container_test::stationBag());
        std::optional<QPoint> shownAt;
        // The replacement records the place it is given instead of opening the menu, so no window
        // appears and the place can be checked.
        h.box->setPopup([&](QMenu*, QPoint place, QAction*) {
            shownAt = place;
            return true;
        });
        QMenu menu;
        try {
            // Either branch must pass: success requires a row with a real point, and the catch
            // requires error 6, a row marked (-1, -1) and no call to the popup.
            h.box->PopupMenu(&menu, {}, x, y);
            QVERIFY2(at != QPoint(-1, -1), "no error");
            // The popup gets screen coordinates, so the expected control point is mapped with
            // mapToGlobal.
            QCOMPARE(shownAt, std::optional<QPoint>(h.box->mapToGlobal(at)));
        } catch (const platform::RuntimeError& e) {
            QCOMPARE(e.number(), 6);
            QCOMPARE(at, QPoint(-1, -1));
            QVERIFY(!shownAt);
        }
    }

    void captionFollowsTheInstanceName() {
        Host h(QStringLiteral("Panel"));
        h.box->InitProperties();
        platform::PropertyBag bag;
        h.box->WriteProperties(bag);
        // A caption equal to the instance's name is not written.
        QVERIFY(!bag.contains(QStringLiteral("Caption")));
        Host renamed(QStringLiteral("Chart"));
        // Reading the bag into an instance with another name gives that name as the caption, since
        // the key is absent.
        renamed.box->ReadProperties(bag);
        QCOMPARE(renamed.box->Caption(), QStringLiteral("Chart"));
    }

    void iconAcceptsOnlyIcons() {
        Host h;
        h.box->ReadProperties(container_test::stationBag());
        QImage img(16, 16, QImage::Format_ARGB32);
        img.fill(Qt::blue);
        // makePicture tags the image with a picture type; the setter checks that tag, not the
        // pixels.
        const QImage icon = makePicture(img, kPictureTypeIcon);
        h.box->setIcon(icon);
        // Change marks are cleared first so that any mark left by the refused set would show.
        h.box->clearChanged();
        const auto e =
            raisedBy<platform::ControlError>([&] { h.box->setIcon(makePicture(img, kPictureTypeBitmap)); });
        QCOMPARE(e.number(), 30023);
        QCOMPARE(e.source(), QStringLiteral("ZephraContainer.Icon"));
        QCOMPARE(
            e.description(),
            QStringLiteral("Cannot set ZPContainer Icon property to a picture type other than an Icon."));
        QCOMPARE(e.helpContext(), 1000);
        QVERIFY(e.helpFile().endsWith(QStringLiteral("ZephraSG3.chm")));
        // A refused set leaves the earlier icon in place and marks nothing.
        QCOMPARE(h.box->Icon(), icon);
        QVERIFY(h.box->changedProperties().isEmpty());
        // An empty image passes the type check, clears the icon and marks Icon.
        h.box->setIcon(QImage());
        QVERIFY(h.box->Icon().isNull());
        QVERIFY(h.box->changedProperties().contains(QStringLiteral("Icon")));
    }

    void scalePropertiesAreReadOnly_data() {
        QTest::addColumn<bool>("designMode");
        QTest::newRow("run time") << false;
        QTest::newRow("design time") << true;
    }
    void scalePropertiesAreReadOnly() {
        QFETCH(bool, designMode);
        // While scoped is alive, control dialogs go to the scripted service, whose log the test
        // reads instead of showing a box.
        platform::ScriptedDialogService dialogs;
        platform::ScopedControlDialogs scoped(dialogs);
        Host h;
        // User mode is run time, so design time is its negation.
        h.site->setUserMode(!designMode);
        h.box->ReadProperties(container_test::stationBag());
        h.box->clearChanged();
        h.box->setScaleWidth(5);
        h.box->setScaleLeft(5);
        h.box->setScaleMode(3);
        // The setters drop their values: width and height stay the control's 200 × 150 pixels in
        // twips (3000 × 2250), left and top stay 0 and ScaleMode stays 1.
        QCOMPARE(h.box->ScaleWidth(), 200.f * 15);
        QCOMPARE(h.box->ScaleHeight(), 150.f * 15);
        QCOMPARE(h.box->ScaleLeft(), 0.f);
        QCOMPARE(h.box->ScaleTop(), 0.f);
        QCOMPARE(h.box->ScaleMode(), qint16(1));
        // Each dropped set still marks its property as changed.
        QVERIFY(h.box->changedProperties().contains(QStringLiteral("ScaleWidth")));
        QVERIFY(h.box->changedProperties().contains(QStringLiteral("ScaleMode")));
        if (!designMode) {
            QVERIFY(dialogs.log().isEmpty());
            return;
        }
        // At design time each of the three setter calls shows one information box, in call order:
        // the first names ScaleWidth, the third ScaleMode.
        QCOMPARE(dialogs.log().size(), 3);
        QCOMPARE(dialogs.log().first().title, QStringLiteral("Read-Only Property"));
        QCOMPARE(dialogs.log().first().icon, platform::MsgIcon::Information);
        QCOMPARE(
            dialogs.log().first().text,
            QStringLiteral("The ScaleWidth property is read only since ZephraStudio 3.0, and was kept to "
                           "maintain downward compatibility with existing applications."));
        QVERIFY(dialogs.log().at(2).text.startsWith(QStringLiteral("The ScaleMode property")));
    }

    // A host or the property page sets a scale property through the property
    // table: the value is dropped and the property marked, without an error.
    void scalePropertiesThroughThePropertyTable_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QVariant>("value");
        QTest::newRow("ScaleHeight") << "ScaleHeight" << QVariant(99.f);
        QTest::newRow("ScaleLeft") << "ScaleLeft" << QVariant(7.f);
        QTest::newRow("ScaleMode") << "ScaleMode" << QVariant(3);
        QTest::newRow("ScaleTop") << "ScaleTop" << QVariant(7.f);
        QTest::newRow("ScaleWidth") << "ScaleWidth" << QVariant(99.f);
    }
    void scalePropertiesThroughThePropertyTable() {
        QFETCH(QString, name);
        QFETCH(QVariant, value);
        Host h;
        h.box->ReadProperties(container_test::stationBag());
        h.box->clearChanged();
        // QObject::property takes a const char*, so the name is converted to Latin-1.
        const QVariant before = h.box->property(name.toLatin1().constData());
        // The generic table path is used here, with the ambient values and class name it takes; if
        // it threw, the test would fail.
        platform::setProperty(ZPContainer::table(), *h.box, name, value, h.box->ambient(),
                              h.box->className());
        QCOMPARE(h.box->property(name.toLatin1().constData()), before);
        QVERIFY(h.box->changedProperties().contains(name));
    }

    // ScaleX and ScaleY hand every scale mode of the framework to its
    // conversion: 0 is the control's own twips, 8 HIMETRIC, 9 and 10 the
    // container's twips.
    void unitConversions_data() {
        QTest::addColumn<bool>("vertical");
        QTest::addColumn<float>("value");
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("to");
        QTest::addColumn<float>("result");
        QTest::newRow("pixels to twips") << false << 20.f << 3 << 1 << 300.f;
        QTest::newRow("characters to twips, vertical") << true << 2.f << 4 << 1 << 480.f;
        QTest::newRow("own scale to pixels") << false << 150.f << 0 << 3 << 10.f;
        QTest::newRow("HIMETRIC to twips") << false << 2540.f << 8 << 1 << 1440.f;
        QTest::newRow("pixels to HIMETRIC, vertical") << true << 96.f << 3 << 8 << 2540.f;
        QTest::newRow("container position to pixels") << false << 45.f << 9 << 3 << 3.f;
        QTest::newRow("container size to inches, vertical") << true << 2880.f << 10 << 5 << 2.f;
    }
    // A fresh instance after InitProperties gives the fixed ratios: 15 twips per pixel, 240 twips
    // per character vertically, 1440 twips and 2540 HIMETRIC per inch, so 96 pixels make one inch.
    void unitConversions() {
        QFETCH(bool, vertical);
        QFETCH(float, value);
        QFETCH(int, from);
        QFETCH(int, to);
        QFETCH(float, result);
        Host h;
        h.box->InitProperties();
        const float got = vertical ? h.box->ScaleY(value, from, to) : h.box->ScaleX(value, from, to);
        // The difference is checked within 0.01 because float conversions can be inexact; the
        // value obtained is printed on failure.
        QVERIFY2(qAbs(got - result) < 0.01f, qPrintable(QString::number(got)));
    }

    // Setters with an equality test do nothing for the held value; the others
    // redraw and mark again.
    void settersMarkAndRedraw_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("marked");
        // The held values are those in the station bag: these four setters compare first and
        // neither mark nor redraw.
        QTest::newRow("AutoSize held") << "AutoSize" << QVariant(0) << false;
        QTest::newRow("AlignFull held") << "AlignFull" << QVariant(false) << false;
        QTest::newRow("Alignment held") << "Alignment" << QVariant(0) << false;
        QTest::newRow("TitleBar held") << "TitleBar" << QVariant(2) << false;
        // These setters have no equality test, so setting the held value still marks it and
        // redraws.
        QTest::newRow("BorderStyle held") << "BorderStyle" << QVariant(2) << true;
        QTest::newRow("Caption held") << "Caption" << QVariant("static timed curve      ") << true;
        QTest::newRow("colour held") << "ColorShadow" << QVariant(quint32(0x80000010)) << true;
        // 7 is stored and marked as it stands; the redraw is not checked for this row.
        QTest::newRow("WindowState out of range") << "WindowState" << QVariant(7) << true;
        // The internal focus flag is set without being marked as changed.
        QTest::newRow("zzzInternalIHaveFocus") << "zzzInternalIHaveFocus" << QVariant(true) << false;
    }
    void settersMarkAndRedraw() {
        QFETCH(QString, name);
        QFETCH(QVariant, value);
        QFETCH(bool, marked);
        Host h;
        h.box->ReadProperties(container_test::stationBag());
        h.box->hide(); // hidden at run time: only a forced redraw draws
        const QImage before = h.box->WindowPicture();
        h.box->clearChanged();
        // setProperty returns true only for a declared Qt property, so each row's name must exist
        // as one.
        QVERIFY(h.box->setProperty(name.toLatin1().constData(), value));
        QCOMPARE(h.box->changedProperties().contains(name), marked);
        if (marked && name != QLatin1String("WindowState"))
            QVERIFY(h.box->WindowPicture().cacheKey() != before.cacheKey());
        if (name == QLatin1String("WindowState")) QCOMPARE(h.box->WindowState(), 7);
    }

    void windowStateNeedsAVirtualForm() {
        Host h;
        h.box->InitProperties();
        h.box->clearChanged();
        // InitProperties does not make a virtual form, so maximizing is refused: the state stays
        // normal and nothing is marked.
        h.box->setWindowState(zphMaximized);
        QCOMPARE(h.box->WindowState(), qint32(zphNormal));
        QVERIFY(h.box->changedProperties().isEmpty());
    }

    void titleBarLeavesVirtualFormInNormalState() {
        Host h;
        h.box->ReadProperties(container_test::stationBag());
        h.form.show();
        const QRect normal = h.box->geometry();
        // With the station's virtual form shown, maximizing changes the geometry; normal is kept
        // to check the restore.
        h.box->setWindowState(zphMaximized);
        QVERIFY(h.box->geometry() != normal);
        // QSignalSpy counts RestorePressed emissions from here on.
        QSignalSpy restored(h.box, &ZPContainer::RestorePressed);
        h.box->clearChanged();
        // Removing the title bar must put a maximized form back to normal and restore its
        // geometry, marking both properties, without emitting RestorePressed, and must hide the
        // bar and its buttons.
        h.box->setTitleBar(zphNoTitleBar);
        QCOMPARE(h.box->WindowState(), qint32(zphNormal));
        QCOMPARE(h.box->geometry(), normal);
        QVERIFY(h.box->changedProperties().contains(QStringLiteral("WindowState")));
        QVERIFY(h.box->changedProperties().contains(QStringLiteral("TitleBar")));
        QCOMPARE(restored.count(), 0);
        QCOMPARE(h.box->metrics().TitleHeight, 0);
        QVERIFY(!h.box->metrics().CloseInfo.Shown && !h.box->metrics().ControlBoxInfo.Shown);
    }

    // Key events are sent directly, so only the control's own relay is tested and no window has to
    // have focus.
    void keyUpOnlyAfterARelayedKeyDown() {
        Host h;
        h.box->InitProperties();
        int downs = 0, ups = 0;
        connect(h.box, &ZPContainer::KeyDown, h.box, [&](qint16&, qint16&) { ++downs; });
        connect(h.box, &ZPContainer::KeyUp, h.box, [&](qint16&, qint16&) { ++ups; });
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier);
        // A release with no press before it is not relayed.
        QCoreApplication::sendEvent(h.box, &release);
        QCOMPARE(ups, 0);
        QKeyEvent press(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, QStringLiteral("a"));
        QCoreApplication::sendEvent(h.box, &press);
        QCoreApplication::sendEvent(h.box, &press);
        // Two presses relay two KeyDowns, but only the first following release relays a KeyUp: the
        // press's mark is spent by one release and repeated presses do not stack.
        QCoreApplication::sendEvent(h.box, &release);
        QCoreApplication::sendEvent(h.box, &release);
        QCOMPARE(downs, 2);
        QCOMPARE(ups, 1);
    }

    // A virtual form made too small grows to its minimum on the next Resize;
    // a plain container can be made as small as the host likes.
    void minimumSizeOfAVirtualForm() {
        Host h;
        h.box->ReadProperties(container_test::stationBag());
        h.form.show();
        // The metrics are copied because the resizes below recompute them.
        const FaceMetrics m = h.box->metrics();
        QVERIFY(m.MinWidth > 100 && m.MinHeight > 10);
        h.box->resize(20, 300);
        // The width too small is raised to MinWidth + 1, while a height above the minimum is kept.
        QCOMPARE(h.box->width(), m.MinWidth + 1);
        QCOMPARE(h.box->height(), 300);
        h.box->setTitleBar(zphNoTitleBar);
        // Without a title bar there is no minimum, so 5 × 5 stands.
        h.box->resize(5, 5);
        QCOMPARE(h.box->size(), QSize(5, 5));
    }

    // The host's Resize handler may resize the control; that Resize is handled too.
    void resizeFromTheHostsHandler() {
        Host h;
        h.box->ReadProperties(container_test::stationBag());
        h.form.show();
        int calls = 0;
        // The handler resizes only on its first call, so a second Resize follows and recursion
        // stops there.
        connect(h.box, &ZPContainer::Resize, h.box, [&] {
            if (++calls == 1) h.box->resize(300, 200);
        });
        h.box->resize(250, 180);
        QCOMPARE(calls, 2);
        // The picture must match the size set by the handler, not the first resize.
        QCOMPARE(h.box->WindowPicture().size(), QSize(300, 200));
    }

    void hiddenAtRunTimeDrawsOnlyWhenForced() {
        Host h;
        h.box->ReadProperties(container_test::stationBag());
        h.box->hide();
        // cacheKey identifies the image, so an unchanged key means nothing was drawn.
        const qint64 key = h.box->WindowPicture().cacheKey();
        // RedrawContainer does not draw a hidden control at run time; Refresh forces a draw.
        h.box->RedrawContainer();
        QCOMPARE(h.box->WindowPicture().cacheKey(), key);
        h.box->Refresh();
        QVERIFY(h.box->WindowPicture().cacheKey() != key);
    }

    // The station's curve window: blue to green gradient, white caption.
    void stationFaceColours() {
        Host h;
        h.box->ReadProperties(container_test::stationBag());
        h.form.show();
        // The focus flag makes the title bar use the active colours.
        h.box->setzzzInternalIHaveFocus(true);
        const QImage img = h.box->WindowPicture();
        const FaceMetrics& m = h.box->metrics();
        QCOMPARE(img.size(), QSize(200, 150));
        // The right end of the title bar, one row below its top, is pure green 0xC0.
        QCOMPARE(QColor(img.pixel(m.TitleRight, m.TitleTop + 1)), QColor(0, 0xC0, 0));
        // The left end of the gradient, right of the control-box icon.
        const int s = m.TitleLeft + m.CaptionButtonSize + 9;
        QCOMPARE(QColor(img.pixel(s, m.TitleBottom)), QColor(0, 0, 0xC0));
        // The station's settings show only the maximize button.
        QVERIFY(m.MaxInfo.Shown && !m.CloseInfo.Shown && !m.MinInfo.Shown);
    }

    // An active title, in the station's colours or in the system's, carries
    // light caption text on a dark start of the bar.
    void activeCaptionIsLegible_data() {
        QTest::addColumn<bool>("stationColours");
        QTest::newRow("station's colours") << true;
        QTest::newRow("system colours") << false;
    }
    void activeCaptionIsLegible() {
        QFETCH(bool, stationColours);
        Host h;
        if (stationColours) {
            h.box->ReadProperties(container_test::stationBag());
        } else {
            // Without the station bag, a virtual-form title bar is turned on so that the system
            // colours are drawn.
            h.box->InitProperties();
            h.box->setTitleBar(zphTitleBarVirtualForm);
        }
        h.form.show();
        h.box->SetVirtualFormFocus();
        const QImage img = h.box->WindowPicture();
        const FaceMetrics& m = h.box->metrics();
        const int from = m.TitleLeft + m.CaptionButtonSize + 9; // right of a control-box icon
        // The bar's start, right of the icon, must be dark: gray below 100 of 255.
        QVERIFY(qGray(img.pixel(from, m.TitleBottom)) < 100);
        int light = 0;
        // A 60-pixel strip over the whole bar height must have more than 20 pixels lighter than
        // 200, which shows caption text was drawn light.
        for (int y = m.TitleTop; y <= m.TitleBottom; ++y)
            for (int x = from; x < from + 60; ++x)
                if (qGray(img.pixel(x, y)) > 200) ++light;
        QVERIFY2(light > 20, qPrintable(QString::number(light)));
    }

    void exportedEntries() {
        platform::ClassRegistry registry;
        // STATION_STAGE_DIR is a build-time macro naming the folder where the library is looked
        // for.
        registry.setSearchPaths({QStringLiteral(STATION_STAGE_DIR)});
        const auto missing = registry.loadLibrary(QStringLiteral("NoSuchContainerLibrary"));
        // A name that cannot be found fails and gives a message instead of throwing.
        QVERIFY(!missing.ok);
        QVERIFY(!missing.message.isEmpty());
        const auto loaded = registry.loadLibrary(QStringLiteral("ZephraContainer"));
        QVERIFY2(loaded.ok, qPrintable(loaded.message));
        // The class is found by its lower-case name while create below uses mixed case, so the
        // name's letter case does not matter for lookup.
        QVERIFY(registry.isRegistered(QStringLiteral("zephracontainer.zpcontainer")));
        QWidget form;
        QWidget* w = registry.create(QStringLiteral("ZephraContainer.ZPContainer"), &form);
        QVERIFY(w);
        QCOMPARE(QString::fromLatin1(w->metaObject()->className()), QStringLiteral("container::ZPContainer"));
        QVERIFY(w->setProperty("Caption", QStringLiteral("x")));
        // A created object has the Qt properties and a ScaleMode of 1.
        QCOMPARE(w->property("ScaleMode").toInt(), 1);
        // Objects alive: the library stays.
        QVERIFY(!registry.unloadLibrary(QStringLiteral("ZephraContainer")));
        delete w;
        // Once the object is deleted, unloading succeeds and removes its class from the registry.
        QVERIFY(registry.unloadLibrary(QStringLiteral("ZephraContainer")));
        QVERIFY(!registry.isRegistered(QStringLiteral("ZephraContainer.ZPContainer")));
    }
};

// QTEST_MAIN makes main start an application and run every private slot in declaration order.
QTEST_MAIN(TestZPContainer)
#include "test_zp_container.moc"
