// Selling the party's items to a shop, played with a scripted keyboard:
// money and its ceiling, the inventory, the stock counters and tags a sale
// changes, refusals and their sounds.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "builder_general.h"
#include "builder_records.h"
#include "builder_shops.h"
#include "gamedata/general.h"
#include "gamedata/shops.h"
#include "graphics/input.h"
#include "menus/sellscreen.h"
#include "screentest.h"
#include "graphics/spritetypes.h"
#include "world/gamestate.h"
#include "world/inventory.h"
#include "world/party.h"
#include "world/playstate.h"
#include "world/shopstock.h"
#include "world/tags.h"

namespace {

constexpr int kHerb = 0, kCrown = 1, kPotion = 2;
constexpr int kSoldTag = 6;

class SellScreen : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    setbinsizes(game, {0, 84, 0, 0, 0, 48, 64});
    setitem(kHerb, "Herb", 0, 0, 0);
    setitemword(game, kHerb, 46, 7);  // worth half of 7, rounded down
    setitem(kCrown, "Crown", 0, 0, 2);  // item word 73 = 2: cannot be sold
    setitemword(game, kCrown, 46, 100);
    setitem(kPotion, "Potion", 0, 0, 0);
    // The second value is the last stock entry's index, so -1 means none and 1 would take entries
    // 0 and 1.
    setshoprecord(game, 0, {"Shop", -1, 2, 0, 0});  // no stock entries
  }
  // Brings edited records into play. The walkers' pictures are let go first so that open() does
  // not note them as held, and the stock counters are cleared so that an earlier case's sales do
  // not carry over.
  void reopen() {
    for (Walker& w : walkers) unloadspritegraphic(w.graphics);
    open();
    std::fill(gamerecord.shopstock.begin(), gamerecord.shopstock.end(), 0);
  }
  // Each inner list is the keys of one keyboard refresh. The script must end with the screen
  // closed, as a screen that reads on past the last list fails the test.
  void run(std::vector<std::vector<int>> frames) {
    KeyScript keys(std::move(frames));
    sellscreen(0, loadshopdefinition(0));
    EXPECT_FALSE(keys.overran());
  }
  // Opening the screen plays accept and leaving it plays cancel, so only the sound between them
  // depends on the sale.
  std::vector<int> expected(int middle) const {
    return {soundof(genAcceptSFX), soundof(middle), soundof(genCancelSFX)};
  }
};

TEST_F(SellScreen, ASaleAtHalfTheValue) {
  reopen();
  money = 10;
  additems(kHerb + 1, 2);
  run({{}, {scEnter}, {scEsc}});
  EXPECT_EQ(money, 13);
  EXPECT_EQ(itemtotal(kHerb + 1), 1);
  EXPECT_EQ(sounds.effects(), expected(genSoldSFX));
  bool seen = false;
  const std::string sold = "Sold Herb";
  // The test does not fix which frame carries the message or which of the two colours it has. Nine
  // characters centred on 160 start at 160 - 36 = 124.
  for (int n = 0; n < shown.count(); ++n)
    for (int colour : {uicolourof(3), uicolourof(4)})
      seen = seen || textshown(shown.at(n), sold, 160 - 4 * static_cast<int>(sold.size()), 173, colour);
  EXPECT_TRUE(seen);
}

// An inventory size that leaves one slot: left and right stay on it, never
// on the slots past the size (which hold an item here).
TEST_F(SellScreen, SidewaysStaysWithinTheInventorySize) {
  reopen();
  money = 10;
  additems(kHerb + 1, 1);
  additems(kPotion + 1, 1);
  ASSERT_EQ(inventoryslots[1].used, -1);
  // Lowered only after both items were stored, so that slot 1 holds a real item beyond the limit
  // for Right to reach.
  gen[genMaxInventory] = -10;
  run({{}, {scRight}, {scEnter}, {scEsc}});
  EXPECT_EQ(money, 13) << "the herb in slot 0 was sold";
  EXPECT_EQ(itemtotal(kHerb + 1), 0);
  EXPECT_EQ(inventoryslots[1].used, -1) << "the potion past the size stays";
  EXPECT_EQ(inventoryslots[1].num, 1);
}

