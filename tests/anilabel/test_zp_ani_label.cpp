// The animated label's interface: setters' clamps, errors and reports, the
// effect switches, Images, the mouse events, and the effect timers driven by an
// injected clock.
#include "anilabel/zp_ani_label.h"
#include "platform/controlhost/control_error.h"
#include "platform/controlhost/message_service.h"
#include "platform/ui/scripted_dialog_service.h"
#include "support/error_of.h"
#include "zglobals/zglobals.h"

#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <limits>

using namespace anilabel;

namespace {

ImageInstancePtr picture(QColor colour, qint16 wait, QSize size = {8, 8}) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    auto p = std::make_shared<ImageInstance>();
    p->setImage(image);
    p->setImageWait(wait);
    return p;
}

// A label as a new control on a host, every report cleared.
std::unique_ptr<ZPAniLabel> newLabel() {
    auto label = std::make_unique<ZPAniLabel>();
    label->resize(200, 40);
    // InitProperties gives the label the values of a newly placed control. Clearing the reports
    // afterwards means each test sees only the changes its own setters report.
    label->InitProperties();
    label->clearChanged();
    return label;
}

// Time for the effect timers, moved by hand.
struct FakeClock {
    // Milliseconds, starting at zero. Only pass() moves the clock on.
    qint64 now = 0;
    void attach(zglobals::TickTimer& timer) {
        // The lambda captures this, so the FakeClock must outlive every poll of a timer it is
        // attached to.
        timer.setClock([this] { return now; });
    }
    // Moves on by ms and delivers whatever tick fell due.
    void pass(zglobals::TickTimer& timer, qint64 ms) {
        // The clock moves on first, then the timer is polled once, so it reads the new time.
        now += ms;
        timer.poll();
    }
};

} // namespace

// Each private slot is one test case. A slot ending in _data fills the rows for the slot of the
// same name, which runs once per row.
class TestZPAniLabel : public QObject {
    Q_OBJECT
  private slots:
    void rotationAndAutoSize();
    void clampsAndStoredAsGiven();
    void refusedValuesRaiseAndChangeNothing_data();
    void refusedValuesRaiseAndChangeNothing();
    void angleBeyondALongOverflows_data();
    void angleBeyondALongOverflows();
    void mouseIconFallsBackToTheHand();
    void animateNeedsAnImage();
    void imageTimerRunsOnlyWithTwoImagesAtRunTime();
    void switchingAnEffectOnSwitchesOthersOff();
    void colourHoverFollowsForeColour();
    void imagesDropsWhatIsNotAPicture();
    void sameCaptionIsNoChange();
    void accessKeyFollowsTheCaption();
    void mouseEventsNeedAPressHere();
    void clicksAreTheLeftButtonsOnce_data();
    void clicksAreTheLeftButtonsOnce();
    void autoSizeKeepsTheRightEdgeOrCentre();
    void rotationAutoSizesToTheTurnedBox();
    void pulseStepsThroughTheTable();
    void flashWithLateTicks();
    void imagesShowForTheirOwnWait();
    void singleImageShowsAtNaturalSize();
    void intervalClampsAndWarnsAtDesignTime();
    void labelWithoutEffectsRunsNoTimer();
    void hoverEntersAndLeaves();
    void hoverUnderlineWithAnimate();
};

void TestZPAniLabel::rotationAndAutoSize() {
    auto l = newLabel();
    l->setRotationAngle(45.5f);
    // 45.5 becomes 46 here, while 44.5 below becomes 44: a half goes to the even whole degree.
    QCOMPARE(l->RotationAngle(), 46.f);
    QVERIFY(l->AutoSize()); // a turned caption sizes itself
    QVERIFY(l->changedProperties().contains(QStringLiteral("AutoSize")));

    l = newLabel();
    l->setRotationAngle(0.f);
    QVERIFY(!l->AutoSize());
    l->setRotationAngle(370.f);
    // 370 wraps by one full turn to 10, while a negative angle such as -90 is kept as given.
    QCOMPARE(l->RotationAngle(), 10.f);
    l->setRotationAngle(-90.f);
    QCOMPARE(l->RotationAngle(), -90.f);
    l->setRotationAngle(44.5f);
    QCOMPARE(l->RotationAngle(), 44.f);

    l = newLabel();
    l->setRotationAngle(30.f);
    QVERIFY(l->AutoSize());
    QCOMPARE(l->RotationAngle(), 30.f);
    l->setAutoSize(false); // switching off keeps the angle
    QCOMPARE(l->RotationAngle(), 30.f);
    // The reports are cleared here so that the check after setAutoSize(true) sees only what that
    // call reports.
    l->clearChanged();
    l->setAutoSize(true); // switching on straightens the caption
    QCOMPARE(l->RotationAngle(), 0.f);
    QVERIFY(l->changedProperties().contains(QStringLiteral("RotationAngle")));
}

