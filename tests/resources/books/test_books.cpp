// The default books: the static tables hold the grid the readers write beside, the curve and
// print books the sheets and result cells the readers fill, and a faulty description gives a
// clear message and no file.
#include "platform/workbook/vts_format.h"
#include "platform/workbook/workbook.h"
#include "resources/books/book_description.h"
#include "support/error_of.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using platform::BookData;
using platform::Workbook;

namespace {

const QString kBooks = QStringLiteral(STATION_SOURCE_DIR "/resources/books/");

BookData description(const QString& name) {
    return station::readBookDescription(kBooks + name);
}

QString text(const BookData& b, int sheet, int row, int column) {
    const auto& cells = b.sheets.at(size_t(sheet - 1)).cells;
    const auto it = cells.find(platform::cellKey(row, column));
    return it == cells.end() ? QString() : it->second.text;
}

const platform::CellStyle& style(const BookData& b, int sheet, int row, int column) {
    const auto& cells = b.sheets.at(size_t(sheet - 1)).cells;
    const auto it = cells.find(platform::cellKey(row, column));
    return b.styles.at(it == cells.end() ? 0 : it->second.style);
}

QStringList sheetNames(const BookData& b) {
    QStringList names;
    for (const auto& s : b.sheets)
        names << s.name;
    return names;
}

// The static table as the readers rely on it: labels in columns 1, 3 and 5 of rows 1 to 13.
using Grid = QMap<QPair<int, int>, QString>;
Grid staticLabels(bool threePhase) {
    Grid g{
        {{3, 1}, "P(kW):"},     {{3, 3}, "COSφ:"},      {{3, 5}, "F(Hz):"},    {{5, 1}, "Ubmax:"},
        {{5, 3}, "Fbmax:"},     {{5, 5}, "δUst%:"},     {{6, 1}, "Ubmin:"},    {{6, 3}, "Fbmin:"},
        {{6, 5}, "βF%:"},       {{8, 1}, "Us,up:"},     {{8, 3}, "δUs,up%:"},  {{8, 5}, "basic "},
        {{9, 1}, "Us,do:"},     {{9, 3}, "δUs,do%:"},   {{9, 5}, "phase:"},    {{10, 1}, "Fs,up:"},
        {{10, 3}, "δFs,up%:"},  {{11, 1}, "Fs,do:"},    {{11, 3}, "δFs,do%:"}, {{13, 1}, "Umod,max:"},
        {{13, 3}, "Umod,min:"}, {{13, 5}, "^Umod,s%:"},
    };
    if (threePhase) {
        g.insert({1, 1}, "Ua(V):");
        g.insert({1, 3}, "Ub(V):");
        g.insert({1, 5}, "Uc(V):");
        g.insert({2, 1}, "Ia(A):");
        g.insert({2, 3}, "Ib(A):");
        g.insert({2, 5}, "Ic(A):");
    } else {
        g.insert({1, 1}, "U(V):");
        g.insert({2, 1}, "I(A):");
    }
    return g;
}

const QStringList kCurveSheets{"sudden increase voltage",   "sudden increase frequency",
                               "sudden increase current",   "sudden decrease voltage",
                               "sudden decrease frequency", "sudden decrease current",
                               "voltage harmonic",          "current harmonic"};
const QString kVoltageLine =
    "1--40 sub-voltage harmonic  voltage general harmonic:%" + QString(44, ' ') + "Unit:%";
const QString kCurrentLine =
    "1--40 sub-current harmonic  current general harmonic:%" + QString(44, ' ') + "Unit:%";

struct Run {
    int exitCode = -1;
    QString errors;
};

Run mkbooks(const QStringList& args) {
    QProcess p;
    p.start(QStringLiteral(STATION_MKBOOKS), args);
    p.waitForFinished(30000);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardError())};
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

class TestBooks : public QObject {
    Q_OBJECT
  private slots:
    void staticTable_data();
    void staticTable();
    void curveAndPrintBooks();
    void dataStore();
    void malformedDescription_data();
    void malformedDescription();
    void generatorWritesLoadableBooks();
    void generatorRefusesAFaultyDescription();
    void stagingKeepsWhatTheProgramFolderHolds();
    void stagingFailsOnABookItCannotPutInPlace();
};

void TestBooks::staticTable_data() {
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("threePhase");
    QTest::newRow("JT.VTS") << "jt.book" << true;
    QTest::newRow("JT1.VTS") << "jt1.book" << false;
}

