/*
 * Chooses, loads and starts the graphics backend, and keeps its entry points in the shared table
 * gfxfuncs. The candidates stand in backendlist in the order they are tried; the "gfx" option
 * moves one to the front. loadbackend fills the table from a built-in loader or a library and sets
 * currentbackend, and startanybackend then calls gfx_init and goes on to the next entry when that
 * fails. Code using the table outside start-up has to check currentbackend first, because
 * unloading leaves old pointers in it.
 */
#include "graphics/backends/backend.h"

#include <cstring>
#include <utility>

#include "base/commandline.h"
#include "base/debuglog.h"
#include "base/utils.h"
#include "graphics/backends/gfx_rtwin.h"
#include "graphics/input.h"
#include "platform/dynlib.h"
#include "platform/env.h"
#include "platform/fbwindow.h"
#include "platform/files.h"

int gfx_sdl_load();

GfxBackendFuncs gfxfuncs{};
std::vector<GfxBackendInfo*> backendlist;
GfxBackendInfo* currentbackend = nullptr;
std::string gfxbackendname = "sdl";
std::string gfxbackendinfo;
int32_t needpolling = 0;
std::string lastbackendfailure;

namespace {


std::string programfolder() { return folderpart(platform::programpath()); }

int backendoption(const std::string& name, const std::string& value) {
  if (!currentbackend || !gfxfuncs.gfx_setoption) return 0;
  return gfxfuncs.gfx_setoption(name.c_str(), value.c_str());
}

// The names of the list entries this build can load, in list order, each
// followed by a blank: built-in backends, and library backends whose file
// is there to load.
std::string backendnames() {
  std::string names;
  for (GfxBackendInfo* e : backendlist)
    if (backendloadable(e)) names += std::string(e->name) + " ";
  return names;
}

// The options come from the backend itself, so one has to be loaded before the text can be built;
// if none loads, loadanybackend ends with an error.
std::string backendhelp() {
  loadanybackend(false);
  const char* options = currentbackend && gfxfuncs.gfx_describe_options ? gfxfuncs.gfx_describe_options() : "";
  return backendhelptext(gfxbackendname, options);
}

// An entry without a loader function, here "directx", is taken from a library, and its polling
// value is worked out when that library loads.
GfxBackendInfo sdlentry{"sdl", "", gfx_sdl_load, 0, nullptr};
GfxBackendInfo directxentry{"directx", "", nullptr, 0, nullptr};
GfxBackendInfo rtwinentry{"rtwin", "", gfx_rtwin_load, -1, nullptr};

// The list is filled, and the graphics options are handed to the command
// line, before anything else runs.
struct BackendListInit {
  BackendListInit() {
    resetbackendlist();
    gfxarghandler = parsegfxarg;
    backendarghandler = backendoption;
    gfxhelphandler = backendhelp;
    // The constructor runs during static initialisation, which follows the order within a source
    // file. The object must therefore stay below backendlist, gfxbackendname and the three entries
    // it uses.
    gfxbackendnameshandler = backendnames;
  }
} backendlistinit;

int defaultgetresize(int32_t*) { return 0; }
void defaultsetresizable(int) {}
void donothing() {}
void defaultupdatekeys(int32_t*) {}
void defaultgetmouse(int32_t*, int32_t*, int32_t*, int32_t*) {}
int32_t* nowindowstate() { return nullptr; }

template <typename Fn>
bool lookup(const DynLib& lib, const char* name, Fn& slot) {
  // A missing symbol leaves the slot null, so the caller has to put in a default or reject the
  // library.
  slot = reinterpret_cast<Fn>(lib.symbol(name));
  return slot != nullptr;
}

}  // namespace

std::string (*backendlibraryfolder)() = programfolder;

void resetbackendlist() {
  for (GfxBackendInfo* e : {&sdlentry, &directxentry, &rtwinentry}) e->lib.reset();
  directxentry.needpolling = 0;
  backendlist = {&sdlentry, &directxentry, &rtwinentry};
  currentbackend = nullptr;
  gfxbackendname = "sdl";
}

GfxBackendInfo* findbackend(const std::string& name) {
  for (GfxBackendInfo* e : backendlist)
    if (name == e->name) return e;
  return nullptr;
}

