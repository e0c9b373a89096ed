/*
 * Runs the full curve run as seven steps, one per sheet of the curve and print workbooks and per
 * Combo5 entry: each step selects its sheet and entry, reads its data and, on a failed read, asks
 * Abort, Retry or Ignore. Retry repeats the same read, Ignore adds the failure text to a summary
 * shown once at the end, and Abort unloads the pop-up and ends the run.
 */
#include "station/main/full_curve.h"

#include "station/link/frames.h"

#include "station/main/frm_main.h"
#include "station/main/frm_main_reader_host.h"
#include "station/main/reader_curves.h"
#include "station/main/reader_harmonics.h"

#include "platform/ui/dialog_service.h"

#include <QComboBox>

namespace station {

namespace {

using frames::Command;

// Which rated value a curve is drawn against.
enum class Rated { None, Voltage, Frequency };

struct Step {
    Command command;
    Rated rated;
    int divisor;
    const char* failure;
};

// Step k uses element k-1; sheets 1, 2, 4 and 5 are the ones read against a rated value, and the
// same four get deviation texts at the end.
constexpr Step kSteps[7] = {
    {Command::IncreaseVoltageCurve, Rated::Voltage, 10,
     "Fail in examining the voltage sudden increase curves!"},
    {Command::IncreaseFrequencyCurve, Rated::Frequency, 100, "Call frequency curve,failed!"},
    {Command::IncreaseCurrentCurve, Rated::None, 1000, "Call current curve,failed!"},
    {Command::DecreaseVoltageCurve, Rated::Voltage, 10, "Call voltage curve,failed!"},
    {Command::DecreaseFrequencyCurve, Rated::Frequency, 100, "Call frequency curve,failed!"},
    {Command::DecreaseCurrentCurve, Rated::None, 1000, "Call current curve,failed!"},
    {Command::HarmonicData, Rated::None, 0, "Call harmonic curve,failed!"},
};

} // namespace

FullCurveResult full_curve(frm_main& frm, const std::function<void(int sheet)>& deviationText) {
    StationState& st = frm.state();
    FrmPress& popup = frm.popup();
    QString summary;
    bool ok = false;

    popup.setCancelVisible(true);
    st.popup.full_run = true;

    for (int k = 1; k <= 7; ++k) {
        const Step& step = kSteps[k - 1];
        // OK stays disabled from the second step on; at the harmonic step Cancel is hidden, as the
        // full_run check below covers only curves 1 to 6.
        if (k >= 2) popup.enableOk(false);
        if (k == 7) popup.setCancelVisible(false);
        frm.book(CurveBook).setSheet(k);
        frm.book(PrintBook).setSheet(k);
        frm.Combo5->setCurrentIndex(k - 1);
        frm.Combo5_Click();

        for (;;) {
            const QString title = frm.Combo5->currentText();
            if (k <= 6) {
                const float rated = step.rated == Rated::Voltage     ? st.rated_u
                                    : step.rated == Rated::Frequency ? st.rated_f
                                                                     : 0.0f;
                ok = qxjx_data(frm, title, frames::code(step.command), rated, step.divisor);
            } else {
                ok = qxxb_data(frm, title, frames::code(step.command));
            }
            // A cleared full_run ends the run right after a curve read, whatever its result; the
            // harmonic read always goes on.
            if (k <= 6 && !st.popup.full_run) return {true, ok};
            popup.stopAutoClose();
            if (ok) break;

            const QString failure = QString::fromLatin1(step.failure);
            popup.setMessage(failure);
            popup.hidePopup();
            platform::MessageRequest question;
            question.text = failure;
            question.buttons = platform::MsgButtons::AbortRetryIgnore;
            question.title = QStringLiteral("Prompt");
            const platform::MsgAnswer answer = platform::dialogs().message(question);
            if (answer == platform::MsgAnswer::Abort) {
                popup.unload();
                return {true, ok};
            }
            if (answer == platform::MsgAnswer::Retry) {
                popup.showPopup();
                continue;
            }
            // Ignore moves on to the next step; after the harmonic step the pop-up stays hidden.
            summary += failure + QStringLiteral("\n\r");
            if (k <= 6) popup.showPopup();
            break;
        }
    }

    if (!summary.isEmpty()) platform::dialogs().message(summary);
    for (int n : {1, 2, 4, 5})
        deviationText(n);
    frm.book(CurveBook).setSheet(1);
    frm.book(PrintBook).setSheet(1);
    frm.Combo5->setCurrentIndex(7);
    frm.Combo5_Click();
    // ok holds only the harmonic read's result here, so an ignored harmonic failure leaves
    // auto-close off even when every curve succeeded.
    if (ok) popup.startAutoClose();
    return {false, ok};
}

} // namespace station
