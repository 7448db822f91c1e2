#include "world/savesummary.h"

#include <cstdint>

#include "base/binfile.h"
#include "base/bytereader.h"
#include "gamedata/general.h"
#include "gamedata/heroes.h"
#include "gamedata/texts.h"
#include "graphics/spritecache.h"
#include "world/gamestate.h"
#include "world/playtime.h"
#include "world/savegame.h"

namespace {

constexpr int kPickerSlots = 4;
constexpr int kBattlePictureType = 0;
constexpr char kDroppedNameCode = static_cast<char>(255);  // not shown in a name

// Reads one record of words; false when the file gives fewer than a whole record.
bool readrecord(ByteReader& r, std::vector<int>& words) {
  if (!r.fits(static_cast<int64_t>(words.size()), 2)) return false;
  for (int& w : words) w = r.s16();
  return r.ok();
}

// The slot's words: the first record must be whole for the slot to count;
// a short second record stays zeros (no saved pictures).
bool readslot(int slot, SaveSlotWords& words) {
  FileHandle f = openforread(savefilepath);
  if (!f) return false;
  ByteReader r = ByteReader::overfile(f.get(), static_cast<int64_t>(slot) * kSaveSlotBytes, kSaveSlotBytes);
  if (!readrecord(r, words.first)) return false;
  std::vector<int> second(static_cast<size_t>(kSaveRecordWords), 0);
  if (readrecord(r, second)) words.second = std::move(second);
  return true;
}

bool heroinrange(int id) { return id >= 1 && id <= gen[genMaxHero] + 1; }

// The battle picture: from the save when it holds them, else from the definition.
void takepicture(SaveSlotHero& hero, const PartySlot& p, bool fromsave) {
  int picture = p.stats[0][statPicture], palette = p.stats[0][statPalette];
  if (!fromsave) {
    HeroDef def;
    loadherodef(def, hero.id - 1);
    picture = def.battle_pic;
    palette = def.battle_pal;
  }
  if (picture < 0 || picture > gen[genMaxHeroPic]) return;
  hero.picture = frame_fetch(kBattlePictureType, picture);
  if (hero.picture) hero.palette = PaletteRef::fetch(palette, kBattlePictureType, picture);
}

}  // namespace

SaveSlotSummary readsaveslotsummary(int slot) {
  SaveSlotSummary s;
  if (slot < 0 || slot >= kPickerSlots) return s;
  SaveSlotWords words;
  if (!readslot(slot, words) || !readablesaveversion(words.first[0])) return s;
  s.used = true;
  const auto time = savedplaytime(words);
  s.playtime = playtimetext(time[0], time[1], time[2]);
  const bool pictures = savedpictures(words);
  bool leader = false;
  for (int h = 0; h < kPickerSlots; ++h) {
    PartySlot p;
    unpackpartyslot(words, h, p);
    if (!heroinrange(p.hero)) continue;
    SaveSlotHero& hero = s.heroes[static_cast<size_t>(h)];
    hero.id = p.hero;
    hero.level = p.stats[0][statLevel];
    takepicture(hero, p, pictures);
    if (leader) continue;
    leader = true;
    for (char c : p.name)
      if (c != kDroppedNameCode) s.leadername += c;
    s.leaderlevel = hero.level;
  }
  const int map = savedmap(words);
  if (map >= 0 && map <= gen[genMaxMap]) {
    s.map = map;
    s.mapname = loadmapname(map);
  }
  return s;
}
