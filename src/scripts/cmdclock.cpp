// The clock commands: the local time and date, the play time the map world
// counts, a millisecond clock and reseeding the random generator.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>

#include "base/utils.h"
#include "gamedata/general.h"
#include "platform/clock.h"
#include "scripts/commandframe.h"
#include "scripts/scriptslots.h"
#include "world/gamestate.h"

namespace {

constexpr int kPartDigits = 2, kYearDigits = 4;

// n with at least `width` digits, zeros in front.
std::string zeropadded(int n, int width) {
  char text[16];
  std::snprintf(text, sizeof text, "%0*d", width, n);
  return text;
}

// The local time as hh:mm:ss (24-hour) and the date as mm-dd-yyyy.
std::string clocktime() {
  const LocalDateTime d = localdatetime();
  return zeropadded(d.hour, kPartDigits) + ":" + zeropadded(d.minute, kPartDigits) + ":" +
         zeropadded(d.second, kPartDigits);
}
std::string clockdate() {
  const LocalDateTime d = localdatetime();
  return zeropadded(d.month, kPartDigits) + "-" + zeropadded(d.day, kPartDigits) + "-" +
         zeropadded(d.year, kYearDigits);
}

// Characters first..first + count - 1 (counted from 1) of the text as a number.
int textpart(const std::string& text, size_t first, size_t count) {
  return first <= text.size() ? texttoint(text.substr(first - 1, count), 0) : 0;
}

void systemhour(const CommandCall& cmd) { cmd.result = textpart(clocktime(), 1, 2); }
void systemminute(const CommandCall& cmd) { cmd.result = textpart(clocktime(), 4, 2); }
void systemsecond(const CommandCall& cmd) { cmd.result = textpart(clocktime(), 7, 2); }
void systemday(const CommandCall& cmd) { cmd.result = textpart(clockdate(), 4, 2); }
void systemmonth(const CommandCall& cmd) { cmd.result = textpart(clockdate(), 1, 2); }
void systemyear(const CommandCall& cmd) { cmd.result = textpart(clockdate(), 7, 4); }

void playdays(const CommandCall& cmd) { cmd.result = gen[genDays]; }
void playhours(const CommandCall& cmd) { cmd.result = gen[genHours]; }
void playminutes(const CommandCall& cmd) { cmd.result = gen[genMinutes]; }

constexpr double kWrap = 4294967296.0, kHalfWrap = 2147483648.0;

// The clock in milliseconds, wrapped into the signed 32-bit range.
void milliseconds(const CommandCall& cmd) {
  const double shifted = timer() * 1000.0 + kHalfWrap;
  const double wrapped = shifted - std::floor(shifted / kWrap) * kWrap - kHalfWrap;
  // Rounding just below the top of the range reaches 2^31, which wraps too.
  int64_t ms = static_cast<int64_t>(std::nearbyint(wrapped));
  if (ms >= static_cast<int64_t>(kHalfWrap)) ms -= static_cast<int64_t>(kWrap);
  cmd.result = static_cast<int>(ms);
}

// Seed 0 takes the clock: its seconds value at full resolution, in microseconds.
void seedrandom_(const CommandCall& cmd) {
  const int seed = cmd.arg(0);
  seedrandom(seed != 0 ? static_cast<uint32_t>(seed) : static_cast<uint32_t>(timermicros()));
}

constexpr CommandRow commands[] = {
    {cmdPlayDays, "cmd92", 0, playdays},
    {cmdPlayHours, "cmd93", 0, playhours},
    {cmdPlayMinutes, "cmd94", 0, playminutes},
    {cmdSeedRandom, "seedrandom", 1, seedrandom_},
    {cmdSystemHour, "systemhour", 0, systemhour},
    {cmdSystemMinute, "systemminute", 0, systemminute},
    {cmdSystemSecond, "systemsecond", 0, systemsecond},
    {cmdSystemDay, "systemday", 0, systemday},
    {cmdSystemMonth, "systemmonth", 0, systemmonth},
    {cmdSystemYear, "systemyear", 0, systemyear},
    {cmdMilliseconds, "milliseconds", 0, milliseconds},
};

}  // namespace

std::span<const CommandRow> clockcommands() { return commands; }
