#include "world/savegame.h"

#include <algorithm>
#include <cstdint>
#include <span>

#include "base/binfile.h"
#include "base/bytereader.h"
#include "base/debuglog.h"
#include "base/files.h"
#include "base/utils.h"
#include "gamedata/binsize.h"
#include "gamedata/general.h"
#include "gamedata/heroes.h"
#include "gamedata/vehicles.h"
#include "graphics/boxes.h"
#include "world/mapstate.h"
#include "world/party.h"
#include "world/playstate.h"
#include "world/vehicles.h"
#include "world/walls.h"

std::string savefilepath;
int recentsaveslot = 0;

namespace {

constexpr int kSaveRecordBytes = kSaveRecordWords * 2;
constexpr int kSaveMagic = 4444;  // marks the picture and hero-bit sections

// Word offsets of the first record of a slot.
enum FirstRecordWord {
  swVersion = 0,
  swMap = 1,
  swLeaderX = 2,
  swLeaderY = 3,
  swLeaderDir = 4,
  swBattleCountdown = 5,
  swCameraX = 7,
  swCameraY = 8,
  swMoney = 9,
  swGen = 34,
  swNpcs = 535,
  swTags = 2636,
  swPartyHeroes = 2763,
  swStats = 3305,
  swBattleMenus = 4453,
  swSpells = 4699,
  swLevelMp = 8799,
  swExpLevel = 9127,
  swNames = 11259,
  swInventoryMode = 11956,
  swEquipment = 14595,
  swInventory = 14800,
};

// Word offsets of the second record of a slot.
enum SecondRecordWord {
  swStock = 0,
  swHeroMasks = 5000,
  swFollowers = 5004,
  swGlobalsLow = 5013,
  swVehicle = 6038,
  swPictureMagic = 6060,
  swPictures = 6061,
  swHeroBitsMagic = 6307,
  swHeroBits = 6308,
  swGlobalsHigh = 6513,
  swGlobalsExt = 7538,
  swInventoryExt = 13680,
};

// Words of the vehicle block, from swVehicle.
constexpr int vwActive = 0, vwNpc = 5, vwPhases = 6, vwOldSpeed = 7, vwSpeed = 8, vwFlags = 9, vwNumbers = 11;

constexpr int kMoneyChars = 25, kExpChars = 26, kNameChars = 17;
constexpr int kSavedGenWords = 105;   // gen 0..104 written; 501 words kept for them
constexpr int kSavedTags = 127;       // tag words 0..126
constexpr int kSavedNpcs = 300;
constexpr int kSavedStats = 14;       // stats 0..13 in the first record
constexpr int kPictureStat = 14, kPictureStats = 3;  // 14..16 in the second
constexpr int kSpellListWords = 25;
constexpr int kLowGlobals = 1025;     // globals 0..1024 split over two sections
constexpr int kOldInventoryLast = 99;   // the first record's current-form slots
constexpr int kGlobalsLowByte = kSaveRecordBytes + 2 * swGlobalsLow;
constexpr int kGlobalsHighByte = kSaveRecordBytes + 2 * swGlobalsHigh;
constexpr int kGlobalsExtByte = kSaveRecordBytes + 2 * swGlobalsExt;
constexpr int kMapOffsetX = 20, kMapOffsetY = 21;  // words of the map's ".map" record
constexpr int kFollowerSlots[] = {5, 10, 15};
constexpr int kNpcSlots = 300;

// The gen words a load takes back from the save.
bool restoredgenword(int w, bool oldsaves) {
  if ((w >= 44 && w <= 54) || w == 58 || (w >= 60 && w <= 76) || w == genMaxInventory) return true;
  return !oldsaves && (w == genGameoverScript || w == genLoadGameScript);
}

void puttext(std::vector<int>& buf, int at, int chars, const std::string& text) {
  const int n = std::min<int>(chars, static_cast<int>(text.size()));
  for (int i = 0; i < n; ++i) buf[static_cast<size_t>(at + i)] = static_cast<unsigned char>(text[static_cast<size_t>(i)]);
}

// Codes 1..255 are the text; 0 and codes outside 0..255 are dropped.
std::string gettext(const std::vector<int>& buf, int at, int chars) {
  std::string s;
  for (int i = 0; i < chars; ++i) {
    const int c = buf[static_cast<size_t>(at + i)];
    if (c > 0 && c <= 255) s += static_cast<char>(c);
  }
  return s;
}

// Words 20 and 21 of the map's record in the ".map" lump (0 when missing).
void mapoffset(int map, int& ox, int& oy) {
  std::vector<int> rec(static_cast<size_t>(std::max(binsizewords(binmap), kMapOffsetY + 1)), 0);
  loadrecord(rec, gameprefix + ".map", binsizewords(binmap), map, -1);
  ox = rec[kMapOffsetX];
  oy = rec[kMapOffsetY];
}

int flagword(int v) { return v ? -1 : 0; }

bool slotinrange(int slot, const char* what) {
  if (slot >= 0 && slot <= kLastSaveSlot) return true;
  debug(std::string(what) + ": save slot " + std::to_string(slot) + " is out of range 0.." +
        std::to_string(kLastSaveSlot));
  return false;
}

std::string wordbytes(const std::vector<int>& words) {
  std::string out(words.size() * 2, '\0');
  for (size_t i = 0; i < words.size(); ++i) {
    out[2 * i] = static_cast<char>(words[i] & 0xFF);
    out[2 * i + 1] = static_cast<char>((words[i] >> 8) & 0xFF);
  }
  return out;
}

// The save file's bytes, long enough for `bytes` (the rest zeros).
std::string savefilebytes(size_t bytes) {
  std::string data;
  if (filepresent(savefilepath) && !readwholefile(savefilepath, data))
    debug("Could not read " + savefilepath + "; its other slots are not kept");
  if (data.size() < bytes) data.resize(bytes, '\0');
  return data;
}

bool replacesavefile(const std::string& data, const std::string& what) {
  if (replacewholefile(savefilepath, data)) return true;
  debug("Could not save " + what + " to " + savefilepath + "; the previous file is unchanged");
  return false;
}

// The slot's two records; words past the file's end read 0.
bool readslotwords(int slot, SaveSlotWords& words) {
  std::vector<uint8_t> data;
  if (!readwholefile(savefilepath, data)) {
    debug("Could not read save file " + savefilepath);
    return false;
  }
  const size_t start = static_cast<size_t>(slot) * kSaveSlotBytes;
  ByteReader r(data);
  if (!r.seek(static_cast<int64_t>(std::min(start, data.size())))) return false;
  size_t got = 0;
  for (std::vector<int>* rec : {&words.first, &words.second}) {
    for (int& w : *rec) {
      if (r.remaining() < 2) break;
      w = r.s16();
      ++got;
    }
  }
  if (got < static_cast<size_t>(2 * kSaveRecordWords))
    debug("Save slot " + std::to_string(slot) + " of " + savefilepath + " is cut off after " +
          std::to_string(got) + " words; the rest reads as 0");
  return got > 0;
}

void packfirst(std::vector<int>& b, const Party& slots, int ox, int oy) {
  b[swVersion] = kSaveVersion;
  b[swMap] = gam.mapnum;
  b[swLeaderX] = trail[0].x - ox * kTileSize;
  b[swLeaderY] = trail[0].y - oy * kTileSize;
  b[swLeaderDir] = trail[0].dir;
  b[swBattleCountdown] = gam.battlecountdown;
  b[swCameraX] = camerax;
  b[swCameraY] = cameray;
  puttext(b, swMoney, kMoneyChars, std::to_string(money));
  for (int i = 0; i < kSavedGenWords; ++i) b[static_cast<size_t>(swGen + i)] = gen[static_cast<size_t>(i)];
  int pos = swNpcs;
  packnpcinstances(npcl, pos, b, kSavedNpcs, ox, oy);
  for (int i = 0; i < kSavedTags; ++i) b[static_cast<size_t>(swTags + i)] = tags[static_cast<size_t>(i)];
  for (int s = 0; s < partyslots; ++s) {
    const size_t slot = static_cast<size_t>(s);
    b[static_cast<size_t>(swPartyHeroes + s)] = slots[slot].hero;
    for (int row = 0; row < 2; ++row)
      for (int v = 0; v < kSavedStats; ++v)
        b[static_cast<size_t>(swStats + s * 2 * kSavedStats + row * kSavedStats + v)] =
            slots[slot].stats[static_cast<size_t>(row)][static_cast<size_t>(v)];
    for (int i = 0; i < 6; ++i) b[static_cast<size_t>(swBattleMenus + s * 6 + i)] = slots[slot].bmenu[static_cast<size_t>(i)];
    for (int l = 0; l < spelllistcount; ++l)
      for (int k = 0; k < spellsperlist; ++k)
        b[static_cast<size_t>(swSpells + (s * spelllistcount + l) * kSpellListWords + k)] =
            slots[slot].spelllists[static_cast<size_t>(l)][static_cast<size_t>(k)];
    for (int i = 0; i < 8; ++i) b[static_cast<size_t>(swLevelMp + s * 8 + i)] = slots[slot].lmp[static_cast<size_t>(i)];
    for (int j = 0; j < 2; ++j)
      puttext(b, swExpLevel + (s * 2 + j) * kExpChars, kExpChars, std::to_string(slots[slot].exlev[static_cast<size_t>(j)]));
    puttext(b, swNames + s * kNameChars, kNameChars, slots[slot].name);
    for (int i = 0; i < 5; ++i) b[static_cast<size_t>(swEquipment + s * 5 + i)] = slots[slot].eqstuff[static_cast<size_t>(i)];
  }
  // The old form is written for older readers; it marks the current form in use.
  std::vector<InventoryEntry> inv = inventoryslots;
  pos = swInventoryMode;
  packoldinventory(inv, pos, b);
  pos = swInventory;
  packinventory(inventoryslots, pos, b, 0, kOldInventoryLast);
}

void packsecond(std::vector<int>& b, const Party& slots, int ox, int oy) {
  const int stock = std::min<int>(static_cast<int>(gam.shopstock.size()), swHeroMasks);
  for (int i = 0; i < stock; ++i) b[static_cast<size_t>(swStock + i)] = gam.shopstock[static_cast<size_t>(i)];
  for (int i = 0; i < heromaskwords && i < static_cast<int>(hmask.size()); ++i)
    b[static_cast<size_t>(swHeroMasks + i)] = hmask[static_cast<size_t>(i)];
  for (int f = 0; f < 3; ++f) {
    const size_t t = static_cast<size_t>(kFollowerSlots[f]);
    b[static_cast<size_t>(swFollowers + f * 3)] = trail[t].x - ox * kTileSize;
    b[static_cast<size_t>(swFollowers + f * 3 + 1)] = trail[t].y - oy * kTileSize;
    b[static_cast<size_t>(swFollowers + f * 3 + 2)] = trail[t].dir;
  }
  for (int i = 0; i < kLowGlobals; ++i) {
    b[static_cast<size_t>(swGlobalsLow + i)] = globals[static_cast<size_t>(i)] & 0xFFFF;
    b[static_cast<size_t>(swGlobalsHigh + i)] = globals[static_cast<size_t>(i)] >> 16;
  }
  for (int i = kLowGlobals; i < globalcount; ++i) {
    const size_t at = static_cast<size_t>(swGlobalsExt + (i - kLowGlobals) * 2);
    b[at] = globals[static_cast<size_t>(i)] & 0xFFFF;
    b[at + 1] = globals[static_cast<size_t>(i)] >> 16;
  }
  const VehicleDefinition& d = vstate.def;
  b[swVehicle + vwActive] = vstate.active ? -1 : 0;
  b[swVehicle + vwNpc] = vstate.npc;
  const int phases[] = {vstate.mounting, vstate.rising, vstate.falling, vstate.dismount, vstate.cleanup, vstate.ahead};
  int bits = 0;
  for (int i = 0; i < 6; ++i)
    if (phases[i]) bits |= 1 << i;
  b[swVehicle + vwPhases] = bits;
  b[swVehicle + vwOldSpeed] = vstate.old_speed;
  b[swVehicle + vwSpeed] = d.speed;
  bits = 0;
  for (int i = 0; i < kVehicleFlags; ++i)
    if (d.flags[static_cast<size_t>(i)]) bits |= 1 << i;
  b[swVehicle + vwFlags] = bits;
  const int numbers[] = {d.random_battles, d.use_button,  d.menu_button, d.riding_tag, d.on_mount, d.on_dismount,
                         d.override_walls, d.blocked_by, d.mount_from,  d.dismount_to, d.elevation};
  for (int i = 0; i < 11; ++i) b[static_cast<size_t>(swVehicle + vwNumbers + i)] = numbers[i];
  b[swPictureMagic] = kSaveMagic;
  b[swHeroBitsMagic] = kSaveMagic;
  for (int s = 0; s < partyslots; ++s) {
    const size_t slot = static_cast<size_t>(s);
    for (int row = 0; row < 2; ++row)
      for (int v = 0; v < kPictureStats; ++v)
        b[static_cast<size_t>(swPictures + s * 2 * kPictureStats + row * kPictureStats + v)] =
            slots[slot].stats[static_cast<size_t>(row)][static_cast<size_t>(kPictureStat + v)];
    for (int i = 0; i < 5; ++i) b[static_cast<size_t>(swHeroBits + s * 5 + i)] = slots[slot].hbits[static_cast<size_t>(i)];
  }
  int pos = swInventoryExt;
  packinventory(inventoryslots, pos, b, kOldInventoryLast + 1, kInventorySlots - 1);
}

// A hero id + 1 from a save that names no hero empties the slot.
int checkedpartyhero(int value, int slot) {
  if (value >= 0 && value <= gen[genMaxHero] + 1) return value;
  debug("Save: party slot " + std::to_string(slot) + " holds bad hero " + std::to_string(value));
  return 0;
}

void unpackfirst(const std::vector<int>& b, Party& slots, int ox, int oy) {
  trail[0].x = ox * kTileSize + b[swLeaderX];
  trail[0].y = oy * kTileSize + b[swLeaderY];
  trail[0].dir = b[swLeaderDir];
  gam.battlecountdown = b[swBattleCountdown];
  camerax = b[swCameraX];
  cameray = b[swCameraY];
  const int saved = texttoint(gettext(b, swMoney, kMoneyChars), 0);
  money = std::clamp(saved, 0, kMaxMoney);
  if (money != saved) debug("Save: money " + std::to_string(saved) + " is out of range");
  const bool oldsaves =
      readbit(std::span<const int>(gen.data(), gen.size()), genBits2, genbit2oldsaves) != 0;
  for (int i = 0; i < kSavedGenWords; ++i) {
    if (!restoredgenword(i, oldsaves)) continue;
    const int v = b[static_cast<size_t>(swGen + i)];
    if (i == genMaxInventory && (v < 0 || v >= kInventorySlots)) {
      debug("Save: inventory size " + std::to_string(v) + " is out of range; the game's is kept");
      continue;
    }
    gen[static_cast<size_t>(i)] = v;
  }
  int pos = swNpcs;
  unpacknpcinstances(npcl, pos, b, kSavedNpcs, ox, oy);
  for (int i = 0; i < kSavedTags; ++i) tags[static_cast<size_t>(i)] = b[static_cast<size_t>(swTags + i)];
  for (int s = 0; s < partyslots; ++s) {
    const size_t slot = static_cast<size_t>(s);
    slots[slot].hero = checkedpartyhero(b[static_cast<size_t>(swPartyHeroes + s)], s);
    for (int row = 0; row < 2; ++row)
      for (int v = 0; v < kSavedStats; ++v)
        slots[slot].stats[static_cast<size_t>(row)][static_cast<size_t>(v)] =
            b[static_cast<size_t>(swStats + s * 2 * kSavedStats + row * kSavedStats + v)];
    for (int i = 0; i < 6; ++i) slots[slot].bmenu[static_cast<size_t>(i)] = b[static_cast<size_t>(swBattleMenus + s * 6 + i)];
    for (int l = 0; l < spelllistcount; ++l)
      for (int k = 0; k < spellsperlist; ++k)
        slots[slot].spelllists[static_cast<size_t>(l)][static_cast<size_t>(k)] =
            b[static_cast<size_t>(swSpells + (s * spelllistcount + l) * kSpellListWords + k)];
    for (int i = 0; i < 8; ++i) slots[slot].lmp[static_cast<size_t>(i)] = b[static_cast<size_t>(swLevelMp + s * 8 + i)];
    for (int j = 0; j < 2; ++j)
      slots[slot].exlev[static_cast<size_t>(j)] = texttoint(gettext(b, swExpLevel + (s * 2 + j) * kExpChars, kExpChars), 0);
    slots[slot].name = gettext(b, swNames + s * kNameChars, kNameChars);
    for (int i = 0; i < 5; ++i) slots[slot].eqstuff[static_cast<size_t>(i)] = b[static_cast<size_t>(swEquipment + s * 5 + i)];
  }
  const int mode = b[swInventoryMode];
  if (mode == 0) {
    pos = swInventoryMode;
    unpackoldinventory(inventoryslots, pos, b);
  } else if (mode == 1) {
    pos = swInventory;
    unpackinventory(inventoryslots, pos, b, 0, kOldInventoryLast);
  } else {
    debug("Save: unknown inventory mode " + std::to_string(mode) + "; the inventory stays empty");
  }
}

void unpackvehicle(const std::vector<int>& b) {
  VehicleDefinition& d = vstate.def;
  vstate.active = b[swVehicle + vwActive] ? -1 : 0;
  vstate.npc = b[swVehicle + vwNpc];
  const int phases = b[swVehicle + vwPhases];
  int* phase[] = {&vstate.mounting, &vstate.rising, &vstate.falling, &vstate.dismount, &vstate.cleanup, &vstate.ahead};
  for (int i = 0; i < 6; ++i) *phase[i] = flagword(phases & (1 << i));
  vstate.old_speed = b[swVehicle + vwOldSpeed];
  d.speed = b[swVehicle + vwSpeed];
  const int flags = b[swVehicle + vwFlags];
  for (int i = 0; i < kVehicleFlags; ++i) d.flags[static_cast<size_t>(i)] = flagword(flags & (1 << i));
  int* numbers[] = {&d.random_battles, &d.use_button,  &d.menu_button, &d.riding_tag, &d.on_mount, &d.on_dismount,
                    &d.override_walls, &d.blocked_by, &d.mount_from,  &d.dismount_to, &d.elevation};
  for (int i = 0; i < 11; ++i) *numbers[i] = b[static_cast<size_t>(swVehicle + vwNumbers + i)];
  // The vehicle's NPC indexes the NPC instances on every tick while riding.
  if (vstate.active && (vstate.npc < 0 || vstate.npc >= kNpcSlots)) {
    debug("Save: vehicle NPC " + std::to_string(vstate.npc) + " is out of range; the party is on foot");
    resetvehiclestate(vstate);
  }
}

void unpacksecond(const std::vector<int>& b, Party& slots, int ox, int oy, int mode) {
  const int stock = std::min<int>(static_cast<int>(gam.shopstock.size()), swHeroMasks);
  for (int i = 0; i < stock; ++i) gam.shopstock[static_cast<size_t>(i)] = b[static_cast<size_t>(swStock + i)];
  for (int i = 0; i < heromaskwords && i < static_cast<int>(hmask.size()); ++i)
    hmask[static_cast<size_t>(i)] = b[static_cast<size_t>(swHeroMasks + i)];
  for (int f = 0; f < 3; ++f) {
    const size_t t = static_cast<size_t>(kFollowerSlots[f]);
    trail[t].x = ox * kTileSize + b[static_cast<size_t>(swFollowers + f * 3)];
    trail[t].y = oy * kTileSize + b[static_cast<size_t>(swFollowers + f * 3 + 1)];
    trail[t].dir = b[static_cast<size_t>(swFollowers + f * 3 + 2)];
  }
  unpackvehicle(b);
  const bool pictures = b[swPictureMagic] == kSaveMagic;
  const bool herobits = b[swHeroBitsMagic] == kSaveMagic;
  for (int s = 0; s < partyslots; ++s) {
    const size_t slot = static_cast<size_t>(s);
    if (pictures)
      for (int row = 0; row < 2; ++row)
        for (int v = 0; v < kPictureStats; ++v)
          slots[slot].stats[static_cast<size_t>(row)][static_cast<size_t>(kPictureStat + v)] =
              b[static_cast<size_t>(swPictures + s * 2 * kPictureStats + row * kPictureStats + v)];
    if (herobits)
      for (int i = 0; i < 5; ++i) slots[slot].hbits[static_cast<size_t>(i)] = b[static_cast<size_t>(swHeroBits + s * 5 + i)];
  }
  for (int i = 0; i < kLowGlobals; ++i)
    globals[static_cast<size_t>(i)] = (b[static_cast<size_t>(swGlobalsLow + i)] & 0xFFFF) |
                                      static_cast<int>(static_cast<uint32_t>(b[static_cast<size_t>(swGlobalsHigh + i)]) << 16);
  for (int i = kLowGlobals; i < globalcount; ++i) {
    const size_t at = static_cast<size_t>(swGlobalsExt + (i - kLowGlobals) * 2);
    globals[static_cast<size_t>(i)] = (b[at] & 0xFFFF) | static_cast<int>(static_cast<uint32_t>(b[at + 1]) << 16);
  }
  if (mode == 1) {
    int pos = swInventoryExt;
    unpackinventory(inventoryslots, pos, b, kOldInventoryLast + 1, kInventorySlots - 1);
  }
  refreshinventorytexts();
  // Saves without picture or hero-bit data take them from the heroes' definitions.
  if (pictures && herobits) return;
  for (int s = 0; s < partyslots; ++s) {
    const size_t slot = static_cast<size_t>(s);
    if (slots[slot].hero <= 0) continue;
    HeroDef hero;
    loadherodef(hero, slots[slot].hero - 1);
    if (!pictures) {
      slots[slot].stats[0][statPicture] = hero.battle_pic;
      slots[slot].stats[0][statPalette] = hero.battle_pal;
      slots[slot].stats[1][statPicture] = hero.walk_pic;
      slots[slot].stats[1][statPalette] = hero.walk_pal;
      slots[slot].stats[0][statDefaultWeapon] = hero.weapon + 1;
    }
    if (!herobits)
      for (size_t i = 0; i < hero.bits.size(); ++i) slots[slot].hbits[i] = hero.bits[i];
  }
}

}  // namespace

