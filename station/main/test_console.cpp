/*
 * Dispatches the test buttons: xpcmdbutton1_Click sends index 15 to exportResults and any other
 * index, inside runShowingError, to runAction, which starts a static reading, a reader or a timed
 * instrument test by command code. Except for index 7, the buttons are disabled and the wait
 * pop-up is shown first, and endStep gives them back when a step ends by itself.
 * installTestConsole binds these and the strip chart's handlers into the window's hooks, creating
 * the StripChart on first use through ensureChart so the chart exists before any handler looks it
 * up.
 */
#include "station/main/test_console.h"

#include "platform/runtime/conversions.h"
#include "platform/runtime/error_trap.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/number_format.h"
#include "platform/runtime/wait.h"
#include "platform/ui/dialog_service.h"
#include "platform/ui/shown_error.h"
#include "station/link/frames.h"
#include "station/link/link_pt_call.h"
#include "station/main/curve_print.h"
#include "station/main/frm_main.h"
#include "station/main/frm_main_reader_host.h"
#include "station/main/full_curve.h"
#include "station/main/reader_adjust.h"
#include "station/main/reader_curves.h"
#include "station/main/reader_fluct.h"
#include "station/main/reader_harmonics.h"
#include "station/main/reader_modulation.h"
#include "station/main/reader_static.h"
#include "station/main/strip_chart.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>

#include <functional>
#include <optional>

