// The library as a host loads it: its exported entries register the label class,
// the factory makes working labels, the unload test follows live labels, and a
// missing library leaves a clear message and nothing registered.
#include "anilabel/zp_ani_label.h"
#include "platform/controlhost/class_registry.h"

#include <QTest>

class TestAniLabelLibrary : public QObject {
    Q_OBJECT
  private slots:
    void registersAndCreatesThroughItsEntries();
    void missingLibraryIsReportedAndNothingRegistered();
};

void TestAniLabelLibrary::registersAndCreatesThroughItsEntries() {
    platform::ClassRegistry registry;
    registry.setSearchPaths({QStringLiteral(STATION_STAGE_DIR)});
    const auto result = registry.loadLibrary(QStringLiteral("ZephraAniLabel"));
    QVERIFY2(result.ok, qPrintable(result.message));
    QVERIFY(registry.isRegistered(QStringLiteral("zephraanilabel.zpanilabel")));

    QWidget host;
    QWidget* made = registry.create(QStringLiteral("ZephraAniLabel.ZPAniLabel"), &host);
    auto* label = qobject_cast<anilabel::ZPAniLabel*>(made);
    QVERIFY(label);
    label->InitProperties();
    label->setAutoSize(true);
    label->setCaption(QStringLiteral("5172F1"));
    QVERIFY(label->width() > 0);
    QVERIFY(!registry.unloadLibrary(QStringLiteral("ZephraAniLabel"))); // a label still lives
    delete made;
    QVERIFY(registry.unloadLibrary(QStringLiteral("ZephraAniLabel")));
    QVERIFY(!registry.isRegistered(QStringLiteral("ZephraAniLabel.ZPAniLabel")));
}

void TestAniLabelLibrary::missingLibraryIsReportedAndNothingRegistered() {
    platform::ClassRegistry registry;
    const QString empty = QDir::tempPath() + QStringLiteral("/no-such-control-folder");
    registry.setSearchPaths({empty});
    const auto result = registry.loadLibrary(QStringLiteral("ZephraAniLabel"));
    QVERIFY(!result.ok);
    QVERIFY(result.message.contains(QLatin1String("ZephraAniLabel")));
    QVERIFY(registry.classes().isEmpty());
    QCOMPARE(registry.create(QStringLiteral("ZephraAniLabel.ZPAniLabel")), nullptr);
}

QTEST_MAIN(TestAniLabelLibrary)
#include "test_ani_label_library.moc"
