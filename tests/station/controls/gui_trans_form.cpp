// The shaped form control: the shape of the form's picture, dragging by the
// surface, the system menu, stored properties and the multiple-instance message.
#include "station/controls/trans_form.h"

#include "platform/controlhost/message_service.h"
#include "platform/controlhost/property_model.h"
#include "platform/ui/scripted_dialog_service.h"

#include <QApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QtTest>

using station::TransForm;

namespace {

// A form with a picture, as the control reads it.
class PictureForm : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QImage Picture MEMBER picture)
  public:
    // The control reads this through the form's Picture property, so a plain widget that declares
    // the property is enough.
    QImage picture;
};

// In this stored colour value blue is the high byte, so 0xFF0000 is blue, while the QImage below
// is filled in RGB order.
constexpr qint32 kBlue = 16711680; // the splash form's mask colour, pure blue

// 40 x 30: blue everywhere but a red 20 x 10 block at (10, 5) and one red pixel at (0, 29).
QImage splash() {
    QImage img(40, 30, QImage::Format_RGB32);
    img.fill(QColor(0, 0, 255));
    for (int y = 5; y < 15; ++y)
        for (int x = 10; x < 30; ++x)
            img.setPixel(x, y, qRgb(255, 0, 0));
    img.setPixel(0, 29, qRgb(255, 0, 0));
    return img;
}

// Builds the bag that ReadProperties loads, holding the three stored properties.
platform::PropertyBag storedAs(int autoDrag, bool transparent, qint32 mask) {
    platform::PropertyBag bag;
    bag.set(QStringLiteral("AutoDrag"), autoDrag);
    bag.set(QStringLiteral("Transparent"), transparent);
    bag.set(QStringLiteral("MaskColor"), mask);
    return bag;
}

struct Form {
    PictureForm form;
    TransForm* control;
    // The form is sized 300 x 200 before the control loads, so tests can tell whether the picture
    // resized it, and it is shown so that positions map to the screen.
    explicit Form(const QImage& picture = splash()) {
        form.picture = picture;
        form.setGeometry(200, 150, 300, 200);
        // The control is a child of the form and is deleted with it.
        control = new TransForm(&form);
        control->setObjectName(QStringLiteral("TransForm1"));
        form.show();
    }
};

