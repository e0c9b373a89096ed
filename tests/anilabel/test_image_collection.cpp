// The "Animation Images" property page: opening on a label, the edit actions and
// their button states, the wait box's checks, applying, and bad files.
#include "anilabel/image_collection.h"
#include "anilabel/zp_ani_label.h"
#include "platform/controlhost/message_service.h"
#include "platform/ui/scripted_dialog_service.h"
#include "support/text_fit.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace anilabel;

namespace {

// Picture i of a test label is kColours[i], so labelWith handles at most four pictures.
const QList<QColor> kColours = {Qt::red, Qt::green, Qt::blue, Qt::yellow};

ImageInstancePtr picture(const QColor& c, qint16 wait) {
    QImage image(10, 10, QImage::Format_RGB32);
    image.fill(c);
    auto p = std::make_shared<ImageInstance>();
    p->setImage(image);
    p->setImageWait(wait);
    return p;
}

// Gives picture i the wait 100 times its position, 100, 200, 300 and so on, so a wait shows where
// a picture started.
std::unique_ptr<ZPAniLabel> labelWith(int images) {
    auto l = std::make_unique<ZPAniLabel>();
    l->InitProperties();
    for (int i = 0; i < images; ++i)
        l->Images()->Add(picture(kColours[i], qint16(100 * (i + 1))));
    return l;
}

QColor colourOf(const ImageInstancePtr& p) {
    return p->Image().pixelColor(0, 0);
}

// Collections are 1-based: image(1) through image(Count()).
QList<QColor> coloursOf(const Collection& c) {
    QList<QColor> out;
    for (int i = 1; i <= c.Count(); ++i)
        out << colourOf(c.image(i));
    return out;
}

// The top-left pixel of the Viewer's pixmap tells which solid picture the page is showing.
QColor shown(const ImageCollection& page) {
    return page.Viewer->pixmap().toImage().pixelColor(0, 0);
}

// Which of the page's buttons are enabled, as letters: A I H M P N L R W.
QString states(const ImageCollection& p) {
    QString s;
    const QList<QPair<QChar, QWidget*>> all = {
        {u'A', p.cmdAdd},      {u'I', p.cmdInsert},    {u'H', p.cmdChange},
        {u'M', p.cmdRemove},   {u'P', p.cmdPrevious},  {u'N', p.cmdNext},
        {u'L', p.cmdMoveLeft}, {u'R', p.cmdMoveRight}, {u'W', p.txtImageWait}};
    // A disabled button shows as '-', so "A--------" means only Add is enabled.
    for (const auto& [letter, w] : all)
        s += w->isEnabled() ? letter : u'-';
    return s;
}

// Writes the four pictures as 12 by 12 BMP files in a temporary folder, plus notes.bmp, which
// holds text and no picture. Members are built in declaration order: dialogs before scope, which
// is given it, and page last, so the page is made while the scope is active and destroyed first.
class PageTest {
  public:
    PageTest() : scope(dialogs) {
        for (int i = 0; i < kColours.size(); ++i) {
            QImage image(12, 12, QImage::Format_RGB32);
            image.fill(kColours[i]);
            const QString path = dir.filePath(QStringLiteral("pic%1.bmp").arg(i));
            image.save(path, "BMP");
            files << path;
        }
        QFile bad(dir.filePath(QStringLiteral("notes.bmp")));
        bad.open(QIODevice::WriteOnly);
        bad.write("this is no picture");
        badFile = bad.fileName();
    }
    // Queues the answer the next open-file dialog returns; std::nullopt stands for cancelling it.
    void choose(const std::optional<QString>& file) { dialogs.queueOpenFile(file); }

    QTemporaryDir dir;
    QStringList files; // red, green, blue, yellow
    QString badFile;
    platform::ScriptedDialogService dialogs;
    platform::ScopedControlDialogs scope;
    ImageCollection page{nullptr, 16777216.0};
};

} // namespace

class TestImageCollection : public QObject {
    Q_OBJECT
  private slots:
    void opensOnTheFirstSelectedLabel();
    void textsShowWhole();
    void addTwiceOnAnEmptyList();
    void insertChangeAndViewerClick();
    void moveRightAndLeft();
    void removeDownToNothing();
    void waitBoxChecks_data();
    void waitBoxChecks();
    void newSelectionReplacesTheList();
    void applyWritesCopiesBack();
    void badFileAndCancelChangeNothing();
};

