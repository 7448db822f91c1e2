// The script timer commands: setting, stopping and reading one of the 16
// timers the map world and battles count down.
#include <span>

#include "scripts/commandframe.h"
#include "scripts/plotstrings.h"
#include "scripts/scriptslots.h"
#include "scripts/scripttimers.h"
#include "scripts/validators.h"
#include "world/gamestate.h"

namespace {

constexpr int kUnchanged = -1;     // an argument that leaves its field alone
constexpr int kDefaultSpeed = 18;  // ticks per count step of a timer given no speed

ScriptTimer* timerarg(const CommandCall& cmd, int n) {
  const int t = cmd.arg(n);
  if (t < 0 || t >= scripttimercount || t >= static_cast<int>(scripttimers.size())) return nullptr;
  return &scripttimers[static_cast<size_t>(t)];
}

void settimer(const CommandCall& cmd) {
  ScriptTimer* t = timerarg(cmd, 0);
  if (!t) return;
  const int count = cmd.arg(1), speed = cmd.arg(2), trigger = cmd.arg(3), string = cmd.arg(4), flags = cmd.arg(5);
  if (count >= 0) {
    t->count = count;
    t->ticks = 0;
  }
  if (speed >= 0)
    t->speed = speed;
  else if (speed == kUnchanged && t->speed == 0)
    t->speed = kDefaultSpeed;
  if (trigger != kUnchanged) t->trigger = trigger;
  if (string != kUnchanged && valid_plotstr(string) && plotstrexists(string)) {
    t->st = string + 1;
    plotstr(string).s = timertext(t->count);
  }
  if (flags != kUnchanged) t->flags = flags;
  // A timer that ran out holds -speed - 1; setting it again restores the
  // speed it had. Negated after the + 1 so that no speed overflows.
  if (t->speed < -1) t->speed = -(t->speed + 1);
}

void stoptimer(const CommandCall& cmd) {
  if (ScriptTimer* t = timerarg(cmd, 0)) t->speed = 0;
}

void readtimer(const CommandCall& cmd) {
  if (const ScriptTimer* t = timerarg(cmd, 0)) cmd.result = t->count;
}

constexpr CommandRow commands[] = {
    {cmdSetTimer, "settimer", 6, settimer},
    {cmdStopTimer, "stoptimer", 1, stoptimer},
    {cmdReadTimer, "readtimer", 1, readtimer},
};

}  // namespace

std::span<const CommandRow> timercommands() { return commands; }