void press(QWidget* w, QPoint local, Qt::MouseButton b) {
    QMouseEvent e(QEvent::MouseButtonPress, QPointF(local), QPointF(w->mapToGlobal(local)), b, b,
                  Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}
// Takes a global point and maps it into the widget each time, since the form itself moves during a
// drag and a fixed local point would drift.
void moveTo(QWidget* w, QPoint global, Qt::MouseButtons held) {
    QMouseEvent e(QEvent::MouseMove, w->mapFromGlobal(QPointF(global)), QPointF(global), Qt::NoButton, held,
                  Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}
void release(QWidget* w, QPoint global, Qt::MouseButton b) {
    QMouseEvent e(QEvent::MouseButtonRelease, w->mapFromGlobal(QPointF(global)), QPointF(global), b,
                  Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

// Presses on the form at (5, 5), moves 40 right and 20 down and releases.
void dragForm(QWidget& form) {
    // The end point is computed from the start before anything moves.
    const QPoint start = form.mapToGlobal(QPoint(5, 5));
    press(&form, QPoint(5, 5), Qt::LeftButton);
    moveTo(&form, start + QPoint(40, 20), Qt::LeftButton);
    release(&form, start + QPoint(40, 20), Qt::LeftButton);
}

} // namespace

class TestTransForm : public QObject {
    Q_OBJECT
  private slots:
    void storedProperties();
    void shapeOfThePicture();
    void rectangularWithoutAShape();
    void transparentAtRunTime();
    void dragging_data();
    void dragging();
    void twoInstancesSwitchOff();
    void popupSysMenu();
    void designTimeSize();
};

void TestTransForm::storedProperties() {
    TransForm c;
    // Defaults are AutoDrag 2 and Transparent true; only properties changed from their defaults
    // are written, so a fresh control writes nothing.
    c.InitProperties();
    QCOMPARE(c.AutoDrag(), 2);
    QVERIFY(c.Transparent());
    QCOMPARE(c.MaskColor(), 12632256);
    platform::PropertyBag bag;
    c.WriteProperties(bag);
    QVERIFY(bag.isEmpty());

    c.setAutoDrag(0);
    c.setMaskColor(kBlue);
    c.WriteProperties(bag);
    // Transparent still holds its default and is left out; the two changed entries come in the
    // order AutoDrag, MaskColor.
    QCOMPARE(bag.entries().size(), 2);
    QCOMPARE(bag.entries().at(0).key, QStringLiteral("AutoDrag"));
    QCOMPARE(bag.entries().at(1).key, QStringLiteral("MaskColor"));
    QVERIFY(c.changedProperties().contains(QStringLiteral("AutoDrag")));
    QVERIFY(c.changedProperties().contains(QStringLiteral("MaskColor")));

    TransForm d;
    // The missing Transparent entry reads back as its default, true.
    d.ReadProperties(bag);
    QCOMPARE(d.AutoDrag(), 0);
    QVERIFY(d.Transparent());
    QCOMPARE(d.MaskColor(), kBlue);
}

void TestTransForm::shapeOfThePicture() {
    Form f;
    // Loading the properties builds the shape: the form takes the picture's 40 x 30 size, and its
    // mask keeps only the pixels that differ from the mask colour.
    f.control->ReadProperties(storedAs(2, true, kBlue));
    QCOMPARE(f.control->parentForm(), &f.form);
    QVERIFY(!f.control->disabled());
    // The client area takes the picture's size; the shape is its non-blue pixels.
    QCOMPARE(f.form.size(), QSize(40, 30));
    QRegion expected(10, 5, 20, 10);
    expected += QRegion(0, 29, 1, 1);
    QCOMPARE(f.form.mask(), expected);
    // pictureRegion is the same computation as a static function, usable without a form.
    QCOMPARE(TransForm::pictureRegion(splash(), kBlue), expected);

    // A new picture takes effect at the next Refresh, and resizes the form again.
    QImage wide(60, 20, QImage::Format_RGB32);
    wide.fill(Qt::green);
    f.form.picture = wide;
    f.form.resize(100, 100);
    // Neither the new picture nor the resize changes the shape until Refresh.
    QCOMPARE(f.form.mask(), expected);
    f.control->Refresh();
    QCOMPARE(f.form.size(), QSize(60, 20));
    QCOMPARE(f.form.mask(), QRegion(0, 0, 60, 20));

    // MaskColor alone does not rebuild the shape.
    f.control->setMaskColor(0x00FF00);
    QCOMPARE(f.form.mask(), QRegion(0, 0, 60, 20));
    f.control->Refresh();
    // With the mask colour green every pixel is masked out, and an empty mask leaves the form
    // rectangular.
    QVERIFY(f.form.mask().isEmpty()); // all pixels are the mask colour: rectangular
}

void TestTransForm::rectangularWithoutAShape() {
    Form noPicture{QImage()};
    // Without a picture the control clears this 5 x 5 mask on load and leaves the 300 x 200 size
    // alone.
    noPicture.form.setMask(QRegion(0, 0, 5, 5));
    noPicture.control->ReadProperties(storedAs(2, true, kBlue));
    QVERIFY(noPicture.form.mask().isEmpty());
    QCOMPARE(noPicture.form.size(), QSize(300, 200));

    QImage allBlue(20, 20, QImage::Format_RGB32);
    allBlue.fill(QColor(0, 0, 255));
    Form blank{allBlue};
    blank.control->ReadProperties(storedAs(2, true, kBlue));
    // A picture wholly in the mask colour also leaves the form rectangular.
    QVERIFY(blank.form.mask().isEmpty());
}

void TestTransForm::transparentAtRunTime() {
    Form f;
    f.control->ReadProperties(storedAs(2, true, kBlue));
    QVERIFY(!f.form.mask().isEmpty());
    // Switching Transparent off at run time clears the mask at once; switching it back on rebuilds
    // the shape from the picture.
    f.control->setTransparent(false);
    QVERIFY(f.form.mask().isEmpty());
    f.control->setTransparent(true);
    QCOMPARE(f.form.mask(), TransForm::pictureRegion(splash(), kBlue));
}

void TestTransForm::dragging_data() {
    QTest::addColumn<int>("autoDrag");
    QTest::addColumn<bool>("transparent");
    QTest::addColumn<bool>("moves");
    // AutoDrag 0 never drags, 1 always drags, and 2 drags only while the form is transparent.
    QTest::newRow("never") << 0 << true << false;
    QTest::newRow("always") << 1 << false << true;
    QTest::newRow("while transparent") << 2 << true << true;
    QTest::newRow("not while rectangular") << 2 << false << false;
}

void TestTransForm::dragging() {
    QFETCH(int, autoDrag);
    QFETCH(bool, transparent);
    QFETCH(bool, moves);
    Form f;
    f.control->ReadProperties(storedAs(autoDrag, transparent, kBlue));
    const QPoint before = f.form.pos();
    dragForm(f.form);
    QCOMPARE(f.form.pos(), moves ? before + QPoint(40, 20) : before);

    // Only the left button drags.
    const QPoint start = f.form.mapToGlobal(QPoint(5, 5));
    // The right-button drag must leave the form wherever the left-button drag put it.
    press(&f.form, QPoint(5, 5), Qt::RightButton);
    moveTo(&f.form, start + QPoint(10, 10), Qt::RightButton);
    release(&f.form, start + QPoint(10, 10), Qt::RightButton);
    QCOMPARE(f.form.pos(), moves ? before + QPoint(40, 20) : before);
}

void TestTransForm::twoInstancesSwitchOff() {
    platform::ScriptedDialogService dialogs;
    // Routes the control's message boxes into the scripted service for the life of scoped, so they
    // are logged instead of shown.
    platform::ScopedControlDialogs scoped(dialogs);
    Form f;
    auto* second = new TransForm(&f.form);
    // A mask set beforehand is removed once the second instance is found.
    f.form.setMask(QRegion(0, 0, 5, 5));
    f.control->ReadProperties(storedAs(1, true, kBlue));
    second->ReadProperties(storedAs(1, true, kBlue));

    // Each instance shows the message once, when it loads its properties.
    QCOMPARE(dialogs.log().size(), 2); // once per instance
    for (const auto& shown : dialogs.log()) {
        QCOMPARE(shown.text,
                 QStringLiteral("Only one TransForm control is allowed or needed on a single form."
                                "\r\n\r\nAll TransForm functionality will be disabled for this form."));
        QCOMPARE(shown.title, QStringLiteral("Multiple TransForm Controls"));
        QCOMPARE(shown.buttons, platform::MsgButtons::AbortRetryIgnore);
    }
    // Once disabled there is no shape, no resize to the picture, no dragging and no system menu,
    // even with AutoDrag 1.
    QVERIFY(f.control->disabled() && second->disabled());
    QVERIFY(f.form.mask().isEmpty());
    QCOMPARE(f.form.size(), QSize(300, 200));
    const QPoint before = f.form.pos();
    dragForm(f.form);
    QCOMPARE(f.form.pos(), before);
    bool asked = false;
    // The tracker replaces showing the real menu; it is static, so each test that sets it clears
    // it again at its end.
    TransForm::setMenuTracker([&](QMenu&, QPoint, qint32) {
        asked = true;
        return 0;
    });
    f.control->PopupSysMenu(0);
    QVERIFY(!asked);
    TransForm::setMenuTracker({});
}

void TestTransForm::popupSysMenu() {
    Form f;
    f.control->ReadProperties(storedAs(0, false, kBlue));
    QPoint at;
    qint32 flags = 0;
    QStringList entries;
    int choice = 0;
    // Records where and with which flags the menu pops up, lists its enabled entries and returns
    // choice as the picked command.
    TransForm::setMenuTracker([&](QMenu& menu, QPoint p, qint32 fl) {
        at = p;
        flags = fl;
        entries.clear();
        for (QAction* a : menu.actions())
            if (!a->isSeparator() && a->isEnabled()) entries << a->text();
        return choice;
    });

    // The x position is left out and y is 12; the control adds ReturnCommand to the flags it was
    // given.
    f.control->PopupSysMenu(TransForm::RightAlign, std::nullopt, 12.0);
    QCOMPARE(at, f.form.mapToGlobal(QPoint(0, 12))); // the missing position counts as 0
    QCOMPARE(flags, qint32(TransForm::RightAlign | TransForm::ReturnCommand));
    // Restore is disabled while the form is not maximized.
    QVERIFY(!entries.contains(QStringLiteral("&Restore")));
    QVERIFY(entries.contains(QStringLiteral("Ma&ximize")));

    f.control->PopupSysMenu(0);
    // With no position the menu opens at the cursor.
    QCOMPARE(at, QCursor::pos());

    choice = TransForm::Maximize;
    f.control->PopupSysMenu(0, 3.0, 4.0);
    QCOMPARE(at, f.form.mapToGlobal(QPoint(3, 4)));
    QVERIFY(!(f.form.windowState() & Qt::WindowMaximized)); // carried out once the menu is gone
    // QTRY_VERIFY lets the event loop run until the picked command has been applied.
    QTRY_VERIFY(f.form.windowState() & Qt::WindowMaximized);
    choice = 0;
    f.control->PopupSysMenu(0);
    // Once the form is maximized, Restore becomes available.
    QVERIFY(entries.contains(QStringLiteral("&Restore")));

    // A form without a system menu: nothing pops up.
    f.form.setWindowFlag(Qt::FramelessWindowHint);
    at = QPoint(-1, -1);
    f.control->PopupSysMenu(0);
    // The tracker is never called, so at keeps its marker value.
    QCOMPARE(at, QPoint(-1, -1));
    TransForm::setMenuTracker({});
}

void TestTransForm::designTimeSize() {
    // Design mode lasts for the life of design.
    platform::ScopedDesignMode design;
    Form f;
    f.control->ReadProperties(storedAs(2, true, kBlue));
    QVERIFY(f.form.mask().isEmpty()); // no shape while designing
    QCOMPARE(f.form.size(), QSize(300, 200));
    f.control->resize(100, 50);
    // At design time the control keeps a fixed 32 x 32 size, whatever it is resized to.
    QCOMPARE(f.control->size(), QSize(32, 32));
    // The control's own mask shapes it even while the form has none.
    QVERIFY(!f.control->mask().isEmpty());
    QVERIFY(!f.control->mask().contains(QPoint(0, 0))); // the silver corner is see-through
}

QTEST_MAIN(TestTransForm)
#include "gui_trans_form.moc"
