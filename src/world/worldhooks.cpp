#include "world/worldhooks.h"

WorldHooks worldhooks;

int worldstartscript(int id, const std::string& label) {
  return worldhooks.startscript ? worldhooks.startscript(id, label) : 0;
}

void worldstorescriptarg(int argument, int value) {
  if (worldhooks.storescriptarg) worldhooks.storescriptarg(argument, value);
}
