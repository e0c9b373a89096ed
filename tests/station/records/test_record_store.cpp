// The record store without the window: file names, search patterns, strict
// numbers, and a save killed half-way that leaves the old record readable.
#include "station/records/record_files.h"
#include "station/records/record_store.h"

#include "platform/db/station_database.h"
#include "platform/runtime/errors.h"
#include "platform/workbook/workbook.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <csignal>
#include <cstring>

using namespace station;

namespace {

// One save of generation g: the row's type box, a cell of each book and a
// data store as large as a full one (six curves, two waveforms, a wave record).
void saveGeneration(platform::Database& db, const QString& dir, int g, bool isNew) {
    RecordValues v;
    v.boxes = {QStringLiteral("g%1").arg(g),
               QStringLiteral("K1"),
               "380",
               "50",
               "1",
               "1",
               "",
               "",
               "",
               "",
               "1",
               "50",
               "",
               "",
               "",
               "",
               ""};
    platform::BookData st;
    st.sheets.resize(9);
    for (std::size_t i = 0; i < st.sheets.size(); ++i)
        st.sheets[i].name = QStringLiteral("s%1").arg(i + 1);
    platform::Workbook ds;
    for (int c = 1; c <= 9; ++c)
        for (int r = 1; r <= (c == 9 ? 3000 : 205); ++r)
            ds.setTextSRC(1, r, c, QString::number(r * c + g));
    ds.setTextSRC(1, 1, 1, QStringLiteral("g%1").arg(g));
    platform::Workbook sb;
    sb.replaceData(st);
    sb.setTextSRC(1, 1, 1, QStringLiteral("g%1").arg(g));
    writeRecord(db, dir, v, isNew, QStringLiteral("K1"), sb.data(), ds.data());
}

int childSaveLoop(const QString& dir) {
    platform::Database db = platform::openStationDatabase(dir);
    for (int g = 1;; ++g)
        saveGeneration(db, dir, g, false);
}

} // namespace

class TestRecordStore : public QObject {
    Q_OBJECT

  private slots:
    void fileNames_data() {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("stem");
        QTest::newRow("ordinary") << "200201"
                                  << "200201";
        QTest::newRow("blanks kept") << " 12 "
                                     << " 12 ";
        QTest::newRow("dots") << ".."
                              << "..";
        QTest::newRow("slash") << "../../etc/x"
                               << "..%2F..%2Fetc%2Fx";
        QTest::newRow("backslash") << "a\\b"
                                   << "a%5Cb";
        QTest::newRow("percent") << "a%2F"
                                 << "a%252F";
        QTest::newRow("control") << QStringLiteral("a\nb") << "a%0Ab";
        QTest::newRow("non-latin") << QStringLiteral("号1") << QStringLiteral("号1");
    }
    void fileNames() {
        QFETCH(QString, number);
        QFETCH(QString, stem);
        QCOMPARE(recordFileStem(number), stem);
        const QString p = recordFilePath(QStringLiteral("/prog"), RecordFile::Data, number);
        QCOMPARE(p, QStringLiteral("/prog/qx97/hv") + stem + QStringLiteral(".vts"));
        QCOMPARE(QFileInfo(p).absolutePath(), QStringLiteral("/prog/qx97"));
    }

    void likePatterns_data() {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("pattern");
        QTest::newRow("star") << "*"
                              << "%%%";
        QTest::newRow("question") << "20?1"
                                  << "%20_1%";
        QTest::newRow("percent") << "5%"
                                 << "%5\\%%";
        QTest::newRow("underscore") << "a_b"
                                    << "%a\\_b%";
        QTest::newRow("backslash") << "a\\"
                                   << "%a\\\\%";
        QTest::newRow("quote") << "O'B"
                               << "%O'B%";
    }
    void likePatterns() {
        QFETCH(QString, answer);
        QFETCH(QString, pattern);
        QCOMPARE(searchLikePattern(answer), pattern);
    }

