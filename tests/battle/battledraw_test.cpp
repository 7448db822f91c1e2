// Battle drawing, checked by the pixels it leaves at the places a battle
// screen has them: pictures by depth, mirrored and eroded, the harm texts,
// the hero panel, the menus and cursors, the captions, the timer text, the
// pause picture and the debug views.
#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "battle/battledraw.h"
#include "battleharness.h"
#include "builder_battle.h"
#include "gamedata/general.h"
#include "gamedata/uicolors.h"
#include "graphics/boxes.h"
#include "graphics/dissolve.h"
#include "graphics/draw.h"
#include "graphics/fonts.h"
#include "graphics/frame.h"
#include "graphics/pages.h"
#include "graphics/spritecache.h"
#include "graphics/sprites.h"
#include "graphics/text.h"
#include "world/gamestate.h"
#include "worldharness.h"

namespace {

constexpr int kUiBase = 100;  // UI colour n is master colour 100 + n in these tests
constexpr int kHeroType = 0, kSmallEnemyType = 1;

int ui(int entry) { return kUiBase + entry; }

std::string testname() { return std::string("battledraw_") + ::testing::UnitTest::GetInstance()->current_test_info()->name(); }

class BattleDraw : public ::testing::Test {
 protected:
  void SetUp() override {
    startworld(battlegame(), testname());
    b = blankbattle();
    // The test game has no font of its own: the built-in one.
    std::array<int, gamefontwords> font{};
    copydefaultfont(font);
    installfont(font);
    // Every UI colour its own master colour, and no box borders.
    uicolorset.assign(kUiColorCount, 0);
    for (int i = 0; i < uiBoxBorder; ++i) uicolorset[static_cast<size_t>(i)] = ui(i);
    freeboxborders();
    page = drawpage;
    fillpage(page, 0);
    scratch = newpage(kPageWidth, kPageHeight);
  }
  void TearDown() override {
    b.reset();
    releasepage(scratch);
    freeboxborders();
    stopworld();
  }

  int at(int x, int y) const { return readpixel(x, y, page); }
  int count(int x, int y, int w, int h, int colour) const {
    int n = 0;
    for (int j = y; j < y + h; ++j)
      for (int i = x; i < x + w; ++i) n += readpixel(i, j, page) == colour;
    return n;
  }
  int countall(int colour) const { return count(0, 0, kPageWidth, kPageHeight, colour); }
  // Takes the outlined font away, so that the figures drawn over the bars
  // leave them whole (the next test's world brings it back).
  static void withoutoutlinedtext() { font_unload(&outlinefont); }

  // Whether rows y..y + h - 1 of the page are what `draw` leaves on an
  // empty page.
  template <typename Draw>
  bool rowsare(int y, int h, Draw draw) {
    fillpage(scratch, 0);
    draw(scratch);
    for (int j = y; j < y + h; ++j)
      for (int i = 0; i < kPageWidth; ++i)
        if (readpixel(i, j, page) != readpixel(i, j, scratch)) return false;
    return true;
  }

  // The pixels a text leaves, drawn alone on the scratch page: each must be
  // on the battle page too (in columns from..to - 1). False when the text
  // left nothing to compare.
  bool shows(const std::string& text, int x, int y, int colour, bool outlined, int background = 0, int from = 0,
             int to = kPageWidth) {
    fillpage(scratch, 0);
    if (outlined) {
      printoutlined(text, x, y, colour, scratch);
    } else {
      setprintcolors(colour, background);
      printtext(text, x, y, scratch);
    }
    int compared = 0, wrong = 0;
    for (int j = 0; j < kPageHeight; ++j)
      for (int i = from; i < to; ++i) {
        const int want = readpixel(i, j, scratch);
        if (want == 0) continue;
        ++compared;
        wrong += readpixel(i, j, page) != want;
      }
    return compared > 0 && wrong == 0;
  }

  // A slot showing sprite record `record` of a type, with its own palette.
  void picture(int slot, int type, int record, int x, int y) {
    BattleSlot& s = b->slots[static_cast<size_t>(slot)];
    s.sprite = frame_fetch(type, record);
    s.spritepal = PaletteRef::fetch(0, type, record);
    ASSERT_TRUE(s.sprite);
    ASSERT_TRUE(s.spritepal);
    s.framecount = s.sprite->arraylen;
    s.visible = 1;
    s.x = x;
    s.y = y;
    s.w = s.sprite->w;
    s.h = s.sprite->h;
  }
  // The master colour of pixel value v of a slot's picture.
  int colourof(int slot, int v) const { return b->slots[static_cast<size_t>(slot)].spritepal->colors[static_cast<size_t>(v)]; }
  // The pixel value battlegame() gives every pixel but column 0 of a frame.
  static int framevalue(int record, int frame) { return 1 + (record * 8 + frame) % 15; }

