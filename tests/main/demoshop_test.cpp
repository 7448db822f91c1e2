// The demo's shop and inn: the trader's and the innkeeper's text boxes name
// them, and the running demo buys, hires and rests through them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "builder_demo.h"
#include "gamedata/shops.h"
#include "gamedata/textboxes.h"
#include "graphics/input.h"
#include "keyscript.h"
#include "menus/shopmenu.h"
#include "world/gamestate.h"
#include "world/party.h"
#include "world/playstate.h"
#include "worldharness.h"

namespace {

int64_t fakenow = 0;
int64_t fakeclock() { return fakenow += 1000000; }

constexpr int kHerb = 0, kTraderBox = kDemoShopTextBox;

class DemoShop : public ::testing::Test {
 protected:
  void SetUp() override {
    const auto* t = ::testing::UnitTest::GetInstance()->current_test_info();
    startdemomap(std::string("demoshop_") + t->name(), fakeclock);
    worldtick();
  }
  void TearDown() override { stopdemomap(); }
};

TEST_F(DemoShop, TheTextBoxesOpenTheShopAndTheInn) {
  TextBox shop, inn;
  LoadTextBox(shop, kTraderBox);
  LoadTextBox(inn, kDemoInnTextBox);
  EXPECT_EQ(shop.shop, kDemoShop + 1);
  EXPECT_LT(inn.shop, 0);
  const ShopDefinition trader = loadshopdefinition(kDemoShop);
  EXPECT_EQ(trader.name, "Trader");
  const ShopStock stock = loadshopstock(kDemoShop);
  EXPECT_EQ(stock[0].name, "Herb");
  EXPECT_EQ(stock[1].name, "Lamp");
  EXPECT_EQ(stock[2].name, "Cy");
  EXPECT_EQ(stock[3].name, "Potion");
}

TEST_F(DemoShop, BuyingAHerbHiringCyAndResting) {
  money = 100;
  const int herbs = itemtotal(kHerb + 1);
  party[0].stats[0][statHP] = 1;
  int fade = 0;
  {
    // Buy: one herb. Hire (third row): Cy, who asks for a name (the
    // naming screen reads the keys as it opens; Enter keeps "Cy"). Inn
    // (fourth row): pay. Then leave.
    KeyScript keys({{}, {scEnter}, {}, {scEnter}, {scEsc},
                    {scDown}, {scDown}, {scEnter}, {}, {scEnter}, {}, {scEnter}, {},
                    {scDown}, {scEnter}, {}, {scEnter}, {}, {scEsc}});
    shopmenu(kDemoShop, fade, party);
    EXPECT_FALSE(keys.overran());
  }
  EXPECT_EQ(itemtotal(kHerb + 1), herbs + 1);
  EXPECT_EQ(partyslotofhero(kDemoHireling + 1, 0, activeslots - 1, 1) >= 0, true);
  EXPECT_EQ(party[0].stats[0][statHP], party[0].stats[1][statHP]);
  EXPECT_EQ(money, 100 - 5 - 40 - 10);
}

}  // namespace
