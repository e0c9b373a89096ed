/*
 * Builds and checks the framed serial protocol. Request frames get a one-byte sum, replies are
 * filled through ReplyFrame and finished by the shared station frame code, and RequestParser turns
 * an arriving byte stream back into Request values. Callers feed bytes with their arrival time,
 * then call next() until it yields nothing.
 */
#include "tools/sim5172/frame.h"

#include "station/link/frames.h"

#include <algorithm>
#include <bit>

namespace sim {

// Sums as unsigned and keeps the low byte, so 0x55, 0x01, 0x03 give 0x59 and totals past 255 wrap.
std::uint8_t frameSum(QByteArrayView bytes) {
    unsigned sum = 0;
    for (char c : bytes)
        sum += static_cast<std::uint8_t>(c);
    return static_cast<std::uint8_t>(sum & 0xFF);
}

QByteArray makeRequest(std::uint8_t address, std::uint8_t command, QByteArrayView params) {
    QByteArray frame;
    frame.append(char(kRequestStart));
    frame.append(char(address));
    frame.append(char(command));
    frame.append(params.data(), params.size());
    frame.append(char(frameSum(frame)));
    return frame;
}

namespace frames = station::frames;

ReplyFrame::ReplyFrame(int length, std::uint8_t address, std::uint8_t command)
    : bytes_(frames::emptyReply(length, address, command)) {}

void ReplyFrame::putByte(int offset, std::uint8_t value) {
    frames::writeRaw(bytes_, {"byte", offset, frames::Kind::Byte}, 0, value);
}

void ReplyFrame::putSingle(int offset, float value) {
    frames::writeRaw(bytes_, {"single", offset, frames::Kind::Single, frames::Order::LowFirst}, 0,
                     std::bit_cast<std::uint32_t>(value));
}

void ReplyFrame::putU16(int offset, int value) {
    frames::writeRaw(bytes_, {"u16", offset, frames::Kind::U16}, 0,
                     std::uint32_t(std::clamp(value, 0, 0xFFFF)));
}

void ReplyFrame::putI16(int offset, int value) {
    // The signed clamp plus the mask turns negatives into their two's-complement pattern, so -1
    // becomes 0xFFFF before putU16's own clamp.
    putU16(offset, std::clamp(value, -32768, 32767) & 0xFFFF);
}

QByteArray ReplyFrame::finish() {
    return frames::finishReply(bytes_);
}

int Request::param16(int index) const {
    // Parameters follow the start, address and command bytes; a value that would reach the sum
    // byte reads as 0, so in an 8-byte frame indexes 0 and 1 are readable and index 2 is not.
    const int at = 3 + 2 * index;
    if (at + 1 >= bytes.size() - 1) return 0;
    return (std::uint8_t(bytes[at]) << 8) | std::uint8_t(bytes[at + 1]);
}

RequestParser::RequestParser(LengthOf lengthOf, qint64 gapMs)
    : lengthOf_(std::move(lengthOf)), gapMs_(gapMs) {}

void RequestParser::feed(QByteArrayView bytes, qint64 nowMs) {
    // The gap counts from the last non-empty feed, so even an empty feed arriving late enough
    // discards a stale partial frame.
    if (!buffer_.isEmpty() && nowMs - lastByteMs_ > gapMs_) {
        buffer_.clear();
        ++dropped_;
    }
    if (!bytes.isEmpty()) lastByteMs_ = nowMs;
    buffer_.append(bytes.data(), bytes.size());
}

std::optional<Request> RequestParser::next() {
    for (;;) {
        const qsizetype start = buffer_.indexOf(char(kRequestStart));
        if (start < 0) {
            buffer_.clear();
            return std::nullopt;
        }
        buffer_.remove(0, start);
        if (buffer_.size() < 3) return std::nullopt;
        const auto command = std::uint8_t(buffer_[2]);
        const int length = lengthOf_(command);
        if (buffer_.size() < length) return std::nullopt;
        const QByteArray frame = buffer_.left(length);
        // On a bad sum only the start byte is removed, so a genuine frame beginning inside the
        // rejected bytes is found on the next pass.
        if (frameSum(QByteArrayView(frame).first(length - 1)) != std::uint8_t(frame[length - 1])) {
            buffer_.remove(0, 1);
            ++dropped_;
            continue;
        }
        buffer_.remove(0, length);
        return Request{std::uint8_t(frame[1]), command, frame};
    }
}

} // namespace sim
