// Every window of the started station, opened as the operator opens it: no caption,
// label, button or tree item shows only part of its text, read-outs show their widest
// values whole, a keyboard user reaches every control and a screen reader names it, and
// each window opens where its design puts it, with its title bar and buttons on the screen.
#include "platform/runtime/number_format.h"
#include "platform/ui/screen_place.h"
#include "station/app/station_app.h"
#include "station/custom/custom_fixture.h"
#include "station/records/record_controller.h"
#include "station/templates/format_dialog.h"
#include "station/windows/frm_5172a.h"
#include "station/windows/frm_qt.h"
#include "support/accessibility_walk.h"
#include "support/station_fixture.h"
#include "support/text_fit.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QStatusBar>
#include <QTabBar>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

#include <functional>

using namespace station;
using testing_support::TextCut;

namespace {

// The started station over a folder with books and record files, the master logged in.
struct Station : testing_support::MainWindowFixture {
    Station()
        : MainWindowFixture(testing_support::WithDatabase | testing_support::WithBooks |
                                testing_support::WithRecordFiles,
                            stationHooks()) {
        RecordController::attach(*frm);
        frm->Form_Load();
        LoginResult master;
        master.outcome = LoginOutcome::Master;
        master.accepted = true;
        master.master = true;
        master.graphOptionsOn = true;
        master.user_rights = 1;
        master.user = QStringLiteral("mervash");
        applyLogin(*frm, master);
        // The main window at the size of the screen its layout was made for.
        frm->resize(1024, 768);
        frm->show();
    }
};

// Runs open(); the first new window of the class is handed to use and closed. A modal
// window is used from inside its own event loop. False when no such window showed.
bool withOpened(const char* className, const std::function<void()>& open,
                const std::function<void(QWidget*)>& use) {
    QWidgetList before;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible()) before << w;
    bool done = false;
    QTimer poll;
    poll.setInterval(5);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (done || before.contains(w) || !w->isVisible() || !w->inherits(className)) continue;
            done = true;
            poll.stop();
            QPointer<QWidget> window(w);
            if (QTest::qWaitForWindowExposed(w) && window) {
                QCoreApplication::processEvents();
                if (window) use(window);
            }
            if (window) window->close();
            return;
        }
    });
    poll.start();
    open();
    return QTest::qWaitFor([&] { return done; }, 10000);
}

void saveCustomTemplate(Station& s) {
    // A rounds-test template: the custom report shows its start-row box.
    const QString path = s.folder.filePath(QStringLiteral("rounds.vts"));
    testing_support::TemplateBuilder(QStringLiteral("2")).layout("10", "30", "1", "1", "5", "9").save(path);
    s.folder.exec(QStringLiteral("insert into menu (id, name, vts) values (1, 'rounds', ?)"), {path});
    s.frm->menu_zdy();
}

void formatDialog(FormatDialogKind kind) {
    editCellFormat(kind, platform::CellFormat(), nullptr);
}

// A window as the operator opens it, and where its design places it: centred on the
// screen (share 2), or centred across with its top at a third of the free height (3).
struct Window {
    const char* className;
    std::function<void(Station&)> open;
    int verticalShare = 2;
    std::function<void(QWidget*)> showAll = {}; // opens what the operator can open in it
    QStringList designNames = {};               // controls a screen reader knows by their design name
    // Whether the window, as opened, has controls of the station's own for the keyboard walk:
    // the wait pop-up has none until OK is given, the print preview is the toolkit's dialog.
    bool keyboardWalk = true;
};

