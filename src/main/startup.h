// Program start-up, the per-game loop's entry and the one way out (endprogram).
#pragma once
#include <string>

#include "base/endprogram.h"


// Non-zero while the game is a folder played in place.
extern int playinplace;

// Starts every service in order and sizes the game state. argc/argv are the
// process arguments.
void programstartup(int argc, char** argv);
// Points the map world's hooks at the scripts, battles, menus and screens,
// and the battle's hook at the script timers.
void wireworldhooks();
// Chooses and plays games until the program ends; never returns.
[[noreturn]] void pergameloop();

// The local date and time as logged: "MM-DD-YYYY HH:MM:SS".
std::string datetimetext();
