// The "sdl" backend: pages shown through an SDL 1.2 window, scaled 1 to 4
// times, with keyboard, mouse and joystick read through SDL.
#pragma once
#include <cstdint>

// Fills gfxfuncs with this backend's entry points; nonzero.
int gfx_sdl_load();
// The PC scan code of an SDL key symbol (0 = ignored).
int gfx_sdl_scancode(int sdlkey);
// The state of the backend, for tests.
int gfx_sdl_zoom();
int gfx_sdl_smooth();
int gfx_sdl_windowed();
// The bits per pixel asked of the video mode, 0 (the default) for the
// display's own; for tests and benchmarks on a display of one fixed depth.
void gfx_sdl_setdepth(int bits);
// Mouse buttons from SDL's bits to 1 left, 2 right, 4 middle.
int gfx_sdl_mapbuttons(int sdlbuttons);