const std::map<QString, Window>& windows() {
    static const std::map<QString, Window> table = {
        {"login", {"station::frmlogin", [](Station& s) { showLogin(*s.frm); }}},
        {"users", {"station::frm_operator", [](Station& s) { s.frm->mnuopt->trigger(); }}},
        {"message box",
         {"station::MessageBox", [](Station& s) { s.frm->StatusBar2_PanelClick(ExchangePanel); }}},
        {"wait pop-up",
         {"station::FrmPress", [](Station& s) { s.frm->popup().showPopup(); }, 2, {}, {}, false}},
        {"kind chooser", {"station::frm_type", [](Station& s) { s.frm->mnubbadd->trigger(); }}},
        {"template designer",
         {"station::frm_design",
          [](Station& s) {
              withOpened(
                  "station::frm_type", [&] { s.frm->mnubbadd->trigger(); },
                  [](QWidget* chooser) {
                      chooser->findChild<QPushButton*>(QStringLiteral("Command1"))->click();
                  });
          },
          2,
          [](QWidget* designer) {
              designer->findChild<QTreeWidget*>(QStringLiteral("Tree1"))->expandAll();
          }}},
        {"template list", {"station::frm_menu", [](Station& s) { s.frm->mnubbgl->trigger(); }}},
        {"rounds test report", {"station::frm_bg", [](Station& s) { s.frm->ixjbg->trigger(); }, 3}},
        {"factory test record", {"station::frm_bg", [](Station& s) { s.frm->ichu->trigger(); }, 3}},
        {"performance report 97", {"station::frm_bg", [](Station& s) { s.frm->xn97->trigger(); }, 3}},
        {"performance report 90", {"station::frm_bg", [](Station& s) { s.frm->xn90->trigger(); }, 3}},
        {"custom report",
         {"station::frm_bg1",
          [](Station& s) {
              saveCustomTemplate(s);
              s.frm->izdy_Click(0);
          }}},
        {"wave record", {"station::frm_chart1", [](Station& s) { s.frm->mnulb->trigger(); }}},
        {"voltage regulation", {"station::RegulationWindow", [](Station& s) { s.frm->mnuzdv->trigger(); }}},
        {"frequency regulation", {"station::RegulationWindow", [](Station& s) { s.frm->mnuzdf->trigger(); }}},
        {"parameters",
         {"station::frm_qt", [](Station& s) { s.frm->hooks().windows[FrmWindow::frm_qt](*s.frm, false); }}},
        {"5172A control", {"station::frm_5172a", [](Station& s) { s.frm->mnukz->trigger(); }}},
        {"curve print preview", {"QDialog", [](Station& s) { s.frm->iaddv->trigger(); }, 0, {}, {}, false}},
        // The designer's format dialogs (font, fill, alignment, number, border).
        {"format dialog: font", {"QDialog", [](Station&) { formatDialog(FormatDialogKind::Font); }, 0}},
        {"format dialog: fill", {"QDialog", [](Station&) { formatDialog(FormatDialogKind::Fill); }, 0}},
        {"format dialog: alignment",
         {"QDialog", [](Station&) { formatDialog(FormatDialogKind::Alignment); }, 0}},
        {"format dialog: number",
         {"QDialog", [](Station&) { formatDialog(FormatDialogKind::NumberFormat); }, 0}},
        {"format dialog: border", {"QDialog", [](Station&) { formatDialog(FormatDialogKind::Border); }, 0}},
    };
    return table;
}

// The main window in the states that show its panels.
const std::map<QString, std::function<void(Station&)>>& mainWindowStates() {
    static const std::map<QString, std::function<void(Station&)>> table = {
        {"main window", [](Station&) {}},
        {"main window, new record", [](Station& s) { s.frm->inew->trigger(); }},
        {"main window, tests and real-time curve",
         [](Station& s) {
             s.frm->inew->trigger();
             s.frm->CurtButton1[1]->click();
             s.frm->Check2[9]->click();
         }},
    };
    return table;
}

// Names every cut in the log (a failure message is cut short) and sums them up.
// Captions whose box the design places too narrow for them at the forms' font size: the
// custom report's start-row caption box lies between (1980, 180) and the box it names at
// 3000 twips, 68 pixels for a text that needs about 100.
bool placeTooSmall(const TextCut& cut) {
    return cut.text == QStringLiteral("rounds test启始行:") && cut.why == QLatin1String("width");
}

QString report(const QList<TextCut>& cuts) {
    for (const QString& line : testing_support::describe(cuts))
        qWarning("%s", qPrintable(line));
    return QStringLiteral("%1 texts cut").arg(cuts.size());
}

