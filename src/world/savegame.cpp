#include "world/savegame.h"

#include <algorithm>
#include <cstdint>
#include <span>
#include <type_traits>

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
#include "world/vehiclestate.h"
#include "world/walls.h"

std::string savefilepath;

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
constexpr int kNpcSlots = 300;

// Which of a slot's two records a value lies in.
enum SaveRecord { firstrecord, secondrecord };

std::vector<int>& recordof(SaveSlotWords& w, SaveRecord r) { return r == firstrecord ? w.first : w.second; }
const std::vector<int>& recordof(const SaveSlotWords& w, SaveRecord r) { return r == firstrecord ? w.first : w.second; }

int& wordat(std::vector<int>& rec, int at) { return rec[static_cast<size_t>(at)]; }
int wordat(const std::vector<int>& rec, int at) { return rec[static_cast<size_t>(at)]; }

int flagword(int v) { return v ? -1 : 0; }

// ---- Party slots ----

// The parts of a party slot the save holds (learnmask is not saved).
enum class SlotField { hero, stats, bmenu, spelllists, lmp, exlev, name, eqstuff, pictures, hbits };
// A value is saved as a word, as a number in decimal text, or (the name) as a text.
enum class SlotForm { word, number, text };

// Where a party slot field lies: slot s from at + s x runs x runwords, in
// runs (the rows of the stats, the spell lists) of runwords words; each value
// takes `chars` words. A field with a magic word is read only when that word
// holds kSaveMagic, and writing the field writes the magic word.
struct SlotFieldPlace {
  SlotField field;
  SaveRecord record;
  int at;
  int runs;
  int runwords;
  SlotForm form = SlotForm::word;
  int chars = 1;
  int magic = -1;
};

constexpr SlotFieldPlace kSlotFields[] = {
    {SlotField::hero, firstrecord, swPartyHeroes, 1, 1},
    {SlotField::stats, firstrecord, swStats, 2, kSavedStats},
    {SlotField::bmenu, firstrecord, swBattleMenus, 1, battlemenuentries},
    {SlotField::spelllists, firstrecord, swSpells, spelllistcount, kSpellListWords},
    {SlotField::lmp, firstrecord, swLevelMp, 1, levelmplevels},
    {SlotField::exlev, firstrecord, swExpLevel, 1, 2 * kExpChars, SlotForm::number, kExpChars},
    {SlotField::name, firstrecord, swNames, 1, kNameChars, SlotForm::text, kNameChars},
    {SlotField::eqstuff, firstrecord, swEquipment, 1, equipslots},
    {SlotField::pictures, secondrecord, swPictures, 2, kPictureStats, SlotForm::word, 1, swPictureMagic},
    {SlotField::hbits, secondrecord, swHeroBits, 1, herobitwords, SlotForm::word, 1, swHeroBitsMagic},
};

constexpr bool slotfieldsfit() {
  for (const SlotFieldPlace& f : kSlotFields)
    if (f.at + partyslots * f.runs * f.runwords > kSaveRecordWords) return false;
  return true;
}
static_assert(slotfieldsfit(), "every party slot field lies inside its record");

// Run r of a field's values (Slot: PartySlot or const PartySlot); the name
// is a text and has none.
template <typename Slot>
auto slotvalues(Slot& p, SlotField f, int r) {
  using Values = std::span<std::conditional_t<std::is_const_v<Slot>, const int, int>>;
  const size_t run = static_cast<size_t>(r);
  switch (f) {
    case SlotField::hero: return Values(&p.hero, 1);
    case SlotField::stats: return Values(p.stats[run]).first(kSavedStats);
    case SlotField::bmenu: return Values(p.bmenu);
    case SlotField::spelllists: return Values(p.spelllists[run]);
    case SlotField::lmp: return Values(p.lmp);
    case SlotField::exlev: return Values(p.exlev);
    case SlotField::eqstuff: return Values(p.eqstuff);
    case SlotField::pictures: return Values(p.stats[run]).subspan(kPictureStat, kPictureStats);
    case SlotField::hbits: return Values(p.hbits);
    case SlotField::name: break;
  }
  return Values();
}

