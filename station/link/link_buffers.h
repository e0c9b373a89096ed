#pragma once
// The program-wide frame buffers: one request frame, one reply, one block buffer.
// Every window that talks to a device shares these, as the instrument link expects.
#include <QByteArray>
#include <array>
#include <cstdint>
#include <optional>

namespace station {

struct LinkBuffers {
    static constexpr int kBlockSize = 60036;

    QByteArray tx_buf;                // the request frame, 4 or 8 bytes
    std::optional<QByteArray> rx_buf; // the last reply; empty optional = no reply (the integer 0)
    QByteArray blk_buf{kBlockSize, '\0'};
    std::array<std::uint8_t, 4> tx_single{}; // single_to_frame output, most significant byte first
};

} // namespace station
