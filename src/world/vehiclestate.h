// The state of the vehicle the party rides, the busy test and the tile rules
// that vehicles apply to the pass bits of a tile.
#pragma once

#include "gamedata/vehicles.h"

// Flags of VehicleDefinition::flags.
enum VehicleFlag {
  vehflagPassWalls = 0,
  vehflagStepOnNpcs = 2,    // step-on NPCs act while riding
  vehflagUseDoors = 3,      // doors work while riding
  vehflagDrawLeader = 4,
  vehflagDrawParty = 5,
  vehflagDismountAhead = 6,
  vehflagLandAhead = 7,
  vehflagNoShadow = 8,
};

struct VehicleState {
  VehicleDefinition def;
  int npc = 0;           // NPC instance of the vehicle
  int old_speed = 0;     // the leader's walking speed before boarding
  int active = 0;        // -1 while the party is on the vehicle
  int mounting = 0;
  int rising = 0;
  int falling = 0;
  int dismount = 0;
  int cleanup = 0;
  int ahead = 0;
};
extern VehicleState vehiclestate;

// A stored speed of 3 means 10.
constexpr int kStoredSpeedThree = 3, kSpeedThreeMeans = 10;
int vehiclespeed(int stored);

// -1 while the vehicle is mounting, rising, falling, dismounting, walking
// ahead or cleaning up, else 0.
int vehiclebusy();
// -1 when the rule holds for the pass bits; rules outside 1..8 give the default.
int vehiclerulematch(int rule, int passbits, int defaultvalue);
// Back to on foot: every field from npc to ahead 0, the definition empty.
void resetvehiclestate(VehicleState& state);
// True when a flag of the ridden vehicle's definition is set.
bool vehicleflag(int flag);
// One debug line with the state's flags.
void dumpvehiclestate();
