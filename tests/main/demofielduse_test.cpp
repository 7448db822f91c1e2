// The demo's potion and Ana's field spell, used on the party outside battle
// from the main menu's Items and Spells screens.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "builder_demo.h"
#include "graphics/input.h"
#include "keyscript.h"
#include "menus/fieldattacks.h"
#include "menus/itemscreen.h"
#include "menus/spellscreen.h"
#include "world/gamestate.h"
#include "world/inventory.h"
#include "world/party.h"

namespace {

int64_t fakenow = 0;
// Each reading moves the time on by 1000000, so a wait on this clock ends without real time
// passing.
int64_t fakeclock() { return fakenow += 1000000; }

constexpr int kMag = 6;
constexpr int kPotionHeal = 100;

class DemoFieldUse : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* t = ::testing::UnitTest::GetInstance()->current_test_info();
    startdemomap(std::string("demofielduse_") + t->name(), fakeclock);
    // The target cursor and the all-targets flag are globals, so they are reset here to keep one
    // test's choice from reaching the next.
    fieldtargetcursor = -1;
    fieldtargetall = 0;
    // At 1 HP there is room for healing to show, and the expected totals start from 1.
    ana().stats[0][statHP] = 1;
  }
  void TearDown() override { stopdemomap(); }
  static PartySlot& ana() { return party[0]; }
};

TEST_F(DemoFieldUse, AnaCastsMendOnHerself) {
  // Mend follows the battle spells Fire and Frost in Ana's list.
  ASSERT_EQ(ana().spelllists[0][2], kDemoFieldSpell + 1);
  const int mp = ana().stats[0][statMP];
  const int mag = ana().stats[0][kMag];
  // The empty frame between the two rights releases the key, making them separate presses that
  // move from entry 0 to entry 2, Mend.
  KeyScript keys({{}, {scSpace}, {scRight}, {}, {scRight}, {}, {scSpace}, {scSpace}, {}, {scEsc}, {scEsc}, {scEsc}, {}});
  spellscreen(0);
  EXPECT_FALSE(keys.overran());
  EXPECT_EQ(ana().stats[0][statHP], 1 + mag);
  EXPECT_EQ(ana().stats[0][statMP], mp - 3);
}

TEST_F(DemoFieldUse, ThePotionHealsAndIsUsedUp) {
  // Two potions, so that using one leaves a count of 1 rather than an empty stock.
  additems(kDemoPotion + 1, 2);
  const int maxhp = ana().stats[1][statHP];
  KeyScript keys({{}, {scDown}, {scSpace}, {scSpace}, {scSpace}, {}, {scEsc}, {scEsc}});
  EXPECT_EQ(inventoryscreen(), 0);
  EXPECT_FALSE(keys.overran());
  // Healing stops at the maximum: 1 + 100 gives 101, but a maximum of 60 would give 60.
  EXPECT_EQ(ana().stats[0][statHP], std::min(1 + kPotionHeal, maxhp));
  EXPECT_EQ(itemtotal(kDemoPotion + 1), 1);
}

}  // namespace
