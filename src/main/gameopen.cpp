#include "main/gameopen.h"

#include <algorithm>
#include <cmath>

#include "audio/music.h"
#include "base/binfile.h"
#include "base/commandline.h"
#include "base/debuglog.h"
#include "base/files.h"
#include "base/lumps.h"
#include "base/utils.h"
#include "battle/battlestack.h"
#include "gamedata/binsize.h"
#include "gamedata/general.h"
#include "gamedata/texts.h"
#include "gamedata/uicolors.h"
#include "gamedata/upgrade.h"
#include "graphics/backends/backend.h"
#include "graphics/boxes.h"
#include "graphics/fatalerror.h"
#include "graphics/fonts.h"
#include "graphics/input.h"
#include "graphics/keywait.h"
#include "graphics/palette.h"
#include "graphics/pages.h"
#include "graphics/text.h"
#include "graphics/upgradescreen.h"
#include "main/startup.h"
#include "menus/browselist.h"
#include "menus/filebrowser.h"
#include "menus/textentry.h"
#include "platform/console.h"
#include "platform/files.h"
#include "scripts/scriptservices.h"
#include "slices/slice.h"
#include "world/controls.h"
#include "world/currentmap.h"
#include "world/gamestate.h"
#include "world/playstate.h"
#include "main/titleloop.h"

std::string programbasename;

