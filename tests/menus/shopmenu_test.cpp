// The shop menu and the inn, played with a scripted keyboard: which entries
// a shop offers, moving and leaving, the inn's price and the stay.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "builder_general.h"
#include "builder_shops.h"
#include "gamedata/general.h"
#include "graphics/input.h"
#include "graphics/pages.h"
#include "menus/shopmenu.h"
#include "screentest.h"
#include "world/gamestate.h"

namespace {

// Bit 3 of the menu bits offers the Inn, as bits 0 and 1 offer Buy and Sell; Exit is added without
// a bit.
constexpr int kInnOnly = 1 << 3;

class ShopMenu : public ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    // The highest shop number the menu accepts, so shop 3 lies beyond it.
    setgeneralword(game, genMaxShop, 2);
  }
  void hurtparty() {
    puthero(0, 0, "Ann");
    puthero(1, 0, "Bo");
    party[0].stats[0][statHP] = 3;
    party[1].stats[0][statHP] = 0;
  }
  int fade = 0;
};

TEST_F(ShopMenu, MovingToExitAndLeaving) {
  setshoprecord(game, 0, {"Corner Shop", 0, 0b11, 0, 0});  // Buy, Sell, Exit
  open();
  // Up wraps from Buy to Exit, and three Downs then pass Buy and Sell back to Exit, which makes
  // four cursor sounds. Enter on Exit plays cancel.
  KeyScript keys({{}, {scUp}, {scDown}, {scDown}, {scDown}, {scEnter}});
  shopmenu(0, fade, party);
  EXPECT_FALSE(keys.overran());
  EXPECT_EQ(sounds.effects(),
            (std::vector<int>{soundof(genAcceptSFX), soundof(genCursorSFX), soundof(genCursorSFX),
                              soundof(genCursorSFX), soundof(genCursorSFX), soundof(genCancelSFX)}));
  ASSERT_GT(shown.count(), 0);
  const ShownFrame& first = shown.at(0);
  EXPECT_TRUE(textshown(first, "Corner Shop", 160 - 4 * 11, 85, uicolourof(13)));
  EXPECT_TRUE(textshown(first, "Sell", 160 - 4 * 4, 119, uicolourof(1)));
  EXPECT_TRUE(textshown(first, "Buy", 160 - 4 * 3, 109, uicolourof(4)));  // the first frame blinks in phase 1
  // The controls are left at 0, so the key that closed the menu is not taken again by whatever
  // reads them next.
  EXPECT_EQ(controls[4], 0);
  EXPECT_EQ(controls[5], 0);
}

TEST_F(ShopMenu, AShopWithNothingOrBeyondTheLastShopReturnsSilently) {
  setshoprecord(game, 0, {"Empty", 0, 0, 0, 0});
  // This record does offer Buy and Sell, so only the shop limit can keep it closed.
  setshoprecord(game, 3, {"Beyond", 0, 0b11, 0, 0});
  open();
  for (int shop : {0, 3, -1}) {
    SCOPED_TRACE(shop);
    KeyScript keys({});
    shopmenu(shop, fade, party);
    EXPECT_EQ(keys.refreshes(), 0);
  }
  EXPECT_TRUE(sounds.effects().empty());
  EXPECT_EQ(shown.count(), 0);
}

TEST_F(ShopMenu, AllEightEntriesDrawNineRowsPastTheBottom) {
  setshoprecord(game, 0, {"Big", 0, 0xFF, 0, 0});
  open();
  KeyScript keys({{}, {}, {scEsc}});
  shopmenu(0, fade, party);
  ASSERT_EQ(shown.count(), 1);
  // Eight bits and Exit make rows 0 to 8 at ten pixels each, which puts Exit at 109 + 80 = 189.
  EXPECT_TRUE(textshown(shown.at(0), "Exit", 160 - 4 * 4, 109 + 10 * 8, uicolourof(1)));
}

struct InnCase {
  const char* what;
  int price, money;
  std::vector<std::vector<int>> frames;
  int moneyafter;
  bool healed;
  std::vector<int> sounds;
};

TEST_F(ShopMenu, TheInn) {
  const int accept = soundof(genAcceptSFX), cancel = soundof(genCancelSFX), cursor = soundof(genCursorSFX);
  // Entering the shop and then its inn gives the first two accepts. A price is charged only when
  // positive: 20 leaves 50 - 20 = 30, while -30 leaves the 5 as it was. In the last case Down
  // moves off paying before use is looked at, so it ends in cancel.
  const std::vector<InnCase> cases{
      {"paid", 20, 50, {{}, {}, {}, {scEnter}}, 30, true, {accept, accept, accept}},
      {"too little money stays open, then cancelled", 60, 50, {{}, {}, {}, {scEnter}, {scEsc}}, 50, false,
       {accept, accept, cancel, cancel}},
      {"a price of 0 with no money", 0, 0, {{}, {}, {}, {scEnter}}, 0, true, {accept, accept, accept}},
      {"a negative price charges nothing", -30, 5, {{}, {}, {}, {scEnter}}, 5, true, {accept, accept, accept}},
      {"a direction and use in one frame act on the new choice", 20, 50, {{}, {}, {}, {scDown, scEnter}}, 50, false,
       {accept, accept, cursor, cancel}},
  };
  for (const InnCase& c : cases) {
    SCOPED_TRACE(c.what);
    setshoprecord(game, 0, {"Inn", 0, kInnOnly, c.price, 0});
    open();
    hurtparty();
    money = c.money;
    // Both logs run on over the cases, so the sounds are cleared and the frame count so far is
    // taken as a base.
    sounds.clear();
    const int before = shown.count();
    KeyScript keys(c.frames);
    fade = 0;
    shopmenu(0, fade, party);
    EXPECT_FALSE(keys.overran());
    EXPECT_EQ(money, c.moneyafter);
    EXPECT_EQ(party[0].stats[0][statHP], c.healed ? 10 : 3);
    EXPECT_EQ(sounds.effects(), c.sounds);
    // Only the inn was shown: its frames, never the shop menu's.
    EXPECT_EQ(shown.count() - before, static_cast<int>(c.frames.size()) - 4);
    // A paid stay leaves 1 here and a cancelled one leaves 0, which is why it is reset before each
    // call.
    EXPECT_EQ(fade, c.healed ? 1 : 0);
  }
}

TEST_F(ShopMenu, AfterAnInnStayTheMenuIsOnScreenAgain) {
  setshoprecord(game, 0, {"Inn", 0, kInnOnly | 1, 10, 0});  // Buy, Inn, Exit
  open();
  hurtparty();
  money = 50;
  // Down to Inn, pay after one inn frame was shown (an odd count of swaps),
  // then the menu's frame of that same step; its fade-in reads the keys
  // once more before leaving.
  KeyScript keys({{}, {scDown}, {scEnter}, {}, {}, {scEnter}, {}, {scEsc}});
  shopmenu(0, fade, party);
  EXPECT_FALSE(keys.overran());
  EXPECT_EQ(money, 40);
  const ShownFrame& last = shown.at(shown.count() - 1);
  // At height 85 this is the shop's name, not its Inn entry. Buy is drawn in the plain colour
  // since the cursor still stands on Inn.
  EXPECT_TRUE(textshown(last, "Inn", 160 - 4 * 3, 85, uicolourof(13)));
  EXPECT_TRUE(textshown(last, "Buy", 160 - 4 * 3, 109, uicolourof(1)));
}

}  // namespace
