/*
 * Bounds-checks a direct instance reference, or scans npcl in slot order for a definition's copy.
 */
#include "scripts/npcrefs.h"

#include <algorithm>

#include "gamedata/npcs.h"
#include "world/gamestate.h"

int resolvenpcref(int reference, int copy) {
  const int count = std::min<int>(kNpcSlotCount, static_cast<int>(npcl.size()));
  if (reference >= -kNpcSlotCount && reference <= -1) {
    const int index = -1 - reference;
    return index < count ? index : -1;
  }
  if (reference < 0 || reference >= kNpcDefCount) return -1;
  int seen = 0;
  for (int i = 0; i < count; ++i) {
    // Ids sit one above references: 0 matches id 1.
    if (npcl[static_cast<size_t>(i)].id != reference + 1) continue;
    // Copies count from 0; a negative copy finds nothing.
    if (seen++ == copy) return i;
  }
  return -1;
}
