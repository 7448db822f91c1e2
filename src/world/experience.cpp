#include "world/experience.h"

#include <cmath>

int expneeded(int level) {
  double need = 30;
  for (int i = 0; i < level; ++i) {
    need = std::round(need * 1.2 + 5);
    if (need > 1000000) return 1000000;
  }
  return static_cast<int>(need);
}
