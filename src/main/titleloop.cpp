/*
 * Runs one playthrough after another of an opened game until the player leaves it. A pass clears
 * the per-playthrough globals, settles on a save slot number, loads or starts a game accordingly,
 * then hands control to the tick loop. When that returns, resetgamestate drops what the
 * playthrough built up, and runtitleloop decides between another pass and leavegame. The passes
 * communicate through quitrequest and resetrequest, so the places where these are cleared matter
 * as much as the calls themselves.
 */
#include "main/titleloop.h"

#include "audio/music.h"
#include "base/binfile.h"
#include "base/debuglog.h"
#include "base/files.h"
#include "base/utils.h"
#include "gamedata/binsize.h"
#include "gamedata/general.h"
#include "gamedata/uicolors.h"
#include "graphics/input.h"
#include "graphics/palette.h"
#include "graphics/pages.h"
#include "graphics/sprites.h"
#include "graphics/spritecache.h"
#include "graphics/spritetypes.h"
#include "main/gameopen.h"
#include "main/startup.h"
#include "menus/menustack.h"
#include "menus/saveslotpicker.h"
#include "menus/titlescreen.h"
#include "scripts/scriptservices.h"
#include "slices/slice.h"
#include "world/controls.h"
#include "world/battles.h"
#include "world/currentmap.h"
#include "world/gamestate.h"
#include "world/heromove.h"
#include "world/layertilesets.h"
#include "world/mapparts.h"
#include "world/mapsetup.h"
#include "world/maprequests.h"
#include "world/party.h"
#include "world/playstate.h"
#include "world/randombattles.h"
#include "world/savegame.h"
#include "world/tags.h"
#include "world/textboxes.h"
#include "world/walkabouts.h"
#include "main/tickloop.h"

int chosenoutsidebrowser = 0;
int (*titlescreen)() = showtitle;
int (*loadmenu)(int mode) = saveslotpicker;

namespace {

constexpr int kSaveSlots = 4;  // the slots of the load and save screens

bool genbit(int bit) { return readbit(std::span<const int>(gen.data(), gen.size()), genBits, bit) != 0; }

}  // namespace

void resetgamerecord() {
  gamerecord.mapnum = gen[genStartMap];
  gamerecord.prevmapnum = -1;
  gamerecord.keepvehicle = 0;
  gamerecord.mapnamecountdown = 0;
  gamerecord.mapname.clear();
  gamerecord.lastbattleresult = 0;
  gamerecord.prebattlemusic = -1;
  gamerecord.battlecountdown = newbattlecountdown();
  gamerecord.mouseused = 0;
}

bool copyworkingdata() {
  bool ok = true;
  const std::pair<const char*, const char*> copies[] = {{".dt1", "dt1.tmp"}, {".for", "for.tmp"}};
  for (const auto& [lump, copy] : copies) {
    // A failed copy does not stop the loop: the other lump is still tried, and the result stays
    // false.
    if (copyfile(gameprefix + lump, tempfolder + copy)) continue;
    // Battles read these copies; a failed copy must not pass unnoticed.
    debug("Could not copy " + gameprefix + lump + " to " + tempfolder + copy);
    ok = false;
  }
  return ok;
}

int countsavedslots(const std::string& savefile) {
  int used = 0;
  // A slot counts when the reader would load it: old version-2 saves too.
  for (int slot = 0; slot < kSaveSlots; ++slot)
    if (readablesaveversion(saveslotversion(savefile, slot))) ++used;
  return used;
}

int saveslotused(int slot) { return readablesaveversion(saveslotversion(savefilepath, slot)) ? -1 : 0; }

void loadsavedgame(int slot) {
  loadsaveslot(slot, party);
  resettextcolors();
  // The argument is stored only when startscript returned 1, so it cannot land in some other
  // script. A quick save reaches the script as slot -1, other slots by their own number.
  if (gen[genLoadGameScript] > 0 &&
      startscript(gen[genLoadGameScript], currentscript + 1, -1, "loadgame", 1) == 1)
    storescriptarg(0, slot == kQuickSaveSlot ? -1 : slot);
  // Replaces the 0 that resetgamerecord stored at the start of the pass, so this must come after
  // resetplaythrough.
  gamerecord.keepvehicle = -1;
}

