/*
 * Plays the map in ticks: runtickloop repeats playtick until it returns false. A tick reads input,
 * lets the menus react, then, if they allow play, runs scripts, requests, player commands,
 * movement and the death test, in that order. drawmapframe then paints the hidden page, which
 * playtick swaps into view before it sleeps out the tick. The parts talk through globals such as
 * gen, controls, textboxstate, partydead and fadeinpending, so moving a step changes what the
 * later ones see in the same tick.
 */
#include "main/tickloop.h"

#include <cstdlib>

#include "audio/music.h"
#include "base/binfile.h"
#include "base/debuglog.h"
#include "base/endprogram.h"
#include "base/utils.h"
#include "gamedata/general.h"
#include "gamedata/tilemaps.h"
#include "graphics/draw.h"
#include "graphics/frame.h"
#include "graphics/input.h"
#include "graphics/palette.h"
#include "graphics/pages.h"
#include "graphics/text.h"
#include "graphics/tilemapdraw.h"
#include "graphics/timing.h"
#include "menus/arrayeditor.h"
#include "menus/menudraw.h"
#include "menus/menustack.h"
#include "menus/minimap.h"
#include "menus/textboxreveal.h"
#include "scripts/scriptservices.h"
#include "slices/layoutslices.h"
#include "slices/slice.h"
#include "slices/slicelayout.h"
#include "world/camera.h"
#include "world/controls.h"
#include "world/currentmap.h"
#include "world/debugtools.h"
#include "world/gamestate.h"
#include "world/heromove.h"
#include "world/layertilesets.h"
#include "world/mapparts.h"
#include "world/mapsetup.h"
#include "world/maprequests.h"
#include "world/npcmove.h"
#include "world/npcuse.h"
#include "world/playstate.h"
#include "world/playtime.h"
#include "world/randombattles.h"
#include "world/savegame.h"
#include "world/vehicles.h"
#include "world/textboxactions.h"
#include "world/textboxes.h"
#include "world/walkabouts.h"
#include "main/titleloop.h"

int debugtagflag = 0, npcoverlayflag = 0;
long tickcount = 0;

namespace {

bool suspended(int bit) { return readbit(std::span<const int>(gen.data(), gen.size()), genSuspendBits, bit) != 0; }
bool genbit(int bit) { return readbit(std::span<const int>(gen.data(), gen.size()), genBits, bit) != 0; }
// A status of 1 counts as held but not as pressed. The controls array is tested the same way:
// above 1 for single actions, above 0 for walking.
bool pressed(int code) { return keystatus(code) > 1; }
bool held(int code) { return keystatus(code) > 0; }
bool textboxshown() { return textboxstate.showing != 0; }
bool leadermidstep() { return walkers[0].stepx != 0 || walkers[0].stepy != 0; }

// The window-close request of automated runs (see the header).
long closeaftertick() {
  // Read once, at the first call. An unset variable or one that is no number gives 0, which
  // playtick takes as no limit.
  static const long ticks = [] {
    const char* v = std::getenv("VELDRANE_CLOSE_AFTER_TICKS");
    return v ? std::atol(v) : 0L;
  }();
  return ticks;
}

// The end of automated start-up timings (see the header): the program ends
// once the first map frame is on screen.
void endafterfirstframe() {
  // Being set is what counts, so even a value of "0" ends the program.
  static const bool wanted = std::getenv("VELDRANE_EXIT_AFTER_FIRST_FRAME") != nullptr;
  if (wanted) endprogram(0);
}

// One direction per tick, with up winning over down, left and right; Use is looked at when no
// direction is held. The step is the distance still to go, positive for up and left and negative
// for down and right. Directions are 0 up, 1 right, 2 down and 3 left.
void playercommands() {
  // A leader that cannot move (a vehicle of speed 0 or below) turns but starts
  // no step: a step it could never end would hold the party still for good.
  const int step = walkers[0].speed > 0 ? kTileSize : 0;
  if (controls[ccUp] > 0) {
    walkers[0].stepy = step;
    trail[0].dir = 0;
  } else if (controls[ccDown] > 0) {
    walkers[0].stepy = -step;
    trail[0].dir = 2;
  } else if (controls[ccLeft] > 0) {
    walkers[0].stepx = step;
    trail[0].dir = 3;
  } else if (controls[ccRight] > 0) {
    walkers[0].stepx = -step;
    trail[0].dir = 1;
  } else if (controls[ccUse] > 1 && !vehiclestate.active) {
    activenpc = -1;
    usenpc(npcuseKey, trail[0].x, trail[0].y);
  }
}

// The load that F3 (slot kQuickSaveSlot) or the load menu asked for. A slot
// that was never saved is refused before anything is reset, so the running
// game is not wiped out.
void quickload(int slot) {
  if (!saveslotused(slot)) {
    debug("Quick load: save slot " + std::to_string(slot) + " is empty");
    return;
  }
  // The reset comes before loadsavedgame, or it would wipe what was loaded; setupmap comes last
  // because it builds on the loaded state.
  resetgamestate();
  resetpartyposition();
  stopsong();
  screenfadeout(0, 0, 0);
  fadeinpending = 1;
  herostepArrival = -1;
  loadsavedgame(slot);
  setupmap(0, -1);
}

// F2 says nothing when the save works; a failed save gets the fatal-error
// screen (the player may carry on), or the map would look as if it had worked.
void quicksave() {
  std::string problem;
  if (!writesaveslot(kQuickSaveSlot, party, &problem)) reportfatalerror("Quick save failed: " + problem);
}

// The result of vehicletick holds three kinds of action: -12 starts script 12, 1 opens the main
// menu, 5 opens text box 4, and 0 does nothing.
void vehicleaction(int r) {
  if (r < 0) {
    startscript(-r, currentscript + 1, -1, "vehicle", 1);
  } else if (r == 1) {
    push_menu(0, 0);
    restartsfx(gen[genAcceptSFX]);
  } else if (r > 1) {
    int box = r - 1;
    opentextbox(box);
  }
}

// A game-over script that starts clears partydead, so play goes on. In the other cases partydead
// stays 1 and playtick ends the loop.
void deathtest() {
  if (partydead != 1) return;
  hidetextboxstatus();
  if (gen[genGameoverScript] > 0) {
    if (startscript(gen[genGameoverScript], currentscript + 1, -1, "death", 1) == 1) {
      partydead = 0;
      // With 2, one more frame passes before the fade: playtick counts down to 1, then fades in on
      // the next tick, after the script has had its turn.
      fadeinpending = 2;
    }
  } else {
    screenfadeout(255, 0, 0);
  }
}

}  // namespace

