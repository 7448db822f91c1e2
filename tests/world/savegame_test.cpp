// Save games: a full round trip of every saved field, the field tables of a
// party slot and a walking hero, the word layout of a slot, both inventory
// forms, old and damaged slots, globals straight in a slot, and saves that
// fail part-way.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "base/files.h"
#include "gamedata/binsize.h"
#include "gamedata/general.h"
#include "gamedata/savepacking.h"
#include "world/currentmap.h"
#include "platform/signals.h"
#include "world/gamestate.h"
#include "world/party.h"
#include "world/playstate.h"
#include "world/savegame.h"
#include "world/vehiclestate.h"
#include "worldgame.h"

namespace {

// A word of the save file: record rec (0 or 1) of the slot, little-endian.
int fileword(const Bytes& file, int slot, int rec, int word) {
  const size_t at = static_cast<size_t>(slot) * 60000 + static_cast<size_t>(rec) * 30000 + 2 * static_cast<size_t>(word);
  if (at + 1 >= file.size()) return 0;
  return static_cast<int16_t>(file[at] | (file[at + 1] << 8));
}

// Everything a save keeps, gathered to compare field by field.
struct SavedState {
  int mapnum, x, y, dir, battlecountdown, camx, camy, money;
  std::vector<int> gen42to85, tags, partyheroes, globals, shopstock, hmask, followers;
  std::vector<HeroStats> stats;
  std::vector<std::array<int, 6>> bmenu;
  std::vector<std::array<std::array<int, spellsperlist>, spelllistcount>> spells;
  std::vector<std::array<int, 8>> lmp;
  std::vector<std::array<int, 2>> exlev;
  std::vector<std::string> names;
  std::vector<std::array<int, 5>> eq, hbits;
  std::vector<NpcInstance> npcs;
  std::vector<InventoryEntry> inv;
  VehicleState veh;
};

SavedState gather() {
  SavedState s;
  s.mapnum = gamerecord.mapnum;
  s.x = trail[0].x;
  s.y = trail[0].y;
  s.dir = trail[0].dir;
  s.battlecountdown = gamerecord.battlecountdown;
  s.camx = camerax;
  s.camy = cameray;
  s.money = money;
  for (int w : {44, 50, 54, 58, 60, 70, 76, 85}) s.gen42to85.push_back(gen[static_cast<size_t>(w)]);
  s.tags.assign(tags.begin(), tags.begin() + 127);
  s.globals = globals;
  s.shopstock = gamerecord.shopstock;
  s.hmask.assign(hmask.begin(), hmask.begin() + 4);
  for (int t : {5, 10, 15}) s.followers.insert(s.followers.end(), {trail[static_cast<size_t>(t)].x, trail[static_cast<size_t>(t)].y, trail[static_cast<size_t>(t)].dir});
  for (const PartySlot& p : party) {
    s.partyheroes.push_back(p.hero);
    s.stats.push_back(p.stats);
    s.bmenu.push_back(p.bmenu);
    s.spells.push_back(p.spelllists);
    s.lmp.push_back(p.lmp);
    s.exlev.push_back(p.exlev);
    s.names.push_back(p.name);
    s.eq.push_back(p.eqstuff);
    s.hbits.push_back(p.hbits);
  }
  s.npcs.assign(npcl.begin(), npcl.begin() + 300);
  for (NpcInstance& n : s.npcs) n.extra = {};  // not saved
  s.inv = inventoryslots;
  s.veh = vehiclestate;
  s.veh.def.name.clear();  // not saved
  return s;
}

// Every saved field a distinct value, each within what a load accepts.
void fillstate() {
  int v = 100;
  trail[0].x = 61;
  trail[0].y = 47;
  trail[0].dir = 3;
  gamerecord.battlecountdown = 77;
  camerax = 33;
  cameray = 44;
  money = 1234567;
  for (int w : {44, 50, 54, 58, 60, 70, 76}) gen[static_cast<size_t>(w)] = v++;
  gen[genMaxInventory] = 399;
  for (int i = 0; i < 127; ++i) tags[static_cast<size_t>(i)] = (i * 37 + 5) & 0x7FFF;
  for (int s = 0; s < partyslots; ++s) {
    const size_t slot = static_cast<size_t>(s);
    party[slot].hero = s % 4;
    for (int row = 0; row < 2; ++row)
      for (int c = 0; c < herostatcount; ++c) party[slot].stats[static_cast<size_t>(row)][static_cast<size_t>(c)] = s * 40 + row * 20 + c;
    for (int i = 0; i < 6; ++i) party[slot].bmenu[static_cast<size_t>(i)] = s * 6 + i;
    for (int l = 0; l < spelllistcount; ++l)
      for (int k = 0; k < spellsperlist; ++k) party[slot].spelllists[static_cast<size_t>(l)][static_cast<size_t>(k)] = s * 100 + l * 24 + k;
    for (int i = 0; i < 8; ++i) party[slot].lmp[static_cast<size_t>(i)] = s + i * 50;
    party[slot].exlev = {s * 100003 - 7, -s};
    party[slot].name = "Hero" + std::to_string(s) + "\xE9xyzLongName!";
    party[slot].name.resize(std::min<size_t>(party[slot].name.size(), 17));
    for (int i = 0; i < 5; ++i) party[slot].eqstuff[static_cast<size_t>(i)] = s * 5 + i;
    for (int i = 0; i < 5; ++i) party[slot].hbits[static_cast<size_t>(i)] = (s * 5 + i) ^ 0x55;
  }
  for (int i = 0; i < 300; ++i)
    npcl[static_cast<size_t>(i)] = NpcInstance{i * 3, i * 5 + 1, i % 7, -(i % 5), i % 50, i % 4, i % 2, {}};
  for (int s = 0; s < kInventorySlots; ++s) {
    InventoryEntry& e = inventoryslots[static_cast<size_t>(s)];
    e.used = s % 3 ? -1 : 0;
    e.id = e.used ? s % 250 : -1;
    e.num = e.used ? s % 90 + 1 : 0;
  }
  for (size_t i = 0; i < gamerecord.shopstock.size(); ++i) gamerecord.shopstock[i] = static_cast<int>(i % 3000) - 7;
  for (int i = 0; i < 4; ++i) hmask[static_cast<size_t>(i)] = 9 + i;
  for (int t : {5, 10, 15}) {
    trail[static_cast<size_t>(t)].x = 200 + t;
    trail[static_cast<size_t>(t)].y = 300 + t;
    trail[static_cast<size_t>(t)].dir = t % 4;
  }
  for (int g = 0; g < globalcount; ++g) globals[static_cast<size_t>(g)] = g * 70001 - 5;
  vehiclestate.active = -1;
  vehiclestate.npc = 17;
  vehiclestate.mounting = vehiclestate.falling = vehiclestate.ahead = -1;
  vehiclestate.old_speed = 4;
  vehiclestate.def.speed = 10;
  vehiclestate.def.flags = {-1, 0, -1, 0, 0, -1, 0, 0, -1};
  vehiclestate.def.random_battles = 2;
  vehiclestate.def.use_button = 3;
  vehiclestate.def.menu_button = 4;
  vehiclestate.def.riding_tag = 5;
  vehiclestate.def.on_mount = 6;
  vehiclestate.def.on_dismount = 7;
  vehiclestate.def.override_walls = 8;
  vehiclestate.def.blocked_by = 9;
  vehiclestate.def.mount_from = 10;
  vehiclestate.def.dismount_to = 11;
  vehiclestate.def.elevation = 12;
}

class SaveGame : public WorldGame {
 protected:
  void SetUp() override {
    start(worldgame({WorldMapSpec{}, WorldMapSpec{}}, 2, 2, 4));
    // The game's own data allows what the state below holds.
    gen[genMaxItem] = 300;
    gen[genMaxHero] = 3;
    ASSERT_TRUE(savegeneraldata());
    savefilepath = tempfolder + "game.sav";
    deleteifexists(savefilepath);
  }
  void TearDown() override {
    deleteifexists(savefilepath);
    savefilepath.clear();
    WorldGame::TearDown();
  }
  void expectsame(const SavedState& a, const SavedState& b) {
    EXPECT_EQ(a.mapnum, b.mapnum);
    EXPECT_EQ(a.x, b.x);
    EXPECT_EQ(a.y, b.y);
    EXPECT_EQ(a.dir, b.dir);
    EXPECT_EQ(a.battlecountdown, b.battlecountdown);
    EXPECT_EQ(a.camx, b.camx);
    EXPECT_EQ(a.camy, b.camy);
    EXPECT_EQ(a.money, b.money);
    EXPECT_EQ(a.gen42to85, b.gen42to85);
    EXPECT_EQ(a.tags, b.tags);
    EXPECT_EQ(a.partyheroes, b.partyheroes);
    EXPECT_EQ(a.globals, b.globals);
    EXPECT_EQ(a.shopstock, b.shopstock);
    EXPECT_EQ(a.hmask, b.hmask);
    EXPECT_EQ(a.followers, b.followers);
    EXPECT_EQ(a.stats, b.stats);
    EXPECT_EQ(a.bmenu, b.bmenu);
    EXPECT_EQ(a.spells, b.spells);
    EXPECT_EQ(a.lmp, b.lmp);
    EXPECT_EQ(a.exlev, b.exlev);
    EXPECT_EQ(a.names, b.names);
    EXPECT_EQ(a.eq, b.eq);
    EXPECT_EQ(a.hbits, b.hbits);
    for (size_t i = 0; i < a.npcs.size(); ++i) EXPECT_EQ(a.npcs[i], b.npcs[i]) << "NPC " << i;
    for (size_t i = 0; i < a.inv.size(); ++i) {
      EXPECT_EQ(a.inv[i].used, b.inv[i].used) << "slot " << i;
      EXPECT_EQ(a.inv[i].id, b.inv[i].id) << "slot " << i;
      EXPECT_EQ(a.inv[i].num, b.inv[i].num) << "slot " << i;
    }
    EXPECT_EQ(a.veh.def, b.veh.def);
    EXPECT_EQ(a.veh.npc, b.veh.npc);
    EXPECT_EQ(a.veh.active, b.veh.active);
    EXPECT_EQ(a.veh.old_speed, b.veh.old_speed);
    const std::vector<int> pa{a.veh.mounting, a.veh.rising, a.veh.falling, a.veh.dismount, a.veh.cleanup, a.veh.ahead};
    const std::vector<int> pb{b.veh.mounting, b.veh.rising, b.veh.falling, b.veh.dismount, b.veh.cleanup, b.veh.ahead};
    EXPECT_EQ(pa, pb);
  }
};

TEST_F(SaveGame, EverySavedFieldSurvivesARoundTripIntoAResetState) {
  gamerecord.mapnum = 1;
  fillstate();
  const SavedState before = gather();
  ASSERT_TRUE(writesaveslot(2, party));
  resetworldstate(party);
  EXPECT_EQ(money, 0);
  EXPECT_EQ(globals[4095], 0);
  ASSERT_TRUE(loadsaveslot(2, party));
  expectsame(before, gather());
}

// Every slot and walker holds values of its own, so a field that lands on
// another's words shows; what the save does not keep comes back empty.
TEST(SaveFieldTables, EveryFieldOfAPartySlotAndAWalkerRoundTrips) {
  auto filled = [](int s) {
    PartySlot p;
    int v = s * 200;
    p.hero = v++;
    for (auto& row : p.stats)
      for (int& x : row) x = v++;
    for (int& x : p.bmenu) x = -v++;
    for (auto& list : p.spelllists)
      for (int& x : list) x = v++;
    for (int& x : p.lmp) x = v++;
    p.exlev = {s * 100003 - 7, -s - 1};
    p.name = "Slot" + std::to_string(s) + "\xE9" + std::string(static_cast<size_t>(s % 8), 'n');
    for (int& x : p.eqstuff) x = v++;
    for (int& x : p.hbits) x = v++;
    for (int& x : p.learnmask) x = v++;
    return p;
  };
  const MapOrigin origin{40, -60};
  const TrailPoint walkers[activeslots] = {{61, 47, 9, 3}, {-5, 300, 20, 0}, {0, 0, 1, 1}, {32000, -32000, 5, 2}};

  SaveSlotWords w;
  for (int s = 0; s < partyslots; ++s) packpartyslot(filled(s), s, w);
  for (int m = 0; m < activeslots; ++m) packwalkerpoint(walkers[m], m, origin, w);
  for (int s = 0; s < partyslots; ++s) {
    PartySlot back;
    unpackpartyslot(w, s, back);
    PartySlot want = filled(s);
    want.learnmask = {};
    EXPECT_EQ(back, want) << "party slot " << s;
  }
  for (int m = 0; m < activeslots; ++m) {
    TrailPoint back;
    unpackwalkerpoint(w, m, origin, back);
    TrailPoint want = walkers[m];
    want.z = 0;
    EXPECT_EQ(back, want) << "walker " << m;
  }
}

TEST_F(SaveGame, FieldsLieAtTheirWordOffsets) {
  gamerecord.mapnum = 1;
  fillstate();
  ASSERT_TRUE(writesaveslot(1, party));
  const Bytes file = readfilebytes(savefilepath);
  ASSERT_EQ(file.size(), 120000u);
  struct Case {
    int rec, word, want;
  } cases[] = {
      {0, 0, 3},          {0, 1, 1},      {0, 2, 61},          {0, 3, 47},    {0, 4, 3},
      {0, 5, 77},         {0, 7, 33},     {0, 8, 44},          {0, 9, '1'},   {0, 15, '7'},
      {0, 16, 0},         {0, 34 + 44, gen[44]}, {0, 140, 0},  {0, 2636 + 5, tags[5]},
      {0, 2763 + 3, 3},   {0, 3305 + 28 + 14 + 2, 40 + 20 + 2},  // slot 1, maximum, stat 2
      {0, 4699 + 25 + 24, 0},  // the spare 25th word of a list
      {0, 11259 + 17, 'H'},  {0, 11956, 1},  {0, 14595 + 5, 5},
      {0, 14800 + 2, 1},  {0, 14800 + 3, 2},  // inventory slot 1: item 1, 2 of them
      {1, 5000, 9},       {1, 5004, 205},  {1, 5012, 3},       {1, 5013 + 1, 4460},
      {1, 6038, -1},      {1, 6043, 17},   {1, 6044, 1 | 4 | 32}, {1, 6047, 1 | 4 | 32 | 256},
      {1, 6059, 12},      {1, 6060, 4444}, {1, 6307, 4444},    {1, 6513 + 1, 1},  // global 1 = 69996: low 4460, high 1
      {1, 7538, -10900}, {1, 7539, 1094},  // global 1025 = 71751020, low and high words
      {1, 13680, 100 % 250}, {1, 14680, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(fileword(file, 1, c.rec, c.word), c.want) << "record " << c.rec << " word " << c.word;
  EXPECT_EQ(fileword(file, 0, 0, 0), 0) << "slot 0 stays unused";
}

TEST_F(SaveGame, BothInventoryForms) {
  fillstate();
  const std::vector<InventoryEntry> held = inventoryslots;
  ASSERT_TRUE(writesaveslot(0, party));
  // The current form: all 600 slots.
  resetworldstate(party);
  ASSERT_TRUE(loadsaveslot(0, party));
  for (int s : {1, 197, 198, 599}) EXPECT_EQ(inventoryslots[static_cast<size_t>(s)].id, held[static_cast<size_t>(s)].id) << s;
  // The old form (mode word 0): slots 0..197 only, ids and counts below 256.
  Bytes file = readfilebytes(savefilepath);
  file[2 * 11956] = file[2 * 11956 + 1] = 0;
  ASSERT_TRUE(writefilebytes(savefilepath, file));
  resetworldstate(party);
  ASSERT_TRUE(loadsaveslot(0, party));
  for (int s : {1, 2, 197}) {
    EXPECT_EQ(inventoryslots[static_cast<size_t>(s)].id, held[static_cast<size_t>(s)].id) << s;
    EXPECT_EQ(inventoryslots[static_cast<size_t>(s)].num, held[static_cast<size_t>(s)].num) << s;
  }
  for (int s : {198, 400, 599}) EXPECT_FALSE(inventoryslots[static_cast<size_t>(s)].used) << s;
}

TEST_F(SaveGame, AVersionTwoSlotLoadsAndMarksTheFormat) {
  fillstate();
  ASSERT_TRUE(writesaveslot(3, party));
  Bytes file = readfilebytes(savefilepath);
  file[3 * 60000] = 2;
  // Without picture and hero-bit data those come from the hero definitions.
  file[3 * 60000 + 30000 + 2 * 6060] = file[3 * 60000 + 30000 + 2 * 6307] = 0;
  ASSERT_TRUE(writefilebytes(savefilepath, file));
  resetworldstate(party);
  ASSERT_TRUE(loadsaveslot(3, party));
  EXPECT_EQ(gen[genVersion], 3);
  EXPECT_EQ(money, 1234567);
  EXPECT_NE(party[1].stats[0][statPicture], 1 * 40 + 14) << "not the saved picture";
  // Other versions are not read.
  file[3 * 60000] = 4;
  ASSERT_TRUE(writefilebytes(savefilepath, file));
  resetworldstate(party);
  EXPECT_FALSE(loadsaveslot(3, party));
  EXPECT_EQ(money, 0);
}

TEST_F(SaveGame, GlobalsAtTheEdgesOfTheirRanges) {
  struct Case {
    int global, value;
  } cases[] = {{0, 70000}, {1, -5}, {1024, 32768}, {1025, -65536}, {2000, 2147483647}, {4095, -2147483647 - 1}};
  for (const Case& c : cases) globals[static_cast<size_t>(c.global)] = c.value;
  ASSERT_TRUE(writesaveslot(0, party));
  resetworldstate(party);
  ASSERT_TRUE(loadsaveslot(0, party));
  for (const Case& c : cases) EXPECT_EQ(globals[static_cast<size_t>(c.global)], c.value) << c.global;
  // Read and written straight in the slot: only the range given changes.
  globals[1024] = 5;
  globals[1025] = 6;
  globals[4095] = 7;
  ASSERT_TRUE(writeglobalstoslot(0, 1024, 1025));
  globals[1024] = globals[1025] = globals[4095] = 0;
  readglobalsfromslot(0, 1024, 4095);
  EXPECT_EQ(globals[1024], 5);
  EXPECT_EQ(globals[1025], 6);
  EXPECT_EQ(globals[4095], -2147483647 - 1);
}

TEST_F(SaveGame, SlotsOutOfRangeAreRefused) {
  EXPECT_FALSE(writesaveslot(-1, party));
  EXPECT_FALSE(writesaveslot(33, party));
  EXPECT_FALSE(filepresent(savefilepath));
  EXPECT_FALSE(loadsaveslot(33, party));
  ASSERT_TRUE(writesaveslot(kQuickSaveSlot, party));
  EXPECT_EQ(saveslotversion(savefilepath, kQuickSaveSlot), 3);
  EXPECT_EQ(filesize(savefilepath), 33 * 60000);
}

TEST_F(SaveGame, AFailedSaveLeavesTheOldFileWhole) {
  money = 555;
  ASSERT_TRUE(writesaveslot(0, party));
  const Bytes old = readfilebytes(savefilepath);
  // The writer dies after part of its temporary file: the save is untouched.
  ASSERT_TRUE(writefilebytes(savefilepath + ".tmp", Bytes(1000, 0xFF)));
  EXPECT_EQ(readfilebytes(savefilepath), old);
  // A save that cannot be written (its temporary name is taken by a folder)
  // reports failure and keeps the old file.
  deleteifexists(savefilepath + ".tmp");
  std::filesystem::create_directory(savefilepath + ".tmp");
  ASSERT_TRUE(std::filesystem::is_directory(savefilepath + ".tmp"));
  money = 999;
  EXPECT_FALSE(writesaveslot(1, party));
  std::filesystem::remove(savefilepath + ".tmp");
  EXPECT_EQ(readfilebytes(savefilepath), old);
  resetworldstate(party);
  ASSERT_TRUE(loadsaveslot(0, party));
  EXPECT_EQ(money, 555);
}

// Over the file-size limit (ulimit -f) the write fails like one to a full
// disk, as the program runs with SIGXFSZ ignored: reported with the reason,
// with no temporary file left and the old save as it was.
[[noreturn]] void saveoverthelimit(bool ignoresignal, const Bytes& old) {
  if (ignoresignal) platform::ignorefilesizesignal();
  const rlimit limit{100000, 100000};  // room for slot 0, not for the quick-save slot
  setrlimit(RLIMIT_FSIZE, &limit);
  std::string problem;
  const bool saved = writesaveslot(kQuickSaveSlot, party, &problem);
  std::fprintf(stderr, "%s\n", problem.c_str());
  const bool clean = !saved && !filepresent(savefilepath + ".tmp") && readfilebytes(savefilepath) == old;
  std::_Exit(clean ? 0 : 2);
}

TEST_F(SaveGame, OverTheFileSizeLimitASaveFailsAndLeavesNothingBehind) {
  ASSERT_TRUE(writesaveslot(0, party));
  const Bytes old = readfilebytes(savefilepath);
  EXPECT_EXIT(saveoverthelimit(true, old), ::testing::ExitedWithCode(0),
              "Could not save slot 32 to .*game\\.sav \\(File too large\\); the previous file is unchanged");
  // Unignored, the signal ends the process in the middle of the write.
  EXPECT_EXIT(saveoverthelimit(false, old), ::testing::KilledBySignal(SIGXFSZ), "");
  deleteifexists(savefilepath + ".tmp");
}

TEST_F(SaveGame, DamagedSlotsLoadAsFarAsTheyAreSound) {
  fillstate();
  ASSERT_TRUE(writesaveslot(0, party));
  Bytes file = readfilebytes(savefilepath);
  auto put = [&](int rec, int word, int v) {
    file[static_cast<size_t>(rec * 30000 + 2 * word)] = static_cast<uint8_t>(v & 0xFF);
    file[static_cast<size_t>(rec * 30000 + 2 * word + 1)] = static_cast<uint8_t>((v >> 8) & 0xFF);
  };
  put(0, 1, 500);             // a map the game lacks
  put(0, 2763 + 1, 90);       // a hero the game lacks
  put(0, 34 + 85, 9999);      // an inventory size past 600 slots
  put(1, 6043, 400);          // a vehicle NPC past the 300
  put(0, 14800 + 2, 31000);   // an item the game lacks
  const char digits[] = "9999999999";
  for (int i = 0; i < 10; ++i) put(0, 9 + i, digits[i]);
  ASSERT_TRUE(writefilebytes(savefilepath, file));
  resetworldstate(party);
  ASSERT_TRUE(loadsaveslot(0, party));
  EXPECT_EQ(gamerecord.mapnum, 0);
  EXPECT_EQ(party[1].hero, 0);
  EXPECT_EQ(party[2].hero, 2);
  EXPECT_NE(gen[genMaxInventory], 9999);
  EXPECT_EQ(vehiclestate.active, 0);
  EXPECT_FALSE(inventoryslots[1].used);
  EXPECT_TRUE(inventoryslots[2].used);
  EXPECT_EQ(money, 0) << "beyond 32 bits";
  // A file cut off inside the slot: what is there loads, the rest reads 0.
  file.resize(30000 + 2 * 5013 + 2);
  put(0, 1, 1);
  ASSERT_TRUE(writefilebytes(savefilepath, file));
  resetworldstate(party);
  ASSERT_TRUE(loadsaveslot(0, party));
  EXPECT_EQ(gamerecord.mapnum, 1);
  EXPECT_EQ(gamerecord.shopstock[7], 0);
  EXPECT_EQ(globals[0], 0xFFFF & -5);
  EXPECT_EQ(globals[1], 0);
  EXPECT_FALSE(loadsaveslot(1, party)) << "a slot past the file's end";
}

// Words 20 and 21 of the current map's record in the game's ".map" lump (ox,
// oy) move the saved positions: the party's by (ox x 20, oy x 20) pixels,
// the NPCs' by (ox, oy) pixels. The in-memory record of the map is not read.
TEST_F(SaveGame, PositionsAreSavedRelativeToTheMapsOffsetWords) {
  const std::string mapfile = gameprefix + ".map";
  Bytes maps = readfilebytes(mapfile);
  ASSERT_GE(maps.size(), 128u);
  auto setoffset = [&](int ox, int oy) {
    for (const auto& [word, value] : {std::pair{20, ox}, std::pair{21, oy}}) {
      maps[64 + 2 * static_cast<size_t>(word)] = static_cast<uint8_t>(value & 0xFF);
      maps[64 + 2 * static_cast<size_t>(word) + 1] = static_cast<uint8_t>((value >> 8) & 0xFF);
    }
    ASSERT_TRUE(writefilebytes(mapfile, maps));
  };
  setoffset(3, 2);  // map 1
  gamerecord.mapnum = 1;
  gmap[20] = 9;
  gmap[21] = 9;
  trail[0] = {140, 100, 0, 1};
  trail[5] = {120, 100, 0, 1};
  trail[10] = {100, 100, 0, 2};
  trail[15] = {100, 80, 0, 2};
  npcl[0] = NpcInstance{60, 80, 0, 0, 1, 2, 0, {}};
  npcl[299] = NpcInstance{1, 0, 0, 0, 1, 3, 0, {}};
  ASSERT_TRUE(writesaveslot(0, party));
  const Bytes file = readfilebytes(savefilepath);
  const struct {
    int rec, word, want;
  } words[] = {
      {0, 2, 140 - 60}, {0, 3, 100 - 40},            // the leader
      {0, 535, 60 - 3}, {0, 535 + 300, 80 - 2},      // NPC 0's x and y
      {0, 535 + 299, 1 - 3}, {0, 535 + 599, 0 - 2},  // NPC 299's
      {1, 5004, 120 - 60}, {1, 5005, 100 - 40}, {1, 5006, 1},  // the followers
      {1, 5007, 100 - 60}, {1, 5008, 100 - 40},
      {1, 5010, 100 - 60}, {1, 5011, 80 - 40},
  };
  for (const auto& w : words) EXPECT_EQ(fileword(file, 0, w.rec, w.word), w.want) << "record " << w.rec << " word " << w.word;

  // Loaded back with the same words: the positions as they were.
  resetworldstate(party);
  ASSERT_TRUE(loadsaveslot(0, party));
  EXPECT_EQ(trail[0].x, 140);
  EXPECT_EQ(trail[0].y, 100);
  EXPECT_EQ(trail[5].x, 120);
  EXPECT_EQ(trail[15].y, 80);
  EXPECT_EQ(npcl[0].x, 60);
  EXPECT_EQ(npcl[0].y, 80);
  EXPECT_EQ(npcl[299].x, 1);
  EXPECT_EQ(npcl[299].y, 0);

  // With words that changed since: the saved words from the new origin.
  setoffset(1, 0);
  resetworldstate(party);
  ASSERT_TRUE(loadsaveslot(0, party));
  EXPECT_EQ(trail[0].x, 20 + 80);
  EXPECT_EQ(trail[0].y, 0 + 60);
  EXPECT_EQ(trail[5].x, 20 + 60);
  EXPECT_EQ(npcl[0].x, 1 + 57);
  EXPECT_EQ(npcl[0].y, 0 + 78);
}

}  // namespace
