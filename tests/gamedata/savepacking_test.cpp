// NPC instances and the inventory in the save-game word buffer.
#include "gamedata/savepacking.h"

#include <vector>

#include "gamedata_fixture.h"

namespace {

class SavePackingTest : public GameDataTest {
 protected:
  void SetUp() override {
    GameDataTest::SetUp();
    gen[genMaxItem] = 300;
  }
};

InventoryEntry item(int id, int num, const std::string& text = "") {
  return InventoryEntry{-1, id, num, text};
}

TEST_F(SavePackingTest, NpcColumnsWithOffsets) {
  std::vector<NpcInstance> npcs(301);
  npcs[0] = {100, 200, 5, -5, 3, 1, 2, {7, 8, 9}};
  npcs[2] = {-20, 0, 0, 10, -4, 3, 0, {}};
  std::vector<int> buf(10 + 7 * 3, -1);
  int pos = 10;
  packnpcinstances(npcs, pos, buf, 3, 40, -60);
  EXPECT_EQ(pos, 10 + 21);
  // Columns: x, y, id, dir, wtog, xgo, ygo, each three words (the empty
  // instance 1 is written too, as its offset positions).
  const std::vector<int> want = {60, -40, -60, 260, 60, 60, 3, 0, -4, 1, 0, 3,
                                 2, 0, 0, 5, 0, 0, -5, 0, 10};
  EXPECT_EQ(std::vector<int>(buf.begin() + 10, buf.end()), want);

  std::vector<NpcInstance> back(301);
  back[0].extra = {1, 2, 3};
  pos = 10;
  unpacknpcinstances(back, pos, buf, 3, 40, -60);
  EXPECT_EQ(pos, 31);
  NpcInstance first = npcs[0];
  first.extra = {1, 2, 3};  // script values are not part of the save columns
  EXPECT_EQ(back[0], first);
  EXPECT_EQ(back[2], npcs[2]);
}

TEST_F(SavePackingTest, NpcsFromASaveAreChecked) {
  std::vector<int> buf(14, 0);
  buf[4] = 200;  // id of npc 0
  buf[5] = -3;   // id of npc 1
  buf[6] = 6;    // dir of npc 0
  std::vector<NpcInstance> npcs(2);
  int pos = 0;
  unpacknpcinstances(npcs, pos, buf, 2, 0, 0);
  EXPECT_EQ(npcs[0].id, 0);
  EXPECT_EQ(npcs[0].dir, 2);
  EXPECT_EQ(npcs[1].id, -3);
  EXPECT_TRUE(has(takelog(), "npc 0 has bad id 200 in saved game"));

  // A buffer too short: nothing written outside it, zeros read.
  std::vector<int> small(5, 1);
  pos = 0;
  packnpcinstances(npcs, pos, small, 2, 0, 0);
  EXPECT_EQ(pos, 14);
  pos = 3;
  unpacknpcinstances(npcs, pos, small, 2, 0, 0);
  EXPECT_EQ(npcs[1].ygo, 0);
}

TEST_F(SavePackingTest, ClearingNpcs) {
  std::vector<NpcInstance> npcs(301, NpcInstance{1, 2, 3, 4, 5, 6, 7, {8, 9, 10}});
  clearnpcinstances(npcs, 2);
  EXPECT_EQ(npcs[1], NpcInstance{});
  EXPECT_EQ(npcs[2].x, 1);
  clearnpcinstances(npcs, -1);
  EXPECT_EQ(npcs[300], NpcInstance{});
}

TEST_F(SavePackingTest, OldInventoryForm) {
  std::vector<InventoryEntry> inv(kInventorySlots);
  inv[0] = item(0, 5, "Potion    5");
  inv[1] = item(255, 3);   // id + 1 = 256: its low byte reads back empty
  inv[2] = item(7, 300);   // the count loses its high bits
  inv[3] = InventoryEntry{0, 9, 9, "junk"};
  inv[4] = item(12, 200);  // a count above 127 fills the high byte
  inv[5] = item(13, 256);  // the count's low byte is 0: no count at all
  inv[197] = item(10, 99, "A very long text");
  inv[198] = item(11, 1);  // beyond the old form
  std::vector<int> buf(2700, -7);
  int pos = 20;
  packoldinventory(inv, pos, buf);
  EXPECT_EQ(pos, 20 + 2639);
  EXPECT_EQ(buf[20], 1);
  EXPECT_EQ(buf[21], -7);  // P+1 and P+2 are not written
  EXPECT_EQ(buf[23], 0x0501);
  EXPECT_EQ(buf[24], 0x0300);
  EXPECT_EQ(buf[25], (44 << 8) | 8);
  EXPECT_EQ(buf[26], 0);
  EXPECT_EQ(buf[23 + 197], (99 << 8) | 11);
  EXPECT_EQ(buf[23 + 198], -7);
  EXPECT_EQ(buf[20 + 239], 'P');
  EXPECT_EQ(buf[20 + 239 + 10], '5');
  EXPECT_EQ(buf[20 + 239 + 11], 0);
  EXPECT_EQ(buf[20 + 239 + 3 * 12], ' ');  // the empty slot's text became blanks
  EXPECT_EQ(inv[3].text, std::string(11, ' '));
  EXPECT_EQ(buf[20 + 239 + 3 * 12 + 11], 0);
  EXPECT_EQ(buf[20 + 239 + 197 * 12 + 10], 'g');  // cut to 12 characters
  EXPECT_EQ(buf[20 + 239 + 198 * 12], -7);
  EXPECT_EQ(buf[20 + 2615], -7);

  std::vector<InventoryEntry> back(kInventorySlots, item(50, 50));
  pos = 20;
  unpackoldinventory(back, pos, buf);
  EXPECT_EQ(pos, 20 + 2639);
  EXPECT_EQ(back[0].used, -1);
  EXPECT_EQ(back[0].id, 0);
  EXPECT_EQ(back[0].num, 5);
  EXPECT_EQ(back[1].used, 0);
  EXPECT_EQ(back[2].num, 44);
  EXPECT_EQ(back[3].used, 0);
  EXPECT_EQ(back[3].id, -1);
  // Counts come back as stored, not held to 99; a count of 0 empties the slot.
  EXPECT_EQ(back[4], (InventoryEntry{-1, 12, 200, back[4].text}));
  EXPECT_EQ(back[5].used, 0);
  EXPECT_EQ(back[5].num, 0);
  EXPECT_EQ(back[197].num, 99);
  EXPECT_EQ(back[198], item(50, 50));  // slots past 197 are not touched
}

TEST_F(SavePackingTest, CurrentInventoryForm) {
  std::vector<InventoryEntry> inv(kInventorySlots);
  inv[100] = item(3, 300);  // the current form keeps large counts
  inv[599] = item(300, 1);
  std::vector<int> buf(1200, 5);
  int pos = 0;
  packinventory(inv, pos, buf, 100, 599);
  EXPECT_EQ(pos, 1000);
  EXPECT_EQ(buf[0], 3);
  EXPECT_EQ(buf[1], 300);
  EXPECT_EQ(buf[2], -1);
  EXPECT_EQ(buf[3], 0);
  EXPECT_EQ(buf[998], 300);
  EXPECT_EQ(buf[1000], 5);

  pos = 0;
  packinventory(inv, pos, buf, 598, -1);
  EXPECT_EQ(pos, 4);
  pos = 0;
  packinventory(inv, pos, buf, 0, 900);
  EXPECT_EQ(pos, 1200);
}

TEST_F(SavePackingTest, InventoryFromASaveIsChecked) {
  struct Case {
    int id, num;
    InventoryEntry want;
  };
  const Case cases[] = {
      {4, 10, {-1, 4, 10, ""}},  {4, 0, {0, 4, 0, ""}},     {-1, 0, {0, -1, 0, ""}},
      {4, -3, {0, 4, 0, ""}},    {4, 300, {-1, 4, 300, ""}}, {301, 5, {0, -1, 0, ""}},
      {-7, 5, {0, -1, 0, ""}},   {300, 1, {-1, 300, 1, ""}}, {2, 32767, {-1, 2, 32767, ""}},
  };
  std::vector<int> buf;
  for (const Case& c : cases) {
    buf.push_back(c.id);
    buf.push_back(c.num);
  }
  std::vector<InventoryEntry> inv(kInventorySlots);
  int pos = 0;
  unpackinventory(inv, pos, buf, 0, static_cast<int>(std::size(cases)) - 1);
  EXPECT_EQ(pos, 2 * static_cast<int>(std::size(cases)));
  for (size_t i = 0; i < std::size(cases); ++i) EXPECT_EQ(inv[i], cases[i].want) << "slot " << i;
  EXPECT_TRUE(has(takelog(), "inventory slot 5 holds bad item id 301"));
}

TEST_F(SavePackingTest, EmptyingAndTheLastUsableSlot) {
  std::vector<InventoryEntry> inv(kInventorySlots, item(4, 4, "x"));
  emptyinventory(inv);
  EXPECT_EQ(inv[599], (InventoryEntry{0, 4, 4, std::string(11, ' ')}));

  const std::pair<int, int> cases[] = {{0, 599},   {1, 2},     {2, 2},   {3, 5},  {100, 101},
                                       {598, 599}, {599, 599}, {600, 599}, {30000, 599},
                                       {-4, 0}};
  for (auto [setting, last] : cases) {
    gen[genMaxInventory] = setting;
    EXPECT_EQ(maxinventoryslot(), last) << "setting " << setting;
  }
}

}  // namespace
