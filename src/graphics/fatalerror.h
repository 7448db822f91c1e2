// The fatal-error screen: the reaction to data errors the caller cannot
// repair. The user quits (ESC) or carries on.
#pragma once
#include <string>
#include <vector>

// True while the screen is up; a fatal error raised then is only logged.
extern bool fatalscreenup;

// Logs "fatal error:" + message, draws the screen on page 0 and waits for a
// key. ESC ends the program through the normal exit with an error code;
// any other key returns. Without a window the message and the prompt go to
// the console; the wait is on a terminal's keys, and without a terminal the
// call returns at once.
void showfatalerror(const std::string& message);
// Logs the message and shows it in a box until a key is pressed.
void visibledebug(const std::string& message);
// The message cut into the screen's lines of 38 characters (one line at least).
std::vector<std::string> fatalerrorlines(const std::string& message);
