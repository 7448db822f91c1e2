/*
 * Keeps the single state of the ridden vehicle and answers questions about it: whether a phase is
 * still running, whether a definition flag is set, and whether a tile's pass bits satisfy one of
 * the vehicle's rules.
 */
#include "world/vehiclestate.h"

#include <string>

#include "base/debuglog.h"

VehicleState vehiclestate;

namespace {
constexpr int kVehicleBitA = 0x10;
constexpr int kVehicleBitB = 0x20;
}  // namespace

int vehiclebusy() {
  const VehicleState& v = vehiclestate;
  return v.mounting || v.rising || v.falling || v.dismount || v.ahead || v.cleanup ? -1 : 0;
}

// With passbits 0x10 only bit A is set, so rules 1, 4, 6 and 8 give -1 and rules 2, 3, 5 and 7
// give 0.
int vehiclerulematch(int rule, int passbits, int defaultvalue) {
  const bool a = passbits & kVehicleBitA, b = passbits & kVehicleBitB;
  bool holds = false;
  switch (rule) {
    case 1: holds = a; break;
    case 2: holds = b; break;
    case 3: holds = a && b; break;
    case 4: holds = a || b; break;
    case 5: holds = !a; break;
    case 6: holds = !b; break;
    case 7: holds = !a && !b; break;
    case 8: holds = true; break;
    default: return defaultvalue;
  }
  return holds ? -1 : 0;
}

void resetvehiclestate(VehicleState& state) { state = VehicleState{}; }

bool vehicleflag(int flag) {
  // The range test comes first so that a bad flag number never indexes the array. active is not
  // consulted.
  return flag >= 0 && flag < kVehicleFlags && vehiclestate.def.flags[static_cast<size_t>(flag)] != 0;
}

int vehiclespeed(int stored) { return stored == kStoredSpeedThree ? kSpeedThreeMeans : stored; }

void dumpvehiclestate() {
  const VehicleState& v = vehiclestate;
  debug("active=" + std::to_string(v.active) + " npc=" + std::to_string(v.npc) + " mounting=" +
        std::to_string(v.mounting) + " rising=" + std::to_string(v.rising) + " falling=" + std::to_string(v.falling) +
        " dismount=" + std::to_string(v.dismount) + " cleanup=" + std::to_string(v.cleanup) +
        " ahead=" + std::to_string(v.ahead));
}