void TestBooks::staticTable() {
    QFETCH(QString, file);
    QFETCH(bool, threePhase);
    const BookData b = description(file);
    QCOMPARE(sheetNames(b),
             QStringList({"0% ", "25% ", "50% ", "75% ", "100%", " 75%", " 50%", " 25%", " 0%"}));
    const Grid labels = staticLabels(threePhase);
    for (int s = 1; s <= 9; ++s) {
        for (int r = 1; r <= 14; ++r) {
            for (int c = 1; c <= 7; ++c) {
                const QString where = QStringLiteral("sheet %1 (%2, %3)").arg(s).arg(r).arg(c);
                // Every cell of the table is blank except the labels; a value cell is the one
                // right of a label and carries the value style.
                QVERIFY2(text(b, s, r, c) == labels.value({r, c}), qPrintable(where));
                const bool valueCell = c % 2 == 0 && labels.contains({r, c - 1}) && !(r == 9 && c == 6);
                QVERIFY2((style(b, s, r, c).horizontalAlignment == 2) == valueCell, qPrintable(where));
                // The cell 14 rows down names the quantity at length (the tool tip).
                if (labels.contains({r, c}) || valueCell)
                    QVERIFY2(!text(b, s, r + 14, c).isEmpty(), qPrintable(where));
            }
        }
        const platform::Sheet& sh = b.sheets.at(size_t(s - 1));
        QCOMPARE(sh.lastRow, 13);
        QCOMPARE(platform::columnWidthOf(sh, 7), 0);
        // The load step widens columns 1 to 6 by 1.1 twice; the result stays a valid width.
        for (int c = 1; c <= 6; ++c)
            QVERIFY(platform::columnWidthOf(sh, c) * 1.21 < platform::kMaxSize);
    }
    // The three-phase voltage of row 1, column 1 and the one-phase one are long-named apart.
    QCOMPARE(text(b, 1, 15, 1).contains("phase A"), threePhase);
}

void TestBooks::curveAndPrintBooks() {
    const BookData curve = description("curve.book");
    const BookData print = description("print.book");
    QCOMPARE(sheetNames(curve), kCurveSheets);
    QCOMPARE(sheetNames(print),
             kCurveSheets + QStringList({"0%Load", "25%Load", "50%Load", "75%Load", "100%Load", "75 %Load",
                                         "50 %Load", "25 %Load", "0 %Load", "Real time curve"}));
    for (const BookData* b : {&curve, &print}) {
        for (int s = 1; s <= 8; ++s) {
            // Result cells start empty; a phase label on every curve sheet, extreme value on the
            // transient curves, recovery time only on the voltage and frequency curves.
            for (int c : {2, 4, 6, 8})
                QVERIFY(text(*b, s, 13, c).isEmpty());
            QCOMPARE(text(*b, s, 13, 3), QString("phase:"));
            const bool transient = s <= 6, current = s == 3 || s == 6;
            QCOMPARE(text(*b, s, 13, 5), transient ? QString("extreme:") : QString());
            QCOMPARE(text(*b, s, 13, 7), transient && !current ? QString("recovery:") : QString());
            QCOMPARE(text(*b, s, 14, 1), s == 7 ? kVoltageLine : s == 8 ? kCurrentLine : QString());
            for (int r = 15; r <= 24; ++r)
                for (int c = 5; c <= 8; ++c)
                    QVERIFY(text(*b, s, r, c).isEmpty());
        }
    }
    // The print book's title cell on the curve sheets: empty until start-up writes the title,
    // formatted as a heading; the other sheets have none.
    for (int s = 1; s <= 18; ++s) {
        QVERIFY(text(print, s, 1, 5).isEmpty());
        QCOMPARE(style(print, s, 1, 5).bold, s <= 8);
    }
    QCOMPARE(print.pageSetup.paper, 9);
    // Curve printing's A4 layout is already in place, so the first print looks as the later ones.
    QCOMPARE(platform::columnWidthOf(print.sheets[6], 8), 1968);
    QCOMPARE(platform::rowHeightOf(print.sheets[6], 3), 511);
}

void TestBooks::dataStore() {
    const BookData store = description("store.book");
    QCOMPARE(store.sheets.size(), size_t(1));
    QVERIFY(store.sheets[0].cells.empty());
}

