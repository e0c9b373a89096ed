#pragma once
// Values the wait pop-up shares with the senders that drive it.
#include <QtGlobal>

namespace station {

struct WaitPopupState {
    qint16 gauge_ticks = 0;  // countdown ticks; whoever starts a countdown resets it
    bool gauge_mode = false; // true: the pop-up opens on its countdown panel
    bool full_run = false;   // the full-curve run goes on while true
};

} // namespace station
