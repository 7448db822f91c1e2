// The naming screen: the player types the name of a hero of the party.
#pragma once

// Edits the name of the hero in party slot `slot` in place, within the
// hero's longest name. Only use ends it; cancel puts the old name back.
// A slot without a hero shows nothing.
void heronamescreen(int slot);