void TestBooks::malformedDescription_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("message");
    const QString head = "sheet 1 \"a\"\non all\n";
    QTest::newRow("unknown keyword") << head + "colour 3"
                                     << "bad.book:3: unknown keyword 'colour'";
    QTest::newRow("open quote") << head + "cell 1, 1 \"Ua(V):"
                                << "bad.book:3: a text is not closed";
    QTest::newRow("unknown style") << head + "row 1: label \"Ua(V):\""
                                   << "bad.book:3: unknown style 'label'";
    QTest::newRow("content before on") << "sheet 1 \"a\"\nrow 1: \"x\""
                                       << "bad.book:2: sheet content before";
    QTest::newRow("sheet out of order") << "sheet 2 \"a\""
                                        << "bad.book:1: sheet 2 declared where sheet 1";
    QTest::newRow("same sheet name") << "sheet 1 \"a\"\nsheet 2 \"a\""
                                     << "bad.book:2: sheet name \"a\" is used twice";
    QTest::newRow("undeclared sheet") << "sheet 1 \"a\"\non sheets 1-2"
                                      << "bad.book:2: a declared sheet 1-2 is outside";
    QTest::newRow("column 0") << head + "cell 1, 0 \"x\""
                              << "bad.book:3: a column 0 is outside 1 .. 256";
    QTest::newRow("row past 256") << head + "row 1:" + QString(" |").repeated(256) + " \"x\""
                                  << "bad.book:3: the row runs past column 256";
    QTest::newRow("width too big") << head + "width 1 = 40000"
                                   << "bad.book:3: a width 40000 is outside";
    QTest::newRow("bad colour") << "style s: fill red"
                                << "bad.book:1: expected a colour #rrggbb";
    QTest::newRow("bad paper") << "paper letter"
                               << "bad.book:1: paper is A4 or A3";
    QTest::newRow("bad print area") << "print-area \"a1:\""
                                    << "bad.book:1: 'a1:' is not a cell range";
    QTest::newRow("trailing words") << head + "last-row 13 14"
                                    << "bad.book:3: unexpected '14'";
    QTest::newRow("missing include") << "include \"none.book\""
                                     << "bad.book:1: cannot read";
    QTest::newRow("include outside") << "include \"../jt.book\""
                                     << "bad.book:1: include names a file beside";
    QTest::newRow("no sheet") << "paper A4"
                              << "the book declares no sheet";
}

void TestBooks::malformedDescription() {
    QFETCH(QString, text);
    QFETCH(QString, message);
    const auto e = raisedBy<station::BookDescriptionError>(
        [&] { station::parseBookDescription(text, "bad.book", kBooks); });
    QVERIFY2(QString::fromStdString(e.what()).startsWith(message), e.what());
}

void TestBooks::generatorWritesLoadableBooks() {
    QTemporaryDir dir;
    const QString out = dir.path() + "/";
    const Run run =
        mkbooks({kBooks + "jt.book", out + "JT.VTS", kBooks + "jt1.book", out + "JT1.VTS",
                 kBooks + "store.book", out + "save.vts", kBooks + "print.book", out + "print.vts"});
    QCOMPARE(run.exitCode, 0);
    QVERIFY(run.errors.isEmpty());
    // As the program loads them: the workbook's own file reader.
    Workbook jt, jt1, save, print;
    jt.readFile(out + "JT.VTS");
    jt1.readFile(out + "JT1.VTS");
    save.readFile(out + "save.vts");
    print.readFile(out + "print.vts");
    QCOMPARE(jt.textSRC(1, 1, 1), QString("Ua(V):"));
    QCOMPARE(jt.textSRC(9, 3, 3), QString("COSφ:"));
    QCOMPARE(jt.textSRC(5, 13, 5), QString("^Umod,s%:"));
    QCOMPARE(jt.sheetName(9), QString(" 0%"));
    QCOMPARE(jt1.textSRC(1, 1, 3), QString());
    QCOMPARE(jt1.textSRC(1, 3, 3), QString("COSφ:"));
    QCOMPARE(save.sheetCount(), 1);
    QCOMPARE(print.sheetCount(), 18);
    // A value written by a reader keeps the value cell's format.
    jt.setTextSRC(1, 1, 2, "400.0");
    QCOMPARE(jt.cellStyleSRC(1, 1, 2).horizontalAlignment, 2);
}

