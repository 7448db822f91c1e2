#include "graphics/spritecache.h"

#include <memory>
#include <vector>

#include "base/debuglog.h"
#include "base/files.h"
#include "gamedata/binsize.h"
#include "gamedata/recordbytes.h"
#include "gamedata/tilemaps.h"
#include "graphics/frame.h"
#include "graphics/pagefiles.h"
#include "graphics/spritetypes.h"

namespace {

// The hash table of every entry (bucket = key mod 256, unsigned) and the
// unreferenced list ("sprcacheB"), from whose end eviction takes.
struct SpriteCache {
  HashTable<SpriteCacheEntry> table;
  LinkedList<SpriteCacheEntry> unreferenced;
  int usedunits = 0;
  SpriteCache() {
    ihash_init(table, &SpriteCacheEntry::hashlink, 256);
    ilist_init(unreferenced, &SpriteCacheEntry::listlink);
  }
};

// Never destroyed: global holders of cached Frames release them after the
// function statics are gone, at exit.
SpriteCache& cache() {
  static SpriteCache* const c = new SpriteCache;
  return *c;
}

std::string unsignedkey(int32_t key) { return std::to_string(static_cast<uint32_t>(key)); }

void parkframe(Frame* head) {
  if (head && head->cacheentry) sprite_park(head->cacheentry);
}

// Every entry in hash order, collected first so the caller may remove entries.
std::vector<SpriteCacheEntry*> allentries() {
  std::vector<SpriteCacheEntry*> all;
  int bucket = 0;
  SpriteCacheEntry* item = nullptr;
  while (SpriteCacheEntry* e = ihash_next(cache().table, bucket, item)) all.push_back(e);
  return all;
}

}  // namespace

FrameRef sprite_cache_lookup(int32_t key) {
  SpriteCacheEntry* entry = ihash_find(cache().table, static_cast<uint32_t>(key));
  if (!entry) return nullptr;
  if (entry->inlist) sprite_unpark(entry);
  return FrameRef::share(entry->frame);
}

void sprite_cache_add(int32_t key, Frame* f) {
  if (!f) return;
  frame_parkhook = parkframe;
  auto entry = std::make_unique<SpriteCacheEntry>();
  entry->key = key;
  entry->frame = f;
  entry->cost = static_cast<int32_t>(static_cast<long long>(f->h) * f->w * f->arraylen / 4096 + 1);
  entry->hashlink.key = static_cast<uint32_t>(key);
  f->cached = true;
  frame_addref(f);
  f->cacheentry = entry.get();
  ihash_add(cache().table, entry.release());  // owned by the cache until sprite_uncache
}

void sprite_park(SpriteCacheEntry* entry) {
  if (!entry || entry->inlist) return;  // a second release of a parked Frame changes nothing
  if (!sprite_cache_shrink(entry->cost)) {
    sprite_uncache(entry);
    return;
  }
  int remainder = entry->cost;
  SpriteCacheEntry* before = cache().unreferenced.first;
  for (; before; before = before->listlink.next) {
    remainder -= before->cost;
    if (remainder <= 0) break;
  }
  ilist_insertbefore(cache().unreferenced, before, entry);
  entry->inlist = true;
  cache().usedunits += entry->cost;
}

void sprite_unpark(SpriteCacheEntry* entry) {
  if (!entry || !entry->inlist) return;
  ilist_remove(cache().unreferenced, entry);
  entry->inlist = false;
  cache().usedunits -= entry->cost;
}

bool sprite_cache_shrink(int cost) {
  while (cache().usedunits + cost > SPRITECACHEBUDGET && cache().unreferenced.last)
    sprite_uncache(cache().unreferenced.last);
  return cost <= SPRITECACHEBUDGET;
}

void sprite_uncache(SpriteCacheEntry* entry) {
  if (!entry) return;
  std::unique_ptr<SpriteCacheEntry> owned(entry);
  Frame* f = entry->frame;
  // Above 1 someone else still holds the Frame; a count below 1 comes from a
  // surplus release and leaves only the cache.
  const bool held = f->refc > 1;
  if (f->refc != 1) debug("error: invalidly uncaching sprite " + unsignedkey(entry->key) + " " + frame_describe(f));
  sprite_unpark(entry);
  ihash_remove(cache().table, entry);
  f->cacheentry = nullptr;
  if (held) {
    // Others still use the Frame: it leaves the cache with the cache's
    // reference dropped, and its last holder frees it.
    f->cached = false;
    --f->refc;
  } else {
    frame_freemem(f);
  }
}

void sprite_cache_report(int32_t firstkey, int32_t lastkey, const std::string& prefix, bool force) {
  for (SpriteCacheEntry* entry : allentries()) {
    if (entry->key < firstkey || entry->key > lastkey) continue;
    if (entry->frame->refc <= 1) {  // only the cache holds it
      sprite_uncache(entry);
      continue;
    }
    debug("warning: " + prefix + unsignedkey(entry->key) + " with " + std::to_string(entry->frame->refc) +
          " references");
    if (force) sprite_uncache(entry);
  }
}

