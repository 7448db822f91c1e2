// NPC movement: once per tick, after the party, each idle NPC chooses its
// next step by its definition's move type, and each NPC with a step in
// progress moves (stepnpc): tested against walls, other NPCs and the leader
// at the start of the step, turned when blocked, kept on the map, and a
// touch NPC reaching the leader activates itself.
#pragma once

#include "gamedata/npcs.h"

// Move types of NpcDefinition::movetype.
enum NpcMoveType {
  npcmoveStill = 0,
  npcmoveWander = 1,
  npcmovePace = 2,       // walks ahead and turns round when blocked
  npcmoveRightTurns = 3,
  npcmoveLeftTurns = 4,
  npcmoveRandomTurns = 5,
  npcmoveChase = 6,
  npcmoveAvoid = 7,
  npcmoveInPlace = 8,
};

// Set by the tests: updatenpcs then finds NPCs in the way by scanning every
// NPC, the reference its per-tile destination counts are compared with.
extern bool npcobstructionbyscan;

// Starts a 20-pixel step of the NPC in direction d.
void startnpcstep(NpcInstance& npc, int d);
void updatenpcs();
// Moves NPC j one tick along its step.
void stepnpc(int j);
