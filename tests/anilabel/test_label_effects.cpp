// Effect timing and colours: the interval rules, the pulse glide and its late
// ticks, the flash phase, the colour table and the flash sets.
#include "anilabel/label_effects.h"

#include <QTest>

using namespace anilabel;

namespace {
// System colours of the test: index n becomes 0x0n0n0n.
OleColor fakeSystem(OleColor c) {
    // Values that fail isSystemColor pass through unchanged. Otherwise the low byte n is copied
    // into all three bytes, so 0x80000005 becomes 0x050505. The colour-table tests use this to
    // check which entries were translated and which were kept as given.
    if (!isSystemColor(c)) return c;
    const OleColor n = c & 0xFF;
    return n | n << 8 | n << 16;
}
} // namespace

// Each private slot is one test. A slot ending in _data fills the rows that QFETCH reads in the
// slot of the same name.
class TestLabelEffects : public QObject {
    Q_OBJECT
  private slots:
    void intervalRules_data();
    void intervalRules();
    void warningsOnlyAtDesignTime();
    void disabledControlOnlyKeepsTheInterval();
    void pulseGlidesAndTurns();
    void lateTicksCatchUpLikeSingleTicks();
    void positionSumOutsideIntegerRangeIsKept();
    void flashingAloneTogglesOnOddCounts();
    void colourTableWithoutAlternate();
    void colourTableWithAlternate();
    void flashSets_data();
    void flashSets();
    void hoverChoosesTheColourPair_data();
    void hoverChoosesTheColourPair();
};

void TestLabelEffects::intervalRules_data() {
    QTest::addColumn<int>("interval");
    QTest::addColumn<bool>("pulsing");
    QTest::addColumn<bool>("flashing");
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("steps"); // 0: the step count is left as it was
    QTest::addColumn<int>("tick");
    QTest::addColumn<bool>("timerOn");
    QTest::addColumn<bool>("warned");
    // The row counts follow the rows below. With pulsing, the stored value is clamped to
    // 125..30000. The step count is 24 from 1000 up, 12 from 500, 6 from 250, and 4 below that.
    // The tick is the stored value divided by the steps and truncated: 1000/24 gives 41 and 249/4
    // gives 62. Without pulsing, the minimum is 55 and the tick equals the stored value. In those
    // rows a step count appears only where the value was clamped: 4 when raised and 24 when
    // lowered.
    QTest::newRow("pulse 1000") << 1000 << true << false << 1000 << 24 << 41 << true << false;
    QTest::newRow("pulse 999") << 999 << true << false << 999 << 12 << 83 << true << false;
    QTest::newRow("pulse 500") << 500 << true << false << 500 << 12 << 41 << true << false;
    QTest::newRow("pulse 250") << 250 << true << true << 250 << 6 << 41 << true << false;
    QTest::newRow("pulse 249") << 249 << true << false << 249 << 4 << 62 << true << false;
    QTest::newRow("pulse 124 raised") << 124 << true << false << 125 << 4 << 31 << true << true;
    QTest::newRow("pulse 30001 lowered") << 30001 << true << false << 30000 << 24 << 1250 << true << true;
    QTest::newRow("pulse 30000") << 30000 << true << false << 30000 << 24 << 1250 << true << false;
    QTest::newRow("flash 40 raised") << 40 << false << true << 55 << 4 << 55 << true << true;
    QTest::newRow("flash 30001 lowered") << 30001 << false << true << 30000 << 24 << 30000 << true << true;
    QTest::newRow("flash 55") << 55 << false << true << 55 << 0 << 55 << true << false;
    QTest::newRow("flash 500") << 500 << false << true << 500 << 0 << 500 << true << false;
    QTest::newRow("no effect") << 500 << false << false << 500 << 0 << 500 << false << false;
    QTest::newRow("no effect, 20 raised") << 20 << false << false << 55 << 4 << 55 << false << true;
}

