// The graphics backend interface: the table of the active backend's entry
// points, the list of backends, loading one (built in or from a library
// "gfx_" + name + ".so" beside the program) and starting one.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/dynlib.h"

// Entry points of the active backend. Libraries export them under these names
// with the C calling convention. True is -1 and false 0 unless noted.
struct GfxBackendFuncs {
  // Writes a description (success) or the reason (failure) into info; nonzero = success.
  int (*gfx_init)(void (*closerequest)(), const char* iconname, char* info, int infosize);
  void (*gfx_close)();
  int (*gfx_getversion)();  // bit value 1: this interface
  void (*gfx_showpage)(const uint8_t* pixels, int w, int h);
  void (*gfx_setpal)(const void* palette);  // 256 entries of blue, green, red, unused
  int (*gfx_screenshot)(const char* basename);
  void (*gfx_setwindowed)(int windowed);
  void (*gfx_windowtitle)(const char* title);
  int32_t* (*gfx_getwindowstate)();
  int (*gfx_getresize)(int32_t* newsize);  // hook, never looked up in a library
  void (*gfx_setresizable)(int flag);      // hook, never looked up in a library
  int (*gfx_setoption)(const char* name, const char* value);
  const char* (*gfx_describe_options)();
  void (*io_init)();
  void (*io_pollkeyevents)();
  void (*io_waitprocessing)();
  void (*io_keybits)(int32_t* keys);
  void (*io_updatekeys)(int32_t* keys);
  void (*io_mousebits)(int32_t* x, int32_t* y, int32_t* wheel, int32_t* buttons, int32_t* clicks);
  void (*io_getmouse)(int32_t* x, int32_t* y, int32_t* wheel, int32_t* buttons);
  void (*io_setmouse)(int x, int y);
  void (*io_setmousevisibility)(int visible);
  void (*io_mouserect)(int left, int right, int top, int bottom);
  int (*io_readjoysane)(int joy, int32_t* buttons, int32_t* x, int32_t* y);
};

extern GfxBackendFuncs gfxfuncs;

struct GfxBackendInfo {
  char name[8];
  char libfile[16];       // empty: "gfx_" + name + ".so"
  int (*load)();          // built-in loader filling gfxfuncs, or null for a library
  int32_t needpolling;
  std::unique_ptr<DynLib> lib;
};

extern std::vector<GfxBackendInfo*> backendlist;  // in the order start-up tries them
extern GfxBackendInfo* currentbackend;
extern std::string gfxbackendname;
extern std::string gfxbackendinfo;
extern std::string musicbackendinfo;
// The short name of the music backend ("sdl").
extern std::string musicbackendname;
extern int32_t needpolling;
extern std::string lastbackendfailure;

// The folder backend libraries are loaded from; defaults to the program's.
extern std::string (*backendlibraryfolder)();

// A backend that cannot go on reports it here; the page display ends the
// program with an error once the backend lock is free again.
void backendfailure(const std::string& message);
// The failure reported since the last call, "" when none (and clears it).
std::string takebackendfailure();

int parsegfxarg(const std::string& name, const std::string& value);
// Starts the first backend of the list that loads and starts; false when none does.
bool startanybackend(void (*closerequest)(), const char* iconname);
// As startanybackend; when none starts, says so (adding why there is no
// display when there is none) and ends the program.
void initgfxbackend(void (*closerequest)(), const char* iconname);
int loadanybackend(bool onlyfirst);
int loadbackend(GfxBackendInfo* entry);
// The library file of a library backend: its library file field, or "gfx_"
// + name, followed by ".so".
std::string backendlibraryfile(const GfxBackendInfo* entry);
// True for a built-in backend, and for a library backend whose file lies in
// the backend library folder.
bool backendloadable(const GfxBackendInfo* entry);
int loadbackendlibrary(GfxBackendInfo* entry, const std::string& filename);
void movebackendtofront(GfxBackendInfo* entry);
void unloadbackend(GfxBackendInfo* entry);
// The list entry with this name, or null.
GfxBackendInfo* findbackend(const std::string& name);
// Restores the list to "sdl", "directx", "rtwin" with nothing loaded.
void resetbackendlist();
