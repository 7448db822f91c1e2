#include "graphics/timing.h"

#include <chrono>
#include <cmath>

#include "base/debuglog.h"
#include "graphics/backends/backend.h"
#include "platform/thread.h"

namespace {

double steadyseconds() {
  using namespace std::chrono;
  return duration<double>(steady_clock::now().time_since_epoch()).count();
}

double waittime = 0;
double flagtime = 0;
bool setwaitcalled = false;

// The upper bound is tested first and wins when the bounds cross.
double clampupperfirst(double x, double low, double high) {
  if (x > high) return high;
  if (x < low) return low;
  return x;
}

}  // namespace

double (*gfxclock)() = steadyseconds;
void (*gfxsleep)(int ms) = threadsleep;

void setwait(int ms, int flagms) {
  double now = gfxclock();
  waittime = clampupperfirst(waittime + ms / 1000.0, now + 0.017, now + ms / 667.0);
  now = gfxclock();
  if (now > flagtime) {
    const int f = flagms ? flagms : ms;
    flagtime = clampupperfirst(flagtime + f / 1000.0, now + 0.017, now + f / 667.0);
  }
  setwaitcalled = true;
}

int dowait() {
  for (double now = gfxclock(); now <= waittime; now = gfxclock()) {
    const long n = std::lround((waittime - now) * 1000);
    gfxsleep(static_cast<int>(n < 1 ? 1 : n > 5 ? 5 : n));
    if (gfxfuncs.io_waitprocessing) gfxfuncs.io_waitprocessing();
  }
  if (setwaitcalled)
    setwaitcalled = false;
  else
    debug("dowait called without setwait");
  return gfxclock() >= flagtime ? -1 : 0;
}