namespace {

std::string stripseparators(std::string path) {
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

bool endswithrpg(const std::string& path) {
  return path.size() >= 4 && lowercase(path.substr(path.size() - 4)) == ".rpg";
}

std::string basenameof(const std::string& path) { return dropextension(filepart(stripseparators(path))); }

void loadingscreen(bool frombrowser) {
  if (frombrowser)
    edgeboxstyle(4, 3, 312, 14, 0, visiblepage, false, false);
  else
    applypalette(masterpalette);
  const std::string text = "Loading...";
  printoutlined(text, centertextx(text, 160), 6, uicolor(uiText), visiblepage);
  displaypage(visiblepage);
}

// The per-game defaults before a game is chosen.
void gamedefaults() {
  // Nothing of the previous game may speak for the next one: a game without
  // general data must not run on the previous game's, and a fatal error
  // before the next prefix is set reads no palette of the previous game.
  gen.fill(0);
  gameprefix.clear();
  for (int n = 0; n < 2; ++n) joystate[static_cast<size_t>(n)] = polljoystickconfig(n);
  drawpage = 1;
  visiblepage = 0;
  tickms = kDefaultTickMs;
  playingsong = -1;
  gen[genJoy] = 0;
  builtinpalette(masterpalette);
  ReadUIColors(uicolorset, -1);
  copydefaultfont(gamefont);
  changewindowtitle("V.E.L.DRA.N.E");
  installfont(gamefont);
  initkeytochar();
  showmouse();
  defaultcontrolkeys();
  defaultjoyconfig();
}

}  // namespace

void loadsteprates() {
  setrecordbuffer(scratchbuffer, 50);
  for (int n = 0; n < 255; ++n) {
    std::fill(scratchbuffer.begin(), scratchbuffer.begin() + 25, 0);
    loadrecordbuffer(gameprefix + ".efs", n);
    gamerecord.steprates[static_cast<size_t>(n)] = scratchbuffer[0];
  }
}

namespace {

// Makes the folder current. A log in the current folder moves with it: the
// one left behind is kept only when worth keeping (the start-up lines alone
// are not), and one an earlier run left in the new folder is archived first.
void movecurrentfolder(const std::string& folder) {
  const bool logmoves = logfolder.empty();
  if (logmoves) closedebuglog();
  platform::setcurrentfolder(folder);
  if (logmoves) archivedebuglog();
}

// Set while the log lies in a folder chooserunfolders gave it (not "-log"'s).
bool logsentaway = false;

// Makes the run's folders current. A log given a folder of its own leaves
// the current one as movecurrentfolder's log would, and the next game's log
// follows its current folder again.
void movetorunfolders(const RunFolders& folders) {
  if (logsentaway) {
    closedebuglog();
    logfolder.clear();
    logsentaway = false;
  }
  if (!folders.log.empty()) {
    closedebuglog();
    logfolder = folders.log;
    logsentaway = true;
    archivedebuglog();
  }
  movecurrentfolder(folders.current);
}

// The fatal-error screen for a game that cannot be played, naming the
// archive and what is wrong with it.
void refusedamagedgame(std::string problem, const std::string& archive) {
  if (problem.empty()) problem = "could not read " + archive;
  showfatalerror("This game cannot be played: " + problem);
}

// A game that cannot be played: one from the command line ends the run with
// an error; after one from the browser the browser comes back.
void leaverefusedgame() {
  if (chosenoutsidebrowser) endprogram(0, exiterror);
  gamefile.clear();
}

// Unlumps the game into the working folder. A damaged archive (or one that
// cannot be unlumped), and an empty one, which holds no game at all, get the
// fatal-error screen naming it and the damage; false then.
bool unlumpgame() {
  std::string problem;
  if (filesize(gamefile) == 0)
    problem = gamefile + " is empty";
  else if (unlumpall(gamefile, workfolder + "/", &problem))
    return true;
  refusedamagedgame(problem, gamefile);
  return false;
}

}  // namespace

void loadgamefont() {
  const bool loaded = loadbsave(gameprefix + ".fnt", gamefont, "font missing from " + gameprefix);
  const bool glyphs = std::any_of(gamefont.begin(), gamefont.begin() + kFontArrayWords, [](int w) { return w != 0; });
  if (loaded && glyphs) return;
  if (loaded) debug("font of " + gameprefix + " holds no glyphs: using the built-in font");
  std::fill(gamefont.begin(), gamefont.end(), 0);
  copydefaultfont(gamefont);
}

std::string missinggamemessage(const std::vector<std::string>& args, const std::string& currentfolder) {
  for (std::string a : args) {
    if (a.empty() || a[0] == '-') continue;
    if (!isabsolutepath(a)) a = joinpath(currentfolder, a);
    if (!isfile(a) && !folderpresent(a)) return "The game " + a + " was not found (no such file or folder)";
  }
  return "";
}

int holdsarchinym(const std::string& folder) {
  if (!folderpresent(folder)) return 0;
  for (const std::string& name : findfiles(joinpath(stripseparators(folder), "*"), kListFiles))
    if (lowercase(name) == "archinym.lmp") return -1;
  return 0;
}

std::string choosegamefile(const std::vector<std::string>& args, const std::string& programpath,
                           const std::string& currentfolder, int& inplace) {
  inplace = 0;
  for (std::string a : args) {
    if (a.empty()) continue;
    if (!isabsolutepath(a)) a = joinpath(currentfolder, a);
    if (endswithrpg(a) && isfile(a)) return a;
    if (folderpresent(a)) {
      if (!holdsarchinym(a)) break;
      inplace = -1;
      return stripseparators(a);
    }
  }
  const std::string base = dropextension(filepart(programpath));
  if (lowercase(base) == "game") return "";
  const std::string folder = folderpart(programpath);
  const std::string rpg = joinpath(folder, base + ".rpg");
  if (isfile(rpg)) return rpg;
  const std::string rpgdir = joinpath(folder, base + ".rpgdir");
  if (holdsarchinym(rpgdir)) {
    inplace = -1;
    return rpgdir;
  }
  return "";
}

RunFolders chooserunfolders(const std::string& gamefolder, const std::string& programfolder) {
  if (!gamefolder.empty() && canwritefolder(gamefolder)) return {gamefolder, ""};
  if (canwritefolder(programfolder)) return {programfolder, ""};
  // The documents folder may be unwritable or shared too: the log goes
  // where the user's own programs keep their state.
  const bool logchosen = !logfolder.empty() && !logsentaway;
  return {documentsfolder, logchosen ? "" : userstatefolder(programbasename)};
}

std::string savefilefor(const std::string& file) { return dropextension(stripseparators(file)) + ".sav"; }

int validarchinym(const std::string& prefix) {
  if (prefix.empty() || prefix.size() > 8) return 0;
  for (char c : prefix)
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-')) return 0;
  return -1;
}

bool setgameprefix() {
  gameprefix = joinpath(workfolder, lowercase(basenameof(gamefile)));
  const std::string archinym = joinpath(workfolder, "archinym.lmp");
  if (filepresent(archinym)) {
    std::string line;
    readwholefile(archinym, line);
    line = line.substr(0, line.find('\n'));
    while (!line.empty() && (line.back() == '\r' || line.back() == '\n')) line.pop_back();
    line = lowercase(line);
    if (line.size() <= 8) {
      // The line is game data: it may only name a file inside the working folder.
      if (!validarchinym(line)) {
        showfatalerror("Bad game prefix \"" + line + "\" in archinym.lmp of " + filepart(gamefile) +
                       ": this game cannot be played");
        return false;
      }
      gameprefix = joinpath(workfolder, line);
    }
  }
  changewindowtitle(readbrowsename(gamefile));
  freeboxborders();
  return true;
}

bool unlumpscripts(std::string* problem) {
  const std::string scripts = gameprefix + ".zqp";
  if (!isfile(scripts)) return true;
  // Only the script lumps: other names could replace the run's own files.
  for (const char* mask : {"*.zqz", "*.zqx", "commands.bin"}) {
    if (unlumpmatching(scripts, mask, tempfolder, problem)) continue;
    if (problem && problem->empty()) *problem = "could not read " + scripts;
    return false;
  }
  return true;
}

void prepareworkfolder() {
  if (!tempfolder.empty() && !folderpresent(tempfolder)) makefolder(tempfolder);
  workfolder = tempfolder + "playing.tmp";
  programbasename = dropextension(filepart(commandlineargs.empty() ? std::string() : commandlineargs[0]));
  // A game played in place last time no longer is: only the run's own
  // working folder is ever emptied of all its files.
  playinplace = 0;
  if (folderpresent(workfolder))
    cleanworkfolder(workfolder, playinplace);
  else
    makefolder(workfolder);
}

namespace {

// Logs and prints the message, then ends the program with `code`.
[[noreturn]] void endwithmessage(const std::string& message, int code) {
  debug(message);
  consoleprint(escapecontrols(message) + "\n");
  endprogram(0, code);
}

}  // namespace

void playonegame() {
  gamedefaults();

  chosenoutsidebrowser = 0;
  playinplace = 0;
  const std::string programpath = joinpath(programfolder(), filepart(commandlineargs.empty() ? std::string() : commandlineargs[0]));
  int inplace = 0;
  gamefile = choosegamefile(plainargs, programpath, platform::currentfolder(), inplace);
  if (!gamefile.empty()) {
    chosenoutsidebrowser = -1;
  } else {
    // A game named on the command line that is not there is an error, not
    // a reason to browse.
    const std::string missing = missinggamemessage(plainargs, platform::currentfolder());
    if (!missing.empty()) endwithmessage(missing, exiterror);
    // Without a window nobody can walk the browser: the run would wait for
    // ever, so it says what it needs and ends.
    if (!graphicswindowopen())
      endwithmessage("No game to play: name a .rpg file or a game folder on the command line", exitnormal);
    std::string startfolder;
    int fade = 1;
    gamefile = filebrowser(kBrowseGames, startfolder, "*.rpg", tempfolder, fade, "browse_rpg");
    if (gamefile.empty()) endprogram(0);
    inplace = folderpresent(gamefile) ? -1 : 0;
  }
  workfolderkeep.clear();
  if (inplace) {
    playinplace = -1;
    gamefile = stripseparators(gamefile);
    workfolder = gamefile;
    // The player's own temporary files are removed from the folder later;
    // files of those kinds that were already there are the user's.
    workfolderkeep = findfiles(joinpath(workfolder, "*.*"), kListFiles);
  }

  movetorunfolders(chooserunfolders(folderpart(gamefile), programfolder()));

  savefilepath = savefilefor(gamefile);
  loadingscreen(!chosenoutsidebrowser);
  if (!playinplace && !unlumpgame()) {
    // Refused: part of a damaged game would run with lumps missing.
    leaverefusedgame();
    return;
  }

  closedebuglog();
  archivedebuglog();
  appenddebugline(versionline());
  appenddebugline("Runtime info: " + gfxbackendinfo + "  " + musicbackendinfo);
  appenddebugline("Playing game " + filepart(gamefile) + " (" + readbrowsename(" ") + ") " + datetimetext());

  sizegmap();
  if (!setgameprefix()) {
    leaverefusedgame();
    return;
  }
  loadgamefont();
  loadgeneraldata();
  upgraderpg(gamefont);
  if (std::string problem; !unlumpscripts(&problem)) {
    // As for the game's own archive: scripts missing after the damage would
    // fail one by one while the game plays.
    refusedamagedgame(problem, gameprefix + ".zqp");
    leaverefusedgame();
    return;
  }
  screenfadeout(0, 0, 0);
  fadeinpending = 1;
  warnrpgversion(gen[genVersion]);
  installfont(gamefont);
  loadsteprates();
  loadglobaltexts();
  loadstatnames(statnames);
  if (errorsuppresslevel == 0) errorsuppresslevel = static_cast<int>(std::lround(clampfloat(gen[genErrorLevel] - 1, 0.0, 5.0)));
  currentscript = -1;
  scriptcachecount = 0;
  scriptcachewords = 0;
  resetscripts();
  bstack_release();
  bstack_create();
  CreateGameSliceLayers();
  resetrequest = 0;
  runtitleloop();
}
