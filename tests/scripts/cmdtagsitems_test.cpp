// Tag, item and money commands through the runner: which tags a script may
// set and what that shows, tag conditions, items given, taken and counted
// with their tag refresh, and the money kept within its range whatever the
// amounts.
#include <climits>
#include <string>
#include <vector>

#include "builder_commandcalls.h"
#include "builder_general.h"
#include "gamedata/general.h"
#include "scripts/commandids.h"
#include "scripts/commandnames.h"
#include "scripttest.h"
#include "world/gamestate.h"
#include "world/inventory.h"
#include "world/money.h"
#include "world/tags.h"

namespace {

using namespace sc;

// Item ids here run up to kEther, which itemsgame stores as the game's highest, so kEther + 1 is
// the first id past the end. kHaveTag lies inside 2..1999.
constexpr int kPotion = 2, kEther = 4, kHaveTag = 10;

void itemsgame(GameBuilder& game) {
  setgeneralword(game, genMaxItem, kEther);
  setitemnamerecord(game, kPotion, "Potion");
  setitemnamerecord(game, kEther, "Ether");
}

class TagItemCommands : public ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    // Each script wraps one command with its argument count. runcommandcall then has a script for
    // every command these tests call by id.
    usescripts({commandcallscript(cmdCheckTag, 1), commandcallscript(cmdSetTag, 2),
                commandcallscript(cmdGetItem, 2), commandcallscript(cmdDeleteItem, 2),
                commandcallscript(cmdInventory, 1), commandcallscript(cmdGetMoney, 1),
                commandcallscript(cmdLoseMoney, 1), commandcallscript(cmdPayMoney, 1),
                commandcallscript(cmdSetMoney, 1), commandcallscript(cmdPartyMoney, 0)},
               itemsgame);
    // Binds tag 10 to the Potion: a refresh turns it on while a Potion is held and off once none
    // is left.
    itemtagbindings[kPotion][0] = kHaveTag;
    money = 0;
  }
  // The binding and NPC 0 are globals written by hand, so they are put back here before the base
  // class cleans up.
  void TearDown() override {
    itemtagbindings[kPotion][0] = 0;
    npcl[0] = NpcInstance{};
    npcdefs[0] = NpcDefinition{};
    ScriptTest::TearDown();
  }
  // Fills a slot directly, without the item commands. The placeholder text is replaced by
  // inventoryslottext, and no tag refresh is asked for.
  void put(int slot, int item, int count) {
    inventoryslots[static_cast<size_t>(slot)] = InventoryEntry{-1, item, count, "stale"};
    inventoryslottext(slot);
  }
  std::string err4(int id, int value) const {
    return "Scripterr(4): " + getcommandname(id) + ": invalid item ID " + std::to_string(value);
  }
};

TEST_F(TagItemCommands, ScriptsSetOnlyTagsTwoTo1999) {
  // An NPC shown while tag 1999 is on.
  npcdefs[0].tag1 = 1999;
  npcl[0].id = -1;
  // The whole tag array is copied, so a refused call that wrote to some other tag would show up
  // too.
  const std::vector<int> before = tags;
  for (int tag : {0, 1, -1, -5, 2000, 2047, INT_MIN, INT_MAX}) {
    EXPECT_EQ(runcommandcall(cmdSetTag, {tag, 1}), 0) << tag;
    EXPECT_EQ(tags, before) << tag;
  }
  EXPECT_EQ(npcl[0].id, -1) << "nothing refreshed the NPCs";
  // Any nonzero value turns a tag on, even INT_MIN, and it reads back as -1 rather than as the
  // value given.
  runcommandcall(cmdSetTag, {1999, INT_MIN});
  EXPECT_EQ(tagcheck(1999, 0), -1);
  EXPECT_EQ(npcl[0].id, 1) << "the NPC the tag shows appears at once";
  runcommandcall(cmdSetTag, {1999, 0});
  EXPECT_EQ(tagcheck(1999, 0), 0);
  EXPECT_EQ(npcl[0].id, -1);
  runcommandcall(cmdSetTag, {2, 1});
  EXPECT_EQ(tagcheck(2, 0), -1);
}

