/*
 * Decides whether a break check opens the debugger screen. checkdebugbreak asks shouldbreak, which
 * holds back until a target instance and depth are reached and then applies the step mode. On a
 * break, the request bits and the step mode are cleared before the screen runs, because its keys
 * set them anew for the next step.
 */
#include "scripts/debugbreak.h"

#include "scripts/interpreter.h"
#include "scripts/scriptslots.h"

int scriptdebugmode = 0;
int debugstepmode = 0;
int debugstopscript = kNoDebugTarget;
int debugstopdepth = kNoDebugTarget;
int debugstepscript = 0;

namespace {

enum StepMode { stepNone = 0, stepInto = 1, stepOver = 2, stepOut = 3, stepToInstance = 4, stepUntilChange = 8 };

void cleartargets() {
  debugstopscript = kNoDebugTarget;
  debugstopdepth = kNoDebugTarget;
}

// A step stops at the decision points of if, for and while, not at each of
// their arguments.
bool between_decisions(int callspot) {
  if (callspot != 1 || currentscript < 0) return false;
  const RunningScript& s = topscript();
  if (!s.code) return false;
  const int32_t* node = s.code + s.ptr;
  if (node[0] != kindFlow) return false;
  return (node[1] == flowIf && s.argn != 1) || (node[1] == flowFor && s.argn != 4) ||
         (node[1] == flowWhile && s.argn != 1);
}

bool shouldbreak(int callspot) {
  if (debugstepmode == stepNone) return true;
  if (currentscript < 0 && debugstepmode != stepUntilChange) {
    debugstepmode = stepNone;
    cleartargets();
    return false;
  }
  // Instances above the target are passed over. With target instance 2 and depth 2, a check in
  // instance 2 at depth 3 returns false and one at depth 2 goes on. Once instance 1 is on top the
  // target has ended, so the step mode alone decides.
  if (debugstopscript != kNoDebugTarget) {
    if (currentscript > debugstopscript) return false;
    if (currentscript < debugstopscript) {
      cleartargets();
    } else {
      if (debugstopdepth == kNoDebugTarget) debugstopscript = kNoDebugTarget;
      if (topscript().depth > debugstopdepth) return false;
      cleartargets();
    }
  }
  switch (debugstepmode) {
    case stepToInstance: return true;
    case stepUntilChange: return currentscript != debugstepscript;
    case stepInto:
    case stepOver:
    case stepOut: return !between_decisions(callspot);
    default: return false;
  }
}

}  // namespace

void checkdebugbreak(int& mode, int callspot) {
  if (!shouldbreak(callspot)) return;
  mode &= kDebugDisplayBits;
  debugstepmode = stepNone;
  scriptdebugger(mode, 0);
}

void drawscriptdebugger(int& mode, int flag) {
  if (mode != 0) scriptdebugger(mode, flag);
}
