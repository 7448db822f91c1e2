// A small game for the tests of attacks used outside battle: heroes with
// spell lists and the attacks they cast, learn and are healed by.
#pragma once
#include <string>

#include "screentest.h"

// Attacks of the game.
constexpr int kFieldHeal = 0;    // 100 HP to one hero
constexpr int kFieldMend = 1;    // the caster's Mag in HP, for 4 MP
constexpr int kFieldFire = 2;    // cannot be used outside battle
constexpr int kFieldRevive = 3;  // only heroes at 0 HP
constexpr int kFieldAnyone = 4;  // heroes at 0 HP as well
constexpr int kFieldSpread = 5;  // 100 HP shared by the targets, one or all as the player picks
constexpr int kFieldTaught = 6;  // taught by a scroll
constexpr int kFieldLastAttack = kFieldTaught;
constexpr int kFieldHealSound = 50, kFieldLearnSound = 60;  // effect numbers
constexpr int kFieldMendCost = 4;

class FieldGame : public ScreenTest {
 protected:
  void SetUp() override;
  // Party slot `slot` holds hero definition `heroid` with HP hp of maxhp
  // and that Mag.
  static void fieldhero(int slot, int heroid, const std::string& name, int hp, int maxhp, int mag);
  static int hp(int slot);
};