TEST_F(TagItemCommands, TagConditions) {
  settag(7, 1);
  // settag itself reaches 2047, past the 1999 where the script command stops.
  settag(2047, 1);
  // A positive condition asks for that tag on, a negative one for it off: with only 7 and 2047
  // set, 7 and -5 hold while -7 and 5 do not. Tag 1 counts as off, so -1 holds. Zero and sizes
  // past 2047 fail with either sign, so -2048 is not read as "tag 2048 is off".
  const struct {
    int condition, want;
  } cases[] = {{-5, 1}, {5, 0}, {7, 1}, {-7, 0}, {0, 0},      {1, 0},      {-1, 1},
               {2047, 1}, {2048, 0}, {-2048, 0}, {INT_MIN, 0}, {INT_MAX, 0}};
  for (const auto& c : cases) EXPECT_EQ(runcommandcall(cmdCheckTag, {c.condition}), c.want) << c.condition;
}

TEST_F(TagItemCommands, GivingAndTakingItems) {
  put(3, kPotion, 98);
  // One Potion fills slot 3 from 98 to 99, and the other 4 go to slot 0, the first free one.
  runcommandcall(cmdGetItem, {kPotion, 5});
  EXPECT_EQ(inventoryslots[3].num, 99) << "the stack is topped up first";
  // The entry is compared whole, so its display text must match the new count as well.
  EXPECT_EQ(inventoryslots[0], (InventoryEntry{-1, kPotion, 4, "Potion  \x01 4"}));
  EXPECT_EQ(tagcheck(kHaveTag, 0), -1);
  EXPECT_EQ(runcommandcall(cmdInventory, {kPotion}), 103) << "counted over every slot";
  // Slot 0 gives up its 4, then slot 3 gives the remaining 2: 99 - 2 = 97.
  runcommandcall(cmdDeleteItem, {kPotion, 6});
  EXPECT_EQ(inventoryslots[0].used, 0) << "slots are emptied from the first";
  EXPECT_EQ(inventoryslots[3].num, 97);
  // Asking for more than is held removes the 97 that are left and stops there.
  runcommandcall(cmdDeleteItem, {kPotion, INT_MAX});
  EXPECT_EQ(runcommandcall(cmdInventory, {kPotion}), 0);
  EXPECT_EQ(inventoryslots[3].used, 0);
  EXPECT_EQ(tagcheck(kHaveTag, 0), 0) << "the tags follow the inventory";
}

TEST_F(TagItemCommands, CountsBelowOneChangeNothingAndRefreshNoTag) {
  put(1, kPotion, 3);
  settag(kHaveTag, 0);  // stale: only a refresh would set it
  // No call may change the stack, so all six cases can share the one set up above.
  for (int id : {cmdGetItem, cmdDeleteItem})
    for (int count : {0, -1, INT_MIN}) {
      runcommandcall(id, {kPotion, count});
      EXPECT_EQ(inventoryslots[1].num, 3) << id << " " << count;
      EXPECT_EQ(tagcheck(kHaveTag, 0), 0) << id << " " << count;
    }
}

TEST_F(TagItemCommands, ItemsOutsideTheGameAreReported) {
  // The message holds both the command's name and the id, so a case cannot pass on the entry
  // logged by another.
  for (int id : {cmdGetItem, cmdDeleteItem})
    for (int item : {kEther + 1, -1, INT_MIN, INT_MAX}) {
      runcommandcall(id, {item, 1});
      EXPECT_TRUE(logged(err4(id, item))) << id << " " << item;
    }
  // A valid item that is not held and an id outside the game both count as 0; only giving and
  // taking report the bad id.
  EXPECT_EQ(runcommandcall(cmdInventory, {kEther}), 0);
  for (int item : {-1, INT_MIN, INT_MAX, kEther + 1}) EXPECT_EQ(runcommandcall(cmdInventory, {item}), 0) << item;
  EXPECT_FALSE(logged(getcommandname(cmdInventory) + ": invalid")) << "inventory checks no argument";
  EXPECT_EQ(inventoryslots[0].used, 0);
}

