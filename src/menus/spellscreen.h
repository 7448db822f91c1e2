// The spells screen: casting a hero's spells on the party outside battle.
#pragma once

// Starts on active slot `slot` (a slot without a hero shows nothing); the
// player can switch heroes inside. Controls 0..7 are 0 afterwards.
void spellscreen(int slot);
