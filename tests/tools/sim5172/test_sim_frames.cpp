/*
 * Checks the simulated instrument's serial framing. Requests start with 0x55 and replies with
 * 0xAA; both carry the address and command and end in a one-byte sum, and each listed command
 * answers with one reply of a fixed length. Requests reach a sim::Instrument through
 * receive(bytes, time, running), which parses them against a GeneratorModel and returns one output
 * per answered frame, in order. A RequestParser is also driven directly, fed in pieces with time
 * stamps, to show that it resynchronises in noise and drops frames left unfinished across a gap.
 * The load unit's own command table and the setting commands are checked through the model's
 * config and the station's decoder.
 */
#include "station/link/frames.h"
#include "tools/sim5172/command_table.h"
#include "tools/sim5172/frame.h"
#include "tools/sim5172/instrument.h"

#include "tools/sim5172/decode.h"

#include <QtTest>

#include <bit>

using namespace simtest;

class TestSimFrames : public QObject {
    Q_OBJECT

  private slots:
    void requestSumMatchesWorkedFrames();
    void everyCommandAnswersWithItsFixedLength_data();
    void everyCommandAnswersWithItsFixedLength();
    void blockReadAnswersWithTheRequestedLength_data();
    void blockReadAnswersWithTheRequestedLength();
    void parserFindsFramesInNoise();
    void parserDropsAnUnfinishedFrameAfterAGap();
    void instrumentIgnoresOtherAddressesBadSumsAndUnknownCommands();
    void answersKeepRequestOrder();
    void settingsWrittenAreCalledBack();
    void loadUnitAnswersItsOwnCommands_data();
    void loadUnitAnswersItsOwnCommands();
};

// The sum is the low byte of the sum of all earlier bytes, header included: 0x55 + 0x01 + 0x60 =
// 0xB6. For the block read, 0x55+0x01+0x7A+0x07+0x10+0x01+0xB4 = 0x19C, kept as 0x9C. Replies
// follow the same rule from 0xAA: 0xAA + 0x01 + 0x60 = 0x10B, giving 0x0B.
void TestSimFrames::requestSumMatchesWorkedFrames() {
    QCOMPARE(sim::makeRequest(1, 0x60).toHex(' '), QByteArray("55 01 60 b6"));
    QCOMPARE(sim::makeRequest(1, 0x4A).toHex(' '), QByteArray("55 01 4a a0"));
    // The block-read parameters are start and length, high byte first: 07 10 is 0x0710 and 01 B4
    // is 436, as the parser test reads them back.
    QCOMPARE(sim::makeRequest(1, 0x7A, QByteArray::fromHex("071001b4")).toHex(' '),
             QByteArray("55 01 7a 07 10 01 b4 9c"));
    // The acknowledgement of 0x60 at address 1.
    QCOMPARE(sim::ReplyFrame(4, 1, 0x60).finish().toHex(' '), QByteArray("aa 01 60 0b"));
}

void TestSimFrames::everyCommandAnswersWithItsFixedLength_data() {
    QTest::addColumn<int>("command");
    QTest::addColumn<int>("replyLength");
    // Pairs of command and total reply length in bytes, header and sum included; a four-byte reply
    // is just 0xAA, address, command and sum, like the acknowledgement above.
    const std::pair<int, int> rows[] = {
        {0x53, 4},   {0x54, 4},   {0x57, 4},   {0x60, 4},   {0x62, 4},  {0x63, 4},   {0x70, 4},   {0x72, 4},
        {0x76, 4},   {0x77, 4},   {0x78, 4},   {0x99, 216}, {0x34, 44}, {0x64, 417}, {0x65, 417}, {0x66, 417},
        {0x67, 417}, {0x68, 417}, {0x69, 417}, {0x71, 517}, {0x61, 21}, {0x74, 21},  {0x4A, 36},  {0x35, 4},
        {0x38, 4},   {0x3F, 72},  {0x40, 4},   {0x42, 4},   {0x43, 12}, {0x50, 4},   {0x52, 4}};
    for (const auto& [cmd, len] : rows)
        QTest::addRow("0x%02X", cmd) << cmd << len;
}

