// The frame tables: every command's lengths, every field's place, encode and
// decode agreeing with each other and with replies written out byte by byte.
#include "station/link/frames.h"
#include "support/error_of.h"

#include <QtTest>

#include <bit>
#include <functional>
#include <set>

using namespace station::frames;

namespace {

// A reply with every field filled with values that differ per element, its
// typed decode compared with what went in, and each element's raw pattern.
struct Sample {
    // The encoded reply, as long as its layout.
    QByteArray bytes;
    // Whether decoding the bytes gave back every field that was encoded.
    bool roundTrip = false;
    std::function<quint32(const Field&, int)> expected; // raw pattern of element k of a field
};

// Raw bits of a single, the form readRaw returns for four-byte fields.
quint32 singleBits(float v) {
    return std::bit_cast<quint32>(v);
}

// Steps of 0.25 are exact in a single, so every round trip compares equal bit for bit; k = 2 gives
// 2.0.
float singleAt(int k) {
    return 1.5f + float(k) * 0.25f;
}
// Steps of 257 change both bytes of the word, so a swapped byte order shows; k = 1 gives 0x1335.
quint16 wordAt(int k) {
    return quint16(0x1234 + 257 * k);
}
// Starts negative so the sign bit is exercised; readRaw sees the value as its 16-bit pattern.
qint16 signedAt(int k) {
    return qint16(-20000 + 311 * k);
}

// Looks up a field by its table name. Returns nullptr when no field has the name, which callers
// check with QVERIFY.
const Field* fieldNamed(std::span<const Field> fields, const char* name) {
    for (const Field& f : fields)
        if (QByteArray(f.name) == name) return &f;
    return nullptr;
}

// Builds the sample for one layout name. Every reply is encoded with 7 as its second byte, which
// encodeAndDecodeAgree checks. An unknown name gets a default Sample with no bytes and roundTrip
// false, so its test fails.
Sample sampleFor(const QString& layout) {
    Sample s;
    if (layout == "static data") {
        StaticReply r;
        for (int k = 0; k < static_data::kCount; ++k)
            r.values[std::size_t(k)] = singleAt(k);
        s.bytes = encodeStatic(r, 7);
        s.roundTrip = decodeStatic(s.bytes).values == r.values;
        s.expected = [](const Field&, int k) { return singleBits(singleAt(k)); };
    } else if (layout == "short static data") {
        ShortStaticReply r;
        for (int k = 0; k < short_static::kCount; ++k)
            r.values[std::size_t(k)] = singleAt(k);
        s.bytes = encodeShortStatic(r, 7);
        s.roundTrip = decodeShortStatic(s.bytes).values == r.values;
        s.expected = [](const Field&, int k) { return singleBits(singleAt(k)); };
    } else if (layout == "transient curve") {
        TransientReply r;
        r.phase = 2;
        r.tolerance = 0.05f;
        for (int k = 0; k < transient::kSamples; ++k)
            r.samples[std::size_t(k)] = wordAt(k);
        r.recoveryMs = 12001;
        // 0xFFFF is the top of the 16-bit range.
        r.extreme = 0xFFFF;
        r.scale = 2.5f;
        // The transient layout serves several curve commands, so the command is passed in; this
        // one is transientCurve(5).
        s.bytes = encodeTransient(r, 7, Command::DecreaseCurrentCurve);
        const TransientReply d = decodeTransient(s.bytes);
        s.roundTrip = d.phase == r.phase && d.tolerance == r.tolerance && d.samples == r.samples &&
                      d.recoveryMs == r.recoveryMs && d.extreme == r.extreme && d.scale == r.scale;
        // Names not matched below fall through to scale, the last field.
        s.expected = [r](const Field& f, int k) -> quint32 {
            const QByteArray n = f.name;
            if (n == "phase") return r.phase;
            if (n == "tolerance") return singleBits(r.tolerance);
            if (n == "samples") return wordAt(k);
            if (n == "recovery ms") return r.recoveryMs;
            if (n == "extreme") return r.extreme;
            return singleBits(r.scale);
        };
    } else if (layout == "harmonic data") {
        HarmonicReply r;
        r.phase = 1;
        for (int k = 0; k < harmonic::kSamples; ++k) {
            r.voltage[std::size_t(k)] = signedAt(k);
            // Current takes the elements after voltage's, so the two arrays never hold equal
            // values at the same index.
            r.current[std::size_t(k)] = signedAt(k + 128);
        }
        s.bytes = encodeHarmonic(r, 7);
        const HarmonicReply d = decodeHarmonic(s.bytes);
        s.roundTrip = d.phase == r.phase && d.voltage == r.voltage && d.current == r.current;
        s.expected = [](const Field& f, int k) -> quint32 {
            const QByteArray n = f.name;
            if (n == "phase") return 1;
            // The raw pattern of a signed element is its 16-bit two's complement.
            return quint16(signedAt(n == "voltage" ? k : k + 128));
        };
    } else if (layout == "fluctuation data" || layout == "adjusting data") {
        // Both layouts share this reply type and encoder and differ only in the command passed.
        const FourValueReply r{2, {231.456f, 228.0f, 50.123f, 49.9f}};
        s.bytes = encodeFourValues(
            r, 7, layout == "fluctuation data" ? Command::FluctuationData : Command::AdjustingData);
        const FourValueReply d = decodeFourValues(s.bytes);
        s.roundTrip = d.phase == r.phase && d.values == r.values;
        s.expected = [r](const Field& f, int k) -> quint32 {
            return QByteArray(f.name) == "basic phase" ? r.phase : singleBits(r.values[std::size_t(k)]);
        };
    } else if (layout == "parameters") {
        const ParameterReply r{2.5f, 40.f, 0.05f, 0.02f, 400.f, 50.f, 3, 1, 2};
        s.bytes = encodeParameters(r, 7);
        const ParameterReply d = decodeParameters(s.bytes);
        s.roundTrip = d.ptRatio == r.ptRatio && d.ctRatio == r.ctRatio && d.voltageRange == r.voltageRange &&
                      d.frequencyRange == r.frequencyRange && d.ratedVoltage == r.ratedVoltage &&
                      d.ratedFrequency == r.ratedFrequency && d.recordModel == r.recordModel &&
                      d.basicPhase == r.basicPhase && d.line == r.line;
        s.expected = [r](const Field& f, int) -> quint32 {
            const QByteArray n = f.name;
            if (n == "PT ratio") return singleBits(r.ptRatio);
            if (n == "CT ratio") return singleBits(r.ctRatio);
            if (n == "voltage range") return singleBits(r.voltageRange);
            if (n == "frequency range") return singleBits(r.frequencyRange);
            if (n == "rated voltage") return singleBits(r.ratedVoltage);
            if (n == "rated frequency") return singleBits(r.ratedFrequency);
            if (n == "record model") return r.recordModel;
            if (n == "basic phase") return r.basicPhase;
            // The one remaining field, line.
            return r.line;
        };
    } else if (layout == "unbalance block") {
        const UnbalanceReply r{{400.f, 400.f, 380.5f}};
        s.bytes = encodeUnbalance(r, 7);
        s.roundTrip = decodeUnbalance(s.bytes).voltages == r.voltages;
        s.expected = [r](const Field&, int k) { return singleBits(r.voltages[std::size_t(k)]); };
    } else if (layout == "energy") {
        const EnergyReply r{12345.6f, 61.5f};
        s.bytes = encodeEnergy(r, 7);
        const EnergyReply d = decodeEnergy(s.bytes);
        s.roundTrip = d.energyWh == r.energyWh && d.minutes == r.minutes;
        s.expected = [r](const Field& f, int) {
            return singleBits(QByteArray(f.name) == "energy Wh" ? r.energyWh : r.minutes);
        };
    } else if (layout == "wave block") {
        WaveBlock b;
        b.phase = 2;
        b.recordModel = 4;
        // Stored as a raw word. scale() divides it by 10000, as literalReplies shows with 20000
        // giving 2.0.
        b.scale10000 = 12345;
        b.highest = 2049;
        b.lowest = -7;
        for (int k = 0; k < wave_block::kValues; ++k)
            b.values[std::size_t(k)] = signedAt(k);
        s.bytes = encodeWaveBlock(b, 7);
        const WaveBlock d = decodeWaveBlock(s.bytes);
        s.roundTrip = d.phase == b.phase && d.recordModel == b.recordModel && d.scale10000 == b.scale10000 &&
                      d.highest == b.highest && d.lowest == b.lowest && d.values == b.values;
        s.expected = [b](const Field& f, int k) -> quint32 {
            const QByteArray n = f.name;
            if (n == "basic phase") return b.phase;
            if (n == "record model") return b.recordModel;
            if (n == "scale") return b.scale10000;
            // highest and lowest are signed, and their raw pattern is the 16-bit form: -7 is
            // 0xFFF9.
            if (n == "highest") return quint16(b.highest);
            if (n == "lowest") return quint16(b.lowest);
            return quint16(signedAt(k));
        };
    } else if (layout == "regulation block") {
        RegulationBlock b;
        b.phase = 1;
        for (int k = 0; k < regulation_block::kValues; ++k)
            b.values[std::size_t(k)] = wordAt(k);
        s.bytes = encodeRegulationBlock(b, 7);
        s.roundTrip = true; // nothing in the station decodes it yet
        s.expected = [](const Field& f, int k) -> quint32 {
            return QByteArray(f.name) == "phase" ? 1 : wordAt(k);
        };
    }
    return s;
}

// True when the low byte of the sum of all bytes but the last equals the last byte. For the
// acknowledge aa 01 60 0b, 0xAA + 0x01 + 0x60 = 0x10B, which gives 0B.
bool sumOk(const QByteArray& b) {
    unsigned sum = 0;
    for (int k = 0; k + 1 < b.size(); ++k)
        sum += quint8(b[k]);
    return quint8(sum & 0xFF) == quint8(b.back());
}

} // namespace