void TestZPAniLabel::clampsAndStoredAsGiven() {
    auto l = newLabel();
    // The shadow depth is clamped into 0 to 64: 100 is stored as 64 and -5 as 0.
    l->setTextShadowDepth(100);
    QCOMPARE(l->TextShadowDepth(), qint16(64));
    l->setTextShadowDepth(-5);
    QCOMPARE(l->TextShadowDepth(), qint16(0));
    l->setTextShadow(9);
    QCOMPARE(l->TextShadow(), 9);
    l->clearChanged();
    // Setting false still leaves OverrideLimits true, yet the setter reports a change all the
    // same.
    l->setOverrideLimits(false);
    QVERIFY(l->OverrideLimits());
    QVERIFY(l->changedProperties().contains(QStringLiteral("OverrideLimits")));
    // 15, 99 and 0 are stored as given. 16 and -1 are refused in the rows of
    // refusedValuesRaiseAndChangeNothing.
    for (qint16 p : {qint16(15), qint16(99), qint16(0)}) {
        l->setMousePointer(p);
        QCOMPARE(l->MousePointer(), p);
    }
}

// Each row pairs a setter that must be refused with a getter read as an int. It also gives the
// error number and the source the raised error must carry.
void TestZPAniLabel::refusedValuesRaiseAndChangeNothing_data() {
    using Set = std::function<void(ZPAniLabel&)>;
    using Get = std::function<int(const ZPAniLabel&)>;
    QTest::addColumn<Set>("set");
    QTest::addColumn<Get>("get");
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("source");
    QTest::newRow("MousePointer 16") << Set([](ZPAniLabel& l) { l.setMousePointer(16); })
                                     << Get([](const ZPAniLabel& l) { return int(l.MousePointer()); }) << 380
                                     << "ZephraAniLabel.MousePointer";
    QTest::newRow("MousePointer -1") << Set([](ZPAniLabel& l) { l.setMousePointer(-1); })
                                     << Get([](const ZPAniLabel& l) { return int(l.MousePointer()); }) << 380
                                     << "ZephraAniLabel.MousePointer";
    QTest::newRow("Alignment 3") << Set([](ZPAniLabel& l) { l.setAlignment(3); })
                                 << Get([](const ZPAniLabel& l) { return l.Alignment(); }) << 380
                                 << "ZephraAniLabel.Alignment";
    QTest::newRow("BackStyle 2") << Set([](ZPAniLabel& l) { l.setBackStyle(2); })
                                 << Get([](const ZPAniLabel& l) { return l.BackStyle(); }) << 380
                                 << "ZephraAniLabel.BackStyle";
    QTest::newRow("BorderStyle -1") << Set([](ZPAniLabel& l) { l.setBorderStyle(-1); })
                                    << Get([](const ZPAniLabel& l) { return l.BorderStyle(); }) << 380
                                    << "ZephraAniLabel.BorderStyle";
    // The name is checked through its length, so an unchanged name shows as an unchanged count of
    // characters.
    QTest::newRow("FontName empty") << Set([](ZPAniLabel& l) { l.setFontName(QString()); })
                                    << Get([](const ZPAniLabel& l) { return int(l.FontName().size()); })
                                    << 30009 << "ZephraAniLabel.FontName";
    // The size is changed on a copy of the current font and applied through setFont; the refusal
    // is then checked through FontSize.
    QTest::newRow("Font of 3000 points") << Set([](ZPAniLabel& l) {
        QFont f = l.Font();
        f.setPointSizeF(3000);
        l.setFont(f);
    }) << Get([](const ZPAniLabel& l) { return int(l.FontSize()); })
                                         << 30009 << "ZephraAniLabel.Font";
}

void TestZPAniLabel::angleBeyondALongOverflows_data() {
    QTest::addColumn<float>("angle");
    QTest::newRow("NaN") << std::numeric_limits<float>::quiet_NaN();
    // 3e9 lies above the largest 32-bit signed value, about 2.147e9; NaN and minus infinity have
    // no integer value at all.
    QTest::newRow("above a Long") << 3e9f;
    QTest::newRow("minus infinity") << -std::numeric_limits<float>::infinity();
}

