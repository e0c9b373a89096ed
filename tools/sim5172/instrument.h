#pragma once

#include "tools/sim5172/command_table.h"
#include "tools/sim5172/frame.h"
#include "tools/sim5172/generator_model.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace sim {

enum class Fault { None, Silent, BadSum, BadStart, Partial, Slow, Hangup };

QString faultName(Fault fault);
std::optional<Fault> faultFromName(const QString& name);

// One reply as it should go out on the line.
struct Outgoing {
    QByteArray bytes;
    qint64 spreadMs = 0; // slow: the bytes are spread over this time instead of the baud rate's
    bool hangup = false; // close the line instead of answering
};

// The instrument's protocol side: request frames in, replies out, misbehaviour on demand.
// It knows nothing of ports or time-keeping; the caller passes the clock.
class Instrument {
  public:
    // table: the commands this device answers (the instrument's, or the load unit's).
    explicit Instrument(GeneratorModel& model, std::uint8_t address = 1,
                        const CommandTable& table = commandTable());

    void setAddress(std::uint8_t address) { address_ = address; }
    std::uint8_t address() const { return address_; }
    // count < 0: until changed; otherwise for that many replies, then back to none.
    void setFault(Fault fault, int count = -1);
    Fault fault() const { return fault_; }
    void setSlowMs(qint64 ms) { slowMs_ = ms; }
    qint64 slowMs() const { return slowMs_; }

    // Bytes received at nowMs (monotonic); runningSeconds is the instrument's own clock.
    std::vector<Outgoing> receive(QByteArrayView bytes, qint64 nowMs, double runningSeconds);

    // Commands of the frames addressed to this instrument with a good sum, in order.
    const QList<std::uint8_t>& history() const { return history_; }
    // The same frames whole, as they came.
    const QList<QByteArray>& frames() const { return frames_; }
    void clearHistory() {
        history_.clear();
        frames_.clear();
    }
    int ignoredFrames() const { return ignored_ + parser_.droppedFrames(); }

    // The reply as the instrument builds it, before any fault; empty when it does not answer.
    QByteArray answer(const Request& request, double runningSeconds);

  private:
    std::optional<Outgoing> applyFault(QByteArray reply);

    GeneratorModel& model_;
    std::uint8_t address_;
    const CommandTable& table_;
    RequestParser parser_;
    Fault fault_ = Fault::None;
    int faultCount_ = -1;
    qint64 slowMs_ = 8000;
    QList<std::uint8_t> history_;
    QList<QByteArray> frames_;
    int ignored_ = 0;
};

} // namespace sim
