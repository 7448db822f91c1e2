#include "main/startup.h"

#include <cstdio>
#include <cstdlib>

#include "base/commandline.h"
#include "base/debuglog.h"
#include "base/utils.h"
#include "platform/clock.h"
#include "platform/console.h"
#include "platform/files.h"
#include "platform/process.h"
#include "world/gamestate.h"

std::string datetimetext() {
  LocalDateTime d = localdatetime();
  char buf[32];
  std::snprintf(buf, sizeof buf, "%02d-%02d-%04d %02d:%02d:%02d", d.month, d.day, d.year, d.hour,
                d.minute, d.second);
  return buf;
}

void programstartup(int argc, char** argv) {
  setcommandline(argc, argv);
  archivedebuglog();
  appenddebugline(versionline());
  appenddebugline(datetimetext());
  // TODO(landing): seed the shared random generator from timermicros() once
  // base/utils.h is on main.
  startfolder = platform::currentfolder();
  readcommandline();
  // TODO(landing): finddocumentsfolder(), then tempfolder from uniquetempfolder()
  // (base/files.h) once it is on main.
  // TODO(landing): graphicsstartup() (graphics), then audiostartup() and
  // musicvolume = getmusiclevel() (audio) once they are on main.
  sizegamestate();
}

void pergameloop() {
  // TODO(landing): the game choice (plain arguments, the game beside the
  // program, the file browser) once it is on main. Until then nothing is chosen.
  debug("No game to play: name a .rpg file or a game folder on the command line");
  consoleprint("No game to play: name a .rpg file or a game folder on the command line\n");
  endprogram(0);
}

void endprogram(int fade, int exitcode) {
  // TODO(landing): screenfadeout(0, 0, 0) when fade is non-zero (graphics).
  (void)fade;
  // TODO(landing): audioshutdown() (audio).
  // TODO(landing): clean and remove the working and temporary folders (base/files.h).
  // TODO(landing): graphicsshutdown() (graphics).
  closedebuglog();
  exitprocess(exitcode);
}