void resetgamestate() {
  valuetext.clear();
  resetworldstate(party);
  cleartextbox();
  for (PlotString& s : plotstrings) s = PlotString{"", 0, 0, 15, 0, 0};
  removeallmenus();
  stopallscripts();
  for (ScriptTimer& t : scripttimers) t = ScriptTimer{};
  // A new slice tree: nothing a script or text box hung in it carries over.
  DeleteGameSliceLayers(0);
  CreateGameSliceLayers();
  // The map layers are bound to the tree made just above, so this has to follow
  // CreateGameSliceLayers.
  bindmaplayerslices();
  refreshlayertilesets();
}

void leavegame() {
  cleartextbox();
  resetscripts();
  freelayertilesets(layertilesets);
  refreshlayertilesets();
  freemaptiles();
  // Whatever holds sprites or palettes lets go before the caches are emptied.
  releasewalkabouts();
  DeleteGameSliceLayers(0);
  sprite_empty_cache();
  spritepal_clearcache();
  freeallsounds();
  // The complement turns quitrequest 0 into -1 and 2 into -3.
  if (chosenoutsidebrowser) endprogram(~quitrequest);
  cleanworkfolder(workfolder, playinplace);
  screenfadeout(0, 0, 0);
  stopsong();
  for (int p = 0; p < kStandardPageCount; ++p) fillpage(p, -1);
  SliceDebugDump(-1);
  gamefile.clear();
}

void resetplaythrough() {
  int palnum = gen[genMasterPal];
  loadpalette(masterpalette, palnum);
  ReadUIColors(uicolorset, palnum);
  resettextcolors();
  resetpartyposition();
  resetgamerecord();
  partydead = 0;
  // Cleared at the start of a pass rather than after the tick loop, because runtitleloop still
  // tests quitrequest once the playthrough is over.
  quitrequest = 0;
  lastformation = -1;
  scriptdebugmode = 0;
  menufiles.menufile = joinpath(workfolder, "menus.bin");
  menufiles.itemfile = joinpath(workfolder, "menuitem.bin");
  copyworkingdata();
  clearpendingrequests();
  cleartextbox();
}

void newgame() {
  fillpage(0, -1);
  fillpage(1, -1);
  newpartyhero(1, 0, party, -1);
  if (gen[genNewGameScript] > 0) startscript(gen[genNewGameScript], currentscript + 1, -1, "newgame", 1);
  setupmap(0, 0);
}

void beginplay() {
  refreshtagbindings();
  updateherotags(party);
  fadeinpending = 1;
  gamerecord.nowalls = 0;
  herostepArrival = -1;
  updateheroes();
  refreshkeys();
}

void runtitleloop() {
  for (;;) {
    resetplaythrough();
    int slot = -1;
    if (!genbit(genbitskiptitle) && resetrequest == 0) {
      if (titlescreen() == 0) {
        leavegame();
        return;
      }
      // With the load menu skipped, slot stays -1, which means a new game further down.
      if (!genbit(genbitskipload)) slot = loadmenu(1);
    } else {
      loadjoyset();
      // After a reset neither the title nor the load menu appears: slot stays -1 and a new game
      // starts at once.
      if (!genbit(genbitskipload) && resetrequest == 0) {
        // The setting is the song number plus one, with 0 for no music: 5 plays song 4.
        if (gen[genTitleMusic] > 0) switchsong(gen[genTitleMusic] - 1);
        slot = loadmenu(2);
      }
    }
    // Cleared only now, since both tests above read the request left by the previous pass.
    resetrequest = 0;
    stopsong();
    screenfadeout(0, 0, 0);
    if (slot == -2) {
      leavegame();
      return;
    }
    if (slot >= 0) {
      loadsavedgame(slot);
      setupmap(0, -1);
    } else {
      newgame();
    }
    beginplay();
    runtickloop();

    resetgamestate();
    // The request stays set, so the next pass sees it and goes straight to a new game.
    if (resetrequest != 0) continue;
    // A game that shows its title always goes round again. One that skips it returns only to a
    // load menu with something to load: with two used slots and quitrequest 1 the loop continues,
    // with no used slot it leaves.
    if (genbit(genbitskiptitle) &&
        (genbit(genbitskipload) || quitrequest == 2 || countsavedslots(savefilepath) == 0)) {
      leavegame();
      return;
    }
  }
}
