// The report window: the template of every kind and phase with its caption, header
// cells and sizes, the narrow-screen scale, a missing or damaged template, activation
// without rebuild, and the logo that deactivation takes away.
#include "../main/logo_wmf.h"
#include "support/station_fixture.h"

#include "platform/workbook/workbook_view.h"
#include "station/reports/frm_bg.h"

#include <QComboBox>
#include <QFile>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

using namespace station;
using namespace testing_support;

namespace {

// (row, column, text) of report cells.
using Cells = QList<std::tuple<int, int, QString>>;

// A main-window fixture whose report title and five text boxes are filled, so report headers have
// known values. dialogs is declared first, so it is built before main and destroyed after it.
struct Station {
    ScriptedDialogs dialogs;
    MainWindowFixture main;
    Station() {
        main.state.report_title = QStringLiteral("Station 7");
        main.frm->Text2[TypeBox]->setText(QStringLiteral("GF-50"));
        main.frm->Text2[NumberBox]->setText(QStringLiteral("A1001"));
        main.frm->Text2[RatedFrequencyBox]->setText(QStringLiteral("50"));
        main.frm->Text2[GeneratorBox]->setText(QStringLiteral("TFW"));
        main.frm->Text2[CheckerBox]->setText(QStringLiteral("wang"));
    }
    // The kind and phase go into the shared state before the window is built. The screen is 1280 x
    // 1024 pixels at 15 twips each, that is 19200 x 15360 twips. Form_Activate then builds the
    // report.
    std::unique_ptr<frm_bg> open(int kind, qint16 phase3) {
        main.state.report_kind = kind;
        main.state.phase3 = phase3;
        auto w = std::make_unique<frm_bg>(*main.frm);
        w->setScreenTwips(1280 * 15, 1024 * 15);
        w->Form_Activate();
        return w;
    }
};

} // namespace

class TestFrmBg : public QObject {
    Q_OBJECT
  private slots:
    void opensEveryKindAndPhase_data();
    void opensEveryKindAndPhase();
    void narrowScreenScalesTheRebuild();
    void missingOrDamagedTemplateKeepsTheWindowEmpty_data();
    void missingOrDamagedTemplateKeepsTheWindowEmpty();
    void activationWithoutChangeKeepsTheReport();
    void deactivationRemovesOnlyTheLogo();
    void roundsPanelShowsTheLongestInterval_data();
    void roundsPanelShowsTheLongestInterval();
};