    void strictNumbers_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<double>("value");
        QTest::newRow("whole") << "380" << true << 380.0;
        QTest::newRow("blanks") << " 0.8 " << true << 0.8;
        QTest::newRow("exponent") << "-1.5e2" << true << -150.0;
        QTest::newRow("leading point") << ".5" << true << 0.5;
        QTest::newRow("letter O") << "38O" << false << 0.0;
        QTest::newRow("empty") << "" << false << 0.0;
        QTest::newRow("comma") << "0,8" << false << 0.0;
        QTest::newRow("unit") << "400V" << false << 0.0;
        QTest::newRow("inf") << "inf" << false << 0.0;
        QTest::newRow("huge") << "1e999" << false << 0.0;
    }
    void strictNumbers() {
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(double, value);
        const std::optional<double> v = strictNumber(text);
        QCOMPARE(v.has_value(), ok);
        if (ok) QCOMPARE(*v, value);
    }

    // The data file cannot be put in place: the row and the static file stay as they were.
    void failedSecondReplaceKeepsThePreviousRecord() {
        QTemporaryDir dir;
        QDir(dir.path()).mkdir(QStringLiteral("qx97"));
        platform::createStationDatabase(platform::stationDatabasePath(dir.path()));
        platform::Database db = platform::openStationDatabase(dir.path());
        saveGeneration(db, dir.path(), 1, true);
        const QString dataPath = recordFilePath(dir.path(), RecordFile::Data, QStringLiteral("K1"));
        // A folder in place of the data file makes its rename fail.
        QVERIFY(QFile::remove(dataPath));
        QVERIFY(QDir().mkpath(dataPath + QStringLiteral("/blocked")));
        try {
            saveGeneration(db, dir.path(), 2, false);
            QFAIL("the save reported success");
        } catch (const platform::RuntimeError& e) {
            QCOMPARE(e.number(), 75);
        }
        platform::Recordset rs = db.openRecordset(QStringLiteral("select xinghao from fdj where bianhao = ?"),
                                                  {QStringLiteral("K1")});
        QCOMPARE(rs.value(0).toString(), QStringLiteral("g1"));
        platform::Workbook st;
        st.readFile(recordFilePath(dir.path(), RecordFile::Static, QStringLiteral("K1")));
        QCOMPARE(st.textSRC(1, 1, 1), QStringLiteral("g1"));
        QCOMPARE(QDir(dir.path() + QStringLiteral("/qx97")).entryList(QDir::Files),
                 QStringList{QStringLiteral("dK1.vts")});
    }

    // A program killed at any moment of a save leaves a row with two whole files.
    void killDuringSave() {
        try {
            killDuringSaveBody();
        } catch (const platform::RuntimeError& e) {
            QFAIL(qPrintable(e.description()));
        }
    }

  private:
    void killDuringSaveBody() {
        QTemporaryDir dir;
        QDir(dir.path()).mkdir(QStringLiteral("qx97"));
        platform::createStationDatabase(platform::stationDatabasePath(dir.path()));
        {
            platform::Database db = platform::openStationDatabase(dir.path());
            saveGeneration(db, dir.path(), 0, true);
        }
        int lastGen = 0;
        for (int round = 0; round < 4; ++round) {
            QProcess child;
            child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--save-loop"), dir.path()});
            QVERIFY(child.waitForStarted());
            QTest::qWait(150 + 70 * round);
            ::kill(pid_t(child.processId()), SIGKILL);
            QVERIFY(child.waitForFinished());
            QCOMPARE(child.exitStatus(), QProcess::CrashExit);

            platform::Database db = platform::openStationDatabase(dir.path());
            platform::Recordset rs = db.openRecordset(
                QStringLiteral("select xinghao from fdj where bianhao = ?"), {QStringLiteral("K1")});
            QCOMPARE(rs.recordCount(), 1);
            const int rowGen = rs.value(0).toString().mid(1).toInt();
            platform::Workbook st, ds;
            st.readFile(recordFilePath(dir.path(), RecordFile::Static, QStringLiteral("K1")));
            ds.readFile(recordFilePath(dir.path(), RecordFile::Data, QStringLiteral("K1")));
            const int staticGen = st.textSRC(1, 1, 1).mid(1).toInt();
            const int dataGen = ds.textSRC(1, 1, 1).mid(1).toInt();
            // The files are moved into place just before the commit: at most one
            // generation ahead of the row, never behind it.
            QVERIFY2(staticGen >= rowGen && staticGen <= rowGen + 1 && dataGen >= rowGen &&
                         dataGen <= rowGen + 1,
                     qPrintable(
                         QStringLiteral("row %1 static %2 data %3").arg(rowGen).arg(staticGen).arg(dataGen)));
            QCOMPARE(ds.textSRC(1, 3000, 9), QString::number(3000 * 9 + dataGen));
            lastGen = rowGen;
        }
        QVERIFY2(lastGen > 0, "the child saved nothing before it was killed");
    }
};

int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--save-loop") == 0) {
        QCoreApplication app(argc, argv);
        return childSaveLoop(QString::fromLocal8Bit(argv[2]));
    }
    QCoreApplication app(argc, argv);
    TestRecordStore test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_record_store.moc"
