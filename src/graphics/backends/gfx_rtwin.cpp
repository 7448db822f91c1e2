// The "rtwin" entry of the backend list. The framebuffer window backend is not
// part of this build yet: it loads, takes no options and fails to start, so
// start-up goes on without it.
#include <algorithm>
#include <cstring>
#include <string>

#include "graphics/backends/backend.h"
#include "graphics/input.h"

namespace {

int rtwin_init(void (*)(), const char*, char* info, int size) {
  const std::string text = "gfx_rtwin is not available in this build";
  if (info && size > 0) {
    const size_t n = std::min(text.size(), static_cast<size_t>(size - 1));
    std::memcpy(info, text.data(), n);
    info[n] = 0;
  }
  return 0;
}
void nothing() {}
int version() { return 1; }
void showpage(const uint8_t*, int, int) {}
void setpal(const void*) {}
int screenshot(const char*) { return 0; }
void setint(int) {}
void title(const char*) {}
int32_t* windowstate() { return nullptr; }
int setoption(const char*, const char*) { return 0; }
const char* describe() { return ""; }
void keys(int32_t*) {}
void getmouse(int32_t*, int32_t*, int32_t*, int32_t*) {}
void setmouse(int, int) {}
void mouserect(int, int, int, int) {}
int readjoy(int, int32_t*, int32_t*, int32_t*) { return 0; }

}  // namespace

int gfx_rtwin_load() {
  GfxBackendFuncs& f = gfxfuncs;
  f.gfx_init = rtwin_init;
  f.gfx_close = nothing;
  f.gfx_getversion = version;
  f.gfx_showpage = showpage;
  f.gfx_setpal = setpal;
  f.gfx_screenshot = screenshot;
  f.gfx_setwindowed = setint;
  f.gfx_windowtitle = title;
  f.gfx_getwindowstate = windowstate;
  f.gfx_setoption = setoption;
  f.gfx_describe_options = describe;
  f.io_init = nothing;
  f.io_pollkeyevents = nothing;
  f.io_waitprocessing = nothing;
  f.io_keybits = polled_io_keybits;
  f.io_updatekeys = keys;
  f.io_mousebits = polled_io_mousebits;
  f.io_getmouse = getmouse;
  f.io_setmouse = setmouse;
  f.io_setmousevisibility = setint;
  f.io_mouserect = mouserect;
  f.io_readjoysane = readjoy;
  return 1;
}
