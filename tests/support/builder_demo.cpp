/*
 * Builds a small playable game in memory, lump by lump, out of pixel formulas, map loops and
 * hand-set records, and can start it as a running world for tests. demogame drives the work:
 * general words first, then palettes, tiles, sprites, text boxes and maps, and last the battle,
 * script, title and shop parts, which write on top of what is there. The pieces refer to one
 * another by number (tile, sprite, palette, tag, script), so renumbering one means changing its
 * users too. startdemomap hands the result to startworld, while benchmapgame swaps the start map's
 * layers and NPCs for ones of a chosen size.
 */
#include "builder_demo.h"

#include <algorithm>
#include <vector>

#include "builder_demo_camera.h"
#include "builder_demo_npcs.h"
#include "builder_demo_slices.h"
#include "builder_demo_parts.h"
#include "builder_demobattle.h"
#include "builder_general.h"
#include "builder_heroes.h"
#include "builder_maps.h"
#include "builder_menus.h"
#include "builder_oldgames.h"
#include "builder_records.h"
#include "builder_textboxes.h"
#include "gamedata/binsize.h"
#include "scriptassembler.h"
#include "gamedata/uicolors.h"
#include "gamedata/general.h"
#include "gamedata/heroes.h"
#include "gamedata/passcodes.h"
#include "gamedata/uicolors.h"
#include "graphics/data/builtinpalette.h"
#include "graphics/fonts.h"
#include "graphics/pages.h"
#include "scripts/commandids.h"
#include "slices/slice.h"
#include "world/controls.h"
#include "world/currentmap.h"
#include "world/gamestate.h"
#include "world/layertilesets.h"
#include "world/npcmove.h"
#include "world/party.h"
#include "world/playstate.h"
#include "world/vehiclestate.h"
#include "worldharness.h"

