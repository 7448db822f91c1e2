// 16-colour palettes and their cache, sprite sets, animations and the sprite
// type table with its holder.
#include <gtest/gtest.h>

#include <filesystem>
#include <utility>
#include <vector>

#include "graphics/draw.h"
#include "graphics/sprites.h"
#include "graphics/spritetypes.h"
#include "pictures_game.h"

namespace {

using Palettes = PicturesGame;
using Animations = PicturesGame;

// Colour i of the palette is base + i, so pal(100) runs from 100 to 115 and one colour is enough
// to tell where in the sixteen a read began.
std::vector<uint8_t> pal(int base) {
  std::vector<uint8_t> p;
  for (int i = 0; i < 16; ++i) p.push_back(static_cast<uint8_t>(base + i));
  return p;
}

// Palette n starts at colour 2n, which makes colors[0] name the palette that was really loaded: 3
// gives 6, 110 gives 220. Counts up to 128 keep these first colours distinct within a byte.
std::vector<std::vector<uint8_t>> palettes(int count) {
  std::vector<std::vector<uint8_t>> all;
  for (int n = 0; n < count; ++n) all.push_back(pal(n * 2));
  return all;
}

TEST_F(Palettes, SharedThroughTheCache) {
  writepalettes(palettes(4));
  SpritePalette* a = spritepal_fetch(3, 0, 0);
  SpritePalette* b = spritepal_fetch(3, 0, 0);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a, b);
  EXPECT_EQ(a->refcount, 2);
  EXPECT_EQ(a->colors[0], 6);  // palette 3 from byte 16 + 48 = 64
  EXPECT_EQ(a->colors[15], 21);
  // Releasing sets the caller's variable to null, so a second pointer is needed to look at the
  // entry afterwards. It holds no reference of its own and relies on the cache keeping the entry
  // at count 0.
  SpritePalette* keep = a;
  spritepal_release(a);
  spritepal_release(b);
  EXPECT_EQ(a, nullptr);
  EXPECT_EQ(keep->refcount, 0);
  std::filesystem::remove(lump(".pal"));
  SpritePalette* c = spritepal_fetch(3, 0, 0);  // still cached: no read
  EXPECT_EQ(c, keep);
  EXPECT_EQ(c->refcount, 1);
  spritepal_release(c);
  spritepal_release(c);  // a null variable does nothing
}

TEST_F(Palettes, AHolderOwnsOneReference) {
  writepalettes(palettes(2));
  // Declared outside the block and never counted, so the reference count can still be read once
  // the holders are gone.
  SpritePalette* counted = nullptr;
  {
    PaletteRef a = PaletteRef::fetch(1, 0, 0);
    ASSERT_TRUE(a);
    counted = a.get();
    EXPECT_EQ(counted->refcount, 1);
    PaletteRef b = a;
    EXPECT_EQ(counted->refcount, 2);
    // A move hands the reference over: b ends up empty and the count stays at 2, now for a and c.
    PaletteRef c = std::move(b);
    EXPECT_FALSE(b);
    EXPECT_EQ(counted->refcount, 2);
    c = a;  // the same palette: nothing dropped
    EXPECT_EQ(counted->refcount, 2);
    c.reset();
    EXPECT_EQ(counted->refcount, 1);
    // With c on another palette, a is the last holder of palette 1, and leaving the block takes
    // its count from 1 to 0.
    c = PaletteRef::fetch(0, 0, 0);
    EXPECT_NE(c.get(), counted);
    EXPECT_FALSE(PaletteRef::fetch(7, 0, 0));  // no such palette
  }
  EXPECT_EQ(counted->refcount, 0);
}