void TestSimFrames::everyCommandAnswersWithItsFixedLength() {
    QFETCH(int, command);
    QFETCH(int, replyLength);
    // Each command is asked of a three-phase and a one-phase model, so the reply length must not
    // depend on the phase count.
    for (int phases : {3, 1}) {
        sim::ModelConfig config;
        config.phases = phases;
        sim::GeneratorModel model(config);
        sim::Instrument instrument(model, 3);
        // Only the frame's shape is checked here, not the values that the time and running
        // arguments feed.
        const auto out = instrument.receive(request(3, command), 0, 10);
        QCOMPARE(out.size(), size_t(1));
        const QByteArray& reply = out[0].bytes;
        QCOMPARE(reply.size(), replyLength);
        QCOMPARE(byteAt(reply, 0), 0xAA);
        QCOMPARE(byteAt(reply, 1), 3);
        QCOMPARE(byteAt(reply, 2), command);
        QVERIFY(sumOk(reply));
    }
    // The command table must agree with what the instrument actually sent, so the table and the
    // reply builder cannot drift apart unnoticed.
    const sim::CommandSpec* entry = sim::findCommand(std::uint8_t(command));
    QVERIFY(entry);
    QCOMPARE(entry->replyLength, replyLength);
}

void TestSimFrames::blockReadAnswersWithTheRequestedLength_data() {
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("length");
    // The first column is a start address and the second the number of bytes wanted; the whole
    // reply, header and sum included, must be exactly that long, even for the 60036-byte record
    // and for memory the model leaves unused.
    QTest::newRow("modulation block") << 0x0710 << 436;
    QTest::newRow("whole wave record") << 0x0710 << 60036;
    QTest::newRow("regulation voltage A") << 0x00FD << 436;
    QTest::newRow("regulation frequency C") << 0x05FD << 436;
    QTest::newRow("unused memory") << 0x2000 << 100;
    QTest::newRow("one byte") << 0x0710 << 1;
    QTest::newRow("three bytes") << 0x0710 << 3;
}

void TestSimFrames::blockReadAnswersWithTheRequestedLength() {
    QFETCH(int, start);
    QFETCH(int, length);
    sim::GeneratorModel model;
    sim::Instrument instrument(model, 1);
    const auto out = instrument.receive(blockRequest(1, start, length), 0, 0);
    QCOMPARE(out.size(), size_t(1));
    QCOMPARE(out[0].bytes.size(), length);
    QVERIFY(sumOk(out[0].bytes));
    // A reply of one or three bytes has no room for header, address, command and sum together, so
    // for those only the length and sum are checked.
    if (length > 3) QCOMPARE(byteAt(out[0].bytes, 0), 0xAA);
}

void TestSimFrames::parserFindsFramesInNoise() {
    // The parser asks the lambda how long a request with a given command is, which is how it knows
    // when a frame is complete.
    sim::RequestParser parser([](std::uint8_t c) { return sim::requestLength(c); });
    // Garbage, a frame with a broken sum whose tail hides a good frame, then a block read
    // delivered in two pieces.
    QByteArray stream = QByteArray::fromHex("00ff13");
    // The lone 0x55 0x01 starts a frame that runs into the good 0x99 frame's bytes; the parser
    // must give up on it and still find the good frame in its tail.
    stream += QByteArray::fromHex("5501");
    stream += request(1, 0x99);
    const QByteArray block = blockRequest(1, 0x0710, 436);
    // Only the first five bytes of the block read arrive now, so after the 0x99 frame nothing else
    // is ready yet.
    stream += block.left(5);
    parser.feed(stream, 0);
    auto first = parser.next();
    QVERIFY(first);
    QCOMPARE(first->command, 0x99);
    QVERIFY(!parser.next());
    // The rest arrives at time 10 and completes the block read; afterwards nothing may stay
    // buffered.
    parser.feed(block.mid(5), 10);
    auto second = parser.next();
    QVERIFY(second);
    QCOMPARE(second->command, 0x7A);
    QCOMPARE(second->param16(0), 0x0710);
    QCOMPARE(second->param16(1), 436);
    QVERIFY(!parser.next());
    QCOMPARE(parser.pendingBytes(), 0);
}

