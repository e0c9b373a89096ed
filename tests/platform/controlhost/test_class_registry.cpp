/*
 * Exercises the class registry, which maps control class names to widget factories. Factories come
 * either from shared libraries found on a search path or from code in the process. A library is
 * loaded by name or by full path, and its classes can then be created by name in any letter case.
 * Unloading a library is refused while widgets it created still exist. A failed load returns ok
 * false with a message and leaves no classes registered.
 */
#include "platform/controlhost/class_registry.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QtTest>

#include <memory>

using platform::ClassRegistry;

class TestClassRegistry : public QObject {
    Q_OBJECT
  private slots:
    void loadsAControlLibraryAndCreatesItsClass() {
        ClassRegistry r;
        // The first path does not exist, so the library is found only if the search goes on to the
        // next entry.
        r.setSearchPaths({QStringLiteral("/nonexistent"), QStringLiteral(TEST_LIBRARY_DIR)});
        const auto result = r.loadLibrary(QStringLiteral("test_control_library"));
        QVERIFY2(result.ok, qPrintable(result.message));
        QVERIFY(r.isRegistered(QStringLiteral("testlib.LAMP"))); // names compare without case
        // classes() reports the spelling the library registered, not the spelling used to look the
        // class up.
        QCOMPARE(r.classes(), QStringList{QStringLiteral("TestLib.Lamp")});

        QWidget parent;
        QWidget* lamp = r.create(QStringLiteral("TestLib.Lamp"), &parent);
        QVERIFY(lamp);
        QCOMPARE(lamp->parentWidget(), &parent);
        QCOMPARE(qobject_cast<QLabel*>(lamp)->text(), QStringLiteral("lamp"));

        // Loading twice is harmless; unloading waits for the library's objects to go.
        QVERIFY(r.loadLibrary(QStringLiteral("test_control_library")).ok);
        // Refused because lamp, made by the library, is still alive: the library's DllCanUnloadNow
        // returns 1 until its count of live lamps drops to zero.
        QVERIFY(!r.unloadLibrary(QStringLiteral("test_control_library")));
        delete lamp;
        QVERIFY(r.unloadLibrary(QStringLiteral("test_control_library")));
        QVERIFY(!r.isRegistered(QStringLiteral("TestLib.Lamp")));
        QVERIFY(!r.create(QStringLiteral("TestLib.Lamp")));
    }

    void aLibraryThatCannotBeUsedLeavesAMessageAndNoClasses_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("message");
        QTest::newRow("missing") << QStringLiteral("NoSuchControls")
                                 << QStringLiteral("The control library NoSuchControls cannot be loaded");
        // A full path bypasses the search paths; this library loads but exports none of the entry
        // points the registry looks for.
        QTest::newRow("no entries") << QStringLiteral(TEST_LIBRARY_DIR "/libtest_not_a_control_library.so")
                                    << QStringLiteral("is not a control library");
    }
    void aLibraryThatCannotBeUsedLeavesAMessageAndNoClasses() {
        QFETCH(QString, name);
        QFETCH(QString, message);
        ClassRegistry r;
        r.setSearchPaths({QStringLiteral(TEST_LIBRARY_DIR)});
        const auto result = r.loadLibrary(name);
        QVERIFY(!result.ok);
        QVERIFY2(result.message.contains(message), qPrintable(result.message));
        QVERIFY(r.classes().isEmpty());
        QVERIFY(!r.create(QStringLiteral("TestLib.Lamp"))); // the caller falls back
    }

    void aDamagedFileIsRefusedWithTheLoadersReason() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("libBroken.so"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The file starts like an ELF header but is cut short, so the system loader rejects it and
        // its reason follows the path in the message.
        f.write("\x7f"
                "ELF but nothing after");
        f.close();
        ClassRegistry r;
        const auto result = r.loadLibrary(path);
        QVERIFY(!result.ok);
        QVERIFY2(result.message.startsWith(QStringLiteral("The control library ") + path),
                 qPrintable(result.message));
    }

    void classesRegisteredInProcess() {
        ClassRegistry r;
        r.registerClass(QStringLiteral("Host.Box"), [](QWidget* p) -> QWidget* { return new QWidget(p); });
        // The created widget belongs to the caller, and the unique_ptr deletes it when the test
        // ends.
        std::unique_ptr<QWidget> w(r.create(QStringLiteral("HOST.box")));
        QVERIFY(w);
        QVERIFY(r.unregisterClass(QStringLiteral("host.BOX")));
        // The class is already gone, so a second unregister finds nothing and returns false.
        QVERIFY(!r.unregisterClass(QStringLiteral("host.BOX")));
    }
};

QTEST_MAIN(TestClassRegistry)
#include "test_class_registry.moc"