void TestZPAniLabel::angleBeyondALongOverflows() {
    QFETCH(float, angle);
    auto l = newLabel();
    l->setRotationAngle(30.f);
    l->clearChanged();
    // errorOf runs the lambda and returns the number it raised. The earlier 30 must then remain,
    // with no change reported.
    QCOMPARE(errorOf([&] { l->setRotationAngle(angle); }), 6);
    QCOMPARE(l->RotationAngle(), 30.f);
    QVERIFY(l->changedProperties().isEmpty());
}

void TestZPAniLabel::refusedValuesRaiseAndChangeNothing() {
    using Set = std::function<void(ZPAniLabel&)>;
    using Get = std::function<int(const ZPAniLabel&)>;
    QFETCH(Set, set);
    QFETCH(Get, get);
    QFETCH(int, number);
    QFETCH(QString, source);
    auto l = newLabel();
    // This gives Alignment a known value before the reports are cleared, so the "Alignment 3" row
    // can check that the value survives the refused call.
    l->setAlignment(1);
    l->clearChanged();
    const int before = get(*l);
    // raisedBy catches the ControlError the setter throws and returns it, so its fields can be
    // compared.
    const auto e = raisedBy<platform::ControlError>([&] { set(*l); });
    QCOMPARE(e.number(), number);
    QCOMPARE(e.source(), source);
    QCOMPARE(e.helpContext(), 1000);
    // Only the end of the help file's path is compared, so the folder in front of it may differ.
    QVERIFY(e.helpFile().endsWith(QLatin1String("ZephraSG3.chm")));
    QCOMPARE(get(*l), before);
    QVERIFY(l->changedProperties().isEmpty());
}

void TestZPAniLabel::mouseIconFallsBackToTheHand() {
    auto l = newLabel();
    // With pointer 99 and a null icon, the cursor falls back to a 32 x 32 bitmap whose hot spot is
    // (5, 0).
    l->setMousePointer(99);
    l->setMouseIcon(QImage());
    QVERIFY(l->MouseIcon().isNull());
    QCOMPARE(l->cursor().hotSpot(), QPoint(5, 0));
    QCOMPARE(l->cursor().bitmap().size(), QSize(32, 32));
    QImage icon(16, 16, QImage::Format_ARGB32);
    icon.fill(Qt::red);
    // Once an icon is set, the cursor shows it as a 16 x 16 pixmap.
    l->setMouseIcon(icon);
    QCOMPARE(l->MouseIcon(), icon);
    QCOMPARE(l->cursor().pixmap().size(), QSize(16, 16));
}

void TestZPAniLabel::animateNeedsAnImage() {
    platform::ScriptedDialogService dialogs;
    // While scope lives, the control's message boxes go to the scripted service, which logs them
    // instead of showing them.
    platform::ScopedControlDialogs scope(dialogs);
    {
        // Design mode lasts only for this block, so the label built after it works at run time.
        platform::ScopedDesignMode design;
        auto l = newLabel();
        // With no image, Animate stays off. One exclamation box is logged, and no Animate change
        // is reported.
        l->setAnimate(true);
        QVERIFY(!l->Animate());
        QCOMPARE(dialogs.log().size(), 1);
        QCOMPARE(dialogs.log()[0].title, QStringLiteral("ZephraAniLabel"));
        QVERIFY(
            dialogs.log()[0].text.startsWith(QLatin1String("You cannot use ZephraAniLabel's Animate mode")));
        QCOMPARE(dialogs.log()[0].icon, platform::MsgIcon::Exclamation);
        QVERIFY(!l->changedProperties().contains(QStringLiteral("Animate")));
    }
    auto l = newLabel();
    l->setAnimate(true);
    QVERIFY(!l->Animate());
    QCOMPARE(dialogs.log().size(), 1); // silent at run time
}

