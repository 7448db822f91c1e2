// The built-in screens the screen commands open. They are the menus'
// screens; tests of the commands put their own in.
#pragma once
#include <string>

#include "world/gamestate.h"

struct CommandScreens {
  int (*heropicker)(const std::string& prompt, bool force);
  void (*heronamescreen)(int slot);
  void (*herostatusscreen)(int& slot, Party& slots);
  void (*spellscreen)(int slot);
  void (*equipscreen)(int slot, Party& slots);
  void (*partyordermenu)(int mode, Party& slots);
  int (*saveslotpicker)(int mode);
};
extern CommandScreens commandscreens;
