// Test-game builder: a small party game of four hero definitions, each with
// its own pictures, palettes and starting level, hero 0 with spells taught
// by levels, and three items of which item 1 may be equipped by heroes 0
// and 2.
#pragma once

#include "gamebuilder.h"

namespace partygame {

constexpr int kHeroes = 4;               // hero ids 0..3
constexpr int kLastBattlePicture = 50;   // general word of the last battle picture
constexpr int kLastWalkPicture = 60;     // general word of the last walkabout picture
constexpr int kLastItem = 3;
constexpr int kSharedItem = 1;           // heroes 0 and 2 may equip it
constexpr int kSharedItemSlot = 3;       // in equipment slot 3
constexpr int kNobodysItem = 2;          // nobody may equip it

// Pictures and palettes of hero h: battle 10 + h / 20 + h, walkabout 30 + h / 40 + h.
constexpr int battlepicture(int h) { return 10 + h; }
constexpr int battlepalette(int h) { return 20 + h; }
constexpr int walkpicture(int h) { return 30 + h; }
constexpr int walkpalette(int h) { return 40 + h; }
// Starting level of hero h: h, except hero 3 who takes the party's average.
constexpr int startlevel(int h) { return h == 3 ? -1 : h; }
// Hero 0's spells: attack 5 (id 4) from level 0 in list 0 entry 0, attack 6
// from level 2 in list 0 entry 1, attack 7 from level 3 in list 2 entry 4.
constexpr int kFirstSpell = 5, kSecondSpell = 6, kThirdSpell = 7;

}  // namespace partygame

// Adds the heroes, items and general words of the party game.
void addpartygame(GameBuilder& game);
