#include "battle/battlehooks.h"

BattleHooks battlehooks;

int battletimerstick() { return battlehooks.tickbattletimers ? battlehooks.tickbattletimers() : 0; }