// Two labels are selected but the page loads only the first one's three pictures, at image 1, so
// Previous and MoveLeft are off.
void TestImageCollection::opensOnTheFirstSelectedLabel() {
    PageTest t;
    auto l = labelWith(3);
    auto other = labelWith(1);
    t.page.SelectionChanged({l.get(), other.get()});
    QCOMPARE(t.page.lblImageCount->text(), QStringLiteral("Image 1 of 3"));
    QCOMPARE(states(t.page), QStringLiteral("AIHM-N-RW"));
    QCOMPARE(shown(t.page), QColor(Qt::red));
    QCOMPARE(t.page.txtImageWait->text(), QStringLiteral("100"));
    QVERIFY(!t.page.Changed());
    // The page holds copies sharing the pictures.
    QVERIFY(t.page.pageImages().image(1) != l->Images()->image(1));
    // Different ImageInstance objects yet equal cacheKeys: each entry is a copy whose QImage
    // shares its data with the label's picture.
    QCOMPARE(t.page.pageImages().image(1)->Image().cacheKey(), l->Images()->image(1)->Image().cacheKey());
    QCOMPARE(t.page.picIcon256->isVisibleTo(&t.page), true);
    QCOMPARE(t.page.picIcon16->isVisibleTo(&t.page), false);
    QCOMPARE(t.page.windowTitle(), QStringLiteral("Animation Images"));
}

// A new picture gets the wait 250, Add moves to it, and changedChanged fires once over the two
// adds, so it signals the page turning changed rather than each edit.
void TestImageCollection::addTwiceOnAnEmptyList() {
    PageTest t;
    auto l = labelWith(0);
    t.page.SelectionChanged({l.get()});
    QCOMPARE(t.page.lblImageCount->text(), QStringLiteral("Image 0 of 0"));
    QCOMPARE(states(t.page), QStringLiteral("A--------"));
    QSignalSpy changed(&t.page, &ImageCollection::changedChanged);
    t.choose(t.files[0]);
    t.page.cmdAdd->click();
    // With one picture every edit action and the wait box are on, but there is nothing to navigate
    // to or move.
    QCOMPARE(states(t.page), QStringLiteral("AIHM----W"));
    t.choose(t.files[1]);
    t.page.cmdAdd->click();
    QCOMPARE(t.page.lblImageCount->text(), QStringLiteral("Image 2 of 2"));
    QCOMPARE(states(t.page), QStringLiteral("AIHMP-L-W"));
    QCOMPARE(shown(t.page), QColor(Qt::green));
    QCOMPARE(t.page.txtImageWait->text(), QStringLiteral("250"));
    QCOMPARE(t.page.pageImages().image(2)->ImageWait(), qint16(250));
    QVERIFY(t.page.Changed());
    QCOMPARE(changed.count(), 1);
    QCOMPARE(l->Images()->Count(), 0); // nothing reaches the label before Apply
}

// Insert puts the chosen picture before the current one and shows it in that place; Change and a
// left click on the Viewer both replace the current picture and keep its wait.
void TestImageCollection::insertChangeAndViewerClick() {
    PageTest t;
    auto l = labelWith(2); // red 100, green 200
    t.page.SelectionChanged({l.get()});
    t.page.cmdNext->click();
    t.choose(t.files[2]);
    t.page.cmdInsert->click(); // blue before green, shown at position 2
    QCOMPARE(coloursOf(t.page.pageImages()), QList<QColor>({Qt::red, Qt::blue, Qt::green}));
    QCOMPARE(t.page.pageIndex(), 2);
    QCOMPARE(t.page.lblImageCount->text(), QStringLiteral("Image 2 of 3"));
    QCOMPARE(shown(t.page), QColor(Qt::blue));
    QVERIFY(t.page.cmdNext->isEnabled() && t.page.cmdMoveRight->isEnabled());

    t.page.cmdNext->click();
    t.choose(t.files[3]);
    t.page.cmdChange->click(); // green becomes yellow and keeps its wait
    QCOMPARE(colourOf(t.page.pageImages().image(3)), QColor(Qt::yellow));
    QCOMPARE(t.page.pageImages().image(3)->ImageWait(), qint16(200));
    t.choose(t.files[0]);
    QTest::mouseClick(t.page.Viewer, Qt::LeftButton);
    QCOMPARE(colourOf(t.page.pageImages().image(3)), QColor(Qt::red));
    QCOMPARE(shown(t.page), QColor(Qt::red));
}