// The game's word 82 raised as far as it goes: the last item id has no
// stored form, and nothing is added for it.
TEST_F(TagItemCommands, TheLargestItemIdAddsNothing) {
  // Written after the game is loaded, so INT_MAX passes the range check and reaches the code
  // behind it.
  gen[genMaxItem] = INT_MAX;
  runcommandcall(cmdGetItem, {INT_MAX, 1});
  EXPECT_EQ(inventoryslots[0].used, 0);
  runcommandcall(cmdDeleteItem, {INT_MAX, 1});
  EXPECT_FALSE(logged("invalid item ID")) << "the id itself is valid";
}

TEST_F(TagItemCommands, MoneyStaysWithinItsRange) {
  // Paying returns -1 when done and 0 when refused, which leaves the money alone: 101 out of 100
  // is refused, and so is 0 out of -5. Losing stops at 0, while getting a negative amount may go
  // below it: 5 - 10 = -5. Setting ignores negative amounts. The INT_MIN rows need sums wider than
  // an int, as 100 - INT_MIN is above INT_MAX.
  const struct {
    const char* what;
    int before, command, amount, result, after;
  } cases[] = {
      {"paying all", 100, cmdPayMoney, 100, -1, 0},
      {"paying one more than there is", 100, cmdPayMoney, 101, 0, 100},
      {"paying nothing", 100, cmdPayMoney, 0, -1, 100},
      {"paying a negative amount adds it", 100, cmdPayMoney, -10, -1, 110},
      {"paying the least amount stops at the limit", 100, cmdPayMoney, INT_MIN, -1, kMaxMoney},
      {"paying the most amount", 100, cmdPayMoney, INT_MAX, 0, 100},
      {"paying out of debt", -5, cmdPayMoney, 0, 0, -5},
      {"losing a negative amount adds it", 5, cmdLoseMoney, -10, 0, 15},
      {"losing more than there is", 5, cmdLoseMoney, 10, 0, 0},
      {"losing the least amount", 5, cmdLoseMoney, INT_MIN, 0, kMaxMoney},
      {"losing the most amount", 5, cmdLoseMoney, INT_MAX, 0, 0},
      {"losing takes a debt to none", -5, cmdLoseMoney, 1, 0, 0},
      {"getting a negative amount may leave a debt", 5, cmdGetMoney, -10, 0, -5},
      {"getting the most amount", 5, cmdGetMoney, INT_MAX, 0, kMaxMoney},
      {"getting the least amount", 5, cmdGetMoney, INT_MIN, 0, INT_MIN + 5},
      {"the debt stops at the least value", -5, cmdGetMoney, INT_MIN, 0, INT_MIN},
      {"setting a negative amount", 5, cmdSetMoney, -1, 0, 5},
      {"setting the least amount", 5, cmdSetMoney, INT_MIN, 0, 5},
      {"setting nothing", 5, cmdSetMoney, 0, 0, 0},
      {"setting the most amount", 5, cmdSetMoney, INT_MAX, 0, kMaxMoney},
  };
  for (const auto& c : cases) {
    // Money is set directly, so no row depends on the one before.
    money = c.before;
    EXPECT_EQ(runcommandcall(c.command, {c.amount}), c.result) << c.what;
    EXPECT_EQ(money, c.after) << c.what;
    EXPECT_EQ(runcommandcall(cmdPartyMoney, {}), c.after) << c.what;
  }
}

TEST_F(TagItemCommands, GettingTheMostMoneyTwiceStopsAtTheLimit) {
  // The second call starts at the limit, where adding INT_MAX no longer fits in an int. A plain
  // sum would wrap negative instead of staying at kMaxMoney.
  usescripts({mainscript({cmd(cmdGetMoney, {num(INT_MAX)}), cmd(cmdGetMoney, {num(INT_MAX)}),
                          setvar(gvar(0), cmd(cmdPartyMoney))})});
  runscript(1);
  EXPECT_EQ(g(0), kMaxMoney);
  EXPECT_EQ(money, kMaxMoney);
}

}  // namespace
