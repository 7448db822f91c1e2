/* A backend library for the loader tests. Variants leave out entry points:
   FAKE_NOKEYS no io_keybits, FAKE_NOVER no gfx_getversion, FAKE_V2 reports
   version 2 only, FAKE_NOSHOW no gfx_showpage. */
#include <stdint.h>
#include <stdio.h>

#define EXPORT __attribute__((visibility("default")))

static int shown = 0;

EXPORT int gfx_init(void (*closerequest)(void), const char* icon, char* info, int size) {
  (void)closerequest;
  (void)icon;
  snprintf(info, (size_t)size, ", fakelib");
  return 1;
}
EXPORT void gfx_close(void) {}
#ifndef FAKE_NOVER
EXPORT int gfx_getversion(void) {
#ifdef FAKE_V2
  return 2;
#else
  return 1;
#endif
}
#endif
#ifndef FAKE_NOSHOW
EXPORT void gfx_showpage(const uint8_t* pixels, int w, int h) {
  (void)pixels;
  shown += w * h > 0;
}
#endif
EXPORT void gfx_setpal(const void* pal) { (void)pal; }
EXPORT int gfx_screenshot(const char* name) {
  (void)name;
  return shown;
}
EXPORT void gfx_setwindowed(int w) { (void)w; }
EXPORT void gfx_windowtitle(const char* t) { (void)t; }
EXPORT int32_t* gfx_getwindowstate(void) { return 0; }
EXPORT int gfx_setoption(const char* name, const char* value) {
  (void)value;
  return name[0] == 'q' ? 1 : 0;
}
EXPORT const char* gfx_describe_options(void) { return "-q  a fake option"; }
EXPORT void io_init(void) {}
#ifndef FAKE_NOKEYS
/* Scan code 30 (the A key; C cannot see the ScanCode enum), newly pressed. */
EXPORT void io_keybits(int32_t* keys) { keys[30] = 7; }
#endif
EXPORT void io_mousebits(int32_t* x, int32_t* y, int32_t* wheel, int32_t* b, int32_t* c) {
  *x = 1;
  *y = 2;
  (void)wheel;
  *b = 0;
  *c = 0;
}
EXPORT void io_setmouse(int x, int y) {
  (void)x;
  (void)y;
}
EXPORT void io_setmousevisibility(int v) { (void)v; }
EXPORT void io_mouserect(int l, int r, int t, int b) {
  (void)l;
  (void)r;
  (void)t;
  (void)b;
}
EXPORT int io_readjoysane(int n, int32_t* b, int32_t* x, int32_t* y) {
  (void)n;
  (void)b;
  (void)x;
  (void)y;
  return 0;
}