int saveslotversion(const std::string& savefile, int slot) {
  if (slot < 0 || slot > kLastSaveSlot || savefile.empty()) return 0;
  const int64_t offset = static_cast<int64_t>(slot) * kSaveSlotBytes;
  if (filesize(savefile) < offset + 2) return 0;
  // File positions of the field helpers count from 1.
  return readshortfromfile(savefile, offset + 1);
}

SaveSlotWords packsaveslot(const Party& slots) {
  SaveSlotWords w;
  int ox = 0, oy = 0;
  mapoffset(gam.mapnum, ox, oy);
  packfirst(w.first, slots, ox, oy);
  packsecond(w.second, slots, ox, oy);
  return w;
}

bool unpacksaveslot(const SaveSlotWords& words, Party& slots) {
  const int version = words.first[swVersion];
  if (version != kSaveVersion && version != kOldSaveVersion) {
    debug("Save: version " + std::to_string(version) + " is not read");
    return false;
  }
  int map = words.first[swMap];
  if (map < 0 || map > gen[genMaxMap]) {
    debug("Save: map " + std::to_string(map) + " is out of range; map 0 is used");
    map = 0;
  }
  gam.mapnum = map;
  int ox = 0, oy = 0;
  mapoffset(map, ox, oy);
  unpackfirst(words.first, slots, ox, oy);
  unpacksecond(words.second, slots, ox, oy, words.first[swInventoryMode]);
  if (version == kOldSaveVersion) gen[genVersion] = kSaveVersion;
  return true;
}

