// As a user would: the station against the simulator, a record tested and saved,
// then each of the four entries of the "Test report" menu opens its report window
// filled from that record. With REPORT_SHOTS set to a folder, each window is saved
// there as a picture (run under Xvfb with QT_QPA_PLATFORM=xcb to see the screen).
#include "support/sim_fixture.h"
#include "support/station_fixture.h"

#include "platform/runtime/wait.h"
#include "platform/workbook/workbook_view.h"
#include "station/app/station_app.h"
#include "station/records/record_controller.h"
#include "station/reports/frm_bg.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QScreen>
#include <QTimer>
#include <QtTest>

using namespace station;
using namespace testing_support;

namespace {

constexpr int kPort = 1;

LoginResult masterLogin() {
    LoginResult r;
    r.outcome = LoginOutcome::Master;
    r.accepted = true;
    r.user = QStringLiteral("mervash");
    r.master = true;
    r.graphOptionsOn = true;
    r.user_rights = 1;
    return r;
}

} // namespace

class IntegrationReportMenu : public QObject {
    Q_OBJECT
    SimFixture sim;

  private slots:
    void initTestCase() {
        if (!SimFixture::available()) QSKIP("sim5172 is not staged");
        QVERIFY(sim.start(kPort));
    }

    void everyReportEntryOpensAFilledReport() {
        ScriptedDialogs dialogs;
        MainWindowFixture main(WithDatabase | WithBooks | WithRecordFiles, stationHooks());
        frm_main& frm = *main.frm;
        RecordController* rc = RecordController::attach(frm);
        frm.Form_Load();
        main.state.report_title = QStringLiteral("Test bench 3");
        frm.Combo1->setCurrentText("1");
        frm.Combo2->setCurrentText(QString::number(kPort));
        frm.Combo3->setCurrentText("57600");
        applyLogin(frm, masterLogin());
        frm.resize(1280, 960);
        frm.show();

        // A new record, its boxes, the panel's OK, static and fluctuation readings.
        rc->inew_Click();
        const std::pair<int, const char*> boxes[] = {{TypeBox, "GF-200"},      {NumberBox, "E2E-01"},
                                                     {RatedVoltageBox, "400"}, {RatedFrequencyBox, "50"},
                                                     {GeneratorBox, "TFW"},    {MotiveMotorBox, "6135"},
                                                     {PfBox, "0.8"},           {TemperatureBox, "23.5"},
                                                     {HumidityBox, "60"},      {PressureBox, "101.3"},
                                                     {TesterBox, "li"}};
        for (const auto& [box, text] : boxes)
            frm.Text2[box]->setText(QString::fromLatin1(text));
        rc->Text2_LostFocus(RatedVoltageBox);
        rc->Text2_LostFocus(RatedFrequencyBox);
        rc->CurtButton1_Click(1);
        for (int sheet : {1, 5, 9}) {
            frm.book(StaticBook).setSheet(sheet);
            emit frm.xpcmdbutton1[0]->Click(); // static parameters
            emit frm.xpcmdbutton1[1]->Click(); // fluctuation
        }
        rc->isave_Click();
        QVERIFY(QFileInfo::exists(main.folder.filePath("qx97/dE2E-01.vts")));

        const QString shots = qEnvironmentVariable("REPORT_SHOTS");
        const std::pair<QAction*, const char*> entries[] = {
            {frm.ixjbg, "rounds"}, {frm.xn97, "report97"}, {frm.ichu, "factory"}, {frm.xn90, "report90"}};
        for (const auto& entry : entries) {
            // Named, not bound: a lambda below takes the name.
            QAction* const action = entry.first;
            const char* const name = entry.second;
            QVERIFY(action->isEnabled());
            QString number, title, called;
            bool seen = false;
            QTimer::singleShot(0, [&] {
                frm_bg* w = nullptr;
                QVERIFY(platform::waitUntil(
                    [&] {
                        w = qobject_cast<frm_bg*>(QApplication::activeModalWidget());
                        return w && w->isVisible();
                    },
                    SimFixture::kPatienceMs));
                platform::waitFor(300); // let the window paint before it is pictured
                title = w->windowTitle();
                const int kind = main.state.report_kind;
                // The window's own calls on the station's port: a rounds row, a factory row.
                if (kind == RoundsTestReport) {
                    w->xpcmdbutton5_Click();
                    w->xpcmdbutton5_Click();
                    called = w->book().text(12, 3);
                } else if (kind == FactoryRecordReport) {
                    w->xpcmdbutton4_Click();
                    called = w->book().text(12, 3);
                }
                platform::waitFor(300);
                number = kind == RoundsTestReport      ? w->book().text(5, 6)
                         : kind == FactoryRecordReport ? w->book().text(4, 3)
                         : kind == Performance97Report ? w->book().text(5, 5)
                                                       : w->book().text(4, 3);
                if (!shots.isEmpty()) {
                    QDir().mkpath(shots);
                    QPixmap shot = QGuiApplication::platformName() == QLatin1String("xcb")
                                       ? w->screen()->grabWindow(0)
                                       : w->grab();
                    shot.save(QDir(shots).filePath(QString::fromLatin1(name) + ".png"));
                }
                seen = true;
                w->close();
            });
            action->trigger();
            QVERIFY(seen);
            QCOMPARE(title, QString("Report[Test bench 3]"));
            QCOMPARE(number, QString("E2E-01"));
            if (action == frm.ixjbg || action == frm.ichu)
                QVERIFY2(called.toDouble() > 300, qPrintable(called)); // a phase voltage of the 400 V set
        }
        // Only the notes on control libraries that are not staged beside the test may show.
        for (const QString& m : dialogs.service.messages())
            QVERIFY2(m.contains("control library"), qPrintable(m));
    }
};

QTEST_MAIN(IntegrationReportMenu)
#include "integration_report_menu.moc"
