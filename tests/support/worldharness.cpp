/*
 * Opens a built game through the program's own global state and drives playtick() with keys set by
 * hand. startworld() resets what an earlier game may have left, loads the data and only then calls
 * newgame() and beginplay(); stopworld() must follow to release pages, caches and the clock and to
 * restore tempfolder. heldbefore carries the keys from one tick to the next.
 */
#include "worldharness.h"

#include <algorithm>

#include "base/binfile.h"
#include "base/files.h"
#include "base/utils.h"
#include "battle/battlestack.h"
#include "builder_general.h"
#include "gamedata/binsize.h"
#include "gamedata/general.h"
#include "gamedata/texts.h"
#include "graphics/input.h"
#include "graphics/pages.h"
#include "graphics/spritecache.h"
#include "graphics/sprites.h"
#include "graphics/text.h"
#include "main/gameopen.h"
#include "main/startup.h"
#include "main/tickloop.h"
#include "main/titleloop.h"
#include "slices/slice.h"
#include "world/currentmap.h"
#include "world/vehiclestate.h"
#include "world/walkabouts.h"
#include "world/controls.h"
#include "world/gamestate.h"
#include "world/layertilesets.h"
#include "world/playstate.h"
#include "world/playtime.h"
#include "world/randombattles.h"

namespace {

// Not set back between games, so the fake time only moves forward.
int64_t fakenow = 0;
// Every reading is a second on, past any tick's deadline.
int64_t fakeclock() { return fakenow += 1000000; }
void nosleep(int) {}

std::vector<int> madepages;  // pages startworld made
std::vector<int> heldbefore;
std::string savedtempfolder;

}  // namespace

void startworld(const GameBuilder& game, const std::string& name, uint32_t seed, ClockNowFn now) {
  sizegamestate();
  resetinputstate();
  heldbefore.clear();
  wireworldhooks();
  useasworkfolder(game, name);
  // Saved before it is replaced so that stopworld() can put it back; unlumpscripts() runs after
  // the switch to the new folder.
  savedtempfolder = tempfolder;
  tempfolder = testfolder(name + "_tmp");
  unlumpscripts();
  gen.fill(0);
  loadgeneraldata();
  if (isfile(gameprefix + ".fnt")) loadbsave(gameprefix + ".fnt", gamefont, "font missing");
  installfont(gamefont);
  // Pages 0..3 as the program has them; newpage fills the first empty slot.
  for (int page = 0; page < kStandardPageCount; ++page)
    if (!pageframe(page)) madepages.push_back(newpage(kPageWidth, kPageHeight));
  drawpage = 1;
  visiblepage = 0;
  setclocksource(now ? now : fakeclock, nosleep);
  sizegmap();
  CreateGameSliceLayers();
  gamerecord = GameRecord{};
  vehiclestate = VehicleState{};
  camerax = cameray = 0;
  tickms = kDefaultTickMs;
  formationcursor = 0;
  lastclocktime = 0;
  defaultcontrolkeys();
  loadsteprates();
  loadglobaltexts();
  // The battle stack, made afresh for each opened game as opening one does.
  bstack_release();
  bstack_create();
  // Seeded ahead of newgame(), so draws made while the game starts repeat from run to run too.
  seedrandom(seed);
  resetplaythrough();
  newgame();
  beginplay();
}

void stopworld() {
  releasewalkabouts();
  freemaptiles();
  DeleteGameSliceLayers(0);
  freelayertilesets(layertilesets);
  closefoemap();
  bstack_release();
  sprite_empty_cache();
  spritepal_clearcache();
  setclocksource(nullptr, nullptr);
  for (int page : madepages) releasepage(page);
  madepages.clear();
  resetinputstate();
  tempfolder = savedtempfolder;
}

bool worldtick(const std::vector<int>& held) {
  for (int code = 0; code < kScanCodeCount; ++code) keystate[code] = 0;
  for (int code : held) {
    // With {28} held for two ticks running, keystate[28] is 7 in the first and 1 in the second; a
    // tick without it makes the next press 7 again.
    const bool before = std::find(heldbefore.begin(), heldbefore.end(), code) != heldbefore.end();
    keystate[code] = before ? 1 : 7;
  }
  heldbefore = held;
  return playtick();
}

bool worldticks(int n, const std::vector<int>& held) {
  // An n of 0 runs no tick and returns true.
  for (int i = 0; i < n; ++i)
    if (!worldtick(held)) return false;
  return true;
}
