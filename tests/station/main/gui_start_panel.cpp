// The start panel's two title labels: made by the animated label library from
// the window's stored values, right aligned to one edge; plain labels with the
// same texts when the library is not there.
#include "platform/controlhost/class_registry.h"
#include "platform/controlhost/user_control.h"
#include "station/main/frm_main.h"
#include "station/main/start_panel_labels.h"
#include "support/station_fixture.h"

#include <QLabel>
#include <QtTest>

using namespace station;

namespace {

QVariant stored(QWidget* label, const QString& key) {
    auto* control = qobject_cast<platform::UserControl*>(label);
    if (!control) return {};
    platform::PropertyBag bag;
    control->WriteProperties(bag);
    return bag.read(key, QVariant());
}

} // namespace

class StartPanelTest : public QObject {
    Q_OBJECT
  private slots:
    // Runs before every test, so each one finds the label library in the stage directory unless it
    // asks for a class name the registry cannot supply.
    void init() { platform::ClassRegistry::instance().setSearchPaths({QStringLiteral(STATION_STAGE_DIR)}); }
    void labelsComeFromTheLibrary();
    void plainLabelsStandInWithoutTheLibrary();
    void mainWindowShowsThemOnItsStartPanel();
    void screenshot();
};

void StartPanelTest::labelsComeFromTheLibrary() {
    QWidget panel;
    panel.resize(1000, 600);
    const StartPanelLabels labels = createStartPanelLabels(&panel, 940, 200);
    // An empty problem text means the library class was created; the message is shown when it is
    // not.
    QVERIFY2(labels.problem.isEmpty(), qPrintable(labels.problem));
    for (QWidget* w : {labels.ZPAniLabel24, labels.ZPAniLabel25}) {
        auto* control = qobject_cast<platform::UserControl*>(w);
        QVERIFY(control);
        QCOMPARE(control->className(), QStringLiteral("ZephraAniLabel"));
        QCOMPARE(w->geometry().right() + 1, 940); // right aligned to one edge
        QVERIFY(w->width() > 20 && w->height() > 10);
        QVERIFY(control->ambient().userMode);
    }
    QCOMPARE(stored(labels.ZPAniLabel24, QStringLiteral("Caption")).toString(),
             QStringLiteral("test system of alternator 2.0       "));
    QCOMPARE(stored(labels.ZPAniLabel25, QStringLiteral("Caption")).toString(), QStringLiteral("5172F1"));
    QCOMPARE(stored(labels.ZPAniLabel24, QStringLiteral("ImageCount")).toInt(), 4);
    QCOMPARE(stored(labels.ZPAniLabel25, QStringLiteral("ImageCount")).toInt(), 1);
    QCOMPARE(stored(labels.ZPAniLabel25, QStringLiteral("StretchImages")).toBool(), false);
    QCOMPARE(stored(labels.ZPAniLabel24, QStringLiteral("TextShadow")).toInt(), 2);
    QCOMPARE(stored(labels.ZPAniLabel25, QStringLiteral("TextShadow")).toInt(), 5);
    // The second label must start at or below the first one's bottom, so the two titles stack and
    // do not overlap.
    QVERIFY(labels.ZPAniLabel25->y() >= labels.ZPAniLabel24->geometry().bottom());
    // What the window stores is written back the same way.
    platform::PropertyBag again;
    // Every key the live control writes is lowercased and compared, in order, with the stored
    // form's keys as they stand. So the form's keys must already be lowercase, and both the set of
    // keys and their order must match.
    qobject_cast<platform::UserControl*>(labels.ZPAniLabel24)->WriteProperties(again);
    QStringList keys;
    for (const auto& e : again.entries())
        keys << e.key.toLower();
    QStringList expected;
    const platform::PropertyBag form = storedZPAniLabel24();
    for (const auto& e : form.entries())
        expected << e.key;
    QCOMPARE(keys, expected);
}

void StartPanelTest::plainLabelsStandInWithoutTheLibrary() {
    QWidget panel;
    panel.resize(1000, 600);
    const StartPanelLabels labels =
        createStartPanelLabels(&panel, 940, 200, QStringLiteral("ZephraNoAniLabel"));
    QVERIFY(labels.problem.contains(QLatin1String("ZephraNoAniLabel")));
    // The casts to QLabel succeed only for the fallback widgets. The library labels are
    // UserControls.
    auto* first = qobject_cast<QLabel*>(labels.ZPAniLabel24);
    auto* second = qobject_cast<QLabel*>(labels.ZPAniLabel25);
    QVERIFY(first && second);
    QCOMPARE(first->text(), QStringLiteral("test system of alternator 2.0       "));
    QCOMPARE(second->text(), QStringLiteral("5172F1"));
    QCOMPARE(first->geometry().right() + 1, 940);
}

void StartPanelTest::mainWindowShowsThemOnItsStartPanel() {
    testing_support::MainWindowFixture window;
    QWidget* startPanel = window.frm->Picture1[1];
    QCOMPARE(window.frm->ZPAniLabel24->parentWidget(), startPanel);
    QCOMPARE(window.frm->ZPAniLabel25->parentWidget(), startPanel);
    QVERIFY(qobject_cast<platform::UserControl*>(window.frm->ZPAniLabel24));
    QCOMPARE(stored(window.frm->ZPAniLabel25, QStringLiteral("Caption")).toString(),
             QStringLiteral("5172F1"));
}

// A picture of the start panel, written when STATION_SCREENSHOTS names a folder.
void StartPanelTest::screenshot() {
    const QString out = qEnvironmentVariable("STATION_SCREENSHOTS");
    // QSKIP ends the test here as skipped, not failed, when no folder is given.
    if (out.isEmpty()) QSKIP("STATION_SCREENSHOTS not set");
    testing_support::MainWindowFixture window;
    window.frm->Form_Load();
    window.frm->resize(1280, 760);
    window.frm->show();
    QVERIFY(QTest::qWaitForWindowExposed(window.frm.get()));
    QTest::qWait(600); // a few of the title's picture steps
    QVERIFY(window.frm->grab().save(out + QStringLiteral("/start_panel.png")));
    // Grabs a fixed rectangle of the start panel, 580 by 160 pixels from (700, 150), where the
    // titles are drawn.
    QVERIFY(
        window.frm->Picture1[1]->grab(QRect(700, 150, 580, 160)).save(out + QStringLiteral("/titles.png")));
}

QTEST_MAIN(StartPanelTest)
#include "gui_start_panel.moc"