void TestLabelEffects::intervalRules() {
    QFETCH(int, interval);
    QFETCH(bool, pulsing);
    QFETCH(bool, flashing);
    QFETCH(int, stored);
    QFETCH(int, steps);
    QFETCH(int, tick);
    QFETCH(bool, timerOn);
    QFETCH(bool, warned);
    // This is the run-time plan, with the last argument false. It stores the clamped value, always
    // touches the timer, enables the timer only when an effect is on, and never returns a warning.
    const IntervalPlan run = planInterval(interval, true, pulsing, flashing, false);
    QCOMPARE(run.interval, stored);
    // value_or(0) turns an unset step count into 0, which matches the convention of the steps
    // column.
    QCOMPARE(run.pulseSteps.value_or(0), steps);
    QVERIFY(run.touchTimer);
    QCOMPARE(run.timerInterval, tick);
    QCOMPARE(run.timerEnabled, timerOn);
    QVERIFY(run.warning.isEmpty());

    // This is the same input at design time. The stored value matches the run-time value, but the
    // timer stays off, and a warning appears exactly in the rows whose value was clamped.
    const IntervalPlan design = planInterval(interval, true, pulsing, flashing, true);
    QCOMPARE(design.interval, stored);
    QCOMPARE(design.timerEnabled, false);
    QCOMPARE(!design.warning.isEmpty(), warned);
}

void TestLabelEffects::warningsOnlyAtDesignTime() {
    // The warning text depends on the effect. A too-short pulse interval gets the pulse warning,
    // and flashing alone gets the flash warning. The same flash call at run time stays silent.
    QCOMPARE(planInterval(124, true, true, false, true).warning, kPulseIntervalWarning);
    QCOMPARE(planInterval(40, true, false, true, true).warning, kFlashIntervalWarning);
    QVERIFY(planInterval(40, true, false, true, false).warning.isEmpty());
}

void TestLabelEffects::disabledControlOnlyKeepsTheInterval() {
    // With the second argument false, 40 is stored as given, not raised to 55 or 125. The timer
    // and the step count are left alone, and there is no warning even at design time.
    const IntervalPlan plan = planInterval(40, false, true, true, true);
    QCOMPARE(plan.interval, 40);
    QVERIFY(!plan.touchTimer);
    QVERIFY(!plan.pulseSteps);
    QVERIFY(plan.warning.isEmpty());
}

// With 4 steps, the position climbs 1 to 4, falls to 0 and climbs again, so one glide takes 8
// ticks. flashChanged is set at zero-based ticks 3, 8 and 11: on arriving at the top 4, and on the
// first step up out of 0.
void TestLabelEffects::pulseGlidesAndTurns() {
    PulseState s;
    QList<int> positions, turns;
    bool phase = false;
    for (int i = 0; i < 13; ++i) {
        s.advance(1, 4, true);
        positions << s.position;
        if (s.flashChanged) {
            turns << i;
            // Each reported change must really flip the phase, and each tick without a change must
            // leave the phase as it was.
            QVERIFY(s.flashPhase != phase);
            phase = s.flashPhase;
        } else {
            QCOMPARE(s.flashPhase, phase);
        }
    }
    QCOMPARE(positions, QList<int>({1, 2, 3, 4, 3, 2, 1, 0, 1, 2, 3, 4, 3}));
    QCOMPARE(turns, QList<int>({3, 8, 11}));
}

