#pragma once
// Timing and colour arithmetic of the animated label's effects: the interval
// rules, the pulse glide with its late-tick catch-up, the flash phase and the
// interpolated colour table. Pure state, so the control only applies results.
#include <QString>
#include <QVector>
#include <QtGlobal>

#include <functional>
#include <optional>

namespace anilabel {

// OLE colour: red in bits 0-7, green 8-15, blue 16-23; with the high bit set the
// low byte names a system colour.
using OleColor = quint32;
constexpr bool isSystemColor(OleColor c) {
    return (c & 0x80000000u) != 0;
}
// Makes any OLE colour RGB (system colours through the given lookup).
using ColorResolver = std::function<OleColor(OleColor)>;

inline const QString kPulseIntervalWarning = QStringLiteral(
    "The Interval Property for ZephraAniLabel must be >= 125 and <=30000 when using ForePulsing and/or "
    "BackPulsing");
inline const QString kFlashIntervalWarning = QStringLiteral(
    "The Interval Property for ZephraAniLabel must be >= 55 and <=30000 unless using ForePulsing and/or "
    "BackPulsing, in which case it must be >= 125.");

// What setting an interval does, given the switches and the control's state.
struct IntervalPlan {
    qint32 interval = 0;              // the value stored (clamped when the rules apply)
    std::optional<qint16> pulseSteps; // set (and the table made dirty) when present
    bool touchTimer = false;          // the flash/pulse timer is set as below
    qint32 timerInterval = 0;
    bool timerEnabled = false;
    QString warning; // shown at design time only
};
IntervalPlan planInterval(qint32 interval, bool enabled, bool pulsing, bool flashing, bool designMode);

// The colours shown at one pulse position.
struct PulseRow {
    OleColor back = 0;
    OleColor fore = 0;
    OleColor shadow = 0;
};
// Rows 1..n in index 0..n-1. F the primary, A the alternate colour.
QVector<PulseRow> buildColorTable(OleColor f, OleColor a, OleColor backColor, OleColor textShadow, int n,
                                  bool useAlternate, const ColorResolver& toRgb);

// The flash set of one phase; unset members are not applied.
struct FlashSet {
    OleColor back = 0;
    OleColor fore = 0;
    OleColor shadow = 0;
};
FlashSet flashSet(bool phase, bool useAlternate, OleColor f, OleColor a, OleColor backColor,
                  OleColor foreColor, OleColor textShadow);

// The pulse and flash state kept from tick to tick.
struct PulseState {
    qint16 position = 0;
    qint16 direction = 0;
    bool flashPhase = false;
    bool flashChanged = false;

    // Moves by `late` ticks (the one due now included). Pulsing glides between
    // 1 and steps and back; flashing alone toggles on odd counts.
    void advance(qint32 late, qint16 steps, bool pulsing);
};

// The colour pair (primary, alternate) that the effects use now.
struct ColourPair {
    OleColor f = 0;
    OleColor a = 0;
};
ColourPair effectColours(bool hovering, bool useAlternate, OleColor foreColor, OleColor colorHover,
                         OleColor colorAlternate);

} // namespace anilabel
