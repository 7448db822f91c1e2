// Buying and hiring from a shop's stock, played with a scripted keyboard:
// money, inventory, party, stock counters, tags and sounds after each use,
// and stock records that would give something for nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "builder_general.h"
#include "builder_heroes.h"
#include "builder_shops.h"
#include "gamedata/general.h"
#include "gamedata/shops.h"
#include "graphics/input.h"
#include "menus/buyscreen.h"
#include "screentest.h"
#include "world/gamestate.h"
#include "world/party.h"
#include "world/playstate.h"
#include "world/inventory.h"
#include "graphics/spritetypes.h"
#include "world/shopstock.h"
#include "world/tags.h"

namespace {

// These are ids counted from 0. The inventory calls, trade-ins and party slots below use the id
// plus one, so Potion is passed as 2.
constexpr int kHerb = 0, kPotion = 1;
constexpr int kCy = 0;
constexpr int kBuyTag = 5;
constexpr int kBuy = 0, kHire = 1;
using Words = std::vector<std::pair<int, int>>;

class BuyScreen : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    // The second number is the size in bytes of a stock record, here 84.
    // StockRecordsAreReadAtTheirStoredSize changes it to 64.
    setbinsizes(game, {0, 84, 0, 0, 0, 48, 64});
    setgeneralword(game, genMaxHero, 1);
    setitem(kHerb, "Herb", 0, 0, 0, "Heals a little");
    setitem(kPotion, "Potion", 0, 0, 0);
    HeroDef cy;
    cy.name = "Cy";
    cy.start_level = 1;
    setherorecord(game, kCy, cy);
    // The 2 is the index of the last stock entry. In the value after it the shop both sells and
    // hires; tests that need one of these alone use 1 for buying and 4 for hiring.
    setshoprecord(game, 0, {"Shop", 2, 0b101, 0, 0});
    // A start of 2 allows two sales, while -1 marks stock that does not run out. The counter in
    // the game record is one more than what is left, because 0 means not yet set up: it goes from
    // 0 to 3 on opening and to 2 after one sale.
    setstockentry(game, 0, 0, "Herb", {{stockId, kHerb}, {stockStart, 2}, {stockPrice, 30}, {stockBuyTag, kBuyTag}});
    setstockentry(game, 0, 1, "Potion", {{stockId, kPotion}, {stockStart, -1}, {stockPrice, 500}});
    setstockentry(game, 0, 2, "Cy", {{stockKind, 1}, {stockId, kCy}, {stockStart, -1}, {stockPrice, 50}, {stockRule, 1}});
  }
  // Opens the game afresh: party, money, inventory, tags and counters empty.
  void reopen() {
    // Graphics are unloaded while the walkers still hold them, before open() starts the game
    // again. One test may come through here several times.
    for (Walker& w : walkers) unloadspritegraphic(w.graphics);
    open();
    // Zero makes the screen take the starting amounts from the stock records again, so sales of
    // one case do not reduce the stock of the next.
    std::fill(gamerecord.shopstock.begin(), gamerecord.shopstock.end(), 0);
  }
  // The shop definition is loaded at each call, so a record changed by the test takes effect. The
  // check on the script fails if the screen is still waiting for keys after the last frame.
  void run(int mode, std::vector<std::vector<int>> frames) {
    KeyScript keys(std::move(frames));
    buyscreen(0, mode, loadshopdefinition(0), party);
    EXPECT_FALSE(keys.overran());
  }
  // Whether any shown frame holds the message, centred at the message row in
  // either blink colour.
  bool messageshown(const std::string& text) {
    // The colour depends on the blink at that moment, so both are tried for each frame. "Purchased
    // Herb" has 14 characters and starts at 160 - 56 = 104.
    for (int n = 0; n < shown.count(); ++n)
      for (int colour : {uicolourof(3), uicolourof(4)})
        if (textshown(shown.at(n), text, 160 - 4 * static_cast<int>(text.size()), 173, colour)) return true;
    return false;
  }
  // Searches the whole list, because the sound of a purchase or refusal lies between those of
  // opening and closing the screen.
  bool played(int genword) const {
    const std::vector<int>& e = sounds.effects();
    return std::find(e.begin(), e.end(), soundof(genword)) != e.end();
  }
};

struct UseCase {
  const char* what;
  int mode;
  int heroes;                              // filled active slots before
  std::vector<std::vector<int>> frames;
  int moneyafter, herbs, potions, filledafter;
  int counter;                             // the used entry's counter after
  int usedentry;
  int sound;
  std::string message;
};

