// Whole-file writes: what an unfinished write leaves is told apart from every other file of
// its folder, and only that is cleared.
#include "platform/runtime/errors.h"
#include "platform/runtime/whole_file.h"
#include "support/error_of.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Writes one byte, then sets the mode with chmod so each row controls the exact permission bits;
// the test fails if chmod does not return 0.
void makeFile(const QString& path, mode_t mode) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write("x");
    f.close();
    QCOMPARE(::chmod(QFile::encodeName(path).constData(), mode), 0);
}

} // namespace

class TestWholeFile : public QObject {
    Q_OBJECT
  private slots:
    // By these rows, a leftover is a name matching one of the given patterns followed by
    // ".writing-" and six characters, optionally with "-wal". Its mode does not matter. Names
    // without the mark, with a shorter suffix, or built on a file outside the patterns are kept.
    void leftoversAreToldApart_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("removed");
        QTest::newRow("autosave being written") << "tmp.vts.writing-Ab12Cd" << 0600 << true;
        QTest::newRow("its mode already set") << "qxj.vts.writing-Ab12Cd" << 0644 << true;
        QTest::newRow("database being made") << "fdj97.mdb.writing-x9Y8z7" << 0600 << true;
        QTest::newRow("its log") << "fdj97.mdb.writing-x9Y8z7-wal" << 0644 << true;
        // An earlier version's temporary name cannot be told from an operator's copy.
        QTest::newRow("earlier version's name") << "qxj.vts.Ab12Cd" << 0600 << false;
        QTest::newRow("operator's copy, owner-only") << "ports.ini.backup" << 0600 << false;
        QTest::newRow("operator's copy") << "qxj.vts.backup" << 0644 << false;
        QTest::newRow("other program's file") << "notes.txt.Ab12Cd" << 0600 << false;
        QTest::newRow("template") << "qxj.vts" << 0600 << false;
        QTest::newRow("database") << "fdj97.mdb" << 0644 << false;
        QTest::newRow("database log") << "fdj97.mdb-wal" << 0644 << false;
        QTest::newRow("mark alone") << ".writing-Ab12Cd" << 0644 << false;
        QTest::newRow("mark cut short") << "qxj.vts.writing-Ab1" << 0644 << false;
        // The mark of a file the station does not write is an operator's name.
        QTest::newRow("operator's notes") << "notes.writing-backup" << 0644 << false;
        QTest::newRow("operator's text file") << "readme.txt.writing-Ab12Cd" << 0600 << false;
    }
    void leftoversAreToldApart() {
        QFETCH(QString, name);
        QFETCH(int, mode);
        QFETCH(bool, removed);
        QTemporaryDir dir;
        makeFile(dir.filePath(name), mode_t(mode));
        // A finished file beside every row's file, which the clearing must never touch.
        makeFile(dir.filePath("keep.vts"), 0644);
        // The patterns decide which base names count: anything matching *.vts and the single name
        // fdj97.mdb. The result lists the names removed.
        QCOMPARE(platform::removeUnfinishedWrites(dir.path(), {"*.vts", "fdj97.mdb"}),
                 removed ? QStringList{name} : QStringList{});
        QCOMPARE(QFile::exists(dir.filePath(name)), !removed);
        QVERIFY(QFile::exists(dir.filePath("keep.vts")));
    }

    // The temporary file a write makes is one the clearing knows; the clearing of one file's
    // writes leaves those of its neighbours.
    void writesOfOneFile() {
        QTemporaryDir dir;
        const QString path = dir.filePath("x.vts");
        // mkstemp needs a template ending in six X characters; it fills them in and creates the
        // file, just as an interrupted write would have left it.
        QByteArray name = platform::partialWriteName(path);
        const int fd = ::mkstemp(name.data());
        QVERIFY(fd >= 0);
        ::close(fd);
        // Two neighbours that must stay: the same file's name without the mark, and a marked name
        // of another file, xy.vts.
        makeFile(dir.filePath("x.vts.Zz9Yy8"), 0600);
        makeFile(dir.filePath("xy.vts.writing-Ab12Cd"), 0600);
        platform::removeUnfinishedWritesOf(path);
        // Only the mkstemp file is gone; entryList sorts by name, so the expected order is fixed.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files),
                 (QStringList{"x.vts.Zz9Yy8", "xy.vts.writing-Ab12Cd"}));

        // A finished write leaves only the target and no leftover of its own.
        platform::writeWholeFile(path, "whole");
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files),
                 (QStringList{"x.vts", "x.vts.Zz9Yy8", "xy.vts.writing-Ab12Cd"}));
    }

    // Only a regular file, and only up to the limit, checked before a byte is read.
    void wholeFileReads_data() {
        QTest::addColumn<QString>("what");
        // In these rows, error 0 means the read succeeds, 53 marks a missing file, and 75 marks a
        // refusal by file type or size.
        QTest::addColumn<int>("error");
        QTest::newRow("file") << "file" << 0;
        QTest::newRow("empty file") << "empty" << 0;
        QTest::newRow("file of the limit") << "limit" << 0;
        // 1001 bytes against a limit of 1000 is refused, while exactly 1000 is read.
        QTest::newRow("one byte more") << "above" << 75;
        QTest::newRow("huge, never read") << "huge" << 75;
        QTest::newRow("missing") << "missing" << 53;
        QTest::newRow("folder") << "folder" << 75;
        // Paths starting with a slash are used as they stand; /dev/zero is a device, not a regular
        // file.
        QTest::newRow("endless device") << "/dev/zero" << 75;
        // Opening a FIFO with no writer for reading would wait, so this row passes only if the
        // call returns with 75 instead.
        QTest::newRow("pipe without a writer") << "pipe" << 75;
    }
    void wholeFileReads() {
        QFETCH(QString, what);
        QFETCH(int, error);
        constexpr qint64 limit = 1000;
        QTemporaryDir dir;
        QString path = dir.filePath(what);
        QByteArray content;
        if (what == "file") content = "whole";
        if (what == "limit") content = QByteArray(limit, 'x');
        if (what == "above") content = QByteArray(limit + 1, 'x');
        // Missing, folder, pipe and huge skip this; only the rows that want a plain file get one,
        // the empty row with zero bytes.
        if (!content.isEmpty() || what == "empty") {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(content);
        }
        // "huge" and "above" give the same error and the same reason, so how far a file is over
        // the limit makes no difference.
        if (what == "huge") {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            QVERIFY(f.resize(qint64(1) << 40)); // sparse: a terabyte that takes no room
        }
        if (what == "folder") QVERIFY(QDir().mkdir(path));
        if (what == "pipe") QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        if (what.startsWith('/')) path = what;
        QByteArray read;
        try {
            read = platform::readWholeFile(path, limit);
            // Reached only when nothing was raised, so any row that expects an error fails here.
            QCOMPARE(0, error);
        } catch (const platform::RuntimeError& e) {
            QCOMPARE(e.number(), error);
            // Every refusal names the path. For oversize files, fileErrorReason cuts the path away
            // and leaves the reason with the limit in bytes.
            QVERIFY2(e.description().contains(path), qPrintable(e.description()));
            if (what == "above" || what == "huge")
                QCOMPARE(platform::fileErrorReason(e.description(), path),
                         QStringLiteral("too large (more than 1000 bytes)"));
        }
        // content holds what was written, so a successful read must return it byte for byte, or
        // nothing for the empty row.
        if (error == 0) QCOMPARE(read, content);
    }

    // The reason alone, for a message that names the path itself.
    void reasonWithoutThePath_data() {
        QTest::addColumn<QString>("description");
        QTest::addColumn<QString>("reason");
        // The path holds ": " and a folder named mode, so splitting at the first colon would cut
        // it wrongly; the rows show the whole path must match.
        const QString p = QStringLiteral("/x/mode/a: b.vts");
        QTest::newRow("missing") << "File not found: " + p << "File not found";
        QTest::newRow("unreadable") << "Cannot read " + p + ": Permission denied"
                                    << "Permission denied";
        // The path followed by a suffix such as .saving still counts, and the text after the next
        // ": " is the reason.
        QTest::newRow("written beside it") << "Cannot write " + p + ".saving: No space left on device"
                                           << "No space left on device";
        QTest::newRow("damaged") << p + ": Invalid file format: cell 3"
                                 << "Invalid file format: cell 3";
        // A different path, or a file inside a folder named like the path, leaves the description
        // whole.
        QTest::newRow("another file") << "Cannot read /x/other.vts: Permission denied"
                                      << "Cannot read /x/other.vts: Permission denied";
        QTest::newRow("a file in a folder of its name") << "Cannot read " + p + "/c.vts: Is a directory"
                                                        << "Cannot read " + p + "/c.vts: Is a directory";
        QTest::newRow("no path") << "Overflow"
                                 << "Overflow";
    }
    void reasonWithoutThePath() {
        QFETCH(QString, description);
        QFETCH(QString, reason);
        QCOMPARE(platform::fileErrorReason(description, QStringLiteral("/x/mode/a: b.vts")), reason);
    }

    void syncOfAMissingFolderFails() {
        QTemporaryDir dir;
        // An existing folder syncs without error; for a missing one, raisedBy returns the caught
        // error, 75 with the system's text.
        platform::syncFolder(dir.path());
        const auto e = raisedBy([&] { platform::syncFolder(dir.filePath("gone")); });
        QCOMPARE(e.number(), 75);
        QVERIFY2(e.description().contains("No such file or directory"), qPrintable(e.description()));
    }
};

QTEST_GUILESS_MAIN(TestWholeFile)
#include "test_whole_file.moc"