namespace station {

namespace {

using frames::Command;

constexpr int command(Command c) {
    return frames::code(c);
}

// Longest cycle in seconds accepted from the cycle text; a larger entry unchecks the cycle box and
// starts nothing.
constexpr int kCycleLimitS = 65;
// Pause in voltageModulation between starting the wave record and returning to static.
constexpr int kModulationWaitMs = 2000;

// The end step: the test controls back and the keyboard to the curve book.
void endStep(frm_main& frm) {
    frm.en_btn();
    // A failed focus change does not abort the step.
    platform::runSkippingError([&] { frm.F1Book1[0]->setFocus(); });
}

// The chooser's list position; typed text that is no list entry counts as none.
int chooserPosition(const frm_main& frm) {
    const int p = frm.Combo5->currentIndex();
    // In an editable chooser, typed text that differs from the entry at the current index yields
    // -1, so callData runs no reader and the pop-up stays open.
    if (p < 0 || frm.Combo5->currentText() != frm.Combo5->itemText(p)) return -1;
    return p;
}

// One reading always runs; only with the cycle box checked does Timer2 repeat it, with the cycle
// text as its interval, e.g. "2.5" gives 2500 ms.
void startStatic(frm_main& frm, int sheet) {
    jt_data(frm, sheet);
    // Controls come back after the single reading; the cyclic path disables them again below.
    frm.en_btn();
    if (!frm.Check1->isChecked()) return;
    const double v = platform::val(frm.Text3->text());
    if (v > kCycleLimitS) {
        platform::dialogs().message(QStringLiteral("Maximum extension time is one minute!"));
        frm.Check1->setChecked(false);
        // The chart's handler is called directly so it follows the box unchecked here.
        if (StripChart* chart = StripChart::of(frm)) chart->Check1_Click();
        return;
    }
    frm.Timer2->setInterval(platform::clng(v * 1000));
    // The cycle box stays locked while Timer2 runs, so the interval cannot change mid-cycle.
    frm.Check1->setEnabled(false);
    frm.dis_btn();
    if (frm.Check2[9]->isChecked()) {
        frm.VirtualForm[0]->show();
        frm.Check2[9]->setEnabled(false);
        frm.xpcmdbutton1[7]->setEnabled(true);
    }
    // The pop-up shown by the click goes away; the cycle then runs on Timer2 ticks.
    frm.popup().hidePopup();
    frm.Timer2->setEnabled(true);
}

void callData(frm_main& frm) {
    const int p = chooserPosition(frm);
    const StationState& state = frm.state();
    const QString title = frm.Combo5->currentText();
    std::optional<bool> ok;
    // The chooser's sheet in both books first: the readers write into the selected
    // sheet, which the operator may have changed since choosing.
    if (p >= 0 && p <= 6) {
        frm.book(0).setSheet(p + 1);
        frm.book(1).setSheet(p + 1);
    }
    if (p >= 0 && p <= 5) {
        // Positions 0–2 and 3–5 repeat the pattern voltage, frequency, third curve: e.g. p = 4
        // selects sheet 5, the rated frequency and divisor 100; the third curve gets a rated value
        // of 0 and no deviation text.
        static const int divisors[] = {10, 100, 1000, 10, 100, 1000};
        const float rated = (p % 3 == 0) ? state.rated_u : (p % 3 == 1) ? state.rated_f : 0.0f;
        ok = qxjx_data(frm, title, command(frames::transientCurve(p)), rated, divisors[p]);
        if (p % 3 != 2) deviationText(frm, p + 1);
    } else if (p == 6) {
        ok = qxxb_data(frm, title, command(Command::HarmonicData));
    } else if (p == 7) {
        // full_curve writes the deviation text of each sheet it completes through this callback;
        // an early end skips stopAutoClose.
        const FullCurveResult run = full_curve(frm, [&frm](int sheet) { deviationText(frm, sheet); });
        if (run.endedEarly) {
            endStep(frm);
            return;
        }
        ok = run.ok;
    }
    // An empty ok (no chooser match, or position above 7) counts as a failure too.
    if (!ok.value_or(false)) frm.popup().stopAutoClose();
    endStep(frm);
}

void voltageModulation(frm_main& frm, int sheet) {
    // The order matters: record model, start of the wave record, the wait, then return static
    // before the reading.
    frm.test(QStringLiteral("Set the model of record waveP-P"), command(Command::RecordModelPP), 0);
    frm.test(QStringLiteral("wave record during starting"), command(Command::WaveRecord), 0);
    frm.popup().stopAutoClose();
    platform::waitFor(kModulationWaitMs); // monotonic, so midnight does not matter
    frm.test(QStringLiteral("return static"), command(Command::ReturnStatic), 0);
    frm.popup().stopAutoClose();
    tz_data(frm, sheet);
    endStep(frm);
}

void waveRecord(frm_main& frm) {
    StationState& state = frm.state();
    // ptCall fills rec_base, which then picks the countdown length.
    const QString r = ptCall(frm.exchange(), frm.linkSettings(), state.pt_ratio, &state.rec_base);
    frm.test(QStringLiteral("wave record during starting"), command(Command::WaveRecord),
             waveRecordSeconds(r, state.rec_base));
}

void runAction(frm_main& frm, int index) {
    // The static book's selected sheet is read before any step can change it.
    const int sheet = frm.book(3).sheet();
    switch (index) {
    case 0:
        startStatic(frm, sheet);
        return;
    case 1:
        bd_data(frm, sheet);
        endStep(frm);
        return;
    case 2:
        // Timed tests return without endStep; the last argument of test is the countdown in
        // seconds, after which the wait pop-up hands back the controls.
        frm.test(QStringLiteral("wave motion experiment"), command(Command::WaveMotion), 60);
        return;
    case 3:
        frm.test(QStringLiteral("sudden increase experiment"), command(Command::SuddenIncrease), 15);
        return;
    case 4:
        frm.test(QStringLiteral("sudden load experiment"), command(Command::SuddenDecrease), 15);
        return;
    case 5:
        frm.test(QStringLiteral("harmonic test"), command(Command::HarmonicTest), 0);
        endStep(frm);
        return;
    case 6:
        callData(frm);
        return;
    case 7:
        frm.popup().hidePopup();
        // With the strip chart container shown, Print prints the chart through the preview instead
        // of the curves.
        if (!frm.VirtualForm[0]->isHidden()) {
            prnss(frm, true);
            return;
        }
        prnqx(frm);
        endStep(frm);
        return;
    case 8:
        frm.test(QStringLiteral("return static"), command(Command::ReturnStatic), 0);
        frm.en_btn();
        endStep(frm);
        return;
    case 9:
        frm.test(QStringLiteral("adjust of starting voltage"), command(Command::AdjustVoltage), 100);
        return;
    case 10:
        frm.test(QStringLiteral("adjust of starting frequency"), command(Command::AdjustFrequency), 100);
        return;
    case 11:
        zd_data(frm, sheet);
        endStep(frm);
        return;
    case 13:
        voltageModulation(frm, sheet);
        return;
    case 14:
        waveRecord(frm);
        return;
    default:
        return;
    }
}

} // namespace

// Example: "cancel" gives 300 whatever recBase is; recBase 3 gives 8; 5 or more gives 0.
int waveRecordSeconds(const QString& ptResult, quint8 recBase) {
    if (ptResult == QLatin1String("cancel")) return 300;
    static const int seconds[] = {300, 30, 15, 8, 5}; // 7.5 and 4.7 s rounded, halves to even
    return recBase < 5 ? seconds[recBase] : 0;
}

void deviationText(frm_main& frm, int sheet) {
    const bool voltage = sheet == 1 || sheet == 4;
    const StationState& state = frm.state();
    platform::Workbook& curves = frm.book(0);
    const double x = platform::val(curves.textSRC(sheet, 13, 6));
    // The rated value passes through its text form before the division.
    const double r = platform::val(platform::singleToText(voltage ? state.rated_u : state.rated_f));
    // Example: measured 51, rated 50 gives (51 − 50) × 100 / 50 = 2, shown as "δf%: 2.0  ".
    const double d = platform::divide((x - r) * 100, r);
    const QString text = QString::fromUtf8(voltage ? "δu%: " : "δf%: ") +
                         platform::formatNumber(d, QStringLiteral("###0.0#")) + QStringLiteral("  ");
    curves.setTextSRC(sheet, 13, 2, text);
    // The print book gets the text read back from the curve book, so both hold the same.
    frm.book(1).setTextSRC(sheet, 13, 2, curves.textSRC(sheet, 13, 2));
}

void exportResults(frm_main& frm) {
    // A failure other than the file's own ends the export without a word.
    platform::runSkippingError([&] {
        frm.popup().hidePopup();
        platform::Workbook& pb = frm.book(1);
        platform::Workbook& st = frm.book(3);
        // Static sheets 1–9 go to print sheets 9–17, named by a load that rises then falls: i =
        // 0…4 gives "0%Load" to "100%Load", i = 5…8 gives "75 %Load" down to "0 %Load".
        for (int i = 0; i <= 8; ++i) {
            pb.copyRange(i + 9, 1, 1, 14, 6, st.handle(), i + 1, 1, 1, 14, 6);
            const int pct = 25 * i;
            pb.setSheetName(i + 9, pct <= 100 ? QString::number(pct) + QStringLiteral("%Load")
                                              : QString::number(200 - pct) + QStringLiteral(" %Load"));
        }
        // Puts the chart's picture on print sheet 18 without printing, before the file is written.
        prnss(frm, false);
        platform::FileRequest request;
        request.title = QStringLiteral("Export");
        request.filter = QStringLiteral("Excel workbook (*.xlsx)|*.xlsx");
        request.defaultExt = QStringLiteral("xlsx");
        request.initialDir = documentsFolder();
        // Only a proposal: the dialog's own answer is the path used.
        request.fileName = proposedFileName(frm.Text2[1]->text());
        request.confirmOverwrite = true;
        const std::optional<QString> path = platform::dialogs().saveFile(request);
        if (!path) return; // Cancel ends the export silently
        pb.setSetting(299, true);
        // A file that could not be written is worth knowing about.
        if (!platform::runShowingError([&] { pb.writeFile(*path, platform::kFileExcelExport); })) return;
        platform::dialogs().message(QStringLiteral("Export data,Success!"));
        endStep(frm);
    });
}

void xpcmdbutton1_Click(frm_main& frm, int index) {
    if (index == 15) {
        // Export handles its own errors, so it bypasses the runShowingError wrapper below.
        exportResults(frm);
        return;
    }
    platform::runShowingError([&] {
        if (index != 7) {
            frm.dis_btn();
            // The pop-up opens on its plain panel, not the countdown panel.
            frm.state().popup.gauge_mode = false;
            frm.popup().showPopup();
        }
        runAction(frm, index);
    });
}

namespace {
StripChart& ensureChart(frm_main& frm) {
    StripChart* chart = StripChart::of(frm);
    if (!chart) {
        // StripChart::of finds this chart afterwards, so each window gets one; the first Resize
        // lays out the container at once.
        chart = new StripChart(frm);
        chart->VirtualForm_Resize();
    }
    return *chart;
}

template <typename F> std::function<void(frm_main&)> chartHandler(F action) {
    // Each hook both creates the chart if needed and reports any error in a message box instead of
    // letting it escape.
    return [action](frm_main& frm) { platform::runShowingError([&] { action(ensureChart(frm)); }); };
}
} // namespace

void installTestConsole(FrmMainHooks& hooks) {
    hooks.testButton = [](frm_main& frm, int index) {
        // startStatic and prnss look up the chart, so it must exist before the click runs.
        ensureChart(frm);
        xpcmdbutton1_Click(frm, index);
    };
    hooks.cycleClick = chartHandler([](StripChart& c) { c.Check1_Click(); });
    hooks.curveBoxClick = chartHandler([](StripChart& c) { c.Check2_Click(9); });
    hooks.stopClick = chartHandler([](StripChart& c) { c.CurtButton3_Click(); });
    hooks.containerResize = chartHandler([](StripChart& c) { c.VirtualForm_Resize(); });
}

void installTestConsole(frm_main& frm) {
    installTestConsole(frm.hooks());
    ensureChart(frm);
}

} // namespace station
