#pragma once
// The one wait of the station: keeps window events running until a condition
// holds or a time-out passes, so timers and serial events still fire meanwhile.
#include <functional>

namespace platform {

// Returns the condition's last value. timeoutMs < 0 waits without limit.
bool waitUntil(const std::function<bool()>& condition, int timeoutMs = -1);

// Keeps events running for ms milliseconds.
void waitFor(int ms);

// One pass over the pending events.
void doEvents();

} // namespace platform