void TestSimFrames::parserDropsAnUnfinishedFrameAfterAGap() {
    // The second argument is the gap, in the units of feed's time stamps, after which a partial
    // frame is abandoned; the next bytes come 500 after the partial ones, past the limit of 100.
    sim::RequestParser parser([](std::uint8_t c) { return sim::requestLength(c); }, 100);
    parser.feed(QByteArray::fromHex("5501"), 0);
    QVERIFY(!parser.next());
    // The station gave up on that frame; a whole new one arrives much later.
    parser.feed(request(1, 0x61), 500);
    auto r = parser.next();
    QVERIFY(r);
    QCOMPARE(r->command, 0x61);
    // The stale two bytes are discarded and counted once, and the new frame still parses whole.
    QCOMPARE(parser.droppedFrames(), 1);
}

void TestSimFrames::instrumentIgnoresOtherAddressesBadSumsAndUnknownCommands() {
    sim::GeneratorModel model;
    sim::Instrument instrument(model, 2);
    QByteArray badSum = request(2, 0x99);
    // Raising the sum byte (offset 3 of the four-byte request) by one leaves a complete frame that
    // fails its check.
    badSum[3] = char(badSum[3] + 1);
    // Four ways to get no answer: another address, a bad sum, a command the table lacks, and a
    // block read asking for zero bytes; each raises ignoredFrames by one.
    QVERIFY(instrument.receive(request(1, 0x99), 0, 0).empty());
    QVERIFY(instrument.receive(badSum, 1, 0).empty());
    QVERIFY(instrument.receive(request(2, 0x01), 2, 0).empty());
    QVERIFY(instrument.receive(blockRequest(2, 0x0710, 0), 3, 0).empty());
    QCOMPARE(instrument.ignoredFrames(), 4);
    // The fifth frame shows the instrument still answers after those refusals; history lists the
    // unknown 0x01, the zero-length 0x7A and the answered 0x99 in order of arrival.
    QCOMPARE(instrument.receive(request(2, 0x99), 4, 0).size(), size_t(1));
    // History keeps what was addressed to this instrument with a good sum.
    QCOMPARE(instrument.history(), (QList<std::uint8_t>{0x01, 0x7A, 0x99}));
}

void TestSimFrames::answersKeepRequestOrder() {
    sim::GeneratorModel model;
    sim::Instrument instrument(model, 1);
    // Three requests in one chunk give three outputs, matched to their requests by the command
    // echoed at byte 2.
    const auto out = instrument.receive(request(1, 0x53) + request(1, 0x78) + request(1, 0x72), 0, 0);
    QCOMPARE(out.size(), size_t(3));
    QCOMPARE(byteAt(out[0].bytes, 2), 0x53);
    QCOMPARE(byteAt(out[1].bytes, 2), 0x78);
    QCOMPARE(byteAt(out[2].bytes, 2), 0x72);
}