void TestZPAniLabel::imageTimerRunsOnlyWithTwoImagesAtRunTime() {
    auto l = newLabel();
    // With a single image, Animate can be switched on, but the image timer stays off.
    l->Images()->Add(picture(Qt::red, 100));
    l->setAnimate(true);
    QVERIFY(l->Animate());
    QVERIFY(!l->imageTimer().Enabled());

    l = newLabel();
    for (qint16 w : {qint16(300), qint16(2000), qint16(500)})
        l->Images()->Add(picture(Qt::red, w));
    l->setAnimate(true);
    QVERIFY(l->imageTimer().Enabled());
    // The first interval is the wait of the first image, 300.
    QCOMPARE(l->imageTimer().Interval(), 300);

    // This scope lasts to the end of the function, so d is built at design time: Animate turns on,
    // but no image timer runs.
    platform::ScopedDesignMode design;
    auto d = newLabel();
    for (qint16 w : {qint16(300), qint16(2000)})
        d->Images()->Add(picture(Qt::red, w));
    d->setAnimate(true);
    QVERIFY(d->Animate());
    QVERIFY(!d->imageTimer().Enabled());
}

void TestZPAniLabel::switchingAnEffectOnSwitchesOthersOff() {
    auto l = newLabel();
    l->setForeFlashing(true);
    l->setBackFlashing(true);
    l->clearChanged();
    // The fore effects exclude each other: pulsing switches flashing off and reports it, while the
    // back effect keeps running on the shared flash and pulse timer.
    l->setForePulsing(true);
    QVERIFY(l->ForePulsing());
    QVERIFY(!l->ForeFlashing());
    QVERIFY(l->BackFlashing()); // a back effect runs beside a fore effect
    QVERIFY(l->changedProperties().contains(QStringLiteral("ForeFlashing")));
    QVERIFY(l->flashPulseTimer().Enabled());

    l = newLabel();
    l->Images()->Add(picture(Qt::red, 100));
    l->Images()->Add(picture(Qt::blue, 100));
    l->setAnimate(true);
    QVERIFY(l->imageTimer().Enabled());
    l->clearChanged();
    // Switching a colour effect on ends Animate, reports it, and stops the image timer.
    l->setForeFlashing(true);
    QVERIFY(!l->Animate());
    QVERIFY(l->changedProperties().contains(QStringLiteral("Animate")));
    QVERIFY(!l->imageTimer().Enabled());

    // Animate switches every colour effect off.
    l->setBackPulsing(true);
    l->clearChanged();
    l->setAnimate(true);
    QVERIFY(!l->ForeFlashing() && !l->BackPulsing());
    QVERIFY(l->changedProperties().contains(QStringLiteral("ForeFlashing")));
    QVERIFY(l->changedProperties().contains(QStringLiteral("BackPulsing")));
    QVERIFY(!l->flashPulseTimer().Enabled());
}

void TestZPAniLabel::colourHoverFollowsForeColour() {
    auto l = newLabel();
    // ColorHover follows ForeColor for as long as the two are equal; once setColorHover gives it
    // its own value, ForeColor no longer moves it.
    QCOMPARE(l->ColorHover(), l->ForeColor()); // equal in a new control
    l->setForeColor(0x0000FF);
    QCOMPARE(l->ColorHover(), OleColour(0x0000FF));
    QVERIFY(l->changedProperties().contains(QStringLiteral("ColorHover")));
    l->setColorHover(0x00FF00);
    l->clearChanged();
    l->setForeColor(0xFF0000);
    QCOMPARE(l->ColorHover(), OleColour(0x00FF00));
    QVERIFY(!l->changedProperties().contains(QStringLiteral("ColorHover")));
    // Set to the colour shown at the moment: nothing happens.
    l->clearChanged();
    l->setForeColor(0xFF0000);
    QVERIFY(l->changedProperties().isEmpty());
}

void TestZPAniLabel::imagesDropsWhatIsNotAPicture() {
    auto l = newLabel();
    CollectionPtr images = l->Images();
    images->Add(picture(Qt::red, 100));
    // A QVariant holding a string is dropped. The count is therefore 2, and image(2), counted from
    // 1, is the blue picture.
    images->Add(QVariant(QStringLiteral("not a picture")));
    images->Add(picture(Qt::blue, 100));
    l->clearChanged();
    QCOMPARE(l->Images()->Count(), 2);
    QVERIFY(l->changedProperties().contains(QStringLiteral("ImageCount")));
    QVERIFY(l->Images()->image(2)->Image().pixelColor(0, 0) == QColor(Qt::blue));

    l->setAnimate(true);
    QVERIFY(l->Animate());
    l->clearChanged();
    // An empty collection leaves nothing to animate, so Animate turns off. Both Animate and
    // ImageCount are reported.
    l->setImages(std::make_shared<Collection>());
    QVERIFY(!l->Animate());
    QVERIFY(l->changedProperties().contains(QStringLiteral("Animate")));
    QVERIFY(l->changedProperties().contains(QStringLiteral("ImageCount")));
}

