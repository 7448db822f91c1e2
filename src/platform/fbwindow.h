// A small framebuffer window on the X display: one window (or full screen) of a
// given size and depth, text drawn with the display's own font, and a key buffer.
// Key codes are PC scan codes (1 Esc, 28 Enter, 57 space, ...); the window's
// close button arrives in the key buffer as fbkey_close.
#pragma once
#include <string>

constexpr int fbkey_close = 256;

// Opens the window (closing one already open). depth is 8 or 32 bits per pixel.
// Returns false when there is no display or the window cannot be made.
bool fbwindow_open(int width, int height, int depth, bool fullscreen);
// Closes the window and the display connection; harmless when none is open.
void fbwindow_close();
bool fbwindow_isopen();
int fbwindow_width();
int fbwindow_height();
int fbwindow_depth();
// Name of the display driver ("x11").
std::string fbwindow_drivername();

void fbwindow_settitle(const std::string& title);
// Fills the window with black.
void fbwindow_clear();
// Draws text (lines split at LF; CR is dropped) with its top-left corner at x, y.
void fbwindow_drawtext(int x, int y, const std::string& text);
// Height of one text line in window pixels (0 when no window is open).
int fbwindow_lineheight();
// Sends pending drawing to the display.
void fbwindow_flush();

// Reads pending window events; true when a key code is waiting.
bool fbwindow_keywaiting();
// Takes the next waiting key code, or 0 when none is waiting.
int fbwindow_takekey();
// Blocks until a key code arrives and takes it; -1 when no window is open.
int fbwindow_waitkey();
// True while the key of the scan code is held down.
bool fbwindow_keydown(int scancode);
