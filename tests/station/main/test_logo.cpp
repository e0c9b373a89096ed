// logo.wmf through libwmf: a metafile becomes a picture the workbook can place;
// a missing, empty, cut or foreign file is no logo.
#include "logo_wmf.h"

#include "station/main/frm_main.h"
#include "station/main/logo.h"

#include <QFile>
#include <QSvgRenderer>
#include <QTemporaryDir>
#include <QtTest>

using namespace station;

// Each test writes its own logo.wmf into a temporary folder given as program_dir, so no test sees
// another's file.
class TestLogo : public QObject {
    Q_OBJECT
  private slots:
    // The test metafile from logo_wmf.h must convert to SVG that QSvgRenderer accepts, keep a
    // landscape size and draw at least one shape element.
    void decodes() {
        const std::optional<QByteArray> svg = wmfBytesToSvg(testing_support::logoWmf());
        QVERIFY(svg.has_value());
        QSvgRenderer r(*svg);
        QVERIFY(r.isValid());
        QVERIFY(r.defaultSize().width() > r.defaultSize().height()); // 100 x 50
        QVERIFY(svg->contains("rect") || svg->contains("polygon") || svg->contains("path"));
    }

    // Five inputs must all give no logo: no file at all, a zero-byte file, 300 bytes of 'x', the
    // first 30 bytes of the good metafile, and the start of a PNG file.
    void badFiles_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("write");
        const QByteArray good = testing_support::logoWmf();
        QTest::newRow("missing") << QByteArray() << false;
        QTest::newRow("empty") << QByteArray() << true;
        QTest::newRow("garbage") << QByteArray(300, 'x') << true;
        QTest::newRow("cut short") << good.left(30) << true;
        QTest::newRow("a PNG") << QByteArray::fromHex("89504e470d0a1a0a0000000d49484452") << true;
    }
    void badFiles() {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, write);
        QTemporaryDir dir;
        StationState st;
        st.program_dir = dir.path();
        // has_logo starts true, so the test shows that a failed load clears it, not merely that it
        // stays false.
        st.has_logo = true;
        if (write) {
            QFile f(dir.filePath("logo.wmf"));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(bytes);
        }
        frm_main frm(st);
        QVERIFY(!loadLogo(frm));
        QVERIFY(!st.has_logo);
        QVERIFY(logoSvg(frm).isEmpty());
    }

    void loadsFromProgramFolder() {
        QTemporaryDir dir;
        QFile f(dir.filePath("logo.wmf"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(testing_support::logoWmf());
        // The file is closed before frm_main is built, so the bytes are on disk when loadLogo
        // reads them.
        f.close();
        StationState st;
        st.program_dir = dir.path();
        frm_main frm(st);
        QVERIFY(loadLogo(frm));
        QVERIFY(st.has_logo);
        QVERIFY(!logoSvg(frm).isEmpty());
    }
};

QTEST_MAIN(TestLogo)
#include "test_logo.moc"