// Move right swaps the current picture with the next and follows it, so red goes from 1 to 2 and
// stays shown; at the last position Next and MoveRight turn off.
void TestImageCollection::moveRightAndLeft() {
    PageTest t;
    auto l = labelWith(3);
    t.page.SelectionChanged({l.get()});
    t.page.cmdMoveRight->click();
    QCOMPARE(coloursOf(t.page.pageImages()), QList<QColor>({Qt::green, Qt::red, Qt::blue}));
    QCOMPARE(t.page.lblImageCount->text(), QStringLiteral("Image 2 of 3"));
    QCOMPARE(shown(t.page), QColor(Qt::red));
    QCOMPARE(states(t.page), QStringLiteral("AIHMPNLRW"));
    QVERIFY(t.page.Changed());
    t.page.cmdMoveRight->click();
    QCOMPARE(coloursOf(t.page.pageImages()), QList<QColor>({Qt::green, Qt::blue, Qt::red}));
    QCOMPARE(states(t.page), QStringLiteral("AIHMP-L-W"));
    t.page.cmdMoveLeft->click();
    t.page.cmdMoveLeft->click();
    QCOMPARE(coloursOf(t.page.pageImages()), QList<QColor>({Qt::red, Qt::green, Qt::blue}));
    QCOMPARE(t.page.pageIndex(), 1);
    QVERIFY(!t.page.cmdPrevious->isEnabled() && !t.page.cmdMoveLeft->isEnabled());
    // The waits travel with their pictures.
    QCOMPARE(t.page.pageImages().image(2)->ImageWait(), qint16(200));
}

// Removing the last picture shows the new last one with its wait; removing every picture leaves
// only Add on and an empty viewer.
void TestImageCollection::removeDownToNothing() {
    PageTest t;
    auto l = labelWith(3);
    t.page.SelectionChanged({l.get()});
    t.page.cmdNext->click();
    t.page.cmdNext->click();
    QCOMPARE(t.page.pageIndex(), 3);
    t.page.cmdRemove->click();
    QCOMPARE(t.page.lblImageCount->text(), QStringLiteral("Image 2 of 2"));
    QCOMPARE(shown(t.page), QColor(Qt::green));
    QCOMPARE(t.page.txtImageWait->text(), QStringLiteral("200"));
    QVERIFY(!t.page.cmdNext->isEnabled());
    QVERIFY(t.page.cmdMoveRight->isEnabled());
    t.page.cmdRemove->click();
    t.page.cmdRemove->click();
    QCOMPARE(t.page.lblImageCount->text(), QStringLiteral("Image 0 of 0"));
    QCOMPARE(states(t.page), QStringLiteral("A--------"));
    QVERIFY(t.page.Viewer->pixmap().isNull());
}

// Each row gives the typed text, the wait picture 1 then holds (it starts at 100), the message
// expected if any, and the text left in the box; a refused entry puts 100 back in the box.
void TestImageCollection::waitBoxChecks_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("wait");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("boxAfter");
    QTest::newRow("digits then letters") << "12ab" << 100 << ""
                                         << "12ab";
    QTest::newRow("zero refused") << "0" << 100 << "You cannot enter an interval less than 1 millisecond."
                                  << "100";
    QTest::newRow("32768 refused") << "32768" << 100
                                   << "You cannot enter an interval greater than 32767 milliseconds."
                                   << "100";
    QTest::newRow("half to even") << "1.5" << 2 << ""
                                  << "1.5";
    QTest::newRow("empty means 250") << "" << 250 << ""
                                     << "";
    QTest::newRow("32767") << "32767" << 32767 << ""
                           << "32767";
    QTest::newRow("letters only") << "abc" << 100 << "You cannot enter an interval less than 1 millisecond."
                                  << "100";
}

