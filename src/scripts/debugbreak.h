// The script debugger's break decision and stepping state.
#pragma once

// Debug mode bits of scriptdebugmode (the display mode in bits 0-1).
constexpr int kDebugDisplayBits = 3;

extern int scriptdebugmode;
// 0 none, 1 step into, 2 step over, 3 step out, 4 run to an instance, 8 run
// until the top instance changes.
extern int debugstepmode;
extern int debugstopscript;  // target instance, kNoDebugTarget none
extern int debugstopdepth;
extern int debugstepscript;  // the top instance when step mode 8 began
constexpr int kNoDebugTarget = 999;

// Break check at a call spot: 1 the interpreter's next step, 2 after a
// script ended, 4 the start of a tick, 5 a for loop's test.
void checkdebugbreak(int& mode, int callspot);
// The debugger screen: interactive with overlay 0, drawn over the frame
// otherwise.
void scriptdebugger(int& mode, int overlay);
void drawscriptdebugger(int& mode, int flag);
// Forgets the full screen's view (selection, view, scroll positions), which
// otherwise lives for the whole run.
void resetscriptdebuggerview();
// Called as the interactive screen opens (tests watch the breaks through it).
extern void (*scriptdebuggerlistener)();
