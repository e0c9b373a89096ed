#include "station/main/full_curve.h"

#include "station/main/frm_main.h"
#include "station/main/reader_curves.h"
#include "station/main/reader_harmonics.h"

#include "platform/ui/dialog_service.h"

#include <QComboBox>

namespace station {

namespace {

struct Step {
    int cmd;
    int rated; // 0 none, 1 rated_u, 2 rated_f
    int divisor;
    const char* failure;
};

constexpr Step kSteps[7] = {
    {100, 1, 10, "Fail in examining the voltage sudden increase curves!"},
    {101, 2, 100, "Call frequency curve,failed!"},
    {102, 0, 1000, "Call current curve,failed!"},
    {103, 1, 10, "Call voltage curve,failed!"},
    {104, 2, 100, "Call frequency curve,failed!"},
    {105, 0, 1000, "Call current curve,failed!"},
    {113, 0, 0, "Call harmonic curve,failed!"},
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
        if (k >= 2) popup.enableOk(false);
        if (k == 7) popup.setCancelVisible(false);
        frm.book(CurveBook).setSheet(k);
        frm.book(PrintBook).setSheet(k);
        frm.Combo5->setCurrentIndex(k - 1);
        frm.Combo5_Click();

        for (;;) {
            const QString title = frm.Combo5->currentText();
            if (k <= 6) {
                const float rated = step.rated == 1 ? st.rated_u : step.rated == 2 ? st.rated_f : 0.0f;
                ok = qxjx_data(frm, title, step.cmd, rated, step.divisor);
            } else {
                ok = qxxb_data(frm, title, step.cmd);
            }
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
    if (ok) popup.startAutoClose();
    return {false, ok};
}

} // namespace station
