/*
 * Assembles a complete small game in the form an older format version used, with the version
 * number choosing between the old and newer layouts of doors, passcode, record counts and
 * palettes. The general words are zeroed first, then filled in, and the helpers add one group of
 * lumps each to the same builder. Most stored values are derived from their record or word number,
 * so that a test can tell a moved field from a kept one. A separate function at the end packs
 * default vehicles into an archive of their own.
 */
#include "builder_oldgames.h"

#include "builder_general.h"
#include "builder_heroes.h"
#include "builder_maps.h"
#include "builder_records.h"
#include "builder_textboxes.h"
#include "gamedata/general.h"
#include "gamedata/vehicles.h"

namespace {

// One map's share of the old door block: three columns of 100 words for x, y and bits.
constexpr size_t kDoorMapWords = 300;
constexpr size_t kOldDoorMaps = 20;
constexpr size_t kAttackBytes = 80;  // ".dt6" records
constexpr size_t kEnemyBytes = 320;
constexpr size_t kFormationBytes = 80;
constexpr size_t kItemBytes = 200;

// Word `w` of the general data as stored (after the 7-byte block header).
void genword(GameBuilder& game, int w, int value) { setgeneralword(game, w, value); }

// Gives each map the same layers, link and NPC definitions, while the door and the map record vary
// with the map number so that maps can be told apart.
void addmaps(GameBuilder& game, int version, int maps) {
  using namespace oldgamecontent;
  for (int m = 0; m < maps; ++m) {
    Bytes layer(16 * 10, 5);
    // Tiles run row by row, so column 3 of row 2 is byte 2 * 16 + 3 = 35.
    layer[static_cast<size_t>(tiley * 16 + tilex)] = 158;
    settilemap(game, m, 't', 16, 10, {layer});
    settilemap(game, m, 'p', 16, 10, {Bytes(16 * 10, 0)});
    settilemap(game, m, 'e', 16, 10, {Bytes(16 * 10, 0)});  // no battles, but a foemap to open
    // Link 0 leads to map 1; the other 199 are blank.
    setdoorlinks(game, m, {DoorLink{1, 2, 1, 0, 0}});
    NpcDefinition first;
    first.pic = 3;
    first.pal = 2;
    first.movetype = 1;
    first.textbox = 1;
    // Sized to make index 40 the last entry; definitions 1..39 keep their defaults between the two
    // that are filled in.
    std::vector<NpcDefinition> defs(41);
    defs[0] = first;
    defs[40].pic = 9;
    defs[40].pal = 4;
    defs[40].movetype = 2;
    defs[40].script = 12;
    setnpcdefs(game, m, defs);
    const Door door{4 + m, 5 + m, 1};
    // Versions 0 and 1 use the shared block. From map 20 on it has no room, so those maps get no
    // door at all in these versions.
    if (version > 1)
      setdoors(game, m, {door});
    else if (m < static_cast<int>(kOldDoorMaps))  // the old block held 20 maps
      setolddoors(game, m, {door});
    Bytes& map = game.lump(game.lumpname(".map"));
    // These are words 18 and 19, the last two of a 40-byte record. Map 1 stores 8 and 99 there,
    // which a reader assuming another record size would not find in place.
    putrecordword(map, kOldMapBytes, static_cast<size_t>(m), kOldMapBytes / 2 - 2, 7 + m);
    putrecordword(map, kOldMapBytes, static_cast<size_t>(m), kOldMapBytes / 2 - 1, 99);
  }
}

// The money amount differs per box (100, 101, 102), so a box read from the wrong record shows up.
void addtextboxes(GameBuilder& game) {
  using namespace oldgamecontent;
  for (int n = 0; n < textboxes; ++n) {
    TextBox box;
    box.lines[0] = "Box " + std::to_string(n);
    box.after = 1;          // kept
    box.money_tag = 5;      // the fields the oldest form lacked
    box.money = 100 + n;
    box.item = 1;
    box.choice[0] = "Yes";
    box.textcolor = 7;
    box.music = 3;
    settextboxrecord(game, n, box, kOldSayBytes);
  }
}

void addattacks(GameBuilder& game) {
  Bytes& dt6 = game.lump(game.lumpname(".dt6"));
  // Attack 0: word 18 = 9 and bits 2, 21 and 60 of the set at word 20.
  putrecordword(dt6, kAttackBytes, 0, 18, 9);
  // The bit set runs on through consecutive words of 16 bits: bit 21 is bit 5 of word 21, and bit
  // 60 = 3 * 16 + 12 is bit 12 of word 23.
  putrecordword(dt6, kAttackBytes, 0, 20, 1 << 2);
  putrecordword(dt6, kAttackBytes, 0, 21, 1 << 5);
  putrecordword(dt6, kAttackBytes, 0, 23, 1 << 12);
  putrecordword(dt6, kAttackBytes, 0, 0, 1);
  // Attack 1: an old stun attack (word 18 = 14, bit 0 clear, word 5 = 1).
  putrecordword(dt6, kAttackBytes, 1, 18, 14);
  putrecordword(dt6, kAttackBytes, 1, 5, 1);
}

void addheroes(GameBuilder& game) {
  for (int h = 0; h < oldgamecontent::heroes; ++h) {
    HeroDef hero;
    hero.name = h == 0 ? "Ann" : "Bob";
    hero.portrait = 5;
    hero.portrait_pal = 6;
    hero.lev0[0] = 10 + h;
    setherorecord(game, h, hero);
  }
}

// Each chosen word holds its own number plus the record number, and formations add one more: enemy
// 1 has 18 in word 17, formation 1 has 36 in word 34.
void addrecords(GameBuilder& game) {
  Bytes& dt1 = game.lump(game.lumpname(".dt1"));
  for (int e = 0; e < oldgamecontent::enemies; ++e)
    for (int w : {0, 17, 22, 23, 52, 53}) putrecordword(dt1, kEnemyBytes, static_cast<size_t>(e), static_cast<size_t>(w), w + e);
  Bytes& forlump = game.lump(game.lumpname(".for"));
  for (int f = 0; f < oldgamecontent::formations; ++f)
    for (int w : {0, 34, 35}) putrecordword(forlump, kFormationBytes, static_cast<size_t>(f), static_cast<size_t>(w), w + 1 + f);
  putrecordword(game.lump(game.lumpname(".itm")), kItemBytes, 0, 0, 1);
  // Word 31 is the last of a 64-byte record and holds its own number.
  putrecordword(game.lump(game.lumpname(".stf")), kOldStfBytes, 0, kOldStfBytes / 2 - 1, 31);
}

void addpalettes(GameBuilder& game, int version) {
  std::vector<Pal16> pals(oldgamecontent::palettes);
  // The entries count up from 1 across palettes, so palette 1 starts at 17 and no entry is 0.
  for (size_t p = 0; p < pals.size(); ++p)
    for (size_t c = 0; c < 16; ++c) pals[p][c] = static_cast<uint8_t>(16 * p + c + 1);
  if (version <= 4)
    setoldpal16lump(game, pals);
  else
    setpal16lump(game, pals);
  std::array<std::array<uint8_t, 3>, 256> colours{};
  // The channels stay within 0..63 and follow different patterns: colour 70 becomes 6, 17, 57.
  for (size_t i = 0; i < colours.size(); ++i)
    colours[i] = {static_cast<uint8_t>(i % 64), static_cast<uint8_t>((i / 4) % 64), static_cast<uint8_t>(63 - i % 64)};
  setmaspalette(game, colours);
}

}  // namespace

