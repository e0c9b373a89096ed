// Extender and ambient properties of the control site, window handles and
// system colours.
#include "platform/controlhost/handle_table.h"
#include "platform/controlhost/ole_colour.h"
#include "platform/controlhost/user_control.h"

#include <QtTest>

using namespace platform;

namespace {
// A control with no properties that records the name of each ambient change it is told about, so
// tests can check which notifications arrive and in what order.
class Probe : public UserControl {
  public:
    using UserControl::UserControl;
    const PropertyTable& propertyTable() const override {
        static const PropertyTable t;
        return t;
    }
    QString className() const override { return QStringLiteral("Probe"); }
    void AmbientChanged(const QString& name) override { changes << name; }
    QStringList changes;
};
} // namespace

class TestControlSite : public QObject {
    Q_OBJECT
  private slots:
    void extenderPositionIsInTwips() {
        QWidget parent;
        parent.resize(400, 300);
        Probe c(&parent);
        ControlSite* s = ControlSite::attach(&c);
        QCOMPARE(ControlSite::attach(&c), s); // one site per control
        // At 15 twips per pixel, left 1500, top 750, width 3000 and height 450 become 100, 50, 200
        // and 30 pixels, while Left and Height read back in twips.
        s->Move(1500, 750, 3000, 450);
        QCOMPARE(c.geometry(), QRect(100, 50, 200, 30));
        QCOMPARE(s->Left(), 1500);
        QCOMPARE(s->Height(), 450);
        s->Move(150, 150); // size kept
        QCOMPARE(c.geometry(), QRect(10, 10, 200, 30));
        s->setWidth(1515); // a part pixel is dropped
        QCOMPARE(c.width(), 101);
        s->setVisible(false);
        QVERIFY(!s->Visible());
    }

    void nameAndIndexMakeTheDisplayName() {
        Probe c;
        ControlSite* s = ControlSite::attach(&c);
        s->setName(QStringLiteral("xpcmdbutton1"));
        // With no index set, the display name is the name alone.
        QCOMPARE(s->ambient().displayName, QStringLiteral("xpcmdbutton1"));
        s->setIndex(3);
        QCOMPARE(c.objectName(), QStringLiteral("xpcmdbutton1(3)"));
        QCOMPARE(c.ambient().displayName, QStringLiteral("xpcmdbutton1(3)"));
        QCOMPARE(s->Index(), 3);
        s->setUserMode(false);
        QVERIFY(!c.ambient().userMode);
        // Each setter that alters an ambient notifies the control once, so setName, setIndex and
        // setUserMode give three calls in that order.
        QCOMPARE(c.changes, (QStringList{"DisplayName", "DisplayName", "UserMode"}));
    }

    void alignDocksAndFollowsTheParent_data() {
        QTest::addColumn<int>("align");
        QTest::addColumn<QRect>("before");
        QTest::addColumn<QRect>("after");
        // Parent 400 by 300, control at 10,20 sized 200 by 30. Top spans the parent's width and
        // keeps height 30. Bottom sits at 300 - 30 = 270. Left keeps width 200 and spans the
        // height. Right sits at 400 - 200 = 200. After the parent grows to 500 by 400, these
        // become width 500, y 370, height 400 and x 300.
        QTest::newRow("top") << int(Align::Top) << QRect(0, 0, 400, 30) << QRect(0, 0, 500, 30);
        QTest::newRow("bottom") << int(Align::Bottom) << QRect(0, 270, 400, 30) << QRect(0, 370, 500, 30);
        QTest::newRow("left") << int(Align::Left) << QRect(0, 0, 200, 300) << QRect(0, 0, 200, 400);
        QTest::newRow("right") << int(Align::Right) << QRect(200, 0, 200, 300) << QRect(300, 0, 200, 400);
        QTest::newRow("none") << int(Align::None) << QRect(10, 20, 200, 30) << QRect(10, 20, 200, 30);
    }
    void alignDocksAndFollowsTheParent() {
        QFETCH(int, align);
        QFETCH(QRect, before);
        QFETCH(QRect, after);
        QWidget parent;
        parent.resize(400, 300);
        Probe c(&parent);
        c.setGeometry(10, 20, 200, 30);
        parent.show(); // a hidden widget gets its resize event only when shown
        ControlSite::attach(&c)->setAlign(Align(align));
        QCOMPARE(c.geometry(), before);
        parent.resize(500, 400);
        QCOMPARE(c.geometry(), after);
    }

    void zOrderRaisesAndLowers() {
        QWidget parent;
        QWidget a(&parent), b(&parent);
        // ZOrder(0) moves the widget to the end of the parent's child list, which is drawn on top.
        // ZOrder(1) moves it to the start, which is drawn underneath.
        ControlSite::attach(&a)->ZOrder(0);
        QCOMPARE(parent.children().last(), &a);
        ControlSite::attach(&a)->ZOrder(1);
        QCOMPARE(parent.findChildren<QWidget*>(Qt::FindDirectChildrenOnly).first(), &a);
    }

    void handlesMapToLiveWidgetsOnly() {
        auto* w = new QWidget;
        QWidget other;
        // A handle is given out on the first request, and the same value comes back for that live
        // widget afterwards.
        const WindowHandle h = handleOf(w);
        QVERIFY(h != 0);
        QCOMPARE(handleOf(w), h);
        QVERIFY(handleOf(&other) != h);
        QCOMPARE(widgetOf(h), w);
        delete w;
        // Once the widget is destroyed, its handle no longer resolves to anything.
        QCOMPARE(widgetOf(h), nullptr);
        QCOMPARE(handleOf(nullptr), 0);
    }

    void systemColoursTranslate_data() {
        QTest::addColumn<int>("ole");
        QTest::addColumn<int>("rgb");
        // Values with the high bit set name system colours and are replaced by their RGB; others
        // pass through as they are.
        QTest::newRow("plain RGB unchanged") << 0x00C0FFEE << 0x00C0FFEE;
        QTest::newRow("button face") << int(0x8000000F) << rgbLong(240, 240, 240);
        QTest::newRow("button text") << int(0x80000012) << 0;
        QTest::newRow("window") << int(0x80000005) << rgbLong(255, 255, 255);
        QTest::newRow("unknown index is black") << int(0x800000FF) << 0;
    }
    void systemColoursTranslate() {
        QFETCH(int, ole);
        QFETCH(int, rgb);
        QCOMPARE(translateColour(ole), rgb);
        // Red is the low byte.
        QCOMPARE(toQColor(rgbLong(1, 2, 3)), QColor(1, 2, 3));
    }
};

QTEST_MAIN(TestControlSite)
#include "test_control_site.moc"
