// The sprite cache: hits, misses, parking order, eviction by budget, and
// Frames that are still referenced never being freed.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "graphics/draw.h"
#include "graphics/pagefiles.h"
#include "graphics/spritetypes.h"
#include "pictures_game.h"

namespace {

using SpriteCache = PicturesGame;

std::vector<int> parkedcosts() {
  std::vector<int> costs;
  for (const SpriteCacheEntry* e : sprite_cache_unreferenced()) costs.push_back(e->cost);
  return costs;
}

// A Frame of the given cost (h x w x count / 4096 + 1), added under key and
// with the caller's reference dropped, so that it is parked.
void parked(int32_t key, int w, int h, int count = 1) {
  FrameRef f = frame_create(w, h, count, true, false);
  sprite_cache_add(key, f.get());
}

TEST_F(SpriteCache, FetchReadsOnceAndRevivesParkedSprites) {
  writesprites(4, 3, 20, 20, 8);
  FrameRef a = frame_fetch(4, 2);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->refc, 2);  // the caller's and the cache's
  EXPECT_EQ(a->arraylen, 8);
  EXPECT_EQ(readpixel(&a[3], 5, 5), 5);
  std::filesystem::remove(lump(".pt4"));  // hits no longer need the lump
  FrameRef b = frame_fetch(4, 2);
  EXPECT_EQ(b, a);
  EXPECT_EQ(a->refc, 3);
  b.reset();
  a.reset();
  EXPECT_EQ(sprite_cache_used(), 1);  // parked: a walkabout set costs 1
  FrameRef c = frame_fetch(4, 2);
  EXPECT_NE(c, nullptr);
  EXPECT_EQ(sprite_cache_used(), 0);
  c.reset();
  EXPECT_EQ(frame_fetch(4, 1), nullptr);  // a miss now finds no lump
  sprite_empty_cache();
  EXPECT_EQ(sprite_cache_count(), 0);
  EXPECT_FALSE(log.contains("warning"));
  EXPECT_FALSE(log.contains("corruption"));
}

TEST_F(SpriteCache, EmptyingReportsSpritesStillHeld) {
  writesprites(4, 4, 20, 20, 8);
  FrameRef held = frame_fetch(4, 3);
  FrameRef dropped = frame_fetch(4, 1);
  dropped.reset();
  sprite_empty_cache();
  EXPECT_TRUE(log.contains("warning: leaked sprite 4000003 with 2 references"));
  EXPECT_FALSE(log.contains("4000001"));
  EXPECT_EQ(sprite_cache_count(), 1);
  EXPECT_EQ(readpixel(held.get(), 0, 0), 3);  // still valid
  held.reset();
  sprite_empty_cache();
  EXPECT_EQ(sprite_cache_count(), 0);
}

TEST_F(SpriteCache, ParkingPutsCheapFramesNearTheFront) {
  parked(1, 10, 10);
  parked(2, 10, 10);
  parked(3, 10, 10);
  parked(4, 20, 3200);  // a tileset strip: 16
  parked(5, 32, 40, 8);  // a hero set: 3
  EXPECT_EQ(parkedcosts(), (std::vector<int>{1, 1, 3, 1, 16}));
  EXPECT_EQ(sprite_cache_used(), 22);
}

TEST_F(SpriteCache, BudgetEvictsFromTheEndOnly) {
  for (int k = 0; k < 25; ++k) parked(k, 192, 192);  // cost 10 each: 250 units
  EXPECT_EQ(sprite_cache_used(), 250);
  // A referenced sprite does not count and is never evicted.
  FrameRef held = frame_create(192, 192, 1, true, false);
  frame_fill(held.get(), 7);
  sprite_cache_add(999, held.get());
  parked(100, 20, 3200);  // 16 more: one entry of 10 goes, 240 + 16 remain
  EXPECT_EQ(sprite_cache_used(), 256);
  EXPECT_EQ(sprite_cache_count(), 26);
  EXPECT_EQ(readpixel(held.get(), 100, 100), 7);
  // A Frame costing more than the whole budget empties the list and is not kept.
  parked(200, 1024, 1100);
  EXPECT_EQ(sprite_cache_used(), 0);
  EXPECT_EQ(sprite_cache_count(), 1);
  EXPECT_EQ(readpixel(held.get(), 191, 191), 7);
  held.reset();
  EXPECT_EQ(sprite_cache_count(), 1);  // parked again
}

TEST_F(SpriteCache, SurplusReleaseOfAParkedFrameLeavesTheListIntact) {
  parked(1, 10, 10);
  parked(2, 10, 10);
  FrameRef f = sprite_cache_lookup(1);
  Frame* again = f.get();  // a buggy holder keeping the pointer and releasing it again
  f.reset();
  frame_release(again);
  EXPECT_EQ(sprite_cache_unreferenced().size(), 2u);
  EXPECT_EQ(sprite_cache_used(), 2);
}