void debugkeys() {
  const bool ctrl = held(scCtrl);
  if (pressed(scF2) && !textboxshown()) quicksave();
  if (pressed(scF3) && !textboxshown()) postrequest(RequestKind::load, kQuickSaveSlot);
  if (pressed(scF4)) {
    // The tag display and the script debugger exclude each other: switching one turns the other
    // off, here and at F10.
    debugtagflag = !debugtagflag;
    scriptdebugmode = 0;
  }
  if (pressed(scF5) && !ctrl) {
    // In camera mode 0 the argument cycles through 0, 5, 10, 15 and back to 0; from another mode
    // the key returns to mode 0 with argument 0.
    if (gen[genCameraMode] == 0)
      gen[genCameraArg1] = gen[genCameraArg1] < 15 ? gen[genCameraArg1] + 5 : 0;
    else
      gen[genCameraMode] = gen[genCameraArg1] = 0;
  }
  if (pressed(scF5) && ctrl) {
    // Integer division drops the part within a tile: with 20-pixel tiles, 47 becomes 40. The step
    // is cleared as well, or the leader would walk on and end off the grid.
    trail[0].x = trail[0].x / kTileSize * kTileSize;
    trail[0].y = trail[0].y / kTileSize * kTileSize;
    walkers[0].stepx = walkers[0].stepy = 0;
  }
  if (held(scF6) && gen[genCameraMode] != 2) {
    // In the order of the direction numbers, so the index d can be stored as the direction.
    static const int arrows[4] = {scUp, scRight, scDown, scLeft};
    for (int d = 0; d < 4; ++d) {
      if (!held(arrows[d])) continue;
      gen[genCameraArg1] = d;
      nudgecamera();
    }
  }
  if (pressed(scF7)) gen[genBits] ^= 1 << genbitdebugswitch;
  if (pressed(scF10)) {
    // Cycles through 0, 1 and 2. The debugger is drawn at 1 and 2, and playtick checks for a break
    // at 2.
    scriptdebugmode = (scriptdebugmode + 1) % 3;
    debugtagflag = 0;
  }
  if (pressed(scF1) && ctrl && !textboxshown() && teleporttool()) setupmap(0, 0);
  if ((pressed(scNumpadPlus) || pressed(scEquals)) && ctrl && debugtagflag == 0) {
    // Fewer milliseconds per tick means faster play. The new length is put in valuetext, which
    // drawmapframe prints at the bottom left.
    tickms = std::max(tickms - 1, kMinTickMs);
    valuetext = std::to_string(tickms);
  }
  if ((pressed(scNumpadMinus) || pressed(scMinus)) && ctrl && debugtagflag == 0) {
    tickms = std::min(tickms + 1, kMaxTickMs);
    valuetext = std::to_string(tickms);
  }
  if (pressed(scF11) && ctrl) npcoverlayflag = !npcoverlayflag;
  if (pressed(scF1) && !ctrl && !textboxshown()) minimapscreen(trail[0].x, trail[0].y);
  if (pressed(scF8) && !ctrl) debugarrayedit(gen, "gen");
  if (pressed(scF9) && !ctrl) debugarrayedit(gmap, "gmap");
  // Inverting the bits switches between 0 and -1.
  if (pressed(scF11) && !ctrl) gamerecord.nowalls = ~gamerecord.nowalls;
}

