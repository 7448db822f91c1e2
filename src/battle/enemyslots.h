// The enemies in their slots: putting the enemy of a formation slot into
// its battle slot, transforming an enemy into another, spawning enemies into
// free formation slots on a death or a hit, and what follows a killed
// enemy (its death spawns, its spoils, its slot freed).
#pragma once

#include "battle/battlerecords.h"

// Enemy record words of spawning; each names an enemy id + 1, 0 none.
enum EnemySpawnWord {
  ewSpawnOnDeath = 79,
  ewSpawnOnNonElementalDeath = 80,
  ewSpawnWhenAlone = 81,
  ewSpawnOnNonElementalHit = 82,  // 82 + k for the hit kinds 0..8
  ewSpawnCount = 91,              // how many of each are spawned
};

// One spawning event (a death step, a hit, an enemy's turn), held while it
// lasts: the outermost event opens the budget of kSpawnBudget loads, and
// every spawn under it, also those of spawned enemies that arrive dead and
// spawn in turn, draws on that one budget.
class SpawnEvent {
 public:
  explicit SpawnEvent(Battle& b);
  ~SpawnEvent();
  SpawnEvent(const SpawnEvent&) = delete;
  SpawnEvent& operator=(const SpawnEvent&) = delete;

 private:
  Battle& b_;
};

// Puts the enemy of formation slot k into battle slot k + 4; keepdead at
// set-up, clear for an enemy spawned in battle (which, arriving dead, is
// killed at once).
void loadenemy(Battle& b, int k, bool keepdead);
// Turns the enemy of formation slot k into enemy newenemy - 1, keeping its
// picture's centre x and bottom edge; the HP and the other stats carry over
// by their rules.
void changefoe(Battle& b, int k, int newenemy, int hprule, int otherrule);
// Sets one stat of a transformed enemy from its new value by the rule.
void carrystat(BattleSlot& s, int stat, int newvalue, int rule);
// The first formation slot holding no enemy, -1 none.
int freeformationslot(const Battle& b);
// One spawn of the enemy (id + 1) into the first free formation slot, loaded
// as an enemy spawned in battle: the formation slot, or -1 when nothing was
// spawned (no free slot, an enemy past the game's last, or the spawning
// event's budget of loads used up).
int spawnenemy(Battle& b, int enemy);
// The slot's picture: sprite record `record` of the type with its palette
// (-1 the record's default); none for a record outside the type's records.
void setbattlepicture(BattleSlot& s, int type, int record, int palette);
// The spawns of an enemy's death (killingattack -1: none).
void deathspawn(Battle& b, int slot, int killingattack);
// The spawns of a hit on an enemy by the attack.
void spawnonhit(Battle& b, int slot, const AttackRecord& K);
// A killed enemy: its death spawns, its spoils, and its formation slot freed.
void enemyspoils(Battle& b, int slot, int killingattack);