void TestLabelEffects::lateTicksCatchUpLikeSingleTicks() {
    // From every state of a glide, k due ticks at once end where k single ticks end.
    for (qint16 steps : {4, 6, 12, 24}) {
        PulseState start;
        // A glide repeats every 2 × steps ticks. Warming for 3 × steps ticks therefore tests every
        // state at least once, in both directions.
        for (int warm = 0; warm < 3 * steps; ++warm) {
            start.advance(1, steps, true);
            // A delay of up to steps ticks is half a glide, so a single catch-up can cross a turn.
            for (int k = 1; k <= steps; ++k) {
                // Both copies start from the same state. The first takes k ticks in one call and
                // the second takes k calls of one tick.
                PulseState once = start, single = start;
                once.advance(k, steps, true);
                for (int i = 0; i < k; ++i)
                    single.advance(1, steps, true);
                QVERIFY2(once.position == single.position && once.direction == single.direction,
                         qPrintable(QStringLiteral("steps %1 from %2/%3 late %4: %5/%6 vs %7/%8")
                                        .arg(steps)
                                        .arg(start.position)
                                        .arg(start.direction)
                                        .arg(k)
                                        .arg(once.position)
                                        .arg(once.direction)
                                        .arg(single.position)
                                        .arg(single.direction)));
            }
        }
    }
}

// After two ticks the position is 2. 40000 late ticks is 5000 full glides of 8 ticks each, so the
// state must come back to position 2 going up. This holds even though adding 40000 to the position
// goes past the qint16 range.
void TestLabelEffects::positionSumOutsideIntegerRangeIsKept() {
    PulseState s;
    s.advance(1, 4, true);
    s.advance(1, 4, true);
    QCOMPARE(s.position, qint16(2));
    s.advance(40000, 4, true);
    QCOMPARE(s.position, qint16(2));
    QCOMPARE(s.direction, qint16(1));
}

void TestLabelEffects::flashingAloneTogglesOnOddCounts() {
    // Flashing alone has the third argument false. The phase follows the parity of the tick count:
    // odd counts flip it and even counts keep it.
    PulseState s;
    s.advance(2, 4, false); // one late tick: no toggle, nothing changed yet
    QVERIFY(!s.flashPhase);
    QVERIFY(!s.flashChanged);
    s.advance(1, 4, false);
    QVERIFY(s.flashPhase);
    QVERIFY(s.flashChanged);
    s.advance(2, 4, false); // even: the phase stays, the flash colours still apply
    QVERIFY(s.flashPhase);
    QVERIFY(s.flashChanged);
    // Three is odd, so the phase flips back off.
    s.advance(3, 4, false);
    QVERIFY(!s.flashPhase);
}

void TestLabelEffects::colourTableWithoutAlternate() {
    // Colours keep red in the low byte. back is a system colour, which fakeSystem turns into
    // 0x050505 for the in-between rows.
    const OleColor red = 0x0000FF, back = 0x80000005, shadow = 0x000000;
    // Without alternate, the value 0xFF0000 shows up in none of the asserted entries.
    const QVector<PulseRow> t = buildColorTable(red, 0xFF0000, back, shadow, 4, false, fakeSystem);
    QCOMPARE(t.size(), 4);
    // Back glides from the back colour to F; the fore column is it reversed.
    QCOMPARE(t[0].back, back); // the end kept as given, system colour untranslated
    // Each step is a third of the way from 0x050505 to 0x0000FF, truncated. Red: 5 + 250/3 = 88.3,
    // giving 0x58. Green and blue: 5 − 5/3 = 3.3, giving 3. Row 2: 5 + 500/3 = 171.7 gives 0xAB,
    // and 5 − 10/3 = 1.7 gives 1.
    QCOMPARE(t[1].back, OleColor(0x030358));
    QCOMPARE(t[2].back, OleColor(0x0101AB));
    QCOMPARE(t[3].back, red);
    QCOMPARE(t[0].fore, red);
    QCOMPARE(t[2].fore, t[1].back);
    QCOMPARE(t[3].fore, back);
    // The shadow fades from the text-shadow colour to the back colour with the text.
    QCOMPARE(t[0].shadow, shadow);
    // The shadow goes from 0 toward the translated back colour 0x050505: 5/3 = 1.7, truncated to 1
    // in each byte. The last row holds the back colour untranslated.
    QCOMPARE(t[1].shadow, OleColor(0x010101));
    QCOMPARE(t[3].shadow, back);
}