void TestBooks::generatorRefusesAFaultyDescription() {
    QTemporaryDir dir;
    const QString bad = dir.path() + "/bad.book", good = dir.path() + "/JT.VTS",
                  fresh = dir.path() + "/new.vts";
    writeFile(bad, "sheet 1 \"0% \"\non all\nrow 1: label \"Ua(V):\"\n");
    writeFile(good, "kept");
    // The faulty description comes last: nothing is written, not even the good book before it.
    const Run run = mkbooks({kBooks + "store.book", fresh, bad, good});
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.errors.contains("bad.book:3: unknown style 'label'"), qPrintable(run.errors));
    QVERIFY(!QFile::exists(fresh));
    QFile f(good);
    QVERIFY(f.open(QIODevice::ReadOnly));
    QCOMPARE(f.readAll(), QByteArray("kept"));
    QCOMPARE(mkbooks({kBooks + "store.book"}).exitCode, 2);
    QCOMPARE(mkbooks({dir.path() + "/missing.book", fresh}).exitCode, 1);
    QVERIFY(!QFile::exists(fresh));
}

QByteArray contents(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The build's staging step, as the build runs it, into a program folder of our own.
int stageInto(const QString& folder) {
    QProcess p;
    p.start(QStringLiteral(STATION_CMAKE),
            {QStringLiteral("-DFROM=" STATION_DEFAULTS_DIR), "-DTO=" + folder,
             QStringLiteral("-DNAMES=" STATION_BOOK_NAMES), QStringLiteral("-P"),
             QStringLiteral(STATION_SOURCE_DIR "/cmake/stage_missing.cmake")});
    p.waitForFinished(60000);
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

// The templates that "Save model" and the designer write, and the rounds-test autosave, are
// the operator's: a build adds the books the folder lacks and leaves every other file as it is.
void TestBooks::stagingKeepsWhatTheProgramFolderHolds() {
    QTemporaryDir dir;
    const QString folder = dir.path();
    QVERIFY(QDir(folder).mkpath("mode"));
    const QString blank = QStringLiteral("mode/空模扳.vts");
    const QStringList adjusted{"qxj.vts", "x1.vts", "qcc1.vts", blank, "tmp.vts"};
    for (const QString& name : adjusted)
        writeFile(folder + "/" + name, "adjusted " + name.toUtf8());
    QCOMPARE(stageInto(folder), 0);

    const QStringList names = QStringLiteral(STATION_BOOK_NAMES).split(u'|');
    QVERIFY(names.contains("qxn1.vts") && names.contains(blank));
    for (const QString& name : names) {
        if (adjusted.contains(name))
            QCOMPARE(contents(folder + "/" + name), "adjusted " + name.toUtf8());
        else
            QCOMPARE(contents(folder + "/" + name), contents(STATION_DEFAULTS_DIR "/" + name));
    }
    QCOMPARE(contents(folder + "/tmp.vts"), QByteArray("adjusted tmp.vts"));
    // Nothing of the copying is left beside the books, and a second build finds nothing to do.
    const QStringList before = QDir(folder).entryList(QDir::Files);
    QCOMPARE(stageInto(folder), 0);
    QCOMPARE(QDir(folder).entryList(QDir::Files), before);
    QVERIFY(QDir(folder + "/mode").entryList(QDir::Files).size() == 1);
    QCOMPARE(before.filter(".staging").size(), 0);
}

// A book the step cannot put in place (its name taken by a link to nowhere, which is no
// file the step may keep) fails the build, naming the book; the folder keeps nothing of it.
void TestBooks::stagingFailsOnABookItCannotPutInPlace() {
    QTemporaryDir dir;
    const QString folder = dir.path();
    QVERIFY(QFile::link(folder + "/nowhere", folder + "/qxj.vts"));
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(QStringLiteral(STATION_CMAKE), {QStringLiteral("-DFROM=" STATION_DEFAULTS_DIR), "-DTO=" + folder,
                                            QStringLiteral("-DNAMES=qxj.vts"), QStringLiteral("-P"),
                                            QStringLiteral(STATION_SOURCE_DIR "/cmake/stage_missing.cmake")});
    QVERIFY(p.waitForFinished(60000));
    const QString said = QString::fromLocal8Bit(p.readAll());
    QVERIFY2(p.exitCode() != 0, qPrintable(said));
    QVERIFY2(said.contains("qxj.vts"), qPrintable(said));
    QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::System), QStringList{"qxj.vts"});
}

QTEST_GUILESS_MAIN(TestBooks)
#include "test_books.moc"