void TestZPAniLabel::sameCaptionIsNoChange() {
    auto l = newLabel();
    l->setAutoSize(true);
    l->setCaption(QStringLiteral("5172F1"));
    const QSize size = l->size();
    l->clearChanged();
    l->setCaption(QStringLiteral("5172F1"));
    QVERIFY(l->changedProperties().isEmpty());
    // The comparison is case-sensitive: the same text reports nothing, but a change in case does.
    // The height of the auto-sized label stays the same.
    l->setCaption(QStringLiteral("5172f1"));
    QVERIFY(l->changedProperties().contains(QStringLiteral("Caption")));
    QVERIFY(l->size() != QSize() && size.height() == l->size().height());
}

void TestZPAniLabel::accessKeyFollowsTheCaption() {
    auto l = newLabel();
    // "&&" shows a literal ampersand and "&E" marks E as the access key. With no single "&" left,
    // there is no key.
    l->setCaption(QStringLiteral("R&&D &Exit"));
    QCOMPARE(l->accessKeys(), QStringLiteral("E"));
    l->setCaption(QStringLiteral("R&&D"));
    QCOMPARE(l->accessKeys(), QString());
}

void TestZPAniLabel::mouseEventsNeedAPressHere() {
    auto l = newLabel();
    // The label is shown so the mouse events sent to it are handled.
    l->show();
    QSignalSpy up(l.get(), &ZPAniLabel::MouseUp);
    QSignalSpy move(l.get(), &ZPAniLabel::MouseMove);
    QSignalSpy click(l.get(), &ZPAniLabel::Click);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    // A release with no press on the label raises neither MouseUp nor Click.
    QCoreApplication::sendEvent(l.get(), &release);
    QCOMPARE(up.count(), 0);
    QCOMPARE(click.count(), 0);
    QMouseEvent drag(QEvent::MouseMove, QPointF(6, 5), QPointF(6, 5), Qt::NoButton, Qt::LeftButton,
                     Qt::ShiftModifier);
    QCoreApplication::sendEvent(l.get(), &drag);
    QCOMPARE(move.count(), 1);
    QCOMPARE(move[0][0].toInt(), 0); // the press began elsewhere
    // The second argument is 1 because Shift is held.
    QCOMPARE(move[0][1].toInt(), 1);

    QTest::mousePress(l.get(), Qt::LeftButton, {}, QPoint(5, 5));
    QCoreApplication::sendEvent(l.get(), &drag);
    // After a press on the label, the same move reports the left button as 1.
    QCOMPARE(move[1][0].toInt(), 1);
    QTest::mouseRelease(l.get(), Qt::LeftButton, {}, QPoint(5, 5));
    QCOMPARE(up.count(), 1);
    QCOMPARE(click.count(), 1);
}

// Click comes only from the left button and only once. The double-click event raises DblClick for
// either button, and every release raises MouseUp.
void TestZPAniLabel::clicksAreTheLeftButtonsOnce_data() {
    QTest::addColumn<Qt::MouseButton>("button");
    QTest::addColumn<bool>("twice"); // a double click
    QTest::addColumn<int>("clicks");
    QTest::addColumn<int>("doubleClicks");
    QTest::addColumn<int>("ups");
    QTest::newRow("left") << Qt::LeftButton << false << 1 << 0 << 1;
    QTest::newRow("right") << Qt::RightButton << false << 0 << 0 << 1;
    QTest::newRow("middle") << Qt::MiddleButton << false << 0 << 0 << 1;
    QTest::newRow("left double") << Qt::LeftButton << true << 1 << 1 << 2;
    QTest::newRow("right double") << Qt::RightButton << true << 0 << 1 << 2;
}