TEST_F(Palettes, MissingPalettesAndForms) {
  writepalettes(palettes(4));
  EXPECT_EQ(spritepal_fetch(4, 0, 0), nullptr);
  EXPECT_TRUE(log.contains("failed to load palette 4"));
  // The old form: a 7-byte header, then the palettes.
  std::vector<uint8_t> old = {0xFD, 0, 0, 0, 0, 32, 0};
  // The palettes start at colours 100 and 120. A read that wrongly skipped a 16-byte header would
  // begin nine colours late and find 109 in place of 100.
  for (int n = 0; n < 2; ++n) {
    auto p = pal(100 + 20 * n);
    old.insert(old.end(), p.begin(), p.end());
  }
  writebytes(lump(".pal"), old);
  // A cached palette is handed out without looking at the file, so the cache is emptied to make
  // the fetches below read the lump just written.
  spritepal_clearcache();
  SpritePalette* p0 = spritepal_fetch(0, 0, 0);
  ASSERT_NE(p0, nullptr);
  EXPECT_EQ(p0->colors[0], 100);
  SpritePalette* p1 = spritepal_fetch(1, 0, 0);
  ASSERT_NE(p1, nullptr);
  EXPECT_EQ(p1->colors[15], 135);
  EXPECT_EQ(spritepal_fetch(2, 0, 0), nullptr);  // past the end of an old-form lump
  // At 16 bytes a palette this one would begin about 1.6 billion bytes in; it has to fail just as
  // number 2 does.
  EXPECT_EQ(spritepal_fetch(100000000, 0, 0), nullptr);
  spritepal_release(p0);
  spritepal_release(p1);
}

TEST_F(Palettes, DefaultPaletteOfARecord) {
  writepalettes(palettes(4));
  EXPECT_EQ(spritepal_fetch(-1, 4, 7), nullptr);  // no defpal lump: no message
  EXPECT_FALSE(log.contains("failed to load palette"));
  // With palette number -1, the second argument picks the defpal file and the third picks a 16-bit
  // entry in it, low byte first. The bytes here are the entries 0, 2 and 9.
  writebytes(workfolder + "/defpal4.bin", {0, 0, 2, 0, 9, 0});  // record 1 -> 2, record 2 -> 9
  SpritePalette* p = spritepal_fetch(-1, 4, 1);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->colors[0], 4);
  EXPECT_EQ(spritepal_fetch(-1, 4, 2), nullptr);
  EXPECT_FALSE(log.contains("failed to load palette"));  // a default was asked for, not a number
  spritepal_release(p);
}

TEST_F(Palettes, TableGrowsOnlyWhenEveryEntryIsHeld) {
  writepalettes(palettes(60));
  // Keeping all 51 pointers unreleased leaves the table no entry it may reuse for the next
  // palette.
  std::vector<SpritePalette*> held;
  for (int n = 0; n < 51; ++n) held.push_back(spritepal_fetch(n, 0, 0));
  EXPECT_EQ(spritepal_cachesize(), 51);
  SpritePalette* extra = spritepal_fetch(51, 0, 0);
  ASSERT_NE(extra, nullptr);
  // One palette more than the 51 entries can hold adds twenty at once: 51 + 20 = 71.
  EXPECT_EQ(spritepal_cachesize(), 71);
  spritepal_release(extra);
  // The loop variable is a reference to the stored pointer because release takes the variable
  // itself and sets it to null.
  for (SpritePalette*& p : held) spritepal_release(p);
  // With free entries left, new palettes take them and the table stays.
  for (int n = 52; n < 60; ++n) {
    SpritePalette* p = spritepal_fetch(n, 0, 0);
    EXPECT_EQ(p->colors[0], 2 * n);
    spritepal_release(p);
  }
  EXPECT_EQ(spritepal_cachesize(), 71);
}

TEST_F(Palettes, FullTableReusesAnUnreferencedEntry) {
  writepalettes(palettes(120));
  // The size is read here instead of being assumed, so the loop fills the table exactly. The test
  // needs it to be at most 110: a larger table would already hold palette 110, and no entry would
  // have to be reused.
  const int size = spritepal_cachesize();
  for (int n = 0; n < size; ++n) {
    SpritePalette* p = spritepal_fetch(n, 0, 0);
    spritepal_release(p);
  }
  SpritePalette* p = spritepal_fetch(110, 0, 0);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->colors[0], 220);
  EXPECT_EQ(spritepal_cachesize(), size);
  spritepal_release(p);
}

