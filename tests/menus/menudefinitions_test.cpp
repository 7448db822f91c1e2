// Menu definitions: the built-in main menu through the menu files and back,
// the captions items show, fields by number and the edits of item lists.
#include <gtest/gtest.h>

#include "builder_general.h"
#include "builder_menus.h"
#include "gamedata/general.h"
#include "menus/menudefinitions.h"
#include "menus/menustack.h"
#include "menutest.h"
#include "world/gamestate.h"

namespace {

class MenuDefinitions : public MenuTest {};

// Captions in the order of the items array, where hidden items stand last, not in the order of
// itemlist. Each caption is made with the menu itself, so its max_chars and textalign take part.
std::vector<std::string> captions(const MenuDefinition& m) {
  std::vector<std::string> out;
  for (const MenuItemDefinition* it : m.items) out.push_back(menu_item_label(*it, m));
  return out;
}

TEST_F(MenuDefinitions, MainMenuRoundTripsThroughTheFiles) {
  open();
  MenuDefinition m;
  default_main_menu(m);
  EXPECT_EQ(read_menu_int(m, 15), 1);  // translucent only
  ASSERT_TRUE(store_menu_def(menufiles, m, 0));
  // genMaxMenuItem holds the highest record number, not a count: nine items take records 0 to 8.
  EXPECT_EQ(gen[genMaxMenuItem], 8);  // nine records appended

  push_menu(0, 0);
  settle();
  const MenuDefinition& back = openmenus[0];
  EXPECT_EQ(back.record, 0);
  EXPECT_EQ(back.translucent, -1);
  EXPECT_EQ(back.min_chars, 14);
  EXPECT_EQ(read_menu_int(back, 15), 1);
  // No map is loaded, so Map and Save are disabled and, being hidden, last.
  EXPECT_EQ(captions(back), (std::vector<std::string>{"Items", "Spells", "Status", "Equip", "Order", "Quit",
                                                       "Volume", "Map", "Save"}));
  // Of the nine items, seven are shown, so the last row that can be chosen is index 6, which is
  // Volume.
  EXPECT_EQ(openmenustates[0].last, 6);
  // Storing it again reuses its own records, not new ones.
  MenuDefinition again = back;
  ASSERT_TRUE(store_menu_def(menufiles, again, 0));
  EXPECT_EQ(gen[genMaxMenuItem], 8);
}

TEST_F(MenuDefinitions, CaptionsByKind) {
  // The game's own captions; the defaults show in the main menu test above.
  const char* texts[] = {"Bag", "Magic", "Info", "Gear", "Line", "Crew", "Keep", "Leave game now", "Chart", "Loud"};
  // Text numbers 60 to 69 don't run parallel to the sub numbers below: text 63 is sub 3, but text
  // 64 is sub 6 and text 69 is sub 11. Sub 9 has no text here, so it keeps its default "Load".
  for (int i = 0; i < 10; ++i) setglobaltext(game, 60 + i, texts[i]);
  MenuDefinition named;
  named.name = "Magic";
  setmenurecord(game, 3, named);
  setmenurecord(game, 4, MenuDefinition{});
  addscriptnamerecord(game, 7, "heal all");
  open();
  // A caption of its own wins over the one derived from kind and sub. A maxchars of 0 cuts
  // nothing. Otherwise align 1 keeps the end of the text ("Pocket" at 4 gives "cket"), while 0 and
  // -1 keep the start ("Pock").
  const struct {
    std::string caption;
    int kind, sub, maxchars, align;
    std::string want;
  } cases[] = {
      {"", 0, 0, 0, 0, ""},
      {"", 1, 0, 0, 0, "Bag"},
      {"", 1, 3, 0, 0, "Gear"},
      {"", 1, 6, 0, 0, "Line"},
      {"", 1, 9, 0, 0, "Load"},
      {"", 1, 10, 0, 0, "Leave game"},  // global texts are cut to 10
      {"", 1, 11, 0, 0, "Loud"},
      {"", 1, 12, 0, 0, "Chart"},
      {"", 1, 13, 0, 0, "Keep"},
      {"", 1, 42, 0, 0, ""},
      {"", 2, 3, 0, 0, "Magic"},
      {"", 2, 4, 0, 0, "Menu 4"},  // a menu without a name
      {"", 2, 99, 0, 0, "Menu 99"},
      {"", 3, 12, 0, 0, "Text Box 12"},
      {"", 4, 7, 0, 0, "heal all"},
      {"Pocket", 0, 0, 4, 1, "cket"},
      {"Pocket", 0, 0, 4, 0, "Pock"},
      {"Pocket", 0, 0, 4, -1, "Pock"},
      {"Pocket", 0, 0, 9, 1, "Pocket"},
      {"Own text", 1, 0, 0, 0, "Own text"},
      {"Gold ${V3}", 0, 0, 0, 0, "Gold 7000"},
      {"${V3} gold", 0, 0, 6, 1, "0 gold"},  // cut after the codes are expanded
  };
  // Read by the ${V3} cases. "${V3} gold" becomes "7000 gold", and its last six characters are "0
  // gold"; cutting before expanding would have left "} gold".
  globals[3] = 7000;
  for (const auto& c : cases) {
    MenuDefinition m;
    m.max_chars = c.maxchars;
    m.textalign = c.align;
    EXPECT_EQ(menu_item_label(menuitem(c.caption, c.kind, c.sub), m), c.want) << c.kind << " " << c.sub;
  }
  // With this bit set, sub 6 takes text 65 instead of 64. It is set after the loop because the
  // table expects "Line" for the same sub.
  gen[genBits] |= 1 << genbitteammenu;
  EXPECT_EQ(special_item_caption(6), "Crew");
}

TEST_F(MenuDefinitions, ExpandedCaptionsStayBounded) {
  // A caption of many codes naming a long plot string would otherwise
  // expand to hundreds of megabytes.
  sizegamestate();
  plotstrings[1].s = std::string(65535, 'x');
  std::string caption;
  // Full expansion would be 2000 times 65535, about 131 million characters.
  for (int i = 0; i < 2000; ++i) caption += "${S1}";
  const std::string label = menu_item_label(menuitem(caption), MenuDefinition{});
  // The lower bound shows that expansion isn't simply refused: more than two copies' worth of text
  // must come out. The upper bound is 1 MiB, room for sixteen whole copies (1,048,560 characters).
  EXPECT_GT(label.size(), 65535u * 2);
  EXPECT_LE(label.size(), size_t{1} << 20);
  // plotstrings outlives this test body, so the long string is emptied here.
  plotstrings[1].s.clear();
}

TEST_F(MenuDefinitions, FieldsByNumber) {
  open();
  MenuDefinition m;
  // Field 15 is left out because it packs the flags into bits; it is tested separately below.
  // Writing three times the field number gives each field a different value, so two swapped fields
  // would show.
  const int menufields[] = {12, 13, 14, 16, 17, 18, 19, 20, 21, 22, 23};
  for (int f : menufields) write_menu_int(m, f, f * 3);
  // Must stay in the same order as menufields, since the loop pairs the two arrays by index.
  const int* stored[] = {&m.boxstyle, &m.textcolor, &m.maxrows, &m.offset_x, &m.offset_y, &m.anchor_x,
                         &m.anchor_y, &m.textalign, &m.min_chars, &m.max_chars, &m.bordersize};
  for (size_t i = 0; i < std::size(menufields); ++i) {
    EXPECT_EQ(*stored[i], menufields[i] * 3) << menufields[i];
    EXPECT_EQ(read_menu_int(m, menufields[i]), menufields[i] * 3);
  }
  // Flags are kept as -1 for on and 0 for off. Bits 2 and 5 turn on allow_gameplay and no_close,
  // the missing bit 0 leaves translucent off, and bit 12 is gone when the field is read back.
  write_menu_int(m, 15, (1 << 2) | (1 << 5) | (1 << 12));  // bit 12 is no flag
  EXPECT_EQ(m.allow_gameplay, -1);
  EXPECT_EQ(m.no_close, -1);
  EXPECT_EQ(m.translucent, 0);
  EXPECT_EQ(read_menu_int(m, 15), (1 << 2) | (1 << 5));

  MenuItemDefinition it;
  // Field 28 is missing here because it holds the item's flags as bits. Negative values show that
  // the sign survives.
  const int itemfields[] = {22, 23, 24, 25, 26, 27, 29, 30, 31};
  for (int f : itemfields) write_menu_item_int(it, f, -f);
  const int* istored[] = {&it.kind, &it.sub, &it.tag1, &it.tag2, &it.settag, &it.togtag,
                          &it.extra[0], &it.extra[1], &it.extra[2]};
  for (size_t i = 0; i < std::size(itemfields); ++i) EXPECT_EQ(*istored[i], -itemfields[i]);
  // The value 2 is bit 1 alone, so just close_if_selected turns on.
  write_menu_item_int(it, 28, 2);
  EXPECT_EQ(it.close_if_selected, -1);
  EXPECT_EQ(it.hide_if_disabled, 0);
  EXPECT_EQ(read_menu_item_int(it, 28), 2);

  // Empties the log, so the messages checked below come from the calls that follow.
  takelog();
  const MenuDefinition before = m;
  // The numbers tried lie just outside the valid ranges, 12 to 23 for menus and 22 to 31 for
  // items, apart from 0. A bad read gives 0, a bad write leaves the checked fields as they were,
  // and both are logged.
  write_menu_int(m, 11, 5);
  write_menu_int(m, 24, 5);
  EXPECT_EQ(read_menu_int(m, 0), 0);
  EXPECT_EQ(read_menu_item_int(it, 21), 0);
  write_menu_item_int(it, 32, 1);
  EXPECT_EQ(pack_menu_bits(m), pack_menu_bits(before));
  EXPECT_EQ(m.boxstyle, before.boxstyle);
  const std::string log = takelog();
  EXPECT_TRUE(has(log, "write_menu_int: 11 is an invalid integer offset"));
  EXPECT_TRUE(has(log, "write_menu_int: 24 is an invalid integer offset"));
  EXPECT_TRUE(has(log, "read_menu_int: 0 is an invalid integer offset"));
  EXPECT_TRUE(has(log, "read_menu_item_int: 21 is an invalid integer offset"));
  EXPECT_TRUE(has(log, "write_menu_item_int: 32 is an invalid integer offset"));
}

TEST_F(MenuDefinitions, NewItemsStandBeforeTheHiddenOnes) {
  MenuDefinition m;
  clear_menu_def(m);
  new_menu_item(m, "A", 0, 0);
  new_menu_item(m, "B", 0, 0);
  // Hiding takes both flags: the item must be disabled and must ask to be hidden when it is.
  // Setting them doesn't reorder anything by itself; rebuild_menu_items has to follow.
  m.itemlist.back().disabled = m.itemlist.back().hide_if_disabled = -1;
  rebuild_menu_items(m);
  // itemlist keeps the order of adding, A B C, while items becomes A C B. The returned index
  // counts in items, so it is 1 although C is third in itemlist.
  const int index = new_menu_item(m, "C", 4, 2);
  // The index names the new item, in front of the hidden one.
  ASSERT_EQ(index, 1);
  EXPECT_EQ(m.items[1]->caption, "C");
  EXPECT_EQ(m.items[1]->kind, 4);
  EXPECT_EQ(m.items[2]->caption, "B");
  EXPECT_EQ(m.itemlist.back().caption, "C");
  EXPECT_EQ(visible_item_count(m), 2);

  // Removes "A". The two calls after it use indexes outside the list and must change nothing.
  delete_menu_item_at(m, 0);
  delete_menu_item_at(m, 7);  // no such item
  delete_menu_item_at(m, -1);
  EXPECT_EQ(captions(m), (std::vector<std::string>{"C", "B"}));
}

TEST_F(MenuDefinitions, ExchangesWithinAndBetweenMenus) {
  auto build = [](std::initializer_list<const char*> names) {
    MenuDefinition m;
    clear_menu_def(m);
    for (const char* n : names) new_menu_item(m, n, 0, 0);
    return m;
  };
  // Reads itemlist, the owning order, so it can be compared with captions(), which reads the items
  // array. An exchange must change both alike.
  auto order = [](const MenuDefinition& m) {
    std::string s;
    for (const MenuItemDefinition& it : m.itemlist) s += it.caption;
    return s;
  };
  // Exchanging 0 and 3 turns ABCD into DBCA whichever index comes first. Neighbours (1 and 2) are
  // a case of their own, and an item exchanged with itself or with a missing index 9 leaves the
  // order alone.
  const struct {
    int a, b;
    std::string want;
  } within[] = {{0, 3, "DBCA"}, {3, 0, "DBCA"}, {1, 2, "ACBD"}, {2, 1, "ACBD"}, {1, 1, "ABCD"}, {0, 9, "ABCD"}};
  for (const auto& c : within) {
    MenuDefinition m = build({"A", "B", "C", "D"});
    const MenuItemDefinition* first = m.items[0];
    exchange_menu_items(m, c.a, m, c.b);
    EXPECT_EQ(order(m), c.want) << c.a << " " << c.b;
    std::string shown;
    for (const std::string& cap : captions(m)) shown += cap;
    EXPECT_EQ(shown, c.want) << "items array rebuilt";
    // Items move whole: the pointers stay valid.
    EXPECT_EQ(first->caption, "A");
  }
  MenuDefinition a = build({"A", "B", "C"}), b = build({"x", "y"});
  // The handle is set on "C" before the exchange to show that it travels with the item into the
  // other menu. "C" takes the place of "x" and "x" takes the place of "C".
  a.items[2]->handle = 33;
  exchange_menu_items(a, 2, b, 0);
  EXPECT_EQ(order(a), "ABx");
  EXPECT_EQ(order(b), "Cy");
  EXPECT_EQ(b.items[0]->handle, 33);
  EXPECT_EQ(captions(b), (std::vector<std::string>{"C", "y"}));
}

}  // namespace
