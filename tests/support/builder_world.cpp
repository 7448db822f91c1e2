/*
 * Turns maps drawn as text into a complete game held in memory. The general data, record sizes,
 * palettes, sprites and heroes come first, then each map gets its tile, wall and foe lumps, its
 * map record, and its NPCs and doors. All of it gathers in one GameBuilder, which the caller may
 * alter further or write out.
 */
#include "builder_world.h"

#include <algorithm>

#include "builder_demo.h"
#include "builder_general.h"
#include "builder_heroes.h"
#include "builder_records.h"
#include "gamedata/general.h"
#include "gamedata/heroes.h"
#include "gamedata/uicolors.h"
#include "graphics/data/builtinpalette.h"
#include "world/currentmap.h"

namespace {

constexpr size_t kMapRecordBytes = 64;
constexpr int kSpriteRecords = 8;
constexpr int kMinWide = 16, kMinHigh = 10;  // the smallest map the player loads

// Rows may be ragged or missing: tiles they do not reach stay 0, and characters beyond wide or
// high are ignored.
Bytes rowsbytes(const std::vector<std::string>& rows, int wide, int high, int (*byteof)(char)) {
  Bytes b(static_cast<size_t>(wide * high), 0);
  for (int y = 0; y < high && y < static_cast<int>(rows.size()); ++y)
    for (int x = 0; x < wide && x < static_cast<int>(rows[static_cast<size_t>(y)].size()); ++x)
      b[static_cast<size_t>(y * wide + x)] =
          static_cast<uint8_t>(byteof(rows[static_cast<size_t>(y)][static_cast<size_t>(x)]));
  return b;
}

int zonebyteof(char c) { return c >= '1' && c <= '9' ? c - '0' : 0; }

}  // namespace

// The single walls are the bits 1, 2, 4 and 8, and '#' is all four together. An unknown character
// counts as open ground.
int passbyteof(char c) {
  switch (c) {
    case '#': return 0x0f;
    case 'h': return 0x40;
    case '^': return 0x01;
    case '>': return 0x02;
    case 'v': return 0x04;
    case '<': return 0x08;
    default: return 0;
  }
}

GameBuilder worldgame(const std::vector<WorldMapSpec>& maps, int startx, int starty, int heroes) {
  GameBuilder game("world", "VELDRANE world test");
  std::vector<int> gen(500, 0);
  // This word and the hero and sprite ones hold the highest index, not the count: two maps give 1.
  gen[genMaxMap] = static_cast<int>(maps.size()) - 1;
  gen[genMaxHero] = heroes - 1;
  gen[genMaxNPCPic] = kSpriteRecords - 1;
  gen[genMaxPal] = 0;
  gen[genMaxFormation] = 9;
  gen[genVersion] = 10;
  gen[genBits] = (1 << genbitskiptitle) | (1 << genbitskipload) | (1 << genbitcaterpillar);
  gen[genStartX] = startx;
  gen[genStartY] = starty;
  setgeneralwords(game, gen);
  // The map record size must be the one the putrecordword calls below use, or the map words would
  // land in the wrong records.
  setbinsizes(game, {162, 84, 32, 34, static_cast<int>(kMapRecordBytes), 48, 64, 126, 412});
  std::array<std::array<uint8_t, 3>, 256> colours{};
  for (size_t i = 0; i < colours.size(); ++i)
    colours[i] = {builtinpalettecolors[i].r, builtinpalettecolors[i].g, builtinpalettecolors[i].b};
  game.setlump("palettes.bin", palettesbin(colours));
  std::vector<int> ui(kUiColorCount, 0);
  defaultuicolors(ui);
  setuicolorset(game, 0, ui);
  game.setlump(game.lumpname(".pt4"), spriterecords(kSpriteRecords, 8, 20, 20,
                                                    [](int r, int, int, int) { return r + 1; }));
  Pal16 pal{};
  // Sprite record 2 is drawn in pixel value 3, which this palette turns into 0x23, the value
  // worldspritecolour(2) gives.
  for (int k = 0; k < 16; ++k) pal[static_cast<size_t>(k)] = static_cast<uint8_t>(0x20 + k);
  setpal16lump(game, {pal});
  for (int h = 0; h < heroes; ++h) {
    HeroDef hero;
    hero.name = "Hero" + std::to_string(h);
    // Sprite records run from 0 to 7, so a ninth hero would have no picture of its own.
    hero.walk_pic = h;
    hero.start_level = 1;
    hero.lev0[0] = hero.lev99[0] = 10;  // 10 HP at every level
    setherorecord(game, h, hero);
  }
  for (size_t n = 0; n < maps.size(); ++n) {
    const WorldMapSpec& m = maps[n];
    const int map = static_cast<int>(n);
    const int high = std::max(static_cast<int>(m.pass.size()), kMinHigh);
    // The first row alone sets the width, so longer rows below it are cut. A drawing 20 wide and 3
    // high becomes a map of 20 by 10.
    const int wide = std::max(m.pass.empty() ? 0 : static_cast<int>(m.pass[0].size()), kMinWide);
    settilemap(game, map, 't', wide, high, {Bytes(static_cast<size_t>(wide * high), 0)});
    settilemap(game, map, 'p', wide, high,
               {rowsbytes(m.pass, wide, high, [](char c) { return passbyteof(c); })});
    if (m.foemap) settilemap(game, map, 'e', wide, high, {rowsbytes(m.zones, wide, high, zonebyteof)});
    // Adding a lump can move the stored ones in memory, so this reference is fetched anew for each
    // map, after the tile lumps are set, and not used past these five writes.
    Bytes& record = game.lump(game.lumpname(".map"));
    putrecordword(record, kMapRecordBytes, n, gmapEdgeMode, m.edge);
    putrecordword(record, kMapRecordBytes, n, gmapHarmDamage, m.harmdamage);
    putrecordword(record, kMapRecordBytes, n, gmapHarmFlashColour, m.harmflash);
    putrecordword(record, kMapRecordBytes, n, gmapNpcDataMode, m.npcdatamode);
    putrecordword(record, kMapRecordBytes, n, gmapTileDataMode, m.tiledatamode);
    setmapnamerecord(game, map, "Map " + std::to_string(map));
    setnpcdefs(game, map, m.npcdefs);
    setnpcplacements(game, map, m.npcs);
    setdoors(game, map, m.doors);
    setdoorlinks(game, map, m.links);
  }
  game.setlump(game.lumpname(".itm"), Bytes(200, 0));
  game.setlump(game.lumpname(".dt1"), Bytes(320, 0));
  game.setlump(game.lumpname(".for"), Bytes(80, 0));
  return game;
}
