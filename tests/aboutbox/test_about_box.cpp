// The about dialog: its texts per library (each shown whole), the banner by colour depth, the
// painted header, the link's hover states, the system information outcomes and
// Esc.
#include "aboutbox/about_box.h"
#include "platform/controlhost/message_service.h"
#include "platform/controlhost/ole_colour.h"
#include "platform/ui/scripted_dialog_service.h"
#include "support/accessibility_walk.h"
#include "support/text_fit.h"
#include "zglobals/zglobals.h"

#include <QAccessibleActionInterface>
#include <QDesktopServices>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using zephra::AboutBox;
using zephra::LibraryInfo;

namespace {
// Title and version parts; the expected version text joins the parts with dots, as in "Version
// 3.2.124".
const LibraryInfo kLabel{QStringLiteral("ZephraAniLabel"), 3, 2, 124};
const LibraryInfo kContainer{QStringLiteral("ZephraContainer"), 3, 0, 69};

void moveOver(QWidget* w) {
    // The move goes straight to the widget at (2, 2) through sendEvent, so its hover handling has
    // run when the call returns.
    QMouseEvent move(QEvent::MouseMove, QPointF(2, 2), w->mapToGlobal(QPointF(2, 2)), Qt::NoButton,
                     Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &move);
}
} // namespace

class TestAboutBox : public QObject {
    Q_OBJECT
  private slots:
    void textsNameTheLibrary_data();
    void textsNameTheLibrary();
    void bannerByColourDepth_data();
    void bannerByColourDepth();
    void headerBandIsPainted();
    void etchedLinesLeaveTheirEndPoints();
    void linkHoverStates();
    void systemInformation_data();
    void systemInformation();
    void escapeClosesAsOkDoes();
    void keyboardAndBusFollowTheLink();

  public slots:
    // Registered as the https handler in keyboardAndBusFollowTheLink, so followed links are
    // collected here instead of opening a browser.
    void followed(const QUrl& url) { links << url; }

  private:
    QList<QUrl> links;
};

void TestAboutBox::textsNameTheLibrary_data() {
    QTest::addColumn<LibraryInfo>("library");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("version");
    // Each row pairs a library with the caption and version text that the box must build from it.
    QTest::newRow("label") << kLabel << "About ZephraAniLabel"
                           << "Version 3.2.124";
    QTest::newRow("container") << kContainer << "About ZephraContainer"
                               << "Version 3.0.69";
}

void TestAboutBox::textsNameTheLibrary() {
    QFETCH(LibraryInfo, library);
    QFETCH(QString, caption);
    QFETCH(QString, version);
    // The colour count 16777216 selects the rich banner, which here only sets the state the text
    // checks need.
    AboutBox box(library, 16777216.0);
    QCOMPARE(box.windowTitle(), caption);
    QCOMPARE(box.lblTitle->text(), library.title);
    QCOMPARE(box.lblVersion->text(), version);
    QCOMPARE(box.lblActiveX->text(), QStringLiteral("ActiveX Component"));
    QCOMPARE(box.lblWebLink->text(), QStringLiteral("Tarnwell, Ltd."));
    QCOMPARE(box.cmdOK->text(), QStringLiteral("OK"));
    QCOMPARE(box.cmdSysInfo->text(), QStringLiteral("&System Info..."));
    QVERIFY(box.cmdOK->isDefault());
    // The maker's name follows the first legal line on its row.
    QCOMPARE(box.lblWebLink->x(), box.lblMakerLine->x() + box.lblMakerLine->width());
    QCOMPARE(box.lblWebLink->y(), box.lblMakerLine->y());
    // Each text shows whole in its place.
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    // The box is shown and exposed first so that text fitting is measured on the laid-out widgets.
    const QStringList cuts = testing_support::describe(testing_support::cutTexts(&box));
    QVERIFY2(cuts.isEmpty(), qPrintable(cuts.join(QLatin1Char('\n'))));
}

