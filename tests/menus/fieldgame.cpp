/*
 * Gives each test a game with seven attacks and a way to put heroes into the party. SetUp() writes
 * the attack records, through cure() or setattackwords(), before the derived test opens the game;
 * fieldhero() is called after that and replaces the HP and Mag that puthero() left. The target
 * picker's cursor and all setting are globals that outlast a test, so SetUp() resets them.
 */
#include "fieldgame.h"

#include "builder_battle.h"
#include "builder_general.h"
#include "builder_heroes.h"
#include "gamedata/attacks.h"
#include "gamedata/general.h"
#include "gamedata/heroes.h"
#include "menus/fieldattacks.h"
#include "world/gamestate.h"

namespace {

// Joined attack words.
constexpr int wTargetClass = 3, wTargetSetting = 4, wDamageMath = 5, wAimMath = 6, wBaseStat = 7, wMpCost = 8;
constexpr int wTargetStat = 18, wSound = 99, wLearnSound = 117, wDescription = 73;
constexpr int kAllies = 1, kDeadToo = 4, kDeadOnly = 10, kOptionalSpread = 2;
constexpr int kNoDefence = 3, kNeverMisses = 3, kBaseMag = 1, kBaseHundred = 5;
constexpr int kMagStat = 6;
constexpr int kAttackBinBytes = 162;  // "attack.bin" records, read as the binsize says

// No defence, no misses and no variance make a cure exact, so tests can compare HP to the point.
// The words in more are written last and so win over the ones set here.
void cure(GameBuilder& game, int id, int targetclass, int base, const std::string& name,
          std::initializer_list<std::pair<int, int>> more = {}) {
  setattackwords(game, id,
                 {{wTargetClass, targetclass}, {wDamageMath, kNoDefence}, {wAimMath, kNeverMisses}, {wBaseStat, base},
                  {wTargetStat, 0}, {wSound, kFieldHealSound + 1}},
                 {abitCure, abitOutsideBattle, abitNoVariance}, {}, name);
  for (const auto& [word, value] : more) setattackword(game, id, word, value);
}

}  // namespace

void FieldGame::SetUp() {
  ScreenTest::SetUp();
  setgeneralword(game, genMaxAttack, kFieldLastAttack);
  setbinsizes(game, {kAttackBinBytes});
  cure(game, kFieldHeal, kAllies, kBaseHundred, "Heal");
  cure(game, kFieldMend, kAllies, kBaseMag, "Mend", {{wMpCost, kFieldMendCost}});
  setattacktext(game, kFieldMend, wDescription, "Heals a friend");
  // Unlike the cures, this one is given no abitOutsideBattle, which is what keeps it to battles.
  setattackwords(game, kFieldFire, {{wTargetClass, 3}, {wAimMath, kNeverMisses}, {wMpCost, 2}}, {}, {}, "Fire");
  cure(game, kFieldRevive, kDeadOnly, kBaseHundred, "Revive");
  cure(game, kFieldAnyone, kDeadToo, kBaseHundred, "Anyone");
  setattackwords(game, kFieldSpread,
                 {{wTargetClass, kAllies}, {wTargetSetting, kOptionalSpread}, {wDamageMath, kNoDefence},
                  {wAimMath, kNeverMisses}, {wBaseStat, kBaseHundred}, {wTargetStat, 0}, {wSound, kFieldHealSound + 1}},
                 {abitCure, abitDivide, abitOutsideBattle, abitNoVariance}, {}, "Spread");
  // Sound words hold the effect number plus one, so effect 60 is stored as 61.
  setattackwords(game, kFieldTaught, {{wLearnSound, kFieldLearnSound + 1}}, {}, {}, "Fire2");
  fieldtargetcursor = -1;
  fieldtargetall = 0;
}

void FieldGame::fieldhero(int slot, int heroid, const std::string& name, int hp, int maxhp, int mag) {
  puthero(slot, heroid, name);
  PartySlot& p = party[static_cast<size_t>(slot)];
  p.stats[0][statHP] = hp;
  p.stats[1][statHP] = maxhp;
  p.stats[0][kMagStat] = p.stats[1][kMagStat] = mag;
}

int FieldGame::hp(int slot) { return party[static_cast<size_t>(slot)].stats[0][statHP]; }
