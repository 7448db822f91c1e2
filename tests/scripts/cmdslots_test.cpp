// Inventory slot commands, numbers read out of plot strings, and pausing
// and resuming every script timer, through the real runner.
#include <climits>
#include <string>
#include <vector>

#include "builder_general.h"
#include "gamedata/general.h"
#include "scripts/commandids.h"
#include "scripts/commandnames.h"
#include "scripttest.h"
#include "world/gamestate.h"
#include "world/inventory.h"
#include "world/tags.h"

namespace {

using namespace sc;

// Item 4 is also the highest ID that itemsgame allows, so item 5 is the first one the commands
// refuse.
constexpr int kPotion = 2, kEther = 4, kHaveTag = 10, kEtherTag = 11;

void itemsgame(GameBuilder& game) {
  setgeneralword(game, genMaxItem, 4);
  setitemnamerecord(game, kPotion, "Potion");
  setitemnamerecord(game, kEther, "Ether");
}

class SlotCommands : public ScriptTest {
 protected:
  void SetUp() override {
    ScriptTest::SetUp();
    // Ties a tag to each item, so a test can tell from the tag whether a command recomputed item
    // ownership.
    itemtagbindings[kPotion][0] = kHaveTag;
    itemtagbindings[kEther][0] = kEtherTag;
  }
  // Runs the statements as script 1 on the items game.
  void run(std::vector<ScriptNode> statements) {
    usescripts({mainscript(std::move(statements))}, itemsgame);
    runscript(1);
  }
  // Writes the slot directly, without updating tags. The text "stale" is a marker: if it is gone
  // after a run, the command rebuilt the slot's text.
  void put(int slot, int item, int count) {
    inventoryslots[static_cast<size_t>(slot)] = InventoryEntry{-1, item, count, "stale"};
  }
  const InventoryEntry& slot(int n) const { return inventoryslots[static_cast<size_t>(n)]; }
  std::string err4(int id, const std::string& what, int value) const {
    return "Scripterr(4): " + getcommandname(id) + ": invalid " + what + " " + std::to_string(value);
  }
};

TEST_F(SlotCommands, EmptyingASlot) {
  put(3, kPotion, 5);
  // Set by hand because put leaves tags alone; the 0 expected below then proves that emptying the
  // slot cleared it.
  settag(kHaveTag, 1);
  run({cmd(cmdSetSlotItem, {num(3), num(-1)}), setvar(gvar(0), cmd(cmdGetSlotItem, {num(3)})),
       setvar(gvar(1), cmd(cmdGetSlotCount, {num(3)}))});
  // An emptied slot stores item 0 and a text of spaces, not an empty string. The getter still
  // answers -1, so scripts can tell it from a slot holding item 0.
  EXPECT_EQ(slot(3), (InventoryEntry{0, 0, 0, std::string(kStackTextChars, ' ')}));
  EXPECT_EQ(g(0), -1);
  EXPECT_EQ(g(1), 0);
  EXPECT_EQ(tagcheck(kHaveTag, 0), 0);
}

TEST_F(SlotCommands, GivingAnItemToASlot) {
  put(1, kPotion, 7);
  put(2, kPotion, 0);  // a used slot without a count
  // Three starting states: slot 0 is empty and gets count 1, slot 1 keeps its 7, and slot 2 is
  // used with count 0, which is raised to 1.
  run({cmd(cmdSetSlotItem, {num(0), num(kEther)}), cmd(cmdSetSlotItem, {num(1), num(kEther)}),
       cmd(cmdSetSlotItem, {num(2), num(kEther)}), setvar(gvar(0), cmd(cmdGetSlotItem, {num(0)})),
       setvar(gvar(1), cmd(cmdGetSlotCount, {num(0)})), setvar(gvar(2), cmd(cmdGetSlotCount, {num(1)}))});
  // The text is the name padded to eight characters, the \x01 character, then the count
  // right-aligned in two.
  EXPECT_EQ(slot(0), (InventoryEntry{-1, kEther, 1, "Ether   \x01 1"}));
  EXPECT_EQ(slot(1), (InventoryEntry{-1, kEther, 7, "Ether   \x01 7"}));
  EXPECT_EQ(slot(2).num, 1);
  EXPECT_EQ(g(0), kEther);
  EXPECT_EQ(g(1), 1);
  EXPECT_EQ(g(2), 7);
  EXPECT_EQ(tagcheck(kEtherTag, 0), -1);
  EXPECT_EQ(tagcheck(kHaveTag, 0), 0);
}

TEST_F(SlotCommands, ABadItemStillRefreshesTheSlot) {
  put(4, kPotion, 3);
  // 5 is one above the last item and -2 one below the -1 that empties a slot. Both are refused,
  // yet the text is rebuilt and the tag turns on, though put had set neither.
  run({cmd(cmdSetSlotItem, {num(4), num(5)}), cmd(cmdSetSlotItem, {num(4), num(-2)})});
  EXPECT_TRUE(logged(err4(cmdSetSlotItem, "item ID", 5)));
  EXPECT_TRUE(logged(err4(cmdSetSlotItem, "item ID", -2)));
  EXPECT_EQ(slot(4), (InventoryEntry{-1, kPotion, 3, "Potion  \x01 3"}));
  EXPECT_EQ(tagcheck(kHaveTag, 0), -1);
}

TEST_F(SlotCommands, SettingCounts) {
  put(0, kPotion, 5);
  put(1, kPotion, 5);
  put(2, kPotion, 5);
  // 99 is the highest count and 0 empties the slot. Slots 5 and 6 start empty, to show which check
  // answers first.
  run({cmd(cmdSetSlotCount, {num(0), num(99)}), cmd(cmdSetSlotCount, {num(1), num(100)}),
       cmd(cmdSetSlotCount, {num(2), num(0)}), cmd(cmdSetSlotCount, {num(5), num(3)}),
       cmd(cmdSetSlotCount, {num(6), num(-1)})});
  // The literal is split because a hex escape takes every hex digit that follows, so \x0199 would
  // be read as one character.
  EXPECT_EQ(slot(0), (InventoryEntry{-1, kPotion, 99, "Potion  \x01" "99"}));
  EXPECT_TRUE(logged(err4(cmdSetSlotCount, "count", 100)));
  EXPECT_EQ(slot(1), (InventoryEntry{-1, kPotion, 5, "Potion  \x01 5"}));
  EXPECT_EQ(slot(2), (InventoryEntry{0, 0, 0, std::string(kStackTextChars, ' ')}));
  EXPECT_TRUE(logged("Scripterr(4): set item count in slot: can't set count for empty slot 5"));
  EXPECT_EQ(slot(5).used, 0);
  EXPECT_EQ(slot(5).text, std::string(kStackTextChars, ' '));
  EXPECT_TRUE(logged(err4(cmdSetSlotCount, "count", -1)));
  // Slot 6 is empty too, but the count -1 is checked first, so only the count error appears.
  EXPECT_FALSE(logged("empty slot 6"));
}

TEST_F(SlotCommands, SlotsOutsideTheInventoryAreReported) {
  put(599, kPotion, 2);
  for (int id : {cmdGetSlotItem, cmdSetSlotItem, cmdGetSlotCount, cmdSetSlotCount}) {
    // 600 is one past the last slot, 599, and -1 one before the first.
    for (int bad : {600, -1}) {
      run({setvar(gvar(0), cmd(id, {num(bad), num(kEther)}))});
      EXPECT_EQ(g(0), 0) << id;
      EXPECT_TRUE(logged(err4(id, "item slot", bad))) << id << " " << bad;
    }
  }
  // The marker text survives, so no bad number was clamped to the last slot.
  EXPECT_EQ(slot(599), (InventoryEntry{-1, kPotion, 2, "stale"}));
  run({setvar(gvar(0), cmd(cmdGetSlotItem, {num(599)})), setvar(gvar(1), cmd(cmdGetSlotCount, {num(599)}))});
  EXPECT_EQ(g(0), kPotion);
  EXPECT_EQ(g(1), 2);
}

TEST_F(SlotCommands, ExtremeArgumentsAreReported) {
  put(0, kPotion, 5);
  std::vector<ScriptNode> statements;
  for (int v : {INT_MIN, INT_MAX}) {
    // Each command gets the extreme value first as slot or string number, then as second argument
    // with a valid 0 in front.
    for (int id : {cmdGetSlotItem, cmdSetSlotItem, cmdGetSlotCount, cmdSetSlotCount, cmdNumberFromString}) {
      statements.push_back(cmd(id, {num(v), num(v)}));
      statements.push_back(cmd(id, {num(0), num(v)}));
    }
  }
  statements.push_back(setvar(gvar(0), cmd(cmdGetSlotCount, {num(0)})));
  run(statements);
  // Reaching this value shows the script ran on after every error, and 5 shows that no extreme
  // item or count changed slot 0.
  EXPECT_EQ(g(0), 5);
  EXPECT_TRUE(logged(err4(cmdSetSlotCount, "count", INT_MIN)));
  EXPECT_TRUE(logged(err4(cmdSetSlotItem, "item slot", INT_MAX)));
}

TEST_F(SlotCommands, NumberFromString) {
  // Leading spaces and a minus sign are accepted. A plus sign, a trailing character, an inner
  // space or no digits gives the fallback 99, as does a value outside int: 2147483648 does not
  // wrap.
  const struct {
    const char* text;
    int want;
  } cases[] = {
      {"  -42", -42}, {"7", 7},         {"42a", 99},         {"4 2", 99},          {"", 99},
      {"   ", 99},    {"+5", 99},       {"99999999999", 99}, {"-2147483648", INT_MIN}, {"2147483647", INT_MAX},
      {"2147483648", 99}, {"0", 0},     {"42 ", 99},
  };
  for (const auto& c : cases) {
    plotstrings[6].s = c.text;
    run({setvar(gvar(0), cmd(cmdNumberFromString, {num(6), num(99)}))});
    EXPECT_EQ(g(0), c.want) << '"' << c.text << '"';
  }
  // A bad string number returns 0, not the fallback 99.
  run({setvar(gvar(0), cmd(cmdNumberFromString, {num(32), num(99)}))});
  EXPECT_EQ(g(0), 0);
  EXPECT_TRUE(logged(err4(cmdNumberFromString, "string ID", 32)));
}

TEST_F(SlotCommands, SuspendAndResumeEveryTimer) {
  // The second field cycles through -1, 0 and 1. The cast comes before the subtraction because in
  // size_t 0 - 1 would wrap to a huge value.
  for (size_t t = 0; t < scripttimers.size(); ++t)
    scripttimers[t] = ScriptTimer{3, static_cast<int>(t % 3) - 1, 0, -1, 0, 0, 0};
  run({cmd(cmdSuspendTimers)});
  ASSERT_EQ(scripttimers.size(), 16u);
  for (const ScriptTimer& t : scripttimers) EXPECT_EQ(t.pause, -1);
  run({cmd(cmdResumeTimers)});
  for (const ScriptTimer& t : scripttimers) {
    EXPECT_EQ(t.pause, 0);
    // The count is still 3, so neither command restarts or advances a timer.
    EXPECT_EQ(t.count, 3);
  }
}

}  // namespace
