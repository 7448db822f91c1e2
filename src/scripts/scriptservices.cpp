#include "scripts/scriptservices.h"

#include <array>

#include "base/utils.h"
#include "graphics/input.h"
#include "slices/slice.h"
#include "world/controls.h"
#include "world/gamestate.h"
#include "world/playstate.h"
#include "world/randombattles.h"

namespace {
constexpr int kWaitForKeyCommand = 9;
constexpr int kMouseClicks = 3;  // mousestate: the buttons clicked since the last read
}  // namespace

void init_script_services() { slice_scripterror_hook = script_cmd_error; }

void checkkeytrigger(int script) {
  bool down = false;
  for (int i = ccUp; i <= ccCancel && !down; ++i) down = controls[static_cast<size_t>(i)] != 0;
  for (int k = 1; k < kScanCodeCount && !down; ++k) down = keystatus(k, 0, 0) != 0;
  // Once a script has set the mouse up, a click counts as a key too.
  if (!down && gamerecord.mouseused) down = mousestate[kMouseClicks] != 0;
  if (!down) return;
  // A script waiting for a key takes the press itself.
  if (currentscript >= 0 && topscript().state == stWait && topscript().value == kWaitForKeyCommand) return;
  startscript(script, currentscript + 1, -1, "on-key", 1);
}