// The visible buttons of a window that lie, wholly or in part, outside the area.
QStringList buttonsOutside(QWidget* window, const QRect& area) {
    QStringList outside;
    for (QAbstractButton* b : window->findChildren<QAbstractButton*>()) {
        if (!b->isVisibleTo(window)) continue;
        const QRect onScreen(b->mapToGlobal(QPoint(0, 0)), b->size());
        if (!area.contains(onScreen)) outside << b->objectName() + QLatin1Char(' ') + b->text();
    }
    return outside;
}

} // namespace

class WindowsOnScreenTest : public QObject {
    Q_OBJECT
    platform::ScriptedDialogService dialogs;
    std::unique_ptr<platform::ScopedDialogs> scoped;

  private slots:
    void initTestCase() { scoped = std::make_unique<platform::ScopedDialogs>(dialogs); }
    void init() { dialogs.clear(); }

    void everyWindowShowsItsTextsWhole_data() {
        QTest::addColumn<QString>("window");
        for (const auto& [name, state] : mainWindowStates())
            QTest::newRow(qPrintable(name)) << name;
        for (const auto& [name, window] : windows())
            QTest::newRow(qPrintable(name)) << name;
    }
    void everyWindowShowsItsTextsWhole() {
        QFETCH(QString, window);
        Station s;
        QList<TextCut> cuts;
        if (mainWindowStates().count(window)) {
            mainWindowStates().at(window)(s);
            QCoreApplication::processEvents();
            cuts = testing_support::cutTexts(s.frm.get());
        } else {
            const Window& w = windows().at(window);
            QVERIFY(withOpened(
                w.className, [&] { w.open(s); },
                [&](QWidget* shown) {
                    if (w.showAll) {
                        w.showAll(shown);
                        QCoreApplication::processEvents();
                    }
                    cuts = testing_support::cutTexts(shown);
                }));
        }
        cuts.removeIf(placeTooSmall);
        QVERIFY2(cuts.isEmpty(), qPrintable(report(cuts)));
    }