GameBuilder oldgame(int version) { return oldgame(version, oldgamecontent::maps); }

GameBuilder oldgame(int version, int maps) {
  using namespace oldgamecontent;
  GameBuilder game("old", "VELDRANE old build");
  // Must come before the other general words are set, since it writes zeros over all 500.
  setgeneralwords(game, std::vector<int>(500, 0));
  genword(game, genVersion, version);
  genword(game, genMaxMap, maps - 1);
  genword(game, genAcceptSFX, acceptsound);
  genword(game, genCancelSFX, cancelsound);
  // Record counts are stored as the highest index, hence the - 1. Below version 3 these words stay
  // zero, as does everything belonging to the later passcode form.
  if (version >= 3) {
    genword(game, genMaxAttack, attacks - 1);
    genword(game, genMaxHero, heroes - 1);
    genword(game, genMaxEnemy, enemies - 1);
    genword(game, genMaxFormation, formations - 1);
    genword(game, genMaxPal, palettes - 1);
    genword(game, genMaxTextbox, textboxes - 1);
    setoldpasscode(game, passcode, 0x5A, 11);
  } else {
    setoldestpasscode(game, passcode, 77);
  }
  Bytes font;
  for (int i = 0; i < 1024; ++i) appendword(font, fontword);
  game.setlump(game.lumpname(".fnt"), bsaveblock(font));
  game.setlump(game.lumpname(".til"), Bytes(64000, 7));
  addmaps(game, version, maps);
  addtextboxes(game);
  addattacks(game);
  addheroes(game);
  // Walkabout sprites for the heroes and the NPC definitions' pictures.
  game.setlump(game.lumpname(".pt4"), spriterecords(10, 8, 20, 20, [](int, int, int, int) { return 1; }));
  addrecords(game);
  addpalettes(game, version);
  // The list has a comma inside quotes, extra spaces after a separator and a line break between
  // names, so splitting at every comma gives the wrong songs.
  game.setlump(game.lumpname(".sng"), std::string("Intro,  \"Battle, loud\",Town\r\nEnd\r\n"));
  return game;
}

