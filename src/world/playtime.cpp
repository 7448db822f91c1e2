/*
 * Keeps the play time in gen by comparing the clock with the reading of the last count, and words
 * it with global texts. A long gap between calls still adds a single second.
 */
#include "world/playtime.h"

#include <cmath>

#include "gamedata/general.h"
#include "gamedata/texts.h"
#include "platform/clock.h"

double lastclocktime = 0;

namespace {

constexpr int kMaxDays = 32767;
constexpr double kClockBackLimit = 3600;  // seconds the clock may go back unnoticed
constexpr int kUnitTextChars = 10;

// Global texts of the time units: singular, plural, and their defaults.
struct TimeUnitText {
  int one, many;
  const char* onedefault;
  const char* manydefault;
};
constexpr TimeUnitText kDays{154, 155, "day", "days"};
constexpr TimeUnitText kHours{156, 157, "hour", "hours"};
constexpr TimeUnitText kMinutes{158, 159, "minute", "minutes"};

void appendunit(std::string& text, int value, const TimeUnitText& unit) {
  if (value < 1) return;
  const std::string word = value == 1 ? getglobaltext(unit.one, unit.onedefault, kUnitTextChars)
                                      : getglobaltext(unit.many, unit.manydefault, kUnitTextChars);
  text += std::to_string(value) + " " + word + " ";
}

}  // namespace

void tickplayclock() {
  const double now = timer();
  // After a step back of an hour or less, counting waits until the clock has caught up.
  if (now < lastclocktime + 1.0 && lastclocktime - now <= kClockBackLimit) return;
  // Dropping the fraction keeps counts on whole seconds: a count at 12.7 stores 12, so the next is
  // due at 13.0, not 13.7.
  lastclocktime = std::floor(now);
  if (++gen[genSeconds] >= 60) {
    gen[genSeconds] -= 60;
    ++gen[genMinutes];
  }
  while (gen[genMinutes] >= 60) {
    gen[genMinutes] -= 60;
    ++gen[genHours];
  }
  while (gen[genHours] >= 24) {
    gen[genHours] -= 24;
    // At kMaxDays the days stay put while the hours still wrap to 0.
    if (gen[genDays] < kMaxDays) ++gen[genDays];
  }
}

std::string playtimetext(int days, int hours, int minutes) {
  std::string text;
  appendunit(text, days, kDays);
  appendunit(text, hours, kHours);
  appendunit(text, minutes, kMinutes);
  return text;
}
