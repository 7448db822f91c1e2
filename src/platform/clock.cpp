/*
 * Answers time queries and sleeps through a replacement function when one is set, and through the
 * system otherwise.
 */
#include "platform/clock.h"

#include <time.h>

#include <chrono>
#include <thread>

namespace {
ClockNowFn clocknow = nullptr;
ClockSleepFn clocksleep = nullptr;
LocalTimeFn localnow = nullptr;
}  // namespace

void setclocksource(ClockNowFn now, ClockSleepFn sleep) {
  clocknow = now;
  clocksleep = sleep;
}

int64_t timermicros() {
  if (clocknow) return clocknow();
  auto t = std::chrono::steady_clock::now().time_since_epoch();
  return std::chrono::duration_cast<std::chrono::microseconds>(t).count();
}

// Follows a replaced clock too, since it only rescales timermicros: 2500000 gives 2.5.
double timer() { return static_cast<double>(timermicros()) / 1e6; }

void sleepms(int ms) {
  // Tested first, so a replacement sleep is never asked for 0 or less.
  if (ms <= 0) return;
  if (clocksleep) {
    clocksleep(ms);
    return;
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void setlocaltimesource(LocalTimeFn now) { localnow = now; }

LocalDateTime localdatetime() {
  if (localnow) return localnow();
  time_t now = time(nullptr);
  tm parts{};
  localtime_r(&now, &parts);
  LocalDateTime d;
  // tm counts years from 1900 and months from 0: 124 and 0 become 2024 and 1.
  d.year = parts.tm_year + 1900;
  d.month = parts.tm_mon + 1;
  d.day = parts.tm_mday;
  d.hour = parts.tm_hour;
  d.minute = parts.tm_min;
  d.second = parts.tm_sec;
  return d;
}
