// Using an NPC: by the use key in front of the leader (mode 0), by walking
// into or onto it (mode 1), or for a script (mode 2); activenpc names the
// NPC when the caller found it already.
#pragma once

enum NpcUseMode { npcuseKey = 0, npcuseTouch = 1, npcuseScript = 2 };

// Values of NpcDefinition::facetype.
enum NpcFaceType { facetypeTurn = 0, facetypeTurnBack = 1, facetypeKeep = 2 };

// The NPC hands over its item, turns to the leader, marks itself used,
// starts its script, lets the party board it and shows its text box.
void usenpc(int mode, int x, int y);