// The parameter writes and the list commands change what the parameter call
// returns; the ranges are written in percent and kept as fractions.
void TestSimFrames::settingsWrittenAreCalledBack() {
    namespace frames = station::frames;
    sim::GeneratorModel model;
    sim::Instrument instrument(model, 1);
    // Encodes the float's bits least significant byte first as the four parameter bytes, and
    // returns how many replies came back.
    const auto write = [&](int cmd, float value) {
        const quint32 bits = std::bit_cast<quint32>(value);
        QByteArray p;
        for (int k = 0; k < 4; ++k)
            p.append(char((bits >> (8 * k)) & 0xFF));
        return instrument.receive(sim::makeRequest(1, std::uint8_t(cmd), p), 0, 1).size();
    };
    QCOMPARE(write(0x3A, 2.5f), size_t(1));
    QCOMPARE(write(0x3B, 40.f), size_t(1));
    // Ranges go in as percent: 5 and 10 come back from the decoder as 0.05 and 0.1.
    QCOMPARE(write(0x58, 5.f), size_t(1));
    QCOMPARE(write(0x59, 10.f), size_t(1));
    QCOMPARE(write(0x5A, 230.f), size_t(1));
    QCOMPARE(write(0x5B, 60.f), size_t(1));
    // These commands carry no parameters; they are the only ones sent between the writes and the
    // read, so they account for the line, basic phase and record model checked below.
    for (int cmd : {0x38, 0x51, 0x56})
        QCOMPARE(instrument.receive(sim::makeRequest(1, std::uint8_t(cmd)), 0, 1).size(), size_t(1));
    const auto out = instrument.receive(sim::makeRequest(1, 0x4A), 0, 1);
    QCOMPARE(out.size(), size_t(1));
    // The station's own decoder reads the reply, so the simulator's layout is checked against the
    // layout the station expects.
    const frames::ParameterReply r = frames::decodeParameters(out[0].bytes);
    QCOMPARE(r.ptRatio, 2.5f);
    QCOMPARE(r.ctRatio, 40.f);
    QCOMPARE(r.voltageRange, 0.05f);
    QCOMPARE(r.frequencyRange, 0.1f);
    QCOMPARE(r.ratedVoltage, 230.f);
    QCOMPARE(r.ratedFrequency, 60.f);
    QCOMPARE(int(r.line), 3);
    QCOMPARE(int(r.basicPhase), 1);
    QCOMPARE(int(r.recordModel), 3);
}

void TestSimFrames::loadUnitAnswersItsOwnCommands_data() {
    QTest::addColumn<QByteArray>("request");
    QTest::addColumn<int>("replyLength");
    QTest::addColumn<double>("load");
    // Each row holds a raw load-unit frame at address 2, the reply length (0 for no reply) and the
    // load percent the model holds afterwards. Rows that get no reply show the starting load of
    // 100. Each frame ends in its sum, for example 0x55+0x02+0x6A+0x02 = 0xC3.
    QTest::newRow("load 50%") << QByteArray::fromHex("55026a00000002c3") << 4 << 50.0;
    QTest::newRow("load beyond 100%") << QByteArray::fromHex("55026a00000005c6") << 0 << 100.0;
    QTest::newRow("unload") << QByteArray::fromHex("55026bc2") << 4 << 0.0;
    QTest::newRow("full load off") << QByteArray::fromHex("55026ec5") << 4 << 100.0;
    QTest::newRow("environment") << QByteArray::fromHex("550274cb") << 16 << 100.0;
    // 0x4A belongs to the instrument's table, not the load unit's, so the unit stays silent.
    QTest::newRow("instrument command") << QByteArray::fromHex("55024aa1") << 0 << 100.0;
}

void TestSimFrames::loadUnitAnswersItsOwnCommands() {
    QFETCH(QByteArray, request);
    QFETCH(int, replyLength);
    QFETCH(double, load);
    sim::GeneratorModel model;
    // Built with the load unit's command table instead of the default one, so the same Instrument
    // class answers the other command set.
    sim::Instrument unit(model, 2, sim::loadUnitCommandTable());
    const auto out = unit.receive(request, 0, 1);
    QCOMPARE(int(out.size()), replyLength ? 1 : 0);
    if (replyLength) {
        QCOMPARE(out[0].bytes.size(), replyLength);
        QCOMPARE(byteAt(out[0].bytes, 2), byteAt(request, 2));
        QVERIFY(sumOk(out[0].bytes));
    }
    // The model is passed by reference, so a load command's effect shows in its config.
    QCOMPARE(model.config().loadPercent, load);
}

QTEST_GUILESS_MAIN(TestSimFrames)
#include "test_sim_frames.moc"