// The first call creates the whole zeroed block, even when `map` is out of range and nothing else
// is written. Later calls overwrite only the doors given, so earlier entries past the list remain.
// A map has room for 100 doors; a longer list would run into the next column.
void setolddoors(GameBuilder& game, int map, const std::vector<Door>& doors) {
  const std::string name = game.lumpname(".dor");
  if (!game.haslump(name)) game.setlump(name, bsaveblock(Bytes(kOldDoorMaps * kDoorMapWords * 2, 0)));
  Bytes& dor = game.lump(name);
  if (map < 0 || static_cast<size_t>(map) >= kOldDoorMaps) return;
  auto put = [&](size_t word, int v) {
    // Skips the 7-byte block header and stores the low byte first. The y of door 0 on map 1 is
    // word 300 + 100, at byte 807.
    const size_t at = 7 + 2 * word;
    dor[at] = static_cast<uint8_t>(v & 0xFF);
    dor[at + 1] = static_cast<uint8_t>((v >> 8) & 0xFF);
  };
  for (size_t i = 0; i < doors.size(); ++i) {
    const size_t base = static_cast<size_t>(map) * kDoorMapWords;
    put(base + i, doors[i].x);
    put(base + 100 + i, doors[i].y);
    put(base + 200 + i, doors[i].bits);
  }
}

void setmaspalette(GameBuilder& game, const std::array<std::array<uint8_t, 3>, 256>& colours) {
  Bytes data;
  // Colour n takes words 3n to 3n + 2, one per channel.
  for (const auto& c : colours)
    for (uint8_t v : c) appendword(data, v);
  game.setlump(game.lumpname(".mas"), bsaveblock(data));
}

void setoldestpasscode(GameBuilder& game, const std::string& text, int key) {
  genword(game, genPassOldestKey, key);
  genword(game, genPassOldestLength, static_cast<int>(text.size()));
  // The sum is cut to one byte: with key 77, an 'A' (65) in position 1 is stored as 65 + 77 + 1 =
  // 143.
  for (size_t i = 0; i < text.size(); ++i)
    genword(game, genPassVersion + static_cast<int>(i), (static_cast<uint8_t>(text[i]) + key + static_cast<int>(i)) & 0xFF);
}

void setoldpasscode(GameBuilder& game, const std::string& text, int key1, int key2) {
  genword(game, genPassOldKey1, key1);
  genword(game, genPassOldKey2, key2);
  // An empty passcode is marked by -1, which keeps it distinct from a length word that was left at
  // 0.
  genword(game, genPassOldLength, text.empty() ? -1 : static_cast<int>(text.size()));
  // Characters are scattered over 160 words in steps of 7. With key2 = 11 they go to offsets 11,
  // 18, 25 and so on, wrapping at 160. As 7 and 160 share no factor, no two of the first 160
  // characters collide. `key2` must not be negative, or the offset could fall before the first
  // word.
  for (size_t i = 0; i < text.size(); ++i)
    genword(game, genPassOldFirst + (key2 + 7 * static_cast<int>(i)) % 160, (static_cast<uint8_t>(text[i]) ^ key1) & 0xFF);
}

void setfixbits(GameBuilder& game, int bits) { game.setlump("fixbits.bin", words({bits})); }

Bytes defaultvehiclesfile() {
  // A scratch game that serves only to build the vehicle lump; nothing else of it goes into the
  // archive.
  GameBuilder vehicles("veldrane");
  VehicleDefinition boat;
  boat.name = "Boat";
  boat.speed = 4;
  boat.use_button = 0;    // dismount
  boat.menu_button = -1;  // main menu
  boat.blocked_by = 5;    // where vehicle bit 0x10 is clear: land
  boat.dismount_to = 5;
  boat.flags[4] = boat.flags[6] = -1;  // the leader drawn; dismount ahead
  // Ship and airship start as copies of the boat, so they inherit its button rules and flags 4 and
  // 6 unless a line below changes them.
  VehicleDefinition ship = boat;
  ship.name = "Ship";
  ship.speed = 5;
  ship.blocked_by = ship.dismount_to = 6;  // the same over bit 0x20
  VehicleDefinition airship = boat;
  airship.name = "Airship";
  airship.speed = 5;
  airship.random_battles = -1;
  airship.override_walls = 8;  // flies over everything
  airship.blocked_by = 0;
  airship.dismount_to = 7;     // lands where neither bit is set
  airship.elevation = 16;
  // Any nonzero flag sets its bit, so the airship's flag word is 1 + 16 + 64 = 81.
  airship.flags[0] = -1;
  setvehiclerecord(vehicles, 0, boat);
  setvehiclerecord(vehicles, 1, ship);
  setvehiclerecord(vehicles, 2, airship);
  Bytes archive;
  appendlumpentry(archive, "VELDRANE.VEH", vehicles.lump(vehicles.lumpname(".veh")));
  return archive;
}
