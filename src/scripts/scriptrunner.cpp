#include "scripts/scriptrunner.h"

#include <span>

#include "base/binfile.h"
#include "base/utils.h"
#include "gamedata/general.h"
#include "graphics/input.h"
#include "scripts/interpreter.h"
#include "scripts/npcrefs.h"
#include "scripts/scripterrors.h"
#include "world/controls.h"
#include "world/gamestate.h"
#include "world/playstate.h"

namespace {

constexpr int kNpcInstances = 300;
constexpr int kControlsWaitedOn = 6;  // up, down, left, right, use, cancel
constexpr int kCameraPan = 2, kCameraGlide = 3;

// Ids of the commands whose waits the runner tests.
enum WaitingCommand {
  waitTicks = 1,
  waitAll = 2,
  waitHero = 3,
  waitNpc = 4,
  waitKey = 9,
  waitDoor = 15,
  waitBattle = 16,
  waitNpcUse = 35,
  waitCamera = 42,
  waitTextBox = 59,
  waitTeleport = 61,
  waitGameOver = 73,
  waitLoadFromSlot = 174,
  waitLoadMenu = 234,
  waitScanCode = 244,
  waitReset = 438,
};

bool genbit(int word, int bit) { return readbit(std::span<const int>(gen.data(), gen.size()), word, bit) != 0; }

bool herostill(int rank) {
  return walkers[static_cast<size_t>(rank)].stepx == 0 && walkers[static_cast<size_t>(rank)].stepy == 0;
}

bool camerastill() { return gen[genCameraMode] != kCameraPan && gen[genCameraMode] != kCameraGlide; }

bool everythingstill() {
  for (int r = 0; r < activeslots; ++r)
    if (!herostill(r)) return false;
  if (genbit(genSuspendBits, suspendnpcs))
    for (int i = 0; i < kNpcInstances && i < static_cast<int>(npcl.size()); ++i)
      if (npcl[static_cast<size_t>(i)].xgo != 0 || npcl[static_cast<size_t>(i)].ygo != 0) return false;
  return camerastill();
}

bool newpress(int value) { return value > 1; }

// Any control or key newly pressed; the last one in order gives the result.
bool anykey() {
  bool hit = false;
  for (int c = 0; c < kControlsWaitedOn; ++c)
    if (newpress(controls[static_cast<size_t>(c)])) {
      hit = true;
      scriptresult = controlkeys[static_cast<size_t>(c)];
    }
  for (int code = 1; code < kScanCodeCount; ++code)
    if (newpress(keystatus(code))) {
      hit = true;
      scriptresult = code;
    }
  return hit;
}

}  // namespace

bool waitover(RunningScript& s) {
  // A wait command's value is 0 unless its condition gives one, whatever
  // other scripts left in the result while it waited.
  scriptresult = 0;
  switch (s.value) {
    case waitTicks:
      --s.waitarg;
      return s.waitarg < 1;
    case waitAll:
      return everythingstill();
    case waitHero:
      if (s.waitarg >= 0 && s.waitarg < activeslots) return herostill(s.waitarg);
      Scripterr("waiting for nonexistant hero " + std::to_string(s.waitarg), errEngine);
      return true;
    case waitNpc: {
      const int npc = resolvenpcref(s.waitarg, 0);
      return npc < 0 || (npcl[static_cast<size_t>(npc)].xgo == 0 && npcl[static_cast<size_t>(npc)].ygo == 0);
    }
    case waitKey:
      if (s.waitarg >= 0 && s.waitarg < kControlsWaitedOn) return newpress(controls[static_cast<size_t>(s.waitarg)]);
      return anykey();
    case waitDoor:
    case waitNpcUse:
    case waitTeleport:
      return true;
    case waitLoadFromSlot:
      // A load that happened reset the scripts; one the tick loop refused
      // leaves the script to go on with 0.
      return true;
    case waitBattle:
      scriptresult = gamerecord.lastbattleresult;
      return true;
    case waitCamera:
      return camerastill();
    case waitTextBox:
      return textboxstate.showing == 0 || genbit(genSuspendBits, suspendboxadvance);
    case waitGameOver:
    case waitLoadMenu:
    case waitReset:
      return false;
    case waitScanCode:
      // Only scan codes: keystatus(-1) would answer the window-close request.
      return s.waitarg >= 0 && newpress(keystatus(s.waitarg));
    default:
      Scripterr("illegal wait substate " + std::to_string(s.value), errEngine);
      return true;
  }
}

void tickscripts() {
  while (currentscript >= 0) {
    RunningScript& s = topscript();
    if (s.state < 0) {
      // Nothing should leave a suspended instance on top; it goes on.
      Scripterr("illegally suspended script", errEngine);
      s.state = -s.state;
    }
    if (s.state == stNone) {
      Scripterr("script " + std::to_string(currentscript) + " became stateless", errEngine);
    } else if (s.state == stWait) {
      if (waitover(s)) {
        s.state = stReturn;
        scriptrunagain = -1;
      }
    } else {
      insideinterpreter = -1;
      interpret();
      insideinterpreter = 0;
    }
    const bool again = scriptrunagain == -1;
    scriptrunagain = 0;
    if (!again) break;
  }
}