namespace {

// Demo tiles: 0 grass, 1 path, 2 tree (colour 0 around it shows the layer
// below), 3 roof, 4 hut wall, 5 hut door, 6 sand, 7 bush, 10..13 the pond's
// four wave frames.
enum DemoTile { tGrass = 0, tPath = 1, tTree = 2, tRoof = 3, tWall = 4, tDoor = 5, tSand = 6, tBush = 7 };

// Gives the palette index of one pixel by formula, with x and y in 0..19. The small modulus tests
// scatter a second shade so that large areas do not look flat.
int demopixel(int tile, int x, int y) {
  switch (tile) {
    case tGrass: return (x * 7 + y * 3) % 11 == 0 ? 0xd6 : 0xd4;
    case tPath: return (x + y) % 5 == 0 ? 0x9a : 0x9c;
    case tTree: {
      const int dx = x - 10, dy = y - 8;
      // The crown is a disc of radius about 7 round (10, 8). It is tested before the trunk, so the
      // trunk shows just where it sticks out below the leaves.
      if (dx * dx + dy * dy < 50) return (x + y) % 3 ? 0xd2 : 0xd7;
      return x >= 8 && x <= 11 && y >= 14 ? 0x96 : 0;
    }
    case tRoof: return y % 5 == 0 ? 0x54 : 0x57;
    // Mortar lies on every fifth row, and the upright joints move half a brick per course: x = 0
    // and 10 in the first course, 5 and 15 in the second.
    case tWall: return y % 5 == 4 || (x + (y / 5) * 5) % 10 == 0 ? 0x94 : 0x98;
    case tDoor: return x < 4 || x > 15 || y < 3 ? 0x98 : (x == 13 && y == 11 ? 0x6c : 0xe3);
    case tSand: return (x * 3 + y * 5) % 13 == 0 ? 0x9e : 0x9d;
    case tBush: {
      const int dx = x - 10, dy = y - 11;
      return dx * dx + 2 * dy * dy < 70 ? ((x * y) % 4 ? 0xd5 : 0xd8) : 0;
    }
    case 10: case 11: case 12: case 13: {
      const int phase = tile - 10;
      return (x + 2 * y + 5 * phase) % 10 < 3 ? 0x4c : 0x46;
    }
    // Other tile numbers get one flat colour, which tells them apart on the page: tile 20 gives
    // 260 & 255 = 4.
    default: return (tile * 13) & 0xff;
  }
}

// ---- walkabout sprites ------------------------------------------------------

// Sprite colours (16-colour palette entries).
enum SpriteColour { cClear = 0, cOutline = 1, cSkin = 2, cShirt = 3, cLegs = 4, cHair = 5, cEye = 6 };
// Sprite records of the demo's ".pt4".
enum DemoSprite { sprHeroA = 0, sprHeroB = 1, sprVillager = 2, sprAnimal = 3, sprCrate = 4, kDemoSprites = 5 };

// A person facing dir (0 up, 1 right, 2 down, 3 left) in walk pose step (0, 1).
int personpixel(int dir, int step, int x, int y) {
  // The head is a disc round (10, 5), tested before the body. Within it the hair tests come before
  // the eyes, so a person seen from behind shows hair alone.
  const int hx = x - 10, hy = y - 5;
  if (hx * hx + hy * hy <= 12) {
    if (y <= 3 || dir == 0) return cHair;
    if (dir == 1 && hx <= -2) return cHair;
    if (dir == 3 && hx >= 2) return cHair;
    if (y == 5 && ((dir == 2 && (x == 8 || x == 12)) || (dir == 1 && x == 12) || (dir == 3 && x == 8))) return cEye;
    return cSkin;
  }
  if (y >= 9 && y <= 14) {
    if (x >= 7 && x <= 13) return cShirt;
    const bool sideview = dir == 1 || dir == 3;
    // Arms show in the front and back views as columns 6 and 14, with a shirt sleeve down to row
    // 11 and a hand on row 12.
    if (!sideview && (x == 6 || x == 14) && y <= 12) return y == 12 ? cSkin : cShirt;
  }
  if (y >= 15 && y <= 18) {
    const bool sideview = dir == 1 || dir == 3;
    if (sideview) {
      const int spread = step ? 2 : 0;
      // Standing, the legs close up into columns 9 to 11. In the step pose this test covers
      // columns 7 and 8, and the next one adds the other leg at 11 and 12.
      if (x >= 9 - spread && x <= 10 - spread + (step ? 0 : 1)) return cLegs;
      if (step && x >= 11 && x <= 12) return cLegs;
      return 0;
    }
    // Seen from the front or back, one leg is a row shorter than the other, and the pose swaps
    // them: step 0 ends at rows 18 and 17, step 1 at 17 and 18.
    const int lift = step ? 1 : 0;
    if (x >= 8 && x <= 9 && y <= 18 - lift) return cLegs;
    if (x >= 11 && x <= 12 && y <= 17 + lift) return cLegs;
  }
  return cClear;
}

// A four-legged animal: body, head toward its facing, trotting legs.
int animalpixel(int dir, int step, int x, int y) {
  const int bx = x - 10, by = y - 11;
  const bool sideview = dir == 1 || dir == 3;
  // The body is an ellipse that turns with the animal: about 6 pixels each way along its length
  // and 3 across it.
  if (sideview ? bx * bx + 4 * by * by <= 40 : 4 * bx * bx + by * by <= 40) return cShirt;
  // The head's centre sits at the end of the body that faces dir, for example (16, 8) when facing
  // right and (10, 15) when facing down.
  const int headx = dir == 1 ? 16 : dir == 3 ? 4 : 10, heady = dir == 0 ? 5 : dir == 2 ? 15 : 8;
  const int hx = x - headx, hy = y - heady;
  if (hx * hx + hy * hy <= 6) return hx == 0 && hy == 0 ? cEye : cHair;
  if (y >= 15 && y <= 18 && sideview) {
    // The legs spread by one column each in the step pose: columns 7-8 and 12-13 become 6-7 and
    // 13-14. Front and back views draw no legs.
    const int a = step ? 6 : 7, b = step ? 13 : 12;
    if (x == a || x == a + 1 || x == b || x == b + 1) return cLegs;
  }
  return cClear;
}

// Draws a 14 by 14 box from (3, 5) to (16, 18) with a frame and both diagonals in the darker
// entry. It takes no direction, so a pushed crate looks the same in all its frames.
int cratepixel(int x, int y) {
  if (x < 3 || x > 16 || y < 5 || y > 18) return cClear;
  if (x == 3 || x == 16 || y == 5 || y == 18 || x - 3 == y - 5 || x - 3 == 18 - y) return cLegs;
  return cShirt;
}

// Pixel callback for the sprite records. The frame number packs direction and pose as dir * 2 +
// step, so frame 5 is facing down in the second pose. Heroes and villagers share the person shape
// and differ by palette.
int spritepixel(int record, int frame, int x, int y) {
  const int dir = frame / 2, step = frame % 2;
  auto shape = [&](int px, int py) {
    switch (record) {
      case sprAnimal: return animalpixel(dir, step, px, py);
      case sprCrate: return cratepixel(px, py);
      default: return personpixel(dir, step, px, py);
    }
  };
  const int c = shape(x, y);
  if (c != cClear) return c;
  // An outline round the shape.
  for (int dy = -1; dy <= 1; ++dy)
    for (int dx = -1; dx <= 1; ++dx) {
      // Neighbours are looked up in the bare shape, not in the outlined result, which keeps the
      // outline one pixel thick. Those outside the 20 by 20 frame are skipped, so a shape touching
      // the border has no outline there.
      const int nx = x + dx, ny = y + dy;
      if ((dx || dy) && nx >= 0 && ny >= 0 && nx < 20 && ny < 20 && shape(nx, ny) != cClear) return cOutline;
    }
  return cClear;
}

// 16-colour palettes: outline, skin, shirt, legs, hair, eyes.
Pal16 spritepalette(int shirt, int legs, int hair, int skin = 0xcb) {
  // Starts from zeros, so entry 0 stays the clear colour and entries the sprites do not draw with
  // hold 0.
  Pal16 p{};
  p[cOutline] = 0xf1;
  p[cSkin] = static_cast<uint8_t>(skin);
  p[cShirt] = static_cast<uint8_t>(shirt);
  p[cLegs] = static_cast<uint8_t>(legs);
  p[cHair] = static_cast<uint8_t>(hair);
  p[cEye] = 0x92;
  return p;
}
// The order must match the palettes vector in demogame, since NPCs and heroes name their palette
// by this number.
enum DemoPalette { palHeroA, palHeroB, palVillager, palGuard, palSheep, palCrate, palDog, palCat, kDemoPalettes };

// ---- maps ----------------------------------------------------------------------

constexpr int kMeadowWide = 32, kMeadowHigh = 20;
constexpr int kWoodWide = 24, kWoodHigh = 16;
constexpr size_t kMapRecordBytes = 64;

// The byte layers of one map while it is being drawn, one byte per tile. ground must stay declared
// before the other layers, because members are built in declaration order and the others are
// copied from it.
struct MapLayers {
  int wide, high;
  Bytes ground, upper, top, pass, zones;
  MapLayers(int w, int h)
      : wide(w), high(h), ground(static_cast<size_t>(w * h), 0),
        upper(ground), top(ground), pass(ground), zones(ground) {}
  // Rows follow one another: on the 32 wide meadow, tile (3, 4) is byte 4 * 32 + 3 = 131. There is
  // no range check.
  size_t at(int x, int y) const { return static_cast<size_t>(y * wide + x); }
};

// Fills map 0 tile by tile, then writes its layers, map record, NPCs and door. Inside the loop the
// order matters: paths and pond are laid before the trees, which look at the ground to find free
// grass.
void meadow(GameBuilder& game) {
  MapLayers m(kMeadowWide, kMeadowHigh);
  for (int y = 0; y < m.high; ++y)
    for (int x = 0; x < m.wide; ++x) {
      const size_t i = m.at(x, y);
      if (y == kDemoStartY || x == kDemoStartX) m.ground[i] = tPath;
      const int dx = x - 12, dy = y - 4;
      if (dx * dx + 2 * dy * dy < 12) {
        // Number 160 is the first past the 160 tiles of the page and stands for tile pattern 0,
        // which demogame sets up to cycle the wave frames.
        m.ground[i] = 160;  // animated pond
        m.pass[i] = 0x0f;
      }
      const bool nearhut = x >= 1 && x <= 5 && y >= 1 && y <= 6;
      if ((x * 5 + y * 3) % 7 == 0 && m.ground[i] == tGrass && !nearhut) {
        // The formula picks one column in seven on each row. Row 0 would get 0, 7, 14, 21 and 28,
        // but column 7 is path and stays clear. The hut keeps a margin so that no tree blocks its
        // door.
        m.upper[i] = tTree;
        m.pass[i] = 0x0f;
      }
      // The hut: a roof over a wall with its door; the roof is drawn over the walkers.
      if (x >= 2 && x <= 4 && y >= 2 && y <= 3) m.top[i] = tRoof;
      if (x >= 2 && x <= 4 && y == kDemoHutDoorY) {
        // The door takes the middle of the wall row and is the one tile of that row left passable,
        // so the player can step onto it.
        m.upper[i] = x == kDemoHutDoorX ? tDoor : tWall;
        m.pass[i] = x == kDemoHutDoorX ? 0 : 0x0f;
      }
      // An arch of ground tiles drawn over the walkers.
      if (x >= 20 && x <= 22 && y == 12) {
        m.ground[i] = tRoof;
        // 0x80 has none of the four low bits that close the trees, the pond and the hut wall, so
        // the arch does not block the way.
        m.pass[i] = 0x80;
      }
      // Random battles in the south-east meadow (formation set 1).
      if (x >= 16 && y >= 13) m.zones[i] = 1;
    }
  // Keeps the crate's tile open whatever the tree formula does. With the present numbers (9 * 5 +
  // 11 * 3) % 7 is 1, so no tree lands there; recheck this if the crate or the formula moves.
  m.pass[m.at(kDemoCrateX, kDemoCrateY)] = 0;
  settilemap(game, 0, 't', m.wide, m.high, {m.ground, m.upper, m.top});
  settilemap(game, 0, 'p', m.wide, m.high, {m.pass});
  settilemap(game, 0, 'e', m.wide, m.high, {m.zones});

  Bytes& map = game.lump(game.lumpname(".map"));
  putrecordword(map, kMapRecordBytes, 0, gmapNameTicks, 60);
  putrecordword(map, kMapRecordBytes, 0, gmapEdgeMode, edgedefaulttile);  // crop, edge tile beyond the edges
  putrecordword(map, kMapRecordBytes, 0, gmapEdgeTile, 0);
  // Layer 0 has no bit of its own: bit 0 stands for layer 1 and bit 1 for layer 2.
  putrecordword(map, kMapRecordBytes, 0, gmapLayerVisibility, 0b11);  // layers 1 and 2 shown
  putrecordword(map, kMapRecordBytes, 0, gmapFirstLayerAbove, 2);     // layer 2 above the walkers
  // The main menu offers the minimap and saving on both maps.
  putrecordword(map, kMapRecordBytes, 0, gmapMinimapAllowed, 1);
  putrecordword(map, kMapRecordBytes, 0, gmapSaveAllowed, 1);
  setmapnamerecord(game, 0, "Demo Meadow");

  NpcDefinition villager{};
  villager.pic = sprVillager;
  villager.pal = palVillager;
  villager.movetype = npcmoveWander;
  villager.speed = 2;
  villager.textbox = 1;
  // Copies the villager as set so far, so later changes to it would not reach the guard. The copy
  // brings the text box along, which is why it is reset to 0.
  NpcDefinition guard = villager;
  guard.pal = palGuard;
  guard.movetype = npcmovePace;
  guard.speed = 4;
  guard.textbox = 0;
  NpcDefinition sheep{};
  sheep.pic = sprAnimal;
  sheep.pal = palSheep;
  sheep.movetype = npcmoveRightTurns;
  sheep.speed = 2;
  NpcDefinition crate{};
  crate.pic = sprCrate;
  crate.pal = palCrate;
  crate.speed = 4;
  crate.pushtype = 1;
  NpcDefinition dancer = villager;
  dancer.movetype = npcmoveInPlace;
  dancer.speed = 0;
  dancer.textbox = 0;
  NpcDefinition horse = sheep;
  horse.pal = palDog;
  horse.movetype = npcmoveStill;
  horse.speed = 0;
  // Vehicle numbers here are one above their record, so 1 means record 0, the horse that demogame
  // writes. The other definitions leave it 0.
  horse.vehicle = 1;
  // The trainer stands beside the crossroads, facing it.
  const NpcDefinition trainer = demotrainer(palGuard);
  // A definition's place in this list is its number. kDemoTrainerNpc has to equal the trainer's
  // place, because the placements below use it.
  setnpcdefs(game, 0, {villager, guard, sheep, crate, dancer, horse, trainer});
  // Values run slot, tile x, tile y, definition number plus one, direction. The crate in slot 3
  // therefore has 4, for definition 3.
  setnpcplacements(game, 0, {{0, 10, 9, 1, 2, 0},
                             {1, 14, 15, 2, 1, 0},
                             {2, 25, 7, 3, 0, 0},
                             {3, kDemoCrateX, kDemoCrateY, 4, 2, 0},
                             {4, 5, 8, 5, 2, 0},
                             {5, kDemoHorseX, kDemoHorseY, 6, 2, 0},
                             {kDemoTrainerNpc, kDemoTrainerX, kDemoTrainerY, kDemoTrainerNpc + 1, 3, 0}});
  // The door record's row is one more than the row of the tile: the door drawn at (3, 4) is stored
  // as (3, 5). The wood's door follows the same rule.
  setdoors(game, 0, {Door{kDemoHutDoorX, kDemoHutDoorY + 1, 1}});
  // The third value is the map led to, 1 here and 0 in the wood's link. Both use door 0, so the
  // two links make a round trip.
  setdoorlinks(game, 0, {DoorLink{0, 0, 1, 0, 0}});
}

// Fills map 1 in the same way as the meadow, with two layers and sand paths along row 8 and column
// 12 that meet at the door.
void wood(GameBuilder& game) {
  MapLayers m(kWoodWide, kWoodHigh);
  for (int y = 0; y < m.high; ++y)
    for (int x = 0; x < m.wide; ++x) {
      const size_t i = m.at(x, y);
      if (y == kDemoWoodDoorY || x == kDemoWoodDoorX) m.ground[i] = tSand;
      // Trees in clumps, with the sand paths crossing the wrapping edges.
      if ((x * 3 + y * 7) % 11 == 0 && m.ground[i] == tGrass) {
        // Where the scatter hits, the parity of x + y chooses between tree and bush. Sand is
        // excluded by the ground test, so both paths stay open over the wrapping edges.
        m.upper[i] = (x + y) % 2 ? tTree : tBush;
        m.pass[i] = 0x0f;
      }
      if (y >= 10) m.zones[i] = 2;
    }
  // The door goes on the upper layer over sand. It stands where the paths cross, so no wall was
  // set on it.
  m.upper[m.at(kDemoWoodDoorX, kDemoWoodDoorY)] = tDoor;
  settilemap(game, 1, 't', m.wide, m.high, {m.ground, m.upper});
  settilemap(game, 1, 'p', m.wide, m.high, {m.pass});
  settilemap(game, 1, 'e', m.wide, m.high, {m.zones});

  Bytes& map = game.lump(game.lumpname(".map"));
  putrecordword(map, kMapRecordBytes, 1, gmapNameTicks, 60);
  putrecordword(map, kMapRecordBytes, 1, gmapEdgeMode, edgewrap);
  putrecordword(map, kMapRecordBytes, 1, gmapLayerVisibility, 0b1);
  // This map has layers 0 and 1 alone, so a first layer above of 2 leaves nothing drawn over the
  // walkers.
  putrecordword(map, kMapRecordBytes, 1, gmapFirstLayerAbove, 2);
  putrecordword(map, kMapRecordBytes, 1, gmapMinimapAllowed, 1);
  putrecordword(map, kMapRecordBytes, 1, gmapSaveAllowed, 1);
  setmapnamerecord(game, 1, "Wrapping Wood");

  NpcDefinition dog{};
  dog.pic = sprAnimal;
  dog.pal = palDog;
  dog.movetype = npcmoveChase;
  dog.speed = 2;
  NpcDefinition cat = dog;
  cat.pal = palCat;
  cat.movetype = npcmoveAvoid;
  cat.speed = 4;
  NpcDefinition sheep = dog;
  sheep.pal = palSheep;
  sheep.movetype = npcmoveRandomTurns;
  sheep.speed = 2;
  // As in the meadow, the placements count definitions from 1: dog 1, cat 2, sheep 3.
  setnpcdefs(game, 1, {dog, cat, sheep});
  setnpcplacements(game, 1, {{0, 4, 4, 1, 2, 0}, {1, 18, 12, 2, 3, 0}, {2, 8, 13, 3, 1, 0}});
  setdoors(game, 1, {Door{kDemoWoodDoorX, kDemoWoodDoorY + 1, 1}});
  setdoorlinks(game, 1, {DoorLink{0, 0, 0, 0, 0}});
}

// Makes a hero record with stats given for both ends of the level range. armdemohero comes last
// and receives the record with its stats already filled in.
HeroDef demohero(int id, const std::string& name, int pic, int pal) {
  HeroDef h;
  h.name = name;
  h.walk_pic = pic;
  h.walk_pal = pal;
  h.start_level = 1;
  // Quick enough that a battle's menus open within a second or two.
  const int lev0[kHeroStatCount] = {40, 12, 8, 8, 6, 6, 8, 5, 24, 0, 0, 1};
  // Both tables list the stats in the same order and must be extended together if kHeroStatCount
  // grows; missing values would silently become 0.
  const int lev99[kHeroStatCount] = {999, 300, 99, 99, 99, 99, 99, 99, 99, 20, 20, 3};
  for (int i = 0; i < kHeroStatCount; ++i) {
    h.lev0[static_cast<size_t>(i)] = lev0[i];
    h.lev99[static_cast<size_t>(i)] = lev99[i];
  }
  armdemohero(h, id);
  return h;
}

// Script commands the demo uses.
enum DemoCommand {
  // These numbers are written into the compiled scripts, so they must agree with the ids the
  // script runner dispatches on.
  cmdPositionString = 220,
  cmdSetStringBit = 221,
  cmdStringColor = 223,
  cmdSetStringFromTable = 251,
  cmdSetTimer = 260,
};
constexpr int kShownBit = 0;
constexpr int kTimerSpeed = 18;  // ticks per count: about a second

// Shows plot string `id` at (x, y) in colour `col`.
std::vector<ScriptNode> showplotstring(int id, int literal, int x, int y, int col) {
  using namespace sc;
  // The string gets its text, place and colour before its shown bit is set, so it is complete when
  // it appears. literal is an index into the strings of the script that runs these commands.
  return {cmd(cmdSetStringFromTable, {num(id), str(literal)}), cmd(cmdPositionString, {num(id), num(x), num(y)}),
          cmd(cmdStringColor, {num(id), num(col), num(0)}), cmd(cmdSetStringBit, {num(id), num(kShownBit), num(1)})};
}

// The new-game script, reached through trigger table 1, marks the start in
// global 0 and greets the player: a welcome line and, beside it, timer 0
// counting down its seconds in a second plot string; when the timer runs out
// its script hides both. The map's autorun script counts arrivals in global
// 1 and keeps its argument in global 2.
void adddemoscripts(GameBuilder& game) {
  using namespace sc;
  ScriptDef newgame;
  newgame.id = kDemoNewGameScript;
  newgame.name = "newgame";
  newgame.strings = {"Welcome to the meadow!"};
  std::vector<ScriptNode> greet = {setvar(gvar(0), num(1))};
  for (ScriptNode& n : showplotstring(kDemoWelcomeString, 0, 8, 4, kDemoWelcomeColour)) greet.push_back(n);
  // The timer's string is placed, coloured and shown but given no text here. The timer receives
  // its id and supplies the count.
  greet.push_back(cmd(cmdPositionString, {num(kDemoTimerString), num(268), num(4)}));
  greet.push_back(cmd(cmdStringColor, {num(kDemoTimerString), num(kDemoWelcomeColour), num(0)}));
  greet.push_back(cmd(cmdSetStringBit, {num(kDemoTimerString), num(kShownBit), num(1)}));
  // Five counts of 18 ticks make 90 ticks, after which script kDemoTimerScript runs and hides both
  // strings.
  greet.push_back(cmd(cmdSetTimer, {num(kDemoWelcomeTimer), num(kDemoWelcomeSeconds), num(kTimerSpeed),
                                    num(kDemoTimerScript), num(kDemoTimerString), num(0)}));
  newgame.root = do_(greet);
  ScriptDef timeup;
  timeup.id = kDemoTimerScript;
  timeup.name = "welcomedone";
  // Declares one argument, which the body does not read.
  timeup.vars = timeup.args = 1;
  timeup.root = do_({cmd(cmdSetStringBit, {num(kDemoWelcomeString), num(kShownBit), num(0)}),
                     cmd(cmdSetStringBit, {num(kDemoTimerString), num(kShownBit), num(0)})});
  ScriptDef arrival;
  arrival.id = kDemoArrivalScript;
  arrival.name = "arrival";
  arrival.vars = arrival.args = 1;
  // local(0) is the autorun argument set below, so after the first arrival global 1 has grown by 1
  // and global 2 holds 7.
  arrival.root = do_({inc(gvar(1), num(1)), setvar(gvar(2), local(0)), cmd(cmdWait, {num(1)})});
  addscripts(game, {newgame, arrival, timeup});
  settriggerrecord(game, 1, kDemoNewGameTrigger, kDemoNewGameScript, "newgame");
  // The general word holds the trigger number, not the script id; the trigger record above leads
  // from one to the other. The map's autorun word below takes the script id directly.
  setgeneralword(game, genNewGameScript, kDemoNewGameTrigger);
  Bytes& map = game.lump(game.lumpname(".map"));
  putrecordword(map, 64, 0, gmapAutorunScript, kDemoArrivalScript);
  putrecordword(map, 64, 0, gmapAutorunArg, kDemoArrivalArg);
  adddemomessenger(game);
  adddemohutview(game);
  adddemogold(game);
}

}  // namespace

