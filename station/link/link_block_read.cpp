/*
 * Builds a block-read request for a start address and length, opens the port with both thresholds
 * at zero, sends the request and collects the reply by polling the port in timed slices. Each
 * chunk is appended to blk_buf while a running byte sum is kept. Callers run the steps separately
 * through BlockRead (prepare, dropInput, send, poll) or together through blockRead, then check the
 * result with sumOk. A BlockRead holds the link lock from construction until destruction.
 */
#include "station/link/link_block_read.h"

#include "station/link/frames.h"

#include "platform/runtime/conversions.h"
#include "platform/runtime/errors.h"
#include "platform/runtime/wait.h"

#include <cstring>

namespace station {

BlockRead::BlockRead(Exchange& exchange, quint16 start, quint16 length, BlockTiming timing)
    : exchange_(exchange), start_(start), length_(length), timing_(timing) {}

void BlockRead::prepare(const LinkSettings& link) {
    exchange_.redimFrame(8);
    QByteArray params;
    // Start and length go high byte first, so start 0x0710 and length 436 become 07 10 01 B4
    // between makeFrame's command byte and sum.
    params.append(char(start_ >> 8))
        .append(char(start_ & 0xFF))
        .append(char(length_ >> 8))
        .append(char(length_ & 0xFF));
    exchange_.buffers().tx_buf =
        makeFrame(addressByte(link.address), frames::code(frames::Command::BlockRead), params);
    auto& port = exchange_.MSComm1();
    port.setCommPort(platform::cint(link.port));
    port.setSThreshold(0);
    port.setRThreshold(0);
    if (!port.portOpen()) port.setPortOpen(true);
    port.setSettings(lineSettingsText(link.baud));
    port.setInputLen(0);
}

void BlockRead::dropInput() {
    exchange_.MSComm1().clearInput();
}

void BlockRead::send() {
    exchange_.MSComm1().output(exchange_.buffers().tx_buf);
}

BlockReadResult BlockRead::poll() {
    auto& port = exchange_.MSComm1();
    LinkBuffers& buffers = exchange_.buffers();
    BlockReadResult result;
    for (int slice = 0; slice < timing_.maxSlices; ++slice) {
        if (timing_.clock)
            timing_.clock->pass(timing_.sliceMs);
        else
            platform::waitFor(timing_.sliceMs);
        // The read ends at the first slice with nothing waiting, so a pause longer than sliceMs
        // ends it; with the defaults it lasts at most 201 slices of 500 ms.
        if (port.inBufferCount() <= 0) break;
        const QByteArray got = port.input();
        buffers.rx_buf = got;
        const qsizetype room = LinkBuffers::kBlockSize - result.count;
        const qsizetype stored = qMin<qsizetype>(room, got.size());
        std::memcpy(buffers.blk_buf.data() + result.count, got.constData(), size_t(stored));
        for (qsizetype i = 0; i < stored; ++i)
            result.sum += static_cast<quint8>(got[i]);
        result.count += int(stored);
        // The bytes that fit are stored and summed before error 9 is raised.
        if (stored < got.size()) platform::raise(9);
    }
    return result;
}

bool BlockRead::sumOk(const LinkBuffers& buffers, const BlockReadResult& result) {
    if (result.count < 1 || result.count > LinkBuffers::kBlockSize) return false;
    const quint8 last = static_cast<quint8>(buffers.blk_buf[result.count - 1]);
    // The running sum includes the last byte, so subtracting it leaves the sum of the bytes before
    // it: AA 01 02 AD sums to 0x15A, minus 0xAD gives 0xAD, which matches.
    return ((result.sum - last) & 0xFF) == last;
}

BlockReadResult blockRead(Exchange& exchange, const LinkSettings& link, quint16 start, quint16 length,
                          BlockTiming timing) {
    BlockRead read(exchange, start, length, timing);
    read.prepare(link);
    read.dropInput();
    read.send();
    return read.poll();
}

} // namespace station