void TestAboutBox::bannerByColourDepth_data() {
    QTest::addColumn<double>("colours");
    QTest::addColumn<bool>("rich");
    QTest::newRow("16") << 16.0 << false;
    // The boundary: exactly 256 colours still counts as few, and 257 is the first rich depth.
    QTest::newRow("exactly 256") << 256.0 << false;
    QTest::newRow("257") << 257.0 << true;
    QTest::newRow("true colour") << 16777216.0 << true;
}

void TestAboutBox::bannerByColourDepth() {
    QFETCH(double, colours);
    QFETCH(bool, rich);
    AboutBox box(kLabel, colours);
    box.show();
    // Visibility is only meaningful after show(), since hidden parents make every child invisible.
    QCOMPARE(box.picIcon256->isVisible(), rich);
    QCOMPARE(box.picIcon->isVisible(), !rich);
    const QImage many = AboutBox::banner(256), few = AboutBox::banner(16);
    QCOMPARE(many.size(), QSize(43, 233));
    QCOMPARE(few.size(), QSize(43, 233));
    // The rich banner must need more than 16 colours but no more than 256, and the plain one no
    // more than 16.
    QVERIFY(many.colorCount() <= 256 && many.colorCount() > 16);
    QVERIFY(few.colorCount() <= 16);
}

void TestAboutBox::headerBandIsPainted() {
    AboutBox box(kLabel, 16777216.0);
    box.show();
    const QImage shot = box.grab().toImage();
    // The band's edge row is the rounded sum of lblActiveX's bottom and lblVersion's top, halved.
    // lblActiveX at y 40 with height 15 and lblVersion at y 65 give 120 / 2 = 60.
    const int a =
        int(std::nearbyint(box.lblActiveX->y() + box.lblActiveX->height() + box.lblVersion->y())) / 2;
    const int x = box.width() - 3; // right of every control
    QCOMPARE(shot.pixelColor(x, 2), QColor(Qt::white));
    QCOMPARE(shot.pixelColor(x, a - 1), QColor(Qt::white));
    // The edge is a two-row etch: the button-face colour at a, the highlight colour at a + 1, and
    // white above it.
    QCOMPARE(shot.pixelColor(x, a),
             platform::toQColor(platform::systemColour(platform::SystemColour::ButtonFace)));
    QCOMPARE(shot.pixelColor(x, a + 1),
             platform::toQColor(platform::systemColour(platform::SystemColour::ButtonHighlight)));
    // The banner's shadow below the band.
    const QRect banner = box.picIcon256->geometry();
    // Two pixels past the banner's bottom-right corner lies its drop shadow, in the button-shadow
    // colour.
    QCOMPARE(shot.pixelColor(banner.right() + 2, banner.bottom() + 2),
             platform::toQColor(platform::systemColour(platform::SystemColour::ButtonShadow)));
}

// The etched lines stop one pixel short of their end points.
void TestAboutBox::etchedLinesLeaveTheirEndPoints() {
    AboutBox box(kLabel, 16777216.0);
    box.show();
    const QImage shot = box.grab().toImage();
    using platform::SystemColour;
    const QColor face = platform::toQColor(platform::systemColour(SystemColour::ButtonFace));
    const QColor shadow = platform::toQColor(platform::systemColour(SystemColour::ButtonShadow));
    const QColor light = platform::toQColor(platform::systemColour(SystemColour::ButtonHighlight));
    const int a =
        int(std::nearbyint(box.lblActiveX->y() + box.lblActiveX->height() + box.lblVersion->y())) / 2;
    // Where the banner's shadow crosses the band's edge: 5 pixels from L + W - 1.
    const QRect banner = box.picIcon256->geometry();
    // A banner at x 10 with width 43 gives end 57: shadow at 56 and face at 57 on row a, face at
    // 56 and light at 57 on row a + 1.
    const int end = banner.x() + banner.width() + 4;
    QCOMPARE(shot.pixelColor(end - 1, a), shadow);
    QCOMPARE(shot.pixelColor(end, a), face);
    QCOMPARE(shot.pixelColor(end - 1, a + 1), face);
    QCOMPARE(shot.pixelColor(end, a + 1), light);
    // The separator above the legal notice ends left of the OK button's right edge.
    const int b =
        int(std::nearbyint(box.lblDescription->y() + box.lblDescription->height() + box.lblDisclaimer->y())) /
        2;
    const int right = box.cmdOK->x() + box.cmdOK->width();
    QCOMPARE(shot.pixelColor(right - 1, b), shadow);
    // Only the pixel past the button edge is checked for not being the shadow colour, since what
    // lies there depends on the background.
    QVERIFY(shot.pixelColor(right, b) != shadow);
    QCOMPARE(shot.pixelColor(right - 1, b + 1), light);
    QVERIFY(shot.pixelColor(right, b + 1) != light);
}

