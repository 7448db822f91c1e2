#include "world/tags.h"

#include <cstdlib>

#include "base/binfile.h"
#include "world/gamestate.h"

namespace {
constexpr int kTagCount = 16 * tagwords;
}

int tagcheck(int t, int defaultvalue) {
  if (t == 0) return defaultvalue;
  if (t == 1) return 0;
  if (t == -1) return -1;
  if (std::abs(static_cast<long long>(t)) >= kTagCount) return defaultvalue;
  if (t > 0) return readbit(tags, 0, t) ? -1 : 0;
  return readbit(tags, 0, -t) ? 0 : -1;
}

void settag(int n, int value) {
  if (n < 0 || n >= kTagCount) return;
  setbit(tags, 0, n, value);
}

void settag(int t) {
  if (t > 1) settag(t, 1);
  else if (t < -1) settag(-t, 0);
}
