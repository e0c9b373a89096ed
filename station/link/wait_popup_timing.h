#pragma once
// Countdown tick intervals: 150 ticks span the test, one more ends the countdown.

namespace station {

// Main window: whole part of delay / 15 x 100 ms (60 s -> 400 ms, 100 s -> 666 ms).
// 0 (timer off) for a delay below 1 s.
int mainCountdownIntervalMs(int delaySeconds);

// Curve windows: duration x 100 / 15 ms to the nearest whole number (100 s -> 667 ms).
int recordCountdownIntervalMs(double seconds);

} // namespace station
