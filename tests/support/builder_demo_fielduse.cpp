// The demo's items and spells used on the map: a healing potion (from the
// main menu's Items) and Ana's field spell "Mend" (from its Spells), both
// cast through the attack records the battles use.
#include <string>

#include "builder_battle.h"
#include "builder_demo.h"
#include "builder_demo_parts.h"
#include "builder_general.h"
#include "builder_heroes.h"
#include "builder_records.h"
#include "gamedata/attacks.h"
#include "gamedata/general.h"
#include "gamedata/heroes.h"

namespace {

// Attack words of the joined array.
constexpr int wTargetClass = 3, wDamageMath = 5, wAimMath = 6, wBaseStat = 7, wMpCost = 8, wTargetStat = 18;
constexpr int wDescription = 73;
constexpr int kAllyTargets = 1, kNoDefence = 3, kNeverMisses = 3, kBaseHundred = 5, kBaseMag = 1, kHpStat = 0;
constexpr int kMendCost = 3;

// Item words: the attack cast (id + 1) and how it is used up.
constexpr int kItemUseWord = 51, kItemConsumptionWord = 73, kUsedUp = 1;

// Hero record words: list 0's first spell (attack id + 1, learn value; two
// words an entry), the name of list 0 (length, then a character a word) and
// its type. Mend takes the entry after the battle spells Fire and Frost.
constexpr int kHeroBytes = kHeroRecordBytes;
constexpr int wFirstSpell = 47, wFirstSpellLearn = 48, wListName0 = 243, wListType0 = 288;
constexpr int kKnownFromStart = 1, kMpList = 0, kMendEntry = 2;
constexpr int kAna = 0;

void putlistname(GameBuilder& game, const std::string& name) {
  Bytes& dt0 = game.lump(game.lumpname(".dt0"));
  putrecordword(dt0, kHeroBytes, kAna, wListName0, static_cast<int>(name.size()));
  for (size_t i = 0; i < name.size(); ++i)
    putrecordword(dt0, kHeroBytes, kAna, wListName0 + 1 + i, static_cast<unsigned char>(name[i]));
}

}  // namespace

void adddemofielduse(GameBuilder& game) {
  raisegeneralword(game, genMaxAttack, kDemoFieldSpell);
  raisegeneralword(game, genMaxItem, kDemoPotion);
  // The potion: 100 HP to one hero, usable outside battle, then used up.
  setattackwords(game, kDemoPotionAttack,
                 {{wTargetClass, kAllyTargets}, {wDamageMath, kNoDefence}, {wAimMath, kNeverMisses},
                  {wBaseStat, kBaseHundred}, {wTargetStat, kHpStat}},
                 {abitCure, abitOutsideBattle, abitNoVariance}, {}, "Potion");
  setattacktext(game, kDemoPotionAttack, wDescription, "Restores 100 HP");
  setitemnamerecord(game, kDemoPotion, "Potion");
  setitemword(game, kDemoPotion, kItemUseWord, kDemoPotionAttack + 1);
  setitemword(game, kDemoPotion, kItemConsumptionWord, kUsedUp);
  // Ana's "Mend": heals by the party's Mag for 3 MP, known from the start.
  setattackwords(game, kDemoFieldSpell,
                 {{wTargetClass, kAllyTargets}, {wDamageMath, kNoDefence}, {wAimMath, kNeverMisses},
                  {wBaseStat, kBaseMag}, {wMpCost, kMendCost}, {wTargetStat, kHpStat}},
                 {abitCure, abitOutsideBattle, abitNoVariance}, {}, "Mend");
  setattacktext(game, kDemoFieldSpell, wDescription, "Heals one hero");
  Bytes& dt0 = game.lump(game.lumpname(".dt0"));
  putrecordword(dt0, kHeroBytes, kAna, wFirstSpell + 2 * kMendEntry, kDemoFieldSpell + 1);
  putrecordword(dt0, kHeroBytes, kAna, wFirstSpellLearn + 2 * kMendEntry, kKnownFromStart);
  putrecordword(dt0, kHeroBytes, kAna, wListType0, kMpList);
  putlistname(game, "Magic");
}
