// The fatal-error screen: the reaction to data errors the caller cannot
// repair. The user quits (ESC) or carries on.
#pragma once
#include <string>
#include <vector>

// True while the screen is up; a fatal error raised then is only logged.
extern bool fatalscreenup;

// Waits for the user's answer: ESC_ANSWER to quit, NO_ANSWER when nobody can
// answer, anything else to carry on. The default waits for a key in the
// window, without a window for a terminal's key (graphics/keywait.h).
constexpr int ESC_ANSWER = 1;
constexpr int NO_ANSWER = -1;
extern int (*fatalerroranswer)();

// Logs "fatal error:" + message, draws the screen on page 0 and waits for the
// answer. ESC, or closing the window, ends the program through the normal
// exit with an error code; any other key returns. Without a window the
// message (and, for a terminal, the prompt) is also written to the console
// (control characters escaped). With nobody to answer the run ends with an
// error code, never carrying on by itself. The text is readable whatever the
// game holds: the built-in palette and UI colours stand in for a game
// palette that is not there, cannot be read or is all black, and the
// built-in font for none.
void showfatalerror(const std::string& message);
// Draws the screen's box, message lines and prompt on page 0.
void drawfatalerror(const std::string& message);
// Logs the message and shows it in a box until a key is pressed.
void visibledebug(const std::string& message);
// The message cut into the screen's lines of 38 characters (one line at least).
std::vector<std::string> fatalerrorlines(const std::string& message);
