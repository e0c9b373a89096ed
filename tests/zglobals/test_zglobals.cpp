#include "zglobals/zglobals.h"

#include <QFile>
#include <QSignalSpy>
#include <QtTest>
#include <dlfcn.h>

#include <limits>

using namespace zglobals;

class TestZGlobals : public QObject {
    Q_OBJECT
  private slots:
    // A clock the test moves; the timer is polled as its QTimer would.
    void tickTimerCountsLateTicks() {
        qint64 now = 0;
        TickTimer t;
        t.setClock([&now] { return now; });
        t.setInterval(10);
        t.setCountLateTicks(true);
        QSignalSpy ticks(&t, &TickTimer::Timer);
        t.poll(); // nothing due before Enabled
        t.setEnabled(true);
        now = 9;
        t.poll();
        QCOMPARE(ticks.size(), 0);
        now = 10;
        t.poll();
        QCOMPARE(ticks.size(), 1);
        QCOMPARE(t.LateTicks(), 0);
        now = 45; // ticks at 20, 30 and 40 fell due: one delivered, two late
        t.poll();
        QCOMPARE(ticks.size(), 2);
        QCOMPARE(t.LateTicks(), 2);
        now = 49;
        t.poll();
        QCOMPARE(ticks.size(), 2);
        now = 50;
        t.poll();
        QCOMPARE(t.LateTicks(), 0);
        t.setEnabled(false);
        now = 500;
        t.poll();
        QCOMPARE(ticks.size(), 3);
        // Without CountLateTicks the count stays 0.
        t.setCountLateTicks(false);
        t.setEnabled(true);
        now = 700;
        t.poll();
        QCOMPARE(ticks.size(), 4);
        QCOMPARE(t.LateTicks(), 0);
        // Interval 0 never ticks.
        t.setInterval(0);
        now = 10000;
        t.poll();
        QCOMPARE(ticks.size(), 4);
    }

    void tickTimerTicksOnItsOwn() {
        TickTimer t;
        t.setInterval(1);
        t.setEnabled(true);
        QSignalSpy ticks(&t, &TickTimer::Timer);
        QVERIFY(ticks.wait(5000));
    }

    void findUnescaped_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("place");
        QTest::newRow("none") << "Save" << 0;
        QTest::newRow("first") << "&Save" << 1;
        QTest::newRow("after escape") << "A&&B&C" << 5;
        QTest::newRow("only escapes") << "A&&B" << 0;
        QTest::newRow("last character") << "AB&" << 3;
        QTest::newRow("three in a row") << "&&&x" << 3;
    }
    void findUnescaped() {
        QFETCH(QString, text);
        QFETCH(int, place);
        QCOMPARE(StringTools::FindUnescaped(text, QStringLiteral("&"), {QStringLiteral("&&")}), place);
    }

    void replaceTextDoublesAmpersands() {
        QCOMPARE(
            StringTools::ReplaceText(QStringLiteral("R&D & Co"), QStringLiteral("&"), QStringLiteral("&&")),
            QStringLiteral("R&&D && Co"));
    }

    void uniqueKeysDiffer() {
        const QString a = KeyTools::UniqueKey(10, 36);
        QCOMPARE(a.size(), 10);
        QVERIFY(QRegularExpression(QStringLiteral("^[0-9a-z]{10}$")).match(a).hasMatch());
        QVERIFY(a != KeyTools::UniqueKey(10, 36) || a != KeyTools::UniqueKey(10, 36));
    }

    void drawSurfaceClearsAndCopies() {
        DrawSurface s;
        s.SetSize(4, 3);
        s.setBackColor(platform::rgbLong(0, 0, 255));
        QCOMPARE(s.Image().pixelColor(3, 2), QColor(0, 0, 255));
        QImage pic(2, 1, QImage::Format_RGB32);
        pic.setPixelColor(0, 0, QColor(255, 0, 255)); // the transparent colour
        pic.setPixelColor(1, 0, QColor(0, 255, 0));
        s.TransparentBlt(pic, platform::rgbLong(255, 0, 255), 1, 1);
        QCOMPARE(s.Image().pixelColor(1, 1), QColor(0, 0, 255));
        QCOMPARE(s.Image().pixelColor(2, 1), QColor(0, 255, 0));
        s.PaintPicture(pic, 0, 0, 4, 3); // stretched over the whole surface
        QCOMPARE(s.Image().pixelColor(0, 0), QColor(255, 0, 255));
        QCOMPARE(s.Image().pixelColor(3, 2), QColor(0, 255, 0));
        const QImage kept = s.Image();
        s.Cls();
        QCOMPARE(kept.pixelColor(3, 2), QColor(0, 255, 0)); // the picture outlives the drawing
        s.setForeColor(0);
        s.PrintText(QStringLiteral("W"));
        QVERIFY(s.CurrentX > 0);
    }

    // A transparent copy keeps to the surface wherever it is put: what lies
    // beside it, up to the ends of the int range (the sanitizer build checks the
    // sums), is left out.
    void transparentCopyKeepsToTheSurface() {
        constexpr int lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
        DrawSurface s;
        s.SetSize(4, 3);
        s.setBackColor(platform::rgbLong(0, 0, 255));
        const QImage blank = s.Image();
        QImage pic(3, 3, QImage::Format_RGB32);
        pic.fill(QColor(0, 255, 0));
        for (const QPoint at :
             {QPoint(hi - 1, 0), QPoint(0, hi - 1), QPoint(lo, lo), QPoint(-3, 0), QPoint(4, 3)}) {
            s.TransparentBlt(pic, platform::rgbLong(255, 0, 255), at.x(), at.y());
            QCOMPARE(s.Image(), blank);
        }
        s.TransparentBlt(pic, platform::rgbLong(255, 0, 255), 2, -2);
        QCOMPARE(s.Image().pixelColor(3, 0), QColor(0, 255, 0));
        QCOMPARE(s.Image().pixelColor(1, 0), QColor(0, 0, 255));
        QCOMPARE(s.Image().pixelColor(2, 1), QColor(0, 0, 255));
    }

    void soundIsBundledAndMissingFilesAreSilent() {
        QVERIFY(
            QFile::exists(SystemInfo::SoundDirectory() + QLatin1Char('/') + QLatin1String(kClickSoundName)));
        QVERIFY(!SoundPlayer::PlaySoundFile(QStringLiteral("/nonexistent/ZephraClickz.wav")));
        // The multimedia stack stays out of a program until a sound plays; the player
        // module beside the library has it.
        QVERIFY(!dlopen("libQt6Multimedia.so.6", RTLD_NOW | RTLD_NOLOAD));
        void* module = dlopen(STATION_STAGE_DIR "/libzglobals_sound.so", RTLD_NOW | RTLD_LOCAL);
        QVERIFY2(module, dlerror());
        QVERIFY(dlsym(module, "zglobalsPlaySound"));
        // The bundled click plays where there is an audio device and is silent elsewhere;
        // either way the call returns.
        SoundPlayer::PlaySoundFile(SystemInfo::SoundDirectory() + QStringLiteral("\\ZephraClickz.wav"));
    }

    void translateColorAndColourCount() {
        QCOMPARE(SystemInfo::TranslateColor(int(0x80000012)), 0);
        double n = 0;
        SystemInfo::DisplayColorCount(n);
        QVERIFY(n >= 2);
        QVERIFY(QString::fromLatin1(kMakerWebLink).startsWith(QLatin1String("https://")));
    }
};

QTEST_MAIN(TestZGlobals)
#include "test_zglobals.moc"
