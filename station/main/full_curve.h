#pragma once
// The full curve run: the six transient curves and the harmonic block one after
// the other, with Abort/Retry/Ignore on a failed read, "CANCEL" from the wait
// pop-up, one summary of the ignored failures and the deviation texts at the end.
#include <functional>

namespace station {

class frm_main;

struct FullCurveResult {
    // True after Abort or "CANCEL": the caller runs its end step at once (test
    // controls back) and does nothing else with the pop-up.
    bool endedEarly = false;
    // The result of the last read (the harmonic read when the run went through).
    bool ok = false;
};

// Runs inside the console's "Call data" click, after the console took the test
// controls away and showed the pop-up. deviationText(n) writes the deviation
// text of curve sheet n (1, 2, 4, 5). Errors of the run's own steps (a failing
// workbook call, a rated value of 0 in a deviation text) go back to the caller.
FullCurveResult full_curve(frm_main& frm, const std::function<void(int sheet)>& deviationText);

} // namespace station
