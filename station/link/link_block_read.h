#pragma once
// Block reads: a request for a stretch of the instrument's memory whose reply
// is collected by polling the port in slices into blk_buf, with both thresholds
// and the input length off. They leave comm_state and the reply timer alone.
#include "station/link/link_exchange.h"

#include <optional>

namespace station {

struct BlockReadResult {
    int count = 0;   // bytes stored in blk_buf from index 0
    quint32 sum = 0; // plain sum of all of them
};

// How one slice passes. Without one a slice keeps window events running for
// its length; a test passes a scripted clock so no slice depends on the load.
class SliceClock {
  public:
    virtual ~SliceClock() = default;
    virtual void pass(int ms) = 0;
};

struct BlockTiming {
    int sliceMs = 500;
    int maxSlices = 201;
    SliceClock* clock = nullptr;
};

// The steps of one block read, for callers that write texts between them.
// Holds the link for its lifetime.
class BlockRead {
  public:
    BlockRead(Exchange& exchange, quint16 start, quint16 length, BlockTiming timing = {});

    // The 8-byte request in tx_buf, port number, thresholds 0, open, line
    // settings, input length 0.
    void prepare(const LinkSettings& link);
    void dropInput();
    void send();
    // Slices of sliceMs with events running; ends at the first slice after which
    // nothing waits, or after maxSlices. Error 9 past the end of blk_buf.
    BlockReadResult poll();

    // The last byte is the 8-bit sum of the bytes before it.
    static bool sumOk(const LinkBuffers& buffers, const BlockReadResult& result);

  private:
    Exchange& exchange_;
    quint16 start_;
    quint16 length_;
    BlockTiming timing_;
    LinkLock lock_;
};

// Request, send and poll in one go; the port is left as it is (open).
BlockReadResult blockRead(Exchange& exchange, const LinkSettings& link, quint16 start, quint16 length,
                          BlockTiming timing = {});

} // namespace station
