// Menu definitions ("menus.bin") and their items ("menuitem.bin").
#include "gamedata/menudefs.h"

#include <filesystem>

#include "builder_menus.h"
#include "gamedata_fixture.h"

namespace {

class MenuDefsTest : public GameDataTest {
 protected:
  MenuFiles files;
  // Lumps and sizes have to be set in the game before this call, which writes it out. The two
  // paths are built from the folder that open() fills in, so files is of no use earlier.
  void openmenus() {
    open();
    files.menufile = path("menus.bin");
    files.itemfile = path("menuitem.bin");
  }
};

// The three flags set here pack to 1 | 16 | 256 = 273. Negative offsets and anchors check that
// words are read back with their sign. The item list stays empty; tests add their own.
MenuDefinition samplemenu() {
  MenuDefinition m;
  m.record = 2;
  m.name = "Main menu";
  m.boxstyle = 3;
  m.textcolor = 15;
  m.maxrows = 6;
  m.translucent = -1;
  m.no_box = -1;
  m.advance_textbox = -1;
  m.offset_x = -10;
  m.offset_y = 20;
  m.anchor_x = -1;
  m.anchor_y = 1;
  m.textalign = -1;
  m.min_chars = 14;
  m.max_chars = 30;
  m.bordersize = -2;
  return m;
}

// The values follow from n, so an item that lands in the wrong place fails the comparison. For n =
// 3 the kind is 3, sub 6, tag1 -3, settag 4 and togtag -5, and hide_if_disabled is -1 because 3 is
// odd.
MenuItemDefinition sampleitem(int n) {
  MenuItemDefinition it;
  it.caption = "Item " + std::to_string(n);
  it.kind = n % 5;
  it.sub = n * 2;
  it.tag1 = -n;
  it.tag2 = n + 1000;
  it.settag = n + 1;
  it.togtag = -(n + 2);
  it.extra = {n, -n, 2 * n};
  it.hide_if_disabled = n % 2 ? -1 : 0;
  it.close_if_selected = -1;
  return it;
}

// The stored fields of a menu (not the run-time ones nor the items).
void expectsamestored(const MenuDefinition& a, const MenuDefinition& b) {
  EXPECT_EQ(a.name, b.name);
  // The flags are compared in packed form, the way they are stored, so two different non-zero
  // values for one flag need not count as a difference.
  EXPECT_EQ(pack_menu_bits(a), pack_menu_bits(b));
  const int wa[] = {a.boxstyle, a.textcolor, a.maxrows, a.offset_x, a.offset_y, a.anchor_x,
                    a.anchor_y, a.textalign, a.min_chars, a.max_chars, a.bordersize};
  const int wb[] = {b.boxstyle, b.textcolor, b.maxrows, b.offset_x, b.offset_y, b.anchor_x,
                    b.anchor_y, b.textalign, b.min_chars, b.max_chars, b.bordersize};
  EXPECT_TRUE(std::equal(std::begin(wa), std::end(wa), std::begin(wb)));
}

TEST_F(MenuDefsTest, StoredMenuMatchesTheLayout) {
  gen[genMaxMenu] = 3;
  // The sixth entry is the record size of menus.bin and the seventh that of menuitem.bin; the byte
  // offsets in these tests rest on 48 and 64.
  setbinsizes(game, {0, 0, 0, 0, 0, 48, 64});
  setmenurecord(game, 2, samplemenu());
  openmenus();
  Bytes built = filebytes("menus.bin");
  // With the builder's file gone, the bytes and the length found afterwards come from
  // store_menu_def alone. Storing record 2 in a new file leaves records 0 and 1 as zeros, as in
  // the builder's file.
  std::filesystem::remove(files.menufile);
  MenuDefinition m = samplemenu();
  m.itemlist = {sampleitem(1), sampleitem(2)};
  ASSERT_TRUE(store_menu_def(files, m, 2));
  Bytes written = filebytes("menus.bin");
  ASSERT_EQ(written.size(), 2 * 48u + 46u);  // the reserved word is not written
  // The comparison stops at the end of the written file, 142 bytes, because the builder's file may
  // be longer by the reserved word.
  EXPECT_TRUE(std::equal(written.begin(), written.end(), built.begin()));

  MenuDefinition back;
  load_menu_def(files, back, 2, false);
  EXPECT_EQ(back.record, 2);
  expectsamestored(back, samplemenu());
  ASSERT_EQ(back.itemlist.size(), 2u);
  EXPECT_EQ(back.itemlist.front(), sampleitem(1));
  EXPECT_EQ(back.itemlist.back(), sampleitem(2));
  EXPECT_EQ(pack_menu_bits(back), 1 | 16 | 256);
}

TEST_F(MenuDefsTest, NamesAreCutAndAMissingSizeEntryUsesTheCurrentSize) {
  gen[genMaxMenu] = 3;
  openmenus();  // no binsize.bin: the stored size of menus.bin is 0
  MenuDefinition m = samplemenu();
  m.name = "ABCDEFGHIJKLMNOPQRSTUVWXY";
  // Record 1 starts at byte 48 with the length word, and the text follows at byte 50. The name has
  // 25 letters, of which 20 are stored, and the length says 20 too.
  ASSERT_TRUE(store_menu_def(files, m, 1));
  Bytes written = filebytes("menus.bin");
  ASSERT_EQ(written.size(), 48u + 46u);  // record 1, not byte 0
  EXPECT_EQ(written[48], 20);
  EXPECT_EQ(std::string(written.begin() + 50, written.begin() + 70), "ABCDEFGHIJKLMNOPQRST");
  MenuDefinition back;
  load_menu_def(files, back, 1, true);
  EXPECT_EQ(back.name, "ABCDEFGHIJKLMNOPQRST");
}

TEST_F(MenuDefsTest, ClearingEmptiesTheMenuButKeepsItsRectangle) {
  MenuDefinition m = samplemenu();
  m.itemlist = {sampleitem(0), sampleitem(1), sampleitem(2)};
  // This fills items from itemlist, so that the clearing below has both lists to empty.
  rebuild_menu_items(m);
  m.x = 5;
  m.wide = 100;
  clear_menu_def(m);
  EXPECT_EQ(m.record, -1);
  EXPECT_TRUE(m.itemlist.empty());
  EXPECT_TRUE(m.items.empty());
  EXPECT_EQ(m.name, "");
  EXPECT_EQ(pack_menu_bits(m), 0);
  EXPECT_EQ(m.min_chars, 0);
  EXPECT_EQ(m.x, 5);
  EXPECT_EQ(m.wide, 100);
}

// The entries of items point into itemlist. A copy therefore needs pointers to its own list;
// pointers taken over from the source would dangle once the source is cleared or gone.
TEST_F(MenuDefsTest, CopiesOwnTheirItems) {
  MenuDefinition m = samplemenu();
  m.itemlist = {sampleitem(0), sampleitem(1)};
  m.itemlist.front().disabled = -1;
  m.itemlist.front().hide_if_disabled = -1;
  m.itemlist.back().hide_if_disabled = 0;
  rebuild_menu_items(m);
  MenuDefinition copy = m;
  // Clearing the source before looking at the copy shows that the copy does not lean on the
  // source's items.
  clear_menu_def(m);
  ASSERT_EQ(copy.items.size(), 2u);
  EXPECT_EQ(copy.items[0], &copy.itemlist.back());
  EXPECT_EQ(copy.items[1], &copy.itemlist.front());  // hidden while disabled: last
  expectsamestored(copy, samplemenu());
  // A move has to keep the same rule: the pointers must lead into the list the new owner holds.
  MenuDefinition moved = std::move(copy);
  EXPECT_EQ(moved.items[0], &moved.itemlist.back());
}

TEST_F(MenuDefsTest, ItemsLoadBySortOrder) {
  gen[genMaxMenu] = 3;
  gen[genMaxMenuItem] = 5;
  setbinsizes(game, {0, 0, 0, 0, 0, 48, 64});
  setmenurecord(game, 1, samplemenu());
  // The numbers after game are the record, the owning menu and the sort order. Menu 1 has orders
  // 3, 0 and 1 in records 0, 2 and 4, so its items load as 0, 1, 3 and order 2 is reported as not
  // found.
  setmenuitemrecord(game, 0, 1, 3, sampleitem(3));
  setmenuitemrecord(game, 1, 2, 0, sampleitem(9));  // another menu's
  setmenuitemrecord(game, 2, 1, 0, sampleitem(0));
  setmenuitemrecord(game, 4, 1, 1, sampleitem(1));
  setmenuitemrecord(game, 5, 1, -1, sampleitem(7));  // no place in the menu
  openmenus();
  MenuDefinition m;
  load_menu_def(files, m, 1, false);
  std::vector<MenuItemDefinition> got(m.itemlist.begin(), m.itemlist.end());
  EXPECT_EQ(got, (std::vector<MenuItemDefinition>{sampleitem(0), sampleitem(1), sampleitem(3)}));
  ASSERT_EQ(m.items.size(), 3u);
  std::string log = takelog();
  EXPECT_TRUE(has(log, "menu 1 item 2 could not be found in " + files.itemfile + "\r\n"));
  // Records 0 to 5 agree with gen[genMaxMenuItem] = 5, so the count is not corrected.
  EXPECT_FALSE(has(log, "sanity check"));

  MenuDefinition none;
  // Menu 3 owns no items, and with no sort order in use there is no gap to report.
  load_menu_def(files, none, 3, false);
  EXPECT_TRUE(none.itemlist.empty());
  EXPECT_EQ(takelog(), "");

  MenuDefinition outside = samplemenu();
  // Menu 4 lies past gen[genMaxMenu] = 3. The definition passed in is cleared, not left with its
  // old values.
  load_menu_def(files, outside, 4, false);
  EXPECT_EQ(outside.record, -1);
  EXPECT_EQ(outside.name, "");
}

// The gaps before a large sort order are told of in one line, not one each.
TEST_F(MenuDefsTest, MissingSortOrdersAreLoggedOncePerMenu) {
  gen[genMaxMenu] = 2;
  gen[genMaxMenuItem] = 3;
  setbinsizes(game, {0, 0, 0, 0, 0, 48, 64});
  setmenurecord(game, 0, samplemenu());
  setmenurecord(game, 2, samplemenu());
  // 32767 is the largest signed 16-bit sort order. Orders 0 to 32766 are missing below it, which
  // makes 32767 gaps.
  setmenuitemrecord(game, 0, 0, 32767, sampleitem(5));
  setmenuitemrecord(game, 1, 2, 2, sampleitem(1));
  setmenuitemrecord(game, 2, 2, 5, sampleitem(2));
  setmenuitemrecord(game, 3, 2, 0, sampleitem(0));
  openmenus();
  MenuDefinition big, gaps;
  load_menu_def(files, big, 0, false);
  load_menu_def(files, gaps, 2, false);
  EXPECT_EQ(std::vector<MenuItemDefinition>(big.itemlist.begin(), big.itemlist.end()),
            std::vector<MenuItemDefinition>{sampleitem(5)});
  EXPECT_EQ(std::vector<MenuItemDefinition>(gaps.itemlist.begin(), gaps.itemlist.end()),
            (std::vector<MenuItemDefinition>{sampleitem(0), sampleitem(1), sampleitem(2)}));
  // The line names the first missing order and then the number of gaps. Menu 2 uses orders 0, 2
  // and 5, so 1, 3 and 4 are missing: item 1 is named and the count is 3.
  EXPECT_EQ(takelog(), "menu 0 item 0 could not be found in " + files.itemfile +
                           " (32767 sort orders missing)\r\n" + "menu 2 item 1 could not be found in " +
                           files.itemfile + " (3 sort orders missing)\r\n");
}

TEST_F(MenuDefsTest, ItemRecordCountRoundsHalfToEven) {
  struct Case {
    size_t bytes;
    int last;
  };
  // At 64 bytes a record, 96 bytes are 1.5 records and round to 2, so the last is 1. 160 bytes are
  // 2.5 and also round to 2, where rounding half up would give 3. 192 bytes are exactly 3, so the
  // last is 2.
  for (Case c : {Case{96, 1}, Case{160, 1}, Case{192, 2}}) {
    game = GameBuilder();
    gen[genMaxMenu] = 0;
    // Loading corrects this number from the file length, so it is set wrong again for each case.
    gen[genMaxMenuItem] = 7;
    game.setlump("menuitem.bin", Bytes(c.bytes, 0));
    openmenus();
    MenuDefinition m;
    load_menu_def(files, m, 0, false);
    EXPECT_EQ(gen[genMaxMenuItem], c.last) << c.bytes;
    EXPECT_TRUE(has(takelog(), "menuitem.bin record count sanity check failed 7->" +
                                   std::to_string(c.last)));
  }
}

TEST_F(MenuDefsTest, StoringItemsReusesTheMenusOwnAndFreeRecords) {
  gen[genMaxMenu] = 3;
  gen[genMaxMenuItem] = 9;
  setbinsizes(game, {0, 0, 0, 0, 0, 48, 64});
  for (int r = 0; r <= 9; ++r) setmenuitemrecord(game, r, 2, r, sampleitem(r));
  // Records 5 and 9 pass from menu 2 to menu 0, and no record is left free.
  setmenuitemrecord(game, 5, 0, 0, sampleitem(50));
  setmenuitemrecord(game, 9, 0, 1, sampleitem(51));
  openmenus();
  MenuDefinition m = samplemenu();
  m.itemlist = {sampleitem(60), sampleitem(61), sampleitem(62), sampleitem(63)};
  // Four items need two records more than menu 0 owns. With none free, records 10 and 11 are added
  // at the end and the last record number rises from 9 to 11.
  ASSERT_TRUE(store_menu_items(files, m, 0));
  EXPECT_EQ(gen[genMaxMenuItem], 11);

  // The expected file: the menu's items in records 5, 9, 10 and 11 with
  // sort orders 0..3, the other menu's records untouched.
  GameBuilder want;
  for (int r = 0; r <= 9; ++r) setmenuitemrecord(want, r, 2, r, sampleitem(r));
  const int records[4] = {5, 9, 10, 11};
  for (int i = 0; i < 4; ++i) setmenuitemrecord(want, records[i], 0, i, sampleitem(60 + i));
  EXPECT_EQ(filebytes("menuitem.bin"), want.lump("menuitem.bin"));

  // Storing fewer items blanks the records it no longer needs.
  m.itemlist.resize(1);
  // The remaining item goes to record 5, the menu's first, and record 9 is given up. The owner is
  // stored as menu + 1 so that 0 can mean a free record; without that, menu 0's records would look
  // free.
  ASSERT_TRUE(store_menu_items(files, m, 0));
  Bytes after = filebytes("menuitem.bin");
  EXPECT_EQ(after[5 * 64], 1);       // owner: menu 0 + 1
  EXPECT_EQ(after[9 * 64], 0);       // free again
  EXPECT_EQ(after[9 * 64 + 2], 0);   // caption length
  MenuDefinition back;
  load_menu_items(files, back, 0);
  ASSERT_EQ(back.itemlist.size(), 1u);
  EXPECT_EQ(back.itemlist.front(), sampleitem(60));
}

TEST_F(MenuDefsTest, UnwritableFilesFailWithoutHarm) {
  gen[genMaxMenu] = 1;
  // The paths are set by hand in place of openmenus(), as the folder must not exist: the writer
  // can then neither open nor create the files.
  files.menufile = VELD_TEST_TMP "/no/such/folder/menus.bin";
  files.itemfile = VELD_TEST_TMP "/no/such/folder/menuitem.bin";
  MenuDefinition m = samplemenu();
  EXPECT_FALSE(store_menu_def(files, m, 0));
  EXPECT_FALSE(store_menu_def(files, m, -1));
  MenuDefinition back;
  load_menu_def(files, back, 0, false);
  EXPECT_EQ(back.name, "");
}

}  // namespace
