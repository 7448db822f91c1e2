// The NPC instances of the current map: the definition an instance names,
// and which instances the tags show.
#pragma once

#include "gamedata/npcs.h"

// Values of NpcDefinition::activation.
enum NpcActivation { npcactUse = 0, npcactTouch = 1, npcactStepOn = 2 };

// The definition of a placed NPC, or null when the NPC is absent, hidden or
// names no loaded definition (ids come from lumps, saves and scripts).
const NpcDefinition* npcdefof(const NpcInstance& npc);
inline bool npcpresent(const NpcInstance& npc) { return npcdefof(npc) != nullptr; }

// Enables the NPC instances whose definitions' tag conditions hold, hides the rest.
void updatenpcvisibility();
