/*
 * Moves numbers between instrument frames and report values: singles are read from the reply
 * buffer low byte first and returned as text, 16-bit values are read high byte first from the
 * block buffer, and singles to send are written high byte first; failures go to platform::raise.
 */
#include "station/link/frame_conv.h"

#include "platform/runtime/conversions.h"
#include "platform/runtime/errors.h"

#include <bit>
#include <cstdint>
#include <limits>

namespace station {

namespace {

bool fitsInt16(int v) {
    return v >= std::numeric_limits<qint16>::min() && v <= std::numeric_limits<qint16>::max();
}

} // namespace

QString frame_single(const LinkBuffers& link, int field, int offset) {
    if (!fitsInt16(field) || !fitsInt16(offset)) platform::raise(6);
    const int p = 4 * field;
    if (!fitsInt16(p)) platform::raise(6);
    if (!link.rx_buf) platform::raise(13);
    const QByteArray& rx = *link.rx_buf;
    std::uint32_t bits = 0;
    for (int k = 0; k < 4; ++k) {
        // Example: field 2, offset 3 reads bytes 11 to 14, with byte 11 landing in the lowest
        // eight bits.
        const int index = k + offset + p;
        if (index < 0 || index >= rx.size()) platform::raise(9);
        bits |= std::uint32_t(std::uint8_t(rx[index])) << (8 * k);
    }
    return platform::singleToText(std::bit_cast<float>(bits));
}

qint16 frame_int16(const LinkBuffers& link, int offset) {
    const qsizetype size = link.blk_buf.size();
    if (offset < 0 || qsizetype(offset) + 1 >= size) platform::raise(9);
    const auto high = std::uint8_t(link.blk_buf[offset]);
    const auto low = std::uint8_t(link.blk_buf[offset + 1]);
    // Example: bytes 0xFF, 0x38 give 0xFF38, which is -200.
    return static_cast<qint16>(static_cast<std::uint16_t>((high << 8) | low));
}

void single_to_frame(LinkBuffers& link, float value) {
    // The value goes out as its seven-digit text says, not as its exact bits.
    const auto t = static_cast<float>(platform::val(platform::singleToText(value)));
    const auto bits = std::bit_cast<std::uint32_t>(t);
    for (int k = 0; k < 4; ++k)
        link.tx_single[3 - k] = std::uint8_t(bits >> (8 * k));
}

} // namespace station
