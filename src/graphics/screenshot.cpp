/*
 * Saves the visible page to a file and, on each key refresh, turns the state of F12 into shots.
 * State 1 writes to the temporary folder and lists the files in pendingshots; another non-zero
 * state writes to the current folder and moves the listed files there too. State 0 deletes those
 * still listed and starts the numbering again.
 */
#include "graphics/screenshot.h"

#include <cstdio>

#include "base/debuglog.h"
#include "base/files.h"
#include "base/utils.h"
#include "graphics/backends/backend.h"
#include "graphics/bmp.h"
#include "graphics/input.h"
#include "graphics/pages.h"
#include "gamedata/binsize.h"
#include "graphics/listnav.h"
#include "graphics/pages.h"

std::vector<std::string> pendingshots;
int nextshotnumber = 0;

namespace {

const char* const EXTENSIONS[4] = {".bmp", ".png", ".jpg", ".dds"};

std::string fourdigits(int n) {
  char buf[16];
  std::snprintf(buf, sizeof buf, "%04d", n);
  return buf;
}

bool nameinuse(const std::string& path) {
  for (const char* ext : EXTENSIONS)
    if (filepresent(path + ext)) return true;
  return false;
}

}  // namespace

void screenshot(const std::string& name) {
  // The BMP is written when the backend has no screenshot function or its function returns 0.
  if (gfxfuncs.gfx_screenshot && gfxfuncs.gfx_screenshot(name.c_str()) != 0) return;
  if (const Frame* page = pageframe(visiblepage)) writebmp8(name + ".bmp", page, livepalette);
}

std::string nextscreenshotname(const std::string& base, const std::string& folder) {
  for (int n = std::max(nextshotnumber, 0); n <= 9999; ++n) {
    const std::string name = base + fourdigits(n);
    if (nameinuse(folder + name)) continue;
    // Shots in the temporary folder are not seen by a search of the current one, so this counter
    // keeps their numbers from being given twice. With 0000 in use, the search returns 0001 and
    // leaves 2 here.
    nextshotnumber = n + 1;
    return name;
  }
  return "";
}

void checkscreenshotkey() {
  const int state = keystatus(scF12);
  if (state == 0) {
    for (const std::string& shot : pendingshots) deleteifexists(shot);
    pendingshots.clear();
    nextshotnumber = 0;
    return;
  }
  std::string base = dropextension(filepart(gamefile));
  if (base.empty()) base = "veldrane";
  const std::string name = nextscreenshotname(base);
  if (name.empty()) {
    // Every number is taken: no shot rather than overwriting one.
    debug("screenshot: no free name for " + base + " (0000 to 9999 in use)");
    return;
  }
  if (state == 1) {
    screenshot(tempfolder + name);
    // The backend may choose the file type, so the shot is found by looking for each extension.
    for (const char* ext : EXTENSIONS)
      if (filepresent(tempfolder + name + ext)) pendingshots.push_back(tempfolder + name + ext);
    return;
  }
  screenshot(name);
  // A shot whose move fails stays in the temporary folder.
  for (const std::string& shot : pendingshots) renamefile(shot, filepart(shot));
  pendingshots.clear();
}

void installscreenshotkey() { screenshotkeyhook = checkscreenshotkey; }