bool writesaveslot(int slot, const Party& slots) {
  if (!slotinrange(slot, "writesaveslot")) return false;
  const SaveSlotWords w = packsaveslot(slots);
  const size_t start = static_cast<size_t>(slot) * kSaveSlotBytes;
  std::string data = savefilebytes(start + kSaveSlotBytes);
  data.replace(start, kSaveRecordBytes, wordbytes(w.first));
  data.replace(start + kSaveRecordBytes, kSaveRecordBytes, wordbytes(w.second));
  return replacesavefile(data, "slot " + std::to_string(slot));
}

bool loadsaveslot(int slot, Party& slots) {
  // Words the save does not restore take the game's own values.
  loadgeneraldata();
  if (!slotinrange(slot, "loadsaveslot")) return false;
  SaveSlotWords w;
  if (!readslotwords(slot, w)) return false;
  return unpacksaveslot(w, slots);
}

void readglobalsfromslot(int slot, int first, int last) {
  first = std::max(first, 0);
  last = std::min(last, globalcount - 1);
  if (!filepresent(savefilepath) || !slotinrange(slot, "readglobalsfromslot")) {
    for (int i = first; i <= last; ++i) globals[static_cast<size_t>(i)] = 0;
    return;
  }
  std::vector<uint8_t> data;
  readwholefile(savefilepath, data);
  const size_t base = static_cast<size_t>(slot) * kSaveSlotBytes;
  auto word = [&](size_t at) {
    return at + 1 < data.size() ? readle16(&data[at]) : 0;
  };
  for (int i = first; i <= last; ++i) {
    const size_t g = static_cast<size_t>(i);
    const size_t lo = i < kLowGlobals ? base + kGlobalsLowByte + 2 * g : base + kGlobalsExtByte + 4 * (g - kLowGlobals);
    const size_t hi = i < kLowGlobals ? base + kGlobalsHighByte + 2 * g : lo + 2;
    globals[g] = (word(lo) & 0xFFFF) | static_cast<int>(static_cast<uint32_t>(word(hi)) << 16);
  }
}

