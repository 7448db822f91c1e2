#include "graphics/spritecache.h"

#include <array>
#include <memory>
#include <vector>

#include "base/debuglog.h"
#include "base/files.h"
#include "gamedata/binsize.h"
#include "gamedata/general.h"
#include "gamedata/recordbytes.h"
#include "graphics/frame.h"
#include "graphics/pagefiles.h"
#include "graphics/spritetypes.h"

namespace {

// Bucket key mod 256 (unsigned); new entries go to the head of their bucket.
std::array<std::vector<std::unique_ptr<SpriteCacheEntry>>, 256> buckets;
std::list<SpriteCacheEntry*> unreferenced;  // eviction takes from the end
int usedunits = 0;

size_t bucketof(int32_t key) { return static_cast<uint32_t>(key) % 256u; }

std::string unsignedkey(int32_t key) { return std::to_string(static_cast<uint32_t>(key)); }

SpriteCacheEntry* findentry(int32_t key) {
  for (const auto& entry : buckets[bucketof(key)])
    if (entry->key == key) return entry.get();
  return nullptr;
}

void parkframe(Frame* head) {
  if (head && head->cacheentry) sprite_park(head->cacheentry);
}

// Every entry in hash order, collected first so the caller may remove entries.
std::vector<SpriteCacheEntry*> allentries() {
  std::vector<SpriteCacheEntry*> all;
  for (const auto& bucket : buckets)
    for (const auto& entry : bucket) all.push_back(entry.get());
  return all;
}

}  // namespace

Frame* sprite_cache_lookup(int32_t key) {
  SpriteCacheEntry* entry = findentry(key);
  if (!entry) return nullptr;
  if (entry->inlist) sprite_unpark(entry);
  return frame_addref(entry->frame);
}

void sprite_cache_add(int32_t key, Frame* f) {
  if (!f) return;
  frame_parkhook = parkframe;
  auto entry = std::make_unique<SpriteCacheEntry>();
  entry->key = key;
  entry->frame = f;
  entry->cost = static_cast<int32_t>(static_cast<long long>(f->h) * f->w * f->arraylen / 4096 + 1);
  f->cached = true;
  frame_addref(f);
  f->cacheentry = entry.get();
  auto& bucket = buckets[bucketof(key)];
  bucket.insert(bucket.begin(), std::move(entry));
}

void sprite_park(SpriteCacheEntry* entry) {
  if (!entry || entry->inlist) return;  // a second release of a parked Frame changes nothing
  if (!sprite_cache_shrink(entry->cost)) {
    sprite_uncache(entry);
    return;
  }
  int remainder = entry->cost;
  auto at = unreferenced.begin();
  for (; at != unreferenced.end(); ++at) {
    remainder -= (*at)->cost;
    if (remainder <= 0) break;
  }
  entry->listpos = unreferenced.insert(at, entry);
  entry->inlist = true;
  usedunits += entry->cost;
}

void sprite_unpark(SpriteCacheEntry* entry) {
  if (!entry || !entry->inlist) return;
  unreferenced.erase(entry->listpos);
  entry->inlist = false;
  usedunits -= entry->cost;
}

bool sprite_cache_shrink(int cost) {
  while (usedunits + cost > SPRITECACHEBUDGET && !unreferenced.empty()) sprite_uncache(unreferenced.back());
  return cost <= SPRITECACHEBUDGET;
}