TEST_F(BuyScreen, UsesOfTheStock) {
  // Each case starts with 100 money: Herb at 30 leaves 70, Cy at 50 leaves 50, and Potion at 500
  // is refused. Four heroes fill the active party, so the hire is refused although it could be
  // paid for. Unlimited entries keep the counter -1 whether or not the deal goes through.
  const std::vector<UseCase> cases{
      {"a purchase", kBuy, 1, {{}, {scEnter}, {scEsc}}, 70, 1, 0, 1, 2, 0, genBoughtSFX, "Purchased Herb"},
      {"a purchase refused for want of money", kBuy, 1, {{}, {scDown}, {scEnter}, {scEsc}}, 100, 0, 0, 1, -1, 1,
       genCannotBuySFX, "Cannot Afford Potion"},
      {"a hire", kHire, 1, {{}, {scEnter}, {scEsc}}, 50, 0, 0, 2, -1, 2, genHiredSFX, "Cy Joined!"},
      {"a hire refused with a full party", kHire, 4, {{}, {scEnter}, {scEsc}}, 100, 0, 0, 4, -1, 2, genCannotBuySFX,
       "Cannot Hire Cy"},
  };
  for (const UseCase& c : cases) {
    SCOPED_TRACE(c.what);
    reopen();
    for (int s = 0; s < c.heroes; ++s) puthero(s, kCy, "Hero");
    money = 100;
    // Cleared just before the run, so that the first and last effects checked below belong to this
    // visit.
    sounds.clear();
    run(c.mode, c.frames);
    EXPECT_EQ(money, c.moneyafter);
    EXPECT_EQ(itemtotal(kHerb + 1), c.herbs);
    EXPECT_EQ(itemtotal(kPotion + 1), c.potions);
    EXPECT_EQ(partyherocount(activeslots - 1), c.filledafter);
    EXPECT_EQ(stockcounter(0, c.usedentry), c.counter);
    EXPECT_TRUE(played(c.sound));
    EXPECT_EQ(sounds.effects().front(), soundof(genAcceptSFX));
    EXPECT_EQ(sounds.effects().back(), soundof(genCancelSFX));
    EXPECT_TRUE(messageshown(c.message)) << c.message;
  }
}

TEST_F(BuyScreen, APurchaseSetsItsTagAndHiringNamesTheHeroInTheLowestEmptySlot) {
  reopen();
  puthero(0, kCy, "Hero");
  // Slot 1 is left empty between two heroes, so the test can tell the lowest empty slot from the
  // one after the last hero.
  puthero(2, kCy, "Other");
  money = 100;
  run(kBuy, {{}, {scEnter}, {scEsc}});
  // A tag that is on reads as -1, and 0 is the value given for the default.
  EXPECT_EQ(tagcheck(kBuyTag, 0), -1);
  run(kHire, {{}, {scEnter}, {scEsc}});
  EXPECT_EQ(party[1].hero, kCy + 1);
  EXPECT_EQ(party[1].name, "Cy");
  // Both deals are paid from the same purse: 100 - 30 - 50 = 20.
  EXPECT_EQ(money, 20);
}

TEST_F(BuyScreen, BuyingTheLastOneHidesItAndAnEmptyListClosesTheScreen) {
  setshoprecord(game, 0, {"Shop", 0, 1, 0, 0});
  setstockentry(game, 0, 0, "Herb", {{stockId, kHerb}, {stockStart, 1}, {stockPrice, 1}});
  reopen();
  money = 5;
  run(kBuy, {{}, {scEnter}});  // closes by itself: nothing left to list
  EXPECT_EQ(itemtotal(kHerb + 1), 1);
  // A counter of 1 means sold out; 0 would bring the starting amount back on the next visit.
  EXPECT_EQ(stockcounter(0, 0), 1);
  sounds.clear();
  const int before = shown.count();
  // No frames are scripted, as the screen must leave before it draws or reads a key. The cancel
  // sound is all that it produces.
  run(kBuy, {});
  EXPECT_EQ(shown.count(), before);
  EXPECT_EQ(sounds.effects(), std::vector<int>{soundof(genCancelSFX)});
}

TEST_F(BuyScreen, TradeInsAreTakenAndShownOnTheCostLine) {
  // The trade-in count is stored one too low, so the 1 here asks for two potions: three are held
  // and one remains. The cost line shows the real count, 2.
  setstockentry(game, 0, 0, "Herb",
                {{stockId, kHerb}, {stockStart, -1}, {stockPrice, 30}, {stockTrade0, kPotion + 1}, {stockTrade0Count, 1}});
  reopen();
  money = 100;
  additems(kPotion + 1, 3);
  run(kBuy, {{}, {}, {scEnter}, {scEsc}});
  EXPECT_EQ(itemtotal(kPotion + 1), 1);
  EXPECT_EQ(itemtotal(kHerb + 1), 1);
  EXPECT_EQ(money, 70);
  // Taking trade-ins does not turn unlimited stock into counted stock.
  EXPECT_EQ(stockcounter(0, 0), -1);
  const std::string cost = "30 Money and 2 Potion";
  bool seen = false;
  for (int n = 0; n < shown.count(); ++n)
    seen = seen || textshown(shown.at(n), cost, 160 - 4 * static_cast<int>(cost.size()), 182, uicolourof(13));
  EXPECT_TRUE(seen);
}