// Fills a local table and copies it to gfxfuncs only once all required entry points are found, so
// a rejected library leaves the shared table unchanged. On each failure after opening, lib goes
// out of scope and closes the library.
int loadbackendlibrary(GfxBackendInfo* entry, const std::string& filename) {
  if (entry->lib) return 1;
  // Only a file beside the program: the name comes from the fixed list, so
  // it holds no folder of its own.
  if (filename.find('/') != std::string::npos) return 0;
  std::unique_ptr<DynLib> lib = DynLib::open(backendlibraryfolder() + "/" + filename);
  if (!lib) return 0;
  GfxBackendFuncs f{};
  // A library without gfx_getversion counts as version 0. Only bit 0 is tested, so 1 and 3 pass
  // while 2 is rejected.
  const int version = lookup(*lib, "gfx_getversion", f.gfx_getversion) ? f.gfx_getversion() : 0;
  if ((version & 1) == 0) {
    debug("gfx_version: does not support v1--reports v" + std::to_string(version));
    return 0;
  }
  // Entry points without a default: a library lacking one counts as not loadable.
  bool ok = true;
  // Does not stop at the first missing name, so the log lists every required entry point the
  // library lacks.
  auto need = [&](const char* name, auto& slot) {
    if (!lookup(*lib, name, slot)) {
      debug(filename + ": missing entry point " + name);
      ok = false;
    }
  };
  need("gfx_init", f.gfx_init);
  need("gfx_close", f.gfx_close);
  need("gfx_showpage", f.gfx_showpage);
  need("gfx_setpal", f.gfx_setpal);
  need("gfx_screenshot", f.gfx_screenshot);
  need("gfx_setwindowed", f.gfx_setwindowed);
  need("gfx_windowtitle", f.gfx_windowtitle);
  if (!lookup(*lib, "gfx_getwindowstate", f.gfx_getwindowstate)) f.gfx_getwindowstate = nowindowstate;
  need("gfx_setoption", f.gfx_setoption);
  need("gfx_describe_options", f.gfx_describe_options);
  need("io_init", f.io_init);
  if (!lookup(*lib, "io_pollkeyevents", f.io_pollkeyevents)) f.io_pollkeyevents = donothing;
  if (!lookup(*lib, "io_waitprocessing", f.io_waitprocessing)) f.io_waitprocessing = donothing;
  const bool haskeys = lookup(*lib, "io_keybits", f.io_keybits);
  if (!haskeys) f.io_keybits = polled_io_keybits;
  if (!lookup(*lib, "io_updatekeys", f.io_updatekeys)) f.io_updatekeys = defaultupdatekeys;
  const bool hasmouse = lookup(*lib, "io_mousebits", f.io_mousebits);
  if (!hasmouse) f.io_mousebits = polled_io_mousebits;
  if (!lookup(*lib, "io_getmouse", f.io_getmouse)) f.io_getmouse = defaultgetmouse;
  need("io_setmousevisibility", f.io_setmousevisibility);
  need("io_setmouse", f.io_setmouse);
  need("io_mouserect", f.io_mouserect);
  need("io_readjoysane", f.io_readjoysane);
  if (!ok) return 0;
  // The local table started empty, so the two hooks set by loadbackend must be carried over or
  // they would be null after the copy.
  f.gfx_getresize = gfxfuncs.gfx_getresize;
  f.gfx_setresizable = gfxfuncs.gfx_setresizable;
  gfxfuncs = f;
  // Polling can be left out only when the library supplies both key and mouse bits; if either is
  // missing, a polled replacement is in use.
  entry->needpolling = haskeys && hasmouse ? 0 : -1;
  // The entry now owns the library. Its code has to stay loaded for as long as gfxfuncs points
  // into it.
  entry->lib = std::move(lib);
  return 1;
}

std::string backendlibraryfile(const GfxBackendInfo* entry) {
  // The character arrays may be full without an ending zero, so strnlen bounds the read. With an
  // empty library field, "directx" gives "gfx_directx.so".
  const std::string base = entry->libfile[0] ? std::string(entry->libfile, strnlen(entry->libfile, sizeof entry->libfile))
                                             : "gfx_" + std::string(entry->name, strnlen(entry->name, sizeof entry->name));
  return base + ".so";
}

bool backendloadable(const GfxBackendInfo* entry) {
  if (!entry) return false;
  if (entry->load) return true;
  const std::string file = backendlibraryfile(entry);
  // Only looks for the file and does not open it, so loading can still fail later.
  return file.find('/') == std::string::npos && platform::isregularfile(backendlibraryfolder() + "/" + file);
}

int loadbackend(GfxBackendInfo* entry) {
  if (!entry) return 0;
  if (entry == currentbackend) return 1;
  if (currentbackend) {
    // The old backend goes first. If the new one then fails to load, none is current and the old
    // one is not brought back.
    unloadbackend(currentbackend);
    currentbackend = nullptr;
  }
  // Set before loading, so that a built-in loader can replace these hooks and a library gets them
  // through loadbackendlibrary.
  gfxfuncs.gfx_getresize = defaultgetresize;
  gfxfuncs.gfx_setresizable = defaultsetresizable;
  if (entry->load) {
    if (!entry->load()) return 0;
  } else {
    if (!loadbackendlibrary(entry, backendlibraryfile(entry))) return 0;
  }
  currentbackend = entry;
  gfxbackendinfo = "gfx_" + std::string(entry->name);
  gfxbackendname = entry->name;
  needpolling = entry->needpolling;
  return 1;
}

