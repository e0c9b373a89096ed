#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <cstdint>
#include <functional>
#include <optional>

namespace sim {

inline constexpr std::uint8_t kRequestStart = 0x55;
inline constexpr std::uint8_t kReplyStart = 0xAA;

// Low 8 bits of the plain arithmetic sum of the bytes.
std::uint8_t frameSum(QByteArrayView bytes);

// A request frame: start, address, command, parameters, sum.
QByteArray makeRequest(std::uint8_t address, std::uint8_t command, QByteArrayView params = {});

// A reply of fixed length: 0xAA, address, command, zeros; builders fill the body and
// finish() writes the trailing sum over every byte before it.
class ReplyFrame {
  public:
    ReplyFrame(int length, std::uint8_t address, std::uint8_t command);

    int size() const { return int(bytes_.size()); }
    void putByte(int offset, std::uint8_t value);
    // IEEE single, least significant byte first.
    void putSingle(int offset, float value);
    // 16-bit values, high byte first.
    void putU16(int offset, int value); // clamped to 0..65535
    void putI16(int offset, int value); // clamped to -32768..32767
    QByteArray finish();

  private:
    QByteArray bytes_;
};

struct Request {
    std::uint8_t address = 0;
    std::uint8_t command = 0;
    QByteArray bytes; // the whole frame as received

    // Parameter bytes 3.. of an 8-byte frame as a 16-bit value (high byte first).
    int param16(int index) const;
};

// Cuts request frames out of a byte stream. Bytes before a start byte are dropped; a frame
// with a wrong sum is dropped by its start byte only, so a real frame hidden behind it is
// still found. A frame left unfinished for longer than the gap is thrown away.
class RequestParser {
  public:
    using LengthOf = std::function<int(std::uint8_t command)>;

    RequestParser(LengthOf lengthOf, qint64 gapMs = 200);

    // Appends bytes received at nowMs; returns the next complete frame, if any. Call
    // next() until it gives nothing after each feed().
    void feed(QByteArrayView bytes, qint64 nowMs);
    std::optional<Request> next();

    int droppedFrames() const { return dropped_; }
    int pendingBytes() const { return int(buffer_.size()); }

  private:
    LengthOf lengthOf_;
    qint64 gapMs_;
    qint64 lastByteMs_ = 0;
    QByteArray buffer_;
    int dropped_ = 0;
};

} // namespace sim