TEST_F(SpriteCache, FetchRefusesNumbersOutsideTheGame) {
  writesprites(4, 2, 20, 20, 8);
  struct Case {
    int type, record;
  } cases[] = {{-1, 0}, {9, 0}, {4, -1}, {4, 2}, {4, 3}, {4, 1000000}};
  for (const Case& c : cases) EXPECT_EQ(frame_fetch(c.type, c.record), nullptr) << c.type << "/" << c.record;
  EXPECT_TRUE(log.contains("frame_fetch: no sprite type 9 record 0"));
  EXPECT_TRUE(log.contains("frame_fetch: Walkabout record 2 is beyond the end of " + lump(".pt4")));
  EXPECT_EQ(sprite_cache_count(), 0);
}

// The lump, not the general data's record count, says which records exist.
TEST_F(SpriteCache, FetchReadsEveryRecordTheLumpHolds) {
  writesprites(4, 3, 20, 20, 8);
  gen[genMaxNPCPic] = 0;  // the count says one walkabout; the lump holds three
  FrameRef last = frame_fetch(4, 2);
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(readpixel(&last[0], 0, 0), 2);
  // A record cut by the end of the lump is read as far as it goes.
  std::filesystem::resize_file(lump(".pt4"), 3 * 1600 - 100);
  last.reset();
  sprite_empty_cache();
  last = frame_fetch(4, 2);
  ASSERT_NE(last, nullptr);
  EXPECT_EQ(readpixel(&last[0], 0, 0), 2);
  EXPECT_EQ(readpixel(&last[7], 19, 19), 0);
  EXPECT_FALSE(log.contains("beyond"));
}

TEST_F(SpriteCache, PtRecordsColumnByColumnTwoRowsPerByte) {
  // One 2 x 4 frame per record: 4 bytes, column 0 rows (0,1), (2,3), then column 1.
  writebytes(lump(".pt9"), {0x00, 0x00, 0x00, 0x00, 0x12, 0x34, 0x56, 0x78, 0x9A});
  FrameRef f = loadptrecord(lump(".pt9"), 1, 1, 2, 4);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(framerows(f), "15|26|37|48");
  // Partly and wholly past the end of the lump: pixels 0 there.
  f = loadptrecord(lump(".pt9"), 2, 1, 2, 4);
  EXPECT_EQ(framerows(f), "9.|a.|..|..");
  f = loadptrecord(lump(".pt9"), 50, 1, 2, 4);
  EXPECT_EQ(framerows(f), "..|..|..|..");
  f.reset();
  EXPECT_EQ(loadptrecord(lump(".pt9"), -1, 1, 2, 4), nullptr);
  EXPECT_EQ(loadptrecord(lump(".missing"), 0, 1, 2, 4), nullptr);
  EXPECT_EQ(spriterecordbytes(4), 1600);
  EXPECT_EQ(spriterecordbytes(0), 5120);
}

// An odd height still reads whole bytes per column: a 2 x 3 frame wants
// 4 bytes, its record holds 3, and the pixel past the record is 0.
TEST_F(SpriteCache, PtRecordsOfOddHeightStayInTheirRecord) {
  writebytes(lump(".pt9"), {0x12, 0x34, 0x56, 0x78, 0x9A, 0xBC});
  FrameRef f = loadptrecord(lump(".pt9"), 0, 1, 2, 3);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(framerows(f), "15|26|3.");
  f = loadptrecord(lump(".pt9"), 1, 1, 2, 3);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(framerows(f), "7b|8c|9.");
  // Two frames of 2 x 3 in a 6-byte record: the second starts where the
  // first one's columns end.
  f = loadptrecord(lump(".pt9"), 0, 2, 2, 3);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(framerows(f), "15|26|37");
  EXPECT_EQ(framerows(&f[1]), "9.|a.|b.");
}

TEST_F(SpriteCache, TilesetsAsStripsAndTheirPurge) {
  FrameRef page = frame_create(kPageWidth, kPageHeight, 1, true, false);
  for (int ty = 0; ty < 10; ++ty)
    for (int tx = 0; tx < 16; ++tx) putpixel(page.get(), tx * 20 + 3, ty * 20 + 4, ty * 16 + tx);
  storepage(lump(".til"), 1, page.get());
  page.reset();
  FrameRef strip = tileset_fetch(1);
  ASSERT_NE(strip, nullptr);
  EXPECT_EQ(strip->w, 20);
  EXPECT_EQ(strip->h, 3200);
  for (int t : {0, 1, 15, 16, 159}) EXPECT_EQ(readpixel(strip.get(), 3, 20 * t + 4), t) << t;
  EXPECT_EQ(tileset_fetch(7), nullptr);  // beyond the file: nothing cached
  EXPECT_EQ(sprite_cache_count(), 1);
  sprite_purge_tilesets();
  EXPECT_TRUE(log.contains("warning: could not purge tileset 100000001 with 2 references"));
  strip.reset();
  sprite_purge_tilesets();
  EXPECT_EQ(sprite_cache_count(), 0);
}

TEST_F(SpriteCache, DebugDumpListsBothTables) {
  parked(7, 10, 10);
  sprite_debug_cache();
  EXPECT_TRUE(log.contains("==sprcache=="));
  EXPECT_TRUE(log.contains("7 cost=1 : '(0x"));
  EXPECT_TRUE(log.contains("==sprcacheB== (used units = 1/256)"));
}

}  // namespace