// The word of value i of run r of the field, for the slot.
int slotvalueword(const SlotFieldPlace& f, int slot, int run, size_t i) {
  return f.at + (slot * f.runs + run) * f.runwords + static_cast<int>(i) * f.chars;
}

// ---- Walking heroes ----

// Where each walking hero's trail point lies: the leader's in the first
// record, the three followers' in the second.
struct WalkerPlace {
  SaveRecord record;
  int at;
};
constexpr WalkerPlace kWalkerPlaces[activeslots] = {
    {firstrecord, swLeaderX}, {secondrecord, swFollowers}, {secondrecord, swFollowers + 3}, {secondrecord, swFollowers + 6}};

// The saved fields of a trail point, words from its place; a position is
// saved relative to the map's origin on its axis. The height is not saved.
struct TrailField {
  int TrailPoint::*value;
  int word;
  int MapOrigin::*origin;
};
constexpr TrailField kTrailFields[] = {
    {&TrailPoint::x, 0, &MapOrigin::x}, {&TrailPoint::y, 1, &MapOrigin::y}, {&TrailPoint::dir, 2, nullptr}};

// ---- The vehicle ----

// Words of the vehicle block, from swVehicle.
constexpr int vwActive = 0, vwNpc = 5, vwPhases = 6, vwOldSpeed = 7, vwSpeed = 8, vwFlags = 9, vwNumbers = 11;
// A vehicle value is saved as the whole word, as the whole word holding -1
// or 0, or as bit n (a form of n >= 0) of a word of flags.
constexpr int kWholeWord = -2, kFlagWord = -1;

// A value of the vehicle block: a field of the state, of its definition, or
// one of the definition's flags.
struct VehicleField {
  int word;
  int form;
  int VehicleState::*state = nullptr;
  int VehicleDefinition::*def = nullptr;
  int flag = -1;
};
constexpr VehicleField statefield(int word, int form, int VehicleState::*v) { return {word, form, v, nullptr, -1}; }
constexpr VehicleField deffield(int word, int VehicleDefinition::*v) { return {word, kWholeWord, nullptr, v, -1}; }
constexpr VehicleField flagfield(int flag) { return {vwFlags, flag, nullptr, nullptr, flag}; }

constexpr VehicleField kVehicleFields[] = {
    statefield(vwActive, kFlagWord, &VehicleState::active),
    statefield(vwNpc, kWholeWord, &VehicleState::npc),
    statefield(vwPhases, 0, &VehicleState::mounting),
    statefield(vwPhases, 1, &VehicleState::rising),
    statefield(vwPhases, 2, &VehicleState::falling),
    statefield(vwPhases, 3, &VehicleState::dismount),
    statefield(vwPhases, 4, &VehicleState::cleanup),
    statefield(vwPhases, 5, &VehicleState::ahead),
    statefield(vwOldSpeed, kWholeWord, &VehicleState::old_speed),
    deffield(vwSpeed, &VehicleDefinition::speed),
    flagfield(0), flagfield(1), flagfield(2), flagfield(3), flagfield(4), flagfield(5), flagfield(6), flagfield(7),
    flagfield(8),
    deffield(vwNumbers, &VehicleDefinition::random_battles),
    deffield(vwNumbers + 1, &VehicleDefinition::use_button),
    deffield(vwNumbers + 2, &VehicleDefinition::menu_button),
    deffield(vwNumbers + 3, &VehicleDefinition::riding_tag),
    deffield(vwNumbers + 4, &VehicleDefinition::on_mount),
    deffield(vwNumbers + 5, &VehicleDefinition::on_dismount),
    deffield(vwNumbers + 6, &VehicleDefinition::override_walls),
    deffield(vwNumbers + 7, &VehicleDefinition::blocked_by),
    deffield(vwNumbers + 8, &VehicleDefinition::mount_from),
    deffield(vwNumbers + 9, &VehicleDefinition::dismount_to),
    deffield(vwNumbers + 10, &VehicleDefinition::elevation),
};

constexpr int vehicleflagfields() {
  int n = 0;
  for (const VehicleField& f : kVehicleFields) n += f.flag >= 0;
  return n;
}
static_assert(vehicleflagfields() == kVehicleFlags, "every flag of the vehicle definition is saved");

