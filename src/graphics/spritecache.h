// The sprite cache: sprite records and tilesets read once and shared, with
// Frames nobody references kept for a while within a cost budget.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "base/containers.h"
#include "graphics/frame.h"

struct SpriteCacheEntry {
  int32_t key = 0;
  Frame* frame = nullptr;  // head of the cached array
  int32_t cost = 0;
  bool inlist = false;  // in the unreferenced list
  HashLink<SpriteCacheEntry> hashlink;  // key: the cache key as unsigned
  ListLink<SpriteCacheEntry> listlink;
};

constexpr int SPRITECACHEBUDGET = 256;
constexpr int32_t TILESETKEYBASE = 100000000;
constexpr int MAXSPRITERECORD = 999999;  // keys type x 1000000 + record stay apart

// A sprite record of a type 0..8 with one reference for the caller, or null.
FrameRef frame_fetch(int type, int record);
// Tileset n as a 20 x 3200 strip with one reference for the caller, or null.
FrameRef tileset_fetch(int n);
// One record of a ".pt" lump: frames pictures of w x h, 4-bit pixels.
FrameRef loadptrecord(const std::string& file, int record, int frames, int w, int h);
// The 160 tiles of a 320 x 200 tileset page one below the other.
FrameRef tileset_to_strip(const Frame* page);
void sprite_empty_cache();
void sprite_purge_tilesets();
void sprite_debug_cache();

// Cache internals, used by the operations above and by frame_release. The
// cache keeps its own reference to what sprite_cache_add is given; entries
// point at their Frames without owning a handle.
FrameRef sprite_cache_lookup(int32_t key);
void sprite_cache_add(int32_t key, Frame* f);
void sprite_park(SpriteCacheEntry* entry);
void sprite_unpark(SpriteCacheEntry* entry);
bool sprite_cache_shrink(int cost);
void sprite_uncache(SpriteCacheEntry* entry);
void sprite_cache_report(int32_t firstkey, int32_t lastkey, const std::string& prefix, bool force);

// For tests and the debug dump: units used by unreferenced Frames, the number
// of cached entries, and the unreferenced list from first to last.
int sprite_cache_used();
int sprite_cache_count();
std::vector<SpriteCacheEntry*> sprite_cache_unreferenced();
