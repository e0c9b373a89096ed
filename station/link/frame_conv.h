#pragma once
// Numbers in instrument frames. Singles travel least significant byte first,
// 16-bit values high byte first. Errors go to the caller's trap.
#include "station/link/link_buffers.h"

#include <QString>
#include <QtGlobal>

namespace station {

// The single at rx_buf bytes offset + 4*field .. +3, as text with seven
// significant digits ("50", "0.8", "1.234568E+07").
// Errors: 13 when there is no reply, 9 for a byte outside the reply, 6 when
// 4*field (or field or offset themselves) leaves the 16-bit range, 6 for a
// pattern that is not a finite number.
QString frame_single(const LinkBuffers& link, int field, int offset);

// blk_buf[offset] high byte, blk_buf[offset + 1] low byte, two's complement.
// Error 9 unless both bytes lie in the block buffer.
qint16 frame_int16(const LinkBuffers& link, int offset);

// tx_single := the value rounded to seven significant digits, most significant
// byte at index 0. Error 6 for infinities and NaN.
void single_to_frame(LinkBuffers& link, float value);

} // namespace station