// The value a field names (State: VehicleState or const VehicleState).
template <typename State>
auto& vehiclevalue(State& v, const VehicleField& f) {
  if (f.state) return v.*(f.state);
  if (f.def) return v.def.*(f.def);
  return v.def.flags[static_cast<size_t>(f.flag)];
}

void packvehicle(const VehicleState& v, std::vector<int>& b) {
  for (const VehicleField& f : kVehicleFields) {
    int& w = wordat(b, swVehicle + f.word);
    const int value = vehiclevalue(v, f);
    if (f.form == kWholeWord) w = value;
    else if (f.form == kFlagWord) w = flagword(value);
    else if (value) w |= 1 << f.form;
  }
}

void unpackvehicle(const std::vector<int>& b, VehicleState& v) {
  for (const VehicleField& f : kVehicleFields) {
    const int w = wordat(b, swVehicle + f.word);
    vehiclevalue(v, f) = f.form == kWholeWord ? w : f.form == kFlagWord ? flagword(w) : flagword(w & (1 << f.form));
  }
  // The vehicle's NPC indexes the NPC instances on every tick while riding.
  if (v.active && (v.npc < 0 || v.npc >= kNpcSlots)) {
    debug("Save: vehicle NPC " + std::to_string(v.npc) + " is out of range; the party is on foot");
    resetvehiclestate(v);
  }
}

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

