// Generator records through the main window: New, Save, Search, Choose, the record
// view, Edit, Cancel and DEL against a temporary program folder.
#include "record_fixture.h"

#include "station/records/record_files.h"

#include "platform/db/database.h"

#include "platform/runtime/number_format.h"
#include "platform/runtime/timer.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCryptographicHash>
#include <QDirIterator>
#include <QGroupBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>
#include <QtTest>

using namespace station;
using namespace station::test;

namespace {

// Runs a count over the fdj table and reads the single column of the result. Tests use it to show
// whether Save or DEL actually added or removed a row.
int rowCount(RecordWindow& w) {
    platform::Recordset rs = w.state.main_db.openRecordset(QStringLiteral("select count(*) from fdj"));
    return rs.value(0).toInt();
}

// Collects every Combo4 entry in its order, empty texts included, so a test can compare the whole
// chooser list at once.
QStringList chooser(RecordWindow& w) {
    QStringList items;
    for (int i = 0; i < w.frm->Combo4->count(); ++i)
        items << w.frm->Combo4->itemText(i);
    return items;
}

// Path of a record's static file, as recordFilePath builds it under the program folder; for
// "200201" it resolves to qx97/d200201.vts.
QString staticFile(RecordWindow& w, const QString& n) {
    return recordFilePath(w.state.program_dir, RecordFile::Static, n);
}
// Path of the record's data file, the second file a save writes next to the static one.
QString dataFile(RecordWindow& w, const QString& n) {
    return recordFilePath(w.state.program_dir, RecordFile::Data, n);
}

// Casts to int because QCOMPARE requires both sides to have the same type, and the tests compare
// against int literals.
int pictureCount(platform::Workbook& b, int sheet) {
    return int(b.pictures(sheet).size());
}

// Enabled by itself, whatever its frame is.
bool ownEnabled(const QWidget* w) {
    // WA_ForceDisabled is set only by setEnabled(false) on this widget, while isEnabled() is also
    // false under a disabled parent. This reads the box's own lock.
    return !w->testAttribute(Qt::WA_ForceDisabled);
}

// Takes a snapshot of every file under root, skipping the qx97 folder and any path containing
// ".mdb". Each file appears as its relative path plus the SHA-1 of its content, so two snapshots
// are equal only if no file outside the records folder appeared, vanished or changed.
QStringList filesOutsideQx97(const QString& root) {
    QStringList files;
    // QDir::Hidden brings in dot files too, and Subdirectories walks the whole tree below root.
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        // The path is made relative so the "qx97/" prefix check works and snapshots do not depend
        // on where the temporary root lies.
        const QString f = QDir(root).relativeFilePath(it.next());
        if (f.startsWith(QStringLiteral("qx97/")) || f.contains(QStringLiteral(".mdb"))) continue;
        // The content's hash too, so an overwritten template counts as a change.
        QFile file(it.filePath());
        file.open(QIODevice::ReadOnly);
        files << f + u' ' +
                     QString::fromLatin1(
                         QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha1).toHex());
    }
    // Sorting makes the comparison independent of the order in which QDirIterator visits files.
    files.sort();
    return files;
}

// Every non-empty cell text of a book as "sheet,row,column=text".
QStringList cellTexts(platform::Workbook& b) {
    // Lists sheets from 1 (i + 1), and rows and columns as keyRow and keyColumn decode them from
    // the cell key. Empty texts are skipped, so a blank cell and a missing cell compare alike.
    QStringList out;
    const platform::BookData& d = b.data();
    for (std::size_t i = 0; i < d.sheets.size(); ++i)
        for (const auto& [key, cell] : d.sheets[i].cells)
            if (!cell.text.isEmpty())
                out << QStringLiteral("%1,%2,%3=%4")
                           .arg(i + 1)
                           .arg(platform::keyRow(key))
                           .arg(platform::keyColumn(key))
                           .arg(cell.text);
    return out;
}

} // namespace

// Each private slot builds its own RecordWindow over a fresh temporary program folder, so no test
// sees another's rows or files. A slot named with _data feeds rows to the slot of the same name
// without the suffix.
class TestRecords : public QObject {
    Q_OBJECT

  private slots:
    // New must fill the default boxes, set the rated values and lay out the pictures. Saving must
    // then write exactly one fdj row and two files into qx97.
    void newFillSave() {
        RecordWindow w;
        w.frm->Text2[16]->setText(QStringLiteral("checker"));
        // While a new record is open, new_mode is -1; a successful save brings it back to 0.
        w.rc->data_new();
        QCOMPARE(w.rc->new_mode, -1);
        // These are the twelve defaults New writes. Box 2 (380) and box 3 (50) also become
        // state.rated_u and state.rated_f.
        const QStringList defaults{"0", "0", "380", "50", "1", "1", "", "", "", "", "1", "50"};
        for (int i = 0; i < 12; ++i)
            QCOMPARE(w.frm->Text2[i]->text(), defaults[i]);
        // New leaves box 16 as typed; only Cancel of a New blanks it (see cancelNewRecord).
        QCOMPARE(w.frm->Text2[16]->text(), QStringLiteral("checker"));
        QVERIFY(w.frm->xpcmdbutton1[0]->isEnabled()); // New ends with the OK of the panel
        QVERIFY(w.frm->isave->isEnabled() && !w.frm->inew->isEnabled() && !w.frm->iserch->isEnabled());
        QCOMPARE(w.state.rated_u, 380.0f);
        QCOMPARE(w.state.rated_f, 50.0f);
        QCOMPARE(w.frm->Text1->text(), QStringLiteral("Running:00h00m00s"));
        // On both curve books, sheets 1–6 carry one picture and sheets 7–8 two.
        for (int s = 1; s <= 8; ++s) {
            QCOMPARE(pictureCount(w.book(0), s), s >= 7 ? 2 : 1);
            QCOMPARE(pictureCount(w.book(1), s), s >= 7 ? 2 : 1);
        }
        QVERIFY(w.book(0).textSRC(7, 14, 1).startsWith(
            QStringLiteral("1--40 sub-voltage harmonic  voltage general harmonic:%")));
        // A second New keeps the counts at 2 and 1, so old pictures are replaced rather than added
        // to.
        w.rc->data_new(); // pictures replaced, not piled up
        QCOMPARE(pictureCount(w.book(0), 7), 2);
        QCOMPARE(pictureCount(w.book(1), 3), 1);

        w.frm->Text2[0]->setText(QStringLiteral("GF-30"));
        w.frm->Text2[1]->setText(QStringLiteral("200201"));
        w.frm->Text2[2]->setText(QStringLiteral("400"));
        // The apostrophe must reach the database unchanged, which the check on celiangrenyuan
        // below confirms.
        w.frm->Text2[15]->setText(QStringLiteral("O'Brien")); // a quote is only a character
        // Book 2 is the data store and book 3 the static book. Their contents end up in the hv…
        // and d… files read back below.
        fillDataStore(w.book(2));
        w.book(3).setTextSRC(2, 3, 3, QStringLiteral("401.5"));
        w.rc->isave_Click();
        // QVERIFY2 prints the collected messages if any appeared, so a failure shows the dialog
        // text.
        QVERIFY2(w.dialogs.messages().isEmpty(), qPrintable(w.dialogs.messages().join(u'|')));
        QCOMPARE(w.rc->new_mode, 0);
        QVERIFY(!w.frm->isave->isEnabled() && w.frm->inew->isEnabled() && w.frm->iedit->isEnabled());
        QVERIFY(!w.frm->xpcmdbutton1[3]->isEnabled() && !w.frm->Frame3[0]->isEnabled());

        platform::Recordset rs = w.state.main_db.openRecordset(QStringLiteral("select * from fdj"));
        QCOMPARE(rs.recordCount(), 1);
        QCOMPARE(rs.value(QStringLiteral("xinghao")).toString(), QStringLiteral("GF-30"));
        QCOMPARE(rs.value(QStringLiteral("bianhao")).toString(), QStringLiteral("200201"));
        QCOMPARE(rs.value(QStringLiteral("ed_v")).toDouble(), 400.0);
        QCOMPARE(rs.value(QStringLiteral("celiangrenyuan")).toString(), QStringLiteral("O'Brien"));
        QCOMPARE(rs.value(QStringLiteral("jiandingrenyuan")).toString(), QStringLiteral("checker"));
        QCOMPARE(rs.value(QStringLiteral("riqi")).toString(), QStringLiteral("True"));
        // With the number 200201 the static file name is d200201.vts inside qx97.
        QCOMPARE(staticFile(w, QStringLiteral("200201")), w.path(QStringLiteral("qx97/d200201.vts")));
        platform::Workbook st, ds;
        st.readFile(w.path(QStringLiteral("qx97/d200201.vts")));
        ds.readFile(w.path(QStringLiteral("qx97/hv200201.vts")));
        QCOMPARE(st.textSRC(2, 3, 3), QStringLiteral("401.5"));
        QCOMPARE(ds.textSRC(1, 207, 1), QStringLiteral("412.3V"));
        // Exactly the two record files exist, so no temporary or partial file stays behind after
        // the save.
        QCOMPARE(QDir(w.path(QStringLiteral("qx97"))).entryList(QDir::Files).size(), 2); // no leftovers
    }

