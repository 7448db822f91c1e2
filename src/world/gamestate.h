// The global arrays of the game state, given their sizes once at start-up
// (sizegamestate) and never re-dimensioned afterwards except where noted.
#pragma once
#include <array>
#include <string>
#include <vector>

#include "gamedata/menudefs.h"
#include "gamedata/npcs.h"
#include "gamedata/savepacking.h"
#include "gamedata/tilemaps.h"
#include "graphics/listnav.h"
#include "graphics/pages.h"
#include "graphics/text.h"
#include "graphics/frame.h"
#include "graphics/spritetypes.h"

// Also part of the game state, defined with their records: `gen`
// (gamedata/general.h), `masterpalette` (graphics/pages.h) and `layertilesets`
// (world/layertilesets.h), all fixed-size.
// The scripts keep `scriptslots` (129 instances) and the script cache's
// buckets themselves (scripts/scriptslots.h, scripts/scriptcache.h) and use
// globals, scriptheap and scriptargs from here; `GameRecord` lives in
// world/playstate.h; `TextBoxStatus` and `VehicleState` come with the text
// boxes and vehicles.

constexpr int partyslots = 41;      // party slots 0..40, 0..3 active
constexpr int herostatcount = 17;   // stats per hero
constexpr int spelllistcount = 4;
constexpr int spellsperlist = 24;
constexpr int battlemenuentries = 6;
constexpr int levelmplevels = 8;    // spell levels 0..7
constexpr int equipslots = 5;       // the weapon and 4 armour slots
constexpr int herobitwords = 5;
constexpr int learnmaskwords = 6;   // 96 bits: 24 x spell list + spell
constexpr int activeslots = 4;      // slots 0..3: the active party, the heroes who walk and fight
constexpr int trailsize = 16;       // slots of the party trail
constexpr int membertrailgap = 5;   // walking hero m stands on trail slot 5m
constexpr int defaultherospeed = 4; // pixels per tick
constexpr int heromaskwords = 4;    // `hmask`: 64 lock bits, one per party slot
constexpr int tagwords = 128;           // 16 tag bits each
constexpr int herodefinitions = 60;     // hero definitions with tag bindings
constexpr int itembindings = 32001;     // items with tag bindings, 0..32000
constexpr int scratchwords = 16385;
constexpr int scripttimercount = 16;
constexpr int controlkeycount = 13;     // key slots of `controlkeys`
constexpr int controlcount = 14;
constexpr int mousestatecount = 4;
constexpr int joyconfigcount = 15;
constexpr int joystatecount = 3;
constexpr int sfxremapcount = 8;
constexpr int scriptheapsize = 2049;
constexpr int globalcount = 4096;
constexpr int scriptargcount = 33;
constexpr int plotstringcount = 32;
constexpr int gamefontwords = 1025;     // 256 characters of 8 row bytes, as words, and one spare

// One of the 16 script timers.
struct ScriptTimer {
  int count = 0, speed = 0, ticks = 0, trigger = 0, flags = 0, st = 0, pause = 0;
};

// One of the 32 on-screen script strings; bit 0 of bits: visible, bit 1: plain
// font with a background.
struct PlotString {
  std::string s;
  int x = 0, y = 0, col = 0, bgcol = 0, bits = 0;
};


extern std::vector<int> tags;                                       // 128 x 16 tag bits

// Row 0 the current values, row 1 the maximum ones (columns: HeroStatColumn).
using HeroStats = std::array<std::array<int, herostatcount>, 2>;
// Columns of a slot's stats beyond the twelve stats (row 0 / row 1).
enum HeroStatColumn {
  statHP = 0,
  statMP = 1,
  statLevel = 12,       // level / levels gained
  statWeaponPic = 13,   // weapon battle picture / its palette
  statPicture = 14,     // battle picture / walkabout picture
  statPalette = 15,     // battle palette / walkabout palette
  statDefaultWeapon = 16,  // default weapon item id + 1 (row 0)
};
constexpr int kStatCount = 12;          // HP .. HitX
// The stats of one combatant: row 0 current, row 1 maximum; values 0..11 the
// twelve stats, 12..15 the poison, regen, stun and mute registers. Party
// code writes a combatant's stats through it without knowing battles.
constexpr int kCombatValues = 16;
using CombatStats = std::array<std::array<int, kCombatValues>, 2>;

