/*
 * Serves record sizes from a writable table that can be reset to its built-in values, and loads or
 * unloads a sprite together with its palette.
 */
#include "graphics/spritetypes.h"

#include "gamedata/general.h"
#include "graphics/frame.h"
#include "graphics/spritecache.h"
#include "graphics/sprites.h"

namespace {

constexpr std::array<SpriteTypeInfo, SPRITETYPECOUNT> builtintypes = {{
    {"Hero", 32, 40, 8, genMaxHeroPic},
    {"Small Enemy", 34, 34, 1, genMaxEnemy1Pic},
    {"Medium Enemy", 50, 50, 1, genMaxEnemy2Pic},
    {"Large Enemy", 80, 80, 1, genMaxEnemy3Pic},
    {"Walkabout", 20, 20, 8, genMaxNPCPic},
    {"Weapon", 24, 24, 2, genMaxWeaponPic},
    {"Attack", 50, 50, 3, genMaxAttackPic},
    {"Box Border", 16, 16, 16, genMaxBoxBorder},
    {"Portrait", 50, 50, 1, genMaxPortrait},
}};

}  // namespace

// Constant-initialised, so it is filled before any code runs.
std::array<SpriteTypeInfo, SPRITETYPECOUNT> spritetypes = builtintypes;

void initspritetypes() { spritetypes = builtintypes; }

int spriterecordbytes(int type) {
  if (type < 0 || type >= SPRITETYPECOUNT) return 0;
  const SpriteTypeInfo& t = spritetypes[type];
  // Two pixels share a byte and an odd count rounds up per frame: a Hero record takes 8 * ((32 *
  // 40 + 1) / 2) = 5120 bytes.
  return t.frames * ((t.wide * t.high + 1) / 2);
}

void loadspritegraphic(SpriteGraphic& holder, int type, int record, int palette) {
  // Drops the references of an earlier load before they are overwritten.
  unloadspritegraphic(holder);
  holder.sprite = frame_fetch(type, record);
  holder.pal = spritepal_fetch(palette, type, record);
}

// pal is a plain pointer, so destroying the holder does not drop its reference; this call must
// come first.
void unloadspritegraphic(SpriteGraphic& holder) {
  holder.sprite.reset();
  spritepal_release(holder.pal);
}