TEST_F(SellScreen, ARefusedSaleKeepsTheItemAndTheMoney) {
  reopen();
  money = 10;
  additems(kCrown + 1, 1);
  run({{}, {scEnter}, {scEsc}});
  EXPECT_EQ(money, 10);
  EXPECT_EQ(itemtotal(kCrown + 1), 1);
  EXPECT_EQ(sounds.effects(), expected(genCannotSellSFX));
  const std::string info = "CANNOT SELL";
  EXPECT_TRUE(textshown(shown.at(0), info, 160 - 4 * static_cast<int>(info.size()), 175, uicolourof(13)));
}

TEST_F(SellScreen, TheStockEntriesDecideThePriceTheTradeItemTheCounterAndTheTag) {
  // Both entries name the herb, and one sale updates both counters. Start 3 ends at 5, one for the
  // sale and one because a counter stands one above its stock; the unlimited rule ends at -1.
  // Trade count 1 gives two potions, as the count is stored less 1.
  setstockentry(game, 0, 0, "Herb",
                {{stockId, kHerb}, {stockStart, 3}, {stockRule, stockgrowsonsale}, {stockSellPrice, 20},
                 {stockSoldTag, kSoldTag}, {stockTradeItem, kPotion + 1}, {stockTradeCount, 1}});
  setstockentry(game, 0, 1, "Herb", {{stockId, kHerb}, {stockStart, 2}, {stockRule, stockunlimitedonsale},
                                     {stockSellPrice, 20}});
  setshoprecord(game, 0, {"Shop", 1, 2, 0, 0});
  reopen();
  money = 1999999990;
  additems(kHerb + 1, 1);
  run({{}, {scEnter}, {scEsc}});
  // 1999999990 + 20 would be 2000000010, so the ceiling of 2000000000 cuts the payment to 10.
  EXPECT_EQ(money, 2000000000);
  EXPECT_EQ(itemtotal(kHerb + 1), 0);
  EXPECT_EQ(itemtotal(kPotion + 1), 2);
  EXPECT_EQ(stockcounter(0, 0), 5);
  EXPECT_EQ(stockcounter(0, 1), -1);
  EXPECT_EQ(tagcheck(kSoldTag, 0), -1);
}

// A trade gives the stored count plus 1: 0 yields one potion, while -4 comes to -3 and yields
// none.
struct BadSale {
  const char* what;
  int sellprice, tradecount;
  int moneyafter, potions;
};

TEST_F(SellScreen, ASaleNeverTakesMoneyOrGivesABadCount) {
  const std::vector<BadSale> cases{
      {"a negative sale price pays nothing", -40, 0, 10, 1},
      {"a trade count below 1 gives nothing", 5, -4, 15, 0},
  };
  for (const BadSale& c : cases) {
    SCOPED_TRACE(c.what);
    setstockentry(game, 0, 0, "Herb",
                  {{stockId, kHerb}, {stockSellPrice, c.sellprice}, {stockTradeItem, kPotion + 1},
                   {stockTradeCount, c.tradecount}});
    setshoprecord(game, 0, {"Shop", 0, 2, 0, 0});
    reopen();
    money = 10;
    additems(kHerb + 1, 1);
    run({{}, {scEnter}, {scEsc}});
    EXPECT_EQ(money, c.moneyafter);
    EXPECT_EQ(itemtotal(kPotion + 1), c.potions);
    EXPECT_EQ(itemtotal(kHerb + 1), 0);
  }
}

TEST_F(SellScreen, ASmallInventoryDrawsOnlyItsUsableSlots) {
  setgeneralword(game, genMaxInventory, 10);  // slots 0..11
  reopen();
  // Filled by hand because additems() takes no slot number; the slot text is rebuilt after each
  // change for the screen to draw.
  for (int slot : {11, 12}) {
    InventoryEntry& e = inventoryslots[static_cast<size_t>(slot)];
    e.used = -1;
    e.id = kHerb;
    e.num = 1;
    inventoryslottext(slot);
  }
  // Rows hold three slots: slot 11 is row 3, column 2, at x 212 and y 36, and slot 12 would be row
  // 4, column 0, at x 20 and y 44.
  const std::string text = inventoryslots[11].text;
  run({{}, {}, {scEsc}});
  ASSERT_GT(shown.count(), 0);
  // Slot 11 ends row 3; slot 12 would start row 4.
  EXPECT_TRUE(textshown(shown.at(0), text, 96 * 2 + 20, 8 * 3 + 12, uicolourof(1), false));
  EXPECT_FALSE(textshown(shown.at(0), text, 20, 8 * 4 + 12, uicolourof(1), false));
}

}  // namespace
