// Writes the bundled demo game to the path given.
#include <cstdio>
#include <string>

#include "builder_demo.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: makedemo OUTPUT.rpg\n");
    return 2;
  }
  if (!writefilebytes(argv[1], demogame().rpgbytes())) {
    std::fprintf(stderr, "could not write %s\n", argv[1]);
    return 1;
  }
  return 0;
}
