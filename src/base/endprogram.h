// The one way out of the program. Each subsystem that must be closed on the
// way out registers its cleanup as it starts; endprogram runs them, newest
// first, then closes the debug log and ends the process.
#pragma once

constexpr int exitnormal = 0;  // the player chose to leave, or nothing to play
constexpr int exiterror = 1;   // ended by an error (e.g. a script error the user ended on)
constexpr int exitsignalbase = 128;  // plus the signal number: ended by SIGINT, SIGTERM or SIGHUP

using EndProgramCleanup = void (*)();

// Adds a cleanup to run on the way out; one already registered is not added again.
void atendprogram(EndProgramCleanup cleanup);
// Fades the screen to black for an end that asks for a fade; set by whoever
// starts graphics (null: no fade).
extern EndProgramCleanup endprogramfadehook;

// Runs the fade (when fade is non-zero), every registered cleanup and the
// closing of the debug log, then ends the process with the exit code (or,
// when an end signal arrived before, exitsignalbase + its number). Called
// again while it runs (from a cleanup), it ends the process at once.
[[noreturn]] void endprogram(int fade, int exitcode = exitnormal);
// Where the program reads keys or waits: when an end signal has arrived
// (platform/signals.h), ends the program through endprogram without a fade.
// Does nothing while endprogram runs.
void endifsignalled();