void TestZPAniLabel::clicksAreTheLeftButtonsOnce() {
    QFETCH(Qt::MouseButton, button);
    QFETCH(bool, twice);
    QFETCH(int, clicks);
    QFETCH(int, doubleClicks);
    QFETCH(int, ups);
    auto l = newLabel();
    l->show();
    QSignalSpy click(l.get(), &ZPAniLabel::Click);
    QSignalSpy dbl(l.get(), &ZPAniLabel::DblClick);
    QSignalSpy up(l.get(), &ZPAniLabel::MouseUp);
    const QPointF at(5, 5);
    // Each event is sent at the same point, carrying the row's button. held is the set of buttons
    // still down after the event.
    auto send = [&](QEvent::Type type, Qt::MouseButtons held) {
        QMouseEvent e(type, at, l->mapToGlobal(at), button, held, Qt::NoModifier);
        QCoreApplication::sendEvent(l.get(), &e);
    };
    // What the window system delivers: press, release, and for a double click
    // the double-click event in place of the second press, then its release.
    send(QEvent::MouseButtonPress, button);
    send(QEvent::MouseButtonRelease, Qt::NoButton);
    if (twice) {
        send(QEvent::MouseButtonDblClick, button);
        send(QEvent::MouseButtonRelease, Qt::NoButton);
    }
    QCOMPARE(click.count(), clicks);
    QCOMPARE(dbl.count(), doubleClicks);
    QCOMPARE(up.count(), ups);
}

void TestZPAniLabel::autoSizeKeepsTheRightEdgeOrCentre() {
    QWidget host;
    host.resize(800, 200);
    // Alignments 0, 1 and 2 keep the left edge, the right edge and the centre in place while the
    // label grows.
    for (int alignment : {0, 1, 2}) {
        // The label is made a child of host so it keeps a place on the form. It is deleted at the
        // end of each turn.
        auto* l = new ZPAniLabel(&host);
        l->setGeometry(300, 20, 200, 40);
        l->InitProperties();
        l->setAlignment(alignment);
        l->setAutoSize(true);
        l->setCaption(QStringLiteral("short"));
        const QRect before = l->geometry();
        l->setCaption(QStringLiteral("a much longer caption"));
        const QRect after = l->geometry();
        QVERIFY(after.width() > before.width());
        // Auto size makes the geometry exactly the caption's measured size.
        QCOMPARE(after.size(), l->captionSize());
        switch (alignment) {
        case 0:
            QCOMPARE(after.left(), before.left());
            break;
        case 1:
            QCOMPARE(after.right(), before.right());
            break;
        default:
            // A growth of odd width cannot be split evenly, so the centre may move by one pixel.
            QVERIFY(std::abs(after.center().x() - before.center().x()) <= 1);
        }
        delete l;
    }
}

void TestZPAniLabel::rotationAutoSizesToTheTurnedBox() {
    auto l = newLabel();
    l->setCaption(QStringLiteral("test system"));
    l->setAutoSize(true);
    const QSize flat = l->size();
    l->setRotationAngle(90.f);
    // At 90 degrees the turned box swaps width and height: a caption that is w x h flat becomes h
    // x w, and so does the picture drawn for it.
    QCOMPARE(l->size(), flat.transposed());
    QCOMPARE(l->picture().size(), flat.transposed());
}

void TestZPAniLabel::pulseStepsThroughTheTable() {
    auto l = newLabel();
    l->setBackStyle(zphOpaque);
    l->setForeColor(0x0000FF);
    l->setBackColor(0xFFFFFF);
    l->setColorTextShadow(0);
    FakeClock clock;
    clock.attach(l->flashPulseTimer());
    l->setInterval(125);
    l->setForePulsing(true);
    // The timer's step is 31, which is 125 / 4 rounded down.
    QCOMPARE(l->flashPulseTimer().Interval(), 31);
    QSignalSpy pulses(l.get(), &ZPAniLabel::PulseNow);
    QList<OleColour> fores;
    for (int i = 0; i < 9; ++i) {
        // Each pass is exactly one step, so each tick moves the table one position and raises one
        // PulseNow.
        clock.pass(l->flashPulseTimer(), 31);
        fores << l->shownForeColor();
    }
    QCOMPARE(pulses.count(), 9);
    // Positions 1 2 3 4 3 2 1 0 1: F at 1, the back colour (invisible) at 4, and
    // no colour change at 0.
    const OleColour f = 0x0000FF, back = 0xFFFFFF;
    QCOMPARE(fores[0], f);
    QCOMPARE(fores[3], back);
    QCOMPARE(fores[1], fores[5]);
    QCOMPARE(fores[7], fores[6]);
    QCOMPARE(fores[8], f);
    // The second argument of the fourth PulseNow is the colour shown at that step, the back
    // colour.
    QCOMPARE(pulses[3][1].toInt(), back);
}