// The rows use phase3 -1 for three phases and 0 for one phase. Rounds and factory reports change
// width with the phase, for example rounds at 14360 against 13160. Kinds 1 and 7 keep one size for
// both phases.
void TestFrmBg::opensEveryKindAndPhase_data() {
    QTest::addColumn<int>("kind");
    QTest::addColumn<qint16>("phase3");
    QTest::addColumn<double>("winW");
    QTest::addColumn<double>("winH");
    QTest::addColumn<double>("bookW");
    QTest::addColumn<double>("bookH");
    QTest::addColumn<int>("panel"); // -1 none
    // (row, column, text) of a header cell and of a template label telling the phase apart
    QTest::addColumn<Cells>("cells");
    using C = Cells;
    // Header dates are compared with the current day, so a run that crosses midnight can fail.
    const QString today = QDate::currentDate().toString("yyyy-MM-dd");
    QTest::newRow("rounds, three")
        << 0 << qint16(-1) << 14360.0 << 10575.0 << 14200.0 << 8895.0 << 0
        << C{{2, 6, "Station 7"}, {2, 16, today}, {5, 6, "A1001"}, {5, 18, "50"}, {11, 4, "Ub(V)"}};
    // The one-phase rounds template leaves cell (11,4) empty, where the three-phase one shows
    // Ub(V).
    QTest::newRow("rounds, one") << 0 << qint16(0) << 13160.0 << 10575.0 << 13000.0 << 8895.0 << 0
                                 << C{{5, 3, "GF-50"}, {11, 3, "U(V)"}, {11, 4, ""}};
    QTest::newRow("97, three") << 1 << qint16(-1) << 15360.0 << 10575.0 << 15135.0 << 8895.0 << -1
                               << C{{2, 1, "Station 7"}, {5, 5, "A1001"}, {3, 14, today}, {19, 4, "Ub(V)"}};
    QTest::newRow("97, one") << 1 << qint16(0) << 15360.0 << 10575.0 << 15135.0 << 8895.0 << -1
                             << C{{8, 3, "GF-50"}, {19, 3, "U(V)"}};
    QTest::newRow("factory, three")
        << 2 << qint16(-1) << 14350.0 << 8000.0 << 14135.0 << 6100.0 << 1
        << C{{2, 1, "Station 7"}, {4, 3, "A1001"}, {6, 10, "TFW"}, {7, 19, "wang"}, {11, 5, "Ub(V)"}};
    QTest::newRow("factory, one") << 2 << qint16(0) << 11350.0 << 8000.0 << 11135.0 << 6100.0 << 1
                                  << C{{3, 3, "GF-50"}, {11, 3, "U(V)"}};
    QTest::newRow("90, three") << 7 << qint16(-1) << 15360.0 << 10575.0 << 15135.0 << 8895.0 << -1
                               << C{{2, 1, "Station 7"}, {4, 3, "A1001"}, {34, 15, today}, {17, 4, "Ub(V)"}};
    QTest::newRow("90, one") << 7 << qint16(0) << 15360.0 << 10575.0 << 15135.0 << 8895.0 << -1
                             << C{{3, 3, "GF-50"}, {17, 3, "U(V)"}};
}

void TestFrmBg::opensEveryKindAndPhase() {
    QFETCH(int, kind);
    QFETCH(qint16, phase3);
    QFETCH(double, winW);
    QFETCH(double, winH);
    QFETCH(double, bookW);
    QFETCH(double, bookH);
    QFETCH(int, panel);
    QFETCH(Cells, cells);
    Station s;
    auto w = s.open(kind, phase3);
    // The caption wraps report_title in "Report[" and "]".
    QCOMPARE(w->windowTitle(), QString("Report[Station 7]"));
    QCOMPARE(w->shownKind(), kind);
    QCOMPARE(w->windowWidthTwips(), winW);
    QCOMPARE(w->windowHeightTwips(), winH);
    QCOMPARE(w->bookWidthTwips(), bookW);
    QCOMPARE(w->bookHeightTwips(), bookH);
    // Only the rounds report shows Frame1[0] and Text3[0], and only the factory report shows
    // Frame1[1].
    QCOMPARE(w->Frame1[0]->isVisibleTo(w.get()), panel == 0);
    QCOMPARE(w->Frame1[1]->isVisibleTo(w.get()), panel == 1);
    QCOMPARE(w->Text3[0]->isVisibleTo(w.get()), panel == 0);
    for (const auto& [row, col, text] : cells)
        QVERIFY2(w->book().text(row, col) == text,
                 qPrintable(QString("(%1,%2) = '%3'").arg(row).arg(col).arg(w->book().text(row, col))));
    QVERIFY(s.dialogs.service.messages().isEmpty());
    // One activation leaves exactly four entries in the link's tx_buf.
    QCOMPARE(s.main.state.link.tx_buf.size(), 4);
    // The operator can adjust the report before printing or saving it as a template.
    QCOMPARE(w->book().setting(platform::Workbook::kSettingEditing), 1);
}