TEST_F(Palettes, RefreshChangesColoursForEveryHolder) {
  writepalettes(palettes(3));
  SpritePalette* a = spritepal_fetch(2, 0, 0);
  SpritePalette* b = spritepal_fetch(2, 0, 0);
  writepalettes({pal(0), pal(0), pal(200)});
  // Rewriting the lump does not touch the cached entry; the refresh does, in place. Both pointers
  // therefore see colour 200 + 3 = 203 without fetching again, and the count is unchanged.
  spritepal_refresh(lump(".pal"), 2);
  EXPECT_EQ(a->colors[3], 203);
  EXPECT_EQ(b->refcount, 2);
  // A lump that no longer holds the palette leaves the cached colours alone.
  writepalettes({pal(0)});
  spritepal_refresh(lump(".pal"), 2);
  EXPECT_EQ(a->colors[3], 203);
  SpritePalette* c = spritepal_fetch(2, 0, 0);
  EXPECT_EQ(c, a);
  EXPECT_EQ(c->refcount, 3);
  spritepal_release(a);
  spritepal_release(b);
  spritepal_release(c);
  spritepal_refresh(lump(".pal"), 1);  // not cached: nothing happens
}

TEST_F(Animations, SetsAreSharedByTheirFrameArray) {
  writesprites(4, 2, 20, 20, 8);
  SpriteSet* a = spriteset_fetch(4, 1);
  SpriteSet* b = spriteset_fetch(4, 1);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a, b);
  EXPECT_EQ(a->numframes, 8);
  EXPECT_EQ(a->frames->sprset, a);
  // Two fetches of the set account for two references and the sprite cache for the third, which is
  // why the array outlives both releases until the cache is emptied.
  EXPECT_EQ(a->frames->refc, 3);
  EXPECT_NE(frame_describe(a->frames).find("spriteset:<8 frames: 0x"), std::string::npos);
  spriteset_release(b);
  spriteset_release(a);
  EXPECT_EQ(a, nullptr);
  sprite_empty_cache();  // frees the array and its set
  EXPECT_EQ(sprite_cache_count(), 0);
  EXPECT_EQ(spriteset_fetch(4, 9), nullptr);  // the lump holds records 0 and 1
}

// Runs an animation and records the frame shown and whether it still runs after each tick.
std::vector<std::pair<int, bool>> run(AnimatedSprite& s, int ticks) {
  std::vector<std::pair<int, bool>> seen;
  for (int i = 0; i < ticks; ++i) {
    animsprite_tick(s);
    // The sprite's anim pointer turns null when an animation ends or is stopped, while framenum
    // keeps the last frame shown.
    seen.push_back({s.framenum, s.anim != nullptr});
  }
  return seen;
}

TEST_F(Animations, WaitsHoldTheFrameForTheirTicks) {
  writesprites(4, 1, 20, 20, 8);
  writepalettes(palettes(1));
  std::unique_ptr<AnimatedSprite> s = animsprite_create(4, 0, 0);
  ASSERT_NE(s, nullptr);
  s->set->animations.push_back({"walk", {{ANIM_FRAME, 2, 0}, {ANIM_WAIT, 3, 0}, {ANIM_FRAME, 0, 0}}});
  animsprite_play(*s, "walk", 1);
  using P = std::pair<int, bool>;
  // The first tick shows frame 2 and begins the wait, which counts that tick too, so ticks 1 to 3
  // show frame 2. Tick 4 shows frame 0, reaches the end of the list and stops.
  EXPECT_EQ(run(*s, 5), (std::vector<P>{{2, true}, {2, true}, {2, true}, {0, false}, {0, false}}));
  // Two loops run the list twice.
  animsprite_play(*s, "walk", 2);
  // The second pass begins within tick 4, so its wait covers ticks 4 to 6. Tick 7 shows frame 0
  // and stops, and tick 8 changes nothing.
  const auto twice = run(*s, 8);
  EXPECT_EQ(twice[3], (P{2, true}));  // frame 0 shown, then frame 2 again at once
  EXPECT_EQ(twice[7], (P{0, false}));
  animsprite_free(s);
  EXPECT_EQ(s, nullptr);
}

