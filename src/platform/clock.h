// Time: a monotonic high-resolution clock, millisecond sleeps and the local date.
// Tests replace the clock and the sleep with their own (setclocksource) so that
// nothing waits for real time.
#pragma once
#include <cstdint>

// Seconds since an arbitrary fixed point, never going backwards.
double timer();
// Microseconds on the same clock, for seeding and fine timing.
int64_t timermicros();
// Sleeps for the given milliseconds (0 or less returns at once).
void sleepms(int ms);

// A replacement clock: `now` gives microseconds, `sleep` is asked to let ms pass.
// Either may be null to keep the real one. Passing both null restores the real clock.
using ClockNowFn = int64_t (*)();
using ClockSleepFn = void (*)(int ms);
void setclocksource(ClockNowFn now, ClockSleepFn sleep);

// Local calendar date and time.
struct LocalDateTime {
  int year = 0, month = 0, day = 0;  // month 1..12, day 1..31
  int hour = 0, minute = 0, second = 0;
};
// A replacement local date and time (tests); null restores the real one.
using LocalTimeFn = LocalDateTime (*)();
void setlocaltimesource(LocalTimeFn now);
LocalDateTime localdatetime();