// The last three fields are the money and items held after trying to buy once with 100 money and
// no items.
struct BadStock {
  const char* what;
  Words words;
  int moneyafter, herbs, potions;
};

// Stock entries that would give money or items away: each buys at most what
// the player pays for.
TEST_F(BuyScreen, BadStockGivesNothingForFree) {
  // Taken as written, a price of -50 would raise the money to 150, and a stored trade-in count of
  // -3, meaning -2, would hand out two potions. Both are treated as nothing asked. The last two
  // entries are not listed, so the screen closes at once and leaves the scripted keys unused.
  const std::vector<BadStock> cases{
      {"a negative price costs nothing and gives no money", {{stockId, kHerb}, {stockStart, -1}, {stockPrice, -50}},
       100, 1, 0},
      {"a trade-in count below 1 asks for nothing",
       {{stockId, kHerb}, {stockStart, -1}, {stockPrice, 10}, {stockTrade0, kPotion + 1}, {stockTrade0Count, -3}},
       90, 1, 0},
      {"an item id beyond the game's items is not listed", {{stockId, 300}, {stockStart, -1}, {stockPrice, 10}}, 100,
       0, 0},
      {"a kind that is neither item nor hero is not listed",
       {{stockKind, 7}, {stockId, kHerb}, {stockStart, -1}, {stockPrice, 10}}, 100, 0, 0},
  };
  for (const BadStock& c : cases) {
    SCOPED_TRACE(c.what);
    // A last entry of 0 limits the shop to the odd record, so Potion and Cy from the set-up cannot
    // be chosen by mistake.
    setshoprecord(game, 0, {"Shop", 0, 1, 0, 0});
    setstockentry(game, 0, 0, "Odd", c.words);
    reopen();
    money = 100;
    run(kBuy, {{}, {scEnter}, {scEsc}});
    EXPECT_EQ(money, c.moneyafter);
    EXPECT_EQ(itemtotal(kHerb + 1), c.herbs);
    EXPECT_EQ(itemtotal(kPotion + 1), c.potions);
  }
}

TEST_F(BuyScreen, AHeroIdBeyondTheGamesHeroesIsNeverHired) {
  // The one entry names a hero past the highest id set in SetUp. With it dropped the list is
  // empty, which is why the run needs no keys and the party stays at one hero.
  setshoprecord(game, 0, {"Shop", 0, 4, 0, 0});
  setstockentry(game, 0, 0, "Ghost", {{stockKind, 1}, {stockId, 40}, {stockStart, -1}});
  reopen();
  puthero(0, kCy, "Hero");
  run(kHire, {});
  EXPECT_EQ(partyherocount(activeslots - 1), 1);
  EXPECT_TRUE(has(takelog(), "no hero 40"));
}

TEST_F(BuyScreen, StockRecordsAreReadAtTheirStoredSize) {
  // 64-byte records: words 32 on are 0, so the second trade-in counts 1.
  setbinsizes(game, {0, 64, 0, 0, 0, 48, 64});
  // The record is written at the same 64 bytes that the game declares. Entry 1 of shop 3 is used
  // because a wrong size would put the reader at another offset, which entry 0 of shop 0 would not
  // reveal.
  setstockentry(game, 3, 1, "Herb", {{stockId, kHerb}, {stockPrice, 7}, {stockTrade1, 2}, {stockTrade1Count, 5}}, 64);
  setshoprecord(game, 3, {"Far", 60, 1, 0, 0});
  reopen();
  const ShopStock stock = loadshopstock(3);
  EXPECT_EQ(stock[1].name, "Herb");
  EXPECT_EQ(stock[1].price, 7);
  // The stored item 2 is an id plus one and is loaded as id 1. The stored count 5 lies beyond the
  // record and reads as 0, which means one.
  EXPECT_EQ(stock[1].tradeins[1].item, 1);
  EXPECT_EQ(stock[1].tradeins[1].count, 1);
  // The shop claims 60 as its last entry, more than a shop can hold, so the index is cut to the
  // last valid one.
  EXPECT_EQ(loadshopdefinition(3).last_stock, kShopStockEntries - 1);
}

}  // namespace
