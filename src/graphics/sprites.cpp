/*
 * Hands out what is needed to draw a sprite: palettes from a reference-counted cache, sprite sets
 * tied to Frame arrays, and animated sprites that hold one of each. animsprite_create takes the
 * set and palette, animsprite_play picks an animation, animsprite_tick moves it on,
 * animsprite_draw blits the current frame and animsprite_free gives both back. A released palette
 * stays in palcache until its entry is reused, while a set is kept alive by the references to its
 * Frame array.
 */
#include "graphics/sprites.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "base/binfile.h"
#include "base/bytereader.h"
#include "base/debuglog.h"
#include "base/files.h"
#include "base/utils.h"
#include "gamedata/binsize.h"
#include "gamedata/defaultpalettes.h"
#include "graphics/frame.h"
#include "graphics/spritecache.h"
#include "graphics/spritetypes.h"

namespace {

constexpr int PAL16MAGIC = 4444;

// The palette is held by pointer so that its address, which callers keep, stays the same when
// palcache is resized.
struct PalCacheEntry {
  std::string key;  // empty: free
  std::unique_ptr<SpritePalette> pal;
};

std::vector<PalCacheEntry> palcache(51);

// The folder is left out of the key, so palette 2 of "a/x.pal" and of "b/x.pal" are both
// "x.pal#2".
std::string palettekey(const std::string& path, int n) { return filepart(path) + "#" + std::to_string(n); }

int findpalette(const std::string& key) {
  for (size_t i = 0; i < palcache.size(); ++i)
    if (!palcache[i].key.empty() && palcache[i].key == key) return static_cast<int>(i);
  return -1;
}

// Palette n of the ".pal" lump at path; null when the lump or the palette is
// missing. A palette partly past the end of the lump reads 0 there.
std::unique_ptr<SpritePalette> readpalette(const std::string& path, int n) {
  if (!filepresent(path)) return nullptr;
  FileHandle f = openforread(path);
  ByteReader r = ByteReader::wholefile(f.get());
  if (!r.ok()) return nullptr;
  // Either the marked header (magic, last palette) or the old 7-byte one.
  std::array<uint8_t, 4> head{};
  r.readsome(head);
  long long start = 7;
  // Header numbers are stored low byte first. Palette 3 starts at 16 + 48 = 64 in a marked lump
  // and at 7 + 48 = 55 in an old one. The old header gives no last palette, so there only the
  // length test below rejects a number that is too high.
  if ((head[0] | head[1] << 8) == PAL16MAGIC) {
    if ((head[2] | head[3] << 8) < n) return nullptr;
    start = 16;
  }
  const long long at = start + 16LL * n;
  if (at >= static_cast<long long>(r.size())) return nullptr;  // a palette wholly beyond the lump is missing
  auto pal = std::make_unique<SpritePalette>();
  r.seek(at);
  r.readsome(pal->colors);
  return pal;
}

// Puts the palette into the cache (refcount 1): a free entry first, else the
// last unreferenced one from index 1 up, else the table grows.
SpritePalette* addtocache(const std::string& key, std::unique_ptr<SpritePalette> pal, size_t first) {
  for (;;) {
    int reusable = -1;
    for (size_t i = first; i < palcache.size(); ++i) {
      PalCacheEntry& entry = palcache[i];
      if (entry.key.empty()) {
        entry.key = key;
        entry.pal = std::move(pal);
        entry.pal->refcount = 1;
        return entry.pal.get();
      }
      if (entry.pal && entry.pal->refcount <= 0 && i >= 1) reusable = static_cast<int>(i);
    }
    if (reusable >= 0) {
      PalCacheEntry& entry = palcache[static_cast<size_t>(reusable)];
      entry.key = key;
      entry.pal = std::move(pal);
      entry.pal->refcount = 1;
      return entry.pal.get();
    }
    // Growth is worked out from the last index: 51 entries give 50 x 1.3 + 5 = 70, hence 71
    // entries. The next pass starts at the first new entry, 51, which is free, so it returns from
    // there.
    const size_t last = palcache.size() - 1;
    first = palcache.size();
    palcache.resize(static_cast<size_t>(std::nearbyint(last * 1.3 + 5)) + 1);
  }
}

const std::string palettelump() { return gameprefix + ".pal"; }

void attachhooks();

}  // namespace

