// Tag conditions, and the automatic tags of heroes and items with their
// bindings.
#include <gtest/gtest.h>

#include "builder_general.h"
#include "builder_records.h"
#include "gamebuilder.h"
#include "gamedata/general.h"
#include "world/gamestate.h"
#include "world/party.h"
#include "world/tags.h"

namespace {

class Tags : public ::testing::Test {
 protected:
  void SetUp() override {
    sizegamestate();
    gen.fill(0);
  }
  void TearDown() override { gen.fill(0); }
  static bool on(int t) { return tagcheck(t, 0) != 0; }
};

TEST_F(Tags, Conditions) {
  settag(5, 1);
  const struct {
    int condition, defaultvalue, want;
  } cases[] = {{0, -1, -1}, {0, 0, 0},     {1, -1, 0},      {-1, 0, -1},     {5, 0, -1},    {-5, 0, 0},
               {6, 0, 0},   {-6, 0, -1},   {5000, -1, -1},  {5000, 0, 0},    {-5000, -1, -1}, {2047, 0, 0},
               {2048, -1, -1}, {INT32_MIN, 0, 0}};
  for (const auto& c : cases) EXPECT_EQ(tagcheck(c.condition, c.defaultvalue), c.want) << c.condition;
  // Set-or-clear values: only beyond -1..1 act.
  settag(9);
  EXPECT_TRUE(on(9));
  settag(-9);
  EXPECT_FALSE(on(9));
  for (int t : {-1, 0, 1}) settag(t);
  EXPECT_FALSE(on(1));
  settag(99999, 1);  // beyond the tags: nothing
}

TEST_F(Tags, HeroTags) {
  gen[genMaxHero] = 3;
  herotagbindings[2] = {10, 11, 12, 13};
  herotagbindings[3] = {20, 1, 0, -4};  // bindings of 1 or less are not used
  settag(4, 1);
  party[1].hero = 3;  // hero 2 leads from slot 1 (slot 0 is empty)
  party[1].stats[0][0] = 5;
  updateherotags(party);
  for (int t : {10, 11, 12, 13}) EXPECT_TRUE(on(t)) << t;
  EXPECT_TRUE(on(4));
  // In the reserve with no HP: has the hero only.
  party[1].hero = 0;
  party[8].hero = 3;
  party[0].hero = 4;
  party[8].stats[0][0] = 0;
  updateherotags(party);
  EXPECT_TRUE(on(10));
  EXPECT_FALSE(on(11));
  EXPECT_FALSE(on(12));
  EXPECT_FALSE(on(13));
  EXPECT_TRUE(on(20));
  EXPECT_TRUE(on(4));
}

TEST_F(Tags, ItemTags) {
  itemtagbindings[3] = {20, 21, 22, 23};
  itemtagbindings[5] = {30, 31, 32, 33};
  inventoryslots[7] = {-1, 3, 1, ""};
  party[9].eqstuff[2] = 6;  // item 5, equipped in the reserve
  updateitemtags();
  EXPECT_TRUE(on(20));
  EXPECT_TRUE(on(21));
  EXPECT_FALSE(on(22));
  EXPECT_TRUE(on(30));
  EXPECT_FALSE(on(31));
  EXPECT_TRUE(on(32));
  EXPECT_FALSE(on(33));
  // Equipped in the active party; the inventory item used up.
  party[9].eqstuff[2] = 0;
  party[2].eqstuff[0] = 6;
  inventoryslots[7].used = 0;
  updateitemtags();
  EXPECT_FALSE(on(20));
  EXPECT_TRUE(on(33));
  // Item ids from saves beyond the table are skipped.
  inventoryslots[0] = {-1, 40000, 1, ""};
  inventoryslots[1] = {-1, -7, 1, ""};
  party[0].eqstuff = {32002, -3, 0, 70000, 0};
  updateitemtags();
  EXPECT_TRUE(on(33));
}

TEST_F(Tags, TagBindingsSizedFromTheItemCount) {
  sizegamestate();
  GameBuilder game("bind");
  const int lastitem = 32005;  // beyond the usual table
  setgeneralword(game, genMaxItem, lastitem);
  for (int t = 0; t < 4; ++t) setitemword(game, lastitem, 74 + t, 10 + t);
  setitemword(game, 2, 75, 99);
  useasworkfolder(game, "tags_bindings");
  gen.fill(0);
  loadgeneraldata();
  refreshtagbindings();
  ASSERT_GE(itemtagbindings.size(), static_cast<size_t>(lastitem) + 1);
  EXPECT_EQ(itemtagbindings[lastitem], (std::array<int, 4>{10, 11, 12, 13}));
  EXPECT_EQ(itemtagbindings[2], (std::array<int, 4>{0, 99, 0, 0}));
}

}  // namespace