void sprite_uncache(SpriteCacheEntry* entry) {
  if (!entry) return;
  Frame* f = entry->frame;
  // Above 1 someone else still holds the Frame; a count below 1 comes from a
  // surplus release and leaves only the cache.
  const bool held = f->refc > 1;
  if (f->refc != 1) debug("error: invalidly uncaching sprite " + unsignedkey(entry->key) + " " + frame_describe(f));
  sprite_unpark(entry);
  f->cacheentry = nullptr;
  if (held) {
    // Others still use the Frame: it leaves the cache with the cache's
    // reference dropped, and its last holder frees it.
    f->cached = false;
    --f->refc;
  } else {
    frame_freemem(f);
  }
  auto& bucket = buckets[bucketof(entry->key)];
  for (auto it = bucket.begin(); it != bucket.end(); ++it)
    if (it->get() == entry) {
      bucket.erase(it);
      break;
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
  if (usedunits != 0 || items != 0)
    debug("sprite_empty_cache: corruption: sprcacheB_used=" + std::to_string(usedunits) +
          " items=" + std::to_string(items));
}

void sprite_purge_tilesets() {
  sprite_cache_report(TILESETKEYBASE, TILESETKEYBASE + 10000000, "could not purge tileset ", false);
}

void sprite_debug_cache() {
  debug("==sprcache==");
  for (SpriteCacheEntry* entry : allentries())
    debug(unsignedkey(entry->key) + " cost=" + std::to_string(entry->cost) + " : " + frame_describe(entry->frame));
  debug("==sprcacheB== (used units = " + std::to_string(usedunits) + "/" + std::to_string(SPRITECACHEBUDGET) + ")");
  for (SpriteCacheEntry* entry : unreferenced)
    debug(unsignedkey(entry->key) + " cost=" + std::to_string(entry->cost) + " : " + frame_describe(entry->frame));
}

int sprite_cache_used() { return usedunits; }

int sprite_cache_count() {
  int n = 0;
  for (const auto& bucket : buckets) n += static_cast<int>(bucket.size());
  return n;
}

std::list<SpriteCacheEntry*> sprite_cache_unreferenced() { return unreferenced; }

Frame* loadptrecord(const std::string& file, int record, int frames, int w, int h) {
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
  Frame* f = frame_create(w, h, frames, true, false);
  if (!f) return nullptr;
  size_t at = 0;
  for (int i = 0; i < frames; ++i) {
    Frame& fr = f[i];
    for (int x = 0; x < w; ++x)
      for (int y = 0; y < h; y += 2) {
        const uint8_t byte = data[at++];
        fr.img[y * fr.pitch + x] = byte >> 4;
        if (y + 1 < h) fr.img[(y + 1) * fr.pitch + x] = byte & 0xF;
      }
  }
  return f;
}

Frame* frame_fetch(int type, int record) {
  if (type < 0 || type >= SPRITETYPECOUNT || record < 0 || record > MAXSPRITERECORD) {
    debug("frame_fetch: no sprite type " + std::to_string(type) + " record " + std::to_string(record));
    return nullptr;
  }
  const SpriteTypeInfo& info = spritetypes[type];
  if (record > gen[info.genmax]) {
    debug("frame_fetch: " + std::string(info.name) + " record " + std::to_string(record) + " beyond the last, " +
          std::to_string(gen[info.genmax]));
    return nullptr;
  }
  const int32_t key = type * 1000000 + record;
  if (Frame* hit = sprite_cache_lookup(key)) return hit;
  Frame* f = loadptrecord(gameprefix + ".pt" + std::to_string(type), record, info.frames, info.wide, info.high);
  sprite_cache_add(key, f);
  return f;
}

Frame* tileset_to_strip(const Frame* page) {
  if (!page || !page->img || page->w < 320 || page->h < 200) return nullptr;
  Frame* strip = frame_create(20, 3200, 1, true, false);
  if (!strip) return nullptr;
  for (int t = 0; t < 160; ++t) {
    const int tx = t % 16, ty = t / 16;
    for (int row = 0; row < 20; ++row)
      for (int col = 0; col < 20; ++col)
        strip->img[(20 * t + row) * strip->pitch + col] = page->img[(ty * 20 + row) * page->pitch + tx * 20 + col];
  }
  return strip;
}

Frame* tileset_fetch(int n) {
  if (n < 0 || n >= 10000000) {
    debug("tileset_fetch: no tileset " + std::to_string(n));
    return nullptr;
  }
  const int32_t key = TILESETKEYBASE + n;
  if (Frame* hit = sprite_cache_lookup(key)) return hit;
  Frame* page = loadpage(gameprefix + ".til", n, nullptr);
  if (!page) return nullptr;
  Frame* strip = tileset_to_strip(page);
  frame_release(page);
  sprite_cache_add(key, strip);
  return strip;
}
