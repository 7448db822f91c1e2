/*
 * Holds the storage of the global game state and puts nearly all of it into its empty start state.
 * The vectors begin with no elements, so sizegamestate has to run before other code indexes them,
 * while the fixed arrays are only refilled. It also sizes uicolorset and maplayers, which are not
 * defined here.
 */
#include "world/gamestate.h"

#include "gamedata/uicolors.h"
#include "world/currentmap.h"

std::vector<int> tags;
Party party;
std::vector<std::array<int, 4>> herotagbindings;
std::vector<std::array<int, 4>> itemtagbindings;
std::array<Walker, activeslots> walkers;
std::array<TrailPoint, trailsize> trail;
std::vector<int> hmask;
int money = 0;
std::vector<int> scratchbuffer;
std::vector<MenuCursorState> openmenustates;
std::vector<ScriptTimer> scripttimers;
std::vector<int> controlkeys;
std::vector<int> controls;
std::vector<int> mousestate;
std::vector<int> joyconfig;
std::vector<int> joystate;
std::vector<int> sfxremap;
bool sfxremapactive = false;
std::vector<int> scriptheap;
std::vector<int> globals;
std::vector<int> scriptargs;
std::vector<PlotString> plotstrings;
std::vector<int> gamefont;
std::vector<WalkaboutGraphics> npcwalkgraphics;
std::vector<InventoryEntry> inventoryslots;
std::vector<NpcDefinition> npcdefs;
std::vector<NpcInstance> npcl;
std::vector<MenuDefinition> openmenus;
MenuFiles menufiles;
// sizegamestate leaves this and menufiles as they are.
int musicvolume = 0;

namespace {
// Replaces the array with `count` empty elements.
template <typename T>
void sizeempty(std::vector<T>& v, size_t count) {
  // assign drops the old elements even when the count is unchanged, so a second call clears the
  // data, and pointers into the vector do not survive it.
  v.assign(count, T{});
}
}  // namespace

void sizegamestate() {
  sizeempty(tags, tagwords);
  party.fill(PartySlot{});
  sizeempty(herotagbindings, herodefinitions);
  sizeempty(itemtagbindings, itembindings);
  money = 0;
  trail.fill(TrailPoint{});
  walkers.fill(Walker{});
  sizeempty(hmask, heromaskwords);
  sizeempty(uicolorset, kUiColorCount);
  sizeempty(scratchbuffer, scratchwords);
  sizeempty(openmenustates, 1);
  sizeempty(scripttimers, scripttimercount);
  sizeempty(controlkeys, controlkeycount);
  sizeempty(controls, controlcount);
  sizeempty(mousestate, mousestatecount);
  sizeempty(joyconfig, joyconfigcount);
  sizeempty(joystate, joystatecount);
  sizeempty(sfxremap, sfxremapcount);
  // Goes with the emptied sfxremap: left true, scripts would play sounds through unset entries.
  sfxremapactive = false;
  sizeempty(scriptheap, scriptheapsize);
  sizeempty(globals, globalcount);
  sizeempty(scriptargs, scriptargcount);
  sizeempty(plotstrings, plotstringcount);
  sizeempty(gamefont, gamefontwords);
  sizeempty(npcwalkgraphics, kNpcDefCount);
  sizeempty(maplayers, 1);
  sizeempty(inventoryslots, kInventorySlots);
  sizeempty(npcdefs, kNpcDefCount);
  // One element more than the slots the NPC loops visit.
  sizeempty(npcl, kNpcSlotCount + 1);
  sizeempty(openmenus, 1);
}
