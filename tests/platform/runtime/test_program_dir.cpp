#include "platform/runtime/error_of.h"
#include "platform/runtime/program_dir.h"

#include <QCoreApplication>
#include <QDir>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QtTest>

using platform::portDevicePath;
using platform::programDir;

class TestProgramDir : public QObject {
    Q_OBJECT
  private:
    QTemporaryDir dir_;

    void writePortsIni(const QByteArray& text) {
        QSaveFile f(QDir(dir_.path()).filePath(QStringLiteral("ports.ini")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(text);
        QVERIFY(f.commit());
    }

  private slots:
    void init() {
        qunsetenv("STATION_DIR");
        for (int n = 1; n <= 4; ++n)
            qunsetenv(qPrintable(QStringLiteral("STATION_COM%1").arg(n)));
    }

    void folderOfTheExecutableUnlessOverridden() {
        QCOMPARE(programDir(), QCoreApplication::applicationDirPath());
        qputenv("STATION_DIR", dir_.path().toUtf8());
        QCOMPARE(programDir(), dir_.path());
        qputenv("STATION_DIR", QByteArray());
        QCOMPARE(programDir(), QCoreApplication::applicationDirPath());
    }

    void portMapping_data() {
        QTest::addColumn<QByteArray>("ini"); // empty: no ports.ini
        QTest::addColumn<QByteArray>("env"); // STATION_COM<n>, empty: unset
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("device");
        const QByteArray ini =
            "[ports]\n; COM2=/dev/commented\nCOM1=/dev/ttyUSB0\r\n com3 = /dev/pts/7 \nCOM4=\n";
        QTest::newRow("default") << QByteArray() << QByteArray() << 1 << "/dev/ttyS0";
        QTest::newRow("default port 4") << QByteArray() << QByteArray() << 4 << "/dev/ttyS3";
        QTest::newRow("from ini") << ini << QByteArray() << 1 << "/dev/ttyUSB0";
        QTest::newRow("ini blanks and case") << ini << QByteArray() << 3 << "/dev/pts/7";
        QTest::newRow("commented line ignored") << ini << QByteArray() << 2 << "/dev/ttyS1";
        QTest::newRow("empty ini value ignored") << ini << QByteArray() << 4 << "/dev/ttyS3";
        QTest::newRow("env over ini") << ini << QByteArray("/tmp/sim-link") << 1 << "/tmp/sim-link";
        QTest::newRow("env without ini") << QByteArray() << QByteArray("/dev/pts/3") << 2 << "/dev/pts/3";
    }
    void portMapping() {
        QFETCH(QByteArray, ini);
        QFETCH(QByteArray, env);
        QFETCH(int, port);
        QFETCH(QString, device);
        QDir(dir_.path()).remove(QStringLiteral("ports.ini"));
        if (!ini.isEmpty()) writePortsIni(ini);
        qputenv("STATION_DIR", dir_.path().toUtf8());
        if (!env.isEmpty()) qputenv(qPrintable(QStringLiteral("STATION_COM%1").arg(port)), env);
        QCOMPARE(portDevicePath(port), device);
    }

    void portNumberBelowOneIsInvalid() {
        QCOMPARE(errorOf([] { portDevicePath(0); }), 8002);
        QCOMPARE(errorOf([] { portDevicePath(-3); }), 8002);
    }
};

QTEST_GUILESS_MAIN(TestProgramDir)
#include "test_program_dir.moc"