bool playtick() {
  // Starts the deadline that dowait sleeps to at the end, so the work in between counts towards
  // the tick.
  setwait(tickms);
  refreshkeys();
  std::array<int, 4> mouse{};
  pollmouse(mouse);
  std::copy(mouse.begin(), mouse.end(), mousestate.begin());
  tickplayclock();
  readcontrols();

  update_menu_item_flags();
  for (int i = 0; i <= topmenuindex; ++i) {
    MenuCursorState& state = openmenustates[static_cast<size_t>(i)];
    if (!state.need_update) continue;
    state.need_update = 0;
    setup_menu_state(state, openmenus[static_cast<size_t>(i)]);
  }
  // Outside the test below, so a menu that halts play can still be used and closed.
  top_menu_input(party);

  if (gameplay_allowed_by_menus()) {
    if (gmapword(gmapKeyPressScript) != 0) checkkeytrigger(gmapword(gmapKeyPressScript));
    if (scriptdebugmode > 1) checkdebugbreak(scriptdebugmode, 4);
    tickscripts();
    // What the scripts asked of the map loop, once all of them ran.
    runmaprequests();
    tickscripttimers(0);
    // Worked out after the scripts and their requests, so a text box or suspension they have just
    // started already holds the player back.
    const bool playerfree = !textboxshown() && fadeinpending == 0 && !suspended(suspendplayer);
    if (controls[ccCancel] > 1 && playerfree && !vehiclestate.active && !leadermidstep() && main_menu_may_open()) {
      push_menu(0, 0);
      restartsfx(gen[genAcceptSFX]);
    }
    // Asks the menus afresh instead of relying on playerfree, since the main menu may have been
    // opened just above.
    if (playerfree && !vehiclebusy() && player_free_under_menus() && !leadermidstep()) playercommands();
    if (controls[ccUse] > 1 && textboxstate.fully_shown && textboxshown() && !suspended(suspendboxadvance))
      finishtextbox();
    if (vehiclestate.active) vehicleaction(vehicletick());
    if (textboxshown() && textboxstate.fully_shown && textboxstate.box.choice_enabled) {
      if (controls[ccUp] > 1 && textboxstate.choicecursor == 1) {
        textboxstate.choicecursor = 0;
        restartsfx(gen[genCursorSFX]);
      } else if (controls[ccDown] > 1 && textboxstate.choicecursor == 0) {
        textboxstate.choicecursor = 1;
        restartsfx(gen[genCursorSFX]);
      }
    }
    updateheroes();
    updatenpcs();
    if (!genbit(genbitdebugkeysoff)) debugkeys();
    // Taken after the debug keys, so F3 loads within the same tick. Negative slots are ignored.
    if (const std::optional<int> slot = takerequest(RequestKind::load); slot && *slot >= 0) quickload(*slot);
    randombattletest();
    deathtest();
  }

  drawmapframe();
  ++tickcount;
  if (closeaftertick() > 0 && tickcount >= closeaftertick()) requestclose();
  // Leaves before the swap: the frame just drawn is not shown and the rest of the tick is not
  // waited out.
  if (partydead == 1 || quitrequest > 0 || resetrequest != 0) return false;

  std::swap(visiblepage, drawpage);
  displaypage(visiblepage);
  endafterfirstframe();
  // The fade waits until the new frame is on the visible page, or the old picture would fade in.
  if (fadeinpending == 1 && partydead == 0) {
    fadeinpending = 0;
    screenfadein();
    refreshkeys();
  } else if (fadeinpending > 1) {
    --fadeinpending;
  }
  dowait();
  return true;
}

