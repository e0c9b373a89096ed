/*
 * Turns the label's effect settings into plain values for the control to apply: interval clamping
 * with step count and timer period, per-position colour rows, flash colours and the primary and
 * alternate pair. PulseState is the only part kept between ticks; advance moves its position up
 * and down between the ends and flips the flash phase at each turn.
 */
#include "anilabel/label_effects.h"

#include <cstdlib>
#include <limits>

namespace anilabel {

namespace {

// Longer intervals get more steps, so each tick stays near 41 ms: 1000/24, 500/12 and 250/6 all
// give 41.
qint16 stepsFor(qint32 interval) {
    if (interval >= 1000) return 24;
    if (interval >= 500) return 12;
    if (interval >= 250) return 6;
    return 4;
}

OleColor channelMix(OleColor a, OleColor b, int i, int n) {
    OleColor out = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const qint64 ca = (a >> shift) & 0xFF, cb = (b >> shift) & 0xFF;
        // Linear blend of one byte: i = 1 gives a and i = n gives b; with a 0, b 255, n 4 and i 2
        // it is (2*0 + 1*255)/3 = 85. The loop covers only the three colour bytes, so the result
        // never has the system-colour bit set.
        const qint64 v = ((n - i) * ca + (i - 1) * cb) / (n - 1);
        out |= OleColor(v & 0xFF) << shift;
    }
    return out;
}

} // namespace

IntervalPlan planInterval(qint32 interval, bool enabled, bool pulsing, bool flashing, bool designMode) {
    IntervalPlan plan;
    plan.interval = interval;
    if (!enabled) return plan; // a disabled control only keeps the value
    plan.touchTimer = true;
    if (pulsing) {
        qint16 steps = 0;
        if (interval >= 125 && interval <= 30000) {
            steps = stepsFor(interval);
        } else {
            // For example, 40000 becomes 30000 with 24 steps and a timer period of 1250.
            plan.warning = kPulseIntervalWarning;
            if (interval > 30000) {
                plan.interval = 30000;
                steps = 24;
            } else {
                plan.interval = 125;
                steps = 4;
            }
        }
        plan.pulseSteps = steps;
        plan.timerInterval = plan.interval / steps;
        plan.timerEnabled = !designMode;
    } else {
        if (interval < 55 || interval > 30000) {
            plan.warning = kFlashIntervalWarning;
            if (interval >= 55) {
                plan.interval = 30000;
                plan.pulseSteps = 24;
            } else {
                plan.interval = 55;
                plan.pulseSteps = 4;
            }
        }
        plan.timerInterval = plan.interval;
        plan.timerEnabled = !designMode && flashing;
    }
    // Outside design mode the warning is dropped, so an out-of-range value is clamped silently.
    if (!designMode) plan.warning.clear();
    return plan;
}

QVector<PulseRow> buildColorTable(OleColor f, OleColor a, OleColor backColor, OleColor textShadow, int n,
                                  bool useAlternate, const ColorResolver& toRgb) {
    QVector<PulseRow> rows(n);
    if (n < 2) return rows;
    // Colours are resolved to RGB once for blending; the first and last rows keep f and backColor
    // as given.
    const OleColor fr = toRgb(f), ar = toRgb(a), br = toRgb(backColor), sr = toRgb(textShadow);
    for (int i = 1; i <= n; ++i) {
        PulseRow& row = rows[i - 1];
        if (useAlternate) {
            row.back = i == 1 ? f : channelMix(fr, br, i, n);
            row.fore = i == n ? f : channelMix(fr, ar, n + 1 - i, n);
            row.shadow = i < n ? textShadow : sr;
        } else {
            row.back = i == 1 ? backColor : channelMix(br, fr, i, n);
            row.shadow = i == n ? backColor : channelMix(br, sr, n + 1 - i, n);
        }
    }
    if (!useAlternate) {
        // Fore is back in reverse order: with n 4, row 1's fore is row 4's back, so fore glides
        // from f towards the back colour while back glides the other way.
        for (int i = 1; i <= n; ++i)
            rows[i - 1].fore = rows[n - i].back;
    }
    return rows;
}

FlashSet flashSet(bool phase, bool useAlternate, OleColor f, OleColor a, OleColor backColor,
                  OleColor foreColor, OleColor textShadow) {
    if (phase) {
        if (useAlternate) return {f, a, textShadow};
        return {f, backColor, backColor};
    }
    if (useAlternate) return {backColor, foreColor, textShadow};
    return {backColor, f, textShadow};
}

void PulseState::advance(qint32 late, qint16 steps, bool pulsing) {
    if (direction == 0) direction = 1;
    if (!pulsing) {
        // With flashing alone, an odd count flips the phase; an even count leaves both the phase
        // and flashChanged as they were.
        if (late % 2 != 0) {
            flashPhase = !flashPhase;
            flashChanged = true;
        }
        return;
    }
    if (steps <= 0) return;
    // A sum outside the 16-bit range leaves the position where it was.
    const qint64 sum = qint64(position) + qint64(direction) * late;
    if (sum >= std::numeric_limits<qint16>::min() && sum <= std::numeric_limits<qint16>::max())
        position = qint16(sum);
    // Folds the position back into 0..steps: q counts whole spans passed and r is the remainder,
    // with C++ division truncating towards zero. With steps 4, position 3 rising and late 3, the
    // sum 6 gives q 1, so the position becomes 2, the direction turns down and the phase flips.
    const int q = position / steps;
    const int r = std::abs(position % steps);
    const bool qEven = q % 2 == 0;
    if (direction > 0) {
        if (qEven) {
            position = qint16(r);
            flashChanged = false;
        } else { // the upper end reached or passed
            position = qint16(steps - r);
            direction = -1;
            flashPhase = !flashPhase;
            flashChanged = true;
        }
    } else if (position >= 0) {
        flashChanged = false;
    } else if (qEven) { // the lower end passed
        position = qint16(r);
        direction = 1;
        flashPhase = !flashPhase;
        flashChanged = true;
    } else {
        position = qint16(steps - r);
        flashChanged = false;
    }
}

ColourPair effectColours(bool hovering, bool useAlternate, OleColor foreColor, OleColor colorHover,
                         OleColor colorAlternate) {
    if (hovering && useAlternate) return {foreColor, foreColor == colorHover ? colorAlternate : colorHover};
    if (hovering) return {colorHover, colorAlternate};
    return {foreColor, colorAlternate};
}

} // namespace anilabel