void TestLabelEffects::colourTableWithAlternate() {
    const OleColor f = 0x0000FF, a = 0x00FF00, back = 0xFFFFFF, shadow = 0x80000010;
    // With alternate, the back column glides from f to the back colour, and the fore column glides
    // from a to f.
    const QVector<PulseRow> t = buildColorTable(f, a, back, shadow, 4, true, fakeSystem);
    QCOMPARE(t[0].back, f);
    QCOMPARE(t[3].back, back);
    QCOMPARE(t[0].fore, a);
    // One third of the way from 0x00FF00 to 0x0000FF: red 255/3 = 85 (0x55) and green 255 − 85 =
    // 170 (0xAA).
    QCOMPARE(t[1].fore, OleColor(0x00AA55));
    QCOMPARE(t[3].fore, f);
    // The shadow column keeps the given system colour untranslated except in the last row, which
    // holds its translation 0x101010.
    for (int i = 0; i < 3; ++i)
        QCOMPARE(t[i].shadow, shadow);
    QCOMPARE(t[3].shadow, OleColor(0x101010));
}

void TestLabelEffects::flashSets_data() {
    // Each argument is a different small number, so each slot of the result shows which argument
    // it came from.
    const OleColor f = 1, a = 2, back = 3, fore = 4, shadow = 5;
    QTest::addColumn<bool>("phase");
    QTest::addColumn<bool>("alternate");
    QTest::addColumn<QList<uint>>("set");
    // With the phase on and alternate, the result is f, a and shadow. With the phase on and no
    // alternate, both the text and the shadow take the back colour, so the text vanishes. With the
    // phase off, the result is the back colour with fore and shadow when alternate is set, and the
    // back colour with f and shadow when it is not.
    QTest::newRow("on, alternate") << true << true << QList<uint>{f, a, shadow};
    QTest::newRow("on, text disappears") << true << false << QList<uint>{f, back, back};
    QTest::newRow("off, alternate") << false << true << QList<uint>{back, fore, shadow};
    QTest::newRow("off") << false << false << QList<uint>{back, f, shadow};
}

void TestLabelEffects::flashSets() {
    QFETCH(bool, phase);
    QFETCH(bool, alternate);
    QFETCH(QList<uint>, set);
    // The arguments go in the order f, a, back, fore, shadow, matching the constants in
    // flashSets_data.
    const FlashSet s = flashSet(phase, alternate, 1, 2, 3, 4, 5);
    QCOMPARE(QList<uint>({s.back, s.fore, s.shadow}), set);
}

void TestLabelEffects::hoverChoosesTheColourPair_data() {
    QTest::addColumn<bool>("hovering");
    QTest::addColumn<bool>("alternate");
    QTest::addColumn<uint>("fore");
    QTest::addColumn<uint>("f");
    QTest::addColumn<uint>("a");
    const uint hover = 7, alt = 9;
    // The hover colour is 7 and the alternate is 9. When hovering with alternate and fore already
    // equal to 7, the pair is 7 and 9. When fore differs, fore stays first and the hover colour
    // moves into the second place. When hovering without alternate, the pair is 7 and 9 whatever
    // fore is. When not hovering, the pair is fore and 9.
    QTest::newRow("hover, alternate, fore is hover") << true << true << hover << hover << alt;
    QTest::newRow("hover, alternate, fore differs") << true << true << 1u << 1u << hover;
    QTest::newRow("hover without alternate") << true << false << 1u << hover << alt;
    QTest::newRow("not hovering") << false << true << 1u << 1u << alt;
}

void TestLabelEffects::hoverChoosesTheColourPair() {
    QFETCH(bool, hovering);
    QFETCH(bool, alternate);
    QFETCH(uint, fore);
    QFETCH(uint, f);
    QFETCH(uint, a);
    const ColourPair p = effectColours(hovering, alternate, fore, 7, 9);
    QCOMPARE(p.f, f);
    QCOMPARE(p.a, a);
}

// These tests only compute values, so they run without an application object.
QTEST_APPLESS_MAIN(TestLabelEffects)
#include "test_label_effects.moc"
