// A small framebuffer window on the X display: one window (or the full screen)
// of a given size at 8 or 32 bits per pixel, with a pixel buffer shown on
// request, a 256-entry palette for 8-bit buffers, text drawn with the display's
// own font, a key buffer, key and mouse state and focus events. Every call is
// safe from any thread; none of them is needed to be made from the main thread.
//
// The picture goes to the server through shared memory where the server offers
// it, else through the connection, and is converted to what the display takes:
// true colour of any depth, a private colour map on an 8-bit colour-mapped
// display, or else the nearest colours of the display's fixed colour map.
//
// Key codes are PC scan codes (1 Esc, 28 Enter, 57 space, 56 Alt, 62 F4, ...);
// the extended keys share the codes of their keypad or left-hand twins (Up 72,
// Delete 83, keypad Enter 28, right Ctrl 29). The window's close button, and the
// window being destroyed, arrive in the key buffer as fbkey_close.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

constexpr int fbkey_close = 256;
// Scan codes 0..127 are reported.
constexpr int fbkeycount = 128;
// Window sides are clamped to 1..fbmaxside pixels.
constexpr int fbmaxside = 4096;

// Window events reported by fbwindow_nextevent.
enum FbEvent { fbevent_none = 0, fbevent_focusgained = 1, fbevent_focuslost = 2 };

// Mouse buttons as reported by fbwindow_getmouse.
constexpr int fbmouse_left = 1, fbmouse_right = 2, fbmouse_middle = 4;

// Opens the window (closing one already open), width x height pixels clamped
// to 1..fbmaxside. depth is 8 or 32 bits per pixel (anything else is taken as
// 8). Full screen, the window covers the whole screen with the picture centred
// on black. Returns false when there is no display or the window cannot be
// made; fbwindow_failure then says why.
bool fbwindow_open(int width, int height, int depth, bool fullscreen);
// "" when the X display can be opened, else one line saying why there is none.
std::string fbwindow_nodisplaytext();
// Called when a connection to the X display is lost (the window module's or
// another part of the program's); it should end the program and not return.
void fbwindow_onlostdisplay(void (*handler)());
// Why the last fbwindow_open failed ("" after a success).
std::string fbwindow_failure();
// Closes the window and the display connection; harmless when none is open.
void fbwindow_close();
bool fbwindow_isopen();
// The picture's size and depth (the window itself is larger in full screen).
int fbwindow_width();
int fbwindow_height();
int fbwindow_depth();
bool fbwindow_fullscreen();
// True when the picture reaches the server through shared memory.
bool fbwindow_sharedmemory();
// Name of the display driver ("x11").
std::string fbwindow_drivername();
void fbwindow_settitle(const std::string& title);

// The pixel buffer: rows of width pixels, 1 byte per pixel (a palette index) at
// depth 8, 4 bytes per pixel (0xAARRGGBB, the alpha byte unused) at depth 32,
// aligned for 32-bit access. Null when no window is open. Returned with the
// module's lock held: release it with fbwindow_unlockbuffer.
uint8_t* fbwindow_lockbuffer();
void fbwindow_unlockbuffer();
// Shows the buffer in the window (and again whenever the window is exposed).
void fbwindow_showbuffer();
// Sets one of the 256 palette entries used for 8-bit buffers (0..255 each).
void fbwindow_setpalette(int index, int red, int green, int blue);

// Fills the window with black and forgets drawn text.
void fbwindow_clear();
// Draws white text (lines split at LF; CR is dropped) with its top-left corner at
// x, y of the picture, straight into the window; kept until fbwindow_clear.
void fbwindow_drawtext(int x, int y, const std::string& text);
// Height of one text line in window pixels (0 when no window is open).
int fbwindow_lineheight();
// Sends pending drawing to the display.
void fbwindow_flush();

// Reads pending window events; true when a key code is waiting.
bool fbwindow_keywaiting();
// Takes the next waiting key code, or 0 when none is waiting.
int fbwindow_takekey();
// Blocks until a key code arrives and takes it; -1 when no window is open or
// an end signal arrived (platform/signals.h).
int fbwindow_waitkey();
// True while the key of the scan code is held down.
bool fbwindow_keydown(int scancode);
// Every scan code's key at once (one round trip to the server).
void fbwindow_keysdown(std::array<bool, fbkeycount>& down);
// The scan code of an X key code, 0 for keys that have none.
int fbwindow_scancode(unsigned keycode);
// The next focus event, or fbevent_none.
int fbwindow_nextevent();

// The pointer in picture pixels, the wheel (steps up minus steps down so far)
// and the buttons held. False when the pointer is outside the window; full
// screen, a pointer beside the picture reads as its nearest edge.
bool fbwindow_getmouse(int& x, int& y, int& wheel, int& buttons);
// Moves the pointer to picture pixel x, y.
void fbwindow_setmouseposition(int x, int y);
// Shows or hides the pointer over the window.
void fbwindow_setmousevisible(bool visible);
// Holds the pointer inside the window, or lets it go.
void fbwindow_holdmouse(bool hold);

// What the picture shows, as 0xRRGGBB per pixel, row by row (for tests and
// screenshots). False when no window is open or it cannot be read.
bool fbwindow_capture(std::vector<uint32_t>& pixels);