// One of the party slots: the hero in it and everything the hero carries.
struct PartySlot {
  int hero = 0;                                      // hero id + 1; 0 an empty slot
  std::string name;
  HeroStats stats{};
  std::array<int, battlemenuentries> bmenu{};        // attack + 1, -1 - spell list, -10 items, 0 empty
  std::array<std::array<int, spellsperlist>, spelllistcount> spelllists{};  // attack id + 1, 0 empty
  std::array<int, levelmplevels> lmp{};              // level-MP: charges per spell level
  std::array<int, 2> exlev{};                        // experience gained toward the next level, needed for it
  std::array<int, equipslots> eqstuff{};             // item id + 1, 0 none
  std::array<int, herobitwords> hbits{};             // words 0..2 from the hero definition
  std::array<int, learnmaskwords> learnmask{};       // the spells just learned, set by battles

  bool operator==(const PartySlot&) const = default;
};
using Party = std::array<PartySlot, partyslots>;
extern Party party;
extern std::vector<std::array<int, 4>> herotagbindings;             // per hero definition (60)
extern std::vector<std::array<int, 4>> itemtagbindings;             // per item (32001)

// A walkabout sprite set and its palette (released by their owner).
using WalkaboutGraphics = SpriteGraphic;

// One of the heroes walking the map: member m of the caterpillar, the m-th
// filled slot of 0..3, who stands on trail slot 5m.
struct Walker {
  int stepx = 0, stepy = 0;     // pixels still to go; a positive value moves toward smaller x or y
  int speed = 0;                // pixels per tick
  int walkframe = 0;            // 0..3
  WalkaboutGraphics graphics;   // sprite set and palette, of the filled slots in slot order
};
// One slot of the party trail; slot 0 is the leader's.
struct TrailPoint {
  int x = 0, y = 0;   // pixels
  int z = 0;          // height above the ground, pixels
  int dir = 0;        // facing: 0 up, 1 right, 2 down, 3 left

  bool operator==(const TrailPoint&) const = default;
};
extern std::array<Walker, activeslots> walkers;
extern std::array<TrailPoint, trailsize> trail;
extern std::vector<int> hmask;                                      // lock bit per party slot, 4 words
extern int money;                                                   // 0..2,000,000,000
// The page holding the backdrop a script or a text box shows.
constexpr int backdroppage = 3;
extern std::vector<int> scratchbuffer;                              // 16385 words
extern std::vector<MenuCursorState> openmenustates;                 // grown as menus open
extern std::vector<ScriptTimer> scripttimers;
extern std::vector<int> controlkeys;                                // 13 scan codes
extern std::vector<int> controls;                                   // 14 control states
extern std::vector<int> mousestate;                                 // x, y, buttons, new clicks
extern std::vector<int> joyconfig;                                  // 15 joystick settings
extern std::vector<int> joystate;                                   // 3 joystick readings
extern std::vector<int> sfxremap;                                   // 8: sound + 1, 0 unset
// Set by the first remap entry a script stores; from then on scripts play
// sounds through sfxremap. Cleared only at start-up.
extern bool sfxremapactive;
extern std::vector<int> scriptheap;                                 // 2049 script locals
extern std::vector<int> globals;                                    // 4096 script globals
extern std::vector<int> scriptargs;                                 // 33 command arguments
extern std::vector<PlotString> plotstrings;                         // 32

extern std::vector<WalkaboutGraphics> npcwalkgraphics;              // per NPC definition (100)
extern std::vector<InventoryEntry> inventoryslots;                  // 600
extern std::vector<NpcDefinition> npcdefs;                          // 100
extern std::vector<NpcInstance> npcl;                               // 301, 0..299 used
extern std::vector<MenuDefinition> openmenus;                       // 1, grown as menus open
// The full paths of "menus.bin" and "menuitem.bin", filled per playthrough.
extern MenuFiles menufiles;
// The music volume, taken from the audio level at start-up.
extern int musicvolume;

// The font of the game being played: 256 characters of 8 row bytes, as words.
extern std::vector<int> gamefont;                                   // 1025 words

// Gives every array above its start-up size, all elements empty.
void sizegamestate();
