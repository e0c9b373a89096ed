/*
 * Parses run-time control lines into changes of a Simulator: the generator model's configuration,
 * the fault, address and history of the instrument and of the load unit, the line speed and the
 * quit flag. applyControl splits a line into words, hands "unit ..." lines to applyUnitControl,
 * and matches the rest by command word and argument count. Every path returns one line starting
 * with "ok" or "error". Arguments are parsed and range-checked before anything is stored, so a
 * refused line leaves the settings as they were.
 */
#include "tools/sim5172/control.h"

#include <QStringList>

#include <cmath>

namespace sim {

namespace {

// Numbers use "." whatever the locale.
bool toNumber(const QString& text, double& out) {
    bool ok = false;
    out = text.toDouble(&ok);
    // Text that is not a number is refused, and so are results that are not finite, such as "inf"
    // or "nan".
    return ok && std::isfinite(out);
}

// Both bounds are inclusive; out may be written even on failure, so callers use it only after a
// true result.
bool toInt(const QString& text, int& out, int lo, int hi) {
    bool ok = false;
    out = text.toInt(&ok);
    return ok && out >= lo && out <= hi;
}

QString hexList(const QList<std::uint8_t>& bytes) {
    QStringList parts;
    for (std::uint8_t b : bytes)
        parts << QStringLiteral("%1").arg(b, 2, 16, QLatin1Char('0'));
    return parts.join(QLatin1Char(' '));
}

QString frameList(const QList<QByteArray>& frames) {
    QStringList parts;
    for (const QByteArray& f : frames)
        parts << QString::fromLatin1(f.toHex());
    // With no frames the answer is a bare "ok"; otherwise each frame is one space-separated hex
    // word.
    return parts.isEmpty() ? QStringLiteral("ok") : QStringLiteral("ok ") + parts.join(QLatin1Char(' '));
}

// The requests figure is the size of the instrument's command history.
QString status(const Simulator& sim) {
    const ModelConfig& c = sim.model.config();
    return QStringLiteral("ok address=%1 baud=%2 fault=%3 phases=%4 load=%5 rated=%6/%7 record-model=%8 "
                          "basic-phase=%9 requests=%10 ignored=%11")
        .arg(sim.instrument.address())
        .arg(sim.baud)
        .arg(faultName(sim.instrument.fault()))
        .arg(c.phases)
        .arg(c.loadPercent)
        .arg(c.ratedVoltage)
        .arg(c.ratedFrequency)
        .arg(c.recordModel)
        .arg(c.basicPhase)
        .arg(sim.instrument.history().size())
        .arg(sim.instrument.ignoredFrames());
}

} // namespace

QString controlHelp() {
    return QStringLiteral(
        "Run-time control, one command per line on standard input; each answer is one line\n"
        "on standard output, \"ok ...\" or \"error ...\":\n"
        "  fault MODE [COUNT]     none, silent, bad-sum, bad-start, partial, slow, hangup;\n"
        "                         COUNT replies only, then none again (default: until changed)\n"
        "  slow MS                time over which a slow reply is spread (default 8000)\n"
        "  phase 1|3              one-phase or three-phase generator\n"
        "  load PERCENT           load step, 0..150\n"
        "  rated VOLTS HERTZ      rated phase voltage and frequency\n"
        "  harmonic u|i ORDER PERCENT   harmonic content of the voltage or current (0 removes)\n"
        "  basic-phase 0|1|2      basic phase A, B or C\n"
        "  record-model 0..4      P-P, 1000, 2000, 4000, Har (up to 255 for a bad reply)\n"
        "  line 0..3              line 1P1, 3P3, 3P4, 3V3A (up to 255 for a bad reply)\n"
        "  frames                 the request frames received (hex), oldest first\n"
        "  pt RATIO               PT ratio\n"
        "  static-value ORD V|clear   fixed value V for ordinal ORD of the static block\n"
        "  fluctuation UMAX UMIN FMAX FMIN|off   fixed fluctuation block\n"
        "  adjusting UUP UDOWN FUP FDOWN|off     fixed adjusting data\n"
        "  wave-block SCALE V...|off   fixed wave record: scale x 10000 and signed values\n"
        "                         repeated over the samples read (200, or 30000 of the\n"
        "                         whole record)\n"
        "  wave-extremes MAX MIN|off   the record's MAX and MIN fields instead of the\n"
        "                         extremes of the fixed values\n"
        "  regulation u|f V...|off   fixed raw values 0..65535 of the voltage or frequency\n"
        "                         regulation records, repeated over their 200 values\n"
        "  address N              instrument address 0..255\n"
        "  baud N                 line speed used for pacing\n"
        "  seed N                 restart the noise from seed N\n"
        "  unbalance UA UB UC|off fixed voltages of the unbalance block\n"
        "  energy WH MINUTES|off  fixed energy and running time of the energy call\n"
        "  unit fault MODE [COUNT], unit address N, unit history, unit clear, unit status,\n"
        "  unit environment C PERCENT KPA   the same for the load and environment unit\n"
        "  history                command bytes received (hex), oldest first\n"
        "  clear                  forget the history\n"
        "  sent                   how many replies have gone out to their last byte\n"
        "  status                 the present settings\n"
        "  quit                   end the simulator\n");
}

namespace {

// Control lines for the load unit: "unit" and one of its own commands.
QString applyUnitControl(Simulator& sim, const QStringList& w) {
    // The error names "unit", not the sub-command.
    const auto bad = [] { return QStringLiteral("error bad arguments for unit"); };
    if (w.isEmpty()) return bad();
    const QString cmd = w[0].toLower();
    ModelConfig& c = sim.model.config();
    int n = 0;
    // COUNT must be 1..1000000; without it count stays -1, the value setFault receives for "until
    // changed".
    if (cmd == QLatin1String("fault") && (w.size() == 2 || w.size() == 3)) {
        const std::optional<Fault> f = faultFromName(w[1].toLower());
        int count = -1;
        if (!f || (w.size() == 3 && !toInt(w[2], count, 1, 1000000))) return bad();
        sim.loadUnit.setFault(*f, count);
    } else if (cmd == QLatin1String("address") && w.size() == 2 && toInt(w[1], n, 0, 255)) {
        sim.loadUnit.setAddress(std::uint8_t(n));
    } else if (cmd == QLatin1String("environment") && w.size() == 4) {
        // All three numbers must parse before the environment is replaced.
        std::array<float, 3> e{};
        for (int k = 0; k < 3; ++k) {
            double x = 0;
            if (!toNumber(w[1 + k], x)) return bad();
            e[std::size_t(k)] = float(x);
        }
        c.environment = e;
    } else if (cmd == QLatin1String("history") && w.size() == 1) {
        const QString list = hexList(sim.loadUnit.history());
        // An empty history answers a bare "ok", as frameList does.
        return list.isEmpty() ? QStringLiteral("ok") : QStringLiteral("ok ") + list;
    } else if (cmd == QLatin1String("frames") && w.size() == 1) {
        return frameList(sim.loadUnit.frames());
    } else if (cmd == QLatin1String("clear") && w.size() == 1) {
        sim.loadUnit.clearHistory();
    } else if (cmd == QLatin1String("status") && w.size() == 1) {
        // load shows the generator load shared with the instrument, set both by unit load steps
        // and by the instrument's "load" command.
        return QStringLiteral("ok address=%1 fault=%2 level=%3 inductive=%4 full-load=%5 load=%6")
            .arg(sim.loadUnit.address())
            .arg(faultName(sim.loadUnit.fault()))
            .arg(c.unitLoadLevel)
            .arg(c.unitInductive ? 1 : 0)
            .arg(c.unitFullLoad ? 1 : 0)
            .arg(c.loadPercent);
    } else {
        return bad();
    }
    return QStringLiteral("ok");
}

// "off" or n numbers into a fixed answer.
template <std::size_t N> bool fixedValues(const QStringList& w, std::optional<std::array<float, N>>& fixed) {
    // "off" clears the fixed answer, so the reply builders go back to computed values.
    if (w.size() == 2 && w[1] == QLatin1String("off")) {
        fixed.reset();
        return true;
    }
    // Otherwise exactly N numbers are needed: N is 3 for unbalance, so "unbalance 230 231 229" has
    // four words.
    if (w.size() != int(N) + 1) return false;
    std::array<float, N> v{};
    for (std::size_t k = 0; k < N; ++k) {
        double x = 0;
        if (!toNumber(w[int(k) + 1], x)) return false;
        v[k] = float(x);
    }
    // Stored only after every number has parsed.
    fixed = v;
    return true;
}

} // namespace

QString applyControl(Simulator& sim, const QString& line) {
    // simplified() collapses runs of whitespace, so "load   50" and "load 50" split alike; only
    // the command word is lower-cased, and arguments are compared as written.
    const QStringList w = line.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    if (w.isEmpty()) return QStringLiteral("error empty command");
    const QString cmd = w[0].toLower();
    // The remaining words go to the unit handler without the "unit" word.
    if (cmd == QLatin1String("unit")) return applyUnitControl(sim, w.mid(1));
    ModelConfig& c = sim.model.config();
    // The error names the command word as typed, lower-cased.
    const auto bad = [&] { return QStringLiteral("error bad arguments for %1").arg(cmd); };
    double x = 0;
    int n = 0;

    if (cmd == QLatin1String("fault") && (w.size() == 2 || w.size() == 3)) {
        const std::optional<Fault> f = faultFromName(w[1].toLower());
        int count = -1;
        // Unknown mode names and counts outside 1..1000000 are refused; with no count, -1 is
        // passed.
        if (!f || (w.size() == 3 && !toInt(w[2], count, 1, 1000000))) return bad();
        sim.instrument.setFault(*f, count);
    } else if (cmd == QLatin1String("slow") && w.size() == 2 && toInt(w[1], n, 0, 600000)) {
        sim.instrument.setSlowMs(n);
    } else if ((cmd == QLatin1String("phase") || cmd == QLatin1String("phases")) && w.size() == 2 &&
               (w[1] == QLatin1String("1") || w[1] == QLatin1String("3"))) {
        // Only the exact words "1" and "3" pass, so "03" is refused.
        c.phases = w[1].toInt();
    } else if (cmd == QLatin1String("load") && w.size() == 2 && toNumber(w[1], x) && x >= 0 && x <= 150) {
        // Stored as given; the unit's load steps write the same field, so the last one to run
        // wins.
        c.loadPercent = x;
    } else if (cmd == QLatin1String("rated") && w.size() == 3) {
        double f = 0;
        // Voltage and frequency are checked together and stored only if both pass.
        if (!toNumber(w[1], x) || !toNumber(w[2], f) || x <= 0 || x > 100000 || f <= 0 || f > 1000)
            return bad();
        c.ratedVoltage = x;
        c.ratedFrequency = f;
    } else if (cmd == QLatin1String("harmonic") && w.size() == 4) {
        const QString ch = w[1].toLower();
        if ((ch != QLatin1String("u") && ch != QLatin1String("i")) || !toInt(w[2], n, 2, 63) ||
            !toNumber(w[3], x) || x < 0 || x > 100)
            return bad();
        // Order 2..63 is the key in the chosen map; a percentage of 0 removes that order, any
        // other adds or replaces it.
        auto& table = ch == QLatin1String("u") ? c.voltageHarmonics : c.currentHarmonics;
        if (x == 0)
            table.erase(n);
        else
            table[n] = x;
    } else if (cmd == QLatin1String("basic-phase") && w.size() == 2 && toInt(w[1], n, 0, 2)) {
        c.basicPhase = n;
    } else if (cmd == QLatin1String("record-model") && w.size() == 2 && toInt(w[1], n, 0, 255)) {
        // Accepts up to 255, past the five record models, as the help describes.
        c.recordModel = n;
    } else if (cmd == QLatin1String("line") && w.size() == 2 && toInt(w[1], n, 0, 255)) {
        // Setting the line makes lineOf use it instead of the phase-count default.
        c.line = n;
    } else if (cmd == QLatin1String("pt") && w.size() == 2 && toNumber(w[1], x) && x > 0 && x <= 10000) {
        c.ptRatio = x;
    } else if (cmd == QLatin1String("static-value") && w.size() == 2 && w[1] == QLatin1String("clear")) {
        c.staticFixed.clear();
    } else if (cmd == QLatin1String("static-value") && w.size() == 3 && toInt(w[1], n, 0, ord::Count - 1) &&
               toNumber(w[2], x)) {
        // ORD must be a valid static-block ordinal; each fixed value stays per ordinal until
        // "static-value clear".
        c.staticFixed[n] = float(x);
    } else if ((cmd == QLatin1String("fluctuation") || cmd == QLatin1String("adjusting")) &&
               (w.size() == 2 || w.size() == 5)) {
        // Both commands share one parser and differ only in which fixed block they set.
        auto& fixed = cmd == QLatin1String("fluctuation") ? c.fluctuationFixed : c.adjustingFixed;
        if (w.size() == 2) {
            if (w[1] != QLatin1String("off")) return bad();
            fixed.reset();
        } else {
            std::array<float, 4> v{};
            for (int k = 0; k < 4; ++k) {
                if (!toNumber(w[1 + k], x)) return bad();
                v[k] = float(x);
            }
            fixed = v;
        }
    } else if (cmd == QLatin1String("wave-block") && w.size() == 2 && w[1] == QLatin1String("off")) {
        c.waveBlockFixed.reset();
    } else if (cmd == QLatin1String("wave-block") && w.size() >= 3 && toInt(w[1], n, 0, 0xFFFF)) {
        ModelConfig::WaveBlock block;
        block.scale10000 = n;
        for (int k = 2; k < w.size(); ++k) {
            int v = 0;
            if (!toInt(w[k], v, -32768, 32767)) return bad();
            block.values.push_back(v);
        }
        // Replacing the block also drops any extremes set earlier with wave-extremes.
        c.waveBlockFixed = std::move(block);
    } else if (cmd == QLatin1String("wave-extremes") && c.waveBlockFixed && w.size() == 2 &&
               w[1] == QLatin1String("off")) {
        // wave-extremes needs a fixed wave block; without one the line falls through to the
        // bad-arguments answer.
        c.waveBlockFixed->highest.reset();
        c.waveBlockFixed->lowest.reset();
    } else if (cmd == QLatin1String("wave-extremes") && c.waveBlockFixed && w.size() == 3) {
        int hi = 0, lo = 0;
        if (!toInt(w[1], hi, -32768, 32767) || !toInt(w[2], lo, -32768, 32767)) return bad();
        c.waveBlockFixed->highest = hi;
        c.waveBlockFixed->lowest = lo;
    } else if (cmd == QLatin1String("unbalance") && fixedValues(w, c.unbalanceFixed)) {
    } else if (cmd == QLatin1String("energy") && fixedValues(w, c.energyFixed)) {
    } else if (cmd == QLatin1String("regulation") && w.size() >= 3 &&
               (w[1] == QLatin1String("u") || w[1] == QLatin1String("f"))) {
        // Index 0 holds the voltage regulation values, index 1 the frequency ones.
        std::vector<int>& fixed = c.regulationFixed[w[1] == QLatin1String("f") ? 1 : 0];
        std::vector<int> values;
        // "off" alone stores an empty list; otherwise every value must be 0..65535 before the list
        // is replaced.
        if (!(w.size() == 3 && w[2] == QLatin1String("off"))) {
            for (int k = 2; k < w.size(); ++k) {
                int v = 0;
                if (!toInt(w[k], v, 0, 0xFFFF)) return bad();
                values.push_back(v);
            }
        }
        fixed = std::move(values);
    } else if (cmd == QLatin1String("address") && w.size() == 2 && toInt(w[1], n, 0, 255)) {
        sim.instrument.setAddress(std::uint8_t(n));
    } else if (cmd == QLatin1String("baud") && w.size() == 2 && toInt(w[1], n, 50, 4000000)) {
        // Accepted from 50 to 4000000.
        sim.baud = n;
    } else if (cmd == QLatin1String("seed") && w.size() == 2) {
        bool ok = false;
        // Any unsigned 32-bit value is a valid seed.
        const uint s = w[1].toUInt(&ok);
        if (!ok) return bad();
        sim.model.reseed(s);
    } else if (cmd == QLatin1String("history") && w.size() == 1) {
        const QString list = hexList(sim.instrument.history());
        return list.isEmpty() ? QStringLiteral("ok") : QStringLiteral("ok ") + list;
    } else if (cmd == QLatin1String("frames") && w.size() == 1) {
        return frameList(sim.instrument.frames());
    } else if (cmd == QLatin1String("clear") && w.size() == 1) {
        sim.instrument.clearHistory();
    } else if (cmd == QLatin1String("status") && w.size() == 1) {
        return status(sim);
    } else if (cmd == QLatin1String("quit") && w.size() == 1) {
        // Only sets the flag; the line still answers "ok".
        sim.quitRequested = true;
    } else if (cmd == QLatin1String("help") && w.size() == 1) {
        return QStringLiteral("ok see --help");
    } else {
        // A known command word with wrong arguments gets "bad arguments"; only words missing from
        // this list are reported as unknown.
        const bool known =
            QStringList{"fault",        "slow",        "phase",        "phases",       "load",      "rated",
                        "harmonic",     "basic-phase", "record-model", "pt",           "address",   "baud",
                        "seed",         "history",     "clear",        "status",       "quit",      "help",
                        "static-value", "fluctuation", "adjusting",    "wave-block",   "unbalance", "energy",
                        "line",         "frames",      "unit",         "wave-extremes"}
                .contains(cmd);
        return known ? bad() : QStringLiteral("error unknown command %1").arg(cmd);
    }
    return QStringLiteral("ok");
}

} // namespace sim