void TestFrmBg::narrowScreenScalesTheRebuild() {
    Station s;
    s.main.state.report_kind = Performance97Report;
    frm_bg w(*s.main.frm);
    // The screen is narrower than the 15360 twips this report needs, so every size is scaled by
    // 12000 / 15360 = 0.78125. For example, a height of 10575 becomes 8261.71875 and a book of
    // 15135 x 8895 becomes 11824.21875 x 6949.21875.
    w.setScreenTwips(12000, 9000);
    w.Form_Activate();
    QCOMPARE(w.windowWidthTwips(), 12000.0);
    QCOMPARE(w.windowHeightTwips(), 8261.71875);
    QCOMPARE(w.bookWidthTwips(), 11824.21875);
    QCOMPARE(w.bookHeightTwips(), 6949.21875);
    // Frame2 sits 1010 twips above the window's bottom, scaled to 789.0625. That gives (8261.71875
    // - 789.0625) / 15, which rounds to 498 pixels.
    QCOMPARE(w.Frame2->y(), int(std::lround((8261.71875 - 789.0625) / 15)));
}

void TestFrmBg::missingOrDamagedTemplateKeepsTheWindowEmpty_data() {
    QTest::addColumn<bool>("damaged");
    QTest::newRow("missing") << false;
    QTest::newRow("damaged") << true;
}

void TestFrmBg::missingOrDamagedTemplateKeepsTheWindowEmpty() {
    QFETCH(bool, damaged);
    Station s;
    // The template is removed in both rows; the damaged row then writes a short 11-byte file that
    // cannot be read as a template.
    QFile::remove(s.main.folder.filePath("x.vts"));
    if (damaged) {
        QFile f(s.main.folder.filePath("x.vts"));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray("VTS\x01garbage", 11));
    }
    // Answers the single expected message box.
    s.dialogs.service.queueAnswer(platform::MsgAnswer::OK);
    auto w = s.open(Performance90Report, -1);
    const QStringList shown = s.dialogs.service.messages();
    QCOMPARE(shown.size(), 1);
    QVERIFY2(shown[0].contains("x.vts"), qPrintable(shown[0]));
    QCOMPARE(w->book().text(2, 1), QString()); // nothing half-built
    QCOMPARE(w->book().text(17, 4), QString());
    // Closing the message activates the window again: no second message.
    w->Form_Activate();
    QCOMPARE(s.dialogs.service.messages().size(), 1);
}

// Reactivating with the same kind and phase must not rebuild the report. A user's edit survives, a
// changed number box is not copied in, and the window keeps its position.
void TestFrmBg::activationWithoutChangeKeepsTheReport() {
    Station s;
    auto w = s.open(Performance97Report, -1);
    w->book().setText(12, 2, "typed by the user");
    s.main.frm->Text2[NumberBox]->setText("B2");
    w->move(7, 9);
    w->Form_Activate();
    QCOMPARE(w->book().text(12, 2), QString("typed by the user"));
    QCOMPARE(w->book().text(5, 5), QString("A1001"));
    QCOMPARE(w->pos(), QPoint(7, 9));
    // A change of phase rebuilds from the one-phase template.
    s.main.state.phase3 = 0;
    // After the phase changes, the report is rebuilt: the user's text is gone and the new number
    // B2 appears.
    w->Form_Activate();
    QCOMPARE(w->book().text(12, 2), QString());
    QCOMPARE(w->book().text(5, 5), QString("B2"));
}

void TestFrmBg::deactivationRemovesOnlyTheLogo() {
    // Runs twice, with and without a logo.wmf file, to show that deactivation removes nothing
    // else.
    for (bool withLogo : {true, false}) {
        Station s;
        if (withLogo) {
            QFile f(s.main.folder.filePath("logo.wmf"));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(logoWmf());
        }
        s.main.state.report_kind = Performance90Report;
        frm_bg w(*s.main.frm);
        w.setScreenTwips(1280 * 15, 1024 * 15);
        // A picture the template carries comes before the logo.
        QImage stamp(8, 8, QImage::Format_RGB32);
        stamp.fill(Qt::red);
        w.Form_Activate();
        // A logo id above zero appears only when the logo file exists.
        const int logo = w.logoId();
        QCOMPARE(logo > 0, withLogo);
        const int own = w.book().placeImagePicture(5, 0, 6, 1, stamp);
        const auto before = w.book().pictures(w.book().sheet()).size();
        // Deactivation removes only the logo. The picture count drops by one with the logo and by
        // none without it, and the picture placed by the test stays selectable.
        w.Form_Deactivate();
        QCOMPARE(w.logoId(), 0);
        QCOMPARE(w.book().pictures(w.book().sheet()).size(), before - (withLogo ? 1 : 0));
        w.book().selectPicture(own);
        QCOMPARE(w.book().selectedPicture(), own);
    }
}