void runtickloop() {
  debugtagflag = npcoverlayflag = 0;
  while (playtick()) {
  }
}

void drawmapframe() {
  if (gen[genTextboxBackdrop] == 0 && gen[genScrBackdrop] == 0 && slicelayers.maproot) {
    const int layer0mode = suspended(suspendoverlay) ? 0 : 1;
    // The map moves against the camera: with camerax at 300, map column 300 lands on screen column
    // 0. Positions are updated before drawing, which relies on them.
    slicelayers.maproot->X = -camerax;
    slicelayers.maproot->Y = -cameray;
    const Frame* page = pageframe(drawpage);
    setmapband(&passmap, 0, page ? page->h : kPageHeight);
    UpdateSliceScreenPos(slicelayers.maproot);
    for (Slice* layer : slicelayers.map_layer)
      if (layer) UpdateSliceScreenPos(layer);
    const int loaded = std::min<int>(static_cast<int>(maplayers.size()), kMaxTileLayers);
    // The first layer above the walkabouts; a value outside 1..8 would
    // index past the eight layer slices.
    const int above = clampint(gmapword(gmapFirstLayerAbove), 1, kMaxTileLayers);
    const int visible = gmapword(gmapLayerVisibility);
    auto drawlayer = [&](int i) {
      // Layer i has bit i - 1, so layer 3 is tested with 4. Layer 0 has no bit and is drawn
      // regardless. The upper bound matters because above can exceed loaded: with 8 and 3, the
      // first loop draws just layers 1 and 2.
      if (i < 1 || i >= loaded || !(visible & (1 << (i - 1)))) return;
      DrawSlice(slicelayers.map_layer[static_cast<size_t>(i)], drawpage);
    };
    Slice* layer0 = slicelayers.map_layer[0];
    ChangeMapSlice(layer0, kKeepTileMap, -2, layer0mode);
    DrawSlice(layer0, drawpage);
    for (int i = 1; i < above; ++i) drawlayer(i);
    // Whatever is drawn later covers the earlier, so with 1 the NPCs appear over the party.
    if (gmapword(gmapPartyFirst) == 1) {
      cathero();
      drawnpcs();
    } else {
      drawnpcs();
      cathero();
    }
    for (int i = above; i < loaded; ++i) drawlayer(i);
    // Layer 0 is drawn a second time, in mode 2, over the walkabouts and upper layers. When the
    // overlay is suspended, its single pass in mode 0 has to do.
    if (!suspended(suspendoverlay)) {
      ChangeMapSlice(layer0, kKeepTileMap, -2, 2);
      DrawSlice(layer0, drawpage);
    }
    DrawSlice(slicelayers.script_layer, drawpage);
    animatetilesets(layertilesets);
    if (harmflash == -1) {
      // Covers the map for one frame; text boxes and menus are drawn later and stay visible.
      fillpage(drawpage, gmapword(gmapHarmFlashColour));
      harmflash = 0;
    }
  } else {
    blitpage(backdroppage, drawpage);
  }
  if (slicelayers.textbox_layer) DrawSlice(slicelayers.textbox_layer, drawpage);
  if (textboxstate.showing == -1) updatetextbox();
  // With 30 name ticks, a countdown of 30 shows the name for 30 frames; one of 50 is out of range
  // and is dropped to 0 at once.
  if (gamerecord.mapnamecountdown > 0 && gamerecord.mapnamecountdown <= gmapword(gmapNameTicks)) {
    --gamerecord.mapnamecountdown;
    printoutlined(gamerecord.mapname, centertextx(gamerecord.mapname, 160), 180, uicolor(uiText), drawpage);
  } else {
    gamerecord.mapnamecountdown = 0;
  }
  // From the bottom of the stack up, so the top menu covers the others.
  for (int i = 0; i <= topmenuindex; ++i)
    render_menu(openmenus[static_cast<size_t>(i)], openmenustates[static_cast<size_t>(i)], drawpage);
  printoutlined(valuetext, 0, 190, uicolor(uiText), drawpage);
  drawplotstrings();
  if (slicelayers.string_layer) DrawSlice(slicelayers.string_layer, drawpage);
  if (npcoverlayflag) npcidoverlay();
  if (debugtagflag) tagdebugger();
  if (scriptdebugmode != 0) drawscriptdebugger(scriptdebugmode, -1);
}
