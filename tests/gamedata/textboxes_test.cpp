// Text boxes: the ".say" records, 400 bytes in old games and 412 now.
#include "gamedata/textboxes.h"

#include <filesystem>

#include "builder_textboxes.h"
#include "gamedata_fixture.h"

namespace {

// Checks that text boxes survive loading and saving in both record sizes, that stored values are
// brought into range on loading, and that bad numbers or a missing lump give a defined result. The
// limits set in SetUp() decide which values are in range, and samplebox() stays inside them so
// that a load returns it unchanged. Records are built into game, written out by open() and then
// read back through LoadTextBox. The last two tests need no files and work on a box in memory.
class TextBoxesTest : public GameDataTest {
 protected:
  void SetUp() override {
    GameDataTest::SetUp();
    // These limits bound what a loaded box may refer to. A battle, box or menu stops at its limit,
    // while a shop or item may go one past it: 9 allows shop 10, and 50 allows item 51.
    gen[genMaxTextbox] = 5;
    gen[genMaxFormation] = 20;
    gen[genMaxShop] = 9;
    gen[genMaxItem] = 50;
    gen[genMaxMenu] = 3;
  }
};

// Values inside every clamp, each its own, and texts filling their widths.
TextBox samplebox() {
  TextBox b;
  for (int k = 0; k < kTextBoxLines; ++k) b.lines[k] = "Line " + std::to_string(k);
  b.lines[7] = std::string(38, 'z');
  b.instead_tag = -12; b.instead = -4;
  b.settag_tag = 13; b.settag1 = 14; b.settag2 = -15;
  b.battle_tag = 16; b.battle = 17;
  b.shop_tag = 18; b.shop = -19;
  b.hero_tag = 20; b.hero_addrem = -21; b.hero_swap = 22; b.hero_lock = -23;
  b.after_tag = 24; b.after = 3;
  b.money_tag = 26; b.money = -27;
  b.door_tag = 28; b.door = 150;
  b.item_tag = 30; b.item = -31;
  b.menu_tag = 32; b.menu = 2;
  b.choice_enabled = -1; b.no_box = 0; b.opaque = -1; b.restore_music = -1;
  b.choice = {"Yes please", std::string(15, 'N')};
  // Choice tags are not clamped on loading, unlike the other tags, which stop at 999 either way.
  b.choice_tag = {1500, -2500};
  b.vertical = 33; b.shrink = -1; b.textcolor = 35; b.boxstyle = 3;
  b.backdrop = 37; b.music = 38;
  b.portrait_box = -1; b.portrait_type = 1; b.portrait_id = 40; b.portrait_pal = -1;
  b.portrait_x = 42; b.portrait_y = -43;
  b.sound = 44; b.stop_sound_after = -1;
  return b;
}

TEST_F(TextBoxesTest, CurrentRecordsRoundTripByteForByte) {
  // The ninth size is that of the ".say" records. Without a size list they are taken as 400 bytes
  // long.
  setbinsizes(game, {0, 0, 0, 0, 0, 0, 0, 0, 412});
  settextboxrecord(game, 2, samplebox());
  settextboxrecord(game, 5, samplebox());
  open();
  TextBox b;
  LoadTextBox(b, 2);
  EXPECT_EQ(b, samplebox());

  std::filesystem::remove(path(game.lumpname(".say")));
  TextBox saved = samplebox();
  SaveTextBox(saved, 2);
  SaveTextBox(saved, 5);
  Bytes written = filebytes(game.lumpname(".say"));
  Bytes built = game.lump(game.lumpname(".say"));
  // The sizes have to agree before the ranges below are formed, as box 5 ends at byte 412 * 6 =
  // 2472. Only boxes 2 and 5 are compared, since the others were never saved.
  ASSERT_EQ(written.size(), built.size());
  for (int n : {2, 5})
    EXPECT_TRUE(std::equal(built.begin() + 412 * n, built.begin() + 412 * (n + 1),
                           written.begin() + 412 * n))
        << "box " << n;
  EXPECT_EQ(written[412 * 2 + 349], 'Y');  // the flags left choice 0 alone
}

TEST_F(TextBoxesTest, OldRecordsLackThePortraitAndSound) {
  settextboxrecord(game, 1, samplebox(), 400);  // no binsize.bin: 400-byte records
  open();
  TextBox b;
  LoadTextBox(b, 1);
  TextBox want = samplebox();
  // These six fields fill words 200..205, the 12 bytes by which 412 exceeds 400. portrait_box and
  // stop_sound_after keep their values because they are stored in the older part of the record.
  want.portrait_type = want.portrait_id = want.portrait_pal = 0;
  want.portrait_x = want.portrait_y = want.sound = 0;
  EXPECT_EQ(b, want);

  // Saved in the stored size: words 200..205 are dropped.
  std::filesystem::remove(path(game.lumpname(".say")));
  SaveTextBox(b, 1);
  // Boxes 0 and 1 at 400 bytes each; with 412-byte records it would be 824.
  EXPECT_EQ(filebytes(game.lumpname(".say")).size(), 800u);
}

TEST_F(TextBoxesTest, StoredValuesAreClampedOnLoading) {
  struct Case {
    const char* what;
    int TextBox::*field;
    int stored, loaded;
  };
  const Case cases[] = {
      {"battle past the last formation", &TextBox::battle, 500, 20},
      {"negative door", &TextBox::door, -3, 0},
      {"door number kept up to 199", &TextBox::door, 250, 199},
      {"tag condition", &TextBox::settag_tag, 5000, 999},
      {"tag to set", &TextBox::settag2, -5000, -999},
      {"box past the last one", &TextBox::after, 40, 5},
      {"script id", &TextBox::instead, -32768, -32767},
      {"shop past the last one", &TextBox::shop, 30, 10},
      {"inn price", &TextBox::shop, -32768, -32000},
      {"hero", &TextBox::hero_lock, 150, 99},
      {"money", &TextBox::money, 32767, 32000},
      {"item given", &TextBox::item, 60, 51},
      {"item taken", &TextBox::item, -60, -51},
      {"menu past the last one", &TextBox::menu, 7, 3},
      {"menu tag", &TextBox::menu_tag, -1000, -999},
      {"vertical is taken as stored", &TextBox::vertical, 4000, 4000},
  };
  for (const Case& c : cases) {
    // A new game for each case leaves no record from the case before. The limits in gen stay as
    // SetUp() left them.
    game = GameBuilder();
    TextBox stored;
    stored.*c.field = c.stored;
    settextboxrecord(game, 0, stored);
    setbinsizes(game, {0, 0, 0, 0, 0, 0, 0, 0, 412});
    open();
    TextBox b;
    LoadTextBox(b, 0);
    EXPECT_EQ(b.*c.field, c.loaded) << c.what;
  }
  TextBox tags;
  tags.choice_tag = {4000, -4000};
  // The game of the last case is still in use here, so its 412-byte record size also places box 1.
  settextboxrecord(game, 1, tags);
  open();
  TextBox b;
  LoadTextBox(b, 1);
  EXPECT_EQ(b.choice_tag, (std::array<int, 2>{4000, -4000}));
}

TEST_F(TextBoxesTest, TrailingNulsAreDroppedAndSavingPadsTheRecord) {
  TextBox stored;
  stored.lines[0] = std::string("Hi") + std::string(36, '\0');
  stored.lines[1] = std::string("a\0b", 3);
  settextboxrecord(game, 0, stored);
  open();
  TextBox b;
  LoadTextBox(b, 0);
  EXPECT_EQ(b.lines[0], "Hi");
  EXPECT_EQ(b.lines[1], std::string("a\0b", 3));  // inner NULs stay
  SaveTextBox(b, 0);
  // Saving pads the caller's own box: 2 characters and 36 NULs make the line width of 38, and an
  // empty choice becomes 15 NULs. Code that goes on using a box after saving it sees the padded
  // texts.
  EXPECT_EQ(b.lines[0], std::string("Hi") + std::string(36, '\0'));
  EXPECT_EQ(b.choice[0], std::string(15, '\0'));
}

TEST_F(TextBoxesTest, BadBoxNumbersFallBackToBoxZero) {
  TextBox zero;
  zero.lines[0] = "box zero";
  settextboxrecord(game, 0, zero);
  open();
  for (int n : {-1, 6}) {
    TextBox b = samplebox();
    LoadTextBox(b, n);
    EXPECT_EQ(b.lines[0], "box zero") << n;
    EXPECT_TRUE(has(takelog(), "LoadTextBox: invalid record: " + std::to_string(n)));
    // By now b holds the text of box 0, so a save that ends up there does not disturb the next
    // round.
    SaveTextBox(b, n);
    EXPECT_TRUE(has(takelog(), "SaveTextBox: invalid record: " + std::to_string(n)));
  }
  gen[genMaxTextbox] = -1;  // not even box 0 exists
  TextBox kept = samplebox();
  LoadTextBox(kept, 0);
  EXPECT_EQ(kept, samplebox());
}

TEST_F(TextBoxesTest, MissingLumpGivesAnEmptyBox) {
  open();
  TextBox b = samplebox();
  LoadTextBox(b, 3);
  TextBox empty;
  EXPECT_EQ(b, empty);
  EXPECT_TRUE(has(takelog(), "File not found loading record 3"));
}

TEST_F(TextBoxesTest, ResetKeepsTheSoundFields) {
  TextBox b = samplebox();
  ResetTextBox(b);
  TextBox want;
  // A reset box is not the same as a default one: shrink and portrait_pal become -1, and the two
  // sound fields keep what samplebox() gave them.
  want.shrink = -1;
  want.portrait_pal = -1;
  want.sound = 44;
  want.stop_sound_after = -1;
  EXPECT_EQ(b, want);
}

TEST_F(TextBoxesTest, Heights) {
  struct Case {
    int shrink;
    std::vector<int> filled;  // lines that are not blank
    int height;
  };
  const Case cases[] = {
      {5, {}, 68},      {0, {7}, 88},     {-1, {}, 88},     {-1, {0}, 16},
      {-1, {1}, 32},    {-1, {0, 3}, 50}, {-1, {2}, 40},    {-1, {7}, 90},
  };
  for (const Case& c : cases) {
    TextBox b;
    b.shrink = c.shrink;
    // Spaces alone count as blank, so these lines must not affect the height.
    for (std::string& line : b.lines) line = "   ";
    for (int k : c.filled) b.lines[k] = "  text ";
    EXPECT_EQ(textboxheight(b), c.height) << "shrink " << c.shrink;
  }
}

}  // namespace
