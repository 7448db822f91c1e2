/*
 * Paces a loop: setwait moves a deadline forward, and dowait sleeps until it has passed, then
 * tells whether a separate flag deadline has passed too.
 */
#include "graphics/timing.h"

#include <cmath>

#include "base/debuglog.h"
#include "base/utils.h"
#include "graphics/backends/backend.h"
#include "platform/clock.h"

namespace {

double waittime = 0;
double flagtime = 0;
bool setwaitcalled = false;

}  // namespace

void setwait(int ms, int flagms) {
  double now = timer();
  // Counting on from the old deadline keeps small delays from adding up; the upper limit is about
  // 1.5 * ms from now, 82 ms for 55.
  waittime = clampfloat(waittime + ms / 1000.0, now + 0.017, now + ms / 667.0);
  now = timer();
  if (now > flagtime) {
    const int f = flagms ? flagms : ms;
    flagtime = clampfloat(flagtime + f / 1000.0, now + 0.017, now + f / 667.0);
  }
  setwaitcalled = true;
}

int dowait() {
  for (double now = timer(); now <= waittime; now = timer()) {
    // Short sleeps let io_waitprocessing run repeatedly during a long wait.
    sleepms(clampint(static_cast<int>(std::lround((waittime - now) * 1000)), 1, 5));
    if (gfxfuncs.io_waitprocessing) gfxfuncs.io_waitprocessing();
  }
  if (setwaitcalled)
    setwaitcalled = false;
  else
    debug("dowait called without setwait");
  return timer() >= flagtime ? -1 : 0;
}