// A backend already loaded counts as success whatever its place in the list. With onlyfirst a
// failure of the front entry is returned to the caller, while otherwise the whole list is tried
// before the program ends with an error.
int loadanybackend(bool onlyfirst) {
  if (currentbackend) return 1;
  for (GfxBackendInfo* e : backendlist) {
    if (loadbackend(e)) return 1;
    if (onlyfirst) return 0;
  }
  showtextandexit("Could not load any graphic backend! (Who forgot to compile without at least gfx_rtwin?)");
  return 0;
}

void movebackendtofront(GfxBackendInfo* entry) {
  // Walking from the end carries the entry forward one place at a time and keeps the others in
  // order: for "rtwin", sdl directx rtwin becomes sdl rtwin directx and then rtwin sdl directx. An
  // entry not in the list changes nothing.
  for (int i = static_cast<int>(backendlist.size()) - 2; i >= 0; --i)
    if (backendlist[i + 1] == entry) std::swap(backendlist[i], backendlist[i + 1]);
}

void unloadbackend(GfxBackendInfo* entry) {
  // Built-in backends hold no library, so for them this does nothing.
  if (entry) entry->lib.reset();
}

namespace {
std::string pendingfailure;  // pages are shown on the main thread only
}  // namespace

void backendfailure(const std::string& message) { pendingfailure = message; }

std::string takebackendfailure() { return std::exchange(pendingfailure, {}); }

bool startanybackend(void (*closerequest)(), const char* iconname) {
  for (GfxBackendInfo* e : backendlist) {
    if (!loadbackend(e)) continue;
    appenddebugline("Initialising gfx_" + std::string(e->name) + "...");
    char info[256] = {};
    if (gfxfuncs.gfx_init(closerequest, iconname, info, sizeof info)) {
      gfxbackendinfo += std::string(info, strnlen(info, sizeof info));
      appenddebugline(gfxbackendinfo);
      return true;
    }
    unloadbackend(e);
    // Without this, loadbackend would take the failed entry for the loaded one and return success
    // at once.
    currentbackend = nullptr;
    // info is a local buffer, so the reason can still be read after the library was unloaded. Each
    // failure replaces the one before.
    lastbackendfailure.assign(info, strnlen(info, sizeof info));
    // The text breaks its lines with CR LF: each goes to the log as a line of
    // its own, without the white space a library leaves at the end.
    for (const std::string& line : splittext(trimtrailingspace(lastbackendfailure), '\n'))
      debug(trimtrailingspace(line));
  }
  return false;
}

void initgfxbackend(void (*closerequest)(), const char* iconname) {
  if (startanybackend(closerequest, iconname)) return;
  std::string text = "No working graphic backend!";
  // The usual reason on this platform gets a line of its own.
  const std::string nodisplay = fbwindow_nodisplaytext();
  if (!nodisplay.empty()) text += "\r\n" + nodisplay;
  showtextandexit(text);
}

// Returns 0 for a name it does not handle, 1 for the window switches, which ignore the value, and
// 2 for "gfx", which uses it.
int parsegfxarg(const std::string& name, const std::string& value) {
  if (name != "gfx") {
    // gfx_setwindowed can be called only through a loaded backend, so one is loaded here if
    // needed.
    loadanybackend(false);
    if (!currentbackend) return 0;
    if (name == "w" || name == "windowed") {
      gfxfuncs.gfx_setwindowed(1);
      return 1;
    }
    if (name == "f" || name == "fullscreen") {
      gfxfuncs.gfx_setwindowed(0);
      return 1;
    }
    return 0;
  }
  if (value == "alleg" || value == "allegro" || value == "sdlpp" || value == "sdl++") {
    showtextandexit("gfx_" + value + " support is not enabled in this build");
    return 2;
  }
  GfxBackendInfo* entry = findbackend(value);
  if (!entry) {
    showtextandexit("\"" + value + "\" is not a valid graphics backend");
    return 2;
  }
  // Moved first because loadanybackend(true) tries only the front entry; startanybackend later
  // begins with it too.
  movebackendtofront(entry);
  if (!loadanybackend(true)) showtextandexit("gfx_" + value + " could not be loaded!");
  return 2;
}
