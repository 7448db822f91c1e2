// Screens that wait for one key (the fatal-error screen, the version
// warning, notifications) and who can answer them.
//
// There is a window when a backend shows pages and SDL's video driver is not
// "dummy", which runs a backend with nothing on screen. Without a window the
// user at a terminal on standard input answers, with a key typed there.
// Standard input that is no terminal (a file, a pipe, /dev/null), or a
// terminal that has reached its end, leaves nobody to answer: such a screen
// never waits, it logs and prints its text and ends the run with an error.
#pragma once
#include <string>

// True when a backend shows pages in a window the user can answer in.
bool graphicswindowopen();

enum class Answerer { window, terminal, nobody };
// Who would answer a screen shown now.
Answerer screenanswerer();

enum class KeyAnswer { esc, other, nobody };
// Waits for the answer to a screen: in the window with the screen's own wait
// (windowwait returns the scan code of the key), at the terminal for one key
// (an end signal ends the program there). Nobody when there is neither, or
// the terminal ended before a key came.
KeyAnswer waitforanswer(int (*windowwait)());

// Ends the run for a screen that nobody can answer (its text already logged
// and printed): one line naming the screen goes to the log and the console,
// and the program ends through its normal exit with exiterror.
[[noreturn]] void endunanswered(const std::string& screen);
