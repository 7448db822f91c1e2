#include "menus/fieldattacks.h"

int fieldtargetcursor = -1, fieldtargetall = 0;

int fieldtargetok(int, int, const Party&) {
  // Stand-in: no slot may be targeted (0) until field attacks are built
  return 0;
}

int nextfieldtarget(int, int& target, int, const Party&, bool) {
  // Stand-in: no target is found (0, target -1) until field attacks are built
  target = -1;
  return 0;
}

void fieldattackeffect(int, int, int, int, Party&) {
  // Stand-in: an attack changes nobody's stats until field attacks are built
}

int applyfieldattack(int, int&, int, Party&, int) {
  // Stand-in: a field attack affects nobody (0) until field attacks are built
  return 0;
}

int trylearn(int, int, int) {
  // Stand-in: nothing is learnt (0) until field attacks are built
  return 0;
}

int fieldtargetpicker(int, int, const std::string&, int) {
  // Stand-in: every pick is cancelled (0) until the target picker is built
  return 0;
}