// Draws the page as a plain 320 by 200 picture first, then splits it into planes. Tile t starts at
// column t % 16 and row t / 16, so tile 17 has its corner at pixel (20, 20).
Bytes tilesetpage(int (*pixel)(int tile, int x, int y)) {
  std::vector<uint8_t> chunky(320 * 200, 0);
  for (int t = 0; t < 160; ++t)
    for (int y = 0; y < 20; ++y)
      for (int x = 0; x < 20; ++x) chunky[static_cast<size_t>((t / 16 * 20 + y) * 320 + t % 16 * 20 + x)] =
          static_cast<uint8_t>(pixel(t, x, y));
  // Four planes of 16000 bytes: plane k holds the pixels at x = 4i + k.
  Bytes page(64000, 0);
  // Neighbouring pixels go to different planes: x = 5 is plane 1, byte 1 of its row, so on row 2
  // it lands at 16000 + 160 + 1 = 16161.
  for (int k = 0; k < 4; ++k)
    for (int y = 0; y < 200; ++y)
      for (int i = 0; i < 80; ++i) page[static_cast<size_t>(k * 16000 + y * 80 + i)] = chunky[static_cast<size_t>(y * 320 + 4 * i + k)];
  return page;
}

// The header gives its own length, 4, and the record size, 768, which is 256 colours of 3 bytes.
Bytes palettesbin(const std::array<std::array<uint8_t, 3>, 256>& colours) {
  Bytes data = words({4, 768});
  for (const auto& c : colours) data.insert(data.end(), c.begin(), c.end());
  return data;
}

