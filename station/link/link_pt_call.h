#pragma once
// The parameter call: asks the instrument for its PT ratio and record model
// and keeps them in the asking window's fields. It shows nothing.
#include "station/link/link_exchange.h"

#include <QString>

namespace station {

// Returns "ok" after a good reply, "cancel" otherwise. pt_ratio: the ratio of
// the reply, 1 when it is below 0.1 (or not a number); 0 (unknown, so the next
// reading asks again) after a bad or missing reply or an error. rec_base (may be
// null) is written only on "ok".
QString ptCall(Exchange& exchange, const LinkSettings& link, float& pt_ratio, quint8* rec_base);

} // namespace station
