#include "main/startup.h"

#include <cstdint>
#include <cstdio>
#include <atomic>

#include "base/binfile.h"
#include "base/commandline.h"
#include "base/debuglog.h"
#include "base/files.h"
#include "base/utils.h"
#include "gamedata/binsize.h"
#include "audio/music.h"
#include "graphics/fatalerror.h"
#include "graphics/input.h"
#include "graphics/pages.h"
#include "graphics/screenshot.h"
#include "graphics/sprites.h"
#include "gamedata/palettes16.h"
#include "gamedata/upgrade.h"
#include "graphics/upgradescreen.h"
#include "main/gameopen.h"
#include "menus/heroname.h"
#include "menus/menudefinitions.h"
#include "menus/menustack.h"
#include "menus/shopmenu.h"
#include "battle/battlehooks.h"
#include "battle/battleloop.h"
#include "battle/battlestack.h"
#include "scripts/scriptservices.h"
#include "slices/slice.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/fbwindow.h"
#include "platform/files.h"
#include "platform/process.h"
#include "platform/signals.h"
#include "world/currentmap.h"
#include "world/gamestate.h"
#include "world/worldhooks.h"

int playinplace = 0;

namespace {
bool graphicsup = false;
// Set once the X display is gone: graphics then has nothing left to close.
std::atomic<bool> displaylost{false};
}  // namespace

std::string datetimetext() {
  LocalDateTime d = localdatetime();
  char buf[96];
  std::snprintf(buf, sizeof buf, "%02d-%02d-%04d %02d:%02d:%02d", d.month, d.day, d.year, d.hour,
                d.minute, d.second);
  return buf;
}

namespace {

// A program ended from a message screen still leaves no temporary folder behind.
void removetemporaryfiles() {
  if (tempfolder.empty()) return;
  cleanworkfolder(workfolder, playinplace);
  removetempfolder();
}

void fadeoutscreen() {
  // A fade to black; the faded-in flag it would also clear no longer matters.
  if (graphicsup) fadetocolor(0, 0, 0);
}

void closegraphics() {
  if (graphicsup && !displaylost) graphicsshutdown();
  graphicsup = false;
}

// The connection to the X display is gone, seen by whichever thread made the
// failing call (the key polling thread may hold the backend lock). The
// program ends from that thread without closing graphics, which has nothing
// left to close and could wait on that lock forever.
void lostdisplay() {
  displaylost = true;
  endprogram(0, exiterror);
}

void freestacks() {
  closefoemap();
  bstack_release();
  valuestack_destroy(scriptstack);
}

// The map world starts scripts as it always does: in the slot after the
// current script, allowed to start again while it runs, by trigger id.
int worldscriptstart(int id, const std::string& label) {
  return startscript(id, currentscript + 1, -1, label, 1);
}

// Menu items start scripts as the newest instance and report bad slots as
// script errors.
void connectmenustoscripts() {
  menustartscripthook = [](int id, int scriptflag, const std::string& label, int kind) {
    return startscript(id, currentscript + 1, scriptflag, label, kind);
  };
  menuscriptarghook = storescriptarg;
  menuscripterrorhook = Scripterr;
}

}  // namespace

void wireworldhooks() {
  worldhooks.startscript = worldscriptstart;
  worldhooks.storescriptarg = storescriptarg;
  worldhooks.runbattle = runbattle;
  worldhooks.fixtimersafterbattle = fixtimersafterbattle;
  worldhooks.heronamescreen = heronamescreen;
  worldhooks.pushmenu = push_menu;
  worldhooks.shopmenu = shopmenu;
  worldhooks.innscreen = innscreen;
  battlehooks.tickbattletimers = tickbattletimers;
}

void programstartup(int argc, char** argv) {
  // From here on SIGINT, SIGTERM and SIGHUP end the program through
  // endprogram where it next reads keys or waits, so nothing is left behind.
  platform::catchendsignals();
  // A write over the file-size limit fails and is reported like any other.
  platform::ignorefilesizesignal();
  setcommandline(argc, argv);
  archivedebuglog();
  appenddebugline(versionline());
  appenddebugline(datetimetext());
  seedrandom(static_cast<uint32_t>(timermicros()));
  startfolder = platform::currentfolder();
  readcommandline();
  finddocumentsfolder();
  tempfolder = uniquetempfolder();
  if (tempfolder.empty()) debug("Unable to create a temporary folder");
  atendprogram(removetemporaryfiles);
  // The screen slice, which slices attached to the screen are placed
  // against, lives as long as graphics do.
  graphicsstartuphooks.push_back(InitScreenSlice);
  graphicsshutdownhooks.push_back(FreeScreenSlice);
  graphicsstartup();
  graphicsup = true;
  atendprogram(closegraphics);
  endprogramfadehook = fadeoutscreen;
  init_script_services();
  // A lost X display ends the program through its own exit.
  fbwindow_onlostdisplay(lostdisplay);
  wireworldhooks();
  connectmenustoscripts();
  // A 16-colour palette written to its lump is read again where it is cached.
  pal16savedhook = spritepal_refresh;
  // Bad or missing data blocks now get the error screen, not just a log line.
  fatalerrorhook = showfatalerror;
  // The upgrade of old games shows its progress on screen and makes the
  // default main menu of games that have none.
  installupgradescreenhooks();
  upgradehooks.defaultmainmenu = default_main_menu;
  // F12 takes a screenshot wherever keys are read.
  installscreenshotkey();
  audiostartup();
  atendprogram(audioshutdown);
  musicvolume = getmusiclevel();
  sizegamestate();
  atendprogram(freestacks);
}

void pergameloop() {
  for (;;) {
    prepareworkfolder();
    playonegame();
  }
}
