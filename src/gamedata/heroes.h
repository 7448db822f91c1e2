// Hero definitions: the 636-byte records of the game's ".dt0" lump.
#pragma once
#include <array>
#include <string>

constexpr int kHeroRecordBytes = 636;
constexpr int kHeroStatCount = 12;
constexpr int kHeroSpellLists = 4;
constexpr int kHeroSpellsPerList = 24;
// Bit of hero bit word 1: the hero asks for a name as it joins the party.
constexpr int kNameScreenBit = 8;

struct HeroSpell {
  int attack = 0;  // attack id + 1, 0 empty
  int learn = 0;   // n > 0 learnt on reaching level n - 1; 0 only taught
  bool operator==(const HeroSpell&) const = default;
};

struct HeroDef {
  std::string name;  // up to 16 characters
  int battle_pic = 0, battle_pal = 0;
  int walk_pic = 0, walk_pal = 0;
  int portrait = 0;
  int portrait_pal = 0;
  int start_level = 0;  // -1 the party's average level
  int weapon = 0;
  std::array<int, kHeroStatCount> lev0{};
  std::array<int, kHeroStatCount> lev99{};
  std::array<std::array<HeroSpell, kHeroSpellsPerList>, kHeroSpellLists> spells{};
  std::array<int, 3> bits{};
  std::array<std::string, kHeroSpellLists> list_names;  // up to 10 characters
  std::array<int, kHeroSpellLists> list_types{};
  std::array<int, 4> tags{};
  int max_name_len = 0;  // 0 = 16
  // Words 297..300, carried with the record; battle reads them as the hand
  // points (x, y) of attack poses 0 and 1.
  std::array<int, 4> extra{};
  bool operator==(const HeroDef&) const = default;
};

// The longest name a hero may be given (max_name_len, 0 meaning 16).
int heronamelimit(const HeroDef& hero);

void loadherodef(HeroDef& hero, int id);
void DeSerHeroDef(const std::string& path, HeroDef& hero, int id);
void saveherodef(const HeroDef& hero, int id);
// Returns false (and writes nothing) for an id outside 0..last hero.
bool writeherodef(const std::string& path, const HeroDef& hero, int id);
