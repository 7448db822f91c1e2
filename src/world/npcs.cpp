/*
 * The sign of an instance's id carries its visibility: positive shows it, negative hides it, and 0
 * is an empty place. updatenpcvisibility sets that sign from the tags, while npcdefof answers only
 * for positive ids, so callers that skip null also skip hidden NPCs.
 */
#include "world/npcs.h"

#include <algorithm>
#include <cstdlib>
#include <string>

#include "base/debuglog.h"
#include "world/gamestate.h"
#include "world/tags.h"

const NpcDefinition* npcdefof(const NpcInstance& npc) {
  if (npc.id <= 0 || npc.id > static_cast<int>(npcdefs.size())) return nullptr;
  return &npcdefs[static_cast<size_t>(npc.id - 1)];
}

void updatenpcvisibility() {
  const int count = std::min<int>(kNpcSlotCount, static_cast<int>(npcl.size()));
  for (int i = 0; i < count; ++i) {
    NpcInstance& n = npcl[static_cast<size_t>(i)];
    if (n.id == 0) continue;
    const int def = std::abs(n.id) - 1;
    bool on = false;
    if (def >= 0 && def < static_cast<int>(npcdefs.size())) {
      const NpcDefinition& d = npcdefs[static_cast<size_t>(def)];
      on = tagcheck(d.tag1, -1) && tagcheck(d.tag2, -1) && (d.usetag <= 0 || !tagcheck(1000 + d.usetag, 0));
    } else {
      // A placement naming a definition that was never loaded stays hidden.
      debug("updatenpcvisibility: NPC " + std::to_string(i) + " has bad id " + std::to_string(n.id));
    }
    // Taking the absolute value first makes repeated calls harmless: -5 becomes 5 when shown and
    // stays -5 when hidden.
    n.id = on ? std::abs(n.id) : -std::abs(n.id);
  }
}
