// Writes "veldrane.new", the default vehicles that the upgrade gives a game
// without any, to the path given (beside the program).
#include <cstdio>

#include "builder_oldgames.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: makevehicles OUTPUT\n");
    return 2;
  }
  if (!writefilebytes(argv[1], defaultvehiclesfile())) {
    std::fprintf(stderr, "could not write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
