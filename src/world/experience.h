// Levels: the experience curve, a stat's value at a level, the level-MP
// charges of a level, and what changes a hero's level: experience gained,
// the stats and the refill a level change brings, the spells a level
// teaches, a total set outright. Battles and scripts both call these on a
// party slot's record; a slot without a hero changes no stat.
#pragma once
#include <array>
#include <cstdint>

#include "world/gamestate.h"

constexpr int kMaxLevel = 99;
constexpr int kMaxExpNeeded = 1000000;  // the curve stops growing here

// Experience needed to go from the level to the next: 30 at level 0 and
// below, then round(x * 1.2 + 5) per level, at most 1,000,000.
int expneeded(int level);
// The experience of levels 0 .. level - 1 together (0 for level 0 or
// below), exact for any level: past the cap every level needs the cap.
int64_t levelsexperience(int level);
// The same, at most the int range.
int experiencetolevel(int level);
// The hero's total experience: what its level took and what it gathered
// since, kept in the int range (a script may store any level).
int totalexperience(const PartySlot& p);
// A stat at a level from its values at levels 0 and 99; 0 below level 0.
int statatlevel(int level, int s0, int s99);
// The level-MP charges of each spell level for a hero at the level.
std::array<int, levelmplevels> levelmpcharges(int level);

// Gives the hero experience: the levels it reaches (up to 99) are taken and
// counted as the levels gained (stats row 1, level column), which starts at
// 0 for every call, also for an empty slot. The gathered experience is
// summed in 64 bits and kept in the int range.
void addheroexp(PartySlot& p, int amount);
// Applies the levels gained (negative: lost) since the last change: the
// maximum stats follow the hero's curves (and, with the general debug
// switch, the equipment's bonuses), kept under the game's stat caps; HP,
// MP and level-MP are refilled unless the game says otherwise, the other
// stats are set to their maximum, and the level's spells are learnt. The
// combatant, when given, takes the refilled HP and MP in both rows. The
// spells-just-learnt bits are cleared first, also when nothing changed.
void levelupstats(PartySlot& p, CombatStats* combatant, bool forget);
// The spells of the hero's definition that its level teaches join its
// lists (each marked just learnt); with forget, those its level is below
// leave them.
void learnlevelspells(PartySlot& p, bool forget);
// Sets the hero's total experience: the level falls to 0 when the total is
// below what the level took, then the total is given as experience, and the
// net level change is applied.
void settotalexp(PartySlot& p, int total, bool forget);
// Active slots 0..3 holding a hero whose current HP is above 0.
int livingpartycount(const Party& slots);
// Whether the last level change taught the entry of the spell list.
bool spelljustlearnt(const PartySlot& p, int list, int entry);