// A negative n asks for the default palette of the type and record. Each non-null result carries
// one reference, which the caller gives back with spritepal_release.
SpritePalette* spritepal_fetch(int n, int type, int record) {
  const int asked = n;
  if (n < 0) {
    n = readdefpal(type, record);
    if (n < 0) return nullptr;
  }
  const std::string key = palettekey(palettelump(), n);
  const int found = findpalette(key);
  if (found >= 0) {
    SpritePalette* pal = palcache[static_cast<size_t>(found)].pal.get();
    ++pal->refcount;
    return pal;
  }
  std::unique_ptr<SpritePalette> pal = readpalette(palettelump(), n);
  if (!pal) {
    // A missing palette is reported only when the caller named it; a missing default just gives
    // null.
    if (asked >= 0) debug("failed to load palette " + std::to_string(n));
    return nullptr;
  }
  return addtocache(key, std::move(pal), 0);
}

SpritePalette* spritepal_addref(SpritePalette* pal) {
  if (pal) ++pal->refcount;
  return pal;
}

// Clears the caller's pointer so that the same variable cannot release twice. At count 0 the
// palette stays cached, and a later fetch can revive it without reading the lump.
void spritepal_release(SpritePalette*& pal) {
  if (!pal) return;
  --pal->refcount;
  pal = nullptr;
}

void spritepal_refresh(const std::string& path, int n) {
  const std::string key = palettekey(path, n);
  const int found = findpalette(key);
  if (found < 0) return;
  PalCacheEntry& entry = palcache[static_cast<size_t>(found)];
  // Holders keep their pointer: the new colours go into the same record.
  std::unique_ptr<SpritePalette> fresh = readpalette(path, n);
  if (!fresh) {
    debug("failed to load palette " + std::to_string(n));
    return;  // the cached colours stay as they were
  }
  entry.pal->colors = fresh->colors;
}

// Frees the palettes whatever their refcount, so pointers handed out earlier must be neither used
// nor released afterwards. The table keeps its size.
void spritepal_clearcache() {
  for (PalCacheEntry& entry : palcache) {
    entry.key.clear();
    entry.pal.reset();
  }
}

int spritepal_cachesize() { return static_cast<int>(palcache.size()); }

namespace {

std::string describeset(const SpriteSet* set) {
  const auto hex = [](const void* p) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%llX", static_cast<unsigned long long>(reinterpret_cast<uintptr_t>(p)));
    return std::string(buf);
  };
  // data() of an empty vector need not be null, so a set without animations is given address 0
  // explicitly.
  return "spriteset:<" + std::to_string(set->numframes) + " frames: 0x" + hex(set->frames) + "," +
         std::to_string(set->animations.size()) + " animations: 0x" +
         hex(set->animations.empty() ? nullptr : set->animations.data()) + ">";
}

void attachhooks() {
  frame_freesprsethook = spriteset_free;
  frame_describesprsethook = describeset;
}

}  // namespace

// Fetches that reach the same Frame array return the same SpriteSet, so a change to its animations
// shows in every sprite using it.
SpriteSet* spriteset_fetch(int type, int record) {
  FrameRef frames = frame_fetch(type, record);
  if (!frames) return nullptr;
  if (!frames->sprset) {
    // The hooks must be in place before an array owns a set, as the freeing of the array reaches
    // spriteset_free through them.
    attachhooks();
    auto set = std::make_unique<SpriteSet>();
    set->numframes = spritetypes[type].frames;
    set->frames = frames.get();
    frames->sprset = set.release();  // owned by the frame array from now on
  }
  // The caller's reference to the frames travels with the set pointer until
  // spriteset_release takes it back.
  return frames.release()->sprset;
}

void spriteset_release(SpriteSet*& set) {
  if (!set) return;
  // If this is the last reference, the reset below can free the array and the set with it, so the
  // caller's pointer is cleared first.
  FrameRef frames = FrameRef::adopt(set->frames);
  set = nullptr;
  frames.reset();
}

