/*
 * Turns parsed request frames into replies and applies the injected line faults. Bytes pass
 * through the RequestParser; frames for this address are recorded and answered through the command
 * table against the shared GeneratorModel. Each reply then goes through applyFault, which may
 * corrupt, delay, drop or replace it with a hang-up. The fault setting and its remaining count
 * carry over between receive() calls.
 */
#include "tools/sim5172/instrument.h"

#include <array>
#include <utility>

namespace sim {

namespace {

constexpr std::array<std::pair<Fault, const char*>, 7> kFaultNames{{
    {Fault::None, "none"},
    {Fault::Silent, "silent"},
    {Fault::BadSum, "bad-sum"},
    {Fault::BadStart, "bad-start"},
    {Fault::Partial, "partial"},
    {Fault::Slow, "slow"},
    {Fault::Hangup, "hangup"},
}};

} // namespace

QString faultName(Fault fault) {
    for (const auto& [f, name] : kFaultNames)
        if (f == fault) return QString::fromLatin1(name);
    return {};
}

std::optional<Fault> faultFromName(const QString& name) {
    // The comparison is case-sensitive: only the exact lowercase names are recognised.
    for (const auto& [f, n] : kFaultNames)
        if (name == QLatin1String(n)) return f;
    return std::nullopt;
}

Instrument::Instrument(GeneratorModel& model, std::uint8_t address, const CommandTable& table)
    : model_(model), address_(address), table_(table),
      parser_([&table](std::uint8_t c) { return requestLength(c, table); }) {}

void Instrument::setFault(Fault fault, int count) {
    fault_ = fault;
    // A count of zero switches the fault off at once; None always runs without a count.
    faultCount_ = fault == Fault::None ? -1 : count;
    if (faultCount_ == 0) fault_ = Fault::None;
}

QByteArray Instrument::answer(const Request& request, double runningSeconds) {
    const CommandSpec* entry = findCommand(request.command, table_);
    if (!entry) return {};
    // A command whose entry has a zero reply length is answered only when its second parameter is
    // at least 1.
    if (entry->replyLength == 0 && request.param16(1) < 1) return {};
    ReplyContext context{model_, runningSeconds};
    return entry->build(request, context);
}

std::vector<Outgoing> Instrument::receive(QByteArrayView bytes, qint64 nowMs, double runningSeconds) {
    std::vector<Outgoing> out;
    parser_.feed(bytes, nowMs);
    while (const std::optional<Request> request = parser_.next()) {
        // Frames for another address are someone else's; unknown commands get no answer,
        // as on the real line.
        if (request->address != address_) {
            ++ignored_;
            continue;
        }
        // The command is recorded before the reply is built, so history also lists requests that
        // got no answer.
        history_.append(request->command);
        // A long session keeps the last frames only.
        if (frames_.size() >= 1000) frames_.removeFirst();
        frames_.append(request->bytes);
        QByteArray reply = answer(*request, runningSeconds);
        if (reply.isEmpty()) {
            ++ignored_;
            continue;
        }
        if (std::optional<Outgoing> o = applyFault(std::move(reply))) out.push_back(std::move(*o));
    }
    return out;
}

std::optional<Outgoing> Instrument::applyFault(QByteArray reply) {
    const Fault fault = fault_;
    // The fault is read before the count drops, so the last counted reply is still affected. With
    // a count of 2, two replies are faulted and the third goes out clean. A silent reply also uses
    // up a count.
    if (faultCount_ > 0 && --faultCount_ == 0) fault_ = Fault::None;

    Outgoing o;
    switch (fault) {
    case Fault::None:
        break;
    case Fault::Silent:
        return std::nullopt;
    case Fault::BadSum:
        reply[reply.size() - 1] = char(std::uint8_t(reply.back()) + 1);
        break;
    case Fault::BadStart:
        // Only the start byte is wrong: the sum still matches the bytes sent.
        reply[0] = char(0xA5);
        if (reply.size() > 1)
            reply[reply.size() - 1] = char(frameSum(QByteArrayView(reply).first(reply.size() - 1)));
        break;
    case Fault::Partial:
        reply.chop(1);
        break;
    case Fault::Slow:
        o.spreadMs = slowMs_;
        break;
    case Fault::Hangup:
        o.hangup = true;
        reply.clear();
        break;
    }
    o.bytes = std::move(reply);
    return o;
}

} // namespace sim