    // Saving a second record under a number already in fdj must be refused with one message. The
    // window must stay in new mode with Save enabled, and the existing row and data file must stay
    // untouched.
    void saveRepeatedNumber() {
        RecordWindow w;
        w.saveNew(QStringLiteral("G1"), 1);
        // The first record's data file bytes are kept, so a refused save that still overwrote the
        // file would be caught.
        const QByteArray before = [&] {
            QFile f(dataFile(w, QStringLiteral("G1")));
            f.open(QIODevice::ReadOnly);
            return f.readAll();
        }();
        w.rc->data_new();
        w.frm->Text2[1]->setText(QStringLiteral("G1"));
        fillDataStore(w.book(2), 9);
        w.rc->isave_Click();
        QCOMPARE(w.dialogs.messages(),
                 QStringList{
                     QStringLiteral("The generator number is repeated,please try again after modified! ")});
        QCOMPARE(w.rc->new_mode, -1);
        QVERIFY(w.frm->isave->isEnabled());
        QCOMPARE(rowCount(w), 1);
        QFile f(dataFile(w, QStringLiteral("G1")));
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), before);
    }

    // Each row names a box and a text that must fail the numeric check at save. The cases are a
    // letter O, an empty box, a lone space, a unit after the number and a comma decimal.
    void saveRefusesBadBoxes_data() {
        QTest::addColumn<int>("box");
        QTest::addColumn<QString>("text");
        QTest::newRow("letter O in PT") << 4 << QStringLiteral("38O");
        QTest::newRow("empty rated voltage") << 2 << QString();
        QTest::newRow("blank F2") << 11 << QStringLiteral(" ");
        QTest::newRow("unit after number") << 3 << QStringLiteral("50Hz");
        QTest::newRow("comma decimal") << 10 << QStringLiteral("0,8");
    }
    // For every bad box the outcome is one "Type mismatch" message, no row, an empty qx97 and the
    // window still in new mode. Compare panelButtons, where "60 Hz" typed into box 3 is accepted
    // on losing focus, while "50Hz" here is refused at save.
    void saveRefusesBadBoxes() {
        QFETCH(int, box);
        QFETCH(QString, text);
        RecordWindow w;
        w.rc->data_new();
        w.frm->Text2[1]->setText(QStringLiteral("B1"));
        w.frm->Text2[box]->setText(text);
        w.rc->isave_Click();
        QCOMPARE(w.dialogs.messages().size(), 1);
        QVERIFY(w.dialogs.messages().first().startsWith(QStringLiteral("Type mismatch")));
        QCOMPARE(rowCount(w), 0);
        QVERIFY(QDir(w.path(QStringLiteral("qx97"))).entryList(QDir::Files).isEmpty());
        QCOMPARE(w.rc->new_mode, -1);
        QVERIFY(w.frm->isave->isEnabled());
    }

    // With the qx97 folder removed, the files cannot be written. The save must then report one
    // message and keep no row.
    void saveWithoutFolderKeepsNothing() {
        RecordWindow w;
        QDir(w.path(QStringLiteral("qx97"))).removeRecursively();
        w.saveNew(QStringLiteral("N1"));
        QCOMPARE(w.dialogs.messages().size(), 1);
        QCOMPARE(rowCount(w), 0); // no row without its files
        QCOMPARE(w.rc->new_mode, -1);
    }

    // Each row gives the answer typed into the Search prompt and the chooser list expected in
    // return. "?" stands for one character and a plain text matches any part of a number. % and _
    // match only themselves, and "'b" finds O'Brien, so matching ignores case and a quote is
    // harmless.
    void search_data() {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QStringList>("found");
        const QStringList all{"200201", "200202", "1999", "A%1", "A_1", "AB1", "O'Brien"};
        QTest::newRow("star") << "*" << all;
        QTest::newRow("part of a number") << "2002" << QStringList{"200201", "200202"};
        QTest::newRow("question mark") << "20020?" << QStringList{"200201", "200202"};
        QTest::newRow("percent is literal") << "%" << QStringList{"A%1"};
        QTest::newRow("underscore is literal") << "A_" << QStringList{"A_1"};
        QTest::newRow("quote") << "'b" << QStringList{"O'Brien"};
        QTest::newRow("no match") << "zzz" << QStringList{};
    }
    // Seven records are saved, and a first search for 1999 fills the chooser before the answer
    // under test runs.
    void search() {
        QFETCH(QString, answer);
        QFETCH(QStringList, found);
        RecordWindow w;
        for (const char* n : {"200201", "200202", "1999", "A%1", "A_1", "AB1", "O'Brien"})
            w.saveNew(QString::fromLatin1(n));
        // An earlier search's chooser stays when nothing is found.
        w.search(QStringLiteral("1999"));
        w.dialogs.clear();
        w.search(answer);
        // The first logged dialog is the input prompt, which carries title "Search" and default
        // text "*".
        const auto& input = w.dialogs.log().first();
        QCOMPARE(input.title, QStringLiteral("Search"));
        QCOMPARE(input.defaultText, QStringLiteral("*"));
        QVERIFY(
            input.text.startsWith(QStringLiteral("Please input generator number:\n\r(Intellectual trace")));
        // When nothing is found there is one message, and the chooser keeps the earlier "1999"
        // while search_rs is empty. Picking that stale entry then raises no further message,
        // because there is no row to load.
        if (found.isEmpty()) {
            QCOMPARE(
                w.dialogs.messages(),
                QStringList{QStringLiteral("Not find the recorder,Pleast input the trace condition again!")});
            QCOMPARE(chooser(w), QStringList{QStringLiteral("1999")});
            QCOMPARE(w.state.search_rs.recordCount(), 0);
            w.frm->Combo4->activated(0); // picking does nothing
            QCOMPARE(w.dialogs.messages().size(), 1);
            return;
        }
        // When something is found, the chooser lists the matches in save order and becomes
        // visible. The first match is shown in box 1, and Edit and DEL are enabled.
        QCOMPARE(chooser(w), found);
        QVERIFY(!w.frm->Combo4->isHidden());
        QCOMPARE(w.frm->Text2[1]->text(), found.first());
        QVERIFY(w.frm->iedit->isEnabled() && w.frm->idel->isEnabled());
    }

    // Cancelling the input prompt (nullopt) keeps the previous chooser. Once Edit has opened the
    // tests, Search first asks whether to continue without storing; answering Cancel ends there,
    // so only that one dialog is logged.
    void searchCancelledOrRefused() {
        RecordWindow w;
        w.saveNew(QStringLiteral("S1"));
        w.search(QStringLiteral("*"));
        w.dialogs.queueInput(std::nullopt);
        w.rc->iserch_Click();
        QCOMPARE(chooser(w), QStringList{QStringLiteral("S1")});
        // With the tests open, Search asks first; Cancel leaves everything.
        w.rc->iedit_Click();
        w.dialogs.clear();
        w.dialogs.queueAnswer(platform::MsgAnswer::Cancel);
        w.rc->iserch_Click();
        QCOMPARE(w.dialogs.log().size(), 1);
        QCOMPARE(w.dialogs.log().first().text, QStringLiteral("The data is not stored,continue?"));
        QCOMPARE(w.dialogs.log().first().title, QStringLiteral("Prompt"));
    }

    // Choosing the second entry must reload the record's boxes, phase, rated values, both stored
    // books and every curve, harmonic sheet and chart setting a view produces.
    void chooseAndView() {
        RecordWindow w;
        w.saveNew(QStringLiteral("V1"), 1);
        w.saveNew(QStringLiteral("V2"), 2, false);
        // Something else on screen first.
        w.rc->data_new();
        w.rc->icancel_Click();
        w.search(QStringLiteral("V"));
        QCOMPARE(w.frm->Text2[1]->text(), QStringLiteral("V1"));
        // setCurrentIndex does not emit activated, which Qt raises only for user picks. The test
        // emits activated(1) itself to run the choose handler.
        w.frm->Combo4->setCurrentIndex(1);
        w.frm->Combo4->activated(1);
        QVERIFY2(w.dialogs.messages().isEmpty(), qPrintable(w.dialogs.messages().join(u'|')));
        // Boxes, phase and rated values.
        QCOMPARE(w.frm->Text2[0]->text(), QStringLiteral("T2"));
        QCOMPARE(w.frm->Text2[2]->text(), QStringLiteral("380"));
        QCOMPARE(w.frm->Text2[10]->text(), QStringLiteral("1"));
        QCOMPARE(w.frm->Text2[15]->text(), QStringLiteral("tester2"));
        QCOMPARE(w.frm->Text2[6]->text(), QString());
        QCOMPARE(w.state.phase3, qint16(0));
        QCOMPARE(w.frm->Combo6->currentIndex(), 1);
        QCOMPARE(w.state.rated_u, 380.0f);
        QCOMPARE(w.state.rated_f, 50.0f);
        // Static book and data store reloaded.
        QCOMPARE(w.book(3).textSRC(1, 5, 2), QStringLiteral("static 2"));
        QCOMPARE(w.book(2).textSRC(1, 207, 3), QStringLiteral("12.7A"));
        // Transient sheets: one picture on each, result cells, deviation texts.
        for (int s = 1; s <= 6; ++s) {
            QCOMPARE(pictureCount(w.book(0), s), 1);
            QCOMPARE(pictureCount(w.book(1), s), 1);
            QCOMPARE(w.book(0).textSRC(s, 13, 4), QStringLiteral("A phase"));
            QCOMPARE(w.book(1).textSRC(s, 13, 8), QStringLiteral("1.25s"));
        }
        // The deviation text differs per sheet, e.g. δu% on sheets 1 and 4 and δf% on sheet 2.
        // Sheet 3 gets none.
        QCOMPARE(w.book(0).textSRC(1, 13, 2), QStringLiteral("δu%: 8.5  "));
        QCOMPARE(w.book(1).textSRC(4, 13, 2), QStringLiteral("δu%: -7.89  "));
        QCOMPARE(w.book(0).textSRC(2, 13, 2), QStringLiteral("δf%: 4.2  "));
        QCOMPARE(w.book(0).textSRC(3, 13, 2), QString());
        // Harmonic sheets: two pictures, table, phase text and distortion line.
        for (int s : {7, 8}) {
            QCOMPARE(pictureCount(w.book(0), s), 2);
            QCOMPARE(pictureCount(w.book(1), s), 2);
            QCOMPARE(w.book(0).textSRC(s, 15, 5), QStringLiteral("01:   100.0"));
            QCOMPARE(w.book(1).textSRC(s, 15, 5), QStringLiteral("01:   100.0"));
        }
        QCOMPARE(w.book(0).textSRC(7, 13, 4), QStringLiteral("B phase"));
        QCOMPARE(w.book(1).textSRC(8, 13, 4), QStringLiteral("C phase"));
        QCOMPARE(w.book(0).textSRC(7, 15, 7), QStringLiteral("03:   5.2")); // 52 of 1000
        // The expected text is built with the same formatNumber pattern, so the check does not
        // depend on float rounding. The next line separately pins the value near 5.
        QCOMPARE(w.book(0).textSRC(8, 16, 5),
                 QStringLiteral("05:   ") +
                     platform::formatNumber(w.state.harmonics.harm_i[4], QStringLiteral("######0.0#")));
        QVERIFY(qAbs(w.state.harmonics.harm_i[4] - 5.0f) < 0.05f);
        QCOMPARE(w.book(0).textSRC(8, 24, 8), QStringLiteral("40:   0.0"));
        // The distortion line is the label with its value, 44 spaces, then "Unit:%".
        QCOMPARE(w.book(0).textSRC(7, 14, 1),
                 QStringLiteral("1--40 sub-voltage harmonic  voltage general harmonic:5.2%") +
                     QString(44, u' ') + QStringLiteral("Unit:%"));
        // Ending: 205 rows again, sheet 1, Edit and Print curve on, chooser beside Search.
        QCOMPARE(w.frm->VtChart1[0]->rowCount(), 205);
        QCOMPARE(w.book(0).sheet(), 1);
        QCOMPARE(w.book(1).sheet(), 1);
        QVERIFY(w.frm->iedit->isEnabled() && w.frm->CurtButton2[2]->isEnabled());
        QVERIFY(w.frm->mnuprn->menuAction()->isEnabled() && w.frm->xpcmdbutton1[7]->isEnabled());
        // 20 twips (one pixel) right of the Search button.
        QCOMPARE(w.frm->Combo4->x(), w.frm->CurtButton2[3]->x() + w.frm->CurtButton2[3]->width() + 1);
        // The last curve drawn is the current curve of sheet 6 (largest value 4.2).
        QCOMPARE(w.frm->VtChart1[0]->valueAxisMaximum(), 5.0);
        QCOMPARE(w.frm->VtChart1[0]->valueAxisMinimum(), 0.0);
        // The second chart holds 40 rows, one per harmonic order as in the 01:–40: cells above.
        QCOMPARE(w.frm->VtChart1[1]->rowCount(), 40);
    }

    // The axis range of one curve, drawn as sheet 6 so the chart keeps it.
    void axisLimits_data() {
        QTest::addColumn<double>("rated");
        QTest::addColumn<double>("peak");
        QTest::addColumn<double>("minimum");
        QTest::addColumn<double>("maximum");
        QTest::addColumn<QString>("labels");
        QTest::newRow("380") << 380.0 << 0.0 << 240.0 << 520.0 << "-10%|+10%|380";
        QTest::newRow("50") << 50.0 << 0.0 << 30.0 << 70.0 << "-10%|+10%|50";
        QTest::newRow("220") << 220.0 << 0.0 << 140.0 << 300.0 << "-10%|+10%|220";
        QTest::newRow("400") << 400.0 << 0.0 << 260.0 << 550.0 << "-10%|+10%|400";
        QTest::newRow("current 4.2") << 0.0 << 4.2 << 0.0 << 5.0 << "||";
        QTest::newRow("current 5") << 0.0 << 5.0 << 0.0 << 7.5 << "||";
        QTest::newRow("current 12.7") << 0.0 << 12.7 << 0.0 << 18.0 << "||";
        QTest::newRow("current none") << 0.0 << -1.0 << 0.0 << 5.0 << "||";
    }
    // The curve is written into the data store, saved and then viewed through Search, so the axis
    // limits come from the view's own drawing.
    void axisLimits() {
        QFETCH(double, rated);
        QFETCH(double, peak);
        QFETCH(double, minimum);
        QFETCH(double, maximum);
        QFETCH(QString, labels);
        RecordWindow w;
        w.rc->data_new();
        w.frm->Text2[1]->setText(QStringLiteral("AX"));
        fillDataStore(w.book(2));
        platform::Workbook& ds = w.book(2);
        for (int r = 1; r <= 205; ++r)
            ds.setText(r, 6, QString::number(rated > 0 ? rated : (r == 100 ? peak : std::min(peak, 0.5))));
        // Row 210 holds the rated value as text, or nothing for a current curve; row 211 is "0.1"
        // in every case.
        ds.setText(210, 6, rated > 0 ? QString::number(rated) : QString());
        ds.setText(211, 6, QStringLiteral("0.1"));
        w.rc->isave_Click();
        w.search(QStringLiteral("AX"));
        QVERIFY2(w.dialogs.messages().isEmpty(), qPrintable(w.dialogs.messages().join(u'|')));
        platform::Chart& c = *w.frm->VtChart1[0];
        QCOMPARE(c.valueAxisMinimum(), minimum);
        QCOMPARE(c.valueAxisMaximum(), maximum);
        // The series labels of the curve are in its picture (the waveform stage relabels the chart later).
        const QByteArray svg = w.book(1).pictures(6).front().bytes();
        for (const QString& label : labels.split(u'|', Qt::SkipEmptyParts))
            QVERIFY2(svg.contains(label.toUtf8()), qPrintable(label));
        // "||" splits into no labels, so this extra check makes sure a current curve carries no
        // percent band at all.
        if (labels == QStringLiteral("||")) QVERIFY(!svg.contains("%"));
        QCOMPARE(c.valueAxisLabelFormat(), QStringLiteral("0"));
        QCOMPARE(c.rowLabelAt(18), QStringLiteral("1"));
        // The sample cells of the waveforms are whole-number texts after a view.
        QCOMPARE(ds.textSRC(1, 2, 7),
                 QString::number(qRound(1000 * std::sin(2 * M_PI / 128) + 50 * std::sin(6 * M_PI / 128))));
    }

    // Edit followed by Save must update the shown record's row in place (the count stays 2) and
    // rewrite its data file, with the number box locked during the edit.
    void editAndSaveUpdatesTheRow() {
        RecordWindow w;
        w.saveNew(QStringLiteral("E1"), 1);
        w.saveNew(QStringLiteral("E2"), 2);
        w.search(QStringLiteral("*"));
        w.rc->iedit_Click();
        // ownEnabled is used because the box's frame state would otherwise hide whether Edit
        // locked this box itself.
        QVERIFY(!ownEnabled(w.frm->Text2[1]));
        QVERIFY(w.frm->xpcmdbutton1[0]->isEnabled() && w.frm->isave->isEnabled() &&
                !w.frm->iedit->isEnabled());
        w.frm->Text2[0]->setText(QStringLiteral("edited"));
        w.book(2).setTextSRC(1, 207, 1, QStringLiteral("399V"));
        w.rc->isave_Click();
        QVERIFY(w.dialogs.messages().isEmpty());
        QVERIFY(ownEnabled(w.frm->Text2[1]));
        QCOMPARE(rowCount(w), 2);
        platform::Recordset rs = w.state.main_db.openRecordset(
            QStringLiteral("select xinghao from fdj where bianhao = ?"), {QStringLiteral("E1")});
        QCOMPARE(rs.value(0).toString(), QStringLiteral("edited"));
        platform::Workbook ds;
        ds.readFile(dataFile(w, QStringLiteral("E1")));
        QCOMPARE(ds.textSRC(1, 207, 1), QStringLiteral("399V"));
    }

    // With the row and both files removed while editing, Save must report "The record no longer
    // exists!". It must write no files and insert no row in place of the lost one.
    void updateOfAVanishedRowWritesNothing() {
        RecordWindow w;
        w.saveNew(QStringLiteral("U1"));
        w.search(QStringLiteral("U1"));
        w.rc->iedit_Click();
        w.state.main_db.execute(QStringLiteral("delete from fdj"));
        QFile::remove(staticFile(w, QStringLiteral("U1")));
        QFile::remove(dataFile(w, QStringLiteral("U1")));
        w.rc->isave_Click();
        QCOMPARE(w.dialogs.messages(), QStringList{QStringLiteral("The record no longer exists!")});
        QVERIFY(QDir(w.path(QStringLiteral("qx97"))).entryList(QDir::Files).isEmpty());
        QCOMPARE(rowCount(w), 0);
    }

    // Cancel of a New resets all 17 boxes to their start texts, blanking box 16 which New had
    // kept. It returns new_mode to 0 and leaves book 2 as it was. Save, the panel OK and the mnubg
    // menu are disabled, and nothing is stored.
    void cancelNewRecord() {
        RecordWindow w;
        w.frm->Text2[16]->setText(QStringLiteral("checker"));
        w.rc->data_new();
        w.frm->Text2[1]->setText(QStringLiteral("X"));
        w.frm->Text2[7]->setText(QStringLiteral("gov"));
        w.book(2).setTextSRC(1, 1, 1, QStringLiteral("kept"));
        w.rc->icancel_Click();
        const QStringList expected{"0", "0", "380", "50", "1", "1", "", "", "",
                                   "",  "1", "50",  "",   "",  "",  "", ""};
        for (int i = 0; i < 17; ++i)
            QCOMPARE(w.frm->Text2[i]->text(), expected[i]);
        QCOMPARE(w.rc->new_mode, 0);
        QCOMPARE(w.book(2).textSRC(1, 1, 1), QStringLiteral("kept"));
        QVERIFY(w.frm->inew->isEnabled() && !w.frm->isave->isEnabled() &&
                !w.frm->xpcmdbutton1[0]->isEnabled());
        QVERIFY(!w.frm->mnubg->menuAction()->isEnabled());
        QCOMPARE(rowCount(w), 0);
    }

    // Cancel of an edit reloads the stored record. The model box returns to the "T1" saveNew
    // wrote, the data store cell to "412.3V", and the number box is unlocked again.
    void cancelEditRestoresTheRecord() {
        RecordWindow w;
        w.saveNew(QStringLiteral("C1"), 1);
        w.search(QStringLiteral("C1"));
        w.rc->iedit_Click();
        w.frm->Text2[0]->setText(QStringLiteral("changed"));
        w.book(2).setTextSRC(1, 207, 1, QStringLiteral("1V"));
        w.rc->icancel_Click();
        QCOMPARE(w.frm->Text2[0]->text(), QStringLiteral("T1"));
        QCOMPARE(w.book(2).textSRC(1, 207, 1), QStringLiteral("412.3V"));
        QVERIFY(ownEnabled(w.frm->Text2[1]));
        QVERIFY(w.frm->idel->isEnabled() && !w.frm->xpcmdbutton1[0]->isEnabled());
    }

    // Each row gives the chooser index to delete and the number shown afterwards. Deleting index 1
    // (D2) shows D3, which moves into its place; deleting the last (D5) shows D1.
    void deleteFromFive_data() {
        QTest::addColumn<int>("index");
        QTest::addColumn<QString>("shownAfter");
        QTest::newRow("second") << 1 << "D3";
        QTest::newRow("last") << 4 << "D1";
    }
    // DEL with OK removes that entry from the chooser, its row and both of its files. The one
    // message counted is the question itself.
    void deleteFromFive() {
        QFETCH(int, index);
        QFETCH(QString, shownAfter);
        RecordWindow w;
        QStringList numbers{"D1", "D2", "D3", "D4", "D5"};
        for (int i = 0; i < 5; ++i)
            w.saveNew(numbers[i], i);
        w.search(QStringLiteral("D"));
        w.frm->Combo4->setCurrentIndex(index);
        w.frm->Combo4->activated(index);
        w.dialogs.clear();
        w.dialogs.queueAnswer(platform::MsgAnswer::OK);
        w.rc->idel_Click();
        // takeAt removes the deleted number from the expected list and returns it for the file
        // checks.
        const QString gone = numbers.takeAt(index);
        QCOMPARE(w.dialogs.log().first().text, QStringLiteral("Sure delete the record?"));
        QCOMPARE(w.dialogs.messages().size(), 1);
        QCOMPARE(chooser(w), numbers);
        QCOMPARE(w.frm->Combo4->currentText(), shownAfter);
        QCOMPARE(w.frm->Text2[1]->text(), shownAfter);
        QCOMPARE(rowCount(w), 4);
        QVERIFY(!QFile::exists(staticFile(w, gone)) && !QFile::exists(dataFile(w, gone)));
        QVERIFY(QFile::exists(staticFile(w, shownAfter)));
    }

    // Cancel keeps the row. With OK, DEL succeeds even though the data file was already gone.
    // After deleting the last record the chooser hides and DEL disables, while box 1 still shows
    // O1 and Edit stays on. The two messages are the two questions.
    void deleteTheOnlyOneAndCancel() {
        RecordWindow w;
        w.saveNew(QStringLiteral("O1"));
        w.search(QStringLiteral("O1"));
        w.dialogs.queueAnswer(platform::MsgAnswer::Cancel);
        w.rc->idel_Click();
        QCOMPARE(rowCount(w), 1);
        w.dialogs.queueAnswer(platform::MsgAnswer::OK);
        QFile::remove(dataFile(w, QStringLiteral("O1"))); // a missing file is passed over
        w.rc->idel_Click();
        QCOMPARE(rowCount(w), 0);
        QVERIFY(!QFile::exists(staticFile(w, QStringLiteral("O1"))));
        QVERIFY(w.frm->Combo4->isHidden() && !w.frm->idel->isEnabled());
        QCOMPARE(w.frm->Text2[1]->text(), QStringLiteral("O1"));
        QVERIFY(w.frm->iedit->isEnabled());
        QCOMPARE(w.dialogs.messages().size(), 2);
    }

    // After a search that found nothing, DEL has no row to act on: the record on screen stays.
    void deleteAfterASearchThatFoundNothing() {
        // The search for E1 leaves E1 shown. The failed search for zzz keeps that chooser and
        // leaves DEL enabled, so answering OK must still delete nothing.
        RecordWindow w;
        w.saveNew(QStringLiteral("E1"));
        w.search(QStringLiteral("E1"));
        w.search(QStringLiteral("zzz"));
        QVERIFY(w.frm->idel->isEnabled());
        w.dialogs.clear();
        w.dialogs.queueAnswer(platform::MsgAnswer::OK);
        w.rc->idel_Click();
        QCOMPARE(rowCount(w), 1);
        QVERIFY(QFile::exists(staticFile(w, QStringLiteral("E1"))) &&
                QFile::exists(dataFile(w, QStringLiteral("E1"))));
        QCOMPARE(w.dialogs.log().size(), 1); // the question only
        QCOMPARE(chooser(w), QStringList{QStringLiteral("E1")});
    }

    // A search over more rows than the chooser reads at once: the entries far down name
    // their records, a row deleted by another connection before it was shown is an empty
    // entry that finds nothing, and DEL of the last entry, shown and then deleted by
    // another connection, removes the entry and the files as with the row still there.
    void searchOverManyRecords() {
        // M00000 and M02001 are saved normally, with M00001–M02000 inserted directly in between,
        // 2002 rows in all.
        RecordWindow w;
        w.saveNew(QStringLiteral("M00000"), 1);
        w.state.main_db.execute(
            QStringLiteral("WITH RECURSIVE k(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM k WHERE i < 2000) "
                           "INSERT INTO fdj (xinghao, bianhao, ed_v, ed_f, riqi) "
                           "SELECT 'T', printf('M%05d', i), 380, 50, 'True' FROM k"));
        w.saveNew(QStringLiteral("M02001"), 2);
        w.search(QStringLiteral("*"));
        QCOMPARE(w.frm->Combo4->count(), 2002);
        QCOMPARE(w.frm->Text2[1]->text(), QStringLiteral("M00000"));
        QCOMPARE(w.frm->Combo4->itemText(1500), QStringLiteral("M01500"));
        {
            // The second connection lives in its own scope, so it is closed before the window
            // continues.
            platform::Database other = platform::Database::open(w.state.main_db.filePath());
            other.execute(QStringLiteral("delete from fdj where bianhao = 'M01000'"));
        }
        // The deleted row's entry is empty while its neighbours 999 and 1001 keep their numbers.
        QCOMPARE(w.frm->Combo4->itemText(999), QStringLiteral("M00999"));
        QCOMPARE(w.frm->Combo4->itemText(1000), QString());
        QCOMPARE(w.frm->Combo4->itemText(1001), QStringLiteral("M01001"));
        // Picking the empty entry gives "Can't find relative record!" and leaves M00000 on screen.
        w.frm->Combo4->setCurrentIndex(1000);
        w.frm->Combo4->activated(1000);
        QCOMPARE(w.dialogs.messages(), QStringList{QStringLiteral("Can't find relative record!")});
        QCOMPARE(w.frm->Text2[1]->text(), QStringLiteral("M00000"));

        w.dialogs.clear();
        w.frm->Combo4->setCurrentIndex(2001);
        w.frm->Combo4->activated(2001);
        QVERIFY2(w.dialogs.messages().isEmpty(), qPrintable(w.dialogs.messages().join(u'|')));
        QCOMPARE(w.frm->Text2[1]->text(), QStringLiteral("M02001"));
        QCOMPARE(w.book(3).textSRC(1, 5, 2), QStringLiteral("static 2"));
        {
            // The other connection deletes M02001 after it is shown. DEL must still remove its
            // entry and files, leaving 2000 rows: 2002 minus the two rows the other connection
            // removed.
            platform::Database other = platform::Database::open(w.state.main_db.filePath());
            other.execute(QStringLiteral("delete from fdj where bianhao = 'M02001'"));
        }
        w.dialogs.queueAnswer(platform::MsgAnswer::OK);
        w.rc->idel_Click();
        QCOMPARE(w.dialogs.messages().size(), 1); // the question only
        QCOMPARE(w.frm->Combo4->count(), 2001);
        QCOMPARE(rowCount(w), 2000);
        QVERIFY(!QFile::exists(staticFile(w, QStringLiteral("M02001"))));
        // Deleting the last entry moves the view to the first, M00000, as in deleteFromFive.
        QCOMPARE(w.frm->Combo4->currentText(), QStringLiteral("M00000"));
        QCOMPARE(w.frm->Text2[1]->text(), QStringLiteral("M00000"));
        QCOMPARE(w.frm->Combo4->itemText(2000), QStringLiteral("M02000"));
    }

    // The chooser may name a record other than the one shown; DEL and Edit act on the shown one.
    void deleteAndEditActOnTheShownRecord() {
        // K1 is shown while the chooser is moved to K2. Edit, Save and DEL must then all apply to
        // K1, leaving K2's row and static file.
        RecordWindow w;
        w.saveNew(QStringLiteral("K1"), 1);
        w.saveNew(QStringLiteral("K2"), 2);
        w.search(QStringLiteral("K"));
        {
            // The blocker stops Combo4's signals, so changing the index does not run the choose
            // handler and K1 stays loaded.
            const QSignalBlocker quiet(w.frm->Combo4);
            w.frm->Combo4->setCurrentIndex(1); // names K2, K1 still shown
        }
        w.rc->iedit_Click();
        w.frm->Text2[0]->setText(QStringLiteral("for K1"));
        w.rc->isave_Click();
        platform::Recordset rs = w.state.main_db.openRecordset(
            QStringLiteral("select bianhao from fdj where xinghao = ?"), {QStringLiteral("for K1")});
        QCOMPARE(rs.value(0).toString(), QStringLiteral("K1"));
        w.dialogs.queueAnswer(platform::MsgAnswer::OK);
        w.rc->idel_Click();
        platform::Recordset left = w.state.main_db.openRecordset(QStringLiteral("select bianhao from fdj"));
        QCOMPARE(left.value(0).toString(), QStringLiteral("K2"));
        QCOMPARE(left.recordCount(), 1);
        QVERIFY(QFile::exists(staticFile(w, QStringLiteral("K2"))));
    }

    void deleteStopsWhenTheRowStays() {
        // A trigger makes every delete on fdj abort with 'row is locked'. DEL must then show the
        // question and an error naming that text, keep both files and keep the chooser entry.
        RecordWindow w;
        w.saveNew(QStringLiteral("R1"));
        w.search(QStringLiteral("R1"));
        w.state.main_db.execute(QStringLiteral(
            "create trigger keep before delete on fdj begin select raise(abort, 'row is locked'); end"));
        w.dialogs.queueAnswer(platform::MsgAnswer::OK);
        w.rc->idel_Click();
        QCOMPARE(w.dialogs.messages().size(), 2);
        QVERIFY(w.dialogs.messages().last().contains(QStringLiteral("row is locked")));
        QVERIFY(QFile::exists(staticFile(w, QStringLiteral("R1"))) &&
                QFile::exists(dataFile(w, QStringLiteral("R1"))));
        QCOMPARE(chooser(w), QStringList{QStringLiteral("R1")});
    }

    // One row removes the static file of the second record, the other its data file.
    void missingFiles_data() {
        QTest::addColumn<bool>("staticMissing");
        QTest::newRow("static file") << true;
        QTest::newRow("data file") << false;
    }
    // Viewing a record with one file gone gives exactly one message. A missing data file gives the
    // "diagram curves" message, longer than 50 characters. The boxes still load from the row, and
    // the static book is blank or the record's own. No curve is redrawn, and Edit and
    // CurtButton2[2] are disabled.
    void missingFiles() {
        QFETCH(bool, staticMissing);
        RecordWindow w;
        w.saveNew(QStringLiteral("M1"), 1);
        w.saveNew(QStringLiteral("M2"), 2, false);
        w.search(QStringLiteral("M1"));
        QVERIFY(w.frm->iedit->isEnabled());
        const QString before = w.book(0).textSRC(1, 13, 2);
        QFile::remove(staticMissing ? staticFile(w, QStringLiteral("M2"))
                                    : dataFile(w, QStringLiteral("M2")));
        // The marker proves no curve was drawn over book 0 during the failed view.
        w.book(0).setTextSRC(1, 13, 2, QStringLiteral("marker"));
        w.dialogs.clear();
        w.search(QStringLiteral("M2"));
        QCOMPARE(w.dialogs.messages().size(), 1);
        const QString message = w.dialogs.messages().first();
        QCOMPARE(message.startsWith(QStringLiteral("The diagram curves of the record can't be found!")),
                 !staticMissing);
        QVERIFY(message.size() > 50 || staticMissing);
        QCOMPARE(w.frm->Text2[0]->text(), QStringLiteral("T2"));
        QCOMPARE(w.state.phase3, qint16(0));
        // Static book: the blank one-phase table, or the record's own.
        QCOMPARE(w.book(3).textSRC(1, 5, 2), staticMissing ? QString() : QStringLiteral("static 2"));
        QCOMPARE(w.book(0).textSRC(1, 13, 2), QStringLiteral("marker")); // no curve redrawn
        QVERIFY(!w.frm->iedit->isEnabled() && !w.frm->CurtButton2[2]->isEnabled());
        Q_UNUSED(before);
    }

    // Each row gives a record number and the static file name it must produce. "/" becomes %2F,
    // "\" becomes %5C and "%" becomes %25, so "a%2Fb" (da%252Fb.vts) cannot collide with "a/b"
    // (da%2Fb.vts). ".." only gains the d prefix and .vts suffix, giving "d...vts".
    void numbersStayInsideTheFolder_data() {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("staticName");
        QTest::newRow("slash") << "a/b"
                               << "da%2Fb.vts";
        QTest::newRow("dot dot") << "../x"
                                 << "d..%2Fx.vts";
        QTest::newRow("only dots") << ".."
                                   << "d...vts";
        QTest::newRow("backslash") << "..\\y"
                                   << "d..%5Cy.vts";
        QTest::newRow("percent") << "a%2Fb"
                                 << "da%252Fb.vts";
    }
    // A number shaped like a path must produce exactly its two escaped files inside qx97 and
    // change nothing else under the program folder. The record must then be viewable, and DEL must
    // leave the folder empty.
    void numbersStayInsideTheFolder() {
        QFETCH(QString, number);
        QFETCH(QString, staticName);
        RecordWindow w;
        const QStringList outside = filesOutsideQx97(w.path(QString()));
        w.saveNew(number, 3);
        QVERIFY2(w.dialogs.messages().isEmpty(), qPrintable(w.dialogs.messages().join(u'|')));
        QStringList files = QDir(w.path(QStringLiteral("qx97"))).entryList(QDir::Files);
        files.sort();
        QCOMPARE(files,
                 QStringList({staticName, QStringLiteral("h") + QStringLiteral("v") + staticName.mid(1)}));
        QCOMPARE(filesOutsideQx97(w.path(QString())), outside);
        w.search(QStringLiteral("*"));
        QVERIFY2(w.dialogs.messages().isEmpty(), qPrintable(w.dialogs.messages().join(u'|')));
        QCOMPARE(w.book(3).textSRC(1, 5, 2), QStringLiteral("static 3"));
        w.dialogs.queueAnswer(platform::MsgAnswer::OK);
        w.rc->idel_Click();
        QVERIFY(QDir(w.path(QStringLiteral("qx97"))).entryList(QDir::Files).isEmpty());
    }

    // New after a shown record leaves the curve and print books as New leaves them in a
    // window that never showed one: no result of the previous record stays to be printed.
    void newEmptiesThePreviousResults() {
        // A window that only ran New is the reference for books 0 and 1.
        RecordWindow fresh;
        fresh.rc->data_new();
        RecordWindow w;
        w.saveNew(QStringLiteral("R1"), 1);
        w.search(QStringLiteral("R1"));
        QVERIFY2(w.dialogs.messages().isEmpty(), qPrintable(w.dialogs.messages().join(u'|')));
        // This checks that the view really wrote a result text, so the later equality shows New
        // removed it.
        QVERIFY(w.book(1).textSRC(4, 13, 2).startsWith(QStringLiteral("δu%: ")));
        w.rc->data_new();
        for (int b : {0, 1})
            QCOMPARE(cellTexts(w.book(b)), cellTexts(fresh.book(b)));
    }

    // The boxes open with the texts New gives them; the 12-character limit holds for typing,
    // not for a text the program puts in, which can still be shortened.
    void recordBoxesStartAndTypingLimit() {
        // Before any New the 17 boxes already hold the texts New gives.
        RecordWindow w;
        QStringList texts;
        for (QLineEdit* box : w.frm->Text2)
            texts << box->text();
        QCOMPARE(texts, QStringList({"0", "0", "380", "50", "1", "1", "", "", "", "", "1", "50", "", "", "",
                                     "", ""}));
        w.rc->data_new(); // the main frame takes typing
        const QString stored = QStringLiteral("Type 4711 with a long name");
        // A 26-character text set by the program stays whole, despite the 12-character typing
        // limit.
        w.frm->Text2[0]->setText(stored);
        QCOMPARE(w.frm->Text2[0]->text(), stored);
        w.frm->Text2[0]->setFocus();
        // end(false) puts the cursor after the last character without selecting, so the X would be
        // appended if accepted.
        w.frm->Text2[0]->end(false);
        QTest::keyClick(w.frm->Text2[0], Qt::Key_X);
        QCOMPARE(w.frm->Text2[0]->text(), stored);
        QTest::keyClick(w.frm->Text2[0], Qt::Key_Backspace);
        // Backspace still works on the over-long text, shortening it by one.
        QCOMPARE(w.frm->Text2[0]->text(), stored.chopped(1));
        QTest::keyClicks(w.frm->Text2[6], QStringLiteral("diesel engine type 12"));
        // Typing into box 6 keeps only the first 12 characters of "diesel engine type 12".
        QCOMPARE(w.frm->Text2[6]->text(), QStringLiteral("diesel engin"));
        QTest::keyClicks(w.frm->Text2[2], QStringLiteral("0000000000000"));
        // Box 2 held "380" after New, and 13 typed zeros make 16 characters, so no limit applies
        // there.
        QCOMPARE(w.frm->Text2[2]->text().size(), 16); // numbers have no limit
    }

    // Every record operation ends a running cycle first; a record shown from the store has
    // its tests closed, so no reading writes into it until Edit opens them.
    void recordOperationsStopTheCycle_data() {
        // Each row names an operation and whether the panel OK button (xpcmdbutton1[0]) should be
        // enabled afterwards. Only New and Edit leave it enabled.
        QTest::addColumn<QString>("operation");
        QTest::addColumn<bool>("testsOpen");
        QTest::newRow("New") << "New" << true;
        QTest::newRow("Save") << "Save" << false;
        QTest::newRow("Search") << "Search" << false;
        QTest::newRow("Choose") << "Choose" << false;
        QTest::newRow("Edit") << "Edit" << true;
        QTest::newRow("DEL") << "DEL" << false;
        QTest::newRow("Cancel of an edit") << "Cancel" << false;
    }
    // The setup opens the tests with Edit and then fakes a running cycle: Check1 checked and
    // disabled, Timer2 enabled, dis_btn run and the panel OK on. Each operation must stop Timer2,
    // uncheck and re-enable Check1, and raise no error dialog.
    void recordOperationsStopTheCycle() {
        QFETCH(QString, operation);
        QFETCH(bool, testsOpen);
        RecordWindow w;
        frm_main& f = *w.frm;
        w.saveNew(QStringLiteral("C1"), 1);
        w.saveNew(QStringLiteral("C2"), 2);
        w.search(QStringLiteral("*"));
        // Tests open on the shown record, as Edit leaves them, then a cycle started.
        w.rc->iedit_Click();
        f.Check1->setChecked(true);
        // The one-minute interval keeps the timer from firing during the test.
        f.Timer2->setInterval(60000);
        f.Timer2->setEnabled(true);
        f.Check1->setEnabled(false);
        f.dis_btn();
        f.xpcmdbutton1[0]->setEnabled(true); // the "static parameters" path is open too
        w.dialogs.clear();
        if (operation == QLatin1String("New")) {
            w.rc->inew_Click();
        } else if (operation == QLatin1String("Save")) {
            w.rc->isave_Click();
        } else if (operation == QLatin1String("Search")) {
            w.dialogs.queueAnswer(platform::MsgAnswer::OK); // "The data is not stored,continue?"
            w.search(QStringLiteral("C2"));
        } else if (operation == QLatin1String("Choose")) {
            f.Combo4->setCurrentIndex(1);
            // Combo4_Click is called directly, running the choose handler without emitting the
            // combo's signal.
            w.rc->Combo4_Click();
        } else if (operation == QLatin1String("Edit")) {
            w.rc->iedit_Click();
        } else if (operation == QLatin1String("DEL")) {
            w.dialogs.queueAnswer(platform::MsgAnswer::OK);
            w.rc->idel_Click();
        } else {
            w.rc->icancel_Click();
        }
        // Only error dialogs are checked here; questions and messages from the operations are
        // allowed.
        QVERIFY2(w.dialogs.errors().isEmpty(), qPrintable(w.dialogs.errors().join(u'|')));
        QVERIFY(!f.Timer2->isEnabled());
        QVERIFY(!f.Check1->isChecked()); // the next "static parameters" starts no cycle
        QVERIFY(f.Check1->isEnabled());
        QCOMPARE(f.xpcmdbutton1[0]->isEnabled(), testsOpen);
    }

    void panelButtons() {
        // Button 2 shows Frame3[1] and button 0 shows Frame3[0], each hiding the other.
        RecordWindow w;
        // The start picture still covers the working panel (hidden under it): the buttons
        // switch the panels within it.
        w.rc->CurtButton1_Click(2);
        QVERIFY(!w.frm->Frame3[1]->isHidden() && w.frm->Frame3[0]->isHidden());
        w.rc->CurtButton1_Click(0);
        QVERIFY(w.frm->Frame3[1]->isHidden() && !w.frm->Frame3[0]->isHidden());
        w.rc->data_new();
        w.dialogs.clear();
        // After New, button 1 with box 4 at "0" gives "Please fill in main parameter!".
        w.frm->Text2[4]->setText(QStringLiteral("0"));
        w.rc->CurtButton1_Click(1);
        QCOMPARE(w.dialogs.messages(), QStringList{QStringLiteral("Please fill in main parameter!")});
        w.frm->Text2[4]->setText(QStringLiteral("1"));
        w.frm->Text2[0]->clear();
        // With box 4 at "1", the model box empty and " 400" in box 2, button 1 raises no new
        // message and sets rated_u to 400. The leading space is accepted and the model box is not
        // required.
        w.frm->Text2[2]->setText(QStringLiteral(" 400"));
        w.rc->CurtButton1_Click(1);
        QCOMPARE(w.dialogs.messages().size(), 1);
        QCOMPARE(w.state.rated_u, 400.0f);
        w.frm->Text2[3]->setText(QStringLiteral("60 Hz"));
        // Losing focus on box 3 with "60 Hz" sets rated_f to 60.
        w.rc->Text2_LostFocus(3);
        QCOMPARE(w.state.rated_f, 60.0f);
        // The phase box reloads the blank table of its phase.
        w.book(3).setTextSRC(1, 5, 2, QStringLiteral("measured"));
        // Phase index 1 sets phase3 to 0, blanks the static book and narrows column 7 to width 0,
        // while new_mode stays -1.
        w.frm->Combo6->setCurrentIndex(1);
        w.frm->Combo6->activated(1);
        QCOMPARE(w.state.phase3, qint16(0));
        QCOMPARE(w.book(3).textSRC(1, 5, 2), QString());
        QCOMPARE(w.book(3).columnWidth(7), 0);
        QCOMPARE(w.rc->new_mode, -1);
    }

    // The phase box under a shown record blanks its static book: Edit must not save that
    // over the stored record; viewing the record again gives Edit back.
    void phaseChangeUnderAShownRecordLocksEdit() {
        // Changing the phase under a viewed record blanks its static book and disables Edit and
        // CurtButton2[2]. Viewing the record again restores both and reloads "static 1".
        RecordWindow w;
        w.saveNew(QStringLiteral("P1"), 1);
        w.search(QStringLiteral("P1"));
        QVERIFY(w.frm->iedit->isEnabled() && w.frm->CurtButton2[2]->isEnabled());
        // 1 - index flips between entries 0 and 1 whichever is current.
        const int other = 1 - w.frm->Combo6->currentIndex();
        w.frm->Combo6->setCurrentIndex(other);
        w.frm->Combo6->activated(other);
        QCOMPARE(w.book(3).textSRC(1, 5, 2), QString());
        QVERIFY(!w.frm->iedit->isEnabled() && !w.frm->CurtButton2[2]->isEnabled());
        w.search(QStringLiteral("P1"));
        QVERIFY(w.frm->iedit->isEnabled() && w.frm->CurtButton2[2]->isEnabled());
        QCOMPARE(w.book(3).textSRC(1, 5, 2), QStringLiteral("static 1"));
    }

    // A view after a view: the waveform form of the chart (128 rows) does not stay. A
    // damaged waveform sample is named in the message, and as both files were read whole
    // the controls come back and the static book keeps the record's values.
    void viewTwiceAndAfterAFailure() {
        // The extra function puts "5x" in cell (1, 5, 8) of W2's data store, which the view names
        // as current waveform sample 5 with Type mismatch. Edit, print and F1Book1[0] still come
        // back, the static book keeps "static 2" and the chart returns to 205 rows. A clean view
        // of W1 follows, and a second view of W1 keeps two pictures on sheet 7 and one on sheet 1.
        RecordWindow w;
        w.saveNew(QStringLiteral("W1"), 1);
        w.saveNew(QStringLiteral("W2"), 2, true,
                  [](platform::Workbook& ds) { ds.setTextSRC(1, 5, 8, QStringLiteral("5x")); });
        w.search(QStringLiteral("W2"));
        QCOMPARE(
            w.dialogs.messages(),
            QStringList{QStringLiteral("The waveforms and harmonics of the record can't be shown: current "
                                       "waveform sample 5 is \"5x\" (Type mismatch)")});
        QVERIFY(w.frm->iedit->isEnabled() && w.frm->CurtButton2[2]->isEnabled());
        QVERIFY(w.frm->mnuprn->menuAction()->isEnabled() && w.frm->F1Book1[0]->isEnabled());
        QCOMPARE(w.book(3).textSRC(1, 5, 2), QStringLiteral("static 2"));
        QCOMPARE(w.frm->VtChart1[0]->rowCount(), 205);
        w.dialogs.clear();
        w.search(QStringLiteral("W1"));
        QVERIFY2(w.dialogs.messages().isEmpty(), qPrintable(w.dialogs.messages().join(u'|')));
        QVERIFY(w.frm->iedit->isEnabled());
        QCOMPARE(w.book(0).textSRC(1, 13, 2), QStringLiteral("δu%: 8.5  "));
        w.search(QStringLiteral("W1"));
        QCOMPARE(pictureCount(w.book(0), 7), 2);
        QCOMPARE(pictureCount(w.book(1), 1), 1);
    }

    // A record saved without a harmonic reading shows its transient curves and empty
    // waveform and harmonic sheets, with no message; the print book keeps the station title.
    void recordWithoutHarmonicReading() {
        RecordWindow w;
        // Columns 7 and 8 of rows 1–210 on sheet 1 of the data store are blanked, removing the
        // harmonic reading from H1.
        w.saveNew(QStringLiteral("H1"), 1, true, [](platform::Workbook& ds) {
            for (int r = 1; r <= 210; ++r)
                for (int c : {7, 8})
                    ds.setTextSRC(1, r, c, QString());
        });
        w.saveNew(QStringLiteral("H2"), 2);
        // Viewing H2 first puts a full harmonic reading on screen, so any value left over from it
        // would show up on H1's sheets.
        w.search(QStringLiteral("H2")); // the next view must not keep this one's harmonics
        w.dialogs.clear();
        w.search(QStringLiteral("H1"));
        QVERIFY2(w.dialogs.messages().isEmpty(), qPrintable(w.dialogs.messages().join(u'|')));
        QCOMPARE(w.book(3).textSRC(1, 5, 2), QStringLiteral("static 1"));
        QVERIFY(w.frm->iedit->isEnabled() && w.frm->mnuprn->menuAction()->isEnabled());
        QVERIFY(!w.book(0).textSRC(1, 13, 2).isEmpty());
        // On sheets 7 and 8 of both books, rows 15–24 in columns 5–8 and the phase text in (13, 4)
        // must be empty, while the two pictures stay.
        for (int sheet : {7, 8}) {
            for (int b : {0, 1}) {
                for (int row = 15; row <= 24; ++row)
                    for (int c = 5; c <= 8; ++c)
                        QCOMPARE(w.book(b).textSRC(sheet, row, c), QString());
                QCOMPARE(w.book(b).textSRC(sheet, 13, 4), QString());
                QCOMPARE(pictureCount(w.book(b), sheet), 2);
            }
            // Book 1 keeps report_title in row 1, column 5 of each harmonic sheet. The title is
            // checked to be non-empty so this equality proves something.
            QCOMPARE(w.book(1).textSRC(sheet, 1, 5), w.state.report_title);
        }
        QVERIFY(!w.state.report_title.isEmpty());
    }

    // The phase box is locked while a stored record is edited; a change that reaches the
    // handler anyway leaves the record's phase and static values, so Save keeps them.
    void phaseChangeWhileEditingKeepsTheStaticBook() {
        // During an edit Combo6 is disabled. Emitting activated anyway must leave phase3 at -1 and
        // the record's static values, so Save stores "static 1" and re-enables the combo.
        RecordWindow w;
        w.saveNew(QStringLiteral("E1"), 1);
        w.search(QStringLiteral("E1"));
        w.rc->iedit_Click();
        QVERIFY(!w.frm->Combo6->isEnabled());
        const int other = 1 - w.frm->Combo6->currentIndex();
        w.frm->Combo6->setCurrentIndex(other);
        // A disabled combo gets no user input, so the test emits activated itself to reach the
        // handler.
        w.frm->Combo6->activated(other);
        QCOMPARE(w.state.phase3, qint16(-1));
        w.rc->isave_Click();
        QVERIFY2(w.dialogs.messages().isEmpty(), qPrintable(w.dialogs.messages().join(u'|')));
        QVERIFY(w.frm->Combo6->isEnabled());
        platform::Workbook stored;
        stored.readFile(staticFile(w, QStringLiteral("E1")));
        QCOMPARE(stored.textSRC(1, 5, 2), QStringLiteral("static 1"));
    }

    void screenshot() {
        // The window is shown at 1017×700 with two saved records found by "2002" and sheet 1 of
        // book 0 selected. processEvents lets it paint before grab() writes records_found.png into
        // STATION_BINARY_DIR; the test fails only if the image cannot be saved.
        RecordWindow w;
        w.frm->resize(1017, 700);
        w.frm->show();
        w.saveNew(QStringLiteral("200201"), 1);
        w.saveNew(QStringLiteral("200202"), 2);
        w.search(QStringLiteral("2002"));
        w.book(0).setSheet(1);
        QApplication::processEvents();
        const QString out = QStringLiteral(STATION_BINARY_DIR "/records_found.png");
        QVERIFY(w.frm->grab().save(out));
    }
};

QTEST_MAIN(TestRecords)
#include "gui_records.moc"