// Assembles the whole game in memory. The order of the later steps is part of the result, since
// the parts added near the end change general words and records written earlier.
GameBuilder demogame(DemoStart start) {
  GameBuilder game("demo", "VELDRANE demo");
  std::vector<int> gen(500, 0);
  // These maxima are last indexes, not counts: two maps give 1, and five sprite records give 4.
  // Raise them together with the records they describe.
  gen[genMaxMap] = 1;
  gen[genMaxTile] = 0;
  gen[genMaxHero] = 1;
  gen[genMaxNPCPic] = kDemoSprites - 1;
  gen[genMaxPal] = kDemoPalettes - 1;
  gen[genMaxTextbox] = 2;  // the battles' part adds the trainer's box, formations and items
  gen[genMaxVehicle] = 0;
  gen[genVersion] = 10;
  // No title screen, no load menu; the whole party walks in a caterpillar.
  gen[genBits] = (1 << genbitskiptitle) | (1 << genbitskipload) | (1 << genbitcaterpillar);
  gen[genStartMap] = 0;
  gen[genStartX] = kDemoStartX;
  gen[genStartY] = kDemoStartY;
  gen[genStartMoney] = 100;
  // A game of the current form: the upgrade finds nothing to do.
  gen[genPassVersion] = kCurrentPasscodeForm;
  gen[genErrorLevel] = 5;
  gen[genMaxMenuItem] = 8;
  gen[genMaxMenu] = 0;
  gen[genMaxItem] = 1;
  setgeneralwords(game, gen);
  setfixbits(game, kAllFixBits);
  setbinsizes(game, {162, 84, 32, 34, 64, 48, 64, 126, 412});

  std::vector<int> font(1024, 0);
  copydefaultfont(font);
  Bytes fontbytes;
  for (int w : font) appendword(fontbytes, w);
  game.setlump(game.lumpname(".fnt"), bsaveblock(fontbytes));

  std::array<std::array<uint8_t, 3>, 256> colours{};
  for (size_t i = 0; i < colours.size(); ++i)
    colours[i] = {builtinpalettecolors[i].r, builtinpalettecolors[i].g, builtinpalettecolors[i].b};
  game.setlump("palettes.bin", palettesbin(colours));
  std::array<std::array<uint8_t, 3>, 256> mas{};
  // The second palette lump carries the same colours with 6 bits per channel, so 255 becomes 63.
  for (size_t i = 0; i < mas.size(); ++i)
    for (size_t c = 0; c < 3; ++c) mas[i][c] = static_cast<uint8_t>(colours[i][c] >> 2);
  setmaspalette(game, mas);
  std::vector<int> ui(kUiColorCount, 0);
  defaultuicolors(ui);
  setuicolorset(game, 0, ui);

  game.setlump(game.lumpname(".til"), tilesetpage(demopixel));
  // Pattern 0 cycles tiles 160.. through the pond's four frames: show 10,
  // then 11, 12, 13, three ticks each, and back.
  std::array<int, 40> tap{};
  tap[0] = 10;
  const int ops[9] = {5, 3, 5, 3, 5, 3, 5, 4, 0};
  const int args[9] = {3, 1, 3, 1, 3, 1, 3, 3, 0};
  for (int i = 0; i < 9; ++i) {
    // Actions fill words 2 to 10 and their arguments words 11 to 19, nine apart. The four waits of
    // 3 ticks make a 12 tick cycle, and the three steps of 1 are undone by the final step of 3.
    tap[2 + i] = ops[i];
    tap[11 + i] = args[i];
  }
  settilepatternrecord(game, 0, tap);

  // Eight frames are four directions of two poses, as spritepixel unpacks them.
  game.setlump(game.lumpname(".pt4"), spriterecords(kDemoSprites, 8, 20, 20, spritepixel));
  // Listed in DemoPalette order. The vector is kept until adddemobattles has had it, and written
  // to the game after that.
  std::vector<Pal16> palettes = {spritepalette(0x57, 0x44, 0xe5), spritepalette(0x46, 0x96, 0x6c),
                                 spritepalette(0x75, 0x95, 0x92), spritepalette(0x26, 0x23, 0x09),
                                 spritepalette(0x1e, 0x92, 0x92), spritepalette(0x98, 0x94, 0x94),
                                 spritepalette(0xe7, 0xe4, 0xe4), spritepalette(0x05, 0x03, 0x02)};
  setherorecord(game, 0, demohero(0, "Ana", sprHeroA, palHeroA));
  setherorecord(game, 1, demohero(1, "Bo", sprHeroB, palHeroB));
  // The villager's box: a herb, a question, and Bo joins on "Yes". Once
  // asked (tag 3), the villager says box 2 instead.
  TextBox join;
  join.lines[0] = "Hello! The wood beyond the hut";
  join.lines[1] = "door is full of wonders.";
  join.lines[2] = "Take this herb. Shall I";
  join.lines[3] = "walk with you, ${H0}?";
  join.instead_tag = 3;
  join.instead = 2;
  join.settag_tag = -1;
  // Tag 3 is what instead_tag tests, so the next talk shows box 2 whichever answer was given, and
  // the herb is not handed out again.
  join.settag1 = 3;
  join.item_tag = -1;
  join.item = 1;  // item 0, the herb
  join.choice_enabled = -1;
  join.choice = {"Yes", "No"};
  // "Yes" turns tag 4 on and "No" turns it off; hero_tag below looks at that tag.
  join.choice_tag = {4, -4};
  join.hero_tag = 4;
  // One more than the hero's record number: 2 means record 1.
  join.hero_addrem = 2;  // Bo joins
  settextboxrecord(game, 1, join);
  TextBox later;
  later.lines[0] = "Mind the pond!";
  settextboxrecord(game, 2, later);
  // The horse: ridden at speed 5 over open ground with its rider shown on it;
  // the use key dismounts and the cancel key opens the main menu.
  VehicleDefinition horse;
  horse.name = "Horse";
  horse.speed = 5;
  horse.use_button = 0;
  horse.menu_button = -1;
  horse.flags[vehflagDrawLeader] = -1;
  setvehiclerecord(game, 0, horse);

  meadow(game);
  wood(game);
  // Formation set 1 (the meadow's zone) and set 2 (the wood's).
  setformationset(game, 0, 10, {1});
  // Record n serves zone value n + 1, since zone 0 marks tiles with no random battles. The 1 and 2
  // written into the zone layers therefore mean records 0 and 1.
  setformationset(game, 1, 6, {0, 0, 2, 0, 0, 0, 0, 0, 3});
  setbrowsetext(game, "Veldrane Demo", "A meadow, a hut and a wrapping wood");
  // The blank lumps go in before the item names and the battle, shop and field parts. Setting them
  // later would wipe out the records those write.
  game.setlump(game.lumpname(".dt1"), Bytes(320, 0));
  game.setlump(game.lumpname(".for"), Bytes(3 * 80, 0));
  game.setlump(game.lumpname(".itm"), Bytes(200, 0));
  game.setlump("attack.bin", Bytes(162, 0));
  game.setlump("songdata.bin", Bytes(32, 0));
  // The main menu on the cancel key: the built-in items, Map and Save hidden
  // while the map forbids them; and two items for the items screen.
  MenuDefinition mainmenu;
  mainmenu.translucent = -1;
  mainmenu.min_chars = 14;
  setmenurecord(game, 0, mainmenu);
  // Nine entries, which must agree with the loop bound below and with genMaxMenuItem, the last
  // index 8.
  const int specials[] = {0, 1, 2, 3, 6, 7, 8, 10, 11};
  for (int i = 0; i < 9; ++i) {
    MenuItemDefinition item;
    item.kind = 1;
    item.sub = specials[i];
    item.hide_if_disabled = item.sub == 7 || item.sub == 8 ? -1 : 0;
    setmenuitemrecord(game, i, 0, i, item);
  }
  setitemnamerecord(game, 0, "Herb");
  setitemnamerecord(game, 1, "Old map");
  adddemobattles(game, palettes);
  // Written after adddemobattles so that palettes it adds are included. The maximum is then taken
  // from the final size and replaces the first estimate.
  setpal16lump(game, palettes);
  setgeneralword(game, genMaxPal, static_cast<int>(palettes.size()) - 1);
  adddemoscripts(game);
  adddemotitle(game);
  adddemofielduse(game);
  adddemoshop(game);
  // Has to follow all the parts, as they may change the start bits. The two skip bits are added to
  // the word as it stands, so the caterpillar bit survives.
  if (start == DemoStart::straighttomap) {
    const int skips = (1 << genbitskiptitle) | (1 << genbitskipload);
    setgeneralword(game, genBits, generalword(game, genBits) | skips);
  }
  return game;
}