void TestZPAniLabel::flashWithLateTicks() {
    auto l = newLabel();
    l->setForeColor(0x0000FF);
    l->setBackColor(0xFFFFFF);
    FakeClock clock;
    clock.attach(l->flashPulseTimer());
    l->setInterval(100);
    // Flashing runs on the same timer as pulsing. The FlashNow spy is made after this call, so it
    // counts only the ticks delivered by the passes.
    l->setForeFlashing(true);
    QSignalSpy flashes(l.get(), &ZPAniLabel::FlashNow);
    clock.pass(l->flashPulseTimer(), 200); // one tick late: no toggle yet
    QCOMPARE(flashes.count(), 0);
    QCOMPARE(l->shownForeColor(), OleColour(0x0000FF));
    clock.pass(l->flashPulseTimer(), 100); // toggles: the text takes the back colour
    QCOMPARE(flashes.count(), 1);
    QCOMPARE(l->shownForeColor(), OleColour(0xFFFFFF));
    clock.pass(l->flashPulseTimer(), 200); // even count: the phase stays, FlashNow still raised
    QCOMPARE(flashes.count(), 2);
    QCOMPARE(l->shownForeColor(), OleColour(0xFFFFFF));
    // One more step toggles the phase back to the fore colour.
    clock.pass(l->flashPulseTimer(), 100);
    QCOMPARE(l->shownForeColor(), OleColour(0x0000FF));
}

void TestZPAniLabel::imagesShowForTheirOwnWait() {
    auto l = newLabel();
    l->setBackStyle(zphOpaque);
    FakeClock clock;
    clock.attach(l->imageTimer());
    for (qint16 w : {qint16(100), qint16(2000), qint16(500)})
        l->Images()->Add(picture(Qt::red, w));
    l->setAnimate(true);
    // Animate starts on image 1.
    QCOMPARE(l->currentImage(), 1);
    QList<int> shown, waits;
    for (int i = 0; i < 4; ++i) {
        // Moving on by the current interval delivers exactly one step. The new interval is then
        // the wait of the image now shown: 2 gives 2000, 3 gives 500, and back at 1 it is 100.
        clock.pass(l->imageTimer(), l->imageTimer().Interval());
        shown << l->currentImage();
        waits << l->imageTimer().Interval();
    }
    QCOMPARE(shown, QList<int>({2, 3, 1, 2}));
    QCOMPARE(waits, QList<int>({2000, 500, 100, 2000}));
}

void TestZPAniLabel::singleImageShowsAtNaturalSize() {
    // One picture that is not stretched fills the letters at its own size from the start.
    auto l = newLabel();
    l->setBackStyle(zphOpaque);
    l->setBackColor(0xFFFFFF);
    l->setTextShadow(zphNoShadow);
    // A large bold font gives the letters enough area for the count of green pixels below.
    QFont f(QStringLiteral("Liberation Sans"), 40, QFont::Bold);
    l->setFont(f);
    l->setCaption(QStringLiteral("WWW"));
    l->setAutoSize(true);
    l->setStretchImages(false);
    // The 400 x 400 picture is not stretched, and no tick is passed before the picture is read.
    l->Images()->Add(picture(Qt::green, 250, QSize(400, 400)));
    l->setAnimate(true);
    const QImage shown = l->picture();
    int green = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            green += shown.pixel(x, y) == qRgb(0, 255, 0);
    // More than 100 pure green pixels show that the letters already hold the picture right after
    // setAnimate.
    QVERIFY(green > 100);
}

void TestZPAniLabel::intervalClampsAndWarnsAtDesignTime() {
    platform::ScriptedDialogService dialogs;
    platform::ScopedControlDialogs scope(dialogs);
    auto l = newLabel();
    l->setForePulsing(true);
    // At run time 124 is raised to 125 without a message, and the timer's step stays 31.
    l->setInterval(124);
    QCOMPARE(l->Interval(), 125);
    QCOMPARE(l->flashPulseTimer().Interval(), 31);
    QVERIFY(dialogs.log().isEmpty());
    {
        platform::ScopedDesignMode design;
        // At design time 40 is refused: the value stays 125, the pulse warning is logged, and the
        // effect timer is off.
        l->setInterval(40);
        QCOMPARE(l->Interval(), 125);
        QCOMPARE(dialogs.messages(), QStringList({kPulseIntervalWarning}));
        QVERIFY(!l->flashPulseTimer().Enabled());
    }
    // A disabled control only keeps the value.
    l->setEnabled(false);
    // A disabled control stores 20 unchecked. Enabling it again applies the clamp, bringing the
    // value back to 125.
    l->setInterval(20);
    QCOMPARE(l->Interval(), 20);
    l->setEnabled(true);
    QCOMPARE(l->Interval(), 125);
}

