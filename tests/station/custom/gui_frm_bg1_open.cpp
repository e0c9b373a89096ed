// The custom report window's opening: the template or the blank fallback, the
// layout values, the panels of each kind, the continuous positions, the fixed
// fills, the values kept across openings and the damaged-template message.
#include "custom_fixture.h"
#include "support/accessibility_walk.h"

#include "platform/ui/scripted_dialog_service.h"
#include "station/controls/xpcmdbutton.h"
#include "station/custom/frm_bg1.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QtTest>

#include <sys/stat.h>

using namespace station;
using testing_support::TemplateBuilder;
using testing_support::TestHost;

namespace {

// The one message every damagedTemplates case expects, compared whole, so any change to the
// window's wording for a refused opening has to be made here as well.
const QString kDamaged = QString::fromUtf8("报表已损坏,将Exit!");

// Fixture for one opening of the window. `installed` is built from `dialogs`, so `dialogs` has to
// be declared before it. The host supplies the chosen menu entry and the file paths, and `kept`
// stands for the values that outlive a window. `w` is declared after `host` and `kept`, so it is
// destroyed before both of them.
struct Opened {
    platform::ScriptedDialogService dialogs;
    platform::ScopedDialogs installed{dialogs};
    TestHost host;
    CustomReportValues kept;
    std::unique_ptr<frm_bg1> w;
    // Holds the result of the last Form_Load; it is false when the window refused to open.
    bool ok = false;

    // Makes "my report" the chosen menu entry with the given tag as its template, then builds a
    // new window over the same host and kept values. On a second call the new window is built
    // before the earlier one is destroyed by the assignment.
    void open(const QString& tag) {
        host.choose(QStringLiteral("my report"), tag);
        w = std::make_unique<frm_bg1>(host, kept);
        // Fixing the clock before Form_Load makes the date and time fills predictable; fixedFills
        // compares against exactly this moment.
        w->setClock([] { return QDateTime(QDate(2004, 3, 5), QTime(14, 5, 9)); });
        ok = w->Form_Load();
    }
    // Saves the built template as t.vts in the host's folder and opens it by that path. Every call
    // in one test therefore overwrites the same file.
    void open(TemplateBuilder& t) { open(t.save(host.path(QStringLiteral("t.vts")))); }
    platform::Workbook& book() { return w->book(); }
    // Uses isHidden rather than isVisible because the window is never shown in most tests.
    // isVisible is false for every child of an unshown window, while isHidden only reports an
    // explicit hide.
    bool shown(QWidget* control) const { return !control->isHidden(); }
};

} // namespace

class GuiFrmBg1Open : public QObject {
    Q_OBJECT

  private slots:
    void blankFallback_data() {
        QTest::addColumn<QString>("tag");
        QTest::newRow("empty menu table") << QString::fromUtf8("空模板");
    }
    // The kept next row and kind are set to 77 and 3 before opening, so the test can see that the
    // blank fallback leaves them alone.
    void blankFallback() {
        QFETCH(QString, tag);
        Opened f;
        f.kept.next_row = 77;
        f.kept.template_kind = 3;
        f.open(tag);
        QVERIFY(f.ok);
        QCOMPARE(f.w->windowTitle(), QString("my report"));
        // Sheet 1 of the blank template has 26 columns and 40 rows, and the first argument to
        // textSRC is the sheet.
        QCOMPARE(f.book().textSRC(1, 1, 1), QString("blank report"));
        QCOMPARE(f.book().sheet(), 1);
        QCOMPARE(f.book().lastColumn(), 26);
        QCOMPARE(f.book().lastRow(), 40);
        // The print factors return to 1 and the page switch is on, as if the blank template had
        // stored them that way.
        QCOMPARE(f.kept.col_print_factor, 1.0);
        QCOMPARE(f.kept.row_print_factor, 1.0f);
        QVERIFY(f.kept.page_setup.page_flag);
        // The fallback leaves the kind, the panels and the next row as they were.
        QCOMPARE(f.kept.next_row, 77);
        QCOMPARE(f.kept.template_kind, 3);
        // The host's kind stays at -1 here. A template opening reports its reduced kind to the
        // host (see panelsByKind).
        QCOMPARE(f.host.kind, -1);
        for (QWidget* c : {static_cast<QWidget*>(f.w->Frame1[0]), static_cast<QWidget*>(f.w->Frame1[1]),
                           static_cast<QWidget*>(f.w->xpcmdbutton14)})
            QVERIFY(!f.shown(c));
        QVERIFY(f.dialogs.messages().isEmpty());
    }