  void hero(int q, int hp, int maxhp) {
    FixtureCombatant c;
    c.stats[statHP] = hp;
    c.x = 240;
    c.y = 82 + 20 * q;
    fixturehero(*b, q, c);
    b->slots[static_cast<size_t>(q)].stat[1][bstatHP] = maxhp;
  }

  std::unique_ptr<Battle> b;
  int page = 0, scratch = -1;
};

// ---- Pictures

TEST_F(BattleDraw, PicturesAreDrawnByDepthWithEqualDepthsInSlotOrder) {
  // A hero picture (32 x 40) and a small enemy picture (34 x 34) overlapping
  // at 50, 50; which one is on top of the shared corner.
  const struct {
    int herobottom, enemybottom;
    bool enemyontop;
  } rows[] = {{90, 90, true}, {100, 90, false}, {90, 100, true}, {90, 89, false}};
  for (const auto& r : rows) {
    SCOPED_TRACE(::testing::Message() << r.herobottom << " " << r.enemybottom);
    fillpage(page, 0);
    picture(0, kHeroType, 0, 50, r.herobottom - 40);
    picture(4, kSmallEnemyType, 1, 50, r.enemybottom - 34);
    drawbattlepictures(*b, page);
    const int top = r.enemyontop ? colourof(4, framevalue(1, 0)) : colourof(0, framevalue(0, 0));
    EXPECT_EQ(at(60, std::max(r.herobottom - 40, r.enemybottom - 34) + 5), top);
  }
}

TEST_F(BattleDraw, TheFrameShownAndWhoIsDrawn) {
  const struct {
    int frame, framecount, visible, dissolve, z;
    int shown;  // frame drawn, -1 nothing
  } rows[] = {
      {3, 8, 1, 0, 0, 3},
      {7, 8, 0, 1, 0, 7},    // a dead hero is still drawn, in its dead frame
      {8, 8, 1, 0, 0, 0},    // at or past the frame count: frame 0
      {-2, 8, 1, 0, 0, 0},   // below 0: frame 0
      {5, 20, 1, 0, 0, 5},
      {0, 8, 0, 0, 0, -1},   // gone
      {2, 8, 1, 0, 15, 2},   // raised: drawn 15 pixels higher
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(::testing::Message() << "frame " << r.frame << " of " << r.framecount);
    fillpage(page, 0);
    picture(1, kHeroType, 1, 100, 60);
    BattleSlot& s = b->slots[1];
    s.frame = r.frame;
    s.framecount = r.framecount;
    s.visible = r.visible;
    s.dissolve = r.dissolve;
    s.z = r.z;
    drawbattlepictures(*b, page);
    if (r.shown < 0) {
      EXPECT_EQ(countall(0), kPageWidth * kPageHeight);
      continue;
    }
    const int colour = colourof(1, framevalue(1, r.shown));
    EXPECT_EQ(at(101, 60 - r.z), colour);
    EXPECT_EQ(at(131, 99 - r.z), colour);
    EXPECT_EQ(at(100, 60 - r.z), 0);  // column 0 is transparent
    EXPECT_EQ(count(0, 0, kPageWidth, kPageHeight, colour), 31 * 40);
  }
}

TEST_F(BattleDraw, ASlotWithoutPicturesDrawsNothing) {
  BattleSlot& s = b->slots[3];
  s.visible = 1;
  s.framecount = 8;
  s.flipped = 1;
  drawbattlepictures(*b, page);
  EXPECT_EQ(countall(0), kPageWidth * kPageHeight);
}

TEST_F(BattleDraw, AFlippedPictureIsTheMirroredFrameAndItsCopyIsKept) {
  picture(kFirstAttackGraphic, 6, 0, 30, 20);
  BattleSlot& s = b->slots[kFirstAttackGraphic];
  s.flipped = 1;
  s.frame = 2;
  drawbattlepictures(*b, page);
  FrameRef mirrored = frame_copy(&s.sprite[2]);
  frame_mirror(mirrored.get());
  fillpage(scratch, 0);
  frame_blit(mirrored.get(), s.spritepal->colors.data(), 30, 20, 1, true, scratch);
  int wrong = 0;
  for (int y = 20; y < 70; ++y)
    for (int x = 30; x < 80; ++x) wrong += at(x, y) != readpixel(x, y, scratch);
  EXPECT_EQ(wrong, 0);
  EXPECT_EQ(at(79, 20), 0);  // the transparent column is now at the right
  EXPECT_EQ(at(30, 20), colourof(kFirstAttackGraphic, framevalue(0, 2)));

  // The same frames flipped again, in another frame: the same copy.
  const Frame* copy = b->mirrored[kFirstAttackGraphic].get();
  ASSERT_NE(copy, nullptr);
  s.frame = 0;
  fillpage(page, 0);
  drawbattlepictures(*b, page);
  EXPECT_EQ(b->mirrored[kFirstAttackGraphic].get(), copy);
  EXPECT_EQ(at(30, 20), colourof(kFirstAttackGraphic, framevalue(0, 0)));

  // Other frames in the slot: a new copy of those.
  s.sprite = frame_fetch(kHeroType, 0);
  s.framecount = kHeroFrames;
  fillpage(page, 0);
  drawbattlepictures(*b, page);
  EXPECT_TRUE(b->mirroredfrom[kFirstAttackGraphic] == s.sprite);
  EXPECT_EQ(at(30 + 31, 20), 0);
  EXPECT_EQ(at(30, 20), colourof(kFirstAttackGraphic, framevalue(0, 0)));
}

TEST_F(BattleDraw, ADyingEnemyIsErodedByItsTimeLeftButAFleeingOneIsNot) {
  // Sinking (style 3) moves rows down as the dissolve goes on.
  const struct {
    int slot, fleeing;
    bool eroded;
  } rows[] = {{5, 0, true}, {5, 1, false}, {2, 0, false}};
  for (const auto& r : rows) {
    SCOPED_TRACE(::testing::Message() << "slot " << r.slot << " fleeing " << r.fleeing);
    fillpage(page, 0);
    b->slots = {};
    picture(r.slot, kSmallEnemyType, 0, 60, 40);
    BattleSlot& s = b->slots[static_cast<size_t>(r.slot)];
    s.visible = 0;
    s.dissolve = 4;
    s.dissolvetime = 10;
    s.dissolvestyle = 3;
    s.fleeing = r.fleeing;
    drawbattlepictures(*b, page);
    FrameRef expected = r.eroded ? frame_erode(s.sprite.get(), 10, 6, 3) : frame_copy(s.sprite.get());
    fillpage(scratch, 0);
    frame_blit(expected.get(), s.spritepal->colors.data(), 60, 40, 1, true, scratch);
    int wrong = 0, drawn = 0;
    for (int y = 40; y < 74; ++y)
      for (int x = 60; x < 94; ++x) {
        wrong += at(x, y) != readpixel(x, y, scratch);
        drawn += at(x, y) != 0;
      }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(drawn < 33 * 34, r.eroded);
  }
}

TEST_F(BattleDraw, HarmTextsRiseOverTheirTimeAndGiveUpTheirColour) {
  const struct {
    int time, rise, ticks, up;
  } rows[] = {
      {10, 20, 10, 0}, {10, 20, 5, 10}, {10, 20, 1, 18},
      {4, 2, 3, 0},    // 0.5 rounds to even
      {4, 2, 1, 2},    // 1.5 rounds to even
      {0, 20, 5, 0},   // no display time: no rise
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(::testing::Message() << r.time << " " << r.rise << " " << r.ticks);
    fillpage(page, 0);
    gen[genDamageDisplayTicks] = r.time;
    gen[genDamageDisplayRise] = r.rise;
    BattleSlot& s = b->slots[6];
    s.harmtext = "123";
    s.harmx = 100;
    s.harmy = 120;
    s.harmticks = r.ticks;
    s.harmcolor = 12;
    drawbattlepictures(*b, page);
    EXPECT_TRUE(shows("123", 100 - 12, 120 - r.up, 12, true));
    EXPECT_EQ(s.harmticks, r.ticks - 1);
    EXPECT_EQ(s.harmcolor, r.ticks == 1 ? ui(uiText) : 12);
  }
  fillpage(page, 0);
  b->slots[6].harmticks = 0;
  drawbattlepictures(*b, page);
  EXPECT_EQ(countall(0), kPageWidth * kPageHeight);
}

// ---- Panels

TEST_F(BattleDraw, TheHpBarMovesTowardItsShareAndFlashesAboveTheMaximum) {
  const struct {
    int hp, max, before, flash;
    int after, colour;
  } rows[] = {
      {100, 100, 88, 0, 87, uiHealthBar},   // the first tick after set-up: full, not flashing
      {100, 100, 87, 1, 87, uiHealthBar},
      {120, 100, 87, 1, 87, uiHealthBarFlash},
      {120, 100, 87, 0, 87, uiHealthBar},
      {50, 100, 87, 1, 86, uiHealthBar},   // one pixel a tick toward 43
      {50, 100, 40, 0, 41, uiHealthBar},
      {0, 0, 1, 0, 0, uiHealthBar},        // a maximum of 0 divides by 1
      {2000000000, 1, 87, 1, 87, uiHealthBarFlash},
      {19, 19, 87, 0, 87, uiHealthBar},    // full HP is the full bar for every maximum
      {38, 38, 87, 0, 87, uiHealthBar},
      {76, 76, 87, 0, 87, uiHealthBar},
      {-5, 100, 1, 0, 0, uiHealthBar},     // below 0 the bar only shrinks to nothing
  };
  withoutoutlinedtext();
  for (const auto& r : rows) {
    SCOPED_TRACE(::testing::Message() << r.hp << "/" << r.max << " from " << r.before);
    fillpage(page, 0);
    hero(1, r.hp, r.max);
    b->hpbar[1] = r.before;
    b->flash = r.flash;
    drawbattlepanels(*b, page);
    EXPECT_EQ(b->hpbar[1], r.after);
    EXPECT_EQ(count(137, 15, 89, 9, ui(r.colour)), 9 * r.after);
    if (r.after > 0) {
      EXPECT_EQ(at(137 + r.after - 1, 23), ui(r.colour));
    }
    EXPECT_NE(at(137 + r.after, 15), ui(r.colour));
  }
}

TEST_F(BattleDraw, TheReadyMeterShowsTheMeterOrAFullBarForAHeroAboutToAct) {
  const struct {
    int meter, ready, hp, pending, delay, acting;
    int width, colour;
  } rows[] = {
      {500, 0, 10, 0, 0, -1, 65, uiTimeBar},
      {1000, -1, 10, 0, 0, -1, 130, uiTimeBarFull},
      {0, 0, 10, 0, 0, -1, 0, uiTimeBar},
      {100, 0, 10, 3, 0, -1, 130, uiTimeBar},   // an attack pending
      {100, -1, 10, 0, 2, -1, 130, uiTimeBar},  // a delay left
      {100, 0, 10, 0, 0, 2, 130, uiTimeBar},    // acting while its program runs
      {1000, -1, 0, 0, 0, -1, 0, uiTimeBarFull},  // dead: no bar
  };
  withoutoutlinedtext();
  for (const auto& r : rows) {
    SCOPED_TRACE(::testing::Message() << r.meter << " ready " << r.ready << " hp " << r.hp);
    fillpage(page, 0);
    hero(2, r.hp, 100);
    BattleSlot& s = b->slots[2];
    b->readymeter[2] = r.meter;
    s.ready = r.ready;
    s.pendingattack = r.pending;
    s.pendingdelay = r.delay;
    b->status.acting = r.acting;
    b->status.animattack = r.acting >= 0 ? 1 : -1;
    drawbattlepanels(*b, page);
    EXPECT_EQ(count(2, 25, 131, 9, ui(r.colour)), 9 * r.width);
    // The meter's box of style 0, 132 x 11, around it.
    EXPECT_EQ(at(1, 24), ui(uiBoxEdge));
    EXPECT_EQ(at(132, 34), ui(uiBoxEdge));
    if (r.width < 130) {
      EXPECT_TRUE(at(131, 26) == ui(uiBoxFill) || at(131, 27) == ui(uiBoxFill));
    }
  }
}

TEST_F(BattleDraw, SettingsLeaveTheMeterTheBarAndTheHeroCursorOut) {
  hero(0, 50, 100);
  b->readymeter[0] = 700;
  b->status.menuhero = 0;
  gen[genBits] = (1 << 6) | (1 << 7) | (1 << 14);
  drawbattlepanels(*b, page);
  EXPECT_EQ(count(0, 0, 220, 16, ui(uiBoxFill)), 0);
  EXPECT_EQ(count(0, 0, 220, 16, ui(uiTimeBar)), 0);
  EXPECT_EQ(count(0, 0, 220, 16, ui(uiHealthBar)), 0);
  EXPECT_EQ(b->hpbar[0], 0);
  EXPECT_EQ(count(0, 60, 320, 30, ui(uiSelectedItem + b->flash)), 0);  // no mark over the hero at 240, 82
  gen[genBits] = 0;
  fillpage(page, 0);
  drawbattlepanels(*b, page);
  EXPECT_TRUE(shows(std::string(1, 24), 252, 77, ui(uiSelectedItem), true));
}

TEST_F(BattleDraw, NameFiguresAndStatusMarksOfEachHeroRow) {
  hero(0, 37, 120);
  hero(3, 5, 9);
  party[2].hero = 0;
  gen[61] = 'P';
  gen[62] = 'S';
  gen[64] = 'M';
  b->slots[0].stat[0][bstatPoison] = 400;  // poisoned
  b->slots[0].stat[0][bstatMute] = 999;    // muted
  b->slots[3].stat[0][bstatStun] = 0;      // stunned
  b->slots[3].stat[0][bstatPoison] = 1200;  // cured above its maximum: not poisoned
  b->status.menuhero = 3;
  b->flash = 1;
  drawbattlepanels(*b, page);
  EXPECT_TRUE(shows("Hero0", 128 - 40, 5, ui(uiMenuItem), true));
  EXPECT_TRUE(shows("37/120", 136, 5, ui(uiMenuItem), true));
  // The mark left of it covers its left edge, the open menu's box its right one.
  EXPECT_TRUE(shows("P", 217, 5, ui(uiMenuItem), true, 0, 218, 224));
  EXPECT_TRUE(shows("M", 209, 5, ui(uiMenuItem), true));
  // The open hero's row flashes.
  EXPECT_TRUE(shows("Hero3", 128 - 40, 35, ui(uiSelectedItem2), true));
  EXPECT_TRUE(shows("5/9", 136, 35, ui(uiSelectedItem2), true));
  EXPECT_TRUE(shows("S", 217, 35, ui(uiSelectedItem2), true));
  EXPECT_EQ(count(200, 30, 16, 12, ui(uiSelectedItem2)), 0);  // nothing left of the stun mark
  // Party slots 1 and 2 are empty: nothing in their rows, not even a meter
  // (the open hero's menu box reaches into them on the right).
  EXPECT_EQ(count(0, 15, 220, 19, 0), 220 * 19);
}

TEST_F(BattleDraw, NothingOfThePanelsDuringTheVictoryDisplay) {
  hero(0, 100, 100);
  b->hpbar[0] = 88;
  b->status.menuhero = 0;
  b->status.captionticks = 5;
  b->status.caption = "Fire";
  b->victory.state = 2;
  drawbattlepanels(*b, page);
  EXPECT_EQ(countall(0), kPageWidth * kPageHeight);
  EXPECT_EQ(b->hpbar[0], 88);
  EXPECT_EQ(b->status.captionticks, 5);
}

TEST_F(BattleDraw, TheAttackCaptionWaitsOutItsDelayWhileItsTicksRun) {
  const struct {
    int ticks, delay;
    bool shown;
    int ticksafter, delayafter;
  } rows[] = {{3, 0, true, 2, 0},  {1, 0, true, 0, 0},   {5, 2, false, 4, 1},
              {4, 1, false, 3, 0}, {0, 0, false, 0, 0}, {0, 3, false, 0, 3}};
  for (const auto& r : rows) {
    SCOPED_TRACE(::testing::Message() << r.ticks << " " << r.delay);
    fillpage(page, 0);
    b->status.caption = "Fire";
    b->status.captionticks = r.ticks;
    b->status.captiondelay = r.delay;
    drawbattlepanels(*b, page);
    EXPECT_EQ(b->status.captionticks, r.ticksafter);
    EXPECT_EQ(b->status.captiondelay, r.delayafter);
    EXPECT_EQ(shows("Fire", 144, 181, ui(uiText), true), r.shown);
    // The box: 310 x 16 of style 1 centred on 160, 186.
    EXPECT_EQ(at(5, 178) == ui(uiBoxEdge) && at(314, 193) == ui(uiBoxEdge), r.shown);
    EXPECT_EQ(at(4, 178), 0);
  }
}

TEST_F(BattleDraw, TheMainMenuShowsItsEntriesUpToTheItemsEntry) {
  hero(1, 10, 10);
  BattleSlot& h = b->slots[1];
  const char* captions[] = {"Strike    ", "Magic     ", "Items     ", "Hidden    "};
  for (int i = 0; i < 4; ++i) h.menu[static_cast<size_t>(i)].caption = captions[i];
  h.menulast = 2;
  b->menudisabled[1][1] = -1;
  b->status.menuhero = 1;
  b->status.maincursor = 2;
  b->status.targetstate = 1;  // no mark over the hero
  b->flash = 0;
  drawbattlepanels(*b, page);
  // The box: 88 x 32 centred on 268, 21.
  EXPECT_EQ(at(224, 5), ui(uiBoxEdge));
  EXPECT_EQ(at(311, 36), ui(uiBoxEdge));
  EXPECT_EQ(at(312, 36), 0);
  EXPECT_EQ(at(230, 6), ui(uiBoxFill));
  EXPECT_TRUE(shows(captions[0], 228, 9, ui(uiMenuItem), false));
  EXPECT_TRUE(shows(captions[1], 228, 17, ui(uiDisabledItem), false));
  EXPECT_TRUE(shows(captions[2], 228, 25, ui(uiSelectedItem), false, ui(uiHighlight)));
  EXPECT_EQ(count(224, 33, 96, 8, ui(uiMenuItem)), 0);  // nothing past the Items entry

  // A disabled entry under the cursor, on the other blink phase.
  fillpage(page, 0);
  b->status.maincursor = 1;
  b->flash = 1;
  drawbattlepanels(*b, page);
  EXPECT_TRUE(shows(captions[1], 228, 17, ui(uiSelectedDisabled + 1), false, ui(uiHighlight)));
}

TEST_F(BattleDraw, TheHeroMarkBobsWithTheBlink) {
  hero(2, 10, 10);
  BattleSlot& h = b->slots[2];
  h.x = 241;
  h.w = 33;  // 241 + 16.5 - 4 rounds to even: 254
  b->status.menuhero = 2;
  for (int flash = 0; flash < 2; ++flash) {
    SCOPED_TRACE(flash);
    fillpage(page, 0);
    b->flash = flash;
    drawbattlepanels(*b, page);
    EXPECT_TRUE(shows(std::string(1, 24), 254, h.y - 5 + 2 * flash, ui(uiSelectedItem + flash), true));
  }
}

TEST_F(BattleDraw, TheSpellMenuListsNamesCostsAndTheCancelLine) {
  hero(0, 10, 10);
  b->status.menuhero = 0;
  b->status.menustate = 1;
  b->spellnames[0] = "Fire";
  b->spellnames[4] = "Heal";
  b->spellnames[23] = "Last";
  b->spellusable[0] = -1;
  b->spellusable[23] = -1;
  b->spelldescriptions[4] = "Mends a friend";
  b->spellcosts[4] = "5 MP";
  b->canceltext = "(CANCEL)";
  b->status.spellcursor = 4;
  b->flash = 1;
  drawbattlepanels(*b, page);
  // The box: 310 x 95 centred on 160, 53.
  EXPECT_EQ(at(5, 6), ui(uiBoxEdge));
  EXPECT_EQ(at(314, 100), ui(uiBoxEdge));
  EXPECT_EQ(count(5, 74, 311, 1, ui(uiBoxEdge)), 311);  // under the names: the cursor's spell has a description
  EXPECT_EQ(count(5, 87, 310, 1, ui(uiBoxEdge)), 310);
  EXPECT_TRUE(shows("Fire", 16, 8, ui(uiMenuItem), false));
  EXPECT_TRUE(shows("Heal", 120, 16, ui(uiSelectedDisabled + 1), false, ui(uiHighlight)));
  EXPECT_TRUE(shows("Last", 224, 64, ui(uiMenuItem), false));
  EXPECT_TRUE(shows("(CANCEL)", 9, 90, ui(uiMenuItem), false));
  EXPECT_TRUE(shows("Mends a friend", 9, 77, ui(uiInfoText), false));
  EXPECT_TRUE(shows("5 MP", 308 - 32, 90, ui(uiInfoText), false));

  // On the cancel line: no description, no line above it, the cancel text lit.
  fillpage(page, 0);
  b->status.spellcursor = 24;
  drawbattlepanels(*b, page);
  EXPECT_EQ(count(6, 74, 308, 1, ui(uiBoxEdge)), 0);
  EXPECT_TRUE(shows("(CANCEL)", 9, 90, ui(uiSelectedItem2), false, ui(uiHighlight)));
  EXPECT_TRUE(shows("Heal", 120, 16, ui(uiDisabledItem), false));
  EXPECT_EQ(count(9, 77, 200, 8, ui(uiInfoText)), 0);
}

TEST_F(BattleDraw, TheItemMenuShowsItsRowsOfSlotsAndTheDescription) {
  hero(0, 10, 10);
  b->status.menuhero = 0;
  b->status.menustate = 2;
  inventoryslots[3].text = "Herb     99";
  inventoryslots[4].text = "Sword     1";
  inventoryslots[29].text = "Stone     2";
  inventoryslots[30].text = "Rock      3";
  b->itemusable[3] = -1;
  b->status.itemtop = 3;
  b->status.itemcursor = 4;
  b->status.itemdescription = "A sharp blade";
  b->flash = 0;
  // 600 slots: the box is 78 high and the scroll bar shows.
  gen[genMaxInventory] = 0;
  drawbattlepanels(*b, page);
  EXPECT_EQ(at(8, 4), ui(uiBoxEdge));
  EXPECT_EQ(at(311, 81), ui(uiBoxEdge));
  EXPECT_TRUE(shows("Herb     99", 20, 8, ui(uiMenuItem), false));
  EXPECT_TRUE(shows("Sword     1", 116, 8, ui(uiSelectedDisabled), false, ui(uiHighlight)));
  EXPECT_TRUE(shows("Stone     2", 212, 72, ui(uiDisabledItem), false));  // slot 29 ends the ninth row
  EXPECT_EQ(count(0, 82, 320, 8, ui(uiDisabledItem)), 0);                  // slot 30 is out of view
  EXPECT_EQ(at(306, 10), ui(uiBoxEdge));                       // the thumb at the top of the track
  EXPECT_EQ(at(8, 82), ui(uiBoxEdge));                          // the description box under it
  EXPECT_EQ(at(10, 83), ui(uiBoxFill));
  EXPECT_TRUE(shows("A sharp blade", 12, 86, ui(uiInfoText), false));

  // Nine slots: three rows, a box of 32 and no scroll bar.
  fillpage(page, 0);
  gen[genMaxInventory] = 6;
  b->status.itemtop = 0;
  drawbattlepanels(*b, page);
  EXPECT_EQ(at(311, 35), ui(uiBoxEdge));
  EXPECT_EQ(count(306, 8, 4, 22, ui(uiBackground)), 0);
  EXPECT_TRUE(shows("Herb     99", 20, 16, ui(uiMenuItem), false));
  EXPECT_TRUE(shows("A sharp blade", 12, 40, ui(uiInfoText), false));
  EXPECT_EQ(count(0, 60, 320, 40, ui(uiDisabledItem)), 0);  // slot 30 is past the last
}

TEST_F(BattleDraw, TargetCursorsMarkTheChosenAndTheSlotUnderTheCursor) {
  hero(0, 10, 10);
  FixtureCombatant c;
  c.x = 40;
  c.y = 100;
  c.w = 34;
  fixtureenemy(*b, 1, c);
  c.x = 100;
  c.y = 60;
  fixtureenemy(*b, 3, c);
  b->status.menuhero = 0;
  b->status.targetstate = 2;
  b->status.targetcursor = 7;
  b->status.chosen[5] = 1;
  b->flash = 1;
  drawbattlepanels(*b, page);
  const int colour = ui(uiSelectedItem2);
  EXPECT_TRUE(shows(std::string(1, 24), 40 + 17 - 4, 100 - 6, colour, true));
  EXPECT_TRUE(shows("Enemy1", centertextx("Enemy1", 57), 84, colour, true));
  EXPECT_TRUE(shows(std::string(1, 24), 100 + 17 - 4, 60 - 6, colour, true));
  EXPECT_TRUE(shows("Enemy3", centertextx("Enemy3", 117), 44, colour, true));
  EXPECT_EQ(count(230, 60, 60, 25, colour), 0);  // the hero is not chosen: no mark over it
}

// ---- The rest of the tick

TEST_F(BattleDraw, TheCaptionBoxAtTheBottom) {
  b->captiontext = "CANNOT RUN!";
  b->flash = 1;
  drawcaptiontimer(*b, page);
  // 100 x 16 of style 3 centred on 160, 190: a checkered fill and its edge.
  const int edge = ui(uiBoxEdge + 4);
  EXPECT_EQ(at(110, 182), edge);
  EXPECT_EQ(at(209, 197), edge);
  EXPECT_EQ(at(109, 182), 0);
  EXPECT_GT(count(111, 183, 98, 2, ui(uiBoxFill + 4)), 0);
  EXPECT_GT(count(111, 183, 98, 2, 0), 0);
  EXPECT_TRUE(shows("CANNOT RUN!", 160 - 44, 185, ui(uiSelectedItem2), true));
}

TEST_F(BattleDraw, TheTimerTextIsTheFirstRunningTimerThatShowsAPlotString) {
  plotstrings[2].s = "1:05";
  plotstrings[5].s = "0:30";
  const struct {
    const char* what;
    ScriptTimer first, second;
    const char* shown;
  } rows[] = {
      {"shows its string", {0, 3, 0, 0, 1, 3, 0}, {}, "1:05"},
      {"no text", {0, 3, 0, 0, 1, 0, 0}, {}, nullptr},
      {"stopped", {0, 0, 0, 0, 1, 3, 0}, {}, nullptr},
      {"ran out", {0, -4, 0, 0, 1, 3, 0}, {}, nullptr},
      {"no flags", {0, 3, 0, 0, 0, 3, 0}, {}, nullptr},
      {"first of two", {0, 3, 0, 0, 1, 6, 0}, {0, 3, 0, 0, 1, 3, 0}, "0:30"},
      {"a reference past the strings shows nothing", {0, 3, 0, 0, 1, 33, 0}, {}, nullptr},
      {"nor does the next timer", {0, 3, 0, 0, 1, 40000, 0}, {0, 3, 0, 0, 1, 3, 0}, nullptr},
  };
  for (const auto& r : rows) {
    SCOPED_TRACE(r.what);
    fillpage(page, 0);
    std::fill(scripttimers.begin(), scripttimers.end(), ScriptTimer{});
    scripttimers[4] = r.first;
    scripttimers[9] = r.second;
    drawtimertext(page);
    if (r.shown) {
      EXPECT_TRUE(shows(r.shown, 320 - 40, 185, ui(uiText), true));
    } else {
      EXPECT_EQ(countall(0), kPageWidth * kPageHeight);
    }
  }
}

TEST_F(BattleDraw, ThePauseCheckersTheVisiblePage) {
  b->pausetext = "PAUSE";
  fillpage(visiblepage, 0);
  const int saved = page;
  page = visiblepage;
  drawpause(*b);
  EXPECT_EQ(countall(ui(uiBoxFill)) > kPageWidth * kPageHeight / 3, true);
  EXPECT_EQ(at(0, 0) == ui(uiBoxFill) || at(1, 0) == ui(uiBoxFill), true);
  EXPECT_EQ(at(318, 199) == ui(uiBoxFill) || at(319, 199) == ui(uiBoxFill), true);
  EXPECT_GT(count(140, 95, 40, 8, ui(uiText)), 0);
  page = saved;
  EXPECT_EQ(countall(0), kPageWidth * kPageHeight);  // nothing on the draw page
}

TEST_F(BattleDraw, TheDebugViewGivesEachCombatantAMeterAndItsFigures) {
  hero(1, 42, 50);
  b->readymeter[1] = 649;
  b->slots[1].pendingdelay = 3;
  FixtureCombatant c;
  c.stats[statHP] = 7;
  std::vector<int> words(83, 0);
  words[82] = 2;
  fixtureenemy(*b, 2, c, words);
  b->readymeter[6] = 1000;
  b->status.targetable[6] = -1;
  drawdebugview(*b, page);
  const auto line = [](int y, int bar, int colour, const char* number, const std::string& text) {
    return [=](int p) {
      rectangle(0, y, bar, 4, colour, p);
      setprintcolors(colour, 0);
      if (number) printtext(number, 0, y, p);
      printtext(text, 20, y, p);
    };
  };
  EXPECT_TRUE(rowsare(80, 10, line(80, 0, ui(uiSelectedItem), nullptr, "v=0 dly=0 tm=0 hp=0 dis=0")));
  EXPECT_TRUE(rowsare(90, 10, line(90, 64, ui(uiSelectedItem), nullptr, "v=1 dly=3 tm=0 hp=42 dis=0")));
  EXPECT_TRUE(rowsare(140, 10, line(140, 100, ui(uiSelectedDisabled), "2", "v=1 dly=0 tm=-1 hp=7 dis=0 fm=1")));
  EXPECT_TRUE(rowsare(190, 10, line(190, 0, ui(uiSelectedDisabled), "0", "v=0 dly=0 tm=0 hp=0 dis=0 fm=0")));
}

TEST_F(BattleDraw, TheQueueViewListsEveryEntry) {
  hero(0, 10, 10);
  b->slots[0].name = "Ana";
  b->queue[0] = QueuedAttack{-1, kFireAttack, 0, {}, -1};
  b->queue[1] = QueuedAttack{-1, -1, 0, {}, 0};  // a re-aiming with nothing pending
  b->queue[3] = QueuedAttack{-1, 9999, 77, {}, -1};
  queuedebugview(*b, page);
  EXPECT_TRUE(shows("0 Ana(0) Fire(2) B", 0, 0, ui(uiText), false));
  EXPECT_TRUE(shows("1 Ana(0) (-1) Q", 0, 10, ui(uiText), false));
  EXPECT_TRUE(shows("2", 0, 20, ui(uiText), false));
  EXPECT_EQ(count(8, 20, 100, 8, ui(uiText)), 0);
  EXPECT_TRUE(shows("3 (77) (9999) B", 0, 30, ui(uiText), false));
  EXPECT_TRUE(shows("15", 0, 150, ui(uiText), false));
}

}  // namespace