TEST_F(Animations, BadOperationsStopTheAnimation) {
  writesprites(4, 1, 20, 20, 8);
  std::unique_ptr<AnimatedSprite> s = animsprite_create(4, 0, 0);
  ASSERT_NE(s, nullptr);
  std::vector<AnimOp> noWait;
  // Each operation leaves its own number in the x offset, so the offset afterwards tells how many
  // were carried out. The list is one longer than the 40 a single tick performs without a wait.
  for (int i = 0; i < 41; ++i) noWait.push_back({ANIM_SETOFFSET, i, -i});
  // Eight frames are numbered 0 to 7, which makes 8 and -1 the nearest illegal numbers on either
  // side.
  s->set->animations = {{"far", {{ANIM_FRAME, 8, 0}}},
                        {"back", {{ANIM_FRAME, -1, 0}}},
                        {"odd", {{ANIM_MOVEOFFSET, 2, 3}, {7, 0, 0}}},
                        {"busy", noWait}};
  struct Case {
    const char* name;
    const char* message;
  } cases[] = {{"far", "Animation 'far': illegal frame number 8"},
               {"back", "Animation 'back': illegal frame number -1"},
               {"odd", "bad animation opcode 7 in 'odd'"}};
  for (const Case& c : cases) {
    animsprite_play(*s, c.name, 1);
    animsprite_tick(*s);
    EXPECT_EQ(s->anim, nullptr) << c.name;
    EXPECT_TRUE(log.contains(c.message)) << c.message;
  }
  // An illegal frame number is refused before it is stored, so the sprite still shows its first
  // frame.
  EXPECT_EQ(s->framenum, 0);
  animsprite_play(*s, "busy", 0);  // looping forever
  animsprite_tick(*s);
  EXPECT_EQ(s->anim, nullptr);
  // Operations 0 to 39 ran. Setting an offset replaces the old one, so the (2, 3) moved by "odd"
  // adds nothing here.
  EXPECT_EQ(s->offx, 39);  // 40 operations, then stopped
  // The stopped animation left this null, so the comparison below shows that an unknown name
  // starts nothing.
  const Animation* before = s->anim;
  animsprite_play(*s, "missing", 1);
  EXPECT_TRUE(log.contains("Could not find animation 'missing'"));
  EXPECT_EQ(s->anim, before);
  animsprite_free(s);
}

TEST_F(Animations, DrawAddsBothOffsetsThroughThePalette) {
  // The page is larger than the sprite, which lets the pixels just outside two opposite corners be
  // checked as well.
  ScopedPages pages(1, 40, 30);
  writesprites(4, 1, 20, 20, 8);
  writepalettes({pal(40)});
  std::unique_ptr<AnimatedSprite> s = animsprite_create(4, 0, 0);
  ASSERT_NE(s, nullptr);
  s->set->animations.push_back({"move", {{ANIM_FRAME, 3, 0}, {ANIM_SETOFFSET, 5, 4}}});
  animsprite_play(*s, "move", 1);
  animsprite_tick(*s);
  // The frame's own offset of 1 joins the animation's (5, 4), so the 20 x 20 picture covers (6, 4)
  // to (25, 23). Palette entry 3 is 40 + 3 = 43.
  s->curframe->offx = 1;
  animsprite_draw(*s, 0, 0, 1, false, 0);
  EXPECT_EQ(readpixel(5, 3, 0), 0);
  EXPECT_EQ(readpixel(6, 4, 0), 43);  // frame 3 holds pixel value 3
  EXPECT_EQ(readpixel(25, 23, 0), 43);
  EXPECT_EQ(readpixel(26, 24, 0), 0);
  // The frame belongs to the set and not to this sprite, so its offset is put back before the
  // sprite is freed.
  s->curframe->offx = 0;
  animsprite_free(s);
}

TEST_F(Animations, SpriteTypesAndTheGraphicHolder) {
  EXPECT_STREQ(spritetypes[4].name, "Walkabout");
  EXPECT_EQ(spritetypes[4].wide, 20);
  EXPECT_EQ(spritetypes[4].frames, 8);
  EXPECT_EQ(spritetypes[7].genmax, 83);
  writesprites(0, 2, 32, 40, 8);
  writepalettes(palettes(3));
  SpriteGraphic g;
  loadspritegraphic(g, 0, 1, 2);
  ASSERT_NE(g.sprite, nullptr);
  ASSERT_NE(g.pal, nullptr);
  // These two raw pointers hold no references. They stay usable after the next load because the
  // caches keep the old picture and palette.
  Frame* first = g.sprite.get();
  SpritePalette* firstpal = g.pal;
  // One reference is the holder's and the other the cache's; only the cache's is left after the
  // second load.
  EXPECT_EQ(first->refc, 2);
  loadspritegraphic(g, 0, 0, 1);
  EXPECT_EQ(first->refc, 1);  // released (and parked) before the next load
  EXPECT_EQ(firstpal->refcount, 0);
  unloadspritegraphic(g);
  EXPECT_EQ(g.sprite, nullptr);
  EXPECT_EQ(g.pal, nullptr);
}

}  // namespace