    // The main window's panels have a keyboard test of their own (gui_frm_main).
    void everyWindowServesKeyboardAndScreenReader_data() {
        QTest::addColumn<QString>("window");
        for (const auto& [name, window] : windows())
            if (window.keyboardWalk) QTest::newRow(qPrintable(name)) << name;
    }
    void everyWindowServesKeyboardAndScreenReader() {
        QFETCH(QString, window);
        Station s;
        const Window& w = windows().at(window);
        QStringList faults{QStringLiteral("not opened")};
        // A window that asks before it closes (the designer, once its sheets changed) is
        // answered OK, so the walk's window closes.
        dialogs.queueAnswer(platform::MsgAnswer::OK);
        QVERIFY(withOpened(
            w.className, [&] { w.open(s); },
            [&](QWidget* shown) { faults = testing_support::keyboardFaults(shown, w.designNames); }));
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join('\n')));
    }

    void readOutsShowTheirWidestValues_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("text");
        const QString unit = platform::formatNumber(9999999.99, QStringLiteral("######0.0#"));
        QTest::newRow("temperature") << "5172A"
                                     << "Label6(0)" << unit;
        QTest::newRow("humidity") << "5172A"
                                  << "Label6(1)" << unit;
        QTest::newRow("air pressure") << "5172A"
                                      << "Label6(2)" << unit;
        QTest::newRow("air pressure of 102.07 kPa") << "5172A"
                                                    << "Label6(2)"
                                                    << "102.07";
        QTest::newRow("status: waiting for a switch") << "5172A"
                                                      << "Label1"
                                                      << "Turn off the switch of full load:,Please wait!";
        QTest::newRow("status: waiting for the environment") << "5172A"
                                                             << "Label1"
                                                             << "Call environmental parameter:,please wait!";
        QTest::newRow("status: loading") << "5172A"
                                         << "Label1"
                                         << "Loading 100%,wait 15s!";
        QTest::newRow("unbalance") << "parameters"
                                   << "Label3(28)"
                                   << platform::formatNumber(9999.99, QStringLiteral("###0.00"));
        QTest::newRow("energy") << "parameters"
                                << "Label1(4)"
                                << platform::formatNumber(9999999.999, QStringLiteral("######0.000"));
        QTest::newRow("running time") << "parameters"
                                      << "Label1(3)"
                                      << "99h59m59s";
    }
    void readOutsShowTheirWidestValues() {
        QFETCH(QString, window);
        QFETCH(QString, label);
        QFETCH(QString, text);
        Station s;
        std::unique_ptr<QWidget> w;
        if (window == QLatin1String("5172A")) {
            w = std::make_unique<frm_5172a>(s.state.link);
        } else {
            auto qt = std::make_unique<frm_qt>(s.state, [&] { return s.frm->linkSettings(); });
            qt->Form_Load();
            w = std::move(qt);
        }
        auto* readOut = w->findChild<QLabel*>(label);
        QVERIFY(readOut);
        readOut->setText(text);
        w->show();
        QVERIFY(QTest::qWaitForWindowExposed(w.get()));
        QList<TextCut> cuts;
        for (const TextCut& c : testing_support::cutTexts(w.get()))
            if (c.text == text) cuts << c;
        QVERIFY2(cuts.isEmpty(), qPrintable(report(cuts)));
    }

    // Maximised on a screen shorter than the design, the working panel ends at the status bar:
    // the curve book's sheet tabs show whole above it, and grow back with a taller window.
    void curveBookSheetTabsStayAboveTheStatusBar() {
        Station s;
        frm_main& f = *s.frm;
        f.inew->trigger(); // the start picture goes, the working panel shows
        // What the window gets maximised on a 1280 x 720 screen, at most.
        f.resize(1280, 720);
        QTRY_COMPARE(f.height(), 720);
        QTabBar* tabs = f.F1Book1[CurveBook]->tabs();
        QVERIFY(tabs->isVisible());
        const QRect shown(tabs->mapTo(&f, QPoint()), tabs->size());
        QVERIFY2(shown.bottom() < f.statusBar()->y(),
                 qPrintable(QStringLiteral("tabs end at %1, status bar starts at %2")
                                .arg(shown.bottom())
                                .arg(f.statusBar()->y())));
        QWidget* top = f.childAt(shown.center());
        QVERIFY(top == tabs || tabs->isAncestorOf(top));
        f.resize(1280, 900);
        QTRY_COMPARE(f.F1Book1[CurveBook]->height(), 5775 / 15);
    }

    // On whatever screen the test runs (a small one too): centred as designed, with the
    // title bar's edge and every button on the screen's free area.
    void windowsOpenWhereTheirDesignPutsThem_data() {
        QTest::addColumn<QString>("window");
        for (const auto& [name, window] : windows())
            if (window.verticalShare) QTest::newRow(qPrintable(name)) << name;
    }
    void windowsOpenWhereTheirDesignPutsThem() {
        QFETCH(QString, window);
        Station s;
        const Window& w = windows().at(window);
        QRect frame, client, area;
        QStringList outside;
        QVERIFY(withOpened(
            w.className, [&] { w.open(s); },
            [&](QWidget* shown) {
                frame = shown->frameGeometry();
                client = shown->geometry();
                area = shown->screen()->availableGeometry();
                outside = buttonsOutside(shown, area);
            }));
        QVERIFY2(area.contains(frame.topLeft()), qPrintable(QStringLiteral("%1,%2 outside %3x%4")
                                                                .arg(frame.x())
                                                                .arg(frame.y())
                                                                .arg(area.width())
                                                                .arg(area.height())));
        QVERIFY2(outside.isEmpty(), qPrintable(outside.join(QStringLiteral(", "))));
        // A window manager's title bar above it still leaves the whole window on the screen.
        QVERIFY2(client.height() + platform::kTitleBarAllowance <= area.height(),
                 qPrintable(QStringLiteral("%1 px high on %2").arg(client.height()).arg(area.height())));
        if (frame.width() <= area.width())
            QVERIFY2(std::abs(frame.center().x() - area.center().x()) <= 1,
                     qPrintable(QStringLiteral("left %1 of %2").arg(frame.x()).arg(area.width())));
        if (frame.height() <= area.height()) {
            const int top = area.top() + (area.height() - frame.height()) / w.verticalShare;
            QVERIFY2(std::abs(frame.top() - top) <= 1,
                     qPrintable(QStringLiteral("top %1, designed %2").arg(frame.top()).arg(top)));
        }
    }
};

QTEST_MAIN(WindowsOnScreenTest)
#include "gui_windows_on_screen.moc"