    void panelsByKind_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("reduced");
        QTest::addColumn<bool>("startRow");
        QTest::addColumn<bool>("endRow");
        QTest::addColumn<bool>("rounds");
        QTest::addColumn<bool>("continuous");
        QTest::addColumn<bool>("manual");
        // The one-phase kinds reduce to the plain ones, 4 to 1, 5 to 2 and 6 to 3, and they show
        // the same panels.
        QTest::newRow("1 ordinary") << "1" << 1 << false << false << false << false << true;
        QTest::newRow("4 one-phase ordinary") << "4" << 1 << false << false << false << false << true;
        QTest::newRow("2 continuous") << "2" << 2 << true << true << false << true << false;
        QTest::newRow("5 one-phase continuous") << "5" << 2 << true << true << false << true << false;
        QTest::newRow("3 rounds") << "3" << 3 << true << false << true << false << true;
        QTest::newRow("6 one-phase rounds") << "6" << 3 << true << false << true << false << true;
        // An empty kind reads as 0. Kind 9 is stored as 6 but shows none of the panels, unlike a
        // template whose kind is 6.
        QTest::newRow("0") << "0" << 0 << false << false << false << false << false;
        QTest::newRow("empty") << "" << 0 << false << false << false << false << false;
        QTest::newRow("9 reduced to 6") << "9" << 6 << false << false << false << false << false;
    }
    void panelsByKind() {
        QFETCH(QString, kind);
        QFETCH(int, reduced);
        QFETCH(bool, startRow);
        QFETCH(bool, endRow);
        QFETCH(bool, rounds);
        QFETCH(bool, continuous);
        QFETCH(bool, manual);
        Opened f;
        TemplateBuilder t(kind);
        // Start row 10 and end row 20 are stored for every kind, so the checks below separate the
        // values from the visibility that the kind decides.
        t.layout("12", "40", "1", "1", "10", "20");
        f.open(t);
        QVERIFY(f.ok);
        // The kept kind and the kind reported to the host both take the reduced value.
        QCOMPARE(f.kept.template_kind, reduced);
        QCOMPARE(f.host.kind, reduced);
        QCOMPARE(f.shown(f.w->Text1[4]), startRow);
        QCOMPARE(f.shown(f.w->Text1[10]), startRow);
        QCOMPARE(f.shown(f.w->Text1[5]), endRow);
        QCOMPARE(f.shown(f.w->Text1[11]), endRow);
        QCOMPARE(f.shown(f.w->Frame1[0]), rounds);
        QCOMPARE(f.shown(f.w->Frame1[1]), continuous);
        QCOMPARE(f.shown(f.w->xpcmdbutton14), manual);
        // The start and end boxes are filled whether or not they are shown, and next_row takes the
        // start row, 10.
        QCOMPARE(f.w->Text1[4]->text(), QString("10"));
        QCOMPARE(f.w->Text1[5]->text(), QString("20"));
        QCOMPARE(f.kept.next_row, 10);
        // The controls start from their design state.
        QCOMPARE(f.w->Combo2->currentText(), QString("30"));
        QVERIFY(!f.w->Check1->isChecked());
        QCOMPARE(f.w->xpcmdbutton5->Caption(), QString::fromUtf8("循环检测"));
        QVERIFY(!f.w->Timer2.isEnabled());
    }

    void layoutValues_data() {
        QTest::addColumn<QString>("columns");
        QTest::addColumn<QString>("columnFactor");
        QTest::addColumn<QString>("rowFactor");
        QTest::addColumn<QString>("pageSwitch");
        QTest::addColumn<int>("lastColumn");
        QTest::addColumn<double>("cf");
        QTest::addColumn<float>("rf");
        QTest::addColumn<bool>("on");
        // The page switch string decides the flag: "1" turns it on, while "0" and an empty string
        // turn it off.
        QTest::newRow("as designed") << "12"
                                     << "1.15"
                                     << "0.8"
                                     << "1" << 12 << 1.15 << 0.8f << true;
        // A stored count of 30 columns is cut to the limit of 26, the same 26 the blank fallback
        // has.
        QTest::newRow("30 columns cut to 26") << "30"
                                              << "1"
                                              << "1"
                                              << "1" << 26 << 1.0 << 1.0f << true;
        // A stored factor stays as it reads, for the print to refuse; an empty one is 1.
        QTest::newRow("factor 0 and empty") << "12"
                                            << "0"
                                            << ""
                                            << "0" << 12 << 0.0 << 1.0f << false;
        QTest::newRow("negative factors") << "12"
                                          << "-2"
                                          << "-0.5"
                                          << "" << 12 << -2.0 << -0.5f << false;
    }
    void layoutValues() {
        QFETCH(QString, columns);
        QFETCH(QString, columnFactor);
        QFETCH(QString, rowFactor);
        QFETCH(QString, pageSwitch);
        QFETCH(int, lastColumn);
        QFETCH(double, cf);
        QFETCH(float, rf);
        QFETCH(bool, on);
        Opened f;
        TemplateBuilder t("1");
        // Every row uses 33 rows and empty start and end rows, so only the column count, the
        // factors and the switch change between rows.
        t.layout(columns, "33", columnFactor, rowFactor, "", "", pageSwitch);
        f.open(t);
        QVERIFY(f.ok);
        QCOMPARE(f.book().lastColumn(), lastColumn);
        QCOMPARE(f.book().lastRow(), 33);
        QCOMPARE(f.kept.col_print_factor, cf);
        QCOMPARE(f.kept.row_print_factor, rf);
        QCOMPARE(f.kept.page_setup.page_flag, on);
        // The flag reaches both the kept page setup and the book's own page setup.
        QCOMPARE(f.book().pageSetup().page_flag, on);
        QCOMPARE(f.book().pageSetup().paper, 9);
        // Display settings: headings and grid on, tabs off.
        QCOMPARE(f.book().setting(109), 0);
        for (int id : {21, 24, 72})
            QCOMPARE(f.book().setting(id), 1);
        QCOMPARE(f.book().setting(110), 0);
        // Each of the six positions from -2 to 3 in the kept cell format is set up the same way.
        for (int p = -2; p <= 3; ++p) {
            QVERIFY(f.kept.cell_format.borderFlag(p));
            QCOMPARE(f.kept.cell_format.borderStyle(p), 1); // a thin line that shows on paper
            QCOMPARE(f.kept.cell_format.borderColour(p), QColor(0, 0, 0));
        }
    }

    void continuousPositions_data() {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("end");
        QTest::addColumn<int>("positions");
        // The list has end minus start plus 1 entries, numbered from 1, so rows 10 to 20 give 11
        // entries whose last one reads "11" and not "20".
        QTest::newRow("rows 10 to 20") << "10"
                                       << "20" << 11;
        QTest::newRow("one row") << "10"
                                 << "10" << 1;
        QTest::newRow("the whole sheet") << "1"
                                         << "65536" << 65536;
    }
    void continuousPositions() {
        QFETCH(QString, start);
        QFETCH(QString, end);
        QFETCH(int, positions);
        Opened f;
        TemplateBuilder t("2");
        t.layout("12", "40", "1", "1", start, end);
        f.open(t);
        QVERIFY(f.ok);
        QCOMPARE(f.w->Combo1->count(), positions);
        QCOMPARE(f.w->Combo1->itemText(positions - 1), QString::number(positions));
        // The first position is selected whatever the start row is.
        QCOMPARE(f.w->Combo1->currentText(), QString("1"));
    }

    void fixedFills() {
        Opened f;
        // Boxes and book cells are filled before opening, because Form_Load does the fills while
        // it opens.
        f.host.boxes[0] = "GF-200";
        f.host.boxes[3] = "50";
        f.host.staticBk.setTextSRC(1, 1, 2, "231.4");
        f.host.staticBk.setTextSRC(9, 6, 2, "219.9");
        f.host.curveBk.setTextSRC(1, 13, 6, "352.1");
        f.host.curveBk.setTextSRC(5, 13, 2, "-4.2");
        TemplateBuilder t("1");
        t.layout("12", "40");
        // The tt codes 17 and 18 fill the date and the time. Code 3 reads box 3 (50), "type" reads
        // box 0, and 16 reads the empty box 16 over its placeholder "checker".
        t.add(Category::tt, "17", 2, 2).add(Category::tt, "18", 2, 4).add(Category::tt, "3", 3, 2);
        t.add(Category::tt, "type", 3, 4).add(Category::tt, "16", 3, 6, "checker");
        // Each pp code reads the static book. 1012 gets the 231.4 put at sheet 1, row 1, column 2,
        // and 9062 gets the 219.9 at sheet 9, row 6, column 2. Nothing was put where 5036 points,
        // so that cell ends up empty.
        t.add(Category::pp, "1012", 5, 2).add(Category::pp, "9062", 5, 4).add(Category::pp, "5036", 5, 6);
        // The xx codes read the curve book: 16 gets sheet 1's 352.1 and 52 gets sheet 5's -4.2.
        t.add(Category::xx, "16", 7, 2).add(Category::xx, "52", 7, 4);
        // The same cell named by a tt, a pp and an xx entry: the xx entry stands.
        t.add(Category::tt, "0", 9, 9).add(Category::pp, "1012", 9, 9).add(Category::xx, "16", 9, 9);
        f.open(t);
        QVERIFY(f.ok);
        const platform::Workbook& b = f.book();
        QCOMPARE(b.textSRC(1, 2, 2), QString("2004-03-05"));
        QCOMPARE(b.textSRC(1, 2, 4), QString("14:05:09"));
        QCOMPARE(b.textSRC(1, 3, 2), QString("50"));
        QCOMPARE(b.textSRC(1, 3, 4), QString("GF-200")); // a code that is no number reads box 0
        QCOMPARE(b.textSRC(1, 3, 6), QString());         // an empty box empties the placeholder
        QCOMPARE(b.textSRC(1, 5, 2), QString("231.4"));
        QCOMPARE(b.textSRC(1, 5, 4), QString("219.9"));
        QCOMPARE(b.textSRC(1, 5, 6), QString());
        QCOMPARE(b.textSRC(1, 7, 2), QString("352.1"));
        QCOMPARE(b.textSRC(1, 7, 4), QString("-4.2"));
        QCOMPARE(b.textSRC(1, 9, 9), QString("352.1"));
    }

    void zeroCountsKeepThePlaceholders() {
        Opened f;
        f.host.boxes[1] = "A-1";
        TemplateBuilder t("1");
        t.layout("12", "40");
        // Box 1 holds A-1 and the static book holds values, so only the two settings below keep
        // the placeholder texts in place.
        t.add(Category::tt, "1", 2, 2, "产品编号").add(Category::pp, "1012", 3, 2, "Ua0%");
        // Setting 5 is 0 and setting 6 is empty.
        t.settings(5, "0").settings(6, "");
        f.open(t);
        QVERIFY(f.ok);
        QCOMPARE(f.book().textSRC(1, 2, 2), QString::fromUtf8("产品编号"));
        QCOMPARE(f.book().textSRC(1, 3, 2), QString("Ua0%"));
    }

    // A listed template that is not there or is no file to read is named; the window does not
    // open and nothing waits on a device or a pipe.
    void unreadableTemplates_data() {
        QTest::addColumn<QString>("what");
        QTest::newRow("template deleted after registering") << "/nowhere/gone.vts";
        // Read to its end, /dev/zero never ends, so the window has to refuse it without reading it
        // all.
        QTest::newRow("endless device") << "/dev/zero";
        QTest::newRow("folder") << "folder";
        QTest::newRow("pipe") << "pipe";
    }
    void unreadableTemplates() {
        QFETCH(QString, what);
        Opened f;
        QString path = what;
        // For "folder", a directory is made under the host's folder and its path is given as the
        // template.
        if (what == "folder") QVERIFY(QDir().mkpath(path = f.host.path("mode/reports")));
        // For "pipe", a FIFO is made at t.vts. Opening a FIFO for reading blocks until a writer
        // appears, so the test would hang if the window tried to open it that way.
        if (what == "pipe")
            QCOMPARE(::mkfifo(QFile::encodeName(path = f.host.path("t.vts")).constData(), 0600), 0);
        f.open(path);
        QVERIFY(!f.ok);
        QCOMPARE(f.dialogs.messages().size(), 1);
        // The message starts with the fixed wording and the path, and whatever follows the colon
        // is left free.
        QVERIFY2(f.dialogs.messages()[0].startsWith("The template " + path + " cannot be read: "),
                 qPrintable(f.dialogs.messages()[0]));
        // The path appears exactly once, so the reason after the colon does not repeat it.
        QCOMPARE(f.dialogs.messages()[0].count(path), 1);
    }

    // An entry whose row names no file is not the empty table's entry: it is named, and the
    // blank template does not stand in for it.
    void entryWithoutAPath() {
        Opened f;
        // The tag is an empty string, so the chosen entry names no file at all.
        f.open(QString());
        QVERIFY(!f.ok);
        QCOMPARE(f.dialogs.messages(), QStringList{"The menu entry my report names no template file."});
    }

    // Any step that cannot be done ends the opening with the one message.
    void damagedTemplates_data() {
        QTest::addColumn<QString>("what");
        QTest::newRow("empty pp code") << "pp code";
        QTest::newRow("pp sheet not a digit") << "pp sheet";
        QTest::newRow("pp sheet the static book lacks") << "pp sheet 0";
        // 16.6 is not taken as a whole box number, so this entry fails instead of reading some
        // box.
        QTest::newRow("tt code rounding to box 17") << "tt 16.6";
        QTest::newRow("target row not a number") << "row";
        QTest::newRow("xx column empty") << "xx";
        QTest::newRow("kind above 255") << "kind";
        QTest::newRow("end row above start row") << "range";
        QTest::newRow("no settings sheet") << "one sheet";
        QTest::newRow("not a workbook") << "garbage";
        QTest::newRow("huge number in the file") << "fixture";
        QTest::newRow("port box not a number") << "port";
        QTest::newRow("menu entry that does not exist") << "entry";
        QTest::newRow("blank template missing") << "blank";
        // Entries and ranges that would fail every call, or name more rows than a sheet has.
        QTest::newRow("ff count past the filled rows") << "ff count";
        QTest::newRow("qq column past the sheet") << "qq column";
        QTest::newRow("ff code past the static block") << "ff code";
        QTest::newRow("continuous start row -5") << "start -5";
        QTest::newRow("continuous end row past the sheet") << "end 65537";
        QTest::newRow("rounds start row past the sheet") << "rounds 65537";
        for (const char* name : {"continuous-end-row-10000000", "continuous-end-row-2000000000",
                                 "entry-at-row-70000", "ff-count-1000000"})
            QTest::newRow(name) << QString("fixture:") + name;
    }
    void damagedTemplates() {
        QFETCH(QString, what);
        Opened f;
        TemplateBuilder t("1");
        // Every case starts from kind 1 with start row 20 and end row 10. Setting 1 holds the
        // kind, and settings 104 and 105 override the start and end rows. The reversed range fails
        // only in the case that switches setting 1 to a continuous kind.
        t.layout("12", "40", "1", "1", "20", "10");
        QString path = f.host.path("t.vts");
        if (what == "pp code") t.add(Category::pp, "", 3, 3);
        if (what == "pp sheet") t.add(Category::pp, "x012", 3, 3);
        if (what == "pp sheet 0") t.add(Category::pp, "0012", 3, 3);
        if (what == "tt 16.6") t.add(Category::tt, "16.6", 3, 3);
        if (what == "row") t.addRaw(Category::tt, "1", "row", "3");
        if (what == "xx") t.addRaw(Category::xx, "1", "3", "");
        if (what == "kind") t.settings(1, "300");
        if (what == "range") t.settings(1, "2");
        // A port string that is not a number fails the opening; portTakesTheMainBox shows the
        // number 3 accepted.
        if (what == "port") f.host.boxesLink.port = "COM1";
        if (what == "ff count") t.add(Category::ff, "0", 3, 3).settings(2, "3");
        // The second qq entry is added raw with column 300, which lies past the sheet.
        if (what == "qq column") t.add(Category::qq, "1", 3, 3).addRaw(Category::qq, "2", "4", "300");
        if (what == "ff code") t.add(Category::ff, "53", 3, 3);
        if (what == "start -5") t.settings(1, "2").settings(104, "-5");
        if (what == "end 65537") t.settings(1, "5").settings(104, "1").settings(105, "65537");
        if (what == "rounds 65537") t.settings(1, "3").settings(104, "65537");
        t.save(path);
        // The file is a real workbook with a single sheet, so the missing settings sheet is the
        // only fault.
        if (what == "one sheet") {
            platform::Workbook one;
            one.setTextSRC(1, 1, 1, "plain");
            one.writeFile(path, platform::kFileWorkbook);
        }
        if (what == "garbage") {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write("{ not a workbook");
        }
        // For "fixture", the template is a ready-made damaged file from the test data folder.
        if (what == "fixture") path = QStringLiteral(TEST_DATA_DIR "/damaged/vts-huge-number.vts");
        // "fixture:" is 8 characters, so mid(8) turns "fixture:ff-count-1000000" into the file
        // name ff-count-1000000.vts.
        if (what.startsWith("fixture:"))
            path = QStringLiteral(TEST_DATA_DIR "/damaged/templates/%1.vts").arg(what.mid(8));
        // Removing the blank template file and choosing the blank tag leaves the fallback with
        // nothing to open.
        if (what == "blank") {
            QFile::remove(f.host.blankPath());
            path = QString::fromUtf8("空模板");
        }
        f.host.choose("my report", path);
        // Entry 3 is chosen after choose() has registered a single entry, so the chosen entry does
        // not exist.
        if (what == "entry") f.host.chosen = 3;
        // The window is built here rather than through open(), with no fixed clock, because every
        // case only has to fail Form_Load with the one message.
        f.w = std::make_unique<frm_bg1>(f.host, f.kept);
        QVERIFY(!f.w->Form_Load());
        QCOMPARE(f.dialogs.messages(), QStringList{kDamaged});
    }

    // The window's own values outlive it; the controls start afresh.
    void keptValuesAcrossOpenings() {
        Opened f;
        TemplateBuilder t("3");
        t.layout("12", "40", "2", "1.5", "10", "");
        const QString path = t.save(f.host.path("rounds.vts"));
        f.open(path);
        QVERIFY(f.ok);
        // These values are changed after a successful opening; the next two openings show which of
        // them survive.
        f.kept.next_row = 15;
        f.kept.cyc_on = -1;
        f.kept.rounds_ticks = 7;
        f.w->exchange().comm_label = "数据rounds test:";
        // Destroying the window writes its exchange label back into the kept values.
        f.w.reset();
        QCOMPARE(f.kept.comm_label, QString::fromUtf8("数据rounds test:"));

        // After the blank fallback, next_row, cyc_on and the rounds ticks keep the values set
        // above. The column factor goes back from 2 to 1.0, and the label comes back into the new
        // window's exchange.
        f.open(QString::fromUtf8("空模板"));
        QCOMPARE(f.kept.next_row, 15);
        QCOMPARE(f.kept.cyc_on, qint16(-1));
        QCOMPARE(f.kept.rounds_ticks, 7);
        QCOMPARE(f.kept.col_print_factor, 1.0);
        QCOMPARE(f.w->exchange().comm_label, QString::fromUtf8("数据rounds test:"));
        QCOMPARE(f.w->xpcmdbutton5->Caption(), QString::fromUtf8("循环检测"));

        // Reopening the rounds template takes next_row back to its start row 10 and the factors
        // back to the stored 2 and 1.5.
        f.open(path);
        QCOMPARE(f.kept.next_row, 10);
        QCOMPARE(f.kept.col_print_factor, 2.0);
        QCOMPARE(f.kept.row_print_factor, 1.5f);
    }

    void portTakesTheMainBox() {
        Opened f;
        // A numeric port string sets the port number, but opening the window does not open the
        // port.
        f.host.boxesLink.port = "3";
        f.open(QString::fromUtf8("空模板"));
        QVERIFY(f.ok);
        QCOMPARE(f.w->exchange().MSComm1().commPort(), 3);
        QVERIFY(!f.w->exchange().MSComm1().portOpen());
    }

    // Tab reaches the picture buttons and boxes of the panels the kind shows, not only
    // the grid, and the bus names and presses each of them.
    void keyboardAndScreenReaderReachEveryControl_data() {
        QTest::addColumn<QString>("kind");
        QTest::newRow("ordinary") << "1";
        QTest::newRow("continuous") << "2";
        QTest::newRow("rounds") << "3";
    }
    void keyboardAndScreenReaderReachEveryControl() {
        QFETCH(QString, kind);
        Opened f;
        TemplateBuilder t(kind);
        t.layout("12", "40", "1", "1", "10", "20");
        f.open(t);
        QVERIFY(f.ok);
        // The window has to be shown and exposed before focus order and accessibility can be
        // walked.
        f.w->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.w.get()));
        const QStringList faults = testing_support::keyboardFaults(f.w.get());
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
        // A tab walk with more than one stop proves that focus leaves the grid.
        QVERIFY(testing_support::tabWalk(f.w.get()).size() > 1);
    }

    // Every interval of the rounds list shows whole in the box once chosen; the unit and the
    // check box beside it stay clear of it.
    void roundsIntervalsFitTheirBox() {
        Opened f;
        TemplateBuilder t("3");
        t.layout("12", "40", "1", "1", "10", "20");
        f.open(t);
        QVERIFY(f.ok);
        f.w->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.w.get()));
        QComboBox* intervals = f.w->Combo2;
        QLineEdit* field = intervals->lineEdit();
        // At least five intervals are listed, and each one is chosen in turn and measured in the
        // line edit.
        QVERIFY(intervals->count() >= 5);
        for (int i = 0; i < intervals->count(); ++i) {
            intervals->setCurrentIndex(i);
            // A line edit keeps 2 pixels free on either side of its text.
            const int needed = field->fontMetrics().horizontalAdvance(field->text()) + 4;
            QVERIFY2(needed <= field->contentsRect().width(),
                     qPrintable(QStringLiteral("\"%1\" needs %2 px, has %3")
                                    .arg(field->text())
                                    .arg(needed)
                                    .arg(field->contentsRect().width())));
        }
        auto* unit = f.w->findChild<QLabel*>(QStringLiteral("Label2"));
        QVERIFY(unit);
        // The checks require a strict left-to-right order of combo box, unit label and check box,
        // with the check box ending inside its parent.
        QVERIFY(intervals->geometry().right() < unit->geometry().left());
        QVERIFY(unit->geometry().right() < f.w->Check1->geometry().left());
        QVERIFY(f.w->Check1->geometry().right() < f.w->Check1->parentWidget()->width());
    }
};

QTEST_MAIN(GuiFrmBg1Open)
#include "gui_frm_bg1_open.moc"