void startdemomap(const std::string& name, ClockNowFn now, const GameBuilder* game, bool twoheroes) {
  startworld(game ? *game : demogame(), name, 1, now);
  // Set after startworld so that the paths use the work folder of the game just opened.
  menufiles = {workfolder + "/menus.bin", workfolder + "/menuitem.bin"};
  if (twoheroes) {
    // Hero numbers count from 1 here too, so 2 is Bo, put in party slot 1. The walkabout pictures
    // are then loaded again to include the new member.
    newpartyhero(2, 1, party, -1);
    loadpartywalkabouts(party);
  }
}

void stopdemomap() { stopworld(); }

namespace {

constexpr int kBenchTree = 2;  // the demo's tree tile, transparent around the tree

// Slot i of the shape's NPCs stands on its own tile as far as the map has tiles.
NpcPlacement benchnpc(const BenchMapShape& shape, int i) {
  // Steps of 7 spread the NPCs out. On a 32 by 20 map slot 100 gives 700 % 640 = 60, which is tile
  // (28, 1). The max keeps the remainder defined when the map has no tiles.
  const int tile = i * 7 % std::max(shape.wide * shape.high, 1);
  return NpcPlacement{i, tile % shape.wide, tile / shape.wide, 1, i % 4, 0};
}

}  // namespace

