/*
 * Runs start-up once, then the game loop, which never returns.
 */
#include "main/startup.h"

int main(int argc, char** argv) {
  programstartup(argc, argv);
  pergameloop();
}