class TestFrames : public QObject {
    Q_OBJECT

  private slots:
    // Lengths as the instrument's command list gives them, written out here.
    void commandLengths_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("request");
        QTest::addColumn<int>("reply");
        // One row per command: code, request length, reply length. The 44 rows match the count
        // everyCommandIsListedOnce expects. 0x7A is listed with reply length 0.
        const std::array<std::array<int, 3>, 44> rows{{
            {0x34, 4, 44},  {0x35, 4, 4},   {0x36, 4, 4},   {0x37, 4, 4},   {0x38, 4, 4},   {0x3A, 8, 4},
            {0x3B, 8, 4},   {0x3F, 4, 72},  {0x40, 4, 4},   {0x41, 4, 4},   {0x42, 4, 4},   {0x43, 4, 12},
            {0x50, 4, 4},   {0x51, 4, 4},   {0x52, 4, 4},   {0x58, 8, 4},   {0x59, 8, 4},   {0x5A, 8, 4},
            {0x5B, 8, 4},   {0x4A, 4, 36},  {0x53, 4, 4},   {0x54, 4, 4},   {0x55, 4, 4},   {0x56, 4, 4},
            {0x57, 4, 4},   {0x60, 4, 4},   {0x61, 4, 21},  {0x62, 4, 4},   {0x63, 4, 4},   {0x64, 4, 417},
            {0x65, 4, 417}, {0x66, 4, 417}, {0x67, 4, 417}, {0x68, 4, 417}, {0x69, 4, 417}, {0x70, 4, 4},
            {0x71, 4, 517}, {0x72, 4, 4},   {0x74, 4, 21},  {0x76, 4, 4},   {0x77, 4, 4},   {0x78, 4, 4},
            {0x7A, 8, 0},   {0x99, 4, 216},
        }};
        for (const auto& [c, request, reply] : rows)
            QTest::addRow("0x%02X", c) << c << request << reply;
    }
    void commandLengths() {
        QFETCH(int, code);
        QFETCH(int, request);
        QFETCH(int, reply);
        // The cast below only means something once the code is known to be a command.
        QVERIFY(isCommand(quint8(code)));
        const auto c = static_cast<Command>(code);
        QCOMPARE(requestLength(c), request);
        QCOMPARE(replyLength(c), reply);
        // Every layout that answers the command is as long as the command's reply.
        for (const ReplyLayout& l : replyLayouts())
            if (l.command == c && reply != 0) QCOMPARE(l.length, reply);
    }

    void everyCommandIsListedOnce() {
        std::set<int> seen;
        for (Command c : commands())
            QVERIFY(seen.insert(code(c)).second);
        QCOMPARE(int(seen.size()), 44);
        QVERIFY(!isCommand(0x00));
        // 0x73 is a gap between 0x72 and 0x74 in the table.
        QVERIFY(!isCommand(0x73));
        // transientCurve counts from 0 over the curve commands; recordModelCommand maps a record
        // model number to its command.
        QCOMPARE(transientCurve(0), Command::IncreaseVoltageCurve);
        QCOMPARE(transientCurve(5), Command::DecreaseCurrentCurve);
        QCOMPARE(recordModelCommand(4), Command::RecordModelHar);
    }

    // Where each field stands, written out here; the tables must say the same.
    void fieldPlaces_data() {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("offset");
        QTest::addColumn<int>("size");
        struct Row {
            const char* layout;
            const char* field;
            int index, offset, size;
        };
        // Offsets follow from a field's start and element size. Static value 33 is at 3 + 33 × 4 =
        // 135 and value 52 at 211, ending before the sum byte 215. Transient sample 199 is at 8 +
        // 199 × 2 = 406, and the scale ends at 415 before the sum at 416. Harmonic current starts
        // after 128 voltages, at 4 + 128 × 2 = 260. Wave value 199 is at 35 + 199 × 2 = 433,
        // ending before the sum in byte 435 of 436.
        const Row rows[] = {
            {"static data", "values", 0, 3, 4},
            {"static data", "values", 33, 135, 4},
            {"static data", "values", 52, 211, 4},
            {"short static data", "values", 0, 3, 4},
            {"short static data", "values", 9, 39, 4},
            {"transient curve", "phase", 0, 3, 1},
            {"transient curve", "tolerance", 0, 4, 4},
            {"transient curve", "samples", 0, 8, 2},
            {"transient curve", "samples", 199, 406, 2},
            {"transient curve", "recovery ms", 0, 408, 2},
            {"transient curve", "extreme", 0, 410, 2},
            {"transient curve", "scale", 0, 412, 4},
            {"harmonic data", "phase", 0, 3, 1},
            {"harmonic data", "voltage", 0, 4, 2},
            {"harmonic data", "voltage", 127, 258, 2},
            {"harmonic data", "current", 0, 260, 2},
            {"harmonic data", "current", 127, 514, 2},
            {"fluctuation data", "basic phase", 0, 3, 1},
            {"fluctuation data", "values", 0, 4, 4},
            {"fluctuation data", "values", 3, 16, 4},
            {"adjusting data", "values", 3, 16, 4},
            {"parameters", "PT ratio", 0, 3, 4},
            {"parameters", "CT ratio", 0, 7, 4},
            {"parameters", "voltage range", 0, 11, 4},
            {"parameters", "frequency range", 0, 15, 4},
            {"parameters", "rated voltage", 0, 19, 4},
            {"parameters", "rated frequency", 0, 23, 4},
            {"parameters", "record model", 0, 31, 1},
            {"parameters", "basic phase", 0, 32, 1},
            {"parameters", "line", 0, 33, 1},
            {"wave block", "basic phase", 0, 3, 1},
            {"wave block", "record model", 0, 4, 1},
            {"wave block", "scale", 0, 5, 2},
            {"wave block", "highest", 0, 11, 2},
            {"wave block", "lowest", 0, 13, 2},
            {"wave block", "values", 0, 35, 2},
            {"wave block", "values", 199, 433, 2},
            {"unbalance block", "voltages", 0, 3, 4},
            {"unbalance block", "voltages", 2, 11, 4},
            {"energy", "energy Wh", 0, 3, 4},
            {"energy", "running minutes", 0, 7, 4},
            {"regulation block", "phase", 0, 3, 1},
            {"regulation block", "values", 0, 35, 2},
            {"regulation block", "values", 199, 433, 2},
        };
        for (const Row& r : rows)
            QTest::addRow("%s %s %d", r.layout, r.field, r.index)
                << r.layout << r.field << r.index << r.offset << r.size;
    }
    void fieldPlaces() {
        QFETCH(QString, layout);
        QFETCH(QString, field);
        QFETCH(int, index);
        QFETCH(int, offset);
        QFETCH(int, size);
        const ReplyLayout* l = nullptr;
        for (const ReplyLayout& candidate : replyLayouts())
            if (layout == candidate.name) l = &candidate;
        QVERIFY(l);
        const Field* f = fieldNamed(l->fields, field.toLatin1().constData());
        QVERIFY(f);
        // at(index) is the element's byte offset and size() its width.
        QCOMPARE(f->at(index), offset);
        QCOMPARE(f->size(), size);
        // Four-byte singles are stored low byte first; one- and two-byte fields are high byte
        // first.
        QCOMPARE(f->order, size == 4 ? Order::LowFirst : Order::HighFirst);
    }

    // Encode puts every element where the table says, decode reads it back, and
    // no field reaches the header or the sum byte.
    void encodeAndDecodeAgree_data() {
        QTest::addColumn<QString>("layout");
        // One row per table entry, so a new layout is tested as soon as it is listed, and
        // sampleFor must know its name.
        for (const ReplyLayout& l : replyLayouts())
            QTest::newRow(l.name) << QString(l.name);
    }
    void encodeAndDecodeAgree() {
        QFETCH(QString, layout);
        const ReplyLayout* l = nullptr;
        for (const ReplyLayout& candidate : replyLayouts())
            if (layout == candidate.name) l = &candidate;
        QVERIFY(l);
        const Sample s = sampleFor(layout);
        // Length, header and sum are checked before the fields. Byte 0 is the reply start, and
        // byte 1 is the 7 that sampleFor encodes with.
        QCOMPARE(s.bytes.size(), l->length);
        QCOMPARE(quint8(s.bytes[0]), kReplyStart);
        QCOMPARE(quint8(s.bytes[1]), 7);
        QVERIFY(sumOk(s.bytes));
        QVERIFY(s.roundTrip);
        // One flag per byte, set as each element's bytes are visited, catching any two elements
        // that share a byte.
        std::vector<bool> used(std::size_t(l->length), false);
        for (const Field& f : l->fields) {
            // Fields begin after the three header bytes and end before the sum byte.
            QVERIFY2(f.offset >= 3 && f.end() <= l->length - 1, f.name);
            for (int k = 0; k < f.count; ++k) {
                // readRaw extracts element k as an unsigned pattern in the field's byte order,
                // compared with what sampleFor put in.
                QCOMPARE(readRaw(s.bytes, f, k), s.expected(f, k));
                for (int b = f.at(k); b < f.at(k) + f.size(); ++b) {
                    QVERIFY2(!used[std::size_t(b)], f.name); // fields never overlap
                    used[std::size_t(b)] = true;
                }
            }
        }
    }

    // Replies written out byte by byte: word order, sign and scale as the wire has them.
    void literalReplies() {
        // The acknowledge is four bytes: start, 1, the command 0x60, and the sum 0x0B.
        QCOMPARE(encodeAcknowledge(1, Command::WaveMotion).toHex(' '), QByteArray("aa 01 60 0b"));

        // finishReply completes the reply after the ratio and record model are written in.
        QByteArray pt = emptyReply(36, 1, 0x4A);
        pt.replace(3, 4, QByteArray::fromHex("00002040")); // 2.5
        pt[31] = 3;
        const ParameterReply p = decodeParameters(finishReply(pt));
        QCOMPARE(p.ptRatio, 2.5f);
        QCOMPARE(p.recordModel, quint8(3));

        QByteArray st = emptyReply(216, 1, 0x99);
        st.replace(3, 4, QByteArray::fromHex("00004842"));   // value 0: 50
        st.replace(135, 4, QByteArray::fromHex("00a06945")); // value 33: 3738
        // Decoded without finishReply, so the fields are read with the sum byte left as emptyReply
        // made it.
        const StaticReply sr = decodeStatic(st);
        QCOMPARE(sr.value(StaticValue::VoltageA), 50.f);
        QCOMPARE(sr.value(StaticValue::RunningTime), 3738.f);

        QByteArray tr = emptyReply(417, 1, 0x64);
        tr.replace(8, 2, QByteArray::fromHex("0fa0"));       // first sample 4000
        // The same ff ff that reads as -1 in the harmonic reply is 65535 here, since samples are
        // unsigned.
        tr.replace(406, 2, QByteArray::fromHex("ffff"));     // last sample 65535, unsigned
        tr.replace(408, 2, QByteArray::fromHex("04d2"));     // 1234 ms
        tr.replace(412, 4, QByteArray::fromHex("0000803f")); // scale 1
        const TransientReply t = decodeTransient(tr);
        QCOMPARE(int(t.samples[0]), 4000);
        QCOMPARE(int(t.samples[199]), 65535);
        QCOMPARE(int(t.recoveryMs), 1234);
        QCOMPARE(t.scale, 1.f);

        QByteArray hr = emptyReply(517, 1, 0x71);
        hr.replace(4, 2, QByteArray::fromHex("8000"));   // -32768
        hr.replace(514, 2, QByteArray::fromHex("ffff")); // -1
        const HarmonicReply h = decodeHarmonic(hr);
        QCOMPARE(int(h.voltage[0]), -32768);
        QCOMPARE(int(h.current[127]), -1);

        QByteArray wb = emptyReply(436, 1, 0x7A);
        wb.replace(5, 2, QByteArray::fromHex("4e20"));  // 20000 / 10000 volts per count
        // Two-byte words are high byte first: 08 02 is 0x0802 = 2050.
        wb.replace(35, 2, QByteArray::fromHex("0802")); // the sample value 2050
        const WaveBlock w = decodeWaveBlock(wb);
        QCOMPARE(w.scale(), 2.0);
        QCOMPARE(int(w.values[0]), 2050);
    }

    // A reply that ends before a field is error 9, never a read past its end.
    void shortReplies() {
        // 214 bytes end before the last static value is complete, since that value needs bytes 211
        // to 214.
        const QByteArray cut = encodeStatic({}, 1).left(214);
        QCOMPARE(errorOf([&] { decodeStatic(cut); }), 9);
        // 416 bytes hold every field through the scale at 412 to 415, so a missing sum byte is not
        // an error. One byte fewer cuts into the scale.
        QCOMPARE(errorOf([&] { decodeTransient(QByteArray(416, '\0')); }), 0);
        QCOMPARE(errorOf([&] { decodeTransient(QByteArray(415, '\0')); }), 9);
        QCOMPARE(errorOf([&] { decodeHarmonic({}); }), 9);
        // 33 bytes stop just before the line field at byte 33.
        QCOMPARE(errorOf([&] { decodeParameters(QByteArray(33, '\0')); }), 9);
    }

    // A short block read gets the head of the same layout and still ends in its sum.
    void shortBlockKeepsTheHead() {
        WaveBlock b;
        b.phase = 1;
        // Each value is distinct and has both bytes nonzero, so any misplaced byte changes the
        // comparison.
        for (int k = 0; k < wave_block::kValues; ++k)
            b.values[std::size_t(k)] = qint16(0x0101 * (k + 1));
        const QByteArray full = encodeWaveBlock(b, 1);
        // The third argument cuts the block to 100 bytes: the first 99 match the full encoding and
        // the 100th is their sum.
        const QByteArray part = encodeWaveBlock(b, 1, 100);
        QCOMPARE(part.size(), 100);
        QVERIFY(sumOk(part));
        QCOMPARE(part.left(99), full.left(99));
    }
};

QTEST_MAIN(TestFrames)
#include "test_frames.moc"