bool replacesavefile(const std::string& data, const std::string& what, std::string* problem = nullptr) {
  std::string why;
  if (replacewholefile(savefilepath, data, &why)) return true;
  const std::string message =
      "Could not save " + what + " to " + savefilepath + " (" + why + "); the previous file is unchanged";
  debug(message);
  if (problem) *problem = message;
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

void putwords(std::vector<int>& b, int at, std::span<const int> values) {
  std::copy(values.begin(), values.end(), b.begin() + at);
}

void getwords(const std::vector<int>& b, int at, std::span<int> values) {
  std::copy_n(b.begin() + at, values.size(), values.begin());
}

// Globals 0..1024 as a low and a high section, the rest as pairs of words.
void packglobals(std::vector<int>& b) {
  for (int i = 0; i < kLowGlobals; ++i) {
    const int g = globals[static_cast<size_t>(i)];
    wordat(b, swGlobalsLow + i) = g & 0xFFFF;
    wordat(b, swGlobalsHigh + i) = g >> 16;
  }
  for (int i = kLowGlobals; i < globalcount; ++i) {
    const int at = swGlobalsExt + (i - kLowGlobals) * 2;
    wordat(b, at) = globals[static_cast<size_t>(i)] & 0xFFFF;
    wordat(b, at + 1) = globals[static_cast<size_t>(i)] >> 16;
  }
}

int joinwords(int low, int high) { return (low & 0xFFFF) | static_cast<int>(static_cast<uint32_t>(high) << 16); }

void unpackglobals(const std::vector<int>& b) {
  for (int i = 0; i < kLowGlobals; ++i)
    globals[static_cast<size_t>(i)] = joinwords(wordat(b, swGlobalsLow + i), wordat(b, swGlobalsHigh + i));
  for (int i = kLowGlobals; i < globalcount; ++i) {
    const int at = swGlobalsExt + (i - kLowGlobals) * 2;
    globals[static_cast<size_t>(i)] = joinwords(wordat(b, at), wordat(b, at + 1));
  }
}

void packfirst(std::vector<int>& b, int ox, int oy) {
  b[swVersion] = kSaveVersion;
  b[swMap] = gamerecord.mapnum;
  b[swBattleCountdown] = gamerecord.battlecountdown;
  b[swCameraX] = camerax;
  b[swCameraY] = cameray;
  puttext(b, swMoney, kMoneyChars, std::to_string(money));
  putwords(b, swGen, std::span<const int>(gen.data(), kSavedGenWords));
  int pos = swNpcs;
  packnpcinstances(npcl, pos, b, kSavedNpcs, ox, oy);
  putwords(b, swTags, std::span<const int>(tags.data(), kSavedTags));
  // The old form is written for older readers; it marks the current form in use.
  std::vector<InventoryEntry> inv = inventoryslots;
  pos = swInventoryMode;
  packoldinventory(inv, pos, b);
  pos = swInventory;
  packinventory(inventoryslots, pos, b, 0, kOldInventoryLast);
}

void packsecond(std::vector<int>& b) {
  const size_t stock = std::min<size_t>(gamerecord.shopstock.size(), swHeroMasks);
  putwords(b, swStock, std::span<const int>(gamerecord.shopstock.data(), stock));
  putwords(b, swHeroMasks, std::span<const int>(hmask.data(), std::min<size_t>(heromaskwords, hmask.size())));
  packglobals(b);
  packvehicle(vehiclestate, b);
  int pos = swInventoryExt;
  packinventory(inventoryslots, pos, b, kOldInventoryLast + 1, kInventorySlots - 1);
}

// A hero id + 1 from a save that names no hero empties the slot.
int checkedpartyhero(int value, int slot) {
  if (value >= 0 && value <= gen[genMaxHero] + 1) return value;
  debug("Save: party slot " + std::to_string(slot) + " holds bad hero " + std::to_string(value));
  return 0;
}

// The first record up to the party: the countdown, camera, money, the
// restored gen words, the NPCs and the tags.
void unpackfirst(const std::vector<int>& b, int ox, int oy) {
  gamerecord.battlecountdown = b[swBattleCountdown];
  camerax = b[swCameraX];
  cameray = b[swCameraY];
  const int saved = texttoint(gettext(b, swMoney, kMoneyChars), 0);
  money = std::clamp(saved, 0, kMaxMoney);
  if (money != saved) debug("Save: money " + std::to_string(saved) + " is out of range");
  const bool oldsaves =
      readbit(std::span<const int>(gen.data(), gen.size()), genBits2, genbit2oldsaves) != 0;
  for (int i = 0; i < kSavedGenWords; ++i) {
    if (!restoredgenword(i, oldsaves)) continue;
    const int v = wordat(b, swGen + i);
    if (i == genMaxInventory && (v < 0 || v >= kInventorySlots)) {
      debug("Save: inventory size " + std::to_string(v) + " is out of range; the game's is kept");
      continue;
    }
    gen[static_cast<size_t>(i)] = v;
  }
  int pos = swNpcs;
  unpacknpcinstances(npcl, pos, b, kSavedNpcs, ox, oy);
  getwords(b, swTags, std::span<int>(tags.data(), kSavedTags));
}

// The first record's inventory, in the form its mode word names.
void unpackfirstinventory(const std::vector<int>& b) {
  const int mode = b[swInventoryMode];
  int pos = swInventoryMode;
  if (mode == 0) {
    unpackoldinventory(inventoryslots, pos, b);
  } else if (mode == 1) {
    pos = swInventory;
    unpackinventory(inventoryslots, pos, b, 0, kOldInventoryLast);
  } else {
    debug("Save: unknown inventory mode " + std::to_string(mode) + "; the inventory stays empty");
  }
}

void unpacksecond(const std::vector<int>& b, int mode) {
  const size_t stock = std::min<size_t>(gamerecord.shopstock.size(), swHeroMasks);
  getwords(b, swStock, std::span<int>(gamerecord.shopstock.data(), stock));
  getwords(b, swHeroMasks, std::span<int>(hmask.data(), std::min<size_t>(heromaskwords, hmask.size())));
  unpackvehicle(b, vehiclestate);
  unpackglobals(b);
  if (mode == 1) {
    int pos = swInventoryExt;
    unpackinventory(inventoryslots, pos, b, kOldInventoryLast + 1, kInventorySlots - 1);
  }
  refreshinventorytexts();
}

// Saves without picture or hero-bit data take them from the heroes' definitions.
void takemissingfromdefinitions(const SaveSlotWords& words, Party& slots) {
  const bool pictures = savedpictures(words);
  const bool herobits = wordat(words.second, swHeroBitsMagic) == kSaveMagic;
  if (pictures && herobits) return;
  for (PartySlot& p : slots) {
    if (p.hero <= 0) continue;
    HeroDef hero;
    loadherodef(hero, p.hero - 1);
    if (!pictures) {
      p.stats[0][statPicture] = hero.battle_pic;
      p.stats[0][statPalette] = hero.battle_pal;
      p.stats[1][statPicture] = hero.walk_pic;
      p.stats[1][statPalette] = hero.walk_pal;
      p.stats[0][statDefaultWeapon] = hero.weapon + 1;
    }
    if (!herobits)
      for (size_t i = 0; i < hero.bits.size(); ++i) p.hbits[i] = hero.bits[i];
  }
}

TrailPoint& walkerpoint(int member) { return trail[static_cast<size_t>(member * membertrailgap)]; }

}  // namespace

