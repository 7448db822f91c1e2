// Calls the map world makes into the subsystems above it. Start-up
// (main/startup.cpp) points the hooks at them; an unset hook gives a neutral
// answer, so the world runs on its own in tests.
#pragma once
#include <string>

struct WorldHooks {
  // Starts a script as the map world always does (slot: the current script
  // + 1, a script may start again while it runs, a trigger id): 1 started,
  // 2 nothing to do, 0 failed.
  int (*startscript)(int id, const std::string& label) = nullptr;
  // Sets an argument of the script just started.
  void (*storescriptarg)(int argument, int value) = nullptr;
};
extern WorldHooks worldhooks;

// The hooks, each answering neutrally (0, nothing done) when unset.
int worldstartscript(int id, const std::string& label);
void worldstorescriptarg(int argument, int value);