bool writeglobalstoslot(int slot, int first, int last) {
  if (!slotinrange(slot, "writeglobalstoslot")) return false;
  first = std::max(first, 0);
  last = std::min(last, globalcount - 1);
  const size_t base = static_cast<size_t>(slot) * kSaveSlotBytes;
  std::string data = savefilebytes(base + kSaveSlotBytes);
  auto put = [&](size_t at, int v) {
    data[at] = static_cast<char>(v & 0xFF);
    data[at + 1] = static_cast<char>((v >> 8) & 0xFF);
  };
  for (int i = first; i <= last; ++i) {
    const size_t g = static_cast<size_t>(i);
    const size_t lo = i < kLowGlobals ? base + kGlobalsLowByte + 2 * g : base + kGlobalsExtByte + 4 * (g - kLowGlobals);
    const size_t hi = i < kLowGlobals ? base + kGlobalsHighByte + 2 * g : lo + 2;
    put(lo, globals[g]);
    put(hi, globals[g] >> 16);
  }
  return replacesavefile(data, "globals of slot " + std::to_string(slot));
}

void resetworldstate(Party& slots) {
  gam.mapnum = 0;
  // The map of the ended playthrough is not saved as state on the next arrival.
  gam.prevmapnum = -1;
  trail[0].x = trail[0].y = trail[0].dir = 0;
  gam.battlecountdown = 0;
  camerax = cameray = 0;
  money = 0;
  loadgeneraldata();
  clearnpcinstances(npcl, -1);
  // Every tag, the one-time and automatic ones above the saved words too, so
  // a new game starts with none of the last one's.
  std::fill(tags.begin(), tags.end(), 0);
  slots.fill(PartySlot{});
  std::fill(gam.shopstock.begin(), gam.shopstock.end(), 0);
  std::fill(hmask.begin(), hmask.end(), 0);
  std::fill(globals.begin(), globals.end(), 0);
  emptyinventory(inventoryslots);
  resetvehiclestate(vstate);
  zerovehicledef(vstate.def);
  deleteallmapstatefiles();
  for (WalkaboutGraphics& g : npcwalkgraphics) unloadspritegraphic(g);
  for (Walker& w : walkers) unloadspritegraphic(w.graphics);
  freeboxborders();
}
