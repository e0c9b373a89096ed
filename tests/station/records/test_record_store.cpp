// The record store without the window: file names, search patterns, strict
// numbers, and a save killed half-way that leaves one whole record.
#include "station/records/record_files.h"
#include "station/records/record_store.h"
#include "support/error_of.h"

#include "platform/db/file_commit.h"
#include "platform/db/station_database.h"
#include "platform/runtime/errors.h"
#include "platform/workbook/workbook.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <unistd.h>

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

// Saves generation after generation and reports each completed one on stdout.
int childSaveLoop(const QString& dir, int first) {
    platform::Database db = platform::openStationDatabase(dir);
    QFile out;
    // The descriptor itself, so each report leaves at once (a FILE* would buffer them).
    if (!out.open(STDOUT_FILENO, QIODevice::WriteOnly | QIODevice::Unbuffered)) return 1;
    for (int g = first;; ++g) {
        saveGeneration(db, dir, g, false);
        out.write(QByteArray::number(g) + '\n');
    }
}

// The generation of the row and of both files of record K1.
struct Generations {
    int row = -1, staticBook = -1, dataStore = -1;
};

Generations readGenerations(platform::Database& db, const QString& dir) {
    Generations g;
    platform::Recordset rs =
        db.openRecordset(QStringLiteral("select xinghao from fdj where bianhao = ?"), {QStringLiteral("K1")});
    if (rs.recordCount() != 1) return g;
    g.row = rs.value(0).toString().mid(1).toInt();
    platform::Workbook st, ds;
    st.readFile(recordFilePath(dir, RecordFile::Static, QStringLiteral("K1")));
    ds.readFile(recordFilePath(dir, RecordFile::Data, QStringLiteral("K1")));
    g.staticBook = st.textSRC(1, 1, 1).mid(1).toInt();
    // The last cell of the data store proves the file is whole.
    g.dataStore = ds.textSRC(1, 3000, 9) == QString::number(3000 * 9 + ds.textSRC(1, 1, 1).mid(1).toInt())
                      ? ds.textSRC(1, 1, 1).mid(1).toInt()
                      : -2;
    return g;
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
        QCOMPARE(errorOf([&] { saveGeneration(db, dir.path(), 2, false); }), 75);
        platform::Recordset rs = db.openRecordset(QStringLiteral("select xinghao from fdj where bianhao = ?"),
                                                  {QStringLiteral("K1")});
        QCOMPARE(rs.value(0).toString(), QStringLiteral("g1"));
        platform::Workbook st;
        st.readFile(recordFilePath(dir.path(), RecordFile::Static, QStringLiteral("K1")));
        QCOMPARE(st.textSRC(1, 1, 1), QStringLiteral("g1"));
        QCOMPARE(QDir(dir.path() + QStringLiteral("/qx97")).entryList(QDir::Files),
                 QStringList{QStringLiteral("dK1.vts")});
    }

    // A program killed at any moment of a save: after the next start's recovery the row
    // and both files come from one save, the last committed one or the one before.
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
        QRandomGenerator random(20261214);
        int committed = 0; // the last generation a child reported as saved
        int rolledBack = 0, landed = 0;
        for (int round = 0; round < 60; ++round) {
            QProcess child;
            child.start(QCoreApplication::applicationFilePath(),
                        {QStringLiteral("--save-loop"), dir.path(), QString::number(committed + 1)});
            QVERIFY(child.waitForStarted());
            // Wait for the report of the first completed save, then kill at a random
            // moment of one of the next saves.
            QByteArray reports;
            while (!reports.contains('\n')) {
                QVERIFY2(child.waitForReadyRead(60000), "the child reported no save");
                reports += child.readAllStandardOutput();
            }
            QThread::usleep(random.bounded(60000));
            ::kill(pid_t(child.processId()), SIGKILL);
            QVERIFY(child.waitForFinished());
            QCOMPARE(child.exitStatus(), QProcess::CrashExit);
            reports += child.readAllStandardOutput();
            // The last whole report; a kill can cut the one being written.
            const QList<QByteArray> lines = reports.left(reports.lastIndexOf('\n')).split('\n');
            const int reported = lines.last().toInt();

            platform::Database db = platform::openStationDatabase(dir.path());
            platform::finishInterruptedCommits(db, dir.path());
            const Generations g = readGenerations(db, dir.path());
            const QString seen = QStringLiteral("round %1: reported %2, row %3, static %4, data %5")
                                     .arg(round)
                                     .arg(reported)
                                     .arg(g.row)
                                     .arg(g.staticBook)
                                     .arg(g.dataStore);
            QVERIFY2(g.row == g.staticBook && g.row == g.dataStore, qPrintable(seen));
            // The last reported save or the one the kill interrupted after its commit.
            QVERIFY2(g.row == reported || g.row == reported + 1, qPrintable(seen));
            (g.row == reported ? rolledBack : landed) += 1;
            QCOMPARE(QDir(dir.path() + QStringLiteral("/qx97")).entryList(QDir::Files),
                     QStringList({QStringLiteral("dK1.vts"), QStringLiteral("hvK1.vts")}));
            committed = g.row;
        }
        qInfo("%d kills found the save rolled back, %d found it committed", rolledBack, landed);
    }
};

int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--save-loop") == 0) {
        QCoreApplication app(argc, argv);
        return childSaveLoop(QString::fromLocal8Bit(argv[2]), std::atoi(argv[3]));
    }
    QCoreApplication app(argc, argv);
    TestRecordStore test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_record_store.moc"