void spriteset_free(SpriteSet* set) {
  if (!set) return;
  if (set->frames) {
    // Called from elsewhere than the array's own freeing: the array may be
    // cached or held, so only the link goes.
    if (set->frames->sprset == set) set->frames->sprset = nullptr;
    set->frames = nullptr;
  }
  std::unique_ptr<SpriteSet> owned(set);
}

// A missing set fails the call, but a missing palette does not: pal stays null and animsprite_draw
// then passes no colours.
std::unique_ptr<AnimatedSprite> animsprite_create(int type, int record, int palette) {
  SpriteSet* set = spriteset_fetch(type, record);
  if (!set) return nullptr;
  auto sprite = std::make_unique<AnimatedSprite>();
  sprite->set = set;
  sprite->curframe = set->frames;
  sprite->pal = spritepal_fetch(palette, type, record);
  return sprite;
}

void animsprite_free(std::unique_ptr<AnimatedSprite>& sprite) {
  if (!sprite) return;
  spriteset_release(sprite->set);
  spritepal_release(sprite->pal);
  sprite.reset();
}

void animsprite_play(AnimatedSprite& sprite, const std::string& name, int loops) {
  sprite.animwait = 0;
  sprite.animstep = 0;
  // animloop counts the passes after the first: loops 1 gives 0 and plays once, 3 gives 2 and
  // plays three times, and 0 gives -1, which animsprite_tick repeats without end.
  sprite.animloop = loops - 1;
  if (sprite.set)
    for (const Animation& anim : sprite.set->animations)
      if (anim.name == name) {
        // This points into the set's animations vector, which must not be changed while the
        // animation plays.
        sprite.anim = &anim;
        return;
      }
  debug("Could not find animation '" + name + "'");
}

// Runs operations until one waits or the animation ends, so frame and offset changes take no tick
// of their own. The ANIMOPSPERTICK limit ends an animation that loops without ever waiting, which
// would otherwise hang here.
void animsprite_tick(AnimatedSprite& sprite) {
  for (int done = 0; sprite.anim; ++done) {
    if (done >= ANIMOPSPERTICK) {
      sprite.anim = nullptr;
      return;
    }
    const Animation& anim = *sprite.anim;
    if (sprite.animstep >= static_cast<int>(anim.items.size())) {
      if (sprite.animloop == 0) {
        sprite.anim = nullptr;
        return;
      }
      if (sprite.animloop > 0) --sprite.animloop;
      sprite.animstep = 0;
      // With no items there is no step 0 to read, so even an endless animation stops here.
      if (anim.items.empty()) {
        sprite.anim = nullptr;
        return;
      }
    }
    const AnimOp& op = anim.items[static_cast<size_t>(sprite.animstep)];
    switch (op.type) {
      case ANIM_WAIT:
        // With op.a 2 the counter reaches 1 and 2 on the first two ticks, which return, and 3 on
        // the third, which runs on into the next operation. With op.a 0 there is no wait.
        if (++sprite.animwait <= op.a) return;
        sprite.animwait = 0;
        break;
      case ANIM_FRAME:
        if (op.a < 0 || !sprite.set || op.a >= sprite.set->numframes) {
          debug("Animation '" + anim.name + "': illegal frame number " + std::to_string(op.a));
          sprite.anim = nullptr;
          return;
        }
        sprite.framenum = op.a;
        sprite.curframe = sprite.set->frames ? &sprite.set->frames[op.a] : nullptr;
        break;
      case ANIM_SETOFFSET:
        sprite.offx = op.a;
        sprite.offy = op.b;
        break;
      case ANIM_MOVEOFFSET:
        sprite.offx += op.a;
        sprite.offy += op.b;
        break;
      default:
        debug("bad animation opcode " + std::to_string(op.type) + " in '" + anim.name + "'");
        sprite.anim = nullptr;
        return;
    }
    ++sprite.animstep;
  }
}

void animsprite_draw(const AnimatedSprite& sprite, int x, int y, int scale, bool trans, int page) {
  const Frame* f = sprite.curframe;
  if (!f) return;
  // The frame's own offset and the animation's are both added unscaled: x 100 with offsets -4 and
  // 6 draws at 102.
  frame_blit(f, sprite.pal ? sprite.pal->colors.data() : nullptr, x + f->offx + sprite.offx, y + f->offy + sprite.offy,
             scale, trans, page);
}
