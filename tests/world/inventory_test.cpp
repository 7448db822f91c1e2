// The inventory: adding items, the display text of a stack, swapping and
// sorting stacks with their bits.
#include <gtest/gtest.h>

#include <tuple>

#include "gamedata/general.h"
#include "itemgame.h"
#include "world/gamestate.h"
#include "world/inventory.h"

namespace {

// A test names its items before open(), which writes the game out and then blanks the inventory.
// Stacks must be filled in after it, or they would be wiped.
class Inventory : public ItemGame {};

using Stack = std::tuple<int, int, int>;  // entry, item id, count

// Blanks the whole inventory first so that no stack of the case before is left over. Each text
// goes in empty, and inventoryslottext() works it out from the id and count.
void fill(const std::vector<Stack>& stacks) {
  for (InventoryEntry& e : inventoryslots) e = InventoryEntry{0, 0, 0, std::string(11, ' ')};
  for (const auto& [slot, id, num] : stacks) {
    inventoryslots[static_cast<size_t>(slot)] = InventoryEntry{-1, id, num, ""};
    inventoryslottext(slot);
  }
}

// Used entries come out in ascending order, so comparing with an expected list checks position, id
// and count together.
std::vector<Stack> stacks() {
  std::vector<Stack> out;
  for (size_t i = 0; i < inventoryslots.size(); ++i)
    if (inventoryslots[i].used) out.emplace_back(static_cast<int>(i), inventoryslots[i].id, inventoryslots[i].num);
  return out;
}

// Both ends count: full(0, 3, 1) gives four stacks, in entries 0 to 3.
std::vector<Stack> full(int first, int last, int id) {
  std::vector<Stack> out;
  for (int i = first; i <= last; ++i) out.emplace_back(i, id, 99);
  return out;
}

// The comma fold appends the lists in the order given. Pass them in ascending entry order, because
// stacks() reports them that way and vectors compare element by element.
template <typename... Parts>
std::vector<Stack> join(const std::vector<Stack>& a, const Parts&... rest) {
  std::vector<Stack> out = a;
  (out.insert(out.end(), rest.begin(), rest.end()), ...);
  return out;
}

TEST_F(Inventory, AddItemsTopsUpThenFills) {
  nameitem(4, "Herb");
  open();
  // In the 210 case entry 1 rises from 95 to 99 and leaves 206; entries 2 and 4 take 99 each and
  // entry 5 the last 8. The size word is not an exact count: with 4 in it entries 4 and 5 still
  // take items, and 0 does not close the inventory.
  const struct {
    const char* what;
    int size;  // general word 85
    std::vector<Stack> before;
    int item, count;  // item id + 1
    std::vector<Stack> after;
  } cases[] = {
      {"150 into two free entries", 4, full(0, 3, 1), 5, 150, join(full(0, 3, 1), std::vector<Stack>{{4, 4, 99}, {5, 4, 51}})},
      {"topping up comes first", 0, {{5, 4, 98}}, 5, 3, {{0, 4, 2}, {5, 4, 99}}},
      {"stacks topped up in order, then new ones", 0, {{0, 9, 1}, {1, 4, 95}, {3, 4, 99}}, 5, 210,
       {{0, 9, 1}, {1, 4, 99}, {2, 4, 99}, {3, 4, 99}, {4, 4, 99}, {5, 4, 8}}},
      {"a stack with room takes it all", 0, {{2, 4, 10}}, 5, 89, {{2, 4, 99}}},
      {"all full: the items are dropped", 4, full(0, 5, 1), 5, 7, full(0, 5, 1)},
      {"only the game's entries are used", 10, full(0, 11, 1), 3, 4, full(0, 11, 1)},
      {"a size past 600 stays within the array", 1000, full(0, 598, 1), 2, 200, join(full(0, 598, 1), std::vector<Stack>{{599, 1, 99}})},
      {"a count of 0 adds nothing", 0, {{2, 4, 10}}, 5, 0, {{2, 4, 10}}},
      {"a negative count takes nothing away", 0, {{2, 4, 10}}, 5, -20, {{2, 4, 10}}},
      {"item 0 is no item", 0, {}, 0, 5, {}},
      {"negative items neither", 0, {}, -3, 5, {}},
  };
  for (const auto& c : cases) {
    gen[genMaxInventory] = c.size;
    fill(c.before);
    additems(c.item, c.count);
    EXPECT_EQ(stacks(), c.after) << c.what;
  }
  // Nothing here calls inventoryslottext() for the new stack, so this checks that additems() makes
  // the text itself.
  gen[genMaxInventory] = 0;
  fill({});
  additems(5, 8);
  EXPECT_EQ(inventoryslots[0].text, "Herb    \x01 8");
}

TEST_F(Inventory, DisplayTexts) {
  nameitem(0, "Potion");
  nameitem(1, "Elixir of life");
  open();
  // A text is the name cut or padded to 8 characters, the character 1, and the count right-aligned
  // in two, 11 in all. The literals are split before 42 and 99 because those digits would
  // otherwise be read as part of the hex escape.
  const struct {
    int used, id, num;
    std::string want;
  } cases[] = {
      {-1, 0, 5, "Potion  \x01 5"},
      {-1, 0, 42, "Potion  \x01" "42"},
      {-1, 1, 99, "Elixir o\x01" "99"},
      {-1, 3, 1, "        \x01 1"},  // an item without a name
      {0, 0, 7, "           "},
  };
  for (const auto& c : cases) {
    inventoryslots[3] = InventoryEntry{c.used, c.id, c.num, "stale"};
    inventoryslottext(3);
    EXPECT_EQ(inventoryslots[3].text, c.want) << c.id << " " << c.num;
    EXPECT_EQ(inventoryslots[3].text.size(), 11u);
  }
  // The entries run from 0 to 599, so both calls have to return without touching one.
  inventoryslottext(-1);
  inventoryslottext(600);
}

TEST_F(Inventory, SortingAndSwapsCarryTheBits) {
  open();
  // An unusable stack, an empty entry, a usable one.
  fill({{0, 1, 3}, {2, 2, 4}});
  // The bits belong to entry numbers, not to items, so whatever moves a stack must move its bits
  // in both sets too.
  EntryBits usable = newentrybits(), nodiscard = newentrybits();
  setentrybit(usable, 2, 1);
  setentrybit(nodiscard, 0, 1);
  autosortinventory(usable, nodiscard);
  EXPECT_EQ(stacks(), (std::vector<Stack>{{0, 2, 4}, {1, 1, 3}}));
  EXPECT_EQ(entrybit(usable, 0), 1);
  EXPECT_EQ(entrybit(usable, 1), 0);
  EXPECT_EQ(entrybit(usable, 2), 0);
  EXPECT_EQ(entrybit(nodiscard, 1), 1);
  EXPECT_EQ(entrybit(nodiscard, 0), 0);

  // Usable stacks keep their order.
  fill({{0, 5, 1}, {1, 6, 1}, {2, 7, 1}, {3, 8, 1}});
  // Only entries 1 and 3, ids 6 and 8, are usable now, so they move to the front with 6 still
  // ahead of 8.
  usable = newentrybits();
  setentrybit(usable, 1, 1);
  setentrybit(usable, 3, 1);
  autosortinventory(usable, nodiscard);
  EXPECT_EQ(std::get<1>(stacks()[0]), 6);
  EXPECT_EQ(std::get<1>(stacks()[1]), 8);

  // Entry 599 is empty, so this swap moves item 6 and its usable bit to the last entry.
  swapinventoryslots(0, 599, usable, nodiscard);
  EXPECT_EQ(inventoryslots[599].id, 6);
  EXPECT_EQ(entrybit(usable, 599), 1);
  swapinventoryslots(0, 600, usable, nodiscard);  // no such entry
  swapinventoryslots(-1, 2, usable, nodiscard);
  EXPECT_EQ(inventoryslots[599].id, 6);
}

}  // namespace