void TestAboutBox::linkHoverStates() {
    AboutBox box(kLabel, 16777216.0);
    box.show();
    QVERIFY(!box.lblWebLink->font().underline());
    moveOver(box.lblWebLink);
    QVERIFY(box.lblWebLink->font().underline());
    // Hovering shows the link underlined in pure blue (0, 0, 255).
    QCOMPARE(box.lblWebLink->palette().color(QPalette::WindowText), QColor(0, 0, 255));
    moveOver(box.lblRightsLine); // no effect on the link
    QVERIFY(box.lblWebLink->font().underline());
    moveOver(box.lblDescription);
    QVERIFY(!box.lblWebLink->font().underline());
    // Leaving for another control restores the resting navy (0, 0, 128) without an underline.
    QCOMPARE(box.lblWebLink->palette().color(QPalette::WindowText), QColor(0, 0, 128));
    moveOver(box.lblWebLink);
    // Moving onto the dialog itself, not only onto a sibling label, also ends the hover.
    moveOver(&box);
    QVERIFY(!box.lblWebLink->font().underline());
    // The link's pointer must have its hot spot at (5, 0).
    QCOMPARE(box.lblWebLink->cursor().hotSpot(), QPoint(5, 0));
}

void TestAboutBox::systemInformation_data() {
    QTest::addColumn<bool>("pathEntry");
    QTest::addColumn<bool>("folderEntry");
    QTest::addColumn<bool>("programInFolder");
    QTest::addColumn<bool>("startWorks");
    QTest::addColumn<QString>("started"); // "" none, "path", "folder"
    QTest::addColumn<bool>("message");
    // With neither registry entry, nothing is started and the unavailable message is shown.
    QTest::newRow("no entries (this platform)") << false << false << false << true << "" << true;
    QTest::newRow("folder without the program") << false << true << false << true << "" << true;
    QTest::newRow("folder with the program") << false << true << true << true << "folder" << false;
    QTest::newRow("path that starts") << true << true << true << true << "path" << false;
    // A path entry whose program fails to start still shows the message. No folder is tried after
    // the path.
    QTest::newRow("path that does not start") << true << false << false << false << "path" << true;
}

