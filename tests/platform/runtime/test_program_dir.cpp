/*
 * Checks where the program folder and each numbered serial port's device path come from.
 * STATION_DIR overrides the executable's folder. A port's device comes from STATION_COM<n>, then
 * from ports.ini in that folder, then from a /dev/ttyS default, and portDeviceSource names which
 * of these it came from. All tests share one temporary folder.
 */
#include "platform/runtime/program_dir.h"
#include "support/error_of.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QtTest>

using platform::portDevicePath;
using platform::programDir;

class TestProgramDir : public QObject {
    Q_OBJECT
  private:
    // Shared by every test of the class, so each test that relies on ports.ini first removes or
    // rewrites the file.
    QTemporaryDir dir_;

    void writePortsIni(const QByteArray& text) {
        QSaveFile f(QDir(dir_.path()).filePath(QStringLiteral("ports.ini")));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(text);
        QVERIFY(f.commit());
    }

  private slots:
    // Qt runs this before each test function and each data row, so a variable set by an earlier
    // case cannot pick the folder or a device.
    void init() {
        qunsetenv("STATION_DIR");
        for (int n = 1; n <= 4; ++n)
            qunsetenv(qPrintable(QStringLiteral("STATION_COM%1").arg(n)));
    }

    void folderOfTheExecutableUnlessOverridden() {
        QCOMPARE(programDir(), QCoreApplication::applicationDirPath());
        qputenv("STATION_DIR", dir_.path().toUtf8());
        QCOMPARE(programDir(), dir_.path());
        // An empty STATION_DIR counts as unset, so the executable's folder comes back.
        qputenv("STATION_DIR", QByteArray());
        QCOMPARE(programDir(), QCoreApplication::applicationDirPath());
    }

    void portMapping_data() {
        QTest::addColumn<QByteArray>("ini"); // empty: no ports.ini
        QTest::addColumn<QByteArray>("env"); // STATION_COM<n>, empty: unset
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("device");
        QTest::addColumn<QString>("source"); // "ini": the ports.ini path
        // One text serves several rows: a semicolon line is a comment, CRLF endings and blanks
        // around key and value are ignored, the key matches regardless of case, and an empty value
        // falls back to the default.
        const QByteArray ini =
            "[ports]\n; COM2=/dev/commented\nCOM1=/dev/ttyUSB0\r\n com3 = /dev/pts/7 \nCOM4=\n";
        // With no ini and no variable, port n maps to /dev/ttyS(n-1): port 1 gives ttyS0 and port
        // 4 gives ttyS3.
        QTest::newRow("default") << QByteArray() << QByteArray() << 1 << "/dev/ttyS0"
                                 << "the default";
        QTest::newRow("default port 4") << QByteArray() << QByteArray() << 4 << "/dev/ttyS3"
                                        << "the default";
        QTest::newRow("from ini") << ini << QByteArray() << 1 << "/dev/ttyUSB0"
                                  << "ini";
        QTest::newRow("ini blanks and case") << ini << QByteArray() << 3 << "/dev/pts/7"
                                             << "ini";
        QTest::newRow("commented line ignored") << ini << QByteArray() << 2 << "/dev/ttyS1"
                                                << "the default";
        QTest::newRow("empty ini value ignored") << ini << QByteArray() << 4 << "/dev/ttyS3"
                                                 << "the default";
        QTest::newRow("env over ini") << ini << QByteArray("/tmp/sim-link") << 1 << "/tmp/sim-link"
                                      << "the environment variable STATION_COM1";
        QTest::newRow("env without ini") << QByteArray() << QByteArray("/dev/pts/3") << 2 << "/dev/pts/3"
                                         << "the environment variable STATION_COM2";
    }
    void portMapping() {
        QFETCH(QByteArray, ini);
        QFETCH(QByteArray, env);
        QFETCH(int, port);
        QFETCH(QString, device);
        // Drops a ports.ini left by an earlier row, so a row with an empty ini column really has
        // none.
        QDir(dir_.path()).remove(QStringLiteral("ports.ini"));
        if (!ini.isEmpty()) writePortsIni(ini);
        qputenv("STATION_DIR", dir_.path().toUtf8());
        if (!env.isEmpty()) qputenv(qPrintable(QStringLiteral("STATION_COM%1").arg(port)), env);
        QCOMPARE(portDevicePath(port), device);
        QFETCH(QString, source);
        // The source column is compared as written, except "ini", which stands for the full ini
        // path in the folder.
        QCOMPARE(platform::portDeviceSource(port),
                 source == "ini" ? QDir(dir_.path()).filePath(QStringLiteral("ports.ini")) : source);
    }

    // The first start leaves a ports.ini that names the four devices; a file the
    // operator edited is never written over.
    void defaultPortsIni() {
        qputenv("STATION_DIR", dir_.path().toUtf8());
        const QString path = QDir(dir_.path()).filePath(QStringLiteral("ports.ini"));
        QFile::remove(path);
        // Returns true when it creates the file; the file maps each port to the same /dev/ttyS
        // devices as the defaults, but the file is now named as their source.
        QVERIFY(platform::writeDefaultPortsIni());
        for (int n = 1; n <= 4; ++n) {
            QCOMPARE(portDevicePath(n), QStringLiteral("/dev/ttyS%1").arg(n - 1));
            QCOMPARE(platform::portDeviceSource(n), path);
        }
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        file.close();
        QVERIFY(text.contains("/dev/ttyUSB0") && text.contains("dialout"));
        writePortsIni("COM1=/dev/ttyACM0\n");
        // Once any ports.ini exists, the call returns false and leaves it alone, so the operator's
        // COM1 line still applies.
        QVERIFY(!platform::writeDefaultPortsIni());
        QCOMPARE(portDevicePath(1), QStringLiteral("/dev/ttyACM0"));
    }

    void portNumberBelowOneIsInvalid() {
        // errorOf gives the number raised by the call; port 0 and negative ports both raise 8002.
        QCOMPARE(errorOf([] { portDevicePath(0); }), 8002);
        QCOMPARE(errorOf([] { portDevicePath(-3); }), 8002);
    }
};

QTEST_GUILESS_MAIN(TestProgramDir)
#include "test_program_dir.moc"
