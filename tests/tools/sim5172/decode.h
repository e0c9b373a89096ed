/*
 * Builds request frames and reads reply fields without using the simulator's own encoder. Requests
 * are the byte 0x55, the address, the command, any parameters and a one-byte sum. Replies are
 * checked with the same sum: the low byte of the total of every byte except the last.
 */
#pragma once

// The tests' own reading of reply frames, kept apart from the simulator's encoder.

#include <QByteArray>

#include <cstdint>
#include <cstring>

namespace simtest {

inline std::uint8_t byteAt(const QByteArray& b, int i) {
    return std::uint8_t(b.at(i));
}

// Four bytes, least significant first, give the float's bits; memcpy reinterprets them without
// breaking aliasing rules.
inline float single(const QByteArray& b, int offset) {
    const std::uint32_t bits = std::uint32_t(byteAt(b, offset)) | std::uint32_t(byteAt(b, offset + 1)) << 8 |
                               std::uint32_t(byteAt(b, offset + 2)) << 16 |
                               std::uint32_t(byteAt(b, offset + 3)) << 24;
    float f;
    std::memcpy(&f, &bits, 4);
    return f;
}

inline int u16(const QByteArray& b, int offset) {
    // Two bytes, most significant first: 0x01 0x2C gives 300.
    return byteAt(b, offset) * 256 + byteAt(b, offset + 1);
}

inline int i16(const QByteArray& b, int offset) {
    const int v = u16(b, offset);
    // Values above 32767 wrap around, so 0xFFFE gives 65534 - 65536 = -2.
    return v > 32767 ? v - 65536 : v;
}

inline bool sumOk(const QByteArray& b) {
    if (b.size() < 1) return false;
    unsigned s = 0;
    // For "aa 01 60 0b", 0xAA + 0x01 + 0x60 = 0x10B, and its low byte 0x0B matches the last byte.
    for (int i = 0; i + 1 < b.size(); ++i)
        s += byteAt(b, i);
    return (s & 0xFF) == byteAt(b, int(b.size()) - 1);
}

inline QByteArray request(int address, int command, QByteArray params = {}) {
    QByteArray f;
    f.append(char(0x55)).append(char(address)).append(char(command)).append(params);
    unsigned s = 0;
    for (char c : f)
        s += std::uint8_t(c);
    f.append(char(s & 0xFF));
    return f;
}

// Start and length each go in as two bytes, high byte first: blockRequest(1, 0x0710, 436) sends
// the parameters 07 10 01 b4.
inline QByteArray blockRequest(int address, int start, int length) {
    QByteArray p;
    p.append(char(start >> 8))
        .append(char(start & 0xFF))
        .append(char(length >> 8))
        .append(char(length & 0xFF));
    return request(address, 0x7A, p);
}

} // namespace simtest