// Starts from the full demo and overwrites map 0's tiles, walls and NPCs, so the heroes, palettes
// and tile pattern stay those of the demo.
GameBuilder benchmapgame(const BenchMapShape& shape) {
  GameBuilder game = demogame();
  const size_t tiles = static_cast<size_t>(shape.wide) * static_cast<size_t>(shape.high);
  std::vector<Bytes> layers(static_cast<size_t>(std::clamp(shape.layers, 1, kMaxTileLayers)), Bytes(tiles, kBenchTree));
  Bytes& ground = layers[0];
  // The ninths are tested first: tiles 0, 9 and 45 are animated water, tile 5 is path and the rest
  // grass. The walls are all clear, so the water does not block.
  for (size_t i = 0; i < tiles; ++i) ground[i] = i % 9 == 0 ? 160 : i % 5 == 0 ? 1 : 0;
  settilemap(game, 0, 't', shape.wide, shape.high, layers);
  settilemap(game, 0, 'p', shape.wide, shape.high, {Bytes(tiles, 0)});
  Bytes& map = game.lump(game.lumpname(".map"));
  // Set for the full eight layers whatever number the shape asks for.
  putrecordword(map, 64, 0, gmapLayerVisibility, 0x7f);  // layers 1..7 shown
  putrecordword(map, 64, 0, gmapFirstLayerAbove, 2);
  // One default definition is enough, because benchnpc gives definition 1 to every slot.
  std::vector<NpcDefinition> defs(1);
  setnpcdefs(game, 0, defs);
  std::vector<NpcPlacement> npcs;
  for (int i = 0; i < std::clamp(shape.npcs, 0, kNpcSlotCount); ++i) npcs.push_back(benchnpc(shape, i));
  setnpcplacements(game, 0, npcs);
  return game;
}

// Uses the same benchnpc positions as the map's lump, so both ways of placing agree. It needs a
// running map and stops at the end of npcl if the shape asks for more.
void placebenchnpcs(const BenchMapShape& shape) {
  for (int i = 0; i < std::clamp(shape.npcs, 0, kNpcSlotCount) && i < static_cast<int>(npcl.size()); ++i) {
    const NpcPlacement p = benchnpc(shape, i);
    NpcInstance& n = npcl[static_cast<size_t>(i)];
    // Clears what the slot held before, so no movement or state is left from an earlier NPC.
    // Positions are in pixels, 20 to a tile.
    n = NpcInstance{};
    n.x = p.tilex * 20;
    n.y = p.tiley * 20;
    n.id = p.id;
    n.dir = p.dir;
  }
}