int savedmap(const SaveSlotWords& w) { return wordat(w.first, swMap); }

std::array<int, 3> savedplaytime(const SaveSlotWords& w) {
  const int at = static_cast<int>(swGen);
  return {wordat(w.first, at + genDays), wordat(w.first, at + genHours), wordat(w.first, at + genMinutes)};
}

bool savedpictures(const SaveSlotWords& w) { return wordat(w.second, swPictureMagic) == kSaveMagic; }

int saveslotversion(const std::string& savefile, int slot) {
  if (slot < 0 || slot > kLastSaveSlot || savefile.empty()) return 0;
  const int64_t offset = static_cast<int64_t>(slot) * kSaveSlotBytes;
  if (filesize(savefile) < offset + 2) return 0;
  // File positions of the field helpers count from 1.
  return readshortfromfile(savefile, offset + 1);
}

void packpartyslot(const PartySlot& p, int slot, SaveSlotWords& w) {
  for (const SlotFieldPlace& f : kSlotFields) {
    std::vector<int>& rec = recordof(w, f.record);
    if (f.magic >= 0) wordat(rec, f.magic) = kSaveMagic;
    if (f.form == SlotForm::text) {
      puttext(rec, slotvalueword(f, slot, 0, 0), f.chars, p.name);
      continue;
    }
    for (int r = 0; r < f.runs; ++r) {
      const auto values = slotvalues(p, f.field, r);
      for (size_t i = 0; i < values.size(); ++i) {
        const int at = slotvalueword(f, slot, r, i);
        if (f.form == SlotForm::number) puttext(rec, at, f.chars, std::to_string(values[i]));
        else wordat(rec, at) = values[i];
      }
    }
  }
}

void unpackpartyslot(const SaveSlotWords& w, int slot, PartySlot& p) {
  for (const SlotFieldPlace& f : kSlotFields) {
    const std::vector<int>& rec = recordof(w, f.record);
    if (f.magic >= 0 && wordat(rec, f.magic) != kSaveMagic) continue;
    if (f.form == SlotForm::text) {
      p.name = gettext(rec, slotvalueword(f, slot, 0, 0), f.chars);
      continue;
    }
    for (int r = 0; r < f.runs; ++r) {
      const auto values = slotvalues(p, f.field, r);
      for (size_t i = 0; i < values.size(); ++i) {
        const int at = slotvalueword(f, slot, r, i);
        values[i] = f.form == SlotForm::number ? texttoint(gettext(rec, at, f.chars), 0) : wordat(rec, at);
      }
    }
  }
}

void packwalkerpoint(const TrailPoint& t, int member, MapOrigin origin, SaveSlotWords& w) {
  const WalkerPlace& place = kWalkerPlaces[member];
  for (const TrailField& f : kTrailFields)
    wordat(recordof(w, place.record), place.at + f.word) = t.*f.value - (f.origin ? origin.*f.origin : 0);
}

void unpackwalkerpoint(const SaveSlotWords& w, int member, MapOrigin origin, TrailPoint& t) {
  const WalkerPlace& place = kWalkerPlaces[member];
  for (const TrailField& f : kTrailFields)
    t.*f.value = (f.origin ? origin.*f.origin : 0) + wordat(recordof(w, place.record), place.at + f.word);
}

SaveSlotWords packsaveslot(const Party& slots) {
  SaveSlotWords w;
  int ox = 0, oy = 0;
  mapoffset(gamerecord.mapnum, ox, oy);
  packfirst(w.first, ox, oy);
  packsecond(w.second);
  for (int s = 0; s < partyslots; ++s) packpartyslot(slots[static_cast<size_t>(s)], s, w);
  const MapOrigin origin{ox * kTileSize, oy * kTileSize};
  for (int m = 0; m < activeslots; ++m) packwalkerpoint(walkerpoint(m), m, origin, w);
  return w;
}