void sprite_empty_cache() {
  sprite_cache_report(INT32_MIN, INT32_MAX, "leaked sprite ", false);
  const int items = sprite_cache_count();
  if (cache().usedunits != 0 || items != 0)
    debug("sprite_empty_cache: corruption: sprcacheB_used=" + std::to_string(cache().usedunits) +
          " items=" + std::to_string(items));
}

void sprite_purge_tilesets() {
  sprite_cache_report(TILESETKEYBASE, TILESETKEYBASE + 10000000, "could not purge tileset ", false);
}

void sprite_debug_cache() {
  const auto line = [](const SpriteCacheEntry* e) {
    debug(unsignedkey(e->key) + " cost=" + std::to_string(e->cost) + " : " + frame_describe(e->frame));
  };
  debug("==sprcache==");
  for (SpriteCacheEntry* entry : allentries()) line(entry);
  debug("==sprcacheB== (used units = " + std::to_string(cache().usedunits) + "/" + std::to_string(SPRITECACHEBUDGET) +
        ")");
  for (SpriteCacheEntry* entry : sprite_cache_unreferenced()) line(entry);
}

int sprite_cache_used() { return cache().usedunits; }

int sprite_cache_count() { return cache().table.numitems; }

std::vector<SpriteCacheEntry*> sprite_cache_unreferenced() {
  std::vector<SpriteCacheEntry*> list;
  for (SpriteCacheEntry* e = cache().unreferenced.first; e; e = e->listlink.next) list.push_back(e);
  return list;
}

FrameRef loadptrecord(const std::string& file, int record, int frames, int w, int h) {
  if (record < 0 || frames <= 0 || w <= 0 || h <= 0) return nullptr;
  if (!filepresent(file)) return nullptr;
  const long long framebytes = (static_cast<long long>(w) * h + 1) / 2;
  const long long recordbytes = frames * framebytes;
  // A record reaching past the end of the lump reads as pixels 0 there.
  bool present = true;
  const std::vector<uint8_t> data =
      readfileregion(file, static_cast<long long>(record) * recordbytes, static_cast<size_t>(recordbytes), &present);
  if (!present) {
    debug("sprites: could not open " + file);
    return nullptr;
  }
  FrameRef f = frame_create(w, h, frames, true, false);
  if (!f) return nullptr;
  // Every column takes whole bytes, so an odd height would want
  // w x (h + 1) / 2 bytes a frame, more than the record's share: the
  // pixels past the record's end are 0.
  size_t at = 0;
  for (int i = 0; i < frames; ++i) {
    Frame& fr = f[i];
    for (int x = 0; x < w; ++x)
      for (int y = 0; y < h; y += 2) {
        const uint8_t byte = at < data.size() ? data[at] : 0;
        ++at;
        fr.img[y * fr.pitch + x] = byte >> 4;
        if (y + 1 < h) fr.img[(y + 1) * fr.pitch + x] = byte & 0xF;
      }
  }
  return f;
}

FrameRef frame_fetch(int type, int record) {
  if (type < 0 || type >= SPRITETYPECOUNT || record < 0 || record > MAXSPRITERECORD) {
    debug("frame_fetch: no sprite type " + std::to_string(type) + " record " + std::to_string(record));
    return nullptr;
  }
  const SpriteTypeInfo& info = spritetypes[type];
  const int32_t key = type * 1000000 + record;
  if (FrameRef hit = sprite_cache_lookup(key)) return hit;
  // The lump decides which records exist: one that starts at or past its
  // end is none (a missing lump gives null without a message).
  const std::string file = gameprefix + ".pt" + std::to_string(type);
  const int64_t length = filelengthof(file);
  if (length >= 0 && static_cast<int64_t>(record) * spriterecordbytes(type) >= length) {
    debug("frame_fetch: " + std::string(info.name) + " record " + std::to_string(record) +
          " is beyond the end of " + file);
    return nullptr;
  }
  FrameRef f = loadptrecord(file, record, info.frames, info.wide, info.high);
  sprite_cache_add(key, f.get());
  return f;
}

FrameRef tileset_to_strip(const Frame* page) {
  if (!page || !page->img || page->w < 320 || page->h < 200) return nullptr;
  FrameRef strip = frame_create(kTileSize, 160 * kTileSize, 1, true, false);
  if (!strip) return nullptr;
  for (int t = 0; t < 160; ++t) {
    const int tx = t % 16, ty = t / 16;
    for (int row = 0; row < kTileSize; ++row)
      for (int col = 0; col < kTileSize; ++col)
        strip->img[(kTileSize * t + row) * strip->pitch + col] =
            page->img[(ty * kTileSize + row) * page->pitch + tx * kTileSize + col];
  }
  return strip;
}

FrameRef tileset_fetch(int n) {
  if (n < 0 || n >= 10000000) {
    debug("tileset_fetch: no tileset " + std::to_string(n));
    return nullptr;
  }
  const int32_t key = TILESETKEYBASE + n;
  if (FrameRef hit = sprite_cache_lookup(key)) return hit;
  FrameRef page = loadpage(gameprefix + ".til", n);
  if (!page) return nullptr;
  FrameRef strip = tileset_to_strip(page.get());
  page.reset();
  sprite_cache_add(key, strip.get());
  return strip;
}