// setText alone runs the check, since the wait is compared right after it with no further event.
void TestImageCollection::waitBoxChecks() {
    QFETCH(QString, text);
    QFETCH(int, wait);
    QFETCH(QString, message);
    QFETCH(QString, boxAfter);
    PageTest t;
    auto l = labelWith(1);
    t.page.SelectionChanged({l.get()});
    t.page.txtImageWait->setText(text);
    QCOMPARE(t.page.pageImages().image(1)->ImageWait(), qint16(wait));
    QCOMPARE(t.page.txtImageWait->text(), boxAfter);
    // Accepted text marks the page changed; a refusal shows one Information message titled
    // ZephraAniLabel and leaves the page unchanged.
    if (message.isEmpty()) {
        QVERIFY(t.dialogs.log().isEmpty());
        QVERIFY(t.page.Changed());
    } else {
        QCOMPARE(t.dialogs.messages(), QStringList({message}));
        QCOMPARE(t.dialogs.log()[0].icon, platform::MsgIcon::Information);
        QCOMPARE(t.dialogs.log()[0].title, QStringLiteral("ZephraAniLabel"));
        QVERIFY(!t.page.Changed());
    }
}

// The second selection discards the first list and starts again at image 1.
void TestImageCollection::newSelectionReplacesTheList() {
    PageTest t;
    auto one = labelWith(1);
    auto two = labelWith(2);
    t.page.SelectionChanged({one.get()});
    t.page.SelectionChanged({two.get()});
    QCOMPARE(coloursOf(t.page.pageImages()), QList<QColor>({Qt::red, Qt::green}));
    QCOMPARE(t.page.lblImageCount->text(), QStringLiteral("Image 1 of 2"));
}

// Apply writes the page's order back to the label as fresh copies, not the page's own instances.
void TestImageCollection::applyWritesCopiesBack() {
    PageTest t;
    auto l = labelWith(2);
    l->setAnimate(true);
    QVERIFY(l->Animate());
    t.page.SelectionChanged({l.get()});
    t.page.cmdMoveRight->click();
    t.page.ApplyChanges();
    QCOMPARE(coloursOf(*l->Images()), QList<QColor>({Qt::green, Qt::red}));
    QVERIFY(!l->Animate()); // the list was empty for a moment
    QVERIFY(l->Images()->image(1) != t.page.pageImages().image(1));

    // An empty list empties the label.
    t.page.cmdRemove->click();
    t.page.cmdRemove->click();
    // clearChanged comes first, so the ImageCount change seen below comes from this apply alone.
    l->clearChanged();
    t.page.ApplyChanges();
    QCOMPARE(l->Images()->Count(), 0);
    QVERIFY(l->changedProperties().contains(QStringLiteral("ImageCount")));
}

// A file that is not a picture brings an Exclamation message and adds nothing; cancelling the
// dialog for Change or Insert changes nothing and shows no message. The filter is pairs of
// description and pattern joined by '|'.
void TestImageCollection::badFileAndCancelChangeNothing() {
    PageTest t;
    auto l = labelWith(1);
    t.page.SelectionChanged({l.get()});
    t.choose(t.badFile);
    t.page.cmdAdd->click();
    QCOMPARE(t.dialogs.messages(), QStringList({"The file you selected was not a valid graphics file."}));
    QCOMPARE(t.dialogs.log().last().icon, platform::MsgIcon::Exclamation);
    t.choose(std::nullopt);
    t.page.cmdChange->click();
    t.choose(std::nullopt);
    t.page.cmdInsert->click();
    QCOMPARE(t.page.pageImages().Count(), 1);
    QCOMPARE(colourOf(t.page.pageImages().image(1)), QColor(Qt::red));
    QVERIFY(!t.page.Changed());
    QCOMPARE(t.dialogs.messages().size(), 1);
    QCOMPARE(t.dialogs.log().last().file.title, QStringLiteral("Select Image"));
    QCOMPARE(t.dialogs.log().last().file.filter,
             QStringLiteral("Images (*.bmp;*.jpg;*.gif)|*.bmp;*.jpg;*.gif|Icons (*.ico)|*.ico"));
}

// The page must be exposed on screen before its texts can be measured; any text cutTexts finds cut
// off fails the test, listed one per line.
void TestImageCollection::textsShowWhole() {
    PageTest f;
    f.page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&f.page));
    const QStringList cuts = testing_support::describe(testing_support::cutTexts(&f.page));
    QVERIFY2(cuts.isEmpty(), qPrintable(cuts.join(QLatin1Char('\n'))));
}

QTEST_MAIN(TestImageCollection)
#include "test_image_collection.moc"
