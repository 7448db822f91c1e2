#include "main/startup.h"

#include <cstdint>
#include <cstdio>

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
#include "main/gameopen.h"
#include "battle/battleservices.h"
#include "scripts/scriptservices.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/process.h"
#include "world/gamestate.h"
#include "world/worldhooks.h"

int playinplace = 0;

namespace {
bool graphicsup = false;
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
  if (graphicsup) graphicsshutdown();
  graphicsup = false;
}

void freestacks() {
  // The random battles close their open foemap file here once they exist.
  bstack_release();
  valuestack_destroy(scriptstack);
}

// The map world starts scripts as it always does: in the slot after the
// current script, allowed to start again while it runs, by trigger id.
int worldscriptstart(int id, const std::string& label) {
  return startscript(id, currentscript + 1, -1, label, 1);
}

}  // namespace

void wireworldhooks() {
  worldhooks.startscript = worldscriptstart;
  worldhooks.storescriptarg = storescriptarg;
}

void programstartup(int argc, char** argv) {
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
  graphicsstartup();
  graphicsup = true;
  atendprogram(closegraphics);
  endprogramfadehook = fadeoutscreen;
  init_script_services();
  wireworldhooks();
  // A 16-colour palette written to its lump is read again where it is cached.
  pal16savedhook = spritepal_refresh;
  // Bad or missing data blocks now get the error screen, not just a log line.
  fatalerrorhook = showfatalerror;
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