void TestZPAniLabel::labelWithoutEffectsRunsNoTimer() {
    auto l = newLabel();
    l->setCaption(QStringLiteral("test system of alternator 2.0"));
    l->setTextShadow(zphEngraved);
    l->setAutoSize(true);
    l->show();
    // With no effect on, none of the three timers runs, hover polling included.
    QVERIFY(!l->flashPulseTimer().Enabled());
    QVERIFY(!l->imageTimer().Enabled());
    QVERIFY(!l->hoverPollRunning());
    // One picture: the picture stays and no timer runs either.
    l->Images()->Add(picture(Qt::red, 250));
    l->setAnimate(true);
    QVERIFY(!l->imageTimer().Enabled());
    QVERIFY(!l->flashPulseTimer().Enabled());
}

void TestZPAniLabel::hoverEntersAndLeaves() {
    auto l = newLabel();
    l->setForeColor(0x0000FF);
    l->setColorHover(0x00FF00);
    l->show();
    QSignalSpy enter(l.get(), &ZPAniLabel::MouseEnter);
    QSignalSpy leave(l.get(), &ZPAniLabel::MouseLeave);
    // HoverTest_Timer reads the real cursor position, so the pointer is moved there before each
    // check.
    QCursor::setPos(l->mapToGlobal(QPoint(10, 10)));
    l->hoverMove(0, 0, 10, 10);
    // Two moves inside the label raise only one MouseEnter.
    l->hoverMove(0, 0, 11, 10);
    QCOMPARE(enter.count(), 1);
    QVERIFY(l->hoverPollRunning());
    // While the pointer is over the label, the hover colour is shown; the ForeColor property
    // itself is not changed.
    QCOMPARE(l->shownForeColor(), OleColour(0x00FF00));
    l->HoverTest_Timer(); // still over it: nothing
    QCOMPARE(leave.count(), 0);
    QCursor::setPos(l->mapToGlobal(QPoint(-50, -50)));
    // Once the pointer is outside, the poll raises MouseLeave, stops itself, and restores the fore
    // colour.
    l->HoverTest_Timer();
    QCOMPARE(leave.count(), 1);
    QVERIFY(!l->hoverPollRunning());
    QCOMPARE(l->shownForeColor(), OleColour(0x0000FF));
    QCOMPARE(l->ForeColor(), OleColour(0x0000FF));

    // At design time the pointer starts no hover.
    platform::ScopedDesignMode design;
    QCursor::setPos(l->mapToGlobal(QPoint(10, 10)));
    l->hoverMove(0, 0, 10, 10);
    QCOMPARE(enter.count(), 1);
}

void TestZPAniLabel::hoverUnderlineWithAnimate() {
    // Entering underlines at once; leaving removes it only at the next image step.
    auto l = newLabel();
    l->setBackStyle(zphOpaque);
    l->setCaption(QStringLiteral("Hover"));
    l->setAutoSize(true);
    l->setActiveUnderline(true);
    for (int i = 0; i < 2; ++i)
        l->Images()->Add(picture(Qt::red, 100));
    l->setAnimate(true);
    FakeClock clock;
    clock.attach(l->imageTimer());
    l->show();
    // The picture before any hover, kept for comparison.
    const QImage plain = l->picture();
    QCursor::setPos(l->mapToGlobal(QPoint(5, 5)));
    l->hoverMove(0, 0, 5, 5);
    const QImage underlined = l->picture();
    QVERIFY(underlined != plain);
    QCursor::setPos(l->mapToGlobal(QPoint(-50, -50)));
    // Leaving does not redraw the label; the underline stays until the image timer steps.
    l->HoverTest_Timer();
    QCOMPARE(l->picture(), underlined);
    // One step of the 100 ms image redraws the picture without the underline.
    clock.pass(l->imageTimer(), 100);
    QCOMPARE(l->picture(), plain);
}

// QTEST_MAIN creates the application and runs every slot. The moc include is needed because this
// class with Q_OBJECT is defined in the .cpp.
QTEST_MAIN(TestZPAniLabel)
#include "test_zp_ani_label.moc"
