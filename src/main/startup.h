// Program start-up, the per-game loop's entry and the one way out (endprogram).
#pragma once
#include <string>

constexpr int exitnormal = 0;  // the player chose to leave, or nothing to play
constexpr int exiterror = 1;   // ended by an error (e.g. a script error the user ended on)

// The unlumped game: tempfolder + "playing.tmp", or the game's own folder when
// it is played in place.
extern std::string workfolder;
// Non-zero while the game is a folder played in place.
extern int playinplace;

// Starts every service in order and sizes the game state. argc/argv are the
// process arguments.
void programstartup(int argc, char** argv);
// Chooses and plays games until the program ends; never returns.
[[noreturn]] void pergameloop();
// Closes everything, removes the temporary files and ends the process. A non-zero
// fade fades the screen to black first.
[[noreturn]] void endprogram(int fade, int exitcode = exitnormal);

// The local date and time as logged: "MM-DD-YYYY HH:MM:SS".
std::string datetimetext();
