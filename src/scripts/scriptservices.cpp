#include "scripts/scriptservices.h"

#include <array>

#include "base/bytereader.h"
#include "base/debuglog.h"
#include "base/files.h"
#include "base/utils.h"
#include "gamedata/binsize.h"
#include "gamedata/general.h"
#include "gamedata/heroes.h"
#include "gamedata/items.h"
#include "graphics/input.h"
#include "battle/battleservices.h"
#include "world/textboxes.h"
#include "world/controls.h"
#include "slices/slice.h"
#include "world/gamestate.h"
#include "world/camera.h"
#include "world/doors.h"
#include "world/mapsetup.h"
#include "world/npcuse.h"
#include "world/playstate.h"
#include "world/randombattles.h"
#include "world/tags.h"

std::string currentcommandname;
int currentscript = -1;
int scriptdebugmode = 0;
int scriptcachecount = 0;
int scriptcachewords = 0;
ValueStack scriptstack;

void Scripterr(const std::string& message, int level) {
  debug("Scripterr (level " + std::to_string(level) + "): " + message);
}

void script_cmd_error(const std::string& message, int level) {
  if (currentcommandname.empty()) {
    debug(message);
    return;
  }
  Scripterr(currentcommandname + ": " + message, level);
}

void init_script_services() { slice_scripterror_hook = script_cmd_error; }

int check_arg_bounds(int value, int minimum, int maximum, const std::string& what,
                     const std::string& context, int scripterror) {
  if (value >= minimum && value <= maximum) return -1;
  const std::string message = context + ": invalid " + what + " " + std::to_string(value);
  if (scripterror)
    Scripterr(message, 4);
  else
    debug(message);
  return 0;
}

void tickscripts() {
  // The interpreter runs the script instances here; with none loaded only the
  // requests below are carried out.
  if (pendingtextbox > 0) {
    int box = pendingtextbox - 1;
    pendingtextbox = 0;
    opentextbox(box);
  }
  if (pendingdoor > 0) {
    trydoor(pendingdoor);
    pendingdoor = 0;
    if (fadeinpending == 0) battlecountdownstep();
    updatecamera();
  }
  if (pendingbattle > 0) {
    int formation = pendingbattle - 1;
    partydead = 0;
    gam.lastbattleresult = runbattle(formation, partydead, herostats);
    pendingbattle = 0;
    setupmap(-1, 0);
    gam.battlecountdown = newbattlecountdown();
    fadeinpending = 3;
    refreshkeys();
  }
  if (pendingmapsetup > 0) {
    pendingmapsetup = 0;
    setupmap(0, 0);
    gam.battlecountdown = newbattlecountdown();
  }
  if (pendingnpcuse > 0) {
    activenpc = pendingnpcuse - 1;
    pendingnpcuse = 0;
    usenpc(npcuseScript, 0, 0);
  }
}

void tickscripttimers(int) {
  // Timers run out only under the interpreter, which sets them; none is set here.
}

void fixtimersafterbattle() {
  for (ScriptTimer& t : scripttimers) {
    if (t.speed >= 0) continue;
    t.speed = -t.speed - 1;
    t.count = 0;
    t.ticks = t.speed;
  }
}

void resetscripts() {
  stopallscripts();
  scriptcachecount = 0;
  scriptcachewords = 0;
}

void stopallscripts() {
  currentscript = -1;
  if (scriptstack.capacity > 0) scriptstack.top = scriptstack.base;
}

int startscript(int id, int, int, const std::string& label, int) {
  if (id == 0) return 2;
  // The script interpreter starts the script here.
  debug("No script interpreter: " + label + " script " + std::to_string(id) + " not started");
  return 2;
}

void storescriptarg(int argument, int) {
  // Arguments go to the newest instance's locals; no instance runs without the
  // interpreter, so every argument number is out of range.
  if (argument < 0 || currentscript < 0) return;
}

void checkdebugbreak(int&, int) {
  // The script debugger stops here when its step mode asks for it.
}

void drawscriptdebugger(int& mode, int) {
  // The script debugger's display is drawn here while mode is not 0.
  (void)mode;
}

void checkkeytrigger(int script) {
  bool down = false;
  for (int i = ccUp; i <= ccCancel && !down; ++i) down = controls[static_cast<size_t>(i)] > 0;
  for (int k = 1; k < kScanCodeCount && !down; ++k) down = keystate[k] > 0;
  if (!down && gam.mouseused) down = mousestate[2] != 0;
  if (!down) return;
  startscript(script, currentscript + 1, -1, "on-key", 1);
}

void refreshtagbindings() {
  const int heroes = std::min(gen[genMaxHero], herodefinitions - 1);
  for (auto& b : herotagbindings) b = {};
  for (int h = 0; h <= heroes && h < static_cast<int>(herotagbindings.size()); ++h) {
    HeroDef hero;
    loadherodef(hero, h);
    herotagbindings[static_cast<size_t>(h)] = hero.tags;
  }
  // Sized from the game's own item count, so a large count never writes past the table.
  const int items = std::max(gen[genMaxItem], 0);
  if (static_cast<int>(itemtagbindings.size()) < items + 1) itemtagbindings.resize(static_cast<size_t>(items) + 1);
  for (auto& b : itemtagbindings) b = {};
  // One read of the whole lump: a playthrough may bind tens of thousands of items.
  std::vector<uint8_t> data;
  if (!readwholefile(gameprefix + ".itm", data)) return;
  ByteReader r(data);
  // Words 74..77 of each item record; the positions only grow, so once one
  // lies past the end of the lump the reader has faulted and the rest are 0.
  for (int i = 0; i <= items; ++i)
    for (int t = 0; t < 4; ++t) {
      r.seek(static_cast<int64_t>(i) * kItemWords * 2 + (74 + t) * 2);
      itemtagbindings[static_cast<size_t>(i)][static_cast<size_t>(t)] = r.s16();
    }
}

void updatenpcvisibility() {
  const int count = std::min<int>(kNpcSlotCount, static_cast<int>(npcl.size()));
  for (int i = 0; i < count; ++i) {
    NpcInstance& n = npcl[static_cast<size_t>(i)];
    if (n.id == 0) continue;
    const int def = std::abs(n.id) - 1;
    bool on = false;
    if (def >= 0 && def < static_cast<int>(npcdefs.size())) {
      const NpcDefinition& d = npcdefs[static_cast<size_t>(def)];
      on = tagcheck(d.tag1, -1) && tagcheck(d.tag2, -1) && (d.usetag <= 0 || !tagcheck(1000 + d.usetag, 0));
    } else {
      // A placement naming a definition that was never loaded stays hidden.
      debug("updatenpcvisibility: NPC " + std::to_string(i) + " has bad id " + std::to_string(n.id));
    }
    n.id = on ? std::abs(n.id) : -std::abs(n.id);
  }
}
