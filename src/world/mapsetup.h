// Making a map current (after a door, a battle, a loaded or a new game, or a
// script's request): the map being left keeps its state, and the new map gets
// its parts, music, foemap, doors, NPCs and arrival scripts, and the party.
#pragma once

// Prepares the map gamerecord.mapnum: afterbattle -1 after a battle (the NPCs stay,
// the after-battle script starts), catmode 0 puts the whole party trail on
// the leader, -1 rebuilds it between the members' saved places.
void setupmap(int afterbattle, int catmode);