void TestAboutBox::systemInformation() {
    QFETCH(bool, pathEntry);
    QFETCH(bool, folderEntry);
    QFETCH(bool, programInFolder);
    QFETCH(bool, startWorks);
    QFETCH(QString, started);
    QFETCH(bool, message);
    QTemporaryDir folder;
    if (programInFolder) {
        // An empty file with the program's name is enough for the folder lookup to find it.
        QFile f(folder.filePath(QStringLiteral("MSINFO32.EXE")));
        QVERIFY(f.open(QIODevice::WriteOnly));
    }
    platform::ScriptedDialogService dialogs;
    platform::ScopedControlDialogs scope(dialogs);
    AboutBox box(kContainer, 16777216.0);
    // The fake registry answers only under LocalMachine and only for the two entries the row
    // switches on. Every other lookup returns no value.
    box.setRegistry([&](zephra::RegistryRoot root, const QString& path, const QString& name) {
        std::optional<QString> value;
        if (root != zephra::RegistryRoot::LocalMachine) return value;
        if (pathEntry && path == QLatin1String("SOFTWARE\\Microsoft\\Shared Tools\\MSINFO") && name == "PATH")
            value = QStringLiteral("/opt/msinfo/run");
        if (folderEntry && path == QLatin1String("SOFTWARE\\Microsoft\\Shared Tools Location") &&
            name == "MSINFO")
            value = folder.path();
        return value;
    });
    QStringList runs;
    // The starter records each program it is asked to run and reports the row's outcome without
    // running anything.
    box.setProgramStarter([&](const QString& program) {
        runs << program;
        return startWorks;
    });
    box.cmdSysInfo->click();
    if (started.isEmpty())
        QVERIFY(runs.isEmpty());
    else if (started == QLatin1String("path"))
        QCOMPARE(runs, QStringList({"/opt/msinfo/run"}));
    else
        QCOMPARE(runs, QStringList({folder.filePath(QStringLiteral("MSINFO32.EXE"))}));
    if (message) {
        // The message must be the single unavailable text, captioned with the library title and
        // offering only OK.
        QCOMPARE(dialogs.messages(), QStringList({zephra::kSysInfoUnavailable}));
        QCOMPARE(dialogs.log()[0].title, QStringLiteral("ZephraContainer"));
        QCOMPARE(dialogs.log()[0].buttons, platform::MsgButtons::OK);
    } else {
        QVERIFY(dialogs.log().isEmpty());
    }
}

void TestAboutBox::escapeClosesAsOkDoes() {
    // Each key gets a fresh box. Escape and Return must both hide it, Return through the default
    // OK button.
    for (bool esc : {true, false}) {
        AboutBox box(kLabel, 16777216.0);
        box.show();
        QVERIFY(box.isVisible());
        if (esc)
            QTest::keyClick(&box, Qt::Key_Escape);
        else
            QTest::keyClick(&box, Qt::Key_Return);
        QVERIFY(!box.isVisible());
    }
}

// Tab reaches the maker's link among the buttons; Space, Enter and the bus follow it.
void TestAboutBox::keyboardAndBusFollowTheLink() {
    links.clear();
    // https URLs go to followed() for this test.
    QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "followed");
    AboutBox box(kLabel, 16777216.0);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    // keyboardFaults must report nothing before the link itself is checked.
    const QStringList faults = testing_support::keyboardFaults(&box);
    QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
    QVERIFY(testing_support::tabWalk(&box).contains(box.lblWebLink));
    // Space and Return each follow the link once, and the accessibility press below makes the
    // third follow.
    QTest::keyClick(box.lblWebLink, Qt::Key_Space);
    QTest::keyClick(box.lblWebLink, Qt::Key_Return);
    QAccessibleInterface* link = QAccessible::queryAccessibleInterface(box.lblWebLink);
    QCOMPARE(link->role(), QAccessible::Link);
    QCOMPARE(link->text(QAccessible::Name), QStringLiteral("Tarnwell, Ltd."));
    link->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    // QTRY_COMPARE keeps events running until three links arrive, since the follows need not
    // happen within the calls above.
    QTRY_COMPARE(links.size(), 3); // the bus press answers first, the link follows
    // The handler is removed so that https URLs later in the run are no longer routed to this
    // object.
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    QCOMPARE(links.first(), QUrl(QString::fromLatin1(zglobals::kMakerWebLink)));
    QVERIFY(box.isVisible()); // following the link leaves the box open
}

// QTEST_MAIN creates the application and runs every private slot in declaration order, each _data
// slot first feeding its rows.
QTEST_MAIN(TestAboutBox)
#include "test_about_box.moc"