// The 720-pixel-high screen checks the layout when there is less vertical room.
void TestFrmBg::roundsPanelShowsTheLongestInterval_data() {
    QTest::addColumn<QSize>("screen");
    QTest::newRow("1280 x 1024") << QSize(1280, 1024);
    QTest::newRow("1280 x 720") << QSize(1280, 720);
}

// The interval box shows every entry whole, and the panel's first line keeps its
// controls side by side, clear of "Exit".
void TestFrmBg::roundsPanelShowsTheLongestInterval() {
    QFETCH(QSize, screen);
    Station s;
    s.main.state.report_kind = RoundsTestReport;
    frm_bg w(*s.main.frm);
    w.setScreenTwips(screen.width() * 15, screen.height() * 15);
    // The window is shown and exposed before measuring, so widths and font metrics are the ones
    // actually laid out.
    w.show();
    w.Form_Activate();
    QVERIFY(QTest::qWaitForWindowExposed(&w));
    QLineEdit* edit = w.Combo2->lineEdit();
    QVERIFY(edit);
    // What a line edit keeps free beside its text: its margins and two pixels a side.
    const QMargins margins = edit->textMargins();
    // This is the width left for text; every interval entry must fit in it whole.
    const int room = edit->contentsRect().width() - margins.left() - margins.right() - 4;
    for (int i = 0; i < w.Combo2->count(); ++i) {
        const QString entry = w.Combo2->itemText(i);
        const int need = edit->fontMetrics().horizontalAdvance(entry);
        QVERIFY2(need <= room,
                 qPrintable(QString("\"%1\" needs %2 px, has %3").arg(entry).arg(need).arg(room)));
    }
    QWidget* panel = w.Frame1[0];
    QList<QWidget*> line;
    // The first line is the visible direct children whose top lies in the panel's upper half.
    for (QWidget* c : panel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (c->isVisibleTo(&w) && c->y() < panel->height() / 2) line << c;
    // After sorting by x, each control's right(), which is its last pixel column, must lie left of
    // the next control's x, so neighbours never overlap.
    std::sort(line.begin(), line.end(), [](QWidget* a, QWidget* b) { return a->x() < b->x(); });
    QVERIFY(line.size() >= 2);
    for (int i = 1; i < line.size(); ++i)
        QVERIFY2(line[i - 1]->geometry().right() < line[i]->x(),
                 qPrintable(line[i - 1]->objectName() + " runs into " + line[i]->objectName()));
    QVERIFY(panel->rect().contains(line.last()->geometry()));
    // The whole panel must end left of xpcmdbutton6.
    QVERIFY(panel->geometry().right() < w.xpcmdbutton6->x());
    // Left of the panel the heading's text, and its shadow, show whole.
    for (const char* name : {"Label1(0)", "Label1(1)"}) {
        auto* heading = w.findChild<QLabel*>(name);
        QVERIFY(heading);
        // A heading's text ends at its x plus the width of its text, which must stay left of the
        // panel.
        const int textEnd = heading->x() + heading->fontMetrics().horizontalAdvance(heading->text());
        QVERIFY2(textEnd < panel->x(), qPrintable(QString("%1 ends at %2").arg(name).arg(textEnd)));
    }
}

// Uses QTEST_MAIN, which creates a full application because these tests build widgets.
QTEST_MAIN(TestFrmBg)
#include "gui_frm_bg.moc"