bool unpacksaveslot(const SaveSlotWords& words, Party& slots) {
  const int version = words.first[swVersion];
  if (!readablesaveversion(version)) {
    debug("Save: version " + std::to_string(version) + " is not read");
    return false;
  }
  int map = words.first[swMap];
  if (map < 0 || map > gen[genMaxMap]) {
    debug("Save: map " + std::to_string(map) + " is out of range; map 0 is used");
    map = 0;
  }
  gamerecord.mapnum = map;
  int ox = 0, oy = 0;
  mapoffset(map, ox, oy);
  const MapOrigin origin{ox * kTileSize, oy * kTileSize};
  for (int m = 0; m < activeslots; ++m) unpackwalkerpoint(words, m, origin, walkerpoint(m));
  unpackfirst(words.first, ox, oy);
  for (int s = 0; s < partyslots; ++s) {
    PartySlot& p = slots[static_cast<size_t>(s)];
    unpackpartyslot(words, s, p);
    p.hero = checkedpartyhero(p.hero, s);
  }
  unpackfirstinventory(words.first);
  unpacksecond(words.second, words.first[swInventoryMode]);
  takemissingfromdefinitions(words, slots);
  if (version == kOldSaveVersion) gen[genVersion] = kSaveVersion;
  return true;
}

bool writesaveslot(int slot, const Party& slots, std::string* problem) {
  if (!slotinrange(slot, "writesaveslot")) {
    if (problem) *problem = "save slot " + std::to_string(slot) + " is out of range";
    return false;
  }
  const SaveSlotWords w = packsaveslot(slots);
  const size_t start = static_cast<size_t>(slot) * kSaveSlotBytes;
  std::string data = savefilebytes(start + kSaveSlotBytes);
  data.replace(start, kSaveRecordBytes, wordbytes(w.first));
  data.replace(start + kSaveRecordBytes, kSaveRecordBytes, wordbytes(w.second));
  return replacesavefile(data, "slot " + std::to_string(slot), problem);
}

bool loadsaveslot(int slot, Party& slots) {
  // Words the save does not restore take the game's own values.
  loadgeneraldata();
  if (!slotinrange(slot, "loadsaveslot")) return false;
  SaveSlotWords w;
  if (!readslotwords(slot, w)) return false;
  return unpacksaveslot(w, slots);
}

bool erasesaveslot(int slot) {
  if (!slotinrange(slot, "erasesaveslot")) return false;
  const int64_t at = static_cast<int64_t>(slot) * kSaveSlotBytes;
  if (!filepresent(savefilepath) || filesize(savefilepath) <= at) return true;
  std::string data;
  if (!readwholefile(savefilepath, data)) {
    debug("Could not read " + savefilepath + "; slot " + std::to_string(slot) + " is not erased");
    return false;
  }
  // Only the bytes the file has: a version word cut by the file's end is
  // cleared as far as it reaches.
  const size_t start = static_cast<size_t>(at);
  for (size_t i = start; i < std::min(start + 2, data.size()); ++i) data[i] = '\0';
  return replacesavefile(data, "the erased slot " + std::to_string(slot));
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
  gamerecord.mapnum = 0;
  // The map of the ended playthrough is not saved as state on the next arrival.
  gamerecord.prevmapnum = -1;
  trail[0].x = trail[0].y = trail[0].dir = 0;
  gamerecord.battlecountdown = 0;
  camerax = cameray = 0;
  money = 0;
  loadgeneraldata();
  // The records of the party, the NPCs and the vehicle start afresh whole,
  // the vehicle's definition with them.
  slots.fill(PartySlot{});
  clearnpcinstances(npcl, -1);
  resetvehiclestate(vehiclestate);
  // Every tag, the one-time and automatic ones above the saved words too, so
  // a new game starts with none of the last one's.
  std::fill(tags.begin(), tags.end(), 0);
  std::fill(gamerecord.shopstock.begin(), gamerecord.shopstock.end(), 0);
  std::fill(hmask.begin(), hmask.end(), 0);
  std::fill(globals.begin(), globals.end(), 0);
  emptyinventory(inventoryslots);
  deleteallmapstatefiles();
  for (WalkaboutGraphics& g : npcwalkgraphics) unloadspritegraphic(g);
  for (Walker& w : walkers) unloadspritegraphic(w.graphics);
  freeboxborders();
}
