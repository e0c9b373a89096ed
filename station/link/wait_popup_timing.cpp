#include "station/link/wait_popup_timing.h"

#include <climits>
#include <cmath>

namespace station {

int mainCountdownIntervalMs(int delaySeconds) {
    if (delaySeconds < 1) return 0;
    // Integer arithmetic: the exact whole part, free of binary fraction drift.
    return int((long long)delaySeconds * 100 / 15);
}

int recordCountdownIntervalMs(double seconds) {
    if (!(seconds > 0)) return 0;
    const double ms = std::nearbyint(seconds * 100.0 / 15.0);
    return ms >= double(INT_MAX) ? INT_MAX : int(ms);
}

} // namespace station
