#include "scripts/scripttimers.h"

#include <climits>
#include <cstdint>

#include "base/utils.h"
#include "scripts/plotstrings.h"
#include "scripts/scriptslots.h"
#include "world/gamestate.h"
#include "world/playstate.h"

namespace {
constexpr int kTriggerEndsGame = -2;
constexpr int kEndsBattleFlag = 1;

// The plot string a timer shows its time in, or null: st is that string's
// index + 1 and may hold anything a save or a script put there.
PlotString* timerstring(const ScriptTimer& t) {
  return t.st >= 1 && plotstrexists(t.st - 1) ? &plotstr(t.st - 1) : nullptr;
}

void showtime(const ScriptTimer& t) {
  if (PlotString* s = timerstring(t)) s->s = timertext(t.count);
}
}  // namespace

std::string timertext(int count) { return formatseconds(count, " %m: %S"); }

void tickscripttimers(int mode) {
  for (int i = 0; i < scripttimercount && i < static_cast<int>(scripttimers.size()); ++i) {
    ScriptTimer& t = scripttimers[static_cast<size_t>(i)];
    if (t.pause != 0 || t.speed <= 0) continue;
    if (const PlotString* s = timerstring(t); s && s->s.empty()) showtime(t);
    // Counted in 64 bits: a restored timer holds ticks = speed, which may be
    // the largest int.
    if (int64_t{t.ticks} + 1 < t.speed) {
      ++t.ticks;
      continue;
    }
    // A count from a save may already be the lowest int; it runs out as it is.
    if (t.count > INT_MIN) --t.count;
    t.ticks = 0;
    if (t.count >= 0) showtime(t);
    if (t.count >= 0) continue;
    t.speed = -t.speed - 1;
    if (mode != 0) continue;
    if (t.trigger == kTriggerEndsGame) {
      partydead = 1;
      quitrequest = 1;
      return;
    }
    if (t.trigger >= 0 && startscript(t.trigger, currentscript + 1, -1, "timer", 0) == 1) storescriptarg(0, i);
  }
}

int tickbattletimers() {
  tickscripttimers(1);
  for (const ScriptTimer& t : scripttimers)
    if (t.speed < 0 && (t.flags & kEndsBattleFlag)) return -1;
  return 0;
}

void rearmtimers() {
  for (ScriptTimer& t : scripttimers) {
    if (t.speed >= 0) continue;
    t.speed = -(t.speed + 1);
    t.count = 0;
    t.ticks = t.speed;
  }
}

void fixtimersafterbattle() { rearmtimers(); }
