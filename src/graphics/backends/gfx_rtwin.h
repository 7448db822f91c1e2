// The "rtwin" backend: pages shown through the platform's framebuffer window,
// scaled 1 to 4 times at 8 or 32 bits per pixel, with an optional letterbox
// border. It has no key or mouse state of its own: the key polling thread
// reads the window's keys and mouse through io_updatekeys and io_getmouse.
#pragma once
#include <cstdint>

// Fills gfxfuncs with this backend's entry points; nonzero.
int gfx_rtwin_load();

// The window the options give, as computed at gfx_init, for tests.
struct RtwinLayout {
  int width = 0, height = 0;  // window pixels
  int top = 0;                // window rows above the picture
  int depth = 0;              // the depth asked for (8, 24 or 32)
  int zoom = 0, border = 0, smooth = 0, windowed = 0, initialised = 0;
};
RtwinLayout gfx_rtwin_layout();
// Closes the window and gives every option its initial value, for tests.
void gfx_rtwin_reset();
